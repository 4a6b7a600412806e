// The modifying tools driven with the mouse on an open editor: extend and trim to a
// boundary, add and delete vertices, set a length, and the guide tools.
#include <gtest/gtest.h>

#include <vector>

#include "editor/tests/editorwindow.h"
#include "editor/tools/caddeltool.h"
#include "editor/tools/cconstructtool.h"
#include "editor/tools/cextendtool.h"
#include "entities/epoly.h"
#include "model/guide.h"

namespace test_modifytools {

using editorwin::EditorWindow;
using namespace editorid;

namespace {

// Saves the tangent guide's static settings around each test, since they outlive the editor window
// and would carry over into the next test. The guide list is reached through a static member too,
// so the guide tests compare with the count they found and not with fixed numbers.
class ModifyTools : public EditorWindow {
 protected:
  void SetUp() override {
    EditorWindow::SetUp();
    savedOffset = TangentGuide::m_Offset;
    savedShow = TangentGuide::ShowOffsetsDlg;
  }
  void TearDown() override {
    TangentGuide::m_Offset = savedOffset;
    TangentGuide::ShowOffsetsDlg = savedShow;
    EditorWindow::TearDown();
  }
  // Looks the element up afresh on each call. Undo can put a different object at an index, so a
  // pointer taken earlier may no longer be the element in the list.
  entity* At(int i) { return Elements().GetEntityAt(Elements().FindIndex(i)); }
  // Replaces the whole selection: every flag is cleared before the listed ones are set, and a
  // negative current means no current element. CompileStats runs last so that it sees the finished
  // selection.
  void Select(std::initializer_list<int> which, int current) {
    for (POSITION pos = Elements().GetHeadPosition(); pos;) Elements().GetNextEntity(pos)->SetSelected(false);
    for (int i : which) At(i)->SetSelected(true);
    view->m_Pattern.SetCurEnt(current >= 0 ? At(current) : nullptr);
    view->CompileStats();
  }
  void RightClick(const point2d& at, UINT flags = 0) {
    // The mouse is moved to the place first, as a real click would have it. The flags, such as
    // Ctrl, go with both the press and the release.
    MoveTo(at);
    RDown(at, flags);
    RUp(at, flags);
    qttest::Settle();
  }
  // Counts by undoing until nothing is left, so afterwards the pattern is back in its opening
  // state. Call it after the checks on the result; checks that follow see the original geometry,
  // and a second call gives 0.
  int UndoSteps() {
    int n = 0;
    while (view->m_TaskManager.CanUndo()) {
      Command(ID_EDIT_UNDO);
      ++n;
    }
    return n;
  }
  double savedOffset = 0;
  int savedShow = 1;
};

// Two short lines pointing at a vertical boundary at x 5, as placed in the editor.
EPattern* TowardTheBoundary() {
  // The boundary is element 2 and reaches from y -3 to y 5, so it crosses the extensions of both
  // lines, at y 0 and y 2.
  return editorwin::Lines({{point2d(0, 0), point2d(3, 0)}, {point2d(0, 2), point2d(3, 2)},
                           {point2d(5, -3), point2d(5, 5)}});
}

}  // namespace

TEST_F(ModifyTools, ExtendMovesTheNearerEndOfEachSelectedLineToTheBoundaryInAStepEach) {
  Open(TowardTheBoundary());
  Command(33655);
  ASSERT_NE(dynamic_cast<CExtendTool*>(view->GetTool()), nullptr);
  // Positions are read from the opened elements rather than repeated from the literals, so the
  // checks hold wherever the pattern is placed.
  const double x = At(2)->GetStartPt().x;
  const point2d starts[2] = {At(0)->GetStartPt(), At(1)->GetStartPt()};
  Select({0, 1}, 0);
  // The midpoint of the boundary's ends lies on the boundary itself, so the click picks that
  // element.
  RightClick(At(2)->GetStartPt() * 0.5 + At(2)->GetEndPt() * 0.5);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(At(i)->GetEndPt().x, x, 1e-9) << i;
    EXPECT_TRUE(At(i)->GetStartPt() == starts[i]) << i;
  }
  // Each extended line is a step of its own. Counting them undoes both, which is why the first
  // line is 3 long again in the next check.
  EXPECT_EQ(UndoSteps(), 2);
  EXPECT_NEAR(At(0)->GetEndPt().x - starts[0].x, 3, 1e-9);
}

TEST_F(ModifyTools, ExtendWithCtrlChangesTheEndPointEvenWhenTheStartIsNearer) {
  // The boundary left of the lines: without Ctrl their starts would move.
  Open(editorwin::Lines({{point2d(0, 0), point2d(3, 0)}, {point2d(-2, -3), point2d(-2, 3)}}));
  Command(33655);
  const double x = At(1)->GetStartPt().x;
  const point2d start = At(0)->GetStartPt();
  Select({0}, 0);
  // The boundary is 2 away from the start and 5 from the end. With Ctrl the end moves all the
  // same, past the fixed start, so the line then points the other way.
  RightClick(At(1)->GetStartPt() * 0.5 + At(1)->GetEndPt() * 0.5, MK_CONTROL);
  EXPECT_NEAR(At(0)->GetEndPt().x, x, 1e-9);
  EXPECT_TRUE(At(0)->GetStartPt() == start);
}

TEST_F(ModifyTools, ExtendSaysWhatIsMissing) {
  struct Row {
    std::vector<int> selected;
    int current;
    const char* text;
  };
  // Nothing is selected in either row; the text depends on whether there is a current element.
  const std::vector<Row> rows = {
      {{}, 0, "No entities are selected that can be extended."},
      {{}, -1, "Select entity to extend with the Left Mouse button"},
  };
  for (const Row& r : rows) {
    Open(TowardTheBoundary());
    Command(33655);
    for (POSITION pos = Elements().GetHeadPosition(); pos;) Elements().GetNextEntity(pos)->SetSelected(false);
    view->m_Pattern.SetCurEnt(r.current >= 0 ? At(r.current) : nullptr);
    view->CompileStats();
    const double end = At(0)->GetEndPt().x;
    // The answer is set before the click because the message box opens while the click is being
    // handled.
    boxes.Answer(IDOK);
    RightClick(At(2)->GetStartPt() * 0.5 + At(2)->GetEndPt() * 0.5);
    EXPECT_EQ(boxes.LastText(), r.text);
    // Compared exactly, not within a tolerance: a refused extension must not touch the end at all.
    EXPECT_EQ(At(0)->GetEndPt().x, end);
    EXPECT_FALSE(view->m_TaskManager.CanUndo());
    CloseEditor();
  }
}

TEST_F(ModifyTools, APolylineEndSegmentCrossingABoundaryTwiceTakesTheCrossingNearestTheClick) {
  // The boundary zigzags across y = 0 at x 5 and x 7; the polyline ends at x 3.
  CPoly zig, path;
  for (const point2d& q : {point2d(4, -1), point2d(6, 1), point2d(8, -1)}) zig.Add(q);
  for (const point2d& q : {point2d(0, 2), point2d(0, 0), point2d(3, 0)}) path.Add(q);
  EPoly boundary(zig), poly(path);
  CPoly crossings;
  // Calls the tool's static functions directly, without an open editor. The last segment extended
  // along y = 0 meets the zigzag at (5, 0) and (7, 0), hence two candidates.
  CExtendTool::Candidates(&poly, true, &boundary, point2d(6.9, 0.1), crossings);
  ASSERT_EQ(crossings.GetSize(), 2);
  point2d taken;
  ASSERT_TRUE(CExtendTool::Choose(crossings, point2d(3, 0), point2d(6.9, 0.1), taken));
  EXPECT_NEAR(taken.x, 7, 1e-9);
  // Same candidates and same end, only the click differs, so it is the click that decides between
  // x 7 and x 5.
  ASSERT_TRUE(CExtendTool::Choose(crossings, point2d(3, 0), point2d(5.1, 0.1), taken));
  EXPECT_NEAR(taken.x, 5, 1e-9);
}

TEST_F(ModifyTools, ACrossingAtTheChangedEndGivesWayToTheOthers) {
  CPoly candidates;
  // This candidate is the changed end itself. It is just 0.1 from the click, against 2.1 for the
  // other, yet taking it would leave the line as it is, so (5, 0) wins.
  candidates.Add(point2d(3, 0));
  candidates.Add(point2d(5, 0));
  point2d taken;
  ASSERT_TRUE(CExtendTool::Choose(candidates, point2d(3, 0), point2d(2.9, 0), taken));
  EXPECT_TRUE(taken == point2d(5, 0));
  CPoly one;
  one.Add(point2d(20000, 0));
  // A crossing this far out is refused even when it is the only one, so callers must check the
  // result before using the point.
  EXPECT_FALSE(CExtendTool::Choose(one, point2d(0, 0), point2d(0, 0), taken));
}

TEST_F(ModifyTools, TheAddDeleteToolAddsAVertexWhereItClicksASelectedPolyline) {
  auto* p = new EPattern;
  CPoly pts;
  for (const point2d& q : {point2d(0, 0), point2d(2, 0), point2d(4, 0)}) pts.Add(q);
  p->GetEntList().AddTail(new EPoly(pts));
  Open(p);
  Command(ID_TOOL_ADD_DELETE);
  ASSERT_NE(dynamic_cast<CAddDelTool*>(view->GetTool()), nullptr);
  Select({0}, 0);
  auto* poly = static_cast<EPoly*>(At(0));
  const point2d a = poly->GetAt(0), b = poly->GetAt(1);
  // A click halfway along the first segment, away from its vertices, inserts one there: 3 become
  // 4.
  RightClick(a * 0.5 + b * 0.5);
  EXPECT_EQ(poly->GetSize(), 4);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ModifyTools, TheAddDeleteToolsFrameOnEmptySpaceDeletesTheVerticesInsideOnRelease) {
  auto* p = new EPattern;
  CPoly pts;
  for (const point2d& q : {point2d(0, 0), point2d(2, 1), point2d(4, 0), point2d(6, 1)}) pts.Add(q);
  p->GetEntList().AddTail(new EPoly(pts));
  Open(p);
  Command(ID_TOOL_ADD_DELETE);
  Select({0}, 0);
  auto* poly = static_cast<EPoly*>(At(0));
  // A frame around the second vertex only, from empty space below it.
  const point2d v = poly->GetAt(1);
  // The frame starts 0.6 below the vertex because the polyline itself is 0.25 lower at that x
  // offset. That leaves the corner 0.35 under the line, so the press counts as empty space and not
  // as a click on the polyline.
  const point2d from = v + point2d(-0.5, -0.6), to = v + point2d(0.5, 0.3);
  MoveTo(from);
  RDown(from);
  // The held button has to be passed with the move so that it is taken as part of a drag.
  MoveTo(to, MK_RBUTTON);
  RUp(to);
  qttest::Settle();
  EXPECT_EQ(poly->GetSize(), 3);
  EXPECT_EQ(UndoSteps(), 1);
  // Fetched again by index because UndoSteps has undone the deletion, and the object in the list
  // may no longer be the one held above.
  EXPECT_EQ(static_cast<EPoly*>(At(0))->GetSize(), 4);
}

TEST_F(ModifyTools, TheBreakToolBreaksASelectedPolylineAtTheVertexClicked) {
  auto* p = new EPattern;
  CPoly pts;
  for (const point2d& q : {point2d(0, 0), point2d(3, 0), point2d(3, 3)}) pts.Add(q);
  p->GetEntList().AddTail(new EPoly(pts));
  Open(p);
  Key(VK_F1 + 4);
  ASSERT_EQ(view->GetTool()->m_nID, ID_TOOL_BREAK);
  Select({0}, 0);
  // The clicked vertex is the corner between the two segments, so each piece keeps one of them.
  // The undo joins them into one element again.
  RightClick(static_cast<EPoly*>(At(0))->GetAt(1));
  EXPECT_EQ(Elements().GetCount(), 2);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Elements().GetCount(), 1);
}

TEST_F(ModifyTools, TheShapingToolsSayWhatTheyNeedSelected) {
  struct Row {
    UINT id;
    const char* text;
  };
  for (const Row& r : {Row{33670, "Select at least two elements to begin this task."},
                       Row{33673, "Select a perimeter element to begin this task."}}) {
    Open(editorwin::Lines({{point2d(0, 0), point2d(4, 0)}, {point2d(0, 3), point2d(4, 3)}}));
    Command(r.id);
    // Both tools are tried without a selection, each expected to name its own requirement.
    Select({}, -1);
    boxes.Answer(IDOK);
    RightClick(point2d(2, 1.5));
    EXPECT_EQ(boxes.LastText(), r.text) << r.id;
    // Refusing must also leave no task open, or later clicks would go to it.
    EXPECT_FALSE(view->m_TaskManager.IsInTask());
    CloseEditor();
  }
}

TEST_F(ModifyTools, SetLengthRefusesFourSelectedElements) {
  Open(editorwin::Lines({{point2d(0, 0), point2d(1, 0)}, {point2d(1, 0), point2d(2, 0)},
                         {point2d(2, 0), point2d(3, 0)}, {point2d(3, 0), point2d(4, 0)}}));
  Command(33654);
  // The four lines meet end to end, so only their number is at fault: one more than the three the
  // tool accepts.
  Select({0, 1, 2, 3}, 0);
  boxes.Answer(IDOK);
  RightClick(At(0)->GetStartPt() * 0.5 + At(0)->GetEndPt() * 0.5);
  EXPECT_EQ(boxes.LastText(), "Set-Length works with 1, 2, or 3 continuous entities");
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

// Guides

TEST_F(ModifyTools, ATangentGuideOffsetGivesAGuideEitherSideOfAHorizontalLine) {
  Open(editorwin::Lines({{point2d(0, 0), point2d(4, 0)}, {point2d(0, 3), point2d(4, 3)}}));
  Command(ID_TOOL_TANGENT_GUIDE);
  ASSERT_NE(dynamic_cast<CConstructTool3*>(view->GetTool()), nullptr);
  // With the dialog switched off the tool uses this offset as it stands and the test meets no
  // window waiting for input. TearDown puts both settings back.
  TangentGuide::m_Offset = 0.5;
  TangentGuide::ShowOffsetsDlg = 0;
  Select({0}, 0);
  const int before = EditTaskManager::Guides.GetSize();
  const point2d start = At(0)->GetStartPt();
  RightClick(start);
  ASSERT_EQ(EditTaskManager::Guides.GetSize(), before + 2);
  std::vector<point2d> at;
  for (int i = before; i < before + 2; ++i) at.push_back(EditTaskManager::Guides.GetGuide(i)->GetPoint() - start);
  EXPECT_NEAR(at[0].x, 0.5, 1e-9);
  EXPECT_NEAR(at[1].x, 0.5, 1e-9);
  // The order in which the two guides are added is left open, so the larger and smaller y are
  // checked instead of the first and second.
  EXPECT_NEAR(std::max(at[0].y, at[1].y), 0.5, 1e-9);
  EXPECT_NEAR(std::min(at[0].y, at[1].y), -0.5, 1e-9);
  for (int i = before; i < before + 2; ++i) {
    auto* t = dynamic_cast<TangentGuide*>(EditTaskManager::Guides.GetGuide(i));
    ASSERT_NE(t, nullptr);
    // The sine is zero for a direction of 0 as well as of pi, so a horizontal guide passes
    // whichever way it points.
    EXPECT_NEAR(std::sin(t->direction.rads), 0, 1e-9);
  }
}

TEST_F(ModifyTools, APointGuideGoesAtAHandleAndARightClickOnItTakesItAway) {
  Open(editorwin::Lines({{point2d(0, 0), point2d(4, 0)}}));
  Command(33658);
  Select({0}, 0);
  const int before = EditTaskManager::Guides.GetSize();
  const point2d end = At(0)->GetEndPt();
  RightClick(end);
  ASSERT_EQ(EditTaskManager::Guides.GetSize(), before + 1);
  EXPECT_TRUE(EditTaskManager::Guides.GetGuide(before)->GetPoint() == end);
  // Three pixels off its point the click removes it.
  Select({}, -1);
  // The offset is in device pixels, so it is the same whatever the zoom. RDown takes pattern
  // coordinates, which is why the view's handlers are called directly here.
  const CPoint dev = Dev(end) + CPoint(3, 0);
  MoveTo(end);
  view->OnRButtonDown(MK_RBUTTON, dev);
  view->OnRButtonUp(0, dev);
  EXPECT_EQ(EditTaskManager::Guides.GetSize(), before);
}

TEST_F(ModifyTools, AClickBesideTheOriginPlacesAGuideThereAndFartherOffNone) {
  Open(editorwin::Lines({{point2d(2, 2), point2d(4, 2)}}));
  Command(33658);
  Select({}, -1);
  struct Row {
    CPoint off;
    int added;
  };
  // The second row depends on the first guide being gone: with one still at the origin, a click 3
  // pixels away would remove it, as in the test before, and the count would drop by one.
  for (const Row& r : {Row{CPoint(-2, -2), 1}, Row{CPoint(3, 0), 0}}) {
    const int before = EditTaskManager::Guides.GetSize();
    const CPoint dev = view->m_DC.GetOrigin() + r.off;
    view->OnMouseMove(0, dev);
    view->OnRButtonDown(MK_RBUTTON, dev);
    view->OnRButtonUp(0, dev);
    EXPECT_EQ(EditTaskManager::Guides.GetSize(), before + r.added) << r.off.x;
    if (r.added) {
      // The guide sits at the origin exactly, not 2 pixels off where the click was.
      EXPECT_TRUE(EditTaskManager::Guides.GetGuide(before)->GetPoint() == point2d(0, 0));
      // Remove it again so the next row starts from nothing there.
      view->OnRButtonDown(MK_RBUTTON, dev);
      view->OnRButtonUp(0, dev);
    }
  }
}

TEST_F(ModifyTools, APointToPointGuideTakesTwoClicksAndAClickOnNothingDropsIt) {
  Open(editorwin::Lines({{point2d(0, 0), point2d(4, 0)}, {point2d(0, 3), point2d(4, 3)}}));
  Command(33662);
  auto* tool = dynamic_cast<CConstructTool5*>(view->GetTool());
  ASSERT_NE(tool, nullptr);
  Select({0, 1}, 0);
  const int before = EditTaskManager::Guides.GetSize();
  RightClick(At(0)->GetStartPt());
  // The first click only fixes the starting point. The guide joins the list with the second, so
  // the count is checked after that.
  EXPECT_TRUE(tool->Placing());
  RightClick(At(1)->GetEndPt());
  EXPECT_FALSE(tool->Placing());
  ASSERT_EQ(EditTaskManager::Guides.GetSize(), before + 1);
  auto* g = dynamic_cast<Pt2PtGuide*>(EditTaskManager::Guides.GetGuide(before));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->end == At(1)->GetEndPt());
  RightClick(At(0)->GetEndPt());
  EXPECT_TRUE(tool->Placing());
  // The click is 1.5 above the first line, halfway to the second at y 3, and so hits neither. It
  // ends the placing begun one click earlier without adding a guide.
  RightClick(At(0)->GetEndPt() + point2d(0, 1.5));
  EXPECT_FALSE(tool->Placing());
  EXPECT_EQ(EditTaskManager::Guides.GetSize(), before + 1);
}

}  // namespace test_modifytools
