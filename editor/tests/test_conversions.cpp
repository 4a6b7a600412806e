/*
 * Drives the editor's conversion tasks through the task manager and checks what they leave in the
 * pattern's element list. The usual path is to fill the pattern, queue the answer if the task
 * opens a dialog, step the task, end it, then compare the list and the undo description. The
 * answer has to be queued before the step, because the dialog runs inside it. Undo is then checked
 * against shapes or pointers taken beforehand. Elements are found by list position, so the order
 * in which a task removes and appends them is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/tests/controlsupport.h"
#include "editor/tasks/tecirclestopoints.h"
#include "editor/tasks/tedrilltocircles.h"
#include "editor/tasks/teeditnotches.h"
#include "editor/tasks/tefontelement.h"
#include "editor/tasks/tefonttoentities.h"
#include "editor/tasks/teresizefont.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/efont.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/notch.h"

namespace test_conversions {
namespace {

using controltest::Set;
using editortest::Elements;
using editortest::Near;
using editortest::SameShapes;
using editortest::Shapes;

constexpr double kPi = 3.14159265358979323846;

class Conversions : public editortest::EditorTest {
 protected:
  EPoint* Point(const point2d& at, unsigned plotType, bool selected) {
    auto* p = Add(new EPoint(at), selected);
    p->SetPlotType(plotType, false);
    return p;
  }
  EFont* Text(const char* text, const point2d& at, bool selected = true) {
    auto* f = Add(new EFont(text, 1.0, editortest::OutlineFont(), dc_.get()), selected);
    f->SetStartPt(at);
    return f;
  }
  // A one-step command: begun, stepped, then ended by the view.
  bool Command(CTask* task) {
    // The result is that of Finish: true when the task left a step, even one that changed nothing,
    // and false when it was cancelled.
    Step(task);
    return Finish();
  }
  static int Outlines(const EFont& f) {
    int n = 0;
    // GetNextEntity moves pos on, so the loop has no increment of its own. Handles can sit in the
    // same list as the letter outlines and are skipped.
    for (POSITION pos = f.GetFontList().GetHeadPosition(); pos;)
      if (f.GetFontList().GetNextEntity(pos)->GetEntType() != CHandle::TYPE_HANDLE) ++n;
    return n;
  }
};

TEST_F(Conversions, NotchesEditedInTheDialogComeBackOnUndo) {
  // The edge is made the current element as well as selected, since the task is handed the pattern
  // and no edge.
  auto* edge = Current(Add(new ELine(point2d(0.0, 0.0), point2d(10.0, 0.0)), true));
  for (double at : {2.0, 7.0}) {
    auto* n = new ENotch(at, edge, ENotch::VEE);
    edge->GetDynEntList().AddTail(n);
    n->Update(edge);
  }
  modals.Then([](CWidgetWnd& d) {
    qt::ClickButton(d, 994);  // remove all
    qt::ClickButton(d, IDOK);
  });
  Step(new TEEditNotches(dc_.get(), 0, &pattern_, nullptr, nullptr, nullptr));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Edit Notches");
  EXPECT_EQ(mgr_->GetTaskID(), TEEditNotches::ID);
  EXPECT_EQ(At(0)->GetDynEntList().GetCount(), 0);
  mgr_->Undo(nullptr);
  ASSERT_EQ(At(0)->GetDynEntList().GetCount(), 2);
  // The restored notches must name the element now in the list as their owner; one still pointing
  // at another copy of the edge would fail here.
  for (POSITION pos = At(0)->GetDynEntList().GetHeadPosition(); pos;)
    EXPECT_EQ(At(0)->GetDynEntList().GetNextElement(pos)->GetOwner(), At(0));
  mgr_->Redo(nullptr);
  EXPECT_EQ(At(0)->GetDynEntList().GetCount(), 0);

  // Cancel: the notches as they were and no step.
  mgr_->Undo(nullptr);
  modals.Then([](CWidgetWnd& d) {
    qt::ClickButton(d, 994);
    qt::ClickButton(d, IDCANCEL);
  });
  Step(new TEEditNotches(dc_.get(), 0, &pattern_, nullptr, nullptr, nullptr));
  // Cancel ends the task within the step itself, so no Finish follows here.
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_EQ(At(0)->GetDynEntList().GetCount(), 2);
  EXPECT_TRUE(mgr_->CanRedo()) << "the cancelled task left the history as it was";
}

TEST_F(Conversions, SelectedDrillHolesBecomeCirclesOfTheRadiusAskedWithTheirPlotType) {
  // The mix tells the filters apart: the selected holes of plot types 1 and 3 are converted, while
  // the line, the unselected hole and the selected point of plot type 0 stay.
  Point(point2d(1.0, 1.0), 1, true);
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  Point(point2d(2.0, 2.0), 3, true);
  Point(point2d(3.0, 3.0), 1, false);
  Point(point2d(4.0, 4.0), 0, true);
  const auto before = Shapes(List());
  modals.Then([](CWidgetWnd& d) {
    Set(d, 1106, "0.75");
    qt::ClickButton(d, IDOK);
  });
  auto* task = new TEDrillToCircles(dc_.get(), &pattern_, nullptr);
  ASSERT_TRUE(Command(task));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Convert Drill Holes to Circles");
  EXPECT_EQ(mgr_->GetTaskID(), TEDrillToCircles::ID);
  // The task is read after the command has ended, which relies on the manager keeping it as the
  // undo step.
  EXPECT_DOUBLE_EQ(task->GetRadius(), 0.75);
  // Two points leave and two circles are appended, so 5 - 2 + 2 = 5. The line moves up to 0, the
  // points at (3, 3) and (4, 4) to 1 and 2, and the circles take 3 and 4 in the order of their
  // holes.
  ASSERT_EQ(Count(), 5);
  EXPECT_TRUE(dynamic_cast<ELine*>(At(0)));
  EXPECT_TRUE(dynamic_cast<EPoint*>(At(1)) && dynamic_cast<EPoint*>(At(2)));
  const struct {
    point2d centre;
    unsigned plotType;
  } want[] = {{{1.0, 1.0}, 1}, {{2.0, 2.0}, 3}};
  for (int i = 0; i < 2; ++i) {
    auto* circle = dynamic_cast<EArc*>(At(3 + i));
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->IsClosed());
    EXPECT_TRUE(Near(circle->center, want[i].centre));
    EXPECT_DOUBLE_EQ(circle->radius, 0.75);
    EXPECT_EQ(circle->GetPlotType(), want[i].plotType);
  }
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before)) << "the holes are back where they were";
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 5);
}

TEST_F(Conversions, CancellingTheDrillHoleDialogLeavesTheHolesAndNoStep) {
  Point(point2d(1.0, 1.0), 1, true);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  EXPECT_FALSE(Command(new TEDrillToCircles(dc_.get(), &pattern_, nullptr)));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(dynamic_cast<EPoint*>(At(0)));
}

TEST_F(Conversions, SelectedCirclesBecomePointsAndWithNoneTheStepChangesNothing) {
  // Of the three, the first alone qualifies: the second is selected but is an open half turn, from
  // 0 to pi, and the third is a full circle that is not selected.
  Add(new EArc(point2d(1.0, 2.0), 0.5), true)->SetPlotType(3, false);
  Add(new EArc(point2d(5.0, 5.0), 1.0, 0.0, kPi), true);
  Add(new EArc(point2d(8.0, 8.0), 0.5), false);
  const auto before = Shapes(List());
  ASSERT_TRUE(Command(new TECirclesToPoints(dc_.get(), &pattern_, nullptr)));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Convert Circles to Points");
  // One circle removed and one point appended keep the count at 3 and put the point last, at index
  // 2.
  ASSERT_EQ(Count(), 3);
  auto* point = dynamic_cast<EPoint*>(At(2));
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(Near(point->GetPosition(), point2d(1.0, 2.0)));
  EXPECT_EQ(point->GetPlotType(), 3u);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before));

  ClearPattern();
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  // Nothing here can be converted, yet the command succeeds and leaves a step, so undo and redo
  // must cope with a step that holds no change.
  ASSERT_TRUE(Command(new TECirclesToPoints(dc_.get(), &pattern_, nullptr)));
  EXPECT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(Count(), 1);
  mgr_->Undo(nullptr);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 1);
}

TEST_F(Conversions, ExplodingOutlineTextYieldsItsOutlinesWithoutTheHandles) {
  EFont* text = Text("Qm", point2d(1.0, 1.0));
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), false);
  const int outlines = Outlines(*text);
  // More outlines than letters, so a conversion that yields one element a letter would be noticed.
  ASSERT_GT(outlines, 2);
  ASSERT_EQ(text->GetHandleCount(), 8);
  ASSERT_TRUE(Command(new TEFontToEntities(dc_.get(), &pattern_, nullptr)));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Convert Font to Entities");
  EXPECT_EQ(mgr_->GetTaskID(), TEFontToEntities::ID);
  // The line stays and the text gives way to its outlines; handles let through would raise this
  // count.
  ASSERT_EQ(Count(), 1 + outlines);
  for (entity* e : Elements(List())) {
    EXPECT_NE(e->GetEntType(), static_cast<unsigned>(CHandle::TYPE_HANDLE));
    EXPECT_NE(e->GetEntType(), static_cast<unsigned>(EFont::TYPE_FONT));
  }
  mgr_->Undo(nullptr);
  ASSERT_EQ(Count(), 2);
  // Undo puts back the very same object, not a copy, at its old place before the line.
  EXPECT_EQ(At(0), text);
}

TEST_F(Conversions, EditingTheTextMakesItAgainWhereTheOldOneStartedAndCanSplitItIntoLetters) {
  EFont* text = Text("Qm", point2d(2.0, 3.0));
  text->SetPlotType(2, false);
  modals.Then([](CWidgetWnd& d) {
    // Checked before the field is overwritten: the dialog must open with the text as it stands.
    EXPECT_EQ(controltest::Text(d, 1100), "Qm");
    Set(d, 1100, "Quill");
    qt::ClickButton(d, IDOK);
  });
  ASSERT_TRUE(Command(new TEFontElement(dc_.get(), &pattern_, nullptr, text)));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Edit Font Element");
  EXPECT_EQ(mgr_->GetTaskID(), TEFontElement::ID);
  ASSERT_EQ(Count(), 1);
  auto* made = dynamic_cast<EFont*>(At(0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetText().str(), "Quill");
  // The new element takes over the start point, plot type and selection of the old one. The plot
  // type was set to 2 above so that a default value could not pass for a copied one.
  EXPECT_TRUE(Near(made->GetStartPt(), point2d(2.0, 3.0), 1e-9));
  EXPECT_EQ(made->GetPlotType(), 2u);
  EXPECT_TRUE(made->IsSelected());
  mgr_->Undo(nullptr);
  // The original object is back in the list, so the second edit below can start from it with its
  // text still Qm.
  EXPECT_EQ(At(0), text);

  // The height alone: a copy re-heighted; per letter: one element each.
  modals.Then([](CWidgetWnd& d) {
    Set(d, 1103, "2");
    controltest::Click(d, 1104, true);
    qt::ClickButton(d, IDOK);
  });
  ASSERT_TRUE(Command(new TEFontElement(dc_.get(), &pattern_, nullptr, text)));
  ASSERT_EQ(Count(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* letter = dynamic_cast<EFont*>(At(i));
    ASSERT_NE(letter, nullptr);
    // Indexing the literal gives the letter expected at that place: Q at 0 and m at 1.
    EXPECT_EQ(letter->GetText().str(), std::string(1, "Qm"[i]));
  }
  point2d lo, hi, mlo, mhi;
  At(0)->MinMaxPts(lo, hi);
  At(1)->MinMaxPts(mlo, mhi);
  EXPECT_NEAR(lo.x, 2.0, 1e-9);
  // The height is taken over both boxes together, from the lowest bottom to the highest top, since
  // one letter need not span it alone. The bound of 1.5 lies between the 1.0 the text was made
  // with and the 2 entered.
  EXPECT_GT(std::max(hi.y, mhi.y) - std::min(lo.y, mlo.y), 1.5) << "twice as high";
}

TEST_F(Conversions, CancellingTheFontDialogLeavesTheTextAndNoStep) {
  EFont* text = Text("Qm", point2d(2.0, 3.0));
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  EXPECT_FALSE(Command(new TEFontElement(dc_.get(), &pattern_, nullptr, text)));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(At(0), text);
}

TEST_F(Conversions, DraggingTheRightHandleByTheWidthDoublesItAndKeepsTheLeftSide) {
  EFont* text = Text("Qm", point2d(2.0, 3.0));
  const double w = text->GetWidth(), h = text->GetHight();
  const point2d leftBottom = text->GetLeftBottomPt();
  const point2d grip = text->GetHandlePt(EFont::RIGHT_MIDDLE);
  Press(new TEResizeFont(dc_.get(), &pattern_, nullptr, text, EFont::RIGHT_MIDDLE), grip);
  MoveTo(grip + point2d(w / 2, 0.3));
  // The points are absolute, so the last move alone decides the size: w + w = 2w. Adding up both
  // moves would give w + w/2 + w = 2.5w. The upward part of the drag must leave the height alone.
  MoveTo(grip + point2d(w, 0.5));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Resize Font Element");
  EXPECT_EQ(mgr_->GetTaskID(), TEResizeFont::ID);
  auto* resized = dynamic_cast<EFont*>(At(0));
  ASSERT_NE(resized, nullptr);
  ASSERT_NE(resized, text);
  // Mouse points are device units: a hundredth of an inch.
  EXPECT_NEAR(resized->GetWidth(), 2 * w, 0.01);
  EXPECT_NEAR(resized->GetHight(), h, 1e-9);
  EXPECT_TRUE(Near(resized->GetLeftBottomPt(), leftBottom, 1e-9));
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0), text);
}

TEST_F(Conversions, EachHandleKeepsTheOppositeSideOfATurnedText) {
  struct Case {
    int handle;
    point2d drag;  // along the text's own axes
    // Sign of the change expected in width and height, 0 where the handle leaves it alone.
    // LEFT_BOTTOM dragged by (0.5, 0.25) goes inwards on both axes, so both are -1.
    double sx, sy;
  } cases[] = {
      {EFont::LEFT_TOP, {-0.5, 0.25}, 1, 1},       {EFont::LEFT_BOTTOM, {0.5, 0.25}, -1, -1},
      {EFont::LEFT_MIDDLE, {-0.5, 0.0}, 1, 0},     {EFont::RIGHT_TOP, {0.5, 0.25}, 1, 1},
      {EFont::RIGHT_BOTTOM, {0.5, -0.25}, 1, 1},   {EFont::RIGHT_MIDDLE, {-0.5, 0.0}, -1, 0},
      {EFont::BOTTOM_MIDDLE, {0.0, -0.25}, 0, 1},  {EFont::TOP_MIDDLE, {0.0, 0.25}, 0, 1},
  };
  const double turn = kPi / 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    // Emptied so that At(0) is this case's text once the task has ended.
    ClearPattern();
    EFont* text = Text("Hm", point2d(1.0, 1.0));
    tfm2d rotate(turn, 0.0, 0.0, 1.0, 1.0);
    text->XForm(rotate, 0);
    const double w = text->GetWidth(), h = text->GetHight();
    // The handle opposite the one dragged: it stays where it was.
    const int opposite[8] = {EFont::RIGHT_BOTTOM, EFont::RIGHT_TOP,   EFont::RIGHT_TOP, EFont::LEFT_BOTTOM,
                             EFont::LEFT_TOP,     EFont::LEFT_BOTTOM, EFont::RIGHT_TOP, EFont::LEFT_BOTTOM};
    const point2d kept = text->GetHandlePt(static_cast<unsigned>(opposite[c.handle]));
    point2d drag = c.drag;
    // The drag is given along the text's axes and the mouse moves in the pattern's, so it is
    // turned with the text: (0.5, 0) becomes about (0.433, 0.25) at 30 degrees.
    drag.Rotate(std::cos(turn), std::sin(turn));
    const point2d grip = text->GetHandlePt(static_cast<unsigned>(c.handle));
    Press(new TEResizeFont(dc_.get(), &pattern_, nullptr, text, c.handle), grip);
    MoveTo(grip + drag);
    ASSERT_TRUE(Finish());
    auto* resized = static_cast<EFont*>(At(0));
    EXPECT_TRUE(Near(resized->GetHandlePt(static_cast<unsigned>(opposite[c.handle])), kept, 1e-6));
    // For LEFT_BOTTOM this asks for w - 0.5 and, below, h - 0.25. The tolerance is wider than for
    // an upright text because mouse rounding now reaches both axes.
    EXPECT_NEAR(resized->GetWidth(), w + c.sx * std::fabs(c.drag.x), 0.02);
    EXPECT_NEAR(resized->GetHight(), h + c.sy * std::fabs(c.drag.y), 0.02);
  }
}

TEST_F(Conversions, ABlankTextOrADragThatEndsWhereItBeganChangesNothing) {
  EFont* blank = Text(" ", point2d(1.0, 1.0));
  ASSERT_EQ(blank->GetWidth(), 0.0);
  Press(new TEResizeFont(dc_.get(), &pattern_, nullptr, blank, EFont::RIGHT_MIDDLE), point2d(1.0, 1.0));
  // With a width of zero the first move ends the task instead of resizing, so there is nothing
  // left to finish.
  EXPECT_FALSE(MoveTo(point2d(2.0, 1.0)));
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(At(0), blank);

  ClearPattern();
  EFont* text = Text("Qm", point2d(1.0, 1.0));
  const point2d grip = text->GetHandlePt(EFont::TOP_MIDDLE);
  Press(new TEResizeFont(dc_.get(), &pattern_, nullptr, text, EFont::TOP_MIDDLE), grip);
  MoveTo(grip + point2d(0.0, 0.5));
  // Where the drag ends is what counts, not that the mouse moved: back at the grip, the command
  // must end without a step.
  MoveTo(grip);
  EXPECT_FALSE(Finish());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(At(0), text);

  // Dragged past the far side: the text does not turn over.
  Press(new TEResizeFont(dc_.get(), &pattern_, nullptr, text, EFont::TOP_MIDDLE), grip);
  // The top handle goes down by twice the height, so a plain sum would give h - 2h = -h. The
  // height expected is h, positive, and this time a step is left.
  MoveTo(grip - point2d(0.0, 2 * text->GetHight()));
  ASSERT_TRUE(Finish());
  EXPECT_NEAR(static_cast<EFont*>(At(0))->GetHight(), text->GetHight(), 1e-9);
}

}  // namespace
}  // namespace test_conversions
