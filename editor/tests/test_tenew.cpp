/*
 * Drives tasks that create a line through the task manager, from the first press over moves,
 * clicks and typed values to the end or a cancel, and then back and forth through undo and redo.
 * The line enters the pattern's list only when the task finishes; an undo takes it out again and
 * leaves it with the task, and a redo puts back the same object. The tests therefore compare
 * pointers as well as coordinates, and read the current element, the selection count and the
 * recorded prompts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/tenew.h"
#include "editor/tests/editorsupport.h"
#include "entities/eline.h"
#include "model/units.h"
#include "platform/vkeys.h"

namespace test_tenew {
namespace {

using editortest::LineProbe;
using editortest::MoveProbe;
using editortest::Near;

class CreationBase : public editortest::EditorTest {
 protected:
  // The mode goes to the task's constructor, not to the press. The manager owns the task once it
  // is pressed, so tests must not delete the returned pointer.
  LineProbe* Line(const point2d& from, UINT mode = 0, int id = 2) {
    auto* t = new LineProbe(dc_.get(), mode, &pattern_, id);
    Press(t, from);
    return t;
  }
};

TEST_F(CreationBase, AClickedLineGoesIntoThePatternSelectedAndCurrent) {
  Line(point2d(0.0, 0.0));
  MoveTo(point2d(0.5, 0.5));
  EXPECT_FALSE(Click(point2d(1.0, 2.0)));
  EXPECT_EQ(Count(), 0) << "only the end adds the element";
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 1);
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(1.0, 2.0)));
  EXPECT_EQ(pattern_.GetCurEnt(), At(0));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Probe Line");
  EXPECT_EQ(app_.prompts.back(), "Mouse Pt");
  EXPECT_EQ(app_.modes.back(), 0u);
}

TEST_F(CreationBase, UndoHoldsTheElementAndRedoAppendsItAtTheListsEnd) {
  Line(point2d(0.0, 0.0));
  Click(point2d(1.0, 0.0));
  Finish();
  entity* created = At(0);
  Add(new ELine(point2d(5.0, 5.0), point2d(6.0, 6.0)));
  // Sets the count to match the one created line, so that the undo has to bring it to 0 and the
  // redo back to 1.
  pattern_.SetNumSel(1);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 1);
  EXPECT_NE(At(0), created);
  EXPECT_EQ(pattern_.GetNumSel(), 0);
  mgr_->Redo(nullptr);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(At(1), created);
  EXPECT_EQ(pattern_.GetNumSel(), 1);
  // And again: the same element leaves from its new place.
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 1);
  mgr_->Redo(nullptr);
  EXPECT_EQ(At(1), created);
}

// The move runs from (0.5, 0) to (0.5, 1), so the line's start goes from (0, 0) to (0, 1). The
// redone line now stands at index 1, behind the one added in between; a move that relied on its
// old index 0 would shift the wrong line.
TEST_F(CreationBase, TasksLaterInTheHistoryFindTheRecreatedElement) {
  // The created line is moved by a later task; both are undone and redone.
  Line(point2d(0.0, 0.0));
  Click(point2d(1.0, 0.0));
  Finish();
  Press(new MoveProbe(dc_.get(), 0, &pattern_), point2d(0.5, 0.0));
  MoveTo(point2d(0.5, 1.0));
  ASSERT_TRUE(Finish());
  mgr_->Undo(nullptr);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 0);
  Add(new ELine(point2d(7.0, 7.0), point2d(8.0, 8.0)));  // another element in between
  mgr_->Redo(nullptr);
  mgr_->Redo(nullptr);
  ASSERT_EQ(Count(), 2);
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(0.0, 1.0)));
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(7.0, 7.0)));
}

TEST_F(CreationBase, DeletingTheTaskWhileItHoldsTheElementFreesIt) {
  // The leak checker of the test build sees an element that is not freed.
  Line(point2d(0.0, 0.0));
  Click(point2d(1.0, 0.0));
  Finish();
  mgr_->Undo(nullptr);
  mgr_.reset();
  EXPECT_EQ(Count(), 0);
}

TEST_F(CreationBase, ACancelledCreationDropsTheUnfinishedElement) {
  Line(point2d(0.0, 0.0));
  MoveTo(point2d(1.0, 0.0));
  EXPECT_TRUE(mgr_->CancelTask());
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(app_.prompts.back(), "Mouse Pt");
}

TEST_F(CreationBase, APointLeftInTheDrawingContextStartsTheElement) {
  dc_->startPtGiven = true;
  dc_->startPt = point2d(3.0, 4.0);
  Line(point2d(0.0, 0.0));
  // The point is used up by one creation: flag and point are reset, so that a later line starts at
  // its own press.
  EXPECT_FALSE(dc_->startPtGiven);
  EXPECT_TRUE(Near(dc_->startPt, point2d()));
  Click(point2d(5.0, 4.0));
  Finish();
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(3.0, 4.0)));
}

// Both points lie about 0.07 inch from an end of the existing line, so distance alone would let
// either snap. The control bit is dropped from the task's mode after the first point, which leaves
// the end at (3.05, 1.05).
TEST_F(CreationBase, StartedWithCtrlOnlyTheFirstPointSnaps) {
  Add(new ELine(point2d(1.0, 1.0), point2d(3.0, 1.0)));
  auto* t = Line(point2d(1.05, 1.05), MK_CONTROL);
  EXPECT_TRUE(Near(t->GetStartPt(), point2d(1.0, 1.0)));
  EXPECT_FALSE(t->m_nMode & MK_CONTROL);
  // The end near the other end snaps only with Ctrl in its own flags.
  Click(point2d(3.05, 1.05));
  Finish();
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(1.0, 1.0)));
  EXPECT_TRUE(Near(At(1)->GetEndPt(), point2d(3.05, 1.05)));
}

TEST_F(CreationBase, TypedPointsAbsoluteByDeltaAndPolar) {
  dc_->SetUsrOrigin(point2d(10.0, 20.0));
  // Delta and polar values count from the start point (0.5, 0.5) after conversion to inches: 25.4
  // millimetres add 1 and give x = 1.5, while 1 foot adds 12 and gives 12.5.
  struct Case {
    int id;
    int units;
    point2d value;
    int kind;
    point2d target;
  } cases[] = {
      {2, CUnits::INCHES, {1.0, 2.0}, 'A', {11.0, 22.0}},      // from the user origin
      {32841, CUnits::INCHES, {1.0, 2.0}, 'A', {1.0, 2.0}},     // circle: the pair as it is
      {32845, CUnits::INCHES, {1.0, 2.0}, 'A', {1.0, 2.0}},     // ellipse
      {2, CUnits::INCHES, {1.0, -2.0}, 'D', {1.5, -1.5}},       // from the start point
      {2, CUnits::MILLIMETERS, {25.4, 0.0}, 'D', {1.5, 0.5}},
      {2, CUnits::INCHES, {2.0, 90.0}, 'P', {0.5, 2.5}},        // along 90 degrees
      {2, CUnits::FEET, {1.0, 0.0}, 'P', {12.5, 0.5}},
  };
  for (const Case& c : cases) {
    CTaskManager::Units.m_nType = c.units;
    Line(point2d(0.5, 0.5), 0, c.id);
    EXPECT_EQ(Type(c.value.x, c.value.y, c.kind), 1);
    auto* t = static_cast<TENew*>(mgr_->CurTask());
    EXPECT_TRUE(Near(t->GetTypedTarget(), c.target, 1e-6)) << c.id << " " << char(c.kind);
    // Cancelling leaves no element behind and lets the next case press a new task.
    mgr_->CancelTask();
  }
}

TEST_F(CreationBase, TheAccumulatedMoveCountsOnlyWithAnElement) {
  auto* t = Line(point2d(1.0, 1.0));
  t->SetAccumMove(point2d(2.0, 3.0));
  EXPECT_TRUE(Near(t->GetAccumMove(), point2d(2.0, 3.0)));
  t->ClearAccumMove(point2d(0.5, 0.5));
  EXPECT_TRUE(Near(t->GetAccumMove(), point2d(0.5, 0.5)));
  // The argument of ClearAccumMove becomes the start point as well as the new accumulated move.
  EXPECT_TRUE(Near(t->GetStartPt(), point2d(0.5, 0.5)));
  TENew* bare = new LineProbe(dc_.get(), 0, &pattern_);
  bare->SetAccumMove(point2d(2.0, 3.0));
  EXPECT_TRUE(Near(bare->GetAccumMove(), point2d()));
  // This task was never pressed, so it has no element and the test still owns it.
  delete bare;
}

}  // namespace
}  // namespace test_tenew
