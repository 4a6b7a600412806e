/*
 * Runs the point tasks (add, delete, delete by frame, thin) straight on a pattern through the task
 * manager, without an editor window. A task is started with Step, Press or Register, Finish ends
 * it where it is still open, and its result tells whether it changed anything. The tests then
 * compare the geometry and walk the undo and redo history. Undo and redo may put another object in
 * the list, so elements are fetched again with At() after them and whole lists are compared as
 * Shapes taken beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/tasks/teadddeletepoint.h"
#include "editor/tasks/tedeletepointsbyframe.h"
#include "editor/tasks/tethinpoints.h"
#include "editor/tests/editorsupport.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "geometry/splinepoly.h"

namespace test_pointedits {
namespace {

using editortest::Near;
using editortest::Pts;
using editortest::SameShapes;
using editortest::Shapes;

class PointEdits : public editortest::EditorTest {
 protected:
  // The flag picks adding or deleting, but it does not settle it: an adding task pressed on the
  // current vertex handle deletes there.
  TEAddDeletePoint* AddDelete(bool add) { return new TEAddDeletePoint(dc_.get(), 0, &pattern_, nullptr, nullptr, add); }
  // Closing sets the flag and adds no vertex; a caller that wants the first vertex repeated at the
  // end has to list it.
  EPoly* Poly(std::initializer_list<point2d> pts, bool closed = false) {
    EPoly* poly = AddPoly(pts);
    if (closed) poly->SetClosed(true);
    return poly;
  }
};

TEST_F(PointEdits, AddPointOnALineGivesAThreePointPolylineAndUndoTheTwoPointOne) {
  Current(Add(new ELine(point2d(0.0, 0.0), point2d(2.0, 0.0))));
  Step(AddDelete(true), point2d(0.5, 0.0));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Add Point");
  EXPECT_EQ(mgr_->GetTaskID(), TEAddDeletePoint::ID_ADD);
  auto* poly = dynamic_cast<EPoly*>(At(0));
  ASSERT_NE(poly, nullptr);
  ASSERT_EQ(poly->GetSize(), 3);
  EXPECT_TRUE(Near(poly->GetAt(1), point2d(0.5, 0.0)));

  mgr_->Undo(nullptr);
  // The line was replaced by a polyline when the point went in, and undo takes back the vertex but
  // not that change of type.
  poly = dynamic_cast<EPoly*>(At(0));
  ASSERT_NE(poly, nullptr) << "undo gives the polyline back, not the line";
  ASSERT_EQ(poly->GetSize(), 2);
  EXPECT_TRUE(Near(poly->GetAt(0), point2d(0.0, 0.0)));
  EXPECT_TRUE(Near(poly->GetAt(1), point2d(2.0, 0.0)));
  EXPECT_TRUE(poly->IsSelected());
  mgr_->Redo(nullptr);
  EXPECT_EQ(At(0)->GetSize(), 3);
}

TEST_F(PointEdits, APointGoesOntoTheSegmentNearestThePress) {
  Current(Poly({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}}));
  // The press is 0.05 right of the second segment and about 1 from the first. It drops onto the
  // second at (2, 1), between vertices 1 and 2, and so becomes vertex 2.
  Step(AddDelete(true), point2d(2.05, 1.0));
  ASSERT_TRUE(Finish());
  auto* poly = static_cast<EPoly*>(At(0));
  ASSERT_EQ(poly->GetSize(), 4);
  EXPECT_TRUE(Near(poly->GetAt(2), point2d(2.0, 1.0))) << "moved onto the segment";
}

TEST_F(PointEdits, OnASmoothedPolylineThePointLandsOnTheCurve) {
  EPoly* poly = Current(Poly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, {3.0, 1.0}, {4.0, 0.0}}));
  poly->SetCurve(true);
  Step(AddDelete(true), point2d(1.5, 0.6));
  ASSERT_TRUE(Finish());
  ASSERT_EQ(poly->GetSize(), 6);
  const point2d added = poly->GetAt(2);
  // The polyline already has its sixth vertex, so the curve to compare with is built from the five
  // it had before.
  CPoly before = Pts({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, {3.0, 1.0}, {4.0, 0.0}});
  const CSplinePoly spline(&before, 0, CSplinePoly::CURV_DEV_DSP);
  CPoly curve;
  spline.GenCurve(curve);
  EXPECT_LT(curve.DistanceTo(added), 0.01) << "on the spline, not on the straight segment";
  // The straight segment from (1, 1) to (2, 0) has y = 1 - (x - 1), which is 0.5 at x = 1.5. The
  // new point has to lie more than 0.01 off it, or the test could not tell curve from segment.
  EXPECT_GT(std::fabs(added.y - (1.0 - (added.x - 1.0))), 0.01);
}

TEST_F(PointEdits, DeletePointTakesTheVertexPressedAndUndoPutsItBack) {
  EPoly* poly = Current(Poly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}}), 1);
  Step(AddDelete(false), point2d(1.0, 1.0));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Delete Point");
  EXPECT_EQ(mgr_->GetTaskID(), TEAddDeletePoint::ID_DELETE);
  EXPECT_EQ(At(0)->GetSize(), 2);
  mgr_->Undo(nullptr);
  ASSERT_EQ(At(0)->GetSize(), 3);
  EXPECT_TRUE(Near(static_cast<EPoly*>(At(0))->GetAt(1), point2d(1.0, 1.0)));
  // The object in the list is no longer the one made above, so poly must not be used after the
  // undo.
  EXPECT_NE(At(0), poly) << "the copy kept came back";
}

TEST_F(PointEdits, DeletingBelowTheFewestVerticesLeavesNoUndoStep) {
  struct Case {
    const char* what;
    bool bezier;
    bool closed;
  } cases[] = {{"open polyline of 2", false, false}, {"closed polyline of 4", false, true}, {"Bezier of 2", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty list, so At(0) and the shapes belong to it alone. All three
    // elements already have the fewest vertices they may have; the closed one counts its repeated
    // first vertex among the 4.
    List().DestroyAll();
    entity* e = c.bezier ? static_cast<entity*>(Add(editortest::CurveAlong(point2d(0.0, 0.0), point2d(2.0, 0.0)), true))
                : c.closed ? Poly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 0.0}}, true)
                           : Poly({{0.0, 0.0}, {1.0, 0.0}});
    Current(e, 1);
    const auto before = Shapes(List());
    Step(AddDelete(false), point2d(1.0, 0.0));
    EXPECT_FALSE(Finish());
    EXPECT_FALSE(mgr_->CanUndo());
    EXPECT_TRUE(SameShapes(Shapes(List()), before));
  }
}

TEST_F(PointEdits, ALineThatGetsNoPointStaysALine) {
  // Pressed on its end handle: the task deletes there, which a line cannot give.
  ELine* line = Current(Add(new ELine(point2d(0.0, 0.0), point2d(2.0, 0.0))), 1);
  Step(AddDelete(true), point2d(2.0, 0.0));
  EXPECT_FALSE(Finish());
  EXPECT_EQ(At(0), line);
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(PointEdits, AnUnselectedCurrentElementIsRefusedAndALineIsLeftAlone) {
  ELine* line = Current(Add(new ELine(point2d(0.0, 0.0), point2d(2.0, 0.0))));
  // Deselected after Current, so that the element is still current and the missing selection is
  // the one reason to refuse. The task does not start, so the line is not turned into a polyline
  // first.
  line->SetSelected(false);
  Step(AddDelete(true), point2d(1.0, 0.0));
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_EQ(At(0), line);
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(PointEdits, ABezierGetsANodeWithoutChangingItsShape) {
  auto* bez = Current(Add(editortest::CurveAlong(point2d(0.0, 0.0), point2d(3.0, 0.0)), true));
  // Taken before the task runs, while the curve is still the one with two nodes.
  const point2d mid = bez->PointAtFrac(0.5);
  Step(AddDelete(true), mid);
  ASSERT_TRUE(Finish());
  ASSERT_EQ(At(0)->GetSize(), 3);
  // GetSize and GetAt count nodes here, so the new one between the two ends is 1. It has to lie
  // within 1e-3 of the press, a wider tolerance than the polyline tests use.
  EXPECT_TRUE(Near(static_cast<EBezier*>(At(0))->GetAt(1), mid, 1e-3));
  EXPECT_EQ(At(0)->GetHitCode(), 1) << "the new node is current";
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0)->GetSize(), 2);
  mgr_->Redo(nullptr);
  EXPECT_EQ(At(0)->GetSize(), 3);
}

TEST_F(PointEdits, ARegisteredTaskTakesPointsOneByOneInOneUndoStep) {
  EPoly* poly = Current(Poly({{0.0, 0.0}, {3.0, 0.0}}));
  // Registered without a press, the task gets its points from AddPoint and stays open between
  // them. Finish then closes both into one step, which is why a single undo goes from 4 vertices
  // back to 2.
  auto* t = Register(AddDelete(true));
  EXPECT_TRUE(t->AddPoint(point2d(1.0, 0.0)));
  EXPECT_TRUE(t->AddPoint(point2d(2.0, 0.0)));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(poly->GetSize(), 4);
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0)->GetSize(), 2);
  EXPECT_FALSE(mgr_->CanUndo());
  mgr_->Redo(nullptr);
  EXPECT_EQ(At(0)->GetSize(), 4);
}

TEST_F(PointEdits, PointCountsAlongAnElement) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double length, distance;
    int count;
  } distances[] = {{3.05, 1.0, 2}, {3.0, 1.0, 2}, {3.2, 1.0, 3}, {0.05, 1.0, 0}, {10.0, 0.0, 0},
                   {10.0, -1.0, 0}, {10.0, nan, 0}, {nan, 1.0, 0}, {10.0, 1e-300, TEAddDeletePoint::MAX_POINTS_AT_ONCE}};
  // A last point too near the end is dropped: 3.05 and 3.0 by 1 give 2, while 3.2 leaves 0.2 and
  // gives 3. Zero, negative and NaN values give 0. Ten by 1e-300 would be 1e301 points, more than
  // an int holds, so the count stops at MAX_POINTS_AT_ONCE.
  for (const Case& c : distances)
    EXPECT_EQ(TEAddDeletePoint::CountAtDistance(c.length, c.distance), c.count) << c.length << " every " << c.distance;
  struct Percent {
    double percent;
    int count;
  } percents[] = {{25.0, 4}, {30.0, 3}, {100.0, 1}, {150.0, 0}, {0.0, 0}, {-10.0, 0}, {nan, 0}, {1e-300, TEAddDeletePoint::MAX_POINTS_AT_ONCE}};
  // Here a point at the very end counts: 25 per cent gives 4, the last at 100, and 30 gives 3, the
  // last at 90. Above 100 there is none.
  for (const Percent& c : percents) EXPECT_EQ(TEAddDeletePoint::CountAtPercent(c.percent), c.count) << c.percent;
}

TEST_F(PointEdits, TheAddDeleteToolsCursor) {
  auto* poly = AddPoly({{0.0, 0.0}, {1.0, 0.0}});
  auto* bez = Add(editortest::CurveAlong(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  auto* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  auto* loose = AddPoly({{0.0, 0.0}, {1.0, 0.0}}, false);
  // Without a hit (-1) a selected polyline or Bezier gives 162, and on vertex 1 it gives 161. A
  // line or an unselected polyline gives 160 in both cases, as does no element. The hit 4097 on a
  // Bezier has a cursor of its own.
  struct Case {
    entity* e;
    int hit;
    int cursor;
  } cases[] = {{nullptr, -1, 160}, {poly, -1, 162}, {loose, -1, 160}, {bez, -1, 162}, {line, -1, 160},
               {poly, 1, 161}, {bez, 1, 161}, {bez, 4097, 151}, {loose, 1, 160}, {line, 1, 160}};
  for (const Case& c : cases) {
    // Cleared for each row, so the count of 1 shows that the call set exactly one cursor.
    cursors().clear();
    CPoint p;
    EXPECT_TRUE(TEAddDeletePoint::SetToolCursor(nullptr, p, c.e, c.hit));
    ASSERT_EQ(cursors().size(), 1u);
    EXPECT_EQ(cursors()[0], c.cursor) << "hit " << c.hit;
  }
}

TEST_F(PointEdits, AFrameDeletesTheVerticesInsideItFromEverySelectedPolyline) {
  EPoly* a = Poly({{0.0, 0.0}, {1.0, 0.5}, {2.0, 0.0}});
  EPoly* b = Poly({{0.0, 2.0}, {1.0, 2.5}, {2.0, 2.0}});
  EPoly* outside = Poly({{5.0, 0.0}, {6.0, 0.5}, {7.0, 0.0}});
  Add(new EPoly(Pts({{0.0, 1.0}, {1.0, 1.2}, {2.0, 1.0}})));  // not selected
  const auto before = Shapes(List());
  // The frame is drawn from top to bottom, so its first corner has the larger y. It holds the
  // middle vertex of a, of b and of the unselected polyline at (1, 1.2), which must keep its
  // three.
  Press(new TEDeletePointsByFrame(dc_.get(), 0, &pattern_), point2d(0.8, 3.0));
  MoveTo(point2d(1.2, 0.2));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Delete Points by Frame");
  EXPECT_EQ(a->GetSize(), 2);
  EXPECT_EQ(b->GetSize(), 2);
  EXPECT_EQ(outside->GetSize(), 3);
  EXPECT_EQ(At(3)->GetSize(), 3);
  const auto after = Shapes(List());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before));
  mgr_->Redo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), after));
}

TEST_F(PointEdits, AFrameWithNoVertexInItLeavesNoUndoStep) {
  Poly({{0.0, 0.0}, {1.0, 0.5}, {2.0, 0.0}});
  Press(new TEDeletePointsByFrame(dc_.get(), 0, &pattern_), point2d(5.0, 5.0));
  MoveTo(point2d(6.0, 6.0));
  EXPECT_FALSE(Finish());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(At(0)->GetSize(), 3);
}

TEST_F(PointEdits, ThinningDropsThePointsWithinTheToleranceAndUndoKeepsThem) {
  // Vertex 1 lies 0.001 off the straight line between its neighbours and goes; vertex 2 is a real
  // corner and stays.
  EPoly* a = Poly({{0.0, 0.0}, {1.0, 0.001}, {2.0, 0.0}, {3.0, 1.0}});
  EPoly* b = Poly({{0.0, 5.0}, {1.0, 6.0}, {2.0, 5.0}});  // nothing to thin
  const auto before = Shapes(List());
  Step(new TEThinPoints(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->IsInTask()) << "one step, ended";
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Thin Points");
  EXPECT_EQ(mgr_->GetTaskID(), TEThinPoints::ID);
  EXPECT_EQ(a->GetSize(), 3);
  EXPECT_EQ(b->GetSize(), 3);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before));
  mgr_->Redo(nullptr);
  EXPECT_EQ(At(0)->GetSize(), 3);
}

TEST_F(PointEdits, ThinningThatRemovesNothingLeavesNoUndoStepAndKeepsTheRedoHistory) {
  // Deletes a point and undoes it, so that there is something to redo. A thinning that changes
  // nothing must not be recorded, because a new step would throw that redo away.
  Current(Poly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, {3.0, 1.0}}), 1);
  Step(AddDelete(false), point2d(1.0, 1.0));
  ASSERT_TRUE(Finish());
  mgr_->Undo(nullptr);
  ASSERT_TRUE(mgr_->CanRedo());
  cursors().clear();
  Step(new TEThinPoints(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(mgr_->CanRedo());
  EXPECT_EQ(mgr_->GetRedoDescription().str(), "Delete Point");
  EXPECT_EQ(At(0)->GetSize(), 4);
  ASSERT_FALSE(cursors().empty());
  // The wait cursor is set and taken back even when no point is removed.
  EXPECT_EQ(cursors().front(), CTask::CURSOR_WAIT);
  EXPECT_EQ(cursors().back(), CTask::CURSOR_END_WAIT);
}

}  // namespace
}  // namespace test_pointedits
