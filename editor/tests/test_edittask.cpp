/*
 * Runs editing tasks through simulated mouse presses and moves and checks where the elements end
 * up, what undo and redo do, and which cursors and status texts appear. The drag tests add lines
 * to the pattern, select one, hand a task to the manager with Press, feed it points with MoveTo,
 * and end it with Finish or CancelTask. Selection matters, because a task begun without one
 * cancels itself. Cursor jumps go through a function shared by all tasks, so the fixture swaps in
 * a recorder and restores the old function afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/edittask.h"
#include "editor/tests/editorsupport.h"
#include "entities/eline.h"
#include "model/docbase.h"
#include "platform/uires.h"
#include "platform/vkeys.h"

namespace test_edittask {
namespace {

using editortest::MoveProbe;
using editortest::Near;

class EditTasks : public editortest::EditorTest {
 protected:
  void SetUp() override {
    editortest::EditorTest::SetUp();
    // The list is static and outlives a single test, so jumps left by an earlier test must go
    // before this one counts its own.
    moves().clear();
    // The lambda needs no capture because moves() is static. The call hands back the function it
    // replaces, which TearDown needs.
    oldMove_ = CTask::SetCursorMoveFn([](int dx, int dy) { moves().push_back(CPoint(dx, dy)); });
  }
  void TearDown() override {
    // Without this, tasks in later tests would still report their jumps to this fixture's list.
    CTask::SetCursorMoveFn(oldMove_);
    editortest::EditorTest::TearDown();
  }
  static std::vector<CPoint>& moves() {
    static std::vector<CPoint> seen;
    return seen;
  }
  // Leaves the task running, so the caller still has to finish or cancel it. The mode goes to the
  // constructor and the flags go to every move, which lets a test tell Ctrl held at the start from
  // Ctrl held while moving.
  MoveProbe* Drag(const point2d& from, const std::vector<point2d>& to, UINT flags = 0, UINT mode = 0) {
    auto* t = new MoveProbe(dc_.get(), mode, &pattern_);
    Press(t, from);
    for (const point2d& p : to) MoveTo(p, flags);
    return t;
  }
  CTask::CursorMoveFn oldMove_ = nullptr;
};

// The line is added without the selected flag, so the press lands on an element but the task has
// nothing to move.
TEST_F(EditTasks, BegunWithNothingSelectedATaskCancelsItselfAndLeavesNoUndoStep) {
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)));
  Press(new MoveProbe(dc_.get(), 0, &pattern_), point2d(0.5, 0.0));
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_TRUE(mgr_->IsCanceled());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(mgr_->GetHistory().IsEmpty());
}

TEST_F(EditTasks, ADragMovesTheSelectionAndUndoAndRedoTakeItBackAndForth) {
  entity* moved = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  entity* still = Add(new ELine(point2d(0.0, 1.0), point2d(1.0, 1.0)));
  // The two steps add up: from (0.5, 0.5) to (1.5, 1.0) is an offset of (1.0, 0.5), which is where
  // a start point at the origin must end.
  Drag(point2d(0.5, 0.5), {point2d(1.0, 0.5), point2d(1.5, 1.0)});
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(Near(moved->GetStartPt(), point2d(1.0, 0.5)));
  EXPECT_TRUE(Near(still->GetStartPt(), point2d(0.0, 1.0)));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Probe Move");

  // Undo and redo both mark the document: after a save and an undo a close asks.
  CKestromDocBase doc(false);
  doc.SetModifiedFlag(FALSE);
  // Deselected by hand so that the check after Undo can only pass if Undo itself restores the
  // selection.
  moved->SetSelected(false);
  mgr_->Undo(&doc);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(Near(moved->GetStartPt(), point2d(0.0, 0.0)));
  EXPECT_TRUE(moved->IsSelected()) << "undo gives the selection back";
  EXPECT_EQ(pattern_.GetCurEnt(), moved);
  // Cleared again, or the mark left by Undo would hide a Redo that sets none.
  doc.SetModifiedFlag(FALSE);
  mgr_->Redo(&doc);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(Near(moved->GetStartPt(), point2d(1.0, 0.5)));
}

TEST_F(EditTasks, ADragThatEndsWhereItBeganLeavesNoStepAndKeepsTheRedoHistory) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  Drag(point2d(0.0, 0.0), {point2d(1.0, 0.0)});
  ASSERT_TRUE(Finish());
  mgr_->Undo(nullptr);
  ASSERT_TRUE(mgr_->CanRedo());
  // Goes 0.5 to the right and back again, for a net offset of zero. Finish then reports false and
  // the step undone above stays available to Redo.
  Drag(point2d(0.5, 0.0), {point2d(1.0, 0.0), point2d(0.5, 0.0)});
  EXPECT_FALSE(Finish());
  EXPECT_TRUE(mgr_->CanRedo());
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(0.0, 0.0)));
}

TEST_F(EditTasks, BegunOnAHandleTheStartJumpsToItAndTheCursorFollows) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  line->SetHitCode(1);
  pattern_.SetCurEnt(line);
  auto* t = new MoveProbe(dc_.get(), 0, &pattern_);
  // The press misses the handle at (1.0, 0.0) by 0.03 to the right and 0.02 upwards. The recorded
  // jump of (-3, 2) takes the cursor back onto it, at 100 pixels to the unit with device y growing
  // downwards.
  Press(t, point2d(1.03, 0.02));
  EXPECT_TRUE(Near(t->GetStartPt(), point2d(1.0, 0.0)));
  ASSERT_EQ(moves().size(), 1u);
  EXPECT_EQ(moves()[0], CPoint(-3, 2));
  // Only the handle follows the mouse.
  MoveTo(point2d(2.0, 0.5));
  EXPECT_TRUE(Near(line->GetEndPt(), point2d(2.0, 0.5)));
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(0.0, 0.0)));
}

TEST_F(EditTasks, StartedWithCtrlAHandleDragMovesTheWholeElement) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  line->SetHitCode(1);
  pattern_.SetCurEnt(line);
  // Ctrl is passed as the mode and the move itself has no flags. Both ends shift by 0.5, although
  // the hit code names the end handle.
  Drag(point2d(1.0, 0.0), {point2d(1.5, 0.0)}, 0, MK_CONTROL);
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(0.5, 0.0)));
  EXPECT_TRUE(Near(line->GetEndPt(), point2d(1.5, 0.0)));
}

// The longer offset is found without regard to sign: (0.3, -1.0) keeps y and sets x back to the
// start's 0. Adding Ctrl to Shift turns the constraint off, so the mouse point stays as it is.
TEST_F(EditTasks, ShiftAloneKeepsTheMouseOnTheAxisOfTheLongerMove) {
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  struct Case {
    UINT flags;
    point2d mouse;
    int constrained;
    point2d at;
    int cursor;
  } cases[] = {
      {MK_SHIFT, {1.0, 0.3}, 1, {1.0, 0.0}, CTask::CURSOR_SIZEWE},
      {MK_SHIFT, {0.3, -1.0}, 1, {0.0, -1.0}, CTask::CURSOR_SIZENS},
      {MK_SHIFT | MK_CONTROL, {1.0, 0.3}, 0, {1.0, 0.3}, 0},
      {0, {1.0, 0.3}, 0, {1.0, 0.3}, 0},
  };
  for (const Case& c : cases) {
    auto* t = new MoveProbe(dc_.get(), 0, &pattern_);
    Press(t, point2d(0.0, 0.0));
    // Drops cursors set by the press, so an empty list below means the constraint chose none; the
    // table writes that as 0.
    cursors().clear();
    // Set directly instead of through MoveTo, so that ConstrainMousePt is the only thing that can
    // change the point.
    t->m_CurPt = c.mouse;
    EXPECT_EQ(t->ConstrainMousePt(c.flags), c.constrained);
    EXPECT_TRUE(Near(t->GetCurPt(), c.at)) << c.flags;
    EXPECT_EQ(cursors().empty() ? 0 : cursors().back(), c.cursor);
    mgr_->CancelTask();
  }
}

TEST_F(EditTasks, WithCtrlAStepEndsOnTheSnapPointAndTheCursorTellsItsKind) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  line->SetHitCode(0);
  pattern_.SetCurEnt(line);
  Add(new ELine(point2d(3.0, 0.05), point2d(5.0, 2.0)));
  auto* t = new MoveProbe(dc_.get(), 0, &pattern_);
  Press(t, point2d(0.0, 0.0));
  cursors().clear();
  // The mouse stops 0.1 left of and 0.05 below the other line's start, and the dragged handle
  // lands exactly on that start.
  MoveTo(point2d(2.9, 0.0), MK_CONTROL);
  EXPECT_TRUE(t->IsSnapped());
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(3.0, 0.05)));
  EXPECT_EQ(cursors().back(), 136);
  // Let go of Ctrl: the next step starts from the snap point and follows the mouse.
  MoveTo(point2d(2.0, 0.0));
  EXPECT_FALSE(t->IsSnapped());
  // The step from the snap point is (-1.0, -0.05). Measured from the last mouse position (2.9,
  // 0.0) instead, it would leave the handle at (2.1, 0.05).
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(2.0, 0.0)));
  // Ctrl far from anything: the snap-on cursor.
  MoveTo(point2d(-4.0, -4.0), MK_CONTROL);
  EXPECT_EQ(cursors().back(), EditTask::CURSOR_SNAP_ON);
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(-4.0, -4.0)));
}

TEST_F(EditTasks, TheFirstMoveDrawsFastAndTheEndInFullAgain) {
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  // With no points to visit this is only a press, which must not switch to fast drawing yet.
  Drag(point2d(0.5, 0.0), {});
  EXPECT_FALSE(dc_->GetFast());
  // Forgets earlier output, so the count below comes from the move alone.
  rec_.Clear();
  MoveTo(point2d(0.6, 0.0));
  EXPECT_TRUE(dc_->GetFast());
  EXPECT_TRUE(dc_->IsInMotion());
  EXPECT_GT(rec_.OutputCount(), 0) << "the moved element is drawn";
  Finish();
  EXPECT_FALSE(dc_->GetFast());
  EXPECT_FALSE(dc_->IsInMotion());
}

TEST_F(EditTasks, TheStatusLineShowsTheTaskThenTheIdleTextWithTheSnap) {
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  Add(new ELine(point2d(3.0, 0.0), point2d(5.0, 2.0)));
  // Ends within 0.05 of the second line's start with Ctrl held, so the task is snapped when it
  // finishes and the idle text says so.
  Drag(point2d(0.5, 0.0), {point2d(2.95, 0.0)}, MK_CONTROL);
  ASSERT_FALSE(main_.status.empty());
  EXPECT_EQ(main_.status.front(), "Probe Move");
  Finish();
  EXPECT_EQ(main_.status.back(), "For Help, press F1 - Snap On");
  // The extra text is appended to the idle text as given, which is why it carries its own leading
  // space.
  EditTask::ReportEventStatus(nullptr, false, " 1.00");
  EXPECT_EQ(main_.status.back(), "For Help, press F1 1.00");
}

TEST_F(EditTasks, WithoutCtrlNoSnapCursorIsSet) {
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  auto* t = new MoveProbe(dc_.get(), 0, &pattern_);
  Press(t, point2d(0.0, 0.0));
  cursors().clear();
  // The result tells whether a cursor was set: without Ctrl it is false and the list stays empty.
  EXPECT_FALSE(t->SetSnapCursor(0));
  EXPECT_TRUE(cursors().empty());
  EXPECT_TRUE(t->SetSnapCursor(MK_CONTROL));
  EXPECT_EQ(cursors().back(), EditTask::CURSOR_SNAP_ON);
}

TEST_F(EditTasks, ACancelledDragPutsTheElementsBackAndLeavesNoStep) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  auto* t = new MoveProbe(dc_.get(), 0, &pattern_);
  Press(t, point2d(0.5, 0.0));
  MoveTo(point2d(2.5, 1.0));
  // Asserts that the drag really moved the line; otherwise the check after the cancel would pass
  // without anything being put back.
  ASSERT_TRUE(Near(line->GetStartPt(), point2d(2.0, 1.0)));
  // The probe's Cancel is the base's: End, then its own undo.
  EXPECT_TRUE(mgr_->CancelTask());
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(0.0, 0.0)));
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(EditTasks, EveryCursorTheTasksShowIsAPictureOfTheLibrary) {
  std::vector<int> ids = {EditTask::CURSOR_SNAP_ON, EditTask::CURSOR_CREATE, 157, 158, 159, 185, 224, 2168};
  // Kinds are single bits, so doubling from 1 to 512 visits ten of them.
  for (unsigned kind = 1; kind <= 512; kind <<= 1) ids.push_back(EditTask::SnapCursor(kind));
  for (int id : ids) EXPECT_NE(FindPictureRes(PictureKind::cursor, static_cast<UINT>(id)), nullptr) << id;
  EXPECT_EQ(EditTask::SnapCursor(EditTask::SNAP_START), 136);
  EXPECT_EQ(EditTask::SnapCursor(EditTask::SNAP_GUIDES), 137);
  EXPECT_EQ(EditTask::SnapCursor(EditTask::SNAP_PERPENDICULAR), 450);
  // One bit beyond the loop's range still yields a cursor, 452.
  EXPECT_EQ(EditTask::SnapCursor(1024), 452);
}

TEST_F(EditTasks, TheBaseTaskHasNoDescriptionOfItsOwn) {
  // Lives on the stack and is not handed to the manager, which would otherwise delete it.
  EditTask t(dc_.get(), 0, &pattern_);
  EXPECT_EQ(t.GetDescription().str(), "Not Yet Implemented");
  EXPECT_EQ(t.GetTaskID(), 0);
  EXPECT_TRUE(t.IsKindOf(RUNTIME_CLASS(EditTask)));
  EXPECT_TRUE(t.GetReCenterAtEnd());
}

// The minimum kind is inclusive: a line passes with 0 and 3 but fails with 4. A mask of 0x800F
// also compares the low four bits, where a line has 3.
TEST_F(EditTasks, TheSelectionCheckOfTheCurrentElement) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  pattern_.SetCurEnt(line);
  EditTask t(dc_.get(), 0, &pattern_);
  struct Case {
    WORD value, mask, minKind;
    bool passes;
  } cases[] = {
      {0x8000, 0x8000, 0, true},
      {0x8000, 0x8000, 3, true},
      {0x8000, 0x8000, 4, false},  // a line is kind 3
      {0x8100, 0x8100, 0, false},  // not closed
      {0x8003, 0x800F, 0, true},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that the call cannot redirect line itself.
    entity* e = line;
    EXPECT_EQ(t.ConfirmSelection(e, c.value, c.mask, c.minKind, 1, 0), c.passes) << c.value << " " << c.minKind;
  }
  line->SetSelected(false);
  entity* e = line;
  // Same arguments as the first row, which passed; only the selection has changed.
  EXPECT_FALSE(t.ConfirmSelection(e, 0x8000, 0x8000, 0, 1, 0));
}

}  // namespace
}  // namespace test_edittask
