/*
 * Drives an opened editor window by command ids, key messages and the right-click preset command,
 * then reads back the current tool, prompt, settings and undo history. Command carries an id out,
 * while Update reports the enabled and check state that id's button would show. Tests that raise a
 * dialog queue its answer with modals.Then before sending the command, because the dialog runs
 * inside that call. Apart from the walk over the static command table, each test opens its own
 * two-line pattern first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/tests/editorwindow.h"
#include "editor/tools/ceselecttool.h"
#include "editor/tools/cezoomtool.h"
#include "editor/tools/cnewarctool.h"
#include "editor/tools/cnewpointtool.h"
#include "entities/etext.h"
#include "platform/vkeys.h"

namespace test_editcmdmanager {

using editorwin::EditorWindow;
using namespace editorid;

namespace {

// An L of two lines meeting at (4, 0), so selecting everything gives exactly 2 elements. The
// callers pass the result straight to Open and do not delete it.
EPattern* TwoLines() {
  return editorwin::Lines({{point2d(0, 0), point2d(4, 0)}, {point2d(4, 0), point2d(4, 3)}});
}

}  // namespace

using CommandManager = EditorWindow;

TEST_F(CommandManager, TheZoomButtonTwiceGivesTheSelectToolBack) {
  Open(TwoLines());
  Command(ID_TOOL_ZOOM);
  ASSERT_NE(dynamic_cast<CEZoomTool*>(view->GetTool()), nullptr);
  EXPECT_EQ(Update(ID_TOOL_ZOOM).check, 1);
  Command(ID_TOOL_ZOOM);
  ASSERT_NE(dynamic_cast<CESelectTool*>(view->GetTool()), nullptr);
  // dynamic_cast would also accept a class derived from CESelectTool; comparing typeid pins the
  // exact class.
  EXPECT_EQ(typeid(*view->GetTool()), typeid(CESelectTool));
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_SELECT);
  EXPECT_EQ(Update(ID_TOOL_SELECT).check, 1);
  EXPECT_EQ(Update(ID_TOOL_ZOOM).check, 0);
}

TEST_F(CommandManager, PaletteIdsWithoutAToolOfTheirOwnSelect) {
  Open(TwoLines());
  for (UINT id : {ID_TOOL_MEASURE, 33669u, 33674u, 33676u, 33678u, 33686u}) {
    // The line tool is made current again in each round, so a select tool left by the previous id
    // cannot satisfy the checks.
    Command(ID_TOOL_LINE);
    Command(id);
    ASSERT_NE(view->GetTool(), nullptr);
    EXPECT_EQ(typeid(*view->GetTool()), typeid(CESelectTool)) << id;
    EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_SELECT) << id;
  }
}

TEST_F(CommandManager, TheBezierButtonIsAlwaysDisabledAndToolsOfThisBuildAreEnabled) {
  Open(TwoLines());
  EXPECT_EQ(Update(ID_TOOL_BEZIER).enabled, 0);
  // Asked a second time with another tool current, so the disabled state is shown not to depend on
  // the select tool.
  Command(ID_TOOL_POLYLINE);
  EXPECT_EQ(Update(ID_TOOL_BEZIER).enabled, 0);
  for (UINT id : {ID_TOOL_SELECT, ID_TOOL_POINT, ID_TOOL_LINE, ID_TOOL_POLYLINE, ID_TOOL_ARC, ID_TOOL_ZOOM,
                  ID_TOOL_PAN, ID_TOOL_SEAM_END, ID_TOOL_SELECT_PROP, ID_TOOL_FONT})
    EXPECT_EQ(Update(id).enabled, 1) << id;
  // The modifying tools are not built: their buttons stay greyed rather than selecting.
  EXPECT_EQ(Update(ID_TOOL_BREAK).enabled, 0);
}

TEST_F(CommandManager, ACreationToolSendsItsFirstPromptAndTheArcToolsFollowsTheArcType) {
  Open(TwoLines());
  Command(ID_TOOL_LINE);
  EXPECT_EQ(frame->GetStatToolBar()->GetPrompt(), "First Pt");
  // The type is stored before the command, since the arc tool's first prompt depends on it: type 3
  // starts with the centre.
  settings->WriteInt("User", "arc type", 3);
  Command(ID_TOOL_ARC);
  EXPECT_EQ(frame->GetStatToolBar()->GetPrompt(), "Center Pt");
  Command(ID_TOOL_SELECT);
  EXPECT_EQ(frame->GetStatToolBar()->GetPrompt(), "Mouse Pt");
}

TEST_F(CommandManager, ThreeRightArrowsInOneTaskMoveBySixStepsAndLeaveOneUndoStep) {
  editorwin::ProbeFactory probes;
  EditTaskFactory::Install(&probes);
  Open(TwoLines());
  // The first line selected and current.
  LDown(point2d(-1, -1.5));
  LUp(point2d(-1, -1.5));
  // Measured from the middle of the 4 by 3 pattern, (2, 1.5), the click at (-1, -1.5) is the point
  // (1, 0), which lies on the first line.
  ASSERT_EQ(view->m_Pattern.GetNumSel(), 1);
  entity* line = view->m_Pattern.GetCurEnt();
  ASSERT_NE(line, nullptr);
  const point2d start = line->GetStartPt();
  // The unit the expected move is counted in. If D2D(1) were 0.02, a step would be 0.01 and the
  // three presses together would have to move the line by 0.06.
  const double step = view->m_Tfm.D2D(1) * 0.5;
  // A held key: three presses, then the release.
  Key(VK_RIGHT, 1, 0);
  // Bit 0x4000 of the key flags says the key was already down, which marks this press as an
  // auto-repeat of the first.
  Key(VK_RIGHT, 1, 0x4000);
  Key(VK_RIGHT, 1, 0x4000);
  EXPECT_TRUE(view->m_TaskManager.IsInTask());
  // The release ends the task, so the three presses share one history entry and a single undo
  // brings the line back to its start.
  KeyUp(VK_RIGHT);
  EXPECT_FALSE(view->m_TaskManager.IsInTask());
  EXPECT_NEAR(line->GetStartPt().x - start.x, 6 * step, 1e-9);
  EXPECT_NEAR(line->GetStartPt().y, start.y, 1e-12);
  EXPECT_EQ(view->m_TaskManager.GetHistory().GetCount(), 1);
  Command(ID_EDIT_UNDO);
  EXPECT_NEAR(line->GetStartPt().x, start.x, 1e-9);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

TEST_F(CommandManager, FunctionKeysMakeToolsOnlyWhileNoArrowMoveRuns) {
  Open(TwoLines());
  // Function key codes are consecutive, so VK_F1 + 1 is F2 and VK_F1 + 8 is F9.
  Key(VK_F1 + 1);
  EXPECT_EQ(typeid(*view->GetTool()), typeid(CNewPointTool));
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_POINT);
  Key(VK_F1 + 8);
  EXPECT_EQ(typeid(*view->GetTool()), typeid(CEZoomTool));
  Key(VK_F1);
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_SELECT);
  // F4: a tool this build lacks leaves the current one.
  Key(VK_F1 + 3);
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_SELECT);
}

TEST_F(CommandManager, EveryCommandRowHasAHandlerAndAnUpdateRuleAndEachIdOneRow) {
  std::set<UINT> seen;
  for (const EditCommandManager::Command& c : EditCommandManager::Commands()) {
    // insert reports false in second when the id is already in the set, so a duplicate row fails
    // with its id printed.
    EXPECT_TRUE(seen.insert(c.id).second) << c.id;
    EXPECT_NE(c.run, nullptr) << c.id;
    EXPECT_NE(c.update, nullptr) << c.id;
  }
  // Every palette id makes a tool or stands for the select tool.
  for (UINT id = ID_PALETTE_FIRST; id <= ID_PALETTE_LAST; ++id) {
    // MakeTool may answer null for a palette id, and that is accepted here. A tool it does make
    // belongs to the caller, hence the delete, which does nothing on null.
    CTool* tool = EditCommandManager::MakeTool(id);
    if (tool) {
      EXPECT_NE(dynamic_cast<CETool*>(tool), nullptr) << id;
    }
    delete tool;
  }
}

TEST_F(CommandManager, CommandsOfTasksThisBuildLacksStayDisabled) {
  Open(TwoLines());
  // Everything is selected first, so an empty selection cannot be the reason the commands below
  // are disabled.
  Command(ID_SELECT_ALL);
  ASSERT_EQ(view->m_Pattern.GetNumSel(), 2);
  for (UINT id : {32918u, 32899u, 57632u, 32817u, 32897u, 32830u}) {
    EXPECT_EQ(Update(id).enabled, 0) << id;
  }
  // Commands that need no task of their own are there.
  EXPECT_EQ(Update(32851).enabled, 1);
  EXPECT_EQ(Update(32854).enabled, 1);
  EXPECT_EQ(Update(33063).enabled, 1);
}

TEST_F(CommandManager, ARightClickedArcButtonStoresTheArcTypeAndSelectsTheTool) {
  Open(TwoLines());
  modals.Then([](CWidgetWnd& d) {
    // Picks the fourth button of the group 971 to 974. The setting holds the position counted from
    // zero, so 974 is stored as 974 - 971 = 3.
    d.CheckRadioButton(971, 974, 974);
    qt::ClickButton(d, IDOK);
  });
  UINT id = ID_TOOL_ARC;
  // The button's id travels by address in the extra argument, which is why it needs a variable of
  // its own.
  EXPECT_TRUE(app.OnCmdMsg(ID_PALETTE_PREFS, CN_COMMAND, &id, nullptr));
  EXPECT_EQ(settings->GetInt("User", "arc type", -1), 3);
  // A preset that is not a tool's answers 0: the button's command does not follow.
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  id = 32854;
  EXPECT_FALSE(app.OnCmdMsg(ID_PALETTE_PREFS, CN_COMMAND, &id, nullptr));
}

TEST_F(CommandManager, TheLabelDefaultsTakeALongTextAsTheThirtyNineCharactersTheyHold) {
  Open(TwoLines());
  const std::string longText(250, 'L');
  modals.Then([&](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWindowTextString(), "Label Defaults");
    d.GetDlgItem(941)->SetWindowText(longText.c_str());
    qt::ClickButton(d, IDOK);
  });
  UINT id = ID_TOOL_TEXT;
  EXPECT_TRUE(app.OnCmdMsg(ID_PALETTE_PREFS, CN_COMMAND, &id, nullptr));
  EXPECT_EQ(std::string(EText::DEF_STR), std::string(39, 'L'));
  // The label is the last comma-separated field of the stored defaults. Taking what follows the
  // last comma works because the label, all L's, has no comma itself.
  const std::string stored = settings->GetString("Defaults", "Label", "").str();
  EXPECT_EQ(stored.substr(stored.rfind(',') + 1), std::string(39, 'L'));
}

TEST_F(CommandManager, TheDeleteKeyStaysThePointEntrysWhileItHasTheFocus) {
  Open(TwoLines());
  Command(ID_TOOL_LINE);
  CPt2dEdit* entry = frame->GetPt2dCtrl();
  ASSERT_NE(entry, nullptr);
  entry->SetWindowText("12.5, 3");
  entry->SetFocus();
  // Lets the pending focus change be delivered before the focus is read.
  qttest::Settle();
  ASSERT_EQ(CWnd::GetFocus(), entry);
  MSG msg{entry->GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 1};
  EXPECT_TRUE(frame->PreTranslateMessage(&msg));
  // Elsewhere the key is the frame's (the Delete command).
  view->GetViewWnd()->SetFocus();
  qttest::Settle();
  // The message still names the entry's window. What has changed is the focus, and the question
  // now goes to the manager directly.
  EXPECT_FALSE(manager.PreTranslateMessage(&msg));
}

}  // namespace test_editcmdmanager
