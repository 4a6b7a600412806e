/*
 * Checks the edit tasks that turn pattern elements into arcs and curves: rounding a corner,
 * fitting an arc, offsetting one and fitting a Bezier. A test puts elements into the shared
 * pattern, runs a new task through the task manager, then reads the element list, the undo state
 * and, for some tasks, the originals layer. Where undo and redo are played against a snapshot of
 * the shapes, it has to be taken before the task runs. A refused task shows by CanUndo staying
 * false. Fillet radius and offset height come from global defaults, which the fixture sets and
 * puts back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/tasks/tearcfillet.h"
#include "editor/tasks/tearcoffset.h"
#include "editor/tasks/tebezierfit.h"
#include "editor/tasks/tefitarc.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/seam.h"

namespace test_arcs {
namespace {

using editortest::Near;
using editortest::Shapes;

constexpr double kPi = 3.14159265358979323846;

// Fixture with known arc defaults and an originals layer of its own. The layer is passed just to
// the tasks whose background reference is being watched; the others are built without one.
class Arcs : public editortest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // These defaults are globals that outlive a test, so the old values are kept before they are
    // overwritten. The centres and heights expected below are worked out from 1.0 and 0.5.
    radius_ = arc::DEF_RADIUS;
    offset_ = arc::DEF_OFFSET;
    arc::DEF_RADIUS = 1.0;
    arc::DEF_OFFSET = 0.5;
  }
  void TearDown() override {
    arc::DEF_RADIUS = radius_;
    arc::DEF_OFFSET = offset_;
    // References still in the layer at the end belong to the fixture's list, so they are freed
    // here; one taken back by an undo is held by its task instead.
    originals_.DestroyAll();
    EditorTest::TearDown();
  }
  // No press point is given: the legs are found from the selected lines in the pattern.
  void Fillet() { Step(new TEArcFillet(dc_.get(), 0, &pattern_)); }
  // A closed polyline of n sides round a circle.
  EPoly* Ring(const point2d& c, double r, int n) {
    CPoly pts;
    // The loop includes i == n, so n + 1 points go in and the last falls on the first up to
    // rounding; a ring of 36 sides has 37 points. The closed flag is still set separately below.
    for (int i = 0; i <= n; ++i) pts.Add(c + point2d(r * std::cos(2 * kPi * i / n), r * std::sin(2 * kPi * i / n)));
    auto* ring = Add(new EPoly(pts), true);
    ring->SetClosed(true);
    return ring;
  }
  double radius_ = 0.0, offset_ = 0.0;
  CEntityList originals_;
};

TEST_F(Arcs, AFilletRoundsTheCornerTangentToBothLegs) {
  Line(point2d(0.0, 0.0), point2d(4.0, 0.0));
  ELine* up = Line(point2d(4.0, 0.0), point2d(4.0, 4.0));
  // Only the upright leg gets a seam, so the seam found on the fillet later can have come from
  // nowhere else.
  up->CreateSeam(0.25, 0);
  const auto before = Shapes(List());
  Fillet();
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Arc Fillet");
  EXPECT_EQ(mgr_->GetTaskID(), TEArcFillet::ID);
  ASSERT_EQ(Count(), 3);
  auto* fillet = dynamic_cast<EArc*>(At(2));
  ASSERT_NE(fillet, nullptr);
  // The legs meet at a right angle at (4, 0). With radius 1 the arc touches each leg 1 back from
  // the corner, at (3, 0) and (4, 1), and the point one radius from both inside the corner is (3,
  // 1).
  EXPECT_TRUE(Near(fillet->center, point2d(3.0, 1.0), 1e-9));
  EXPECT_NEAR(fillet->radius, 1.0, 1e-9);
  // The first leg is the second selected: the arc starts on it.
  EXPECT_TRUE(Near(fillet->GetStartPt(), point2d(4.0, 1.0), 1e-9));
  EXPECT_TRUE(Near(fillet->GetEndPt(), point2d(3.0, 0.0), 1e-9));
  // The sign of the sweep depends on the direction the arc runs in, so just its size, a quarter
  // turn, is tested.
  EXPECT_NEAR(std::fabs(fillet->GetSweepRads()), kPi / 2, 1e-9);
  EXPECT_TRUE(fillet->HasSeam()) << "the seam of the first leg";
  EXPECT_DOUBLE_EQ(fillet->GetSeam()->GetWidth(), 0.25);
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(3.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(4.0, 1.0), 1e-9));
  EXPECT_EQ(pattern_.GetCurEnt(), fillet);
  ExpectUndoRedo(before);
}

TEST_F(Arcs, AFilletThatCannotBeMadeLeavesThePatternAndNoStep) {
  // At a right angle the tangent points lie one radius, 1.0, from the corner, which a leg of 0.5
  // cannot hold. Legs along one line have no corner to round, a gap of 0.5 is no meeting, and a
  // leg 0.05 long counts as a point.
  struct Case {
    const char* what;
    point2d a1, a2, b1, b2;
  } cases[] = {
      {"legs in one straight line", {0.0, 0.0}, {2.0, 0.0}, {2.0, 0.0}, {4.0, 0.0}},
      {"legs folded back on each other", {0.0, 0.0}, {2.0, 0.0}, {2.0, 0.0}, {0.5, 0.0}},
      {"a radius longer than a leg", {0.0, 0.0}, {0.5, 0.0}, {0.5, 0.0}, {0.5, 3.0}},
      {"legs that do not meet", {0.0, 0.0}, {2.0, 0.0}, {2.5, 0.0}, {2.5, 3.0}},
      {"a leg within the meeting tolerance of a point", {0.0, 0.0}, {2.0, 0.0}, {2.0, 0.0}, {2.0, 0.05}},
  };
  // One manager serves all the cases because none may record a step; a step left by one case would
  // make the later ones fail too.
  for (const auto& c : cases) {
    List().DestroyAll();
    Line(c.a1, c.a2);
    Line(c.b1, c.b2);
    const auto before = Shapes(List());
    Fillet();
    EXPECT_FALSE(mgr_->CanUndo()) << c.what;
    EXPECT_TRUE(editortest::SameShapes(Shapes(List()), before)) << c.what;
  }
  List().DestroyAll();
  Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  Fillet();
  EXPECT_FALSE(mgr_->CanUndo()) << "one leg";
}

TEST_F(Arcs, FitArcOnARoundClosedPolylineGivesAFullCircleAboutItsCentre) {
  // Vertex 0 of the ring is (7, 5) and vertex 18 is (3, 5), where the press lands. They are 4
  // apart, hence the radius of 2 expected below.
  EPoly* ring = Current(Ring(point2d(5.0, 5.0), 2.0, 36));
  ring->CreateSeam(0.25, 0);
  const auto before = Shapes(List());
  // Pressed opposite the start: start to press is the diameter.
  Drag(new TEFitArc(dc_.get(), 0, &pattern_, &originals_), point2d(3.0, 5.0), point2d(3.0, 5.0));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Fit Arc");
  EXPECT_EQ(mgr_->GetTaskID(), TEFitArc::ID);
  ASSERT_EQ(Count(), 1);
  auto* fitted = dynamic_cast<EArc*>(At(0));
  ASSERT_NE(fitted, nullptr);
  EXPECT_TRUE(fitted->IsClosed());
  // The ring is out of the list by now but can still be read, since the step keeps it for undo.
  EXPECT_TRUE(Near(fitted->center, ring->GetCenterPt(), 1e-9));
  EXPECT_NEAR(fitted->radius, 2.0, 1e-9);
  EXPECT_TRUE(fitted->IsSelected());
  ASSERT_NE(fitted->GetSeam(), nullptr);
  EXPECT_DOUBLE_EQ(fitted->GetSeam()->GetWidth(), 0.25);
  // The polyline as it was is the originals layer's reference, without its seam.
  ASSERT_EQ(originals_.GetCount(), 1);
  EXPECT_FALSE(originals_.GetHeadEntity()->HasSeam());
  ExpectUndoRedo(before);
  // ExpectUndoRedo leaves the step redone, so a single Undo gets back to the polyline. Comparing
  // pointers shows that the element itself returns and not a copy.
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0), ring);
  EXPECT_TRUE(originals_.IsEmpty()) << "the reference goes with the undo";
  mgr_->Redo(nullptr);
  EXPECT_EQ(originals_.GetCount(), 1);
}

TEST_F(Arcs, FitArcOnALineMakesAFlatArcThatTheDragBends) {
  Current(Line(point2d(0.0, 0.0), point2d(4.0, 0.0)));
  const auto before = Shapes(List());
  Drag(new TEFitArc(dc_.get(), 0, &pattern_), point2d(2.0, 0.0), point2d(2.0, 1.0));
  auto* fitted = dynamic_cast<EArc*>(At(0));
  ASSERT_NE(fitted, nullptr);
  EXPECT_TRUE(Near(fitted->GetStartPt(), point2d(0.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(fitted->GetEndPt(), point2d(4.0, 0.0), 1e-9));
  // Ends 4 apart and a height of 1 give a radius of (2 * 2 + 1 * 1) / (2 * 1) = 2.5 about (2,
  // -1.5). The dragged middle gets a wider tolerance than the ends, which must stay exactly where
  // the line had them.
  EXPECT_TRUE(Near(fitted->GetMidPt(), point2d(2.0, 1.0), 1e-3));
  ExpectUndoRedo(before);
}

TEST_F(Arcs, FitArcOnATwoPointPolylineAndFittedToAPolylinesPoints) {
  Current(AddPoly({{0.0, 0.0}, {4.0, 0.0}}));
  // Press and release are at the same point, so no drag bends the arc. Start, press and end lie in
  // one line, and the radius must still come out as a finite number.
  Drag(new TEFitArc(dc_.get(), 0, &pattern_), point2d(1.0, 0.0), point2d(1.0, 0.0));
  auto* flat = dynamic_cast<EArc*>(At(0));
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(std::isfinite(flat->radius));
  EXPECT_TRUE(Near(flat->GetEndPt(), point2d(4.0, 0.0), 1e-9)) << "no circle through three points in a line";

  List().DestroyAll();
  CPoly pts;
  // Nine points run along the upper half circle from (3, 0) to (-3, 0). Point 4 is (0, 3), the one
  // pressed, so start, press and end fix a circle of radius 3 about the origin.
  for (int i = 0; i <= 8; ++i) pts.Add(point2d(3.0 * std::cos(kPi * i / 8), 3.0 * std::sin(kPi * i / 8)));
  Current(Add(new EPoly(pts), true));
  Drag(new TEFitArc(dc_.get(), 0, &pattern_), point2d(0.0, 3.0), point2d(0.0, 3.0));
  auto* half = dynamic_cast<EArc*>(At(0));
  ASSERT_NE(half, nullptr);
  EXPECT_NEAR(half->radius, 3.0, 1e-6);
  EXPECT_TRUE(Near(half->center, point2d(0.0, 0.0), 1e-6));
}

TEST_F(Arcs, ArcOffsetSpansTheEndsAtTheOffsetsHeight) {
  Current(Line(point2d(0.0, 0.0), point2d(4.0, 0.0)));
  const auto before = Shapes(List());
  Drag(new TEArcOffset(dc_.get(), 0, &pattern_, &originals_), point2d(2.0, 0.0), point2d(2.0, 1.0));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Arc Offset");
  EXPECT_EQ(mgr_->GetTaskID(), TEArcOffset::ID);
  auto* offset = dynamic_cast<EArc*>(At(0));
  ASSERT_NE(offset, nullptr);
  EXPECT_TRUE(Near(offset->GetStartPt(), point2d(0.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(offset->GetEndPt(), point2d(4.0, 0.0), 1e-9));
  // The height is the default 0.5 although the drag went up by 1.0. Which side the arc bulges to
  // is left open.
  EXPECT_NEAR(std::fabs(offset->GetMidPt().y), arc::DEF_OFFSET, 1e-9);
  EXPECT_EQ(originals_.GetCount(), 1);
  ExpectUndoRedo(before);
}

TEST_F(Arcs, BezierFitReplacesAnOpenElementByACurveThroughItsEnds) {
  EPoly* poly = Current(AddPoly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, {3.0, 1.0}}));
  const auto before = Shapes(List());
  Drag(new TEBezierFit(dc_.get(), 0, &pattern_), point2d(1.0, 1.0), point2d(1.0, 1.0));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Bezier Fit");
  EXPECT_EQ(mgr_->GetTaskID(), TEBezierFit::ID);
  auto* curve = dynamic_cast<EBezier*>(At(0));
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(pattern_.GetCurEnt(), curve);
  EXPECT_TRUE(Near(curve->GetStartPt(), point2d(0.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(curve->GetEndPt(), point2d(3.0, 1.0), 1e-9));
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0), poly);
  EXPECT_TRUE(editortest::SameShapes(Shapes(List()), before));
  mgr_->Redo(nullptr);
  // Redo puts back the curve made the first time, with no vertex marked as hit.
  EXPECT_EQ(At(0), curve);
  EXPECT_EQ(curve->GetHitCode(), -1);
}

TEST_F(Arcs, BezierFitOfAClosedElementOrOfNothingLeavesNoStep) {
  Current(Ring(point2d(0.0, 0.0), 1.0, 12));
  Drag(new TEBezierFit(dc_.get(), 0, &pattern_), point2d(1.0, 0.0), point2d(1.0, 0.0));
  EXPECT_FALSE(mgr_->CanUndo()) << "closed";
  List().DestroyAll();
  // Open, but its ends meet.
  Current(AddPoly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, {0.05, 0.0}}));
  Drag(new TEBezierFit(dc_.get(), 0, &pattern_), point2d(1.0, 1.0), point2d(1.0, 1.0));
  EXPECT_FALSE(mgr_->CanUndo()) << "ends within the meeting tolerance";
  EXPECT_EQ(At(0)->GetEntType(), static_cast<unsigned>(EPoly::TYPE_POLY));
  // The polyline stays in the list but is neither selected nor current, so the refusal comes from
  // the lack of a current element and not from an empty pattern.
  At(0)->SetSelected(false);
  pattern_.SetCurEnt(nullptr);
  Drag(new TEFitArc(dc_.get(), 0, &pattern_), point2d(1.0, 1.0), point2d(1.0, 1.0));
  EXPECT_FALSE(mgr_->CanUndo()) << "no current element";
}

TEST_F(Arcs, FitArcCancelledAfterTheReplacementGivesTheElementBackAndTouchesNoLayer) {
  ELine* line = Current(Line(point2d(0.0, 0.0), point2d(4.0, 0.0)));
  // Press leaves the task running with the line already replaced, which is the state the cancel
  // has to undo.
  Press(new TEFitArc(dc_.get(), 0, &pattern_, &originals_), point2d(2.0, 0.0));
  ASSERT_NE(dynamic_cast<EArc*>(At(0)), nullptr) << "replaced once the start delay passed";
  mgr_->CancelTask();
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(At(0), line);
  EXPECT_TRUE(originals_.IsEmpty());
}

TEST_F(Arcs, AClearedOriginalsLayerIsLeftAloneByUndoAndRedo) {
  Current(Line(point2d(0.0, 0.0), point2d(4.0, 0.0)));
  Drag(new TEFitArc(dc_.get(), 0, &pattern_, &originals_), point2d(2.0, 0.0), point2d(2.0, 1.0));
  ASSERT_EQ(originals_.GetCount(), 1);
  // The view clears the layer: its elements go and the tasks forget them.
  originals_.DestroyAll();
  // DestroyAll has freed the reference that the finished step points to, so RemoveBkgdRefs must
  // run before the next Undo or Redo touches it.
  mgr_->RemoveBkgdRefs();
  mgr_->Undo(nullptr);
  mgr_->Redo(nullptr);
  EXPECT_TRUE(originals_.IsEmpty());
  // Undone, the task holds its reference; a cleared layer does not take it back.
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0)->GetEntType(), static_cast<unsigned>(ELine::TYPE_LINE));
}

TEST_F(Arcs, TheArcAndCurveFitToolsCursors) {
  auto* line = Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
  auto* loose = Line(point2d(0.0, 1.0), point2d(1.0, 1.0), false);
  auto* bow = Add(new EArc(point2d(0.0, 0.0), 1.0, 0.0, kPi / 2), true);
  auto* ring = Ring(point2d(5.0, 5.0), 1.0, 8);
  auto* curve = Add(editortest::CurveAlong(point2d(0.0, 2.0), point2d(1.0, 2.0)), true);
  // The last number in a row is the cursor expected. For the arc fit a selected line gives 145 and
  // an unselected one 0, and the open arc gives 151 at 0 but 0 at 1. The Bezier fit gives 0 on a
  // closed ring and on an element that is already a curve.
  ExpectCursors({{TEFitArc::SetToolCursor, nullptr, -1, 234},       {TEFitArc::SetToolCursor, loose, -1, 0},
                 {TEFitArc::SetToolCursor, line, -1, 145},          {TEFitArc::SetToolCursor, bow, 0, 151},
                 {TEFitArc::SetToolCursor, bow, 1, 0},              {TEFitArc::SetToolCursor, ring, -1, 0},
                 {TEFitArc::SetToolCursor, curve, -1, 145},         {TEBezierFit::SetToolCursor, nullptr, -1, 234},
                 {TEBezierFit::SetToolCursor, nullptr, 0, 151},     {TEBezierFit::SetToolCursor, bow, -1, 2167},
                 {TEBezierFit::SetToolCursor, ring, -1, 0},         {TEBezierFit::SetToolCursor, curve, 0, 151},
                 {TEBezierFit::SetToolCursor, curve, -1, 0},        {TEBezierFit::SetToolCursor, loose, -1, 0}});
}

}  // namespace
}  // namespace test_arcs
