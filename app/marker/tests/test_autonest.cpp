// Quick nest and the placing of the nesting engine's result.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/marker/tcautonest.h"
#include "app/marker/tests/markerfixture.h"

namespace test_autonest {

using namespace markertest;

namespace {

class QuickNest : public MarkerTest {
 protected:
  // Adds a w by h inch pattern that asks for the given number of copies. With the quota multiplier
  // at 1 the demand is that number itself, so the totals in the tests are plain sums.
  EPattern* Wanted(double w, double h, int copies) {
    EPattern* p = Add(RectPattern(w, h));
    p->SetCopiesRequired(copies);
    p->SetQuotaMultiplier(1);
    return p;
  }
};

TEST_F(QuickNest, PlacesEveryCopyInsideTheMaterialWithoutOverlaps) {
  std::vector<EPattern*> order{Wanted(6, 20, 2), Wanted(4, 12, 3), Wanted(3, 7, 4), Wanted(2, 3, 2)};
  auto* task = new TCAutoNest(dc_.get(), &material_, &table_, order);
  RunOnce(task, {140, -30});
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetTaskID(), 33179);
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Autonest Patterns"));
  // The order asks for 2 + 3 + 4 + 2 = 11 copies. The task's own list and the table's list are
  // both counted, so a copy that was made but not put on the table shows up here.
  EXPECT_EQ(task->GetCreated().GetCount(), 11);
  EXPECT_EQ(table_.GetCopyList().GetCount(), 11);
  EXPECT_FALSE(table_.CheckErrors(1, 1, tfm_)) << "overlapping copies";
  EXPECT_FALSE(table_.CheckErrors(1, 0, tfm_)) << "copies out of bounds";
  // Nested at the table's start, not strewn along it.
  table_.CompileStats();
  // The copies cover 240 + 144 + 84 + 12 = 480 square inches, a little over 8 inches of length in
  // a column 59 inches high. The limit of 40 leaves ample room for waste and still catches copies
  // spread along the table.
  EXPECT_LT(table_.GetTableMaxPt().x, 40.0);
  for (POSITION pos = task->GetCreated().GetHeadPosition(); pos;)
    EXPECT_FALSE(task->GetCreated().GetNextCopy(pos)->IsSelected());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(table_.GetCopyList().IsEmpty());
  // Undo has to empty the pattern's own copy list as well as the table's, or the two would
  // disagree about what is placed.
  EXPECT_EQ(order[2]->GetCopyList().GetCount(), 0);
  mgr_->Redo(nullptr);
  EXPECT_EQ(table_.GetCopyList().GetCount(), 11);
  EXPECT_EQ(order[2]->GetCopiesMade(), 4);
  mgr_->Undo(nullptr);
  mgr_ = std::make_unique<CTaskManager>();  // the undone task deletes its copies
}

TEST_F(QuickNest, PatternsTallerThanAColumnStillEndTheLoop) {
  // Neither fits a fresh column of 60 - 2 x 0.5 inches: each goes in on its own.
  std::vector<EPattern*> order{Wanted(3, 59.5, 1), Wanted(3, 59.8, 1), Wanted(2, 4, 2)};
  auto* task = new TCAutoNest(dc_.get(), &material_, &table_, order);
  RunOnce(task, {140, -30});
  // 1 + 1 + 2 = 4, so the patterns 59.5 and 59.8 inches high are placed although a fresh column
  // offers 59. A loop that kept opening columns until such a pattern fitted would not end.
  EXPECT_EQ(task->GetCreated().GetCount(), 4);
}

TEST_F(QuickNest, TheSelectedCopiesOfTheTableStayWhereTheyAre) {
  // This copy is selected but its pattern is not in the order. The nest must move neither it nor
  // take it away on undo, which is why one copy remains at the end.
  Copy* mine = Place(Add(RectPattern(2, 2)), {80, -30}, true);
  RunOnce(new TCAutoNest(dc_.get(), &material_, &table_, {Wanted(3, 5, 2)}), {140, -30});
  EXPECT_EQ(mine->GetPosition(), point2d(80, -30));
  mgr_->Undo(nullptr);
  EXPECT_EQ(table_.GetCopyList().GetCount(), 1);
}

TEST_F(QuickNest, NoPatternsOrNoCopiesLeaveNoUndoStep) {
  RunOnce(new TCAutoNest(dc_.get(), &material_, &table_, {}));
  EXPECT_FALSE(mgr_->CanUndo());
  // A demand of zero has to count as nothing to do, like the empty order above; otherwise the user
  // would get an undo step that changes nothing.
  RunOnce(new TCAutoNest(dc_.get(), &material_, &table_, {Wanted(3, 5, 0)}));
  EXPECT_FALSE(mgr_->CanUndo());
}

// The engine's result

class NestResult : public MarkerTest {
 protected:
  void SetUp() override {
    MarkerTest::SetUp();
    // A box from x 0 to 4 and y -2 to 0 about the pattern's origin.
    piece_ = Add(PolyPattern({{0, -2}, {4, -2}, {4, 0}, {0, 0}}));
    // Session pieces name their pattern by this number. The box's top left corner is the pattern's
    // origin, so for an unturned piece the copy's position is the corner given by the offset.
    piece_->SetNestNumber(5);
  }
  // Builds a piece as the session file would give it. The rotation is in thousandths of a degree,
  // so 90000 is a quarter turn. It is static so that a lambda without captures can call it.
  static NestSessionPiece At(int number, point2d first, double rotation = 0, int flip = 0) {
    NestSessionPiece p;
    p.number = number;
    p.offset[0] = first;
    p.rotation = rotation;
    p.flip = flip;
    return p;
  }
  EPattern* piece_ = nullptr;
};

TEST_F(NestResult, APieceIsPlacedByItsBoxInCentimetres) {
  // No pattern has the number 7, so the second piece is skipped and one copy is placed.
  auto* task = new TCNestResult({At(5, {10, 5}), At(7, {1, 1})}, &patterns_, &table_, &material_);
  RunOnce(task);
  ASSERT_EQ(task->GetPlaced().GetCount(), 1);
  const Copy* c = static_cast<Copy*>(task->GetPlaced().GetHead());
  // Session y runs down and table y runs up, hence the minus sign: 10 cm is 3.9370079 inches and 5
  // cm is 1.96850395. The typed value is rounded at the seventh decimal, which the tolerance of
  // 1e-7 allows for.
  EXPECT_TRUE(Near(c->GetPosition(), {3.9370079, -1.9685040}, 1e-7));
  EXPECT_EQ(c->GetPattern(), piece_);
  EXPECT_EQ(piece_->GetCopiesMade(), 1);
  EXPECT_EQ(mgr_->GetTaskID(), 33178);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(table_.GetCopyList().IsEmpty());
  EXPECT_EQ(piece_->GetCopyList().GetCount(), 0);
  mgr_->Redo(nullptr);
  EXPECT_EQ(table_.GetCopyList().GetCount(), 1);
}

TEST_F(NestResult, TurnedFlippedAndShiftedPieces) {
  NestSessionPiece p = At(5, {10, 5}, 90000, 1);
  // The three offsets add up: (10, 5) + (1, 0) + (0, 1) gives (11, 6) centimetres for the box's
  // corner.
  p.offset[1] = point2d(1, 0);
  p.offset[2] = point2d(0, 1);
  auto* task = new TCNestResult({p}, &patterns_, &table_, &material_);
  RunOnce(task);
  ASSERT_EQ(task->GetPlaced().GetCount(), 1);
  const Copy* c = static_cast<Copy*>(task->GetPlaced().GetHead());
  // Turned by -90 degrees the box runs from x -2 to 0 and y -4 to 0; flipped, x 0 to 2.
  EXPECT_TRUE(Near(c->GetPosition(), {11 * 0.39370079, -6 * 0.39370079}, 1e-9));
  point2d lo, hi;
  c->GetOutline().MinMaxPts(lo, hi);
  EXPECT_TRUE(Near(lo, {11 * 0.39370079, -6 * 0.39370079 - 4}, 1e-9)) << "the box lands where the engine put it";
  // Sine and cosine are compared because the same direction may be stored as -90 or as 270
  // degrees.
  EXPECT_NEAR(std::cos(c->GetRotation().rads), 0.0, 1e-12);
  EXPECT_NEAR(std::sin(c->GetRotation().rads), -1.0, 1e-12);
  EXPECT_TRUE(c->GetVFlip());
}

TEST_F(NestResult, NumbersCompareAsSixteenBitsAndUnusableValuesAreSkipped) {
  NestSessionPiece bad = At(5, {NAN, 1});
  // 5 + 65536 keeps 5 in its low sixteen bits and so finds the pattern. The NaN offset and the
  // infinite rotation are dropped, which leaves one copy of three pieces.
  auto* task = new TCNestResult({At(5 + 65536, {10, 5}), bad, At(5, {1, 1}, INFINITY)}, &patterns_, &table_,
                                &material_);
  RunOnce(task);
  EXPECT_EQ(task->GetPlaced().GetCount(), 1);
}

TEST_F(NestResult, AFileThatCannotBeReadCancelsTheTask) {
  int calls = 0;
  NestSessionReader failing = [&](const CString& path, std::vector<NestSessionPiece>&) {
    ++calls;
    EXPECT_EQ(path, CString("/tmp/autonest.ses"));
    return false;
  };
  RunOnce(new TCNestResult("/tmp/autonest.ses", failing, &patterns_, &table_, &material_));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(mgr_->CanUndo());
  NestSessionReader reading = [](const CString&, std::vector<NestSessionPiece>& pieces) {
    pieces.push_back(At(5, {20, 20}));
    return true;
  };
  RunOnce(new TCNestResult("/tmp/autonest.ses", reading, &patterns_, &table_, &material_));
  EXPECT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(table_.GetCopyList().GetCount(), 1);
  // Nothing placed: no undo step.
  RunOnce(new TCNestResult({At(9, {1, 1})}, &patterns_, &table_, &material_));
  // The one entry is the successful read before; the piece numbered 9 matched no pattern and added
  // nothing.
  EXPECT_EQ(mgr_->GetHistory().GetCount(), 1);
}

}  // namespace

}  // namespace test_autonest
