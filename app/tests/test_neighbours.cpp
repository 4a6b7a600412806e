// The program's commands reach the windows built beside it once they are joined.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/appids.h"
#include "app/neighbours.h"
#include "app/tests/programfixture.h"
#include "app/views/patcmdmanager.h"
#include "exchange/gerberoptions.h"
#include "model/epattern.h"
#include "exchange/dxfoptions.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgctrls.h"

namespace test_neighbours {

using apptest::Program;

namespace {

// Each test gets a running program with the neighbours already joined. Joining comes before Start,
// and leaving comes before the base class tears the program down.
class Neighbours : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    // Written before Start, which may read it. The efficiency check below relies on beginning with
    // no document open.
    settings->WriteInt("User", "OpenLastFile", 0);
    JoinNeighbours();
    ASSERT_TRUE(Start({}));
  }
  void TearDown() override {
    LeaveNeighbours();
    Program::TearDown();
  }
  // The titles of the dialogs a command opened; each is cancelled.
  std::vector<std::string> Opened(UINT command) {
    // Stays empty when the command opens no dialog, so callers can test for that too.
    std::vector<std::string> titles;
    qt::ScriptedModals modals;
    // The answer is in place before the command is sent, because a modal dialog runs inside
    // SendMessage and would otherwise wait there.
    modals.Then([&](CWidgetWnd& d) {
      titles.push_back(d.GetWindowTextString().str());
      qt::ClickButton(d, IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, command, 0);
    qttest::Settle();
    return titles;
  }
};

}  // namespace

TEST_F(Neighbours, TheMainFramesCommandsOpenTheirDialogs) {
  // Comparing the whole vector also proves that no second dialog followed the first.
  EXPECT_EQ(Opened(ID_NESTING_SETUP), std::vector<std::string>{"Nest Settings"});
  EXPECT_EQ(Opened(ID_NOTCH_SETTINGS), std::vector<std::string>{"Notch Settings"});
  EXPECT_EQ(Opened(ID_MATERIAL_LIBRARY), std::vector<std::string>{"Material Library"});
  // The efficiency report needs a marker.
  EXPECT_TRUE(Opened(ID_EFFICIENCY).empty());
  ASSERT_NE(app->OpenDocumentFile(WriteShirt().c_str()), nullptr);
  EXPECT_EQ(Opened(ID_EFFICIENCY), std::vector<std::string>{"Table Efficiency"});
}

TEST_F(Neighbours, ImportAsksForTheDxfOptionsAndPlotGoesToTheFacade) {
  ImportDxfOptions options;
  std::string title;
  qt::ScriptedModals modals;
  modals.Then([&](CWidgetWnd& d) {
    title = d.GetWindowTextString().str();
    qt::ClickButton(d, IDCANCEL);
  });
  // Asserted because the next line calls the hook.
  ASSERT_TRUE(Hooks().importDxfOptions);
  EXPECT_FALSE(Hooks().importDxfOptions(Main(), options));
  EXPECT_EQ(title, "Import DXF");
  ASSERT_NE(ThePlotter(), nullptr);
  // These three are only checked for being set; plotterOpen is actually called.
  EXPECT_TRUE(Hooks().plot && Hooks().plotterSetup && Hooks().openAutoNest);
  EXPECT_FALSE(Hooks().plotterOpen());
}

TEST_F(Neighbours, TheProgramsPatternCommandManagerComesFirst) {
  ASSERT_NE(dynamic_cast<PatCommandManager*>(app->m_pPatCommandManager), nullptr);
  EXPECT_EQ(app->m_CmdManagers.m_PatManagers.GetAt(0), app->m_pPatCommandManager);
}

// The notched piece: a V notch and a slit notch on its top edge.
TEST_F(Neighbours, AGerberImportAsksWhichNotchesToBreakAndDontBreakKeepsThemWhole) {
  const std::string file = apptest::SourceDir() + "/app/tests/data/notched.cut";
  // Opens a fresh shirt, imports the file into it and returns the element count of each pattern
  // the import added. The checks inside are EXPECT, since ASSERT returns void and cannot stand in
  // a lambda that returns a value.
  auto import = [&](const std::function<void(CWidgetWnd&)>& answer) -> std::vector<int> {
    CKestromDoc* doc = dynamic_cast<CKestromDoc*>(app->OpenDocumentFile(WriteShirt().c_str()));
    EXPECT_NE(doc, nullptr);
    // Patterns are told apart by position: with 4 before, indexes 0 to 3 are skipped and the count
    // starts at 4, so imported ones must be added at the tail.
    const int before = doc->m_Project.m_Patterns.GetCount();
    platform::ScriptedFileDialogs files;
    files.Choose(file.c_str(), 6);
    std::string title;
    qt::ScriptedModals modals;
    modals.Then([&](CWidgetWnd& d) {
      title = d.GetWindowTextString().str();
      answer(d);
    });
    Main()->SendMessage(WM_COMMAND, ID_FILE_IMPORT, 0);
    qttest::Settle();
    EXPECT_EQ(title, "Break Gerber Notches");
    std::vector<int> elements;
    int index = 0;
    for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos; ++index) {
      EPattern* p = doc->m_Project.m_Patterns.GetNextPattern(pos);
      if (index >= before) elements.push_back(p->GetEntList().GetCount());
    }
    // A modified document would ask about saving when it is closed.
    doc->SetModifiedFlag(FALSE);
    app->CloseAllDocuments();
    qttest::Settle();
    return elements;
  };
  // As stored: both kinds are broken, so the outline comes apart at the notches.
  const std::vector<int> broken = import([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_GT(broken[0], 1);
  // Neither broken: the outline stays one polyline, notches and all; the choice is kept.
  const std::vector<int> whole = import([](CWidgetWnd& d) {
    EXPECT_TRUE(d.GetDlgItem(941)->IsWindowEnabled());
    qt::ClickButton(d, BreakGerberNotchesOptions::IDC_BREAK_NOTCHES);
    qt::ClickButton(d, BreakGerberNotchesOptions::IDC_BREAK_SLITS);
    EXPECT_FALSE(d.GetDlgItem(941)->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(947)->IsWindowEnabled());
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(whole, std::vector<int>{1});
  // The default of -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(settings->GetInt("Gerber", "break notches", -1), 0);
  EXPECT_EQ(settings->GetInt("Gerber", "break slit notches", -1), 0);
  // Cancel imports nothing.
  EXPECT_TRUE(import([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); }).empty());
  // A limit out of its range is refused and the dialog stays.
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  // The previous choice was stored as off, so this click turns notches back on. One handler
  // presses OK twice: 150 is refused with a message box, then 120, the upper limit itself, is
  // accepted.
  const std::vector<int> checked = import([](CWidgetWnd& d) {
    qt::ClickButton(d, BreakGerberNotchesOptions::IDC_BREAK_NOTCHES);
    d.GetDlgItem(942)->SetWindowText("150");
    qt::ClickButton(d, IDOK);
    EXPECT_TRUE(d.GetWidget()->isVisible());
    d.GetDlgItem(942)->SetWindowText("120");
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(boxes.LastText(), "Please enter a number between 45 and 120.");
  // The one pattern comes from the second OK; the refused one imported nothing.
  EXPECT_EQ(checked.size(), 1u);
}

}  // namespace test_neighbours
