// The nesting moves on a table: drags of one copy and of a block, arrow pushes and
// directed pushes, their undo and the keys during a drag.
#include <gtest/gtest.h>

#include <cmath>

#include "app/marker/markerids.h"
#include "app/marker/nestmovetask.h"
#include "app/marker/tests/markerfixture.h"
#include "model/tool.h"

namespace test_nestmoves {

using namespace markertest;

namespace {

constexpr double kS = 0.25;            // the default spacing between copies
constexpr double kE = 0.5 + 0.00001;   // the default edge clearance

class NestMoves : public MarkerTest {
 protected:
  CNestMoveTask* NewDrag(int mode, bool snapH = false, bool snapV = false) {
    return new CNestMoveTask(dc_.get(), &material_, &table_.GetCopyList(), 0, mode, 60.0, 144.0, &table_, nullptr,
                             snapH, snapV);
  }
  // Two 2 x 2 squares side by side: A at x 10..12, B at x 15..17, at the same height,
  // so that A's right side faces B's left side and their tops and bottoms line up.
  void TwoSquares() {
    EPattern* sq = Add(RectPattern(2, 2));
    a_ = Place(sq, {11, -12}, true);
    b_ = Place(sq, {16, -12});
  }
  Copy* a_ = nullptr;
  Copy* b_ = nullptr;
};

TEST_F(NestMoves, NestleStopsWithTheSpacingKeptAndUndoRestoresExactly) {
  TwoSquares();
  auto* task = NewDrag(ID_NESTLE);
  // Grabbed at its middle and dragged 3 inches right: 0.25 short of B plus 0.004.
  ASSERT_TRUE(Drag(task, {{11, -12}, {11.5, -12}, {14, -12}}));
  EXPECT_NEAR(b_->GetBoxMin().x - a_->GetBoxMax().x, kS + 0.004, 1e-9);
  EXPECT_EQ(a_->GetPosition().y, -12.0);
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Nestle"));
  mgr_->Undo(nullptr);
  EXPECT_EQ(a_->GetPosition(), point2d(11, -12));
  EXPECT_EQ(a_->GetBoxMin(), point2d(10, -13));
  mgr_->Redo(nullptr);
  EXPECT_NEAR(b_->GetBoxMin().x - a_->GetBoxMax().x, kS + 0.004, 1e-9);
}

TEST_F(NestMoves, AFurtherStepTowardTheNeighbourIsRefusedAndAwayIsFree) {
  TwoSquares();
  auto* task = NewDrag(ID_NESTLE);
  DWORD tick = 1000;
  platform::ScopedHooks hooks(platform::Hooks{nullptr, nullptr, nullptr, [&] { return tick; }, nullptr});
  mgr_->SetStartDelay(200);
  CPoint press = Dev({11, -12});
  mgr_->BeginTask(task, press);
  auto move = [&](point2d p) {
    tick += 150;
    CPoint q = Dev(p);
    mgr_->ContinueTask(0, q);
  };
  move({11.1, -12});
  move({11.2, -12});
  move({14, -12});
  const point2d stopped = a_->GetPosition();
  move({14.6, -12});
  EXPECT_EQ(a_->GetPosition(), stopped);
  move({13, -12});
  EXPECT_NEAR(a_->GetPosition().x, 13.0, 1e-9);
  EXPECT_TRUE(mgr_->EndTask());
}

TEST_F(NestMoves, AGapWithinANinthOfTheSpacingBlocksTheStep) {
  EPattern* sq = Add(RectPattern(2, 2));
  // The gap ahead is s + s/10: less than s/9 to go before the spacing.
  a_ = Place(sq, {11, -12}, true);
  b_ = Place(sq, {13 + kS + kS / 10, -11});
  ASSERT_FALSE(Drag(NewDrag(ID_NESTLE), {{11, -12}, {11.5, -12}, {13, -12}}));
  EXPECT_EQ(a_->GetPosition(), point2d(11, -12));
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(NestMoves, AnEdgeAlongTheMotionKeepsTheSpacingAtItsNearEnd) {
  // B a little higher than A, so only B's bottom edge and A's top edge meet the band of
  // the spacing: A stops the spacing short of B's corner (not one and a half spacings),
  // and the corners still keep the spacing between them.
  EPattern* sq = Add(RectPattern(2, 2));
  a_ = Place(sq, {11, -12}, true);
  b_ = Place(sq, {16, -12 + 2.1});
  ASSERT_TRUE(Drag(NewDrag(ID_NESTLE), {{11, -12}, {11.5, -12}, {14, -12}}));
  const double dx = b_->GetBoxMin().x - a_->GetBoxMax().x;
  EXPECT_NEAR(dx, kS + 0.004, 1e-9);
  const double dy = b_->GetBoxMin().y - a_->GetBoxMax().y;
  EXPECT_GE(std::hypot(dx, dy), kS);
}

TEST_F(NestMoves, ACopyAlreadyTooCloseIsNotHeldByTheNeighboursNearerEdges) {
  EPattern* sq = Add(RectPattern(2, 2));
  // Left overlapping B by a tenth in Move Freely.
  a_ = Place(sq, {11, -12}, true);
  b_ = Place(sq, {12.9, -11});
  ASSERT_TRUE(Drag(NewDrag(ID_NESTLE), {{11, -12}, {11.5, -12}, {12, -12}}));
  EXPECT_NEAR(a_->GetPosition().x, 12.0, 1e-9);
}

TEST_F(NestMoves, AViewReinitialisingADragKeepsTheBoxWhereTheCopyIs) {
  EPattern* sq = Add(RectPattern(2, 2));
  a_ = Place(sq, {11, -12}, true);
  auto* task = NewDrag(ID_NESTLE);
  DWORD tick = 1000;
  platform::ScopedHooks hooks(platform::Hooks{nullptr, nullptr, nullptr, [&] { return tick; }, nullptr});
  mgr_->SetStartDelay(200);
  CPoint press = Dev({11, -12});
  mgr_->BeginTask(task, press);
  for (point2d p : {point2d(11, -12), point2d(11.1, -12), point2d(11, -4)}) {
    tick += 150;
    CPoint q = Dev(p);
    mgr_->ContinueTask(0, q);
  }
  // A press on the copy during the drag re-initialises the task; the top edge still
  // stops the copy at the clearance.
  mgr_->InitTask();
  tick += 150;
  CPoint up = Dev({11, 2});
  mgr_->ContinueTask(0, up);
  ASSERT_TRUE(mgr_->EndTask());
  EXPECT_NEAR(a_->GetBoxMax().y, -kE, 1e-9);
}

TEST_F(NestMoves, MoveFreelyOverlapsButKeepsTheEdgeClearance) {
  TwoSquares();
  ASSERT_TRUE(Drag(NewDrag(ID_MOVE_FREELY), {{11, -12}, {11.5, -12}, {16, -12}}));
  EXPECT_NEAR(a_->GetPosition().x, 16.0, 1e-9);
  // Dragged far past the top and the table's start: it stops at the clearance.
  ASSERT_TRUE(Drag(NewDrag(ID_MOVE_FREELY), {{16, -12}, {16.5, -12}, {-30, 30}}));
  EXPECT_NEAR(a_->GetBoxMax().y, -kE, 1e-9);
  EXPECT_NEAR(a_->GetBoxMin().x, kE, 1e-9);
}

TEST_F(NestMoves, ADragEndedWithinTheStartDelayLeavesNoUndoStep) {
  TwoSquares();
  // Every move comes 50 ms after the last: the task never gets past its delay.
  EXPECT_FALSE(Drag(NewDrag(ID_NESTLE), {{11, -12}, {12, -12}, {13, -12}}, 0, 50));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(a_->GetPosition(), point2d(11, -12));
  // A drag of no length, after the delay, leaves none either.
  EXPECT_FALSE(Drag(NewDrag(ID_NESTLE), {{11, -12}, {11, -12}, {11, -12}}));
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(NestMoves, ACopyAboveTheTopEdgeComesBackToTheClearance) {
  EPattern* sq = Add(RectPattern(2, 2));
  // Placed a inch above the material's top edge in Move Freely.
  a_ = Place(sq, {11, 0}, true);
  ASSERT_TRUE(Drag(NewDrag(ID_NESTLE), {{11, 0}, {11, 0.5}, {11, 3}}));
  EXPECT_NEAR(a_->GetBoxMax().y, -kE, 1e-9);
}

TEST_F(NestMoves, BumpLinesStopLeftwardNestlesNearTheCursor) {
  EPattern* sq = Add(RectPattern(2, 2));
  a_ = Place(sq, {31, -12}, true);
  table_.CompileStats();
  // Inserted out of order; 27 lies more than 4 inches right of the cursor at 22, so 20
  // is the line at the cursor's left.
  point2d unused;
  for (double x : {27.0, 20.0, 10.0}) {
    table_.InsertBumpLine(*dc_);
    const int i = table_.GetSelectedBumpLine();
    table_.MoveBumpLine(unused, x - table_.GetBumpLine(i), 0, *dc_);
  }
  ASSERT_EQ(table_.GetBumpLine(0), 27.0);
  ASSERT_TRUE(Drag(NewDrag(ID_NESTLE), {{31.9, -12}, {31, -12}, {22, -12}}));
  EXPECT_NEAR(a_->GetBoxMin().x, 20 + kE, 1e-9);
  ASSERT_TRUE(Drag(NewDrag(ID_NESTLE), {{22.4, -12}, {22, -12}, {7, -12}}));
  EXPECT_NEAR(a_->GetBoxMin().x, 10 + kE, 1e-9);
  // The cursor more than 4 inches left of every line: the move goes to the table's start.
  ASSERT_TRUE(Drag(NewDrag(ID_NESTLE), {{11, -12}, {10.5, -12}, {-2, -12}}));
  EXPECT_NEAR(a_->GetBoxMin().x, kE, 1e-9);
  // Constrain does not stop at bump lines.
  a_->Move(point2d(30, 0));
  ASSERT_TRUE(Drag(NewDrag(ID_CONSTRAIN), {{31.9, -12}, {31, -12}, {22, -12}}));
  EXPECT_NEAR(a_->GetBoxMin().x, 22 - (31.9 - (30 + kE)), 1e-9);
}

TEST_F(NestMoves, SpaceTogglesNestleAndShiftConstrainsWhileHeld) {
  TwoSquares();
  auto* task = NewDrag(ID_NESTLE);
  CPoint press = Dev({11, -12});
  mgr_->BeginTask(task, press);
  mgr_->OnKeyDown(VK_SPACE, 1, 0);
  // A second key before the view asks is ignored.
  mgr_->OnKeyDown(VK_SHIFT, 1, 0);
  EXPECT_EQ(mgr_->GetMode(), ID_MOVE_FREELY);
  mgr_->OnKeyDown(VK_SHIFT, 1, 0);
  EXPECT_EQ(task->GetTaskID(), static_cast<int>(ID_CONSTRAIN));
  EXPECT_EQ(task->GetDescription(), CString("Constrain"));
  EXPECT_EQ(mgr_->GetMode(), ID_MOVE_FREELY);
  // Auto-repeat is ignored.
  mgr_->OnKeyDown(VK_SPACE, 2, 0);
  EXPECT_EQ(mgr_->GetMode(), ID_MOVE_FREELY);
  mgr_->CancelTask();
}

TEST_F(NestMoves, ShiftKeepsTheDragToItsLongerAxis) {
  EPattern* sq = Add(RectPattern(2, 2));
  a_ = Place(sq, {11, -12}, true);
  ASSERT_TRUE(Drag(NewDrag(ID_NESTLE), {{11, -12}, {11.5, -12}, {15, -11}}, MK_SHIFT));
  EXPECT_EQ(a_->GetPosition().y, -12.0);
  EXPECT_NEAR(a_->GetPosition().x, 15.0, 1e-9);
}

TEST_F(NestMoves, VerticalStripesSnapTheAlignmentLine) {
  // A grain line one inch in from the piece's left side, marked to align vertically.
  EPattern* p = Add(SquareWithGrain({0, 0}, {1, 0.5}, {1, 1.5}));
  // Stripes at 3, 8, 13 ... (start 3, repeat 5): the line lies on the one at 8.
  a_ = Place(p, {7, -13}, true);
  ASSERT_NE(a_->GetVAlignEntity(), nullptr);
  const auto line = [&] { return a_->GetVAlignEntity()->GetStartPt().x; };
  EXPECT_FALSE(Drag(NewDrag(ID_MOVE_FREELY, false, true), {{8, -12}, {8.5, -12}, {10, -12}}));
  EXPECT_NEAR(line(), 8.0, 1e-9);
  ASSERT_TRUE(Drag(NewDrag(ID_MOVE_FREELY, false, true), {{8, -12}, {8.5, -12}, {11, -12}}));
  EXPECT_NEAR(line(), 13.0, 1e-9);
  // Off a stripe, a drag either way lands on the nearest stripe on that side.
  a_->Move(point2d(1, 0));
  ASSERT_TRUE(Drag(NewDrag(ID_MOVE_FREELY, false, true), {{15, -12}, {15.5, -12}, {16, -12}}));
  EXPECT_NEAR(line(), 18.0, 1e-9);
  a_->Move(point2d(1, 0));
  ASSERT_TRUE(Drag(NewDrag(ID_MOVE_FREELY, false, true), {{16, -12}, {15.5, -12}, {15, -12}}));
  EXPECT_NEAR(line(), 18.0, 1e-9);
}

// Arrow pushes

class ArrowPushes : public NestMoves {
 protected:
  CArrowNestTask* NewPush(int direction, bool control = false) {
    return new CArrowNestTask(dc_.get(), &material_, &table_.GetCopyList(), control, direction, 60.0, 144.0, &table_);
  }
};

TEST_F(ArrowPushes, UpMovesTheUpperCopyFirstSoTheLowerStopsAgainstIt) {
  // One column: a 4-inch-wide copy above a 2-inch one, both selected.
  Copy* upper = Place(Add(RectPattern(4, 2)), {11, -19}, true);
  Copy* lower = Place(Add(RectPattern(2, 2)), {11, -29}, true);
  RunOnce(NewPush(0));
  EXPECT_NEAR(upper->GetBoxMax().y, -kE, 1e-9);
  EXPECT_NEAR(upper->GetBoxMin().y - lower->GetBoxMax().y, kS + 0.004, 1e-9);
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Arrow Nest"));
  EXPECT_EQ(mgr_->GetTaskID(), 32878);
  mgr_->Undo(nullptr);
  EXPECT_EQ(upper->GetPosition(), point2d(11, -19));
  EXPECT_EQ(lower->GetPosition(), point2d(11, -29));
}

TEST_F(ArrowPushes, ControlMovesHalfADeviceUnitAtTheZoom) {
  Copy* c = Place(Add(RectPattern(2, 2)), {10, -30}, true);
  RunOnce(NewPush(0, true));
  EXPECT_NEAR(c->GetPosition().y, -30 + 0.5 * tfm_.D2D(1), 1e-12);
  RunOnce(NewPush(3, true));
  EXPECT_NEAR(c->GetPosition().x, 10 - 0.5 * tfm_.D2D(1), 1e-12);
}

TEST_F(ArrowPushes, ACopyAtTheEdgeLeavesNoUndoStep) {
  Copy* c = Place(Add(RectPattern(2, 2)), {11, -29}, true);
  RunOnce(NewPush(3));
  EXPECT_NEAR(c->GetBoxMin().x, kE, 1e-9);
  const point2d there = c->GetPosition();
  ASSERT_EQ(mgr_->GetHistory().GetCount(), 1);
  RunOnce(NewPush(3));
  EXPECT_EQ(c->GetPosition(), there);
  EXPECT_EQ(mgr_->GetHistory().GetCount(), 1);
}

TEST_F(ArrowPushes, RightAndDownStopAtTheFarEdges) {
  Copy* c = Place(Add(RectPattern(2, 2)), {10, -30}, true);
  RunOnce(NewPush(2));
  EXPECT_NEAR(c->GetBoxMax().x, 144 - kE, 1e-9);
  RunOnce(NewPush(1));
  EXPECT_NEAR(c->GetBoxMin().y, -(60 - kE), 1e-9);
}

// Group drags

TEST_F(NestMoves, AGroupStopsWhereItsBoundingRectangleMeetsANeighbour) {
  EPattern* sq = Add(RectPattern(2, 2));
  Copy* top = Place(sq, {11, -12}, true);
  Copy* bottom = Place(sq, {11, -16}, true);
  // C lies level with the gap between the two: only the rectangle meets it.
  Copy* c = Place(Add(RectPattern(2, 1)), {16, -14});
  auto* task = new CGroupNestTask(dc_.get(), &material_, &table_.GetCopyList(), top, 0, ID_NESTLE, 60.0, 144.0,
                                  &table_, nullptr);
  ASSERT_TRUE(Drag(task, {{11, -12}, {11.5, -12}, {16, -12}}));
  EXPECT_NEAR(c->GetBoxMin().x - top->GetBoxMax().x, kS + 0.004, 1e-9);
  EXPECT_EQ(top->GetPosition().x, bottom->GetPosition().x);
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Group Nest"));
  top->SetSelected(false);
  mgr_->Undo(nullptr);
  EXPECT_EQ(top->GetPosition(), point2d(11, -12));
  EXPECT_EQ(bottom->GetPosition(), point2d(11, -16));
  EXPECT_TRUE(top->IsSelected());
}

TEST_F(NestMoves, AGroupNeedsMoreThanOneCopy) {
  Copy* only = Place(Add(RectPattern(2, 2)), {11, -12}, true);
  auto* task = new CGroupNestTask(dc_.get(), &material_, &table_.GetCopyList(), only, 0, ID_NESTLE, 60.0, 144.0,
                                  &table_, nullptr);
  Drag(task, {{11, -12}, {11.5, -12}, {16, -12}});
  EXPECT_TRUE(mgr_->IsCanceled());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(only->GetPosition(), point2d(11, -12));
}

// Directed pushes

TEST_F(NestMoves, ADirectedPushShorterThanHalfAnInchLeavesNoUndoStep) {
  Copy* c = Place(Add(RectPattern(2, 2)), {31, -29}, true);
  auto* task = new CDirectedNestTask(dc_.get(), &material_, &table_.GetCopyList(), 0, ID_DIRECTED_NESTLE, 60.0,
                                     144.0, c, &table_, nullptr);
  // The band runs from the copy's reference point to the cursor.
  EXPECT_FALSE(Drag(task, {{31.1, -28.9}, {31.2, -28.9}, {31.3, -28.9}}));
  EXPECT_EQ(c->GetPosition(), point2d(31, -29));
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(NestMoves, ADirectedPushGoesTowardTheCursorThenAlongTheAxes) {
  Copy* c = Place(Add(RectPattern(2, 2)), {31, -29}, true);
  Copy* block = Place(Add(RectPattern(2, 58)), {11, -30});
  auto* task = new CDirectedNestTask(dc_.get(), &material_, &table_.GetCopyList(), 0, ID_DIRECTED_NESTLE, 60.0,
                                     144.0, c, &table_, nullptr);
  // Aimed up and to the left: it ends in the corner between the top edge and the block.
  ASSERT_TRUE(Drag(task, {{31, -29}, {30, -28}, {25, -25}}));
  EXPECT_NEAR(c->GetBoxMax().y, -kE, 1e-9);
  // Stopped by the block on the slant, then blocked from going closer.
  const double gap = c->GetBoxMin().x - block->GetBoxMax().x;
  EXPECT_GE(gap, kS);
  EXPECT_LE(gap, kS + 0.004 + 1e-9);
  EXPECT_EQ(task->GetTaskID(), 32877);
  mgr_->Undo(nullptr);
  EXPECT_EQ(c->GetPosition(), point2d(31, -29));
}

}  // namespace

}  // namespace test_nestmoves
