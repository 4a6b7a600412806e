/*
 * Creates texts, plot points and font elements, whose content comes from a dialog, and checks both
 * the placed element and what is left after a cancel. Each test queues its dialog answer in modals
 * before the press; the task places the element with the mouse, and OK in the dialog writes the
 * entries into it. Cancelling makes Finish return false and leaves the pattern as it was. The
 * cursor functions are tested apart from this, as they are called before any task exists.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/tests/controlsupport.h"
#include "editor/tasks/tecreateplotpoint.h"
#include "editor/tasks/tenewfont.h"
#include "editor/tasks/tenewtext.h"
#include "editor/tests/editorsupport.h"
#include "entities/efont.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "platform/vkeys.h"

namespace test_newtext {
namespace {

using controltest::Set;
using editortest::Near;

class NewText : public editortest::EditorTest {};

TEST_F(NewText, ATextFollowsTheMouseAndTheDialogWritesIt) {
  // The dialog opens with the text "ABC" already in its field, so the check comes before the field
  // is overwritten.
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(controltest::Text(d, 1044), "ABC");
    Set(d, 1044, "Front");
    qt::ClickButton(d, IDOK);
  });
  Press(new TENewText(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  // The text follows as long as the right button is held. The move without it ends the drag, yet
  // its point still counts: the text ends at (3.0, 1.0).
  EXPECT_TRUE(MoveTo(point2d(2.0, 1.5), MK_RBUTTON));
  EXPECT_FALSE(MoveTo(point2d(3.0, 1.0)));
  ASSERT_TRUE(Finish());
  auto* text = dynamic_cast<EText*>(At(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText().str(), "Front");
  EXPECT_TRUE(Near(text->GetPosition(), point2d(3.0, 1.0)));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "New Text");
  EXPECT_EQ(app_.prompts.back(), "First Pt");
}

TEST_F(NewText, OverASelectedEdgeTheTextLiesAlongItWithItsTopOnIt) {
  entity* edge = Add(new ELine(point2d(0.0, 0.0), point2d(4.0, 0.0)), true);
  // The seam's width sets the size of the text: 0.8 * 0.5 = 0.4. The edge runs along y = 0, so a
  // text whose top touches it from below has its position at y = -0.4.
  edge->CreateSeam(0.5, 0);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  Press(new TENewText(dc_.get(), 0, &pattern_), point2d(1.0, 0.02));
  MoveTo(point2d(2.0, 0.02));
  Finish();
  auto* text = dynamic_cast<EText*>(At(1));
  ASSERT_NE(text, nullptr);
  EXPECT_NEAR(text->GetRotation().rads, 0.0, 1e-12);
  EXPECT_NEAR(text->GetHeight(), 0.8 * 0.5, 1e-12);
  // One height to the right of the edge's direction: below it.
  EXPECT_TRUE(Near(text->GetPosition(), point2d(2.0, -0.4), 1e-9));
}

TEST_F(NewText, CancellingTheTextDialogLeavesNothing) {
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Press(new TENewText(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  EXPECT_FALSE(Finish());
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(mgr_->CanUndo());
}

// The view passed is null and the point is the same in every row, so the cursor depends here only
// on the element, its selection and the hit code. The elements live on the stack and never enter
// the pattern.
TEST_F(NewText, TheCreationToolsCursorsBeforeATaskRuns) {
  ELine plain(point2d(0.0, 0.0), point2d(1.0, 0.0));
  ELine chosen(point2d(0.0, 0.0), point2d(1.0, 0.0));
  chosen.SetSelected(true);
  EText label;
  label.SetSelected(true);
  EPoint mark(point2d(0.0, 0.0));
  mark.SetSelected(true);
  CPoint at;
  using Fn = bool (*)(CView*, CPoint&, entity*, int);
  // For texts and plot points an unselected line sets no cursor and a selected one sets a cursor
  // of its own, while the font tool sets its cursor over the unselected line too. A selected text
  // counts only when a part of it is hit: code 0 does, -1 does not.
  struct Case {
    Fn fn;
    entity* e;
    int hit;
    int cursor;  // 0: none set
  } cases[] = {
      {&TENewText::SetToolCursor, nullptr, -1, 158},
      {&TENewText::SetToolCursor, &plain, -1, 0},
      {&TENewText::SetToolCursor, &chosen, -1, 2168},
      {&TENewText::SetToolCursor, &label, 0, EditTask::CURSOR_CREATE},
      {&TENewText::SetToolCursor, &label, -1, 0},
      {&TECreatePlotPoint::SetToolCursor, nullptr, -1, 157},
      {&TECreatePlotPoint::SetToolCursor, &chosen, -1, 159},
      {&TECreatePlotPoint::SetToolCursor, &mark, 0, EditTask::CURSOR_CREATE},
      {&TECreatePlotPoint::SetToolCursor, &plain, -1, 0},
      {&TENewFont::SetToolCursor, &plain, -1, 158},
  };
  for (const Case& c : cases) {
    // The list is emptied for each row, so a cursor set by the row before cannot pass for this
    // one's.
    cursors().clear();
    EXPECT_EQ(c.fn(nullptr, at, c.e, c.hit), c.cursor != 0);
    EXPECT_EQ(cursors().empty() ? 0 : cursors().back(), c.cursor);
  }
}

class PlotPoint : public editortest::EditorTest {};

TEST_F(PlotPoint, TheDialogsNameAngleAndHeightMakeThePoint) {
  // The fields are the name, the height and the angle in degrees, in this order.
  modals.Then([](CWidgetWnd& d) {
    Set(d, 1041, "QX");
    Set(d, 1376, "2.5");
    Set(d, 1379, "30");
    qt::ClickButton(d, IDOK);
  });
  // The last argument asks for the dialog. The move below comes without a button, so it both
  // places the point and ends the drag.
  Press(new TECreatePlotPoint(dc_.get(), 0, &pattern_, true), point2d(1.0, 1.0));
  EXPECT_FALSE(MoveTo(point2d(2.0, 1.0)));
  ASSERT_TRUE(Finish());
  auto* p = dynamic_cast<EPoint*>(At(0));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(Near(p->GetPosition(), point2d(2.0, 1.0)));
  EXPECT_EQ(p->GetName().str(), "QX");
  EXPECT_NEAR(p->GetDegrees(), 30.0, 1e-9);
  EXPECT_NEAR(p->GetLength(), 2.5, 1e-12) << "the marker is as large as the height given";
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Create Plot Point");
}

// The first round does not ask for the dialog; the second asks, but noDialog overrules it. Either
// one is enough: no dialog runs, and the point gets the default size.
TEST_F(PlotPoint, WithoutAskingOrWhileDigitizingNoDialogOpens) {
  for (int round = 0; round < 2; ++round) {
    const bool ask = round == 1;
    dc_->noDialog = ask;
    Press(new TECreatePlotPoint(dc_.get(), 0, &pattern_, ask), point2d(round, 1.0));
    ASSERT_TRUE(Finish());
    auto* p = dynamic_cast<EPoint*>(At(round));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->GetLength(), EPoint::DEF_SIZE, 1e-12);
  }
  EXPECT_EQ(modals.run, 0);
  EXPECT_EQ(dynamic_cast<EPoint*>(At(0))->GetName().str(), "  ");
  dc_->noDialog = false;
}

TEST_F(PlotPoint, CancellingThePointDialogLeavesNothing) {
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Press(new TECreatePlotPoint(dc_.get(), 0, &pattern_, true), point2d(1.0, 1.0));
  EXPECT_FALSE(Finish());
  EXPECT_EQ(Count(), 0);
}

class NewFont : public editortest::EditorTest {};

TEST_F(NewFont, TheFontDialogMakesTheElementAtThePressPoint) {
  modals.Then([](CWidgetWnd& d) {
    Set(d, 1100, "Qm");
    qt::ClickButton(d, IDOK);
  });
  // There is no drag: the element stays at the press point and the dialog supplies only its text.
  Press(new TENewFont(dc_.get(), &pattern_), point2d(2.0, 3.0));
  ASSERT_TRUE(Finish());
  auto* font = dynamic_cast<EFont*>(At(0));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetText().str(), "Qm");
  EXPECT_TRUE(Near(font->GetStartPt(), point2d(2.0, 3.0), 1e-6));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Create New Font Entity");
  EXPECT_EQ(mgr_->GetTaskID(), 33677);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 0);
}

TEST_F(NewFont, CancellingTheFontDialogLeavesNothing) {
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Press(new TENewFont(dc_.get(), &pattern_), point2d(2.0, 3.0));
  EXPECT_FALSE(Finish());
  EXPECT_EQ(Count(), 0);
  // One cancel is final; closing the task does not open the dialog a second time.
  EXPECT_EQ(modals.run, 1);
}

}  // namespace
}  // namespace test_newtext
