/*
 * Checks the tasks that cut elements apart, join them and extend them. A test either runs a task
 * whole at a press point, or registers it and drives it by hand before Finish, as with
 * BreakAtPoints and the extend tool. Results are read from the order, ends and sizes of the
 * elements in the shared pattern, since pieces take the place of the element they came from. A
 * task that changes nothing must leave no undo step. Several tests compare pointers to show that
 * undo brings back the original objects, which the manager's steps hold meanwhile.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/tasks/tebreak.h"
#include "editor/tasks/tebreakatcorner.h"
#include "editor/tasks/tebreakentity.h"
#include "editor/tasks/teextendtrim.h"
#include "editor/tasks/tejoin.h"
#include "editor/tasks/temove.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/notch.h"

namespace test_breakjoin {
namespace {

using editortest::Near;
using editortest::Pts;
using editortest::SameShapes;
using editortest::Shapes;

constexpr double kPi = 3.14159265358979323846;

class BreakJoin : public editortest::EditorTest {
 protected:
  // A break task registered as the slash-and-spread task uses it, to break one element.
  TEBreak* Registered() { return Register(new TEBreak(dc_.get(), 0, &pattern_)); }
};

TEST_F(BreakJoin, BreakCutsAPolylineAtTheVertexPressed) {
  Current(AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {2.0, 1.0}}), 2);
  const auto before = Shapes(List());
  Step(new TEBreak(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Break");
  EXPECT_EQ(mgr_->GetTaskID(), TEBreak::ID);
  ASSERT_EQ(Count(), 2);
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(1.0, 1.0)));
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(1.0, 1.0)));
  // Four points become five because the cut vertex ends one piece and starts the next: 3 + 2.
  EXPECT_EQ(At(0)->GetSize() + At(1)->GetSize(), 5);
  ExpectUndoRedo(before);
}

TEST_F(BreakJoin, BreakAtTheEndOfAnOpenPolylineOrOnALineLeavesNoStep) {
  // Vertex 2 is the last of this open polyline, so a cut there would leave nothing on its far
  // side.
  Current(AddPoly({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}}), 2);
  Step(new TEBreak(dc_.get(), 0, &pattern_), point2d(2.0, 0.0));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(Count(), 1);
  List().DestroyAll();
  Current(Add(new ELine(point2d(0.0, 0.0), point2d(2.0, 0.0))), 1);
  Step(new TEBreak(dc_.get(), 0, &pattern_), point2d(2.0, 0.0));
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(BreakJoin, ACircleBreaksAtTwoPointsIntoTwoArcsAndAtOneNotAtAll) {
  auto* circle = Add(new EArc(point2d(0.0, 0.0), 2.0), true);
  const double length = circle->GetLength();
  TEBreak* t = Registered();
  // BreakAtPoints returns how many elements the list gains. One point on a circle cannot part it,
  // so the result is 0 and the circle stays.
  EXPECT_EQ(t->BreakAtPoints(List().GetHeadPosition(), Pts({{2.0, 0.0}})), 0);
  EXPECT_FALSE(Finish());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(At(0), circle);

  const auto before = Shapes(List());
  t = Registered();
  // Two points make two arcs out of one circle, a gain of 1. The circumference is 4 pi, so each
  // half is 2 pi long.
  EXPECT_EQ(t->BreakAtPoints(List().GetHeadPosition(), Pts({{2.0, 0.0}, {-2.0, 0.0}})), 1);
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(dynamic_cast<EArc*>(At(i)), nullptr);
    EXPECT_FALSE(At(i)->IsClosed());
    EXPECT_NEAR(At(i)->GetLength(), length / 2.0, 1e-9);
  }
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(2.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(-2.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(-2.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(At(1)->GetEndPt(), point2d(2.0, 0.0), 1e-9));
  ExpectUndoRedo(before);
  // ExpectUndoRedo ends with the step redone, so this Undo is needed to see the circle again.
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0), circle) << "the circle itself is back";
  EXPECT_TRUE(circle->IsClosed());
}

TEST_F(BreakJoin, AnOpenArcBreaksIntoPiecesInOrderWhateverOrderThePointsCome) {
  Add(new EArc(point2d(0.0, 0.0), 1.0, 0.0, kPi), true);
  const point2d at60(std::cos(kPi / 3), std::sin(kPi / 3)), at120(std::cos(2 * kPi / 3), std::sin(2 * kPi / 3));
  const auto before = Shapes(List());
  TEBreak* t = Registered();
  // The points are given with 120 degrees first, yet the pieces must run 0 to 60, 60 to 120 and
  // 120 to 180. Three pieces from one arc are a gain of 2.
  EXPECT_EQ(t->BreakAtPoints(List().GetHeadPosition(), Pts({at120, at60})), 2);
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 3);
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(1.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(At(0)->GetEndPt(), at60, 1e-9));
  EXPECT_TRUE(Near(At(1)->GetStartPt(), at60, 1e-9));
  EXPECT_TRUE(Near(At(1)->GetEndPt(), at120, 1e-9));
  EXPECT_TRUE(Near(At(2)->GetStartPt(), at120, 1e-9));
  EXPECT_TRUE(Near(At(2)->GetEndPt(), point2d(-1.0, 0.0), 1e-9));
  ExpectUndoRedo(before);
}

TEST_F(BreakJoin, ABreakPointNearAVertexMovesTheVertexAndAFartherOneIsInserted) {
  const double tol = CPoly::JOIN_TOL;
  // At 1.5 tolerances the vertex at x = 1 is moved to the break point and both pieces have 2
  // points. At 2.5 the vertex stays and a new point follows it, so the first piece has 3: (0, 0),
  // (1, 0) and the break. The limit therefore lies between those two distances.
  struct Case {
    double offset;  // along x from vertex 1, in JOIN_TOL
    int firstSize;
  } cases[] = {{1.5, 2}, {-1.5, 2}, {2.5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // A fresh manager for each case keeps steps of the previous one, made on elements about to be
    // destroyed, out of this one.
    mgr_ = std::make_unique<EditTaskManager>();
    List().DestroyAll();
    AddPoly({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}});
    const point2d at(1.0 + c.offset * tol, 0.0);
    EXPECT_EQ(Registered()->BreakAtPoints(List().GetHeadPosition(), Pts({at})), 1);
    ASSERT_TRUE(Finish());
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(At(0)->GetSize(), c.firstSize);
    EXPECT_EQ(At(1)->GetSize(), 2);
    EXPECT_TRUE(Near(At(0)->GetEndPt(), at));
    EXPECT_TRUE(Near(At(1)->GetStartPt(), at));
  }
}

TEST_F(BreakJoin, ALineCrossedOnceByTheCutterGivesTwoPolylinePieces) {
  Add(new ELine(point2d(0.0, 0.0), point2d(4.0, 0.0)), true);
  auto* cutter = Add(new ELine(point2d(1.0, -1.0), point2d(1.0, 1.0)), true);
  const auto before = Shapes(List());
  // Cleared so that the front entry read below is the first cursor this step sets.
  cursors().clear();
  Step(new TEBreakEntity(dc_.get(), 0, &pattern_, nullptr, nullptr, cutter), point2d(1.0, 0.5));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Break Entity");
  EXPECT_EQ(mgr_->GetTaskID(), TEBreakEntity::ID);
  // Two pieces and the cutter itself, which is not cut. The pieces are polylines although the
  // element was a line.
  ASSERT_EQ(Count(), 3);
  auto* first = dynamic_cast<EPoly*>(At(0));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Near(first->GetEndPt(), point2d(1.0, 0.0), 1e-9));
  auto* second = dynamic_cast<EPoly*>(At(1));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Near(second->GetStartPt(), point2d(1.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(second->GetEndPt(), point2d(4.0, 0.0), 1e-9));
  EXPECT_FALSE(cutter->IsSelected());
  EXPECT_EQ(cursors().front(), CTask::CURSOR_WAIT);
  ExpectUndoRedo(before);
}

TEST_F(BreakJoin, ACutterThatCrossesNothingLeavesNoUndoStep) {
  Add(new ELine(point2d(0.0, 0.0), point2d(4.0, 0.0)), true);
  auto* cutter = Add(new ELine(point2d(1.0, 1.0), point2d(1.0, 2.0)), true);
  Step(new TEBreakEntity(dc_.get(), 0, &pattern_, nullptr, nullptr, cutter), point2d(1.0, 1.5));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(Count(), 2);
  // A cutter that did its work is deselected, as in the test above; one that crossed nothing keeps
  // its selection.
  EXPECT_TRUE(cutter->IsSelected());
}

TEST_F(BreakJoin, TheCutterBreaksEveryKindItCrosses) {
  // The cutter runs along x = 1 from y = -10 to 10, long enough to cross everything placed below.
  auto* cutter = Add(new ELine(point2d(1.0, -10.0), point2d(1.0, 10.0)), true);
  AddPoly({{0.0, 3.0}, {2.0, 3.0}, {2.0, 4.0}});
  Add(editortest::CurveAlong(point2d(0.0, 5.0), point2d(3.0, 5.0)), true);
  Add(new EEllipse(point2d(1.0, -4.0), 2.0, 1.0, 0.0, 0), true);
  Add(new EArc(point2d(1.0, 8.0), 1.0), true);
  const auto before = Shapes(List());
  Step(new TEBreakEntity(dc_.get(), 0, &pattern_, nullptr, nullptr, cutter));
  ASSERT_TRUE(mgr_->CanUndo());
  // The polyline and the curve in two, the ellipse and the circle at two points each.
  EXPECT_EQ(Count(), 1 + 2 + 2 + 3 + 2);
  int curves = 0, arcs = 0, polys = 0;
  for (entity* e : editortest::Elements(List())) {
    curves += dynamic_cast<EBezier*>(e) != nullptr;
    arcs += dynamic_cast<EArc*>(e) != nullptr;
    polys += dynamic_cast<EPoly*>(e) != nullptr;
  }
  EXPECT_EQ(curves, 2);
  EXPECT_EQ(arcs, 2);
  // Two pieces of the polyline and three of the ellipse.
  EXPECT_EQ(polys, 5) << "the ellipse's pieces are smoothed polylines";
  EXPECT_EQ(cutter->GetSize(), 2);
  ExpectUndoRedo(before);
}

TEST_F(BreakJoin, UndoThenAnotherTaskFreesThePiecesNotTheRestoredElement) {
  EPoly* poly = Current(AddPoly({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}}), 1);
  Step(new TEBreak(dc_.get(), 0, &pattern_), point2d(1.0, 0.0));
  ASSERT_EQ(Count(), 2);
  mgr_->Undo(nullptr);
  ASSERT_EQ(At(0), poly);
  // With the polyline deselected and no longer current, the move that follows takes just the new
  // line.
  poly->SetSelected(false);
  pattern_.SetCurEnt(nullptr);
  Add(new ELine(point2d(5.0, 5.0), point2d(6.0, 5.0)), true);
  // The new task gives the undone break up, with its pieces.
  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(5.5, 5.0));
  MoveTo(point2d(5.5, 6.0));
  ASSERT_TRUE(Finish());
  EXPECT_FALSE(mgr_->CanRedo());
  // Destroying the manager frees what its steps still own. The polyline went back to the pattern
  // with the undo, so it must outlive this; reading it afterwards is the point of the test.
  mgr_.reset();
  EXPECT_EQ(poly->GetSize(), 3) << "still alive and whole";
  EXPECT_EQ(Count(), 2);
}

TEST_F(BreakJoin, BreakAtCornerCutsAtTheCornerInsideTheFrame) {
  AddPoly({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}});
  AddPoly({{5.0, 0.0}, {6.0, 0.0}});
  const auto before = Shapes(List());
  // The frame runs from (1.9, 0.1) to (2.1, -0.1) and holds the corner at (2, 0) but no other
  // vertex. That polyline gives two pieces, and the one outside the frame makes three elements.
  Press(new TEBreakAtCorner(dc_.get(), 0, &pattern_), point2d(1.9, 0.1));
  MoveTo(point2d(2.1, -0.1));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Break at Corner");
  EXPECT_EQ(mgr_->GetTaskID(), TEBreakAtCorner::ID);
  ASSERT_EQ(Count(), 3);
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(2.0, 0.0)));
  ExpectUndoRedo(before);

  // This frame encloses no corner, so the task must fail and leave the earlier step on top.
  Press(new TEBreakAtCorner(dc_.get(), 0, &pattern_), point2d(8.0, 8.0));
  MoveTo(point2d(9.0, 9.0));
  EXPECT_FALSE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Break at Corner") << "no new step";
}

TEST_F(BreakJoin, JoinMakesOnePolylineOfLinesEndToEndAndUndoGivesTheLinesBack) {
  auto* a = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  auto* b = Add(new ELine(point2d(1.0, 0.0), point2d(1.0, 1.0)), true);
  const auto before = Shapes(List());
  Step(new TEJoin(dc_.get(), 0, &pattern_, nullptr, nullptr, TEJoin::EVERYTHING));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Join");
  EXPECT_EQ(mgr_->GetTaskID(), TEJoin::ID);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(0)->GetEntType(), unsigned(EPoly::TYPE_POLY));
  // The shared end at (1, 0) is kept once, so two lines of two points give three points.
  EXPECT_EQ(At(0)->GetSize(), 3);
  ExpectUndoRedo(before);
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0), a);
  EXPECT_EQ(At(1), b);
}

TEST_F(BreakJoin, AnOlderMoveStillFindsItsLineAfterJoinsUndoneAndRedone) {
  AddPoly({{0.0, 0.0}, {1.0, 0.0}});
  auto* b = Add(new ELine(point2d(1.0, 5.0), point2d(2.0, 5.0)), true);
  AddPoly({{3.0, 5.0}, {9.0, 9.0}}, false);
  // Leaves only the line selected, so the move does not carry the first polyline along.
  At(0)->SetSelected(false);
  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(1.5, 5.0));
  // Moves the line down by 5 to run from (1, 0) to (2, 0), where it meets the end of the first
  // polyline and can be joined to it. The unselected third element stays out of both tasks.
  MoveTo(point2d(1.5, 0.0));
  ASSERT_TRUE(Finish());
  const auto moved = Shapes(List());
  At(0)->SetSelected(true);
  b->SetSelected(true);
  Step(new TEJoin(dc_.get(), 0, &pattern_, nullptr, nullptr, TEJoin::LINES_AND_POLYLINES));
  ASSERT_EQ(Count(), 2);
  // Going back and forth several times would show up a join that restores its elements in other
  // places. The move is an older step on the same stack, so its undo relies on the join's undo
  // having put the line back as it was.
  mgr_->Undo(nullptr);
  mgr_->Redo(nullptr);
  mgr_->Undo(nullptr);
  mgr_->Redo(nullptr);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), moved)) << "in its place again";
  mgr_->Undo(nullptr);
  EXPECT_TRUE(Near(b->GetStartPt(), point2d(1.0, 5.0))) << "the move's undo found its own line";
}

TEST_F(BreakJoin, AJoinThatJoinsNothingLeavesNoStep) {
  AddPoly({{0.0, 0.0}, {1.0, 0.0}});
  AddPoly({{3.0, 0.0}, {4.0, 0.0}});
  // The ends nearest each other are 2 apart, so there is nothing to join.
  Step(new TEJoin(dc_.get(), 0, &pattern_, nullptr, nullptr, TEJoin::EVERYTHING));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(Count(), 2);
}

TEST_F(BreakJoin, TheJoinModeSaysWhichKindsJoin) {
  struct Case {
    int mode;
    // Four elements go in, two touching polylines and two touching curves. A mode that joins one
    // pair leaves 3, and the one that joins both pairs leaves 2, since a polyline and a curve do
    // not meet here.
    int count;
  } cases[] = {{TEJoin::LINES_AND_POLYLINES, 3}, {TEJoin::BEZIERS, 3}, {TEJoin::EVERYTHING, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    mgr_ = std::make_unique<EditTaskManager>();
    List().DestroyAll();
    AddPoly({{0.0, 0.0}, {1.0, 0.0}});
    AddPoly({{1.0, 0.0}, {2.0, 0.0}});
    Add(editortest::CurveAlong(point2d(0.0, 3.0), point2d(1.0, 3.0)), true);
    Add(editortest::CurveAlong(point2d(1.0, 3.0), point2d(2.0, 4.0)), true);
    const auto before = Shapes(List());
    Step(new TEJoin(dc_.get(), 0, &pattern_, nullptr, nullptr, c.mode));
    EXPECT_EQ(Count(), c.count);
    ExpectUndoRedo(before);
  }
}

TEST_F(BreakJoin, ExtendTrimRecordsTheToolsEditForUndo) {
  ELine* line = Current(Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0))), 1);
  auto* t = Register(new TEExtendTrim(dc_.get(), 0, &pattern_));
  CPoint none;
  EXPECT_TRUE(mgr_->ContinueTask(0, none));
  // The original has to be kept before the line is edited, because the edit is made directly on
  // the element and the task has no other record of its old end.
  t->KeepOriginal();
  const point2d to(3.0, 0.0);
  line->ExtendTo(&to, 1);
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Extend/Trim");
  EXPECT_EQ(mgr_->GetTaskID(), TEExtendTrim::ID);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(1.0, 0.0)));
  mgr_->Redo(nullptr);
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(3.0, 0.0)));
  // Redo restores the shape on the same object, so pointers to the line stay valid.
  EXPECT_EQ(At(0), line);

  // Registered and finished with no edit in between, so there is nothing to record.
  Register(new TEExtendTrim(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(Finish()) << "the tool changed nothing";
}

TEST_F(BreakJoin, TheBreakAndExtendToolsCursors) {
  auto* poly = AddPoly({{0.0, 0.0}, {1.0, 0.0}});
  auto* loose = AddPoly({{0.0, 0.0}, {1.0, 0.0}}, false);
  auto* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  // The break tool gives 146 for a selected polyline only with a vertex given; at -1, on an
  // unselected one or on a line it gives 234. The extend tool tells the selected polyline at 0,
  // with 151, from the same one at -1, with 0.
  ExpectCursors({{TEBreak::SetToolCursor, poly, 1, 146},          {TEBreak::SetToolCursor, poly, -1, 234},
                 {TEBreak::SetToolCursor, loose, 1, 234},         {TEBreak::SetToolCursor, line, 1, 234},
                 {TEBreak::SetToolCursor, nullptr, -1, 234},      {TEBreakEntity::SetToolCursor, line, -1, 146},
                 {TEBreakEntity::SetToolCursor, nullptr, -1, 0},  {TEExtendTrim::SetToolCursor, nullptr, -1, 234},
                 {TEExtendTrim::SetToolCursor, loose, -1, 235},   {TEExtendTrim::SetToolCursor, poly, 0, 151},
                 {TEExtendTrim::SetToolCursor, poly, -1, 0}});
}

}  // namespace
}  // namespace test_breakjoin
