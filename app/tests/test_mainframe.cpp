/*
 * Starts the program with its main window and checks the frame from outside: bars, menus, stepping
 * through tables, stored settings, plot hooks and closing. The MainFrame fixture starts without a
 * file, and tests that need tables open the shirt file themselves. Commands go in as WM_COMMAND
 * messages; results are read from the document, from the settings store or from what the update
 * handlers record. A message box needs its answer scripted before the command that raises it. Some
 * state is static, such as the unit, so a test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include <QToolBar>

#include "app/filetree.h"
#include "app/tests/programfixture.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/table.h"
#include "model/task.h"
#include "platform/qt/menu.h"

namespace test_mainframe {

using apptest::Program;

namespace {

class MainFrame : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    // Written before Start, so that no earlier document opens with the program: the window test
    // counts exactly 11 children after 11 new files, and the options test expects this item to
    // begin unchecked.
    settings->WriteInt("User", "OpenLastFile", 0);
    ASSERT_TRUE(Start({}));
  }
  // The cast gives null when the opening fails or yields another document type, so assert on the
  // result before using it.
  CKestromDoc* OpenShirt() { return dynamic_cast<CKestromDoc*>(app->OpenDocumentFile(WriteShirt().c_str())); }
  // SendMessage returns after the handler has run, so a test can check the outcome on the next
  // line.
  void Command(UINT id) { Main()->SendMessage(WM_COMMAND, id, 0); }
  // What the update handlers say of a command now.
  CRecordCmdUI Update(UINT id) {
    CRecordCmdUI ui(id);
    // As in MFC, TRUE disables a command that has no handler, so an enabled value of 0 can mean
    // refused or simply not handled.
    ui.DoUpdate(Main(), TRUE);
    return ui;
  }
  Material* Mat(CKestromDoc* doc) { return doc->m_Project.GetCurMaterial(); }
};

}  // namespace

TEST_F(MainFrame, TheBarsAndStatusPanesAreThereWithTheirTitles) {
  EXPECT_EQ(Main()->m_wndMainBar.GetWindowTextString(), "Main");
  EXPECT_EQ(Main()->m_wndToolsBar.GetWindowTextString(), "Tools");
  EXPECT_EQ(Main()->m_wndNestModeBar.GetWindowTextString(), "Nest Mode");
  EXPECT_EQ(Main()->m_wndRotationBar.GetWindowTextString(), "Rotation");
  EXPECT_EQ(Main()->m_wndOverlapBar.GetWindowTextString(), "Overlap");
  EXPECT_EQ(Main()->m_wndGroupBar.GetWindowTextString(), "Group");
  EXPECT_EQ(Main()->m_wndMainBar.GetCount(), 15);
  EXPECT_EQ(Main()->m_wndMainBar.GetItemID(3), ID_FILE_IMPORT);
  EXPECT_EQ(Main()->m_wndStatusBar.GetCount(), CKRStatusBar::kPanes);
  // The plug-ins are handed the seven bars of the list.
  EXPECT_EQ(Main()->m_ToolBars.GetCount(), 7);
}

TEST_F(MainFrame, AFirstStartShowsTheWholeWorkspaceMaximisedAndAStoredNormalStateIsKept) {
  // No settings at all: the start-up of a new user.
  QWidget* w = Main()->GetWidget();
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(Main()->m_wndMaterialBar.IsVisible());
  EXPECT_TRUE(Main()->m_wndMainBar.IsVisible());
  EXPECT_GE(w->width(), w->minimumSizeHint().width());

  // The running program goes first, so that nothing it stores on its way out can replace the two
  // values written below.
  app.reset();
  qttest::Settle();
  settings->WriteInt("WindowSettings", "WindowState", 0);
  settings->WriteString("WindowSettings", "WindowPos", "1,1,-1,-1,-4,-4,40,50,740,600");
  ASSERT_TRUE(Start({}));
  EXPECT_FALSE(Main()->GetWidget()->windowState() & Qt::WindowMaximized);
  // The last four stored numbers are left, top, right and bottom: 740 - 40 gives the width of 700.
  EXPECT_EQ(Main()->GetWidget()->width(), 700);
}

TEST_F(MainFrame, NewTableStopsAt99WithTheMessage) {
  CKestromDoc* doc = OpenShirt();
  ASSERT_NE(doc, nullptr);
  while (Mat(doc)->GetNumTables() < 99) Command(ID_NEW_TABLE);
  // Table numbers count from 1, so 99 is the last of 99 tables: a new table also becomes the
  // current one.
  EXPECT_EQ(Mat(doc)->GetCurTableIndex(), 99);
  EXPECT_TRUE(doc->IsModified());
  platform::ScriptedMessageBoxes boxes;
  // The box is modal, so its answer has to be waiting before the command runs.
  boxes.Answer(IDOK);
  Command(ID_NEW_TABLE);
  EXPECT_EQ(boxes.LastText(), "The number of tables may not exceed 99");
  EXPECT_EQ(Mat(doc)->GetNumTables(), 99);
}

TEST_F(MainFrame, NextTableWrapsAtTheEndAndMovingBetweenTablesChangesNothing) {
  CKestromDoc* doc = OpenShirt();
  ASSERT_NE(doc, nullptr);
  Material* m = Mat(doc);
  // 98 tables, copies on the last one.
  while (m->GetNumTables() < 98) m->m_Tables.Add(new CTable);
  CTable* first = m->m_Tables[0];
  CTable* last = m->m_Tables[97];
  // Swapping the two pointers puts the table with the copies last. No table is created or lost,
  // and SetCurTable(98) below then means m_Tables[97].
  m->m_Tables[0] = last;
  m->m_Tables[97] = first;
  ASSERT_GT(m->m_Tables[97]->GetCopyList().GetCount(), 0);
  m->SetCurTable(98);
  // Cleared after the setup, so that a set flag can come from the table commands alone.
  doc->SetModifiedFlag(FALSE);
  // The last table holds copies, yet with 98 tables Next wraps to 1 and adds none, unlike the
  // single used table in the next test.
  Command(ID_NEXT_TABLE);
  EXPECT_EQ(m->GetCurTableIndex(), 1);
  EXPECT_EQ(m->GetNumTables(), 98);
  EXPECT_FALSE(doc->IsModified());
  // Previous wraps the other way, from 1 to 98. The toolbar's own command id then steps on to 97,
  // so both ids move the same way.
  Command(ID_PREV_TABLE);
  EXPECT_EQ(m->GetCurTableIndex(), 98);
  Command(ID_PREV_TABLE_BAR);
  EXPECT_EQ(m->GetCurTableIndex(), 97);
  EXPECT_FALSE(doc->IsModified());
  // An empty last table: Next goes back to table 1.
  m->SetCurTable(2);
  Command(ID_NEXT_TABLE);
  EXPECT_EQ(m->GetCurTableIndex(), 3);
}

TEST_F(MainFrame, NextTableFromAUsedLastTableOpensAFreshOne) {
  CKestromDoc* doc = OpenShirt();
  Material* m = Mat(doc);
  ASSERT_EQ(m->GetNumTables(), 1);
  // The copies matter: this test is about a last table in use, from which Next adds table 2 and
  // moves there. Adding a table changes the document, while stepping between existing ones does
  // not.
  ASSERT_GT(m->GetCurTable()->GetCopyList().GetCount(), 0);
  m->SetCurTable(1);
  Command(ID_NEXT_TABLE_BAR);
  EXPECT_EQ(m->GetNumTables(), 2);
  EXPECT_EQ(m->GetCurTableIndex(), 2);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(MainFrame, TheWindowMenuListsNineWindowsThenTheWindowsList) {
  for (int i = 0; i < 11; ++i) app->OnFileNew();
  ASSERT_EQ(Main()->GetMDIChildren().size(), 11u);
  CMenu* bar = Main()->GetMenu();
  ASSERT_NE(bar, nullptr);
  CMenu* window = Main()->GetWindowMenuPopup(bar);
  ASSERT_NE(window, nullptr);
  // Called by hand because the menu is not opened on the screen; this call has to come before the
  // entries are counted.
  Main()->OnInitMenuPopup(window, 0, FALSE);
  int entries = 0;
  bool list = false;
  for (int i = 0; i < window->GetMenuItemCount(); ++i) {
    const UINT id = window->GetMenuItemID(i);
    // The range is half open: ids from the first child up to, but not including, the one for the
    // windows list. With 11 windows, 9 get an entry and the list reaches the rest.
    if (id >= AFX_IDM_FIRST_MDICHILD && id < AFX_IDM_WINDOW_LIST) ++entries;
    if (id == AFX_IDM_WINDOW_LIST) {
      list = true;
      CString text;
      window->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      EXPECT_EQ(text, "&Windows...");
    }
  }
  EXPECT_EQ(entries, 9);
  EXPECT_TRUE(list);
}

TEST_F(MainFrame, AWindowEntryBringsItsWindowForwardWithoutMarkingTheDocument) {
  CKestromDoc* a = OpenShirt();
  // The new document takes the front, so the first one has to be brought forward by the command.
  app->OnFileNew();
  ASSERT_NE(Main()->GetActiveKestromDoc(), a);
  const std::vector<CMDIChildWnd*> children = Main()->GetMDIChildren();
  // Zero stands for not found. An entry's id is the first child id plus the window's position in
  // GetMDIChildren, so the second window has the first id plus 1.
  UINT entry = 0;
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->GetActiveDocument() == a) entry = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i);
  ASSERT_NE(entry, 0u);
  Command(entry);
  EXPECT_EQ(Main()->GetActiveKestromDoc(), a);
  EXPECT_FALSE(a->IsModified());
}

TEST_F(MainFrame, AStoredPlacementOfTooFewNumbersGivesTheDefault) {
  struct Row {
    const char* stored;
    // Four numbers are too few, and ten are still refused when left lies beyond right, as with 700
    // and 40 in the last row.
    bool isDefault;
  } rows[] = {{"", true},
              {"1,1,22,22", true},
              {"garbage", true},
              {"0,1,-1,-1,-4,-4,40,50,700,600", false},
              {"0,1,-1,-1,-4,-4,700,50,40,600", true}};
  for (const Row& r : rows) {
    settings->WriteString("WindowSettings", "WindowPos", r.stored);
    const WINDOWPLACEMENT wp = CMainFrame::ReadPlacement();
    // Two rows store 0 as their first number and still read back 1, so flags does not come from
    // the text.
    EXPECT_EQ(wp.flags, 1u) << r.stored;
    if (r.isDefault) {
      EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL)) << r.stored;
      EXPECT_EQ(wp.ptMaxPosition.x, -4) << r.stored;
      EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(22, 22, 600, 440)) << r.stored;
    } else {
      EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(40, 50, 700, 600)) << r.stored;
    }
  }
  WINDOWPLACEMENT wp;
  wp.flags = 1;
  wp.showCmd = 1;
  wp.ptMinPosition = {-1, -1};
  wp.ptMaxPosition = {-4, -4};
  wp.rcNormalPosition = {40, 50, 700, 600};
  // The order is flags, show command, minimised x and y, maximised x and y, then left, top, right
  // and bottom.
  EXPECT_EQ(CMainFrame::FormatPlacement(wp), "1,1,-1,-1,-4,-4,40,50,700,600");
}

TEST_F(MainFrame, UnitsAndOptionsAreCheckedAndStored) {
  // The unit commands have consecutive ids, and the distance from the first one becomes the unit's
  // type.
  Command(ID_UNITS_INCHES + 3);
  EXPECT_EQ(CTaskManager::Units.m_nType, 3);  // feet
  EXPECT_EQ(Update(ID_UNITS_INCHES + 3).check, 1);
  EXPECT_EQ(Update(ID_UNITS_INCHES).check, 0);
  // The unit is static and outlives this test, so it goes back to inches for those that follow.
  Command(ID_UNITS_INCHES);

  EXPECT_EQ(Update(ID_OPEN_LAST_FILE).check, 0);
  Command(ID_OPEN_LAST_FILE);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(settings->GetInt("User", "OpenLastFile", -1), 1);
  EXPECT_EQ(Update(ID_OPEN_LAST_FILE).check, 1);

  Command(ID_DUP_DLG_OPTION);
  EXPECT_EQ(settings->GetInt("User", "show duplicate offset dlg", -1), 0);
  EXPECT_EQ(Update(ID_DUP_DLG_OPTION).check, 0);
  // This flag is static too, so its starting value is not assumed. The first command must store
  // the opposite, and the second turns it back.
  const bool info = EPattern::bShowInfoBox;
  Command(ID_SHOW_INFO);
  EXPECT_EQ(settings->GetInt("User", "ShowPatternInfoBox", -1), info ? 0 : 1);
  Command(ID_SHOW_INFO);
  EXPECT_EQ(Update(ID_FILE_TREE_SETUP).enabled, 0);
  EXPECT_EQ(Update(ID_NESTING_SETUP).enabled, 1);
}

TEST_F(MainFrame, PlotCommandsFollowTheSelectionAndGoToTheHook) {
  CKestromDoc* doc = OpenShirt();
  ASSERT_NE(doc, nullptr);
  // Without the plot facade the Plot menu stays disabled.
  EXPECT_EQ(Update(33112).enabled, 0);
  std::vector<UINT> modes;
  int answer = 0;
  bool open = false;
  // The lambdas hold answer and open by reference, so changing those variables later changes what
  // the frame is told without setting the hooks again.
  Hooks().plot = [&](CKestromDoc& d, UINT mode, CWnd* host) {
    EXPECT_EQ(&d, doc);
    EXPECT_EQ(host, Main());
    modes.push_back(mode);
    return answer;
  };
  Hooks().plotterOpen = [&] { return open; };
  CTable* table = doc->m_Project.GetCurTable();
  ASSERT_GT(table->GetCopyList().GetCount(), 1);
  EXPECT_EQ(Update(33112).enabled, 1);
  EXPECT_EQ(Update(33110).enabled, 0);  // no copy selected
  EXPECT_EQ(Update(33117).enabled, 0);  // never
  // 33110 needs a selected copy, while 33112 was enabled without one.
  static_cast<Copy*>(table->GetCopyList().GetHead())->SetSelected(true);
  EXPECT_EQ(Update(33110).enabled, 1);
  EXPECT_EQ(Update(33111).enabled, 1);
  // An open plotter disables the command even though the hook is set and the table has copies.
  open = true;
  EXPECT_EQ(Update(33112).enabled, 0);
  open = false;
  Command(33112);
  // One call, with the command's id passed on as the mode.
  EXPECT_EQ(modes, std::vector<UINT>{33112});
  // A nonzero answer from the hook makes the frame show the message about the status dialog.
  answer = 1;
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  Command(33132);
  EXPECT_EQ(boxes.LastText(), "Please close Plotter Status Dialog before continuing.");
}

TEST_F(MainFrame, ClosingStoresTheLayoutAndTheFileTreesVisibility) {
  Main()->GetFileTree()->ShowWindow(SW_SHOW);
  Main()->SendMessage(WM_CLOSE, 0, 0);
  // Lets the close run to its end. The main window is gone afterwards, so the checks below read
  // the app and the settings and no longer use Main().
  qttest::Settle();
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  EXPECT_EQ(settings->GetInt("Layout", "Nest-Bar", -1), 1);
  EXPECT_TRUE(settings->HasKey("WindowSettings", "WindowState"));
  const CString pos = settings->GetString("FileTree", "WindowPos", "");
  EXPECT_EQ(pos.Left(2), "1,");
}

TEST_F(MainFrame, SharedToolsHideForTheEditorAndComeBackAsTheyWere) {
  // Hidden beforehand to show that coming back restores what was visible and does not simply show
  // every bar. The last FALSE asks for the change at once.
  Main()->ShowControlBar(&Main()->m_wndGroupBar, FALSE, FALSE);
  Main()->GetFileTree()->ShowWindow(SW_SHOW);
  Main()->DeActivateSharedTools();
  EXPECT_FALSE(Main()->m_wndMainBar.IsVisible());
  EXPECT_FALSE(Main()->GetFileTree()->IsWindowVisible());
  Main()->ActivateSharedTools();
  EXPECT_TRUE(Main()->m_wndMainBar.IsVisible());
  EXPECT_FALSE(Main()->m_wndGroupBar.IsVisible());
  EXPECT_TRUE(Main()->GetFileTree()->IsWindowVisible());
  EXPECT_EQ(CMainFrame::s_SharedToolsState, 1);
}

}  // namespace test_mainframe
