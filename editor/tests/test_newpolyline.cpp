/*
 * Draws polylines and rectangles vertex by vertex and checks the stored points. A polyline has no
 * fixed length, so it goes on after each Click or new typed point until Finish is called or the
 * same point is typed twice; a rectangle is complete with its far corner. While drawing, the last
 * vertex is a rubber band that follows the mouse, and only fixed vertices may survive the end.
 * Undo and redo take the finished element out and put it back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/tasks/tenewpolyline.h"
#include "editor/tasks/tenewrectangle.h"
#include "editor/tests/editorsupport.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "platform/vkeys.h"

namespace test_newpolyline {
namespace {

using editortest::Near;

class NewPolyline : public editortest::EditorTest {
 protected:
  // The cast is unchecked, so the index must be that of a polyline; elements added before it count
  // too.
  const CPoly& Points(int i) { return static_cast<EPoly*>(At(i))->GetCPoly(); }
  std::vector<point2d> Vertices(int i) {
    std::vector<point2d> out;
    for (int k = 0; k < Points(i).GetSize(); ++k) out.push_back(Points(i)[k]);
    return out;
  }
};

TEST_F(NewPolyline, EachClickFixesAVertexAndTheEndDropsTheRubberBand) {
  Press(new TENewPolyline(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  EXPECT_EQ(app_.prompts.back(), "Next Pt");
  EXPECT_TRUE(Click(point2d(1.0, 0.0)));
  EXPECT_TRUE(MoveTo(point2d(1.5, 0.5)));
  EXPECT_TRUE(Click(point2d(1.0, 1.0)));
  // The rubber band is at (3.0, 3.0) when the task ends, and this point must not turn up among the
  // vertices below.
  EXPECT_TRUE(MoveTo(point2d(3.0, 3.0)));
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Vertices(0), (std::vector<point2d>{{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}));
  EXPECT_FALSE(At(0)->IsClosed());
  EXPECT_EQ(At(0)->GetHitCode(), -1);
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "New Polyline");
}

TEST_F(NewPolyline, APointTypedTwiceEndsItAndUndoAndRedoTakeItOutAndPutItLast) {
  Add(new ELine(point2d(5.0, 5.0), point2d(6.0, 5.0)));  // an element before it
  Press(new TENewPolyline(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  EXPECT_EQ(Type(2.0, 1.0), 0) << "a new vertex: the polyline goes on";
  EXPECT_EQ(Type(2.0, 1.0), 1) << "the same point again ends it";
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 2);
  entity* made = At(1);
  EXPECT_EQ(Vertices(1), (std::vector<point2d>{{0.0, 0.0}, {2.0, 1.0}}));
  // With a further line behind the polyline, undo has to take out that very element and not simply
  // the last one. Redo appends it, so it moves from index 1 to index 2.
  Add(new ELine(point2d(7.0, 5.0), point2d(8.0, 5.0)));
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 2);
  EXPECT_NE(At(1), made);
  mgr_->Redo(nullptr);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(At(2), made);
}

TEST_F(NewPolyline, APointTypedTwiceAfterTwoClickedVerticesKeepsThemAll) {
  Press(new TENewPolyline(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  Click(point2d(1.0, 0.0));
  EXPECT_EQ(Type(1.0, 2.0), 0);
  // The repeated point only ends the polyline; it is stored once, and the clicked vertices before
  // it stay.
  EXPECT_EQ(Type(1.0, 2.0), 1);
  Finish();
  EXPECT_EQ(Vertices(0), (std::vector<point2d>{{0.0, 0.0}, {1.0, 0.0}, {1.0, 2.0}}));
}

TEST_F(NewPolyline, TheFirstPointTypedAgainBeepsAndAOnePointPolylineLeavesNothing) {
  Press(new TENewPolyline(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  // No vertex has been fixed after the first one, so repeating it cannot end the polyline: it
  // beeps and returns 0. One point alone is then dropped by Finish.
  EXPECT_EQ(Type(1.0, 1.0), 0);
  EXPECT_EQ(beeps.size(), 1u);
  EXPECT_FALSE(Finish());
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(NewPolyline, OffsetsPolarPointsAndShiftMeasureFromTheLastVertex) {
  Press(new TENewPolyline(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  // Each entry starts from the vertex before it: (0, 0), (1, 0), (2, 0), and then one inch at 90
  // degrees to (2, 1).
  Type(1.0, 0.0, 'D');
  Type(1.0, 0.0, 'D');
  Type(1.0, 90.0, 'P');
  // Measured from (2, 1) the mouse is at (0.2, 2.0); y is larger, so x stays at 2.0 and the vertex
  // becomes (2, 3).
  MoveTo(point2d(2.2, 3.0), MK_SHIFT);
  Click(point2d(2.2, 3.0), MK_SHIFT);
  Finish();
  const std::vector<point2d> v = Vertices(0);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_TRUE(Near(v[1], point2d(1.0, 0.0)));
  EXPECT_TRUE(Near(v[2], point2d(2.0, 0.0)));
  EXPECT_TRUE(Near(v[3], point2d(2.0, 1.0), 1e-12));
  EXPECT_TRUE(Near(v[4], point2d(2.0, 3.0), 1e-12)) << "kept on the vertical through the last vertex";
}

TEST_F(NewPolyline, ANewVertexCountsForThePerpendicularsAtOnce) {
  Add(new ELine(point2d(3.0, -5.0), point2d(3.0, 5.0)));
  auto* t = new TENewPolyline(dc_.get(), 0, &pattern_);
  Press(t, point2d(0.0, 0.0));
  MoveTo(point2d(2.0, -3.0), MK_CONTROL);  // the snap sets are read here
  Click(point2d(1.0, 1.0));
  // The foot of the perpendicular from the new vertex (1, 1) on the line x = 3 is (3, 1). With
  // snap sets from before the click it would still be taken from (0, 0) and lie at (3, 0).
  MoveTo(point2d(3.05, 1.05), MK_CONTROL);
  ASSERT_TRUE(t->IsSnapped());
  EXPECT_EQ(t->GetSnapKind(), EditTask::SNAP_PERPENDICULAR);
  EXPECT_TRUE(Near(t->GetSnapPt(), point2d(3.0, 1.0)));
}

class NewRectangle : public NewPolyline {};

// CalcArea is signed, so 2.0 for all four drags shows the same turning sense as well as the size 2
// by 1. Five points are stored because the first is repeated to close the outline.
TEST_F(NewRectangle, EveryWayOfDrawingItIsStoredCounterClockwise) {
  struct Case {
    point2d from, to;
  } cases[] = {
      {{0.0, 0.0}, {2.0, 1.0}},  // lower left to upper right
      {{2.0, 0.0}, {0.0, 1.0}},  // lower right to upper left
      {{0.0, 1.0}, {2.0, 0.0}},  // upper left to lower right
      {{2.0, 1.0}, {0.0, 0.0}},  // upper right to lower left
  };
  for (const Case& c : cases) {
    Press(new TENewRectangle(dc_.get(), 0, &pattern_), c.from);
    MoveTo(point2d(1.0, 0.5));
    Click(c.to);
    ASSERT_TRUE(Finish());
  }
  ASSERT_EQ(Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Points(i).GetSize(), 5) << i;
    EXPECT_TRUE(At(i)->IsClosed()) << i;
    EXPECT_NEAR(Points(i).CalcArea(), 2.0, 1e-12) << i;
    EXPECT_TRUE(Near(Points(i)[0], Points(i)[4])) << i;
  }
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "New Rectangle");
}

// The side is the width of the drag and not its longer extent: (2, -5) gives a square down to (2,
// -2). The y direction decides only whether it lies above or below.
TEST_F(NewRectangle, ShiftMakesASquareAboveOrBelowTheFirstCorner) {
  struct Case {
    point2d to;
    point2d corner;
  } cases[] = {{{3.0, 1.0}, {3.0, 3.0}}, {{-2.0, -0.5}, {-2.0, -2.0}}, {{2.0, -5.0}, {2.0, -2.0}}};
  for (const Case& c : cases) {
    pattern_.GetEntList().DestroyAll();
    Press(new TENewRectangle(dc_.get(), MK_SHIFT, &pattern_), point2d(0.0, 0.0));
    Click(c.to);
    Finish();
    point2d lo, hi;
    At(0)->MinMaxPts(lo, hi);
    EXPECT_NEAR(hi.x - lo.x, hi.y - lo.y, 1e-12);
    // The first corner is (0, 0), so the box's lower left is the smaller of 0 and the far corner
    // on each axis.
    EXPECT_TRUE(Near(lo, point2d(std::min(0.0, c.corner.x), std::min(0.0, c.corner.y))));
    EXPECT_GT(Points(0).CalcArea(), 0.0);
  }
}

TEST_F(NewRectangle, ATypedFarCornerEndsItAndAPressWithoutADragLeavesNothing) {
  Press(new TENewRectangle(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  EXPECT_EQ(Type(3.0, 2.0), 1);
  Finish();
  ASSERT_EQ(Count(), 1);
  // Drawn from its lower left corner, the outline has the far corner two steps on, at index 2.
  EXPECT_TRUE(Near(Points(0)[2], point2d(3.0, 2.0)));
  Press(new TENewRectangle(dc_.get(), 0, &pattern_), point2d(5.0, 5.0));
  // Without a drag both corners are the same point; nothing is added and the count stays at the
  // first rectangle.
  EXPECT_FALSE(Finish());
  EXPECT_EQ(Count(), 1);
}

}  // namespace
}  // namespace test_newpolyline
