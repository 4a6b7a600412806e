// The copy tasks: duplicate and fill array within quotas, groups, flips, turns within
// the patterns' rotation constraints, delete and paste, align and flip the table.
#include <gtest/gtest.h>

#include <cmath>

#include "app/marker/copytasks.h"
#include "app/marker/markerids.h"
#include "app/marker/tcrotate.h"
#include "app/marker/tests/markerfixture.h"
#include "model/tool.h"

namespace test_copytasks {

using namespace markertest;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Slightly more than kPi / 180, differing from the fourteenth digit on: 90 * kDeg is
// 1.5707963267949603, about 6e-14 above kPi / 2. Tests that mix the two need a tolerance, and
// 1e-12 covers the difference.
constexpr double kDeg = 0.017453292519944003;

class CopyTasks : public MarkerTest {
 protected:
  // Sets the demand of a pattern and whether it is a hard limit. With enforce false the demand
  // does not stop further copies.
  EPattern* Quota(EPattern* p, int required, bool enforce) {
    p->SetCopiesRequired(required);
    p->SetQuotaMultiplier(1);
    p->SetDoNotExceed(enforce);
    return p;
  }
  int Count() const { return table_.GetCopyList().GetCount(); }
  // The flags are the keys held when the drag begins, such as Shift, which chooses the turning
  // point. Control is given to Drag instead, with the moves.
  TCRotate* NewRotate(UINT flags = 0) {
    return new TCRotate(dc_.get(), &table_.GetCopyList(), 60.0, 144.0, flags, &table_, nullptr, &material_);
  }
  // The angle and the command are separate arguments, and the command does more than name the
  // task: a bit of its number decides whether copies turn about their common centre or each about
  // its own reference point.
  TCRotateInc* NewRotateInc(UINT command, double rads) {
    return new TCRotateInc(dc_.get(), &table_.GetCopyList(), 60.0, 144.0, command, &table_, nullptr, &material_, rads);
  }
};

// Groups

TEST_F(CopyTasks, GroupsTakeTheSmallestUnusedNumber) {
  EPattern* p = Add(RectPattern(2, 2));
  Place(p, {5, -5})->SetGroup(1);
  Place(p, {10, -5})->SetGroup(3);
  Copy* a = Place(p, {15, -5}, true);
  Copy* b = Place(p, {20, -5}, true);
  // Groups 1 and 3 are taken, so the gap at 2 is filled. With 1, 2 and 3 in use the next is 4, and
  // ungrouping makes 2 free again.
  EXPECT_EQ(GroupSelectedCopies(table_), 2);
  EXPECT_EQ(a->GetGroup(), 2);
  EXPECT_EQ(b->GetGroup(), 2);
  EXPECT_EQ(SmallestUnusedGroup(table_.GetCopyList()), 4);
  UngroupSelectedCopies(table_);
  EXPECT_EQ(a->GetGroup(), 0);
  EXPECT_EQ(SmallestUnusedGroup(table_.GetCopyList()), 2);
}

// Duplicate

TEST_F(CopyTasks, DuplicateAtAMetQuotaAddsNoCopyAndNoUndoStep) {
  EPattern* p = Quota(Add(RectPattern(2, 2)), 2, true);
  Place(p, {5, -5}, true);
  Place(p, {10, -5});
  ASSERT_EQ(p->GetCopiesMade(), 2);
  RunOnce(new TCDuplicate(dc_.get(), &table_, &material_, point2d(1, 1)));
  EXPECT_EQ(Count(), 2);
  // Nothing was added, so the task must not enter the history; an undo step without effect would
  // confuse the user.
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(p->GetCopiesMade(), 2);
}

TEST_F(CopyTasks, DuplicateStopsAtTheQuotaWithinOneSelection) {
  EPattern* p = Quota(Add(RectPattern(2, 2)), 3, true);
  Place(p, {5, -5}, true);
  Place(p, {10, -5}, true);
  // Two copies are selected and the quota has room for one. The first duplicate takes it and the
  // second is refused, so the room has to be checked for each copy and not once for the selection.
  RunOnce(new TCDuplicate(dc_.get(), &table_, &material_, point2d(1, 1)));
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(p->GetCopyList().GetCount(), 3);
  EXPECT_EQ(p->GetCopiesMade(), 3);
}

TEST_F(CopyTasks, DuplicatingOneGroupMakesANewGroupAndAMixedSelectionNone) {
  EPattern* p = Add(RectPattern(2, 2));
  Place(p, {5, -5})->SetGroup(1);
  Copy* a = Place(p, {10, -5}, true);
  Copy* b = Place(p, {15, -5}, true);
  a->SetGroup(3);
  b->SetGroup(3);
  auto* task = new TCDuplicate(dc_.get(), &table_, &material_, point2d(1, -2));
  RunOnce(task);
  ASSERT_EQ(task->GetNewCopies().GetCount(), 2);
  for (POSITION pos = task->GetNewCopies().GetHeadPosition(); pos;) {
    const Copy* n = task->GetNewCopies().GetNextCopy(pos);
    // Groups 1 and 3 are in use, so the duplicates of group 3 get the smallest free number, 2, and
    // do not join their originals.
    EXPECT_EQ(n->GetGroup(), 2);
    EXPECT_TRUE(n->IsSelected());
  }
  // The selection passes from the originals to the duplicates, so a following command acts on the
  // new copies.
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(static_cast<Copy*>(task->GetNewCopies().GetHead())->GetPosition(), point2d(11, -7));

  // With b out of the group the selection is mixed, and its duplicates must belong to no group.
  b->SetGroup(0);
  a->SetSelected(true);
  b->SetSelected(true);
  // The duplicates of the first task are still selected and would be duplicated too. The manager
  // keeps that task in its history, so its list can still be used here.
  for (POSITION pos = task->GetNewCopies().GetHeadPosition(); pos;) task->GetNewCopies().GetNextCopy(pos)->SetSelected(false);
  auto* mixed = new TCDuplicate(dc_.get(), &table_, &material_, point2d(1, 1));
  RunOnce(mixed);
  for (POSITION pos = mixed->GetNewCopies().GetHeadPosition(); pos;)
    EXPECT_EQ(mixed->GetNewCopies().GetNextCopy(pos)->GetGroup(), 0);
}

TEST_F(CopyTasks, DuplicateUndoAndRedoKeepTheCountsTrue) {
  EPattern* p = Add(RectPattern(2, 2));
  Place(p, {5, -5}, true);
  RunOnce(new TCDuplicate(dc_.get(), &table_, &material_, point2d(3, 0)));
  ASSERT_EQ(Count(), 2);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 1);
  // Three places hold the count: the table's list, the pattern's list and the number of copies
  // made. Undo and redo have to change them together.
  EXPECT_EQ(p->GetCopyList().GetCount(), 1);
  EXPECT_EQ(p->GetCopiesMade(), 1);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(p->GetCopiesMade(), 2);
  // Undone and dropped from the history, the task deletes its copies (the sanitizer
  // build reports a leak or a second delete).
  mgr_->Undo(nullptr);
  mgr_ = std::make_unique<CTaskManager>();
  EXPECT_EQ(p->GetCopyList().GetCount(), 1);
}

TEST_F(CopyTasks, AFillArrayOfTwoRowsAndThreeColumnsAddsFiveCopies) {
  EPattern* p = Add(RectPattern(2, 2));
  Place(p, {5, -5}, true);
  // Two rows of three columns are six places, and the original holds the first, so five copies are
  // new. With a step of 2.25 the columns stand at x 5, 7.25 and 9.5 and the rows at y -5 and
  // -7.25.
  auto* task = new TCStepEach(dc_.get(), &table_, &material_, point2d(2.25, 2.25), 2, 3);
  RunOnce(task);
  EXPECT_EQ(task->GetNewCopies().GetCount(), 5);
  EXPECT_EQ(Count(), 6);
  EXPECT_EQ(p->GetCopiesMade(), 6);
  // Rows grow down the material.
  bool below = false, far = false;
  // The whole list is searched so that the test does not depend on the order in which the array is
  // filled.
  for (POSITION pos = task->GetNewCopies().GetHeadPosition(); pos;) {
    const point2d at = task->GetNewCopies().GetNextCopy(pos)->GetPosition();
    below = below || at == point2d(5, -7.25);
    far = far || at == point2d(9.5, -7.25);
  }
  EXPECT_TRUE(below);
  EXPECT_TRUE(far);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 1);
}

// Flips

TEST_F(CopyTasks, TwoFlipsGiveTheOriginalFlagsAndUndoRestoresThemExactly) {
  EPattern* p = Add(RectPattern(2, 1));
  Copy* plain = Place(p, {5, -5}, true);
  Copy* flipped = Place(p, {10, -5}, true);
  flipped->SetHFlip(true);
  flipped->UpdateData();
  // The flip reverses each copy's own flag instead of setting one value for all, so a mixed
  // selection stays mixed.
  RunOnce(new TCFlip(dc_.get(), &table_, true));
  EXPECT_TRUE(plain->GetHFlip());
  EXPECT_FALSE(flipped->GetHFlip());
  RunOnce(new TCFlip(dc_.get(), &table_, true));
  EXPECT_FALSE(plain->GetHFlip());
  EXPECT_TRUE(flipped->GetHFlip());
  EXPECT_EQ(mgr_->GetTaskID(), 32899);

  // A vertical flip clears the horizontal one; its undo brings both flags back.
  RunOnce(new TCFlip(dc_.get(), &table_, false));
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Flip Vertical"));
  EXPECT_TRUE(flipped->GetVFlip());
  EXPECT_FALSE(flipped->GetHFlip());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(flipped->GetHFlip());
  EXPECT_FALSE(flipped->GetVFlip());
  mgr_->Redo(nullptr);
  EXPECT_TRUE(flipped->GetVFlip());
  EXPECT_FALSE(flipped->GetHFlip());
}

// Turns

TEST_F(CopyTasks, RotateToZeroOnCopiesAtZeroLeavesNoUndoStep) {
  EPattern* p = Add(RectPattern(2, 1));
  Place(p, {5, -5}, true);
  RunOnce(new TCRotateZero(dc_.get(), &table_));
  EXPECT_FALSE(mgr_->CanUndo());
  // The copy at zero is still selected as well. One copy that really turns is enough to keep the
  // step.
  Copy* turned = Place(p, {10, -5}, true, 0.7);
  RunOnce(new TCRotateZero(dc_.get(), &table_));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(turned->GetRotation().rads, 0.0);
  mgr_->Undo(nullptr);
  // Compared exactly: undo has to bring back the old angle itself, not one computed by turning
  // back.
  EXPECT_EQ(turned->GetRotation().rads, 0.7);
  mgr_->Redo(nullptr);
  EXPECT_EQ(turned->GetRotation().rads, 0.0);
}

TEST_F(CopyTasks, ARightDragOfNinetyPixelsTurnsNinetyDegreesAndWithControlNine) {
  EPattern* p = Add(RectPattern(2, 1));
  Copy* c = Place(p, {20, -20}, true);
  // 10 device units an inch: 9 inches are 90 pixels.
  ASSERT_TRUE(Drag(NewRotate(), {{20, -20}, {20.5, -20}, {26, -20}, {29, -20}}));
  EXPECT_NEAR(c->GetRotation().rads, kPi / 2, 1e-12);
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Rotate Copy"));
  mgr_->Undo(nullptr);
  EXPECT_NEAR(c->GetRotation().rads, 0.0, 1e-12);
  EXPECT_EQ(c->GetPosition(), point2d(20, -20));
  ASSERT_TRUE(Drag(NewRotate(), {{20, -20}, {20.5, -20}, {26, -20}, {29, -20}}, MK_CONTROL));
  // Control reduces the turn to a tenth, so the same 90 pixels give 9 degrees where they gave 90
  // before.
  EXPECT_NEAR(c->GetRotation().rads, 9 * kDeg, 1e-12);
}

TEST_F(CopyTasks, SeveralCopiesTurnAboutTheCentreOfTheirBox) {
  EPattern* p = Add(RectPattern(2, 2));
  Copy* a = Place(p, {10, -20}, true);
  Copy* b = Place(p, {20, -20}, true);
  ASSERT_TRUE(Drag(NewRotate(), {{15, -20}, {15.5, -20}, {24, -20}}));
  // The box runs from x 9 to 21, so its centre is (15, -20). A quarter turn carries the left copy
  // from 5 inches left of the centre to 5 below it, and the right one to 5 above.
  EXPECT_NEAR(a->GetPosition().x, 15, 1e-9);
  EXPECT_NEAR(a->GetPosition().y, -25, 1e-9);
  EXPECT_NEAR(b->GetPosition().y, -15, 1e-9);
  mgr_->Undo(nullptr);
  EXPECT_EQ(a->GetPosition(), point2d(10, -20));
  EXPECT_EQ(a->GetRotation().rads, 0.0);
  // With Shift each turns about its own reference point.
  ASSERT_TRUE(Drag(NewRotate(MK_SHIFT), {{15, -20}, {15.5, -20}, {24, -20}}));
  EXPECT_EQ(a->GetPosition(), point2d(10, -20));
  EXPECT_NEAR(a->GetRotation().rads, kPi / 2, 1e-12);
}

TEST_F(CopyTasks, AConstrainedDragTurnsInStepsAfterSnappingAndUndoesTheSnapToo) {
  EPattern* p = Add(RectPattern(2, 1));
  p->SetRotConstraint(CopyTask::ROT_90);
  Copy* c = Place(p, {20, -20}, true, 10 * kDeg);
  // 60 pixels collect past half a step; the next move turns one whole step.
  ASSERT_TRUE(Drag(NewRotate(), {{20, -20}, {20.5, -20}, {26, -20}, {27, -20}}));
  EXPECT_NEAR(c->GetRotation().rads, kPi / 2, 1e-9);
  mgr_->Undo(nullptr);
  // Undo returns to the 10 degrees from before the drag and not to the angle the copy was snapped
  // to when the drag began.
  EXPECT_EQ(c->GetRotation().rads, 10 * kDeg);
  mgr_->Redo(nullptr);
  EXPECT_NEAR(c->GetRotation().rads, kPi / 2, 1e-9);
  mgr_->Undo(nullptr);
  // A drag that snaps but collects too little to turn leaves no step and takes the
  // snap back.
  EXPECT_FALSE(Drag(NewRotate(), {{20, -20}, {20.5, -20}, {22, -20}}));
  // Two inches are 20 pixels and so 20 degrees, less than half of a 90 degree step. The snap made
  // at the start has to be taken back with the cancelled drag.
  EXPECT_EQ(c->GetRotation().rads, 10 * kDeg);
  // A pattern that may not turn never does.
  p->SetRotConstraint(CopyTask::ROT_NONE);
  EXPECT_FALSE(Drag(NewRotate(), {{20, -20}, {20.5, -20}, {26, -20}, {35, -20}}));
  EXPECT_EQ(c->GetRotation().rads, 10 * kDeg);
}

TEST_F(CopyTasks, IncrementalTurnsSkipEveryCopyWhoseConstraintForbidsThem) {
  EPattern* free = Add(RectPattern(2, 1));
  EPattern* fixed = Add(RectPattern(2, 1));
  fixed->SetRotConstraint(CopyTask::ROT_NONE);
  Copy* a = Place(free, {10, -20}, true);
  Copy* b = Place(fixed, {20, -20}, true);
  // The allowed copy comes first in table order: the forbidden one still stays put.
  RunOnce(NewRotateInc(ID_ROTATE_PLUS90, 1.5707963267949603));
  EXPECT_NEAR(a->GetRotation().rads, kPi / 2, 1e-12);
  EXPECT_EQ(b->GetRotation().rads, 0.0);
  // A copy that is left out also loses its selection, so what remains selected is what was turned.
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(mgr_->GetTaskID(), 32897);
}

// In these cases constraint 0 allows any angle, 2 right angles, 3 half turns and 4 none.
// Constraint 3 goes by the size of the turn: from 90 degrees a half turn is allowed, while a
// quarter turn to 180 is not.
struct TurnCase {
  const char* name;
  int constraint;
  double at;    // degrees
  double turn;  // degrees
  bool allowed;
};

class TurnRules : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnRules, TheConstraintDecides) {
  const TurnCase& c = GetParam();
  // The angles are products with kDeg and so not exact right angles, which the rule has to
  // tolerate.
  EXPECT_EQ(TCRotateInc::TurnAllowed(c.constraint, 0.0f, c.at * kDeg, c.turn * kDeg), c.allowed);
}

// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Constraints, TurnRules,
    ::testing::Values(TurnCase{"freeAnyAngle", 0, 0, 30, true},
                      TurnCase{"rightAnglesQuarter", 2, 0, 90, true},
                      TurnCase{"rightAnglesHalf", 2, 0, 180, true},
                      TurnCase{"rightAnglesEighth", 2, 0, 45, false},
                      TurnCase{"rightAnglesFromVertical", 2, 90, -90, true},
                      TurnCase{"halfTurnsHalf", 3, 0, 180, true},
                      TurnCase{"halfTurnsQuarter", 3, 0, 90, false},
                      TurnCase{"halfTurnsVerticalHalf", 3, 90, 180, true},
                      TurnCase{"halfTurnsVerticalQuarter", 3, 90, 90, false},
                      TurnCase{"noTurn", 4, 0, 90, false}),
    [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

TEST_F(CopyTasks, AShiftedIncrementalTurnIsAboutEachCopysOwnReference) {
  EPattern* p = Add(RectPattern(2, 2));
  Copy* a = Place(p, {10, -20}, true);
  Copy* b = Place(p, {20, -20}, true);
  RunOnce(NewRotateInc(ID_ROTATE_PLUS90, kPi / 2));  // 32892 has the bit of value 4
  EXPECT_EQ(a->GetPosition(), point2d(10, -20));
  EXPECT_EQ(b->GetPosition(), point2d(20, -20));
  RunOnce(NewRotateInc(ID_ROTATE_PLUS45, kPi / 4));  // 32891 turns about the centre
  // The centre of the two copies is (15, -20), so an eighth turn moves the left one from (10, -20)
  // to about (11.46, -23.54).
  EXPECT_FALSE(Near(a->GetPosition(), {10, -20}, 1e-6));
}

// Delete and paste

TEST_F(CopyTasks, DeleteTakesTheCopiesOffAndUndoPutsThemBack) {
  EPattern* p = Add(RectPattern(2, 2));
  Copy* a = Place(p, {5, -5}, true);
  Place(p, {10, -5});
  // The copy to be deleted is made the current one, so that the test sees whether the table lets
  // go of it.
  table_.SetCurCopy(a);
  RunOnce(new TCDelete(dc_.get(), &table_));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(table_.GetCurCopy(), nullptr);
  EXPECT_EQ(p->GetCopyList().GetCount(), 1);
  EXPECT_EQ(p->GetCopiesMade(), 1);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 2);
  // The same copy object comes back and not a new one, so pointers to it held by other tasks stay
  // valid.
  EXPECT_NE(p->GetCopyList().Find(a), nullptr);
  EXPECT_EQ(p->GetCopiesMade(), 2);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 1);
  // The task holds the copy now and deletes it with itself.
  mgr_ = std::make_unique<CTaskManager>();
  EXPECT_EQ(p->GetCopyList().GetCount(), 1);
}

TEST_F(CopyTasks, PasteLeavesOutTheCopiesAnEnforcedQuotaHasNoRoomFor) {
  EPattern* p = Quota(Add(RectPattern(2, 2)), 3, true);
  Place(p, {5, -5});
  Place(p, {10, -5});
  // Three copies as reading the clipboard makes them: listed and counted.
  CCopyList pasted;
  // Building a copy already enters it in the pattern's list and count, although it is not on the
  // table. The pattern counts five copies at this point.
  for (int i = 0; i < 3; ++i) pasted.AddTail(new Copy(point2d(20.0 + 3 * i, -5), angle(0.0), p, false));
  auto* task = new TCPaste(dc_.get(), &table_, &material_, &pasted, point2d(1, 1));
  RunOnce(task);
  // Two copies are on the table and the quota is 3, so one goes in and two are left out. Had the
  // task counted the pasted copies as made already, there would be no room at all.
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(task->GetLeftOut(), 2);
  EXPECT_EQ(p->GetCopyList().GetCount(), 3);
  EXPECT_EQ(p->GetCopiesMade(), 3);
  const Copy* in = static_cast<Copy*>(task->GetPasted().GetHead());
  // The first pasted copy stood at (20, -5) and is moved by (1, 1).
  EXPECT_EQ(in->GetPosition(), point2d(21, -4));
  EXPECT_TRUE(in->IsSelected());
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(p->GetCopiesMade(), 2);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(p->GetCopiesMade(), 3);
}

TEST_F(CopyTasks, APasteWithNothingToPlaceIsCancelledAndFreesItsCopies) {
  EPattern* p = Quota(Add(RectPattern(2, 2)), 1, true);
  Place(p, {5, -5});
  CCopyList pasted;
  pasted.AddTail(new Copy(point2d(20, -5), angle(0.0), p, false));
  RunOnce(new TCPaste(dc_.get(), &table_, &material_, &pasted, point2d(1, 1)));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(Count(), 1);
  // The copy entered itself in the pattern's list when it was built, so the cancelled task has to
  // take it out again. Otherwise the quota would count a copy that is nowhere on the table.
  EXPECT_EQ(p->GetCopyList().GetCount(), 1);
  EXPECT_EQ(p->GetCopiesMade(), 1);
}

// Align and flip the table

TEST_F(CopyTasks, AlignTurnsTheAlignElementAlongTheTable) {
  EPattern* p = Add(SquareWithGrain({-1, -1}, {0, 0}, {std::cos(0.5), std::sin(0.5)}));
  Copy* copy = Place(p, {10, -10}, true, 0.2);
  RunOnce(new TCAlign(dc_.get(), &table_, &material_, ID_ALIGN_BY_ENTITY_1));
  // The element lies at 0.5 radians in the pattern, so the copy has to end at -0.5 for it to run
  // along the table. The cosine accepts any number of full turns, but it does not accept the
  // opposite direction.
  EXPECT_NEAR(std::cos(copy->GetRotation().rads + 0.5), 1.0, 1e-12);
  mgr_->Undo(nullptr);
  EXPECT_EQ(copy->GetRotation().rads, 0.2);
  // Kind 2 has no element: nothing turns and no step is kept.
  RunOnce(new TCAlign(dc_.get(), &table_, &material_, ID_ALIGN_BY_ENTITY_2));
  // The one entry is the first alignment; the cancelled one was not added.
  EXPECT_EQ(mgr_->GetHistory().GetCount(), 1);
}

TEST_F(CopyTasks, FlipTableTwiceRestoresThePositions) {
  // With no copies on the table there is nothing to mirror, so the task cancels itself.
  RunOnce(new TCFlipTable(dc_.get(), &table_));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(mgr_->IsCanceled());
  EPattern* p = Add(RectPattern(2, 2));
  Copy* c = Place(p, {10, -5});
  RunOnce(new TCFlipTable(dc_.get(), &table_));
  // The table is mirrored across its width of 60 inches: y becomes -60 - y, so -5 goes to -55 and
  // x stays. The copy is flipped as well, so that the layout is a true mirror image.
  EXPECT_EQ(c->GetPosition(), point2d(10, -55));
  EXPECT_TRUE(c->GetHFlip());
  mgr_->Undo(nullptr);
  EXPECT_EQ(c->GetPosition(), point2d(10, -5));
  EXPECT_FALSE(c->GetHFlip());
}

}  // namespace

}  // namespace test_copytasks
