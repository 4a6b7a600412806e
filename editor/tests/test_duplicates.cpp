/*
 * Checks the tasks that add elements made from others or from a spacing: duplicates, polar and
 * rectangular arrays, offsets, grid lines and pastes. A test draws its sources if it needs them,
 * steps one task and then looks at the count, place, order and selection of what was added, and in
 * most cases at undo too. The tasks run to their end within the step, so no separate finish
 * follows. The duplicate offset is static and is reset after each test. For pastes a small window
 * plays the view that owns the clipboard.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/tasks/teduplicate.h"
#include "editor/tasks/tefillpolararray.h"
#include "editor/tasks/tefillrectarray.h"
#include "editor/tasks/tegridlines.h"
#include "editor/tasks/teoffset.h"
#include "editor/tasks/tepaste.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "platform/wnd.h"

namespace test_duplicates {
namespace {

using editortest::Elements;
using editortest::Near;
using editortest::SameShapes;
using editortest::Shapes;

constexpr double kPi = 3.14159265358979323846;

class Duplicates : public editortest::EditorTest {
 protected:
  void TearDown() override {
    // The offset is static, so a value set by one test would otherwise shift the duplicates of the
    // next.
    TEDuplicate::DuplicateOffset = point2d();
    EditorTest::TearDown();
  }
  ELine* Line(const point2d& a, const point2d& b, bool selected = true) { return Add(new ELine(a, b), selected); }
};

TEST_F(Duplicates, DuplicatesGoInBeforeTheCurrentElementShiftedAndSelectedInsteadOfTheOriginals) {
  TEDuplicate::DuplicateOffset = point2d(0.5, 0.25);
  ELine* a = Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
  Line(point2d(0.0, 5.0), point2d(1.0, 5.0), false);
  ELine* c = Current(Line(point2d(0.0, 2.0), point2d(1.0, 3.0)));
  const auto before = Shapes(List());
  Step(new TEDuplicate(dc_.get(), 1, &pattern_));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Duplicate");
  EXPECT_EQ(mgr_->GetTaskID(), TEDuplicate::ID);
  // The list was a, the unselected line, c. The two copies go in before the current element c,
  // giving a, the line, a's copy, c's copy, c. With the offset (0.5, 0.25) c's end (1, 3) lands on
  // (1.5, 3.25).
  ASSERT_EQ(Count(), 5);
  EXPECT_EQ(At(0), a);
  EXPECT_EQ(At(4), c);
  EXPECT_TRUE(Near(At(2)->GetStartPt(), point2d(0.5, 0.25)));
  EXPECT_TRUE(Near(At(3)->GetEndPt(), point2d(1.5, 3.25)));
  EXPECT_TRUE(At(2)->IsSelected() && At(3)->IsSelected());
  EXPECT_FALSE(a->IsSelected() || c->IsSelected());
  ExpectUndoRedo(before);
  // ExpectUndoRedo ends with the step redone, so another undo is needed to see the selection go
  // back.
  mgr_->Undo(nullptr);
  EXPECT_TRUE(a->IsSelected() && c->IsSelected()) << "the originals are the selection again";
}

TEST_F(Duplicates, APolarArraySharesWholeTurnsEvenlyAndOtherwiseEndsAtTheAngle) {
  struct Case {
    double degrees;
    int count;
    point2d origin;
    // The count includes the original. A whole turn is divided by the count, 360 / 4 = 90, as the
    // last copy would otherwise fall on the original. A part turn is divided by one less, 180 / 3
    // = 60, so the last copy lies at the angle itself. 720 with a count of 2 gives a single copy
    // at 360.
    std::vector<double> at;  // degrees of the copies
  } cases[] = {
      {360.0, 4, point2d(), {90.0, 180.0, 270.0}},
      {180.0, 4, point2d(), {60.0, 120.0, 180.0}},
      {720.0, 2, point2d(), {360.0}},
      {90.0, 3, point2d(1.0, 1.0), {45.0, 90.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    ClearPattern();
    dc_->SetUsrOrigin(c.origin);
    // The source starts 2 to the right of the origin, so the copies start on a circle of radius 2
    // about it: at 60 degrees about (1, 1.732) from the origin.
    const point2d from = c.origin + point2d(2.0, 0.0);
    Line(from, from + point2d(1.0, 0.0));
    Step(new TEFillPolarArray(dc_.get(), 0, &pattern_, nullptr, nullptr, c.degrees, c.count));
    ASSERT_EQ(Count(), static_cast<int>(c.at.size()) + 1);
    EXPECT_EQ(mgr_->GetUndoDescription().str(), "Fill Polar Array");
    for (size_t i = 0; i < c.at.size(); ++i) {
      const double r = c.at[i] * kPi / 180.0;
      EXPECT_TRUE(Near(At(static_cast<int>(i) + 1)->GetStartPt(), c.origin + point2d(2.0 * std::cos(r), 2.0 * std::sin(r)),
                       1e-9))
          << c.at[i];
    }
    mgr_->Undo(nullptr);
    EXPECT_EQ(Count(), 1);
  }
}

TEST_F(Duplicates, ARectangularArrayFillsColumnsAcrossAndRowsUpAndOneByOneAddsNothing) {
  Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
  Step(new TEFillRectArray(dc_.get(), 0, &pattern_, nullptr, nullptr, 2.0, 3.0, 1, 1));
  EXPECT_EQ(Count(), 1);
  // One row and one column hold just the source, so no step is left and the selection stays.
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(At(0)->IsSelected());

  // Columns 3 apart across (second), rows 2 apart up (first).
  Step(new TEFillRectArray(dc_.get(), 0, &pattern_, nullptr, nullptr, 2.0, 3.0, 2, 3));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Fill Rectangle Array");
  std::vector<point2d> starts;
  for (entity* e : Elements(List())) starts.push_back(e->GetStartPt());
  // The source is the first cell and the copies follow up each column before the next one begins:
  // 2 rows by 3 columns make 6 elements, 5 of them new.
  const std::vector<point2d> want = {{0, 0}, {0, 2}, {3, 0}, {3, 2}, {6, 0}, {6, 2}};
  ASSERT_EQ(starts.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(Near(starts[i], want[i])) << i;
}

TEST_F(Duplicates, ARectangularArrayOfSeveralSourcesUndoesEveryCopy) {
  Line(point2d(0.0, 0.0), point2d(1.0, 0.0));
  AddPoly({{0.0, 1.0}, {1.0, 1.5}, {2.0, 1.0}});
  Add(new EArc(point2d(5.0, 5.0), 1.0), true);
  const auto before = Shapes(List());
  auto* task = new TEFillRectArray(dc_.get(), 0, &pattern_, nullptr, nullptr, 4.0, 8.0, 2, 2);
  Step(task);
  // Each of the 3 sources gets 2 * 2 - 1 = 3 copies, as its own place in the grid is already
  // filled.
  ASSERT_EQ(Count(), 3 + 3 * 3);
  // Every copy is the task's to take back, not only the last source's.
  EXPECT_EQ(task->GetEventNodes().GetSize(), 9);
  ExpectUndoRedo(before);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 3);
  for (entity* e : Elements(List())) EXPECT_TRUE(e->IsSelected());
}

TEST_F(Duplicates, ThreeConnectedLinesOffsetAsAChainOfPolylinesThatStillMeet) {
  const double d = 0.5;
  // Each line starts where the one before ends, which is what makes them a chain. They run
  // counterclockwise, so the right-hand side, where the offset goes, is the outside.
  std::vector<ELine*> sides = {Line(point2d(0.0, 0.0), point2d(4.0, 0.0)), Line(point2d(4.0, 0.0), point2d(4.0, 3.0)),
                               Line(point2d(4.0, 3.0), point2d(0.0, 3.0))};
  for (ELine* side : sides) side->GetDynEntList().AddTail(new ENotch(1.0, side));
  // A second notch on the middle line gives it a count of its own, so notches put on the wrong
  // piece would show.
  sides[1]->GetDynEntList().AddTail(new ENotch(2.0, sides[1]));
  const auto before = Shapes(List());
  Step(new TEOffset(dc_.get(), 1, &pattern_, nullptr, nullptr, d));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Offset");
  EXPECT_EQ(mgr_->GetTaskID(), TEOffset::ID);
  // The sources stay: 3 pieces come first in the list, at 0 to 2, and the 3 lines make up the
  // rest.
  ASSERT_EQ(Count(), 6);
  for (int i = 0; i < 3; ++i) {
    auto* piece = dynamic_cast<EPoly*>(At(i));
    ASSERT_NE(piece, nullptr) << i;
    EXPECT_TRUE(piece->IsSelected());
    // Each piece runs along its source at the distance, right of it.
    const line source(sides[i]->start, sides[i]->end);
    for (int k = 0; k < piece->GetSize(); ++k)
      EXPECT_NEAR(source.DistanceTo(piece->GetAt(k)), d, 1e-9) << i << " " << k;
    EXPECT_LT(piece->GetStartPt().DistanceTo(sides[i]->end), piece->GetEndPt().DistanceTo(sides[i]->end) + 5.0);
    EXPECT_EQ(piece->GetDynEntList().GetCount(), i == 1 ? 2 : 1);
    // A copied notch must belong to the piece it sits on, not to the line it was copied from.
    for (POSITION pos = piece->GetDynEntList().GetHeadPosition(); pos;)
      EXPECT_EQ(piece->GetDynEntList().GetNextElement(pos)->GetOwner(), piece);
    if (i > 0) {
      EXPECT_TRUE(Near(At(i - 1)->GetEndPt(), piece->GetStartPt(), 1e-9)) << i;
    }
  }
  // The bottom line runs to the right, so its right side is below it, at y = -0.5. The top line
  // runs to the left, so its right side is above, at y = 3 + 0.5.
  EXPECT_TRUE(Near(At(0)->GetStartPt(), point2d(0.0, -d), 1e-9));
  EXPECT_TRUE(Near(At(2)->GetEndPt(), point2d(0.0, 3.0 + d), 1e-9));
  ExpectUndoRedo(before);
}

TEST_F(Duplicates, AClosedPolylineOffsetsByItsOwnOffsetAndArcsOfAChainStayArcs) {
  EPoly* square = AddPoly({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}, {0.0, 0.0}});
  square->SetClosed(true);
  Step(new TEOffset(dc_.get(), 1, &pattern_, nullptr, nullptr, 0.25));
  ASSERT_EQ(Count(), 2);
  std::unique_ptr<entity> own(square->Offset(0.25));
  // The task's result runs the opposite way to what the polyline's own Offset returns, so this one
  // is reversed before the shapes are compared.
  own->Reverse();
  EXPECT_TRUE(SameShapes({editortest::ShapeOf(At(0))}, {editortest::ShapeOf(own.get())}));

  ClearPattern();
  Line(point2d(-2.0, 0.0), point2d(2.0, 0.0));
  // The arc starts at -90 degrees on a circle of radius 2 about (2, 2), which is (2, 0), the end
  // of the line, so the two form a chain. Its right side is the outside, hence 2 + 0.5 = 2.5 for
  // the new radius.
  Add(new EArc(point2d(2.0, 2.0), 2.0, -kPi / 2, kPi / 2), true);
  Step(new TEOffset(dc_.get(), 1, &pattern_, nullptr, nullptr, 0.5));
  ASSERT_EQ(Count(), 4);
  auto* arc = dynamic_cast<EArc*>(At(1));
  ASSERT_NE(arc, nullptr);
  // Refitted to the offset of the flattened arc, whose end chords tilt its ends.
  EXPECT_NEAR(arc->radius, 2.5, 0.01);
  EXPECT_TRUE(Near(arc->center, point2d(2.0, 2.0), 0.05));
  EXPECT_TRUE(Near(At(0)->GetEndPt(), arc->GetStartPt(), 1e-9));
}

TEST_F(Duplicates, GridLinesLieAtOddHalfSpacingsAndASpacingOf0LeavesThatDirectionOut) {
  Step(new TEGridLines(1.0, 0.0, point2d(3.2, -2.0), dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Grid Lines");
  EXPECT_EQ(mgr_->GetTaskID(), TEGridLines::ID);
  std::vector<double> xs;
  for (entity* e : Elements(List())) {
    EXPECT_EQ(e->GetStartPt().x, e->GetEndPt().x);
    EXPECT_TRUE(Near(e->GetStartPt(), point2d(e->GetStartPt().x, -2.0)));
    xs.push_back(e->GetStartPt().x);
  }
  // The corner gives half the extent, so x runs from -3.2 to 3.2: 2.5 still fits and 3.5 does not.
  // The exact comparison works because halves have no rounding in binary.
  EXPECT_EQ(xs, (std::vector<double>{2.5, 1.5, 0.5, -0.5, -1.5, -2.5}));
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 0);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 6);

  ClearPattern();
  auto* both = new TEGridLines(1.0, 1.0, point2d(3.2, -2.0), dc_.get(), 0, &pattern_);
  // Six lines by x as before, and four by y, since 0.5 and 1.5 fit into 2.0 on either side of
  // zero.
  EXPECT_EQ(both->CountLines(), 10);
  Step(both);
  ASSERT_EQ(Count(), 10);
  std::vector<double> ys;
  for (int i = 6; i < 10; ++i) {
    EXPECT_TRUE(Near(At(i)->GetStartPt(), point2d(3.2, At(i)->GetStartPt().y)));
    EXPECT_TRUE(Near(At(i)->GetEndPt(), point2d(-3.2, At(i)->GetStartPt().y)));
    ys.push_back(At(i)->GetStartPt().y);
  }
  EXPECT_EQ(ys, (std::vector<double>{1.5, 0.5, -0.5, -1.5}));
}

TEST_F(Duplicates, AGridTooFineIsRefusedWithAMessageAndNoStep) {
  boxes.Answer(IDOK);
  auto* fine = new TEGridLines(0.0001, 0.0001, point2d(100.0, -80.0), dc_.get(), 0, &pattern_);
  // About 2 * 100 / 0.0001 = 2 million lines by x and 1.6 million by y. The count is read before
  // the step, after which the refused task is not touched again.
  EXPECT_GT(fine->CountLines(), TEGridLines::MAX_LINES);
  Step(fine);
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(mgr_->CanUndo());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.LastText().find("10000"), std::string::npos) << boxes.LastText();
  Step(new TEGridLines(0.0, 0.0, point2d(100.0, -80.0), dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->CanUndo()) << "a grid of no lines leaves no step";
}

// The view's side of the clipboard: the copy command puts clones of the selection on it.
class ClipboardView : public CWnd {
 public:
  explicit ClipboardView(EPattern& pattern) : pattern_(pattern) {}
  ~ClipboardView() override { scrap.DestroyAll(); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word of wParam holds the command id; other commands go on to the base class.
    if (LOWORD(wParam) != TEPaste::ID_EDIT_COPY) return CWnd::OnCommand(wParam, lParam);
    // The list owns its clones, so the previous copy is destroyed before new ones are added.
    scrap.DestroyAll();
    for (entity* e : Elements(pattern_.GetEntList()))
      if (e->IsSelected()) scrap.AddTail(e->Clone());
    ++copies;
    return TRUE;
  }
  // What a paste reads: a copy of the clipboard.
  void Read(CEntityList& into) const {
    for (POSITION pos = scrap.GetHeadPosition(); pos;) into.AddTail(scrap.GetNextEntity(pos)->Clone());
  }
  CEntityList scrap;
  int copies = 0;

 private:
  // Held by reference, so the pattern must outlive this view.
  EPattern& pattern_;
};

TEST_F(Duplicates, PastingTwiceLandsTheSecondPasteTwoInchesFromTheFirstCopy) {
  ClipboardView view(pattern_);
  Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  Line(point2d(0.0, 1.0), point2d(0.0, 3.0));
  view.OnCommand(TEPaste::ID_EDIT_COPY, 0);
  // The view copies whatever is selected, so the originals are taken out of the selection before
  // the pastes.
  for (entity* e : Elements(List())) e->SetSelected(false);
  for (int paste = 1; paste <= 2; ++paste) {
    CEntityList scrap;
    view.Read(scrap);
    Step(new TEPaste(dc_.get(), 0, &pattern_, nullptr, nullptr, scrap, &view));
    // The paste takes the elements over and leaves the list empty, so each pass reads a fresh
    // copy.
    EXPECT_TRUE(scrap.IsEmpty());
    EXPECT_EQ(mgr_->GetUndoDescription().str(), "Paste");
    EXPECT_EQ(mgr_->GetTaskID(), TEPaste::ID);
    qttest::Settle();
    // One copy was made by hand and one follows each paste, once pending events have run. That
    // puts the pasted elements on the clipboard, which is why the next paste is shifted from them.
    EXPECT_EQ(view.copies, paste + 1);
  }
  ASSERT_EQ(Count(), 6);
  // Each paste shifts by (1, 1) from what was last copied. The first puts the lines at 2 and 3,
  // the second at 4 and 5, so the end (0, 3) lands on (1, 4) and then on (2, 5).
  EXPECT_TRUE(Near(At(4)->GetStartPt(), point2d(2.0, 2.0)));
  EXPECT_TRUE(Near(At(5)->GetEndPt(), point2d(2.0, 5.0)));
  EXPECT_TRUE(At(4)->IsSelected() && At(5)->IsSelected());
  EXPECT_FALSE(At(2)->IsSelected()) << "the first paste left the selection";
  mgr_->Undo(nullptr);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 2);
  // A single redo brings back the first paste alone, with its shift of one.
  mgr_->Redo(nullptr);
  EXPECT_TRUE(Near(At(2)->GetStartPt(), point2d(1.0, 1.0)));
}

TEST_F(Duplicates, AnEmptyClipboardPastesNothingYetLeavesAStep) {
  CEntityList empty;
  Step(new TEPaste(dc_.get(), 0, &pattern_, nullptr, nullptr, empty, nullptr));
  EXPECT_EQ(Count(), 0);
  // Unlike a one by one array, a paste of nothing still leaves a step. No view is given here
  // either.
  EXPECT_TRUE(mgr_->CanUndo());
}

}  // namespace
}  // namespace test_duplicates
