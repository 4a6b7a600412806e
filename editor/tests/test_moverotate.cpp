/*
 * Runs the move and rotate tasks on small patterns and checks the resulting coordinates, the undo
 * texts and the undo history. A dragged task is handed to Press, fed with MoveTo and closed with
 * Finish, which tells whether the task left a change; the incremental tasks get their amount in
 * the constructor and run through a single Step. They act on the selected elements or, when
 * nothing is selected, on the pattern's symmetry line. The manager, the pattern and the device
 * context come from the shared fixture, so what one step leaves in them is what the next one works
 * on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/tasks/temove.h"
#include "editor/tasks/temoveinc.h"
#include "editor/tasks/temoveprop.h"
#include "editor/tasks/terotate.h"
#include "editor/tasks/terotateinc.h"
#include "editor/tests/editorsupport.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "platform/vkeys.h"

namespace test_moverotate {
namespace {

using editortest::Near;
using editortest::SameShapes;
using editortest::Shapes;

constexpr double kPi = 3.14159265358979323846;

// Fold and Mirrored belong together: the first puts a symmetry line into the pattern, the second
// shows where that line really acts, so a test can tell a fold that was only redrawn from one
// whose transform has followed.
class MoveRotate : public editortest::EditorTest {
 protected:
  // The pattern's symmetry line along x = at.
  ELine* Fold(double at) {
    // The line is marked as the symmetry line before the transform is updated, since Mirrored
    // reads the transform the pattern holds and not the line itself.
    auto* fold = Add(new ELine(point2d(at, -5.0), point2d(at, 5.0)));
    fold->MakeSymLine(true);
    pattern_.UpdateSymTFM();
    return fold;
  }
  // Where the pattern's mirror transform takes a point.
  point2d Mirrored(const point2d& p) {
    point2d out;
    pattern_.GetSymTFM().P2P(p, out);
    return out;
  }
  // The device point a number of pixels right of an inch point.
  point2d Right(const point2d& p, int pixels) { return p + point2d(pixels / kScale, 0.0); }
};

// The offset runs from the press to the last mouse point, (2.5, 1.0) - (0.5, 0.0) = (2.0, 1.0).
// The stop at (1.0, 0.5) must not be added to it, or the start would land beyond (2.0, 1.0).
TEST_F(MoveRotate, ADragMovesTheSelectionAndUndoAndRedoMoveItBackAndForth) {
  ELine* moved = Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
  ELine* still = Line(point2d(0.0, 2.0), point2d(1.0, 2.0), false);
  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(0.5, 0.0));
  MoveTo(point2d(1.0, 0.5));
  MoveTo(point2d(2.5, 1.0));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Move Entity");
  EXPECT_EQ(mgr_->GetTaskID(), TEMove::ID);
  EXPECT_TRUE(Near(moved->GetStartPt(), point2d(2.0, 1.0)));
  EXPECT_TRUE(Near(still->GetStartPt(), point2d(0.0, 2.0)));
  mgr_->Undo(nullptr);
  EXPECT_TRUE(Near(moved->GetStartPt(), point2d(0.0, 0.0)));
  // Redo applies the whole offset again: the end goes from (1.0, 0.0) to (3.0, 1.0).
  mgr_->Redo(nullptr);
  EXPECT_TRUE(Near(moved->GetEndPt(), point2d(3.0, 1.0)));
}

TEST_F(MoveRotate, AMoveBackToTheStartOrAnEscapeLeavesNothing) {
  ELine* line = Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(0.5, 0.0));
  MoveTo(point2d(1.5, 0.0));
  MoveTo(point2d(0.5, 0.0));
  // The net offset is zero although the mouse moved, so Finish reports no change and the history
  // stays empty.
  EXPECT_FALSE(Finish());
  EXPECT_FALSE(mgr_->CanUndo());

  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(0.5, 0.0));
  MoveTo(point2d(3.0, 4.0));
  // The line has already followed the mouse by (2.5, 4.0) at this point; cancelling has to take
  // that back itself, because no undo step exists to do it.
  EXPECT_TRUE(mgr_->CancelTask());
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(0.0, 0.0)));
  EXPECT_TRUE(Near(line->GetEndPt(), point2d(1.0, 0.0)));
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(MoveRotate, ShiftKeepsOnlyTheLargerComponentOfTheMove) {
  ELine* line = Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(0.5, 0.0));
  // The mouse moves by (2.0, 0.7); x is the larger part, so 0.7 is dropped and the start ends at
  // (2.0, 0.0).
  MoveTo(point2d(2.5, 0.7), MK_SHIFT);
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(2.0, 0.0)));
}

TEST_F(MoveRotate, ADragOnAHandleMovesOnlyTheElementsWithAPartHit) {
  // Hit code 1 stands for the line's end point, so the drag by (0.0, 1.0) moves that end and
  // leaves the start. The line b is selected too but has no part hit, and must stay where it is.
  ELine* a = Current(Line(point2d(0.0, 0.0), point2d(1.0, 0.0)), 1);
  ELine* b = Line(point2d(0.0, 2.0), point2d(1.0, 2.0));
  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(1.0, 0.0));
  MoveTo(point2d(1.0, 1.0));
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(Near(a->GetEndPt(), point2d(1.0, 1.0)));
  EXPECT_TRUE(Near(a->GetStartPt(), point2d(0.0, 0.0)));
  EXPECT_TRUE(Near(b->GetStartPt(), point2d(0.0, 2.0)));
  mgr_->Undo(nullptr);
  EXPECT_TRUE(Near(a->GetEndPt(), point2d(1.0, 0.0)));
}

TEST_F(MoveRotate, WithNothingSelectedTheSymmetryLineMovesAndUndoPutsTheOldOneBack) {
  Line(point2d(0.0, 0.0), point2d(1.0, 0.0), false);
  // The fold is the second element added, hence At(1) below. Mirroring about x = 2 takes x = 1 to
  // 2 * 2 - 1 = 3; once the fold is at x = 3 the same point goes to 5.
  ELine* fold = Fold(2.0);
  ASSERT_TRUE(Near(Mirrored(point2d(1.0, 0.0)), point2d(3.0, 0.0)));
  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(2.0, 0.0));
  ASSERT_TRUE(mgr_->IsInTask());
  MoveTo(point2d(3.0, 0.0));
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(mgr_->RedrawAfterEnd());
  // The task replaces the line by a moved copy and keeps the old one for undo. The pattern's own
  // pointer to its symmetry line has to change along with the list, both here and on undo.
  EXPECT_NE(At(1), fold) << "a copy moved";
  EXPECT_EQ(pattern_.GetSymLine(), At(1));
  EXPECT_TRUE(Near(Mirrored(point2d(1.0, 0.0)), point2d(5.0, 0.0)));
  mgr_->Undo(nullptr);
  // Undo brings back the very same object, not an equal one, so pointers held from before the move
  // are valid in the pattern again.
  EXPECT_EQ(At(1), fold);
  EXPECT_EQ(pattern_.GetSymLine(), fold);
  EXPECT_TRUE(Near(Mirrored(point2d(1.0, 0.0)), point2d(3.0, 0.0)));
  mgr_->Redo(nullptr);
  EXPECT_TRUE(Near(Mirrored(point2d(1.0, 0.0)), point2d(5.0, 0.0)));
}

TEST_F(MoveRotate, WithNothingSelectedAndNoSymmetryLineThereIsNoTask) {
  Line(point2d(0.0, 0.0), point2d(1.0, 0.0), false);
  // With no selection and no fold there is nothing to act on: the press leaves no running task,
  // and the incremental rotation below records no step.
  Press(new TEMove(dc_.get(), 0, &pattern_), point2d(0.5, 0.0));
  EXPECT_FALSE(mgr_->IsInTask());
  Step(new TERotateInc(dc_.get(), 0, &pattern_, nullptr, nullptr, 1.0));
  EXPECT_FALSE(mgr_->CanUndo());
}

// Hit code -1 means the whole line, so both ends shift by (0.25, -0.5); with code 1 the start
// stays at (0.0, 0.0) and only the end goes to (1.25, -0.5).
TEST_F(MoveRotate, AnIncrementalMoveIsOneStepAndMovesWhatTheHitCodesSay) {
  struct Case {
    int hit;
    point2d start, end;
  } cases[] = {{-1, {0.25, -0.5}, {1.25, -0.5}}, {1, {0.0, 0.0}, {1.25, -0.5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    mgr_ = std::make_unique<EditTaskManager>();  // the history goes before its elements
    List().DestroyAll();
    ELine* line = Current(Line(point2d(0.0, 0.0), point2d(1.0, 0.0)), c.hit);
    // Ctrl does not make the arrow keys move whole elements.
    Step(new TEMoveInc(dc_.get(), MK_CONTROL, &pattern_, nullptr, nullptr, point2d(0.25, -0.5)));
    EXPECT_FALSE(mgr_->IsInTask());
    EXPECT_EQ(mgr_->GetUndoDescription().str(), "Incremental Move");
    EXPECT_EQ(mgr_->GetTaskID(), TEMoveInc::ID);
    EXPECT_TRUE(Near(line->GetStartPt(), c.start));
    EXPECT_TRUE(Near(line->GetEndPt(), c.end));
    mgr_->Undo(nullptr);
    EXPECT_TRUE(Near(line->GetStartPt(), point2d(0.0, 0.0)));
    EXPECT_TRUE(Near(line->GetEndPt(), point2d(1.0, 0.0)));
    // The undo above has left a step to redo. A new step would throw that away, so CanRedo still
    // being true proves that the zero increment recorded nothing.
    Step(new TEMoveInc(dc_.get(), 0, &pattern_, nullptr, nullptr, point2d()));
    EXPECT_TRUE(mgr_->CanRedo()) << "a zero increment is no step";
    mgr_->Redo(nullptr);
    EXPECT_TRUE(Near(line->GetEndPt(), c.end));
  }
}

TEST_F(MoveRotate, AProportionalMoveOfAWholeLineDragsAlongTheEndsTouchingIt) {
  ELine* a = Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
  Line(point2d(2.0, 0.0), point2d(2.0, 2.0));    // its start on a's end
  Line(point2d(-1.0, -1.0), point2d(0.0, 0.0));  // its end on a's start
  Line(point2d(5.0, 5.0), point2d(6.0, 6.0));    // touches nothing
  // Shapes are compared by content, which is needed here because the task exchanges the elements
  // themselves and the old pointers no longer lead to what the pattern holds.
  const auto before = Shapes(List());
  Press(new TEMoveProp(dc_.get(), 0, &pattern_), point2d(1.0, 0.0));
  // As with the plain move, only the last point counts: the line rises by 1.0 in all, not by 0.5 +
  // 1.0.
  MoveTo(point2d(1.0, 0.5));
  MoveTo(point2d(1.0, 1.0));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Proportional Move");
  EXPECT_EQ(mgr_->GetTaskID(), TEMoveProp::ID);
  EXPECT_NE(At(0), a) << "the pattern holds copies";
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(0.0, 1.0)));
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(2.0, 1.0)));
  // A touching element is stretched, not moved: its start follows from (2.0, 0.0) to (2.0, 1.0)
  // while its far end keeps (2.0, 2.0).
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(2.0, 1.0)));
  EXPECT_TRUE(Near(At(1)->GetEndPt(), point2d(2.0, 2.0)));
  EXPECT_TRUE(Near(At(2)->GetStartPt(), point2d(-1.0, -1.0)));
  EXPECT_TRUE(Near(At(2)->GetEndPt(), point2d(0.0, 1.0)));
  EXPECT_TRUE(Near(At(3)->GetStartPt(), point2d(5.0, 5.0)));
  const auto after = Shapes(List());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before));
  EXPECT_EQ(At(0), a);
  mgr_->Redo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), after));
}

TEST_F(MoveRotate, AProportionalMoveOfAnEndStretchesTheElementsEndingThere) {
  // Only the end at (2.0, 0.0) is hit, and the second line starts on that point. Both go to (3.0,
  // 1.0), and the other end of each line stays.
  Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)), 1);
  Line(point2d(2.0, 0.0), point2d(2.0, 2.0));
  Press(new TEMoveProp(dc_.get(), 0, &pattern_), point2d(2.0, 0.0));
  MoveTo(point2d(3.0, 1.0));
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(0.0, 0.0)));
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(3.0, 1.0)));
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(3.0, 1.0)));
  EXPECT_TRUE(Near(At(1)->GetEndPt(), point2d(2.0, 2.0)));
}

TEST_F(MoveRotate, TheFitEditorDrivesAProportionalMoveThroughSetLength) {
  Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
  Line(point2d(2.0, 0.0), point2d(3.0, 1.0));
  auto* t = new TEMoveProp(dc_.get(), 0, &pattern_);
  Press(t, point2d(1.0, 0.0));
  EXPECT_EQ(t->GetCurrentPattern(), &pattern_);
  // The two lines have three distinct end points between them, but the task counts two nodes.
  EXPECT_EQ(t->GetEvNodes().GetSize(), 2);
  // No mouse move is needed. Going from (0.0, 0.0) to (0.0, -1.0) lowers both ends of the first
  // line by one, and the second line's start goes with the shared point to (2.0, -1.0).
  t->SetLength(point2d(), point2d(0.0, -1.0));
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(0.0, -1.0)));
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(2.0, -1.0)));
  EXPECT_TRUE(Near(At(1)->GetEndPt(), point2d(3.0, 1.0)));
}

TEST_F(MoveRotate, WithCtrlTenPixelsTurnExactlyOneDegree) {
  ELine* line = Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
  // Ctrl is given to the constructor alone; the moves below pass just the right button. The
  // pointer t is read only while the task is running, since the task is handed over to Press.
  auto* t = new TERotate(dc_.get(), MK_CONTROL | MK_RBUTTON, &pattern_);
  Press(t, point2d(1.0, 0.0));
  EXPECT_TRUE(Near(t->GetCenter(), point2d(1.0, 0.0)));
  EXPECT_TRUE(MoveTo(Right(point2d(1.0, 0.0), 10), MK_RBUTTON));
  // The angle is kept in radians, while the status text shows it in degrees: ten pixels give pi /
  // 180 and "1.00".
  EXPECT_NEAR(t->GetTotalAngle(), kPi / 180.0, 1e-15);
  EXPECT_EQ(main_.status.back(), "Rotate Entity 1.00");
  const double one = kPi / 180.0;
  // The line turns about its centre (1.0, 0.0) and its end is one inch away from it, so the end
  // lies at the centre plus (cos 1, sin 1) degrees.
  EXPECT_TRUE(Near(line->GetEndPt(), point2d(1.0 + std::cos(one), std::sin(one)), 1e-12));
  EXPECT_EQ(cursors().back(), TERotate::CURSOR_ROTATE);
  EXPECT_FALSE(MoveTo(Right(point2d(1.0, 0.0), 10))) << "the button let go ends it";
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Rotate Entity");
  EXPECT_EQ(mgr_->GetTaskID(), TERotate::ID);
}

TEST_F(MoveRotate, ARotationIsUndoneAndRedoneToTheSameCoordinates) {
  Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
  AddPoly({{0.0, 1.0}, {1.0, 2.0}, {2.0, 1.0}});
  const auto before = Shapes(List());
  Press(new TERotate(dc_.get(), MK_RBUTTON, &pattern_), point2d(1.0, 0.0));
  // Ten mouse moves, from 7 to 70 pixels, make up one turn. Undo and redo must cover all of it and
  // not just the last move.
  for (int px = 7; px <= 70; px += 7) MoveTo(Right(point2d(1.0, 0.0), px), MK_RBUTTON);
  ASSERT_TRUE(Finish());
  const auto after = Shapes(List());
  EXPECT_FALSE(SameShapes(after, before));
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before));
  mgr_->Redo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), after));
}

// The hit end at (2.0, 0.0) is the centre of the turn; Shift sets the handle aside in favour of
// the middle of the box, (1.0, 0.0).
TEST_F(MoveRotate, ARotationOnAHandleTurnsAboutItAndWithShiftAboutTheBoxCentre) {
  struct Case {
    UINT mode;
    point2d centre;
  } cases[] = {{MK_RBUTTON, point2d(2.0, 0.0)}, {MK_RBUTTON | MK_SHIFT, point2d(1.0, 0.0)}};
  for (const Case& c : cases) {
    List().DestroyAll();
    Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)), 1);
    auto* t = new TERotate(dc_.get(), c.mode, &pattern_);
    Press(t, point2d(2.0, 0.0));
    EXPECT_TRUE(Near(t->GetCenter(), c.centre));
    // The task is ended before the next round destroys the line it works on.
    mgr_->CancelTask();
  }
}

TEST_F(MoveRotate, WithNothingSelectedTheSymmetryLineTurnsAndUndoPutsItBack) {
  Line(point2d(0.0, 0.0), point2d(1.0, 0.0), false);
  ELine* fold = Fold(2.0);
  // The fold runs from (2, -5) to (2, 5), so a quarter turn about its middle lays it along y = 0.
  // The point (2, 1) then mirrors to (2, -1); with the old fold it would have stayed where it was.
  Step(new TERotateInc(dc_.get(), 0, &pattern_, nullptr, nullptr, kPi / 2.0));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Incremental Rotate");
  EXPECT_EQ(mgr_->GetTaskID(), TERotateInc::ID);
  EXPECT_TRUE(mgr_->RedrawAfterEnd());
  EXPECT_TRUE(Near(Mirrored(point2d(2.0, 1.0)), point2d(2.0, -1.0), 1e-9)) << "the fold is horizontal now";
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(1), fold);
  EXPECT_TRUE(Near(Mirrored(point2d(1.0, 0.0)), point2d(3.0, 0.0), 1e-9));
}

TEST_F(MoveRotate, AnIncrementalRotationTurnsTheSelectionAboutItsBoxCentre) {
  ELine* line = Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  Step(new TERotateInc(dc_.get(), 0, &pattern_, nullptr, nullptr, kPi / 2.0));
  // The centre is (1.0, 0.0). The start lies at (-1, 0) from it and a positive quarter turn is
  // counter-clockwise, giving (0, -1) and so (1.0, -1.0); the end goes to (1.0, 1.0) in the same
  // way.
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(1.0, -1.0), 1e-12));
  EXPECT_TRUE(Near(line->GetEndPt(), point2d(1.0, 1.0), 1e-12));
  // The text is looked for in the whole list, so the test does not depend on what the status line
  // shows last.
  EXPECT_NE(std::find(main_.status.begin(), main_.status.end(), "Incremental Rotate 90.00"), main_.status.end());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(Near(line->GetStartPt(), point2d(0.0, 0.0), 1e-12));
  Step(new TERotateInc(dc_.get(), 0, &pattern_, nullptr, nullptr, 0.0));
  EXPECT_TRUE(mgr_->CanRedo()) << "no turn, no step";
}

}  // namespace
}  // namespace test_moverotate
