/*
 * Draws lines and darts from a press to an end point and checks the resulting element, the prompts
 * and the undo text. The line is complete with its second point; the dart also opens a dialog, and
 * only OK there lets Finish put it into the pattern. The dialog's answer has to be queued in
 * modals before the task is started, because the dialog runs inside the task's calls.
 */
#include <gtest/gtest.h>

#include "controls/tests/controlsupport.h"
#include "editor/tasks/tenewdart.h"
#include "editor/tasks/tenewline.h"
#include "editor/tests/editorsupport.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "platform/vkeys.h"

namespace test_newline {
namespace {

using editortest::Near;

class NewLine : public editortest::EditorTest {};

TEST_F(NewLine, TheEndFollowsTheMouseAndTheClickEndsTheLine) {
  Press(new TENewLine(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  EXPECT_EQ(app_.prompts.back(), "End Pt");
  // Create mode lasts until the mouse has drawn the line out; the first move ends it.
  EXPECT_TRUE(mgr_->InModeCreate()) << "not drawn out yet";
  EXPECT_TRUE(MoveTo(point2d(2.0, 3.0)));
  EXPECT_FALSE(mgr_->InModeCreate());
  EXPECT_FALSE(Click(point2d(3.0, 1.0)));
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 1);
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(1.0, 1.0)));
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(3.0, 1.0)));
  EXPECT_EQ(At(0)->GetHitCode(), -1);
  EXPECT_EQ(app_.prompts.back(), "First Pt");
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "New Line");
  EXPECT_EQ(mgr_->GetTaskID(), 32838);
}

TEST_F(NewLine, ShiftKeepsTheLineOnTheLongerAxis) {
  Press(new TENewLine(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  // The mouse is at (2.0, 0.5) from the start; x is longer, so y falls back to the start's 0.0.
  Click(point2d(2.0, 0.5), MK_SHIFT);
  Finish();
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(2.0, 0.0)));
}

TEST_F(NewLine, ATypedEndOnTheStartBeepsAndAnotherEndsTheLine) {
  Press(new TENewLine(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  // An offset of 0.0005 still counts as lying on the start: it beeps, returns 0 and leaves the
  // task running for another try.
  EXPECT_EQ(Type(0.0005, 0.0, 'D'), 0);
  EXPECT_EQ(beeps.size(), 1u);
  // With 'P' the numbers are a length and an angle in degrees: 2.0 at 90 from (1, 1) gives (1, 3).
  EXPECT_EQ(Type(2.0, 90.0, 'P'), 1);
  Finish();
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(1.0, 3.0), 1e-12));
}

TEST_F(NewLine, ADartIsUndoneAsADartAndItsDialogSetsIt) {
  modals.Then([](CWidgetWnd& d) {
    controltest::Set(d, 941, "3");
    controltest::Set(d, 942, "1");
    qt::ClickButton(d, IDOK);
  });
  Press(new TENewDart(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  Click(point2d(2.0, 0.0));
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 1);
  // The cast proves that a dart was stored and not a plain line with the same ends.
  auto* dart = dynamic_cast<EDart*>(At(0));
  ASSERT_NE(dart, nullptr);
  EXPECT_TRUE(Near(dart->GetEndPt(), point2d(2.0, 0.0)));
  EXPECT_DOUBLE_EQ(dart->GetDepth(), 2.0);
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "New Dart");
  EXPECT_EQ(mgr_->GetTaskID(), TENewDart::ID);
  EXPECT_NE(TENewDart::ID, TENewLine::ID);
}

TEST_F(NewLine, CancellingTheDartDialogLeavesNothing) {
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Press(new TENewDart(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  Click(point2d(2.0, 0.0));
  EXPECT_FALSE(Finish());
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(mgr_->CanUndo());
  // A cancelled dialog must not be offered again by the calls that close the task.
  EXPECT_EQ(modals.run, 1) << "the dialog opens once";
}

}  // namespace
}  // namespace test_newline
