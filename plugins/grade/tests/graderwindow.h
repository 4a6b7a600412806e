// The grader opened offscreen as the program opens it: a main frame with a Tools menu,
// the grader's command manager in the application's list with a marker view as the
// active project view, a marker document that records what the grader tells it, and
// the grader's template as the plug-in adds it. Settings in memory, the main folder a
// folder of the test's own, scripted dialogs, message boxes and file dialogs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/framebases.h"
#include "entities/eline.h"
#include "model/appbase.h"
#include "model/dllfunclist.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/viewbase.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/settings.h"
#include "platform/uires.h"
#include "platform/winapp.h"
#include "plugins/grade/gradecmdmanager.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/graderframe.h"
#include "plugins/grade/graderview.h"

namespace graderwin {

// The marker document: it keeps the messages for its views and, as the marker view
// does, ends or cancels the marker's task when the grader closes.
class MarkerDoc : public CKestromDocBase {
  DECLARE_DYNCREATE(MarkerDoc)
 public:
  MarkerDoc() : CKestromDocBase(false) {}
  struct Sent {
    unsigned message, wParam;
  };
  std::vector<Sent> sent;
  std::vector<unsigned> arranged;
  CTaskManager* markerTasks = nullptr;
  void SendToAllAttachedViews(unsigned message, unsigned wParam, long) override {
    sent.push_back({message, wParam});
    if (message == gradeid::WM_GRADE_CLOSED && markerTasks && markerTasks->IsInTask()) {
      if (wParam == 1)
        markerTasks->EndTask();
      else
        markerTasks->CancelTask();
    }
  }
  void ApplyToAllAttachedViews(unsigned code) override { arranged.push_back(code); }
};

// The marker view: the project view the grader is opened from.
class MarkerView : public CProjectView {
 public:
  MarkerView() : CProjectView(new tfm2d) {}
  ~MarkerView() override { delete m_pTfm; }
  void SetDoMax(bool on) override { maximised = on; }
  void PreEditPat(UINT code) override { preEdits.push_back(code); }
  bool maximised = false;
  std::vector<UINT> preEdits;
};

class MainFrame : public CMainFrameBase {
 public:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CMainFrameBase::OnCreate(cs) == -1) return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.ActivateMainIndicators()) return -1;
    return 0;
  }
};

inline MenuRes MarkerMenu() {
  return MenuRes{{MenuPopup("&File", {MenuCommand("&Open...\tCtrl+O", 57601), MenuCommand("E&xit", 57665)}),
                  MenuPopup("&Tools", {MenuCommand("&Digitize with...", 33094), MenuCommand("&Other", 33095)}),
                  MenuPopup("&Help", {MenuCommand("&About Quillomar 2000...", 57664)})}};
}

// A closed rectangle of four lines, w by h inches, its corner at (x, y).
inline EPattern* Box(const char* name, double x, double y, double w, double h) {
  auto* p = new EPattern;
  p->SetName(name);
  const point2d a(x, y), b(x + w, y), c(x + w, y + h), d(x, y + h);
  for (auto [s, e] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}})
    p->GetEntList().AddTail(new ELine(s, e));
  p->MakePerim();
  return p;
}

// Sizes "S1" ... with the base given.
inline GRSizes Sizes(int count, int base) {
  GRSizes sizes;
  for (int i = 0; i < count; ++i) sizes.Add(CString(("S" + std::to_string(i + 1)).c_str()));
  sizes.SetBaseSize(base);
  return sizes;
}

// A pattern graded with count sizes: a grade point on each element.
inline EPattern* Graded(const char* name, int count, double x = 0) {
  EPattern* p = Box(name, x, 0, 6, 8);
  GRSizes sizes = Sizes(count, count / 2);
  p->InitGradeInfo(sizes);
  return p;
}

class GraderWindow : public ::testing::Test {
 protected:
  static constexpr UINT kMainId = 7460;

  void SetUp() override {
    settings = std::make_shared<MemorySettings>();
    SetProfile(settings);
    folder = std::filesystem::temp_directory_path() /
             ("qm_grader_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "GR Library");
    settings->WriteString("Settings", "MainDir", (folder.string() + "/").c_str());
    settings->WriteInt("User", "confirm cancel", 0);
    res.AddMenu(kMainId, MarkerMenu());
    app.m_CmdManagers.AddTail(&manager);
    DLLAddDocTemplates(&app, RUNTIME_CLASS(MarkerDoc));
    main = new MainFrame;
    ASSERT_TRUE(main->LoadFrame(kMainId));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    main->GetWidget()->resize(1200, 900);
    doc = new MarkerDoc;
    doc->SetTitle("shirt.pat");
    GradeCommandManager::GetTemplate()->AddDocument(doc);
    marker = new MarkerView;
    doc->AddView(marker);
    marker->m_pProject = &doc->m_Project;
    doc->markerTasks = &marker->m_TaskManager;
    ActivateMarker();
    qttest::Settle();
  }

  // The marker view active again, as after the grader's window has gone.
  void ActivateMarker() {
    app.m_CmdManagers.m_nMode = CCommandManagerContainer::MODE_PROJECT;
    app.m_CmdManagers.UpdateAll(&marker->m_TaskManager, &marker->m_DC, &state, &press, &press, marker);
  }

  void TearDown() override {
    CloseGrader();
    if (doc) {
      doc->RemoveView(marker);
      GradeCommandManager::GetTemplate()->RemoveDocument(doc);
      delete doc;
    }
    delete marker;
    if (main) main->DestroyWindow();
    app.m_pMainWnd = nullptr;
    qttest::Settle();
    app.m_CmdManagers.UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    app.m_CmdManagers.Remove(&manager);
    std::filesystem::remove_all(folder);
    SetProfile(std::make_shared<MemorySettings>());
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
    EXPECT_EQ(files.unexpected, 0);
  }

  // Adds a pattern to the marker, selected.
  EPattern* Add(EPattern* p, bool selected = true) {
    p->SetSelected(selected);
    doc->m_Project.m_Patterns.AddTail(p);
    return p;
  }

  // The grader's Grade Library Options answered with the button given (991 new,
  // 2 without a library, 1 open).
  void AnswerOptions(int button = 2) {
    modals.Then([button](CWidgetWnd& d) { qt::ClickButton(d, button); });
  }

  // The command as the menu sends it; true when the grader is open after it.
  bool Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    qttest::Settle();
    return Find();
  }
  bool Find() {
    view = nullptr;
    frame = nullptr;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (auto* g = dynamic_cast<GraderView*>(doc->GetNextView(pos))) view = g;
    if (view && view->GetViewWnd()) frame = dynamic_cast<GraderFrame*>(view->GetViewWnd()->GetParentFrame());
    return view != nullptr;
  }
  bool Open(int optionsButton = 2) {
    AnswerOptions(optionsButton);
    return Command(gradeid::ID_GRADER);
  }
  void GraderCommand(UINT id) {
    if (!view) return;
    main->SendMessage(WM_COMMAND, id, 0);
    qttest::Settle();
    Find();
  }
  void CloseGrader() {
    if (!Find()) return;
    view->m_nConfirmCancel = 0;
    view->Cancel();
    qttest::Settle();
    Find();
    ActivateMarker();
  }

  CRecordCmdUI Update(UINT id) {
    CRecordCmdUI ui(id);
    ui.DoUpdate(main, TRUE);
    return ui;
  }

  std::vector<EPattern*> MarkerPatterns() const {
    std::vector<EPattern*> out;
    for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;)
      out.push_back(doc->m_Project.m_Patterns.GetNextPattern(pos));
    return out;
  }

  std::shared_ptr<MemorySettings> settings;
  std::filesystem::path folder;
  CUiResourceModule res{"GraderTest"};
  CKestromAppBase app;
  GradeCommandManager manager;
  MainFrame* main = nullptr;
  MarkerDoc* doc = nullptr;
  MarkerView* marker = nullptr;
  unsigned state = 0;
  CPoint press;
  GraderView* view = nullptr;
  GraderFrame* frame = nullptr;
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedFileDialogs files;
};

}  // namespace graderwin
