// The program started offscreen on settings in memory, with a folder of its own for
// the files a test writes, and the scripted services answering for the user.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/apphooks.h"
#include "app/appids.h"
#include "app/kestromdoc.h"
#include "app/mainfrm.h"
#include "app/quillomar.h"
#include "app/views/kestromview.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "samples/shirtproject.h"

namespace apptest {

inline std::string SourceDir() {
  const char* dir = std::getenv("QM_SOURCE_DIR");
  return dir ? dir : "../..";
}

inline std::string ExchangeData(const char* name) { return SourceDir() + "/exchange/tests/data/" + name; }

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<MemorySettings>();
    SetProfile(settings);
    Hooks() = QuillomarHooks{};
    CMainFrame::s_SharedToolsState = 2;
    dir = std::filesystem::temp_directory_path() /
          ("qm_app_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    app.reset();
    qttest::Settle();
    Hooks() = QuillomarHooks{};
    std::filesystem::current_path(SourceDir());
    std::filesystem::remove_all(dir);
  }

  // InitInstance with these arguments; false when start-up ended.
  bool Start(std::vector<CString> args = {}) {
    app = std::make_unique<CQuillomarApp>();
    app->SetCommandLine(std::move(args));
    const bool ok = app->InitInstance();
    qttest::Settle();
    return ok;
  }

  CMainFrame* Main() const { return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr; }

  std::vector<CKestromDoc*> Documents() const {
    std::vector<CKestromDoc*> docs;
    for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
      CDocTemplate* tmpl = app->GetNextDocTemplate(t);
      for (POSITION d = tmpl->GetFirstDocPosition(); d;)
        if (auto* doc = dynamic_cast<CKestromDoc*>(tmpl->GetNextDoc(d))) docs.push_back(doc);
    }
    return docs;
  }

  // The sample marker written into the test's folder.
  std::string WriteShirt(const char* name = "a.pat") {
    CProject project;
    shirt::Build(project);
    const std::string path = (dir / name).string();
    CString error;
    EXPECT_TRUE(SaveProject(path.c_str(), project, error)) << error.c_str();
    return path;
  }

  std::string Path(const char* name) const { return (dir / name).string(); }

  std::shared_ptr<MemorySettings> settings;
  std::filesystem::path dir;
  std::unique_ptr<CQuillomarApp> app;
};

// The program started on one marker file, with its document and the document's strip;
// the scripted dialogs and boxes must be used up by the end.
class MarkerProgram : public Program {
 protected:
  void StartOnMarker(const std::string& path) {
    ASSERT_TRUE(Start({"-nologo", path.c_str()}));
    ASSERT_EQ(Documents().size(), 1u);
    doc = Documents()[0];
    for (POSITION pos = doc->GetFirstViewPosition(); pos && !strip;)
      strip = dynamic_cast<CKestromView*>(doc->GetNextView(pos));
    ASSERT_NE(strip, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
    Program::TearDown();
  }

  static EPattern* Named(CProject& project, const char* name) {
    for (POSITION pos = project.m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = project.m_Patterns.GetNextPattern(pos);
      if (p->GetName() == name) return p;
    }
    return nullptr;
  }

  CKestromDoc* doc = nullptr;
  CKestromView* strip = nullptr;
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
};

}  // namespace apptest
