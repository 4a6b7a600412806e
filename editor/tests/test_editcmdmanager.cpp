#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "controls/tests/controlsupport.h"
#include "editor/tasks/tecutselection.h"
#include "editor/tasks/temoveinc.h"
#include "editor/tasks/tepaste.h"
#include "editor/tests/editorwindow.h"
#include "editor/tools/ceselecttool.h"
#include "editor/tools/cezoomtool.h"
#include "editor/tools/cnewarctool.h"
#include "editor/tools/cnewpointtool.h"
#include "entities/earc.h"
#include "geometry/arc.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "platform/vkeys.h"

namespace test_editcmdmanager {

using editorwin::EditorWindow;
using namespace editorid;

namespace {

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
  EXPECT_EQ(typeid(*view->GetTool()), typeid(CESelectTool));
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_SELECT);
  EXPECT_EQ(Update(ID_TOOL_SELECT).check, 1);
  EXPECT_EQ(Update(ID_TOOL_ZOOM).check, 0);
}

TEST_F(CommandManager, PaletteIdsWithoutAToolOfTheirOwnSelect) {
  Open(TwoLines());
  for (UINT id : {ID_TOOL_MEASURE, 33669u, 33674u, 33676u, 33678u, 33686u}) {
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
  Command(ID_TOOL_POLYLINE);
  EXPECT_EQ(Update(ID_TOOL_BEZIER).enabled, 0);
  for (UINT id : {ID_TOOL_SELECT, ID_TOOL_POINT, ID_TOOL_LINE, ID_TOOL_POLYLINE, ID_TOOL_ARC, ID_TOOL_ZOOM,
                  ID_TOOL_PAN, ID_TOOL_SEAM_END, ID_TOOL_SELECT_PROP, ID_TOOL_FONT})
    EXPECT_EQ(Update(id).enabled, 1) << id;
  for (UINT id : {ID_TOOL_BREAK, ID_TOOL_ADD_DELETE, 33655u, 33658u, ID_TOOL_TANGENT_GUIDE, 33662u})
    EXPECT_EQ(Update(id).enabled, 1) << id;
}

TEST_F(CommandManager, ACreationToolSendsItsFirstPromptAndTheArcToolsFollowsTheArcType) {
  Open(TwoLines());
  Command(ID_TOOL_LINE);
  EXPECT_EQ(frame->GetStatToolBar()->GetPrompt(), "First Pt");
  settings->WriteInt("User", "arc type", 3);
  Command(ID_TOOL_ARC);
  EXPECT_EQ(frame->GetStatToolBar()->GetPrompt(), "Center Pt");
  Command(ID_TOOL_SELECT);
  EXPECT_EQ(frame->GetStatToolBar()->GetPrompt(), "Mouse Pt");
}

TEST_F(CommandManager, ThreeRightArrowsInOneTaskMoveBySixStepsAndLeaveOneUndoStep) {
  Open(TwoLines());
  // The first line selected and current.
  LDown(point2d(-1, -1.5));
  LUp(point2d(-1, -1.5));
  ASSERT_EQ(view->m_Pattern.GetNumSel(), 1);
  entity* line = view->m_Pattern.GetCurEnt();
  ASSERT_NE(line, nullptr);
  const point2d start = line->GetStartPt();
  entity* other = Elements().GetEntityAt(Elements().FindIndex(0)) == line ? Elements().GetEntityAt(Elements().FindIndex(1))
                                                                           : Elements().GetEntityAt(Elements().FindIndex(0));
  const point2d otherStart = other->GetStartPt();
  const double step = view->m_Tfm.D2D(1) * 0.5;
  // A held key: three presses, then the release.
  Key(VK_RIGHT, 1, 0);
  Key(VK_RIGHT, 1, 0x4000);
  Key(VK_RIGHT, 1, 0x4000);
  EXPECT_TRUE(view->m_TaskManager.IsInTask());
  KeyUp(VK_RIGHT);
  EXPECT_FALSE(view->m_TaskManager.IsInTask());
  EXPECT_NEAR(line->GetStartPt().x - start.x, 6 * step, 1e-9);
  EXPECT_NEAR(line->GetStartPt().y, start.y, 1e-12);
  EXPECT_EQ(view->m_TaskManager.GetHistory().GetCount(), 1);
  EXPECT_EQ(view->m_TaskManager.GetTaskID(), TEMoveInc::ID);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription().str(), "Incremental Move");
  // The other line was not selected: it stays.
  EXPECT_EQ(other->GetStartPt().x, otherStart.x);
  EXPECT_EQ(other->GetStartPt().y, otherStart.y);
  Command(ID_EDIT_UNDO);
  EXPECT_NEAR(line->GetStartPt().x, start.x, 1e-9);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

TEST_F(CommandManager, FunctionKeysMakeToolsOnlyWhileNoArrowMoveRuns) {
  Open(TwoLines());
  Key(VK_F1 + 1);
  EXPECT_EQ(typeid(*view->GetTool()), typeid(CNewPointTool));
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_POINT);
  Key(VK_F1 + 8);
  EXPECT_EQ(typeid(*view->GetTool()), typeid(CEZoomTool));
  Key(VK_F1);
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_SELECT);
  Key(VK_F1 + 3);
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_ADD_DELETE);
}

TEST_F(CommandManager, EveryCommandRowHasAHandlerAndAnUpdateRuleAndEachIdOneRow) {
  std::set<UINT> seen;
  for (const EditCommandManager::Command& c : EditCommandManager::Commands()) {
    EXPECT_TRUE(seen.insert(c.id).second) << c.id;
    EXPECT_NE(c.run, nullptr) << c.id;
    EXPECT_NE(c.update, nullptr) << c.id;
  }
  // Every palette id makes a tool or stands for the select tool.
  for (UINT id = ID_PALETTE_FIRST; id <= ID_PALETTE_LAST; ++id) {
    CTool* tool = EditCommandManager::MakeTool(id);
    if (tool) {
      EXPECT_NE(dynamic_cast<CETool*>(tool), nullptr) << id;
    }
    delete tool;
  }
}

TEST_F(CommandManager, CommandsOfTasksABuildLacksStayDisabled) {
  // A factory without tasks: every task command greys, its update rule met or not.
  struct NoTasks : EditTaskFactory {
    EditTask* Make(UINT, const EditTaskArgs&) override { return nullptr; }
  } none;
  Open(TwoLines());
  Command(ID_SELECT_ALL);
  ASSERT_EQ(view->m_Pattern.GetNumSel(), 2);
  for (UINT id : {32918u, 32899u, 57632u, 32817u, 32897u, 32830u, 57635u}) {
    EXPECT_EQ(Update(id).enabled, 1) << id;
  }
  EditTaskFactory::Install(&none);
  for (UINT id : {32918u, 32899u, 57632u, 32817u, 32897u, 32830u, 57635u}) {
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
    d.CheckRadioButton(971, 974, 974);
    qt::ClickButton(d, IDOK);
  });
  UINT id = ID_TOOL_ARC;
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
  qttest::Settle();
  ASSERT_EQ(CWnd::GetFocus(), entry);
  MSG msg{entry->GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 1};
  EXPECT_TRUE(frame->PreTranslateMessage(&msg));
  // Elsewhere the key is the frame's (the Delete command).
  view->GetViewWnd()->SetFocus();
  qttest::Settle();
  EXPECT_FALSE(manager.PreTranslateMessage(&msg));
}

// Paste: the elements on the editor's clipboard come in selected, an inch up and right,
// and the view copies them again, so that the next paste lands another inch on.
TEST_F(CommandManager, PasteTwiceLandsTwoInchesFromWhatWasCopiedAndEachIsOneStep) {
  Open(TwoLines());
  EXPECT_EQ(Update(ID_EDIT_PASTE).enabled, 0);
  entity* first = Elements().GetHeadEntity();
  Command(ID_SELECT_ALL);
  Command(ID_EDIT_COPY);
  ASSERT_EQ(Update(ID_EDIT_PASTE).enabled, 1);
  const point2d copied = first->GetStartPt();
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(Elements().GetCount(), 4);
  EXPECT_EQ(view->m_TaskManager.GetTaskID(), TEPaste::ID);
  EXPECT_EQ(view->m_Pattern.GetNumSel(), 2);
  EXPECT_FALSE(first->IsSelected());
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(Elements().GetCount(), 6);
  const point2d second = Elements().GetEntityAt(Elements().FindIndex(4))->GetStartPt();
  EXPECT_NEAR(second.x - copied.x, 2.0, 1e-9);
  EXPECT_NEAR(second.y - copied.y, 2.0, 1e-9);
  Command(ID_EDIT_UNDO);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Elements().GetCount(), 2);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

// Cut copies and takes the selection out in one step; another editor window pastes it.
TEST_F(CommandManager, WhatOneEditorCutsAnotherPastes) {
  Open(TwoLines());
  LDown(point2d(-1, -1.5));
  LUp(point2d(-1, -1.5));
  ASSERT_EQ(view->m_Pattern.GetNumSel(), 1);
  const point2d cut = view->m_Pattern.GetCurEnt()->GetStartPt();
  Command(ID_EDIT_CUT);
  EXPECT_EQ(Elements().GetCount(), 1);
  EXPECT_EQ(view->m_TaskManager.GetTaskID(), TECutSelection::ID);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription().str(), "Cut Selection");
  CloseEditor();

  Open(editorwin::Lines({{point2d(0, 0), point2d(0, 9)}}, "Back"));
  ASSERT_EQ(Update(ID_EDIT_PASTE).enabled, 1);
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(Elements().GetCount(), 2);
  entity* pasted = Elements().GetTailEntity();
  EXPECT_TRUE(pasted->IsSelected());
  EXPECT_NEAR(pasted->GetStartPt().x - cut.x, 1.0, 1e-9);
  EXPECT_NEAR(pasted->GetStartPt().y - cut.y, 1.0, 1e-9);
}

// The clipboard is anyone's: a block that does not read is refused with its reason,
// and nothing is pasted or recorded.
TEST_F(CommandManager, ADamagedClipboardBlockPastesNothingAndSaysWhy) {
  Open(TwoLines());
  for (const std::vector<std::uint8_t>& block :
       {std::vector<std::uint8_t>{0x02, 0x00, 0xff, 0xff, 0x00, 0x00, 0x40, 0x00, 'E', 'L'},
        std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0x7f}, std::vector<std::uint8_t>{}}) {
    clipboard.Empty();
    clipboard.SetData(view->m_nClipFormat, block);
    boxes.Answer(IDOK);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_NE(boxes.LastText().find("clipboard"), std::string::npos) << boxes.LastText();
    EXPECT_EQ(Elements().GetCount(), 2);
    EXPECT_FALSE(view->m_TaskManager.CanUndo());
  }
}

// To Arc presses each element at its middle: a line gives the flat arc through its ends
// and that middle, and each element is its own step.
TEST_F(CommandManager, ToArcFitsEachSelectedLineThroughItsMiddle) {
  Open(TwoLines());
  Command(ID_SELECT_ALL);
  std::vector<std::pair<point2d, point2d>> lines;
  for (POSITION pos = Elements().GetHeadPosition(); pos;) {
    entity* e = Elements().GetNextEntity(pos);
    lines.emplace_back(e->GetStartPt(), e->GetEndPt());
  }
  Command(32905);
  ASSERT_EQ(Elements().GetCount(), 2);
  int i = 0;
  for (POSITION pos = Elements().GetHeadPosition(); pos; ++i) {
    auto* arc = dynamic_cast<EArc*>(Elements().GetNextEntity(pos));
    ASSERT_NE(arc, nullptr);
    const point2d middle = (lines[i].first + lines[i].second) * 0.5;
    EXPECT_LT(arc->GetMidPt().DistanceTo(middle), 0.05) << i;
  }
  Command(ID_EDIT_UNDO);
  Command(ID_EDIT_UNDO);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());

  // To Arc Offset: the arc between the ends at the offset's height.
  const double offset = arc::DEF_OFFSET;
  modals.Then([](CWidgetWnd& d) {
    controltest::Set(d, 941, "1");
    qt::ClickButton(d, IDOK);
  });
  Command(33067);
  ASSERT_DOUBLE_EQ(arc::DEF_OFFSET, 1.0);
  i = 0;
  for (POSITION pos = Elements().GetHeadPosition(); pos; ++i) {
    auto* arc = dynamic_cast<EArc*>(Elements().GetNextEntity(pos));
    ASSERT_NE(arc, nullptr);
    EXPECT_LT(arc->GetStartPt().DistanceTo(lines[i].first), 1e-6);
    EXPECT_LT(arc->GetEndPt().DistanceTo(lines[i].second), 1e-6);
    const point2d middle = (lines[i].first + lines[i].second) * 0.5;
    EXPECT_NEAR(arc->GetMidPt().DistanceTo(middle), 1.0, 1e-6);
  }
  arc::DEF_OFFSET = offset;
}

// Insert Point At Arc/Circle Center puts a plot point on each selected circle's centre.
TEST_F(CommandManager, APointGoesOnTheCentreOfEachSelectedCircle) {
  Open(TwoLines());
  auto* circle = new EArc(point2d(1, 1), 0.5);
  Elements().AddTail(circle);
  Command(ID_SELECT_ALL);
  view->m_Pattern.SetCurEnt(circle);
  view->CompileStats();
  ASSERT_EQ(Update(32988).enabled, 1);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  Command(32988);
  ASSERT_EQ(Elements().GetCount(), 4);
  auto* point = dynamic_cast<EPoint*>(Elements().GetTailEntity());
  ASSERT_NE(point, nullptr);
  EXPECT_LT(point->GetStartPt().DistanceTo(circle->center), 1e-6);
}

// Set Origin: the origin follows the mouse until the button is let go, then the tool
// that was current comes back; undo puts the origin back.
TEST_F(CommandManager, SetOriginDragsTheOriginToWhereTheButtonIsLetGo) {
  Open(TwoLines());
  const point2d was = view->m_DC.GetUsrOrigin();
  Command(ID_SET_ORIGIN);
  ASSERT_TRUE(view->m_TaskManager.IsInTask());
  MoveTo(point2d(1, 1), MK_LBUTTON);
  MoveTo(point2d(2, 1), MK_LBUTTON);
  LUp(point2d(2, 1));
  EXPECT_FALSE(view->m_TaskManager.IsInTask());
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_SELECT);
  const point2d now = view->m_DC.GetUsrOrigin();
  EXPECT_NEAR(now.x, 2, 0.02);
  EXPECT_NEAR(now.y, 1, 0.02);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(view->m_DC.GetUsrOrigin().x, was.x);
  EXPECT_EQ(view->m_DC.GetUsrOrigin().y, was.y);
}

// The rotation bar's buttons turn the selection by a fixed angle about its box centre,
// without a dialog, and leave the incremental rotate preset as it was.
TEST_F(CommandManager, TheRotationButtonsTurnTheSelectionByTheirAngles) {
  Open(TwoLines());
  LDown(point2d(-1, -1.5));
  LUp(point2d(-1, -1.5));
  entity* line = view->m_Pattern.GetCurEnt();
  ASSERT_NE(line, nullptr);
  const point2d a = line->GetStartPt(), b = line->GetEndPt();
  const point2d centre = (a + b) * 0.5;
  const double preset = settings->GetInt("User", "show inc rotate dlg", 7);
  Command(32892);  // +90
  EXPECT_EQ(view->m_TaskManager.GetTaskID(), 32897);
  // A horizontal line turned a quarter about its middle stands upright there.
  EXPECT_NEAR(line->GetStartPt().x, centre.x, 1e-9);
  EXPECT_NEAR(line->GetEndPt().x, centre.x, 1e-9);
  EXPECT_NEAR(std::fabs(line->GetEndPt().y - line->GetStartPt().y), a.DistanceTo(b), 1e-9);
  Command(32893);  // -90: back
  EXPECT_NEAR(line->GetStartPt().DistanceTo(a), 0, 1e-9);
  EXPECT_EQ(settings->GetInt("User", "show inc rotate dlg", 7), preset);
  Command(ID_EDIT_UNDO);
  Command(ID_EDIT_UNDO);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

}  // namespace test_editcmdmanager
