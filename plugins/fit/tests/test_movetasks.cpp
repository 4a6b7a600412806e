// Moving fit patterns by a corner with corner snapping, and turning them about a corner
// with edge snapping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/task.h"
#include "platform/vkeys.h"
#include "plugins/fit/tests/fitsupport.h"
#include "plugins/fit/tpfitadjust.h"
#include "plugins/fit/tpfitmove.h"
#include "plugins/fit/tpfitsnaprotate.h"

namespace test_movetasks {

using namespace fittest;

// Radians in one degree; angles in the tasks are in radians.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// The unique_ptr lives until the end of the statement, so the source pattern exists while the
// FitPattern is copied from it and is freed right after. The new pattern is returned as a raw
// pointer for Add to take.
FitPattern* Rect(double w, double h, point2d at) {
  auto* p = new FitPattern(*std::unique_ptr<EPattern>(RectPattern(w, h, at)));
  p->MakePerim();
  return p;
}

// The corner of a given index is the start point of the entity at that place in the list. For the
// 2 x 1 rectangle index 0 starts at (0, 0), 1 at (2, 0) and 2 at (2, 1). The index must exist in
// the list, as the position is used unchecked.
entity* Corner(EPattern* p, int index) {
  POSITION pos = p->GetEntList().FindIndex(index);
  return p->GetEntList().GetEntityAt(pos);
}

class MoveTasks : public DrawingTest {
 protected:
  // A 2 x 1 pattern at (0, 0) to move and a 1 x 1 one at (5, 0) to snap to.
  void SetUp() override {
    DrawingTest::SetUp();
    moving = Add(Rect(2, 1, point2d(0, 0)));
    fixed = Add(Rect(1, 1, point2d(5, 0.25)));
    moving->SetSelected(true);
  }
  FitPattern* moving = nullptr;
  FitPattern* fixed = nullptr;
  // Tasks are created with new and handed to this manager; no test deletes one. The order is
  // BeginTask, Confirm, ContinueTask for each mouse move, then EndTask, after which the move can
  // be undone.
  CTaskManager tm;
};

TEST_F(MoveTasks, ACornerDroppedNearAnotherPatternsCornerLandsOnItExactly) {
  // The corner at (2, 0) grabbed, dropped 0.1 inch (10 pixels) from (5, 0.25).
  entity* corner = Corner(moving, 1);
  ASSERT_EQ(PlacedPoint(*moving, corner->GetStartPt()), point2d(2, 0));
  auto* task = new TPFitMove(dc.get(), &list, moving, corner, nullptr);
  // Pressed slightly off the corner, by 0.03 and 0.02, so the test would notice if this grab
  // offset were left in the snapped position.
  CPoint press = Dev(point2d(2.03, 0.02));
  tm.BeginTask(task, press);
  ASSERT_TRUE(tm.Confirm());
  // The mouse is 0.07 short of the target in both directions, which is about 0.099 inch.
  CPoint near = Dev(point2d(4.93, 0.18));
  tm.ContinueTask(0, near);
  EXPECT_TRUE(task->IsSnapped());
  // Within the snap distance the corner stays where it snapped.
  CPoint still = Dev(point2d(4.95, 0.2));
  tm.ContinueTask(0, still);
  ASSERT_TRUE(tm.EndTask());
  // Compared with EXPECT_EQ and not Near: a snapped corner must have the target's coordinates
  // exactly, without a rest from pixel rounding.
  EXPECT_EQ(PlacedPoint(*moving, corner->GetStartPt()), PlacedPoint(*fixed, Corner(fixed, 0)->GetStartPt()));
  EXPECT_EQ(tm.GetUndoDescription(), "Move Patterns");
  tm.Undo(nullptr);
  EXPECT_EQ(moving->GetPosition(), point2d(0, 0));
}

TEST_F(MoveTasks, BeyondTheSnapDistanceTheCornerFollowsTheMouse) {
  entity* corner = Corner(moving, 1);
  auto* task = new TPFitMove(dc.get(), &list, moving, corner, nullptr);
  // Pressed right on the corner, so there is no grab offset and the corner should end at the drop
  // point itself, well over an inch from (5, 0.25).
  CPoint press = Dev(point2d(2, 0));
  tm.BeginTask(task, press);
  ASSERT_TRUE(tm.Confirm());
  CPoint far = Dev(point2d(4.5, -1));
  tm.ContinueTask(0, far);
  EXPECT_FALSE(task->IsSnapped());
  ASSERT_TRUE(tm.EndTask());
  EXPECT_TRUE(Near(PlacedPoint(*moving, corner->GetStartPt()), point2d(4.5, -1)));
}

TEST_F(MoveTasks, PressedAwayFromACornerThePatternsMoveFreely) {
  auto* task = new TPFitMove(dc.get(), &list, moving, nullptr, nullptr);
  CPoint press = Dev(point2d(1, 0.5));
  tm.BeginTask(task, press);
  ASSERT_TRUE(tm.Confirm());
  // With no corner given, the pattern moves by the whole mouse travel: 4.9 - 1 = 3.9 and 0.6 - 0.5
  // = 0.1.
  CPoint to = Dev(point2d(4.9, 0.6));
  tm.ContinueTask(0, to);
  ASSERT_TRUE(tm.EndTask());
  EXPECT_TRUE(Near(moving->GetPosition(), point2d(3.9, 0.1)));
}

class SnapRotate : public MoveTasks {
 protected:
  // The press at (100, 100) is the zero point of the turn, and Drag counts its pixels from there.
  // The returned task belongs to tm and is for queries while the turn is running.
  TPFitSnapRotate* Begin(entity* corner, UINT mode = 0) {
    auto* task = new TPFitSnapRotate(dc.get(), &list, moving, corner, mode, nullptr);
    CPoint press(100, 100);
    tm.BeginTask(task, press);
    EXPECT_TRUE(tm.Confirm());
    return task;
  }
  // Feeds the move one pixel at a time to the right, as a real mouse would; Drag(30) ends at x
  // 130. Begin must have been called first.
  void Drag(int pixels) {
    for (int x = 1; x <= pixels; ++x) {
      CPoint at(100 + x, 100);
      tm.ContinueTask(0, at);
    }
  }
};

TEST_F(SnapRotate, WithoutANeighbourOnePixelTurnsOneDegreeAndATenthWithCtrl) {
  struct Case {
    UINT mode;
    double degrees;
  };
  // Both cases drag 30 pixels: 30 * 1 = 30 degrees, and with the Ctrl mode 30 * 0.1 = 3 degrees.
  for (const Case& c : {Case{0, 30.0}, Case{8, 3.0}}) {
    // The turn of the previous case was committed, so the pattern is put back before the next one.
    moving->SetRotation(angle(0.0));
    moving->SetPosition(point2d(0, 0));
    TPFitSnapRotate* task = Begin(Corner(moving, 0), c.mode);
    // The fixed pattern has no corner at the pivot (0, 0), so there is no edge to snap to and the
    // turn is free.
    EXPECT_TRUE(task->GetTargets().empty());
    Drag(30);
    ASSERT_TRUE(tm.EndTask());
    EXPECT_NEAR(moving->GetRotation().rads, c.degrees * kDeg, 1e-9) << c.mode;
    // The pivot, the corner at the pattern's origin, stays put.
    EXPECT_TRUE(Near(PlacedPoint(*moving, Corner(moving, 0)->GetStartPt()), point2d(0, 0)));
    EXPECT_EQ(tm.GetUndoDescription(), "Snap Rotate");
  }
}

TEST_F(SnapRotate, UndoAndRedoTurnAboutThePivot) {
  moving->SetPosition(point2d(1, 1));
  Begin(Corner(moving, 2));  // about (3, 2)
  Drag(45);
  ASSERT_TRUE(tm.EndTask());
  // A turn about (3, 2) changes the pattern's position as well as its angle, because the pattern's
  // origin is not the pivot. Undo and redo must therefore restore both.
  const point2d turnedAt = moving->GetPosition();
  tm.Undo(nullptr);
  EXPECT_TRUE(Near(moving->GetPosition(), point2d(1, 1)));
  EXPECT_NEAR(moving->GetRotation().rads, 0.0, 1e-12);
  tm.Redo(nullptr);
  EXPECT_TRUE(Near(moving->GetPosition(), turnedAt));
}

TEST_F(SnapRotate, AnEdgeJustBelowAFullTurnSnapsToANeighboursEdgeJustAboveZero) {
  // The moving pattern's bottom edge leaves its corner at (0, 0) at 359.9 degrees; the
  // neighbour's bottom edge leaves the same point at 0.1 degrees.
  moving->SetRotation(angle(-0.1 * kDeg));
  // Puts a corner of the neighbour on the pivot; its edges leaving that point become the targets.
  fixed->SetPosition(point2d(0, 0));
  fixed->SetRotation(angle(0.1 * kDeg));
  TPFitSnapRotate* task = Begin(Corner(moving, 0));
  ASSERT_FALSE(task->GetTargets().empty());
  CPoint still(100, 100);
  // The mouse has not moved from the press, so the turn from -0.1 to 0.1 degrees comes from
  // snapping alone. Plain subtraction of the two directions would give 359.8 degrees and miss the
  // snap.
  tm.ContinueTask(0, still);
  EXPECT_TRUE(task->IsSnapped());
  ASSERT_TRUE(tm.EndTask());
  EXPECT_NEAR(moving->GetRotation().rads, 0.1 * kDeg, 1e-9);
}

TEST_F(MoveTasks, AHandleDraggedMovesThatEndOfTheElementInThePatternsFrame) {
  moving->SetPosition(point2d(1, 0));
  entity* right = Corner(moving, 1);  // (2, 0) to (2, 1) of the pattern
  // Hit code 1 selects the element's end point as the handle; the start point must stay where it
  // is.
  right->SetHitCode(1);
  auto* task = new TPFitAdjust(dc.get(), nullptr, moving, right);
  CPoint press = Dev(point2d(3, 1));
  tm.BeginTask(task, press);
  ASSERT_TRUE(tm.Confirm());
  // The drop point is in drawing coordinates. Taking off the pattern's position (1, 0) gives (2.5,
  // 1.25) in its own frame, which is what the element stores.
  CPoint to = Dev(point2d(3.5, 1.25));
  tm.ContinueTask(MK_LBUTTON, to);
  ASSERT_TRUE(tm.EndTask());
  EXPECT_TRUE(Near(right->GetEndPt(), point2d(2.5, 1.25)));
  EXPECT_TRUE(Near(right->GetStartPt(), point2d(2, 0)));
  EXPECT_EQ(tm.GetUndoDescription(), "Adjust Pattern");
  tm.Undo(nullptr);
  EXPECT_TRUE(Near(right->GetEndPt(), point2d(2, 1)));
}

TEST(SnapAngles, NormalisingKeepsTheRangeAndSeparationGoesTheShortWay) {
  // Values too large for a meaningful remainder give 0 instead of an arbitrary angle.
  EXPECT_EQ(TPFitSnapRotate::Normalise(1e301), 0.0);
  EXPECT_EQ(TPFitSnapRotate::Normalise(-1e301), 0.0);
  // The range includes its upper end: a full turn stays as it is and does not become 0.
  EXPECT_EQ(TPFitSnapRotate::Normalise(TPFitSnapRotate::TWO_PI), TPFitSnapRotate::TWO_PI);
  EXPECT_NEAR(TPFitSnapRotate::Normalise(-0.5), TPFitSnapRotate::TWO_PI - 0.5, 1e-12);
  EXPECT_NEAR(TPFitSnapRotate::Normalise(7.0), 7.0 - TPFitSnapRotate::TWO_PI, 1e-12);
  // The direct difference is 359.8 degrees; the way across zero is 0.2.
  EXPECT_NEAR(TPFitSnapRotate::Separation(359.9 * kDeg, 0.1 * kDeg), 0.2 * kDeg, 1e-9);
  EXPECT_NEAR(TPFitSnapRotate::Separation(1.0, 2.0), 1.0, 1e-12);
}

}  // namespace test_movetasks
