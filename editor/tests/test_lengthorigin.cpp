/*
 * Checks two tasks that end by a release: setting the length of the current element, and dragging
 * the user origin. Set Length gets its value when it is created, so its fixture helper presses and
 * releases at once, while the origin tests press, move and finish separately. Both tasks must
 * leave an undo step only when something really changed.
 */
#include <gtest/gtest.h>

#include "editor/tasks/tesetlength.h"
#include "editor/tasks/tesetorigin.h"
#include "editor/tests/editorsupport.h"
#include "entities/eline.h"
#include "platform/vkeys.h"

namespace test_lengthorigin {
namespace {

using editortest::Near;
using editortest::Shapes;

class LengthOrigin : public editortest::EditorTest {
 protected:
  // The tool's press: the length is set on the first step, the release ends the task.
  void SetLength(double length) {
    Step(new TESetLength(length, dc_.get(), 0, &pattern_));
    Finish();
  }
};

TEST_F(LengthOrigin, SetLengthStretchesTheCurrentElementFromItsStart) {
  // The line runs from x 0 to x 2; with length 3 its start stays and its end goes to x 3.
  Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
  const auto before = Shapes(List());
  SetLength(3.0);
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Set Length");
  EXPECT_EQ(mgr_->GetTaskID(), TESetLength::ID);
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(0.0, 0.0), 1e-12));
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(3.0, 0.0), 1e-12));
  ExpectUndoRedo(before);
}

TEST_F(LengthOrigin, ANeighbourThatMeetsAnEndFollowsItAndOneThatMeetsNeitherStays) {
  Line(point2d(2.0, 0.0), point2d(2.0, 2.0));
  Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
  ELine* apart = Line(point2d(5.0, 5.0), point2d(6.0, 6.0));
  const auto before = Shapes(List());
  SetLength(2.5);
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_NEAR(At(1)->GetLength(), 2.5, 1e-9);
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(0.0, 0.0), 1e-9)) << "the far end stays";
  EXPECT_TRUE(Near(At(0)->GetStartPt(), At(1)->GetEndPt(), 1e-9)) << "the neighbour follows";
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(2.0, 2.0), 1e-9));
  // The neighbour keeps its length too, so the joint cannot simply slide to (2.5, 0), which is
  // about 2.06 from (2, 2). The current line has to turn about its start until both lengths fit.
  EXPECT_NEAR(At(0)->GetLength(), 2.0, 1e-9);
  EXPECT_EQ(At(2), apart);
  EXPECT_TRUE(Near(apart->GetEndPt(), point2d(6.0, 6.0)));
  ExpectUndoRedo(before);
}

TEST_F(LengthOrigin, SetLengthThatCannotChangeAnythingLeavesNoStep) {
  struct Case {
    const char* what;
    int extra;        // more selected lines
    point2d a, b;     // the current element
    double length;
  } cases[] = {{"four elements", 3, {0.0, 0.0}, {2.0, 0.0}, 3.0},
               {"no direction", 0, {1.0, 1.0}, {1.0, 1.0}, 3.0},
               {"the length it has", 0, {0.0, 0.0}, {2.0, 0.0}, 2.0}};
  for (const Case& c : cases) {
    // Empties the list so that the selected lines are just the extra ones and the current one: 3 +
    // 1 = 4 in the first case, a single line in the others.
    List().DestroyAll();
    for (int i = 0; i < c.extra; ++i) Line(point2d(10.0, i), point2d(11.0, i));
    Current(Line(c.a, c.b));
    SetLength(c.length);
    EXPECT_FALSE(mgr_->CanUndo()) << c.what;
  }
}

TEST_F(LengthOrigin, TheSetLengthToolsCursor) {
  ELine* chosen = Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
  ELine* loose = Line(point2d(0.0, 1.0), point2d(1.0, 1.0), false);
  // Only the selected line gives a cursor of its own; an unselected line is treated like empty
  // space.
  ExpectCursors({{TESetLength::SetToolCursor, chosen, -1, 216},
                 {TESetLength::SetToolCursor, loose, -1, 234},
                 {TESetLength::SetToolCursor, nullptr, -1, 234}});
}

TEST_F(LengthOrigin, SetOriginFollowsTheDragAndUndoAndRedoMoveItBackAndAgain) {
  Press(new TESetOrigin(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  ASSERT_TRUE(mgr_->IsInTask()) << "no selection is needed";
  // The origin takes the mouse position itself, not the distance dragged from the press at (1, 1).
  MoveTo(point2d(2.0, 3.0));
  EXPECT_TRUE(Near(dc_->GetUsrOrigin(), point2d(2.0, 3.0)));
  MoveTo(point2d(2.5, 3.0));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Set Origin");
  EXPECT_EQ(mgr_->GetTaskID(), TESetOrigin::ID);
  EXPECT_TRUE(Near(dc_->GetUsrOrigin(), point2d(2.5, 3.0)));
  EXPECT_EQ(cursors().back(), TESetOrigin::CURSOR_MOVE);
  mgr_->Undo(nullptr);
  // Both moves belong to one step, so a single undo goes back to the origin before the press and
  // not to the halfway point (2, 3).
  EXPECT_TRUE(Near(dc_->GetUsrOrigin(), point2d(0.0, 0.0)));
  mgr_->Redo(nullptr);
  EXPECT_TRUE(Near(dc_->GetUsrOrigin(), point2d(2.5, 3.0)));
}

TEST_F(LengthOrigin, SetOriginSnapsWithCtrlToAnElementsEnd) {
  Line(point2d(0.0, 0.0), point2d(4.0, 4.0), false);
  Press(new TESetOrigin(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  MoveTo(point2d(2.0, 2.0));
  // With Ctrl held the origin takes the line's end (4, 4) instead of the mouse position (3.9,
  // 3.95). The line need not be selected for this.
  MoveTo(point2d(3.9, 3.95), MK_CONTROL);
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(Near(dc_->GetUsrOrigin(), point2d(4.0, 4.0)));
}

TEST_F(LengthOrigin, SetOriginLeftWhereItWasOrCancelledLeavesNoStep) {
  // An origin other than zero lets the last check tell a true restore from a reset to (0, 0).
  dc_->SetUsrOrigin(point2d(1.0, 2.0));
  Press(new TESetOrigin(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  // The press at (1, 1) alone does not move the origin from (1, 2), so a release without a move
  // has nothing to record.
  EXPECT_FALSE(Finish());
  EXPECT_FALSE(mgr_->CanUndo());
  Press(new TESetOrigin(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  MoveTo(point2d(5.0, 5.0));
  // The move has already changed the origin, so cancelling must put the old one back as well as
  // drop the step.
  mgr_->CancelTask();
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(Near(dc_->GetUsrOrigin(), point2d(1.0, 2.0)));
}

}  // namespace
}  // namespace test_lengthorigin
