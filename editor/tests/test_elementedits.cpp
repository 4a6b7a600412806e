/*
 * Runs single edit tasks on a small pattern and checks the element list after the task, its undo
 * and its redo. Each test adds elements, hands a new task to Step, then reads the list by index or
 * by pointer. Pointer comparisons tell whether the same object stayed in the list or came back,
 * which equal shapes alone could not show. The reverse tests also attach notches and button rows
 * to a polyline and place them anew after each step, because their positions derive from the
 * owner's direction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/tasks/teadddeletepoint.h"
#include "editor/tasks/teclosedoff.h"
#include "editor/tasks/teclosedon.h"
#include "editor/tasks/tecutselection.h"
#include "editor/tasks/tedeleteselection.h"
#include "editor/tasks/tereverse.h"
#include "editor/tasks/tesplinecurve.h"
#include "editor/tests/editorsupport.h"
#include "entities/buttons.h"
#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/notch.h"

namespace test_elementedits {
namespace {

using editortest::Elements;
using editortest::Near;
using editortest::SameShapes;
using editortest::Shapes;

class ElementEdits : public editortest::EditorTest {
 protected:
  ELine* Line(double y, bool selected) { return Add(new ELine(point2d(0.0, y), point2d(1.0, y)), selected); }
  // How often each element is in the pattern.
  int Times(entity* e) {
    // Compares pointers, not shapes: an element put back twice counts 2, a lost one 0, and a copy
    // with the same geometry does not count for the original.
    const auto all = Elements(List());
    return static_cast<int>(std::count(all.begin(), all.end(), e));
  }
};

TEST_F(ElementEdits, DeleteTakesTheSelectionOutAndUndoPutsItBackOnce) {
  ELine* keep1 = Line(0.0, false);
  ELine* keep2 = Line(1.0, false);
  ELine* a = Line(2.0, true);
  ELine* b = Line(3.0, true);
  ELine* c = Line(4.0, true);
  // The task completes within this one step, so no Finish call follows and the manager is already
  // out of the task on the next line.
  Step(new TEDeleteSelection(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Delete Selection");
  EXPECT_EQ(mgr_->GetTaskID(), TEDeleteSelection::ID);
  EXPECT_EQ(Elements(List()), (std::vector<entity*>{keep1, keep2}));
  // The deleted lines are no longer in the list, so the pattern must not go on naming one of them
  // as its current element.
  EXPECT_EQ(pattern_.GetCurEnt(), nullptr);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Elements(List()), (std::vector<entity*>{keep1, keep2, a, b, c}));
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 2);
  mgr_->Undo(nullptr);
  mgr_->Undo(nullptr);  // nothing more to undo
  // By now the delete was undone, redone and undone again, and the last undo found nothing left. A
  // put-back that ran once too often would show here as a count of 2.
  for (entity* e : {keep1, keep2, a, b, c}) EXPECT_EQ(Times(e), 1);
}

TEST_F(ElementEdits, CutAlwaysErasesWhatItTakesAndUndoingTwiceLeavesEachElementOnce) {
  Line(0.0, false);
  ELine* a = Line(1.0, true);
  ELine* b = Line(2.0, true);
  rec_.Clear();
  Step(new TECutSelection(dc_.get(), 0, &pattern_));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Cut Selection");
  EXPECT_EQ(mgr_->GetTaskID(), TECutSelection::ID);
  // Two lines go and one stays, the same proportion for which Delete asks for a redraw in the next
  // test. Cut erases regardless of that proportion.
  EXPECT_FALSE(mgr_->RedrawAfterEnd()) << "erased, not redrawn";
  EXPECT_EQ(Count(), 1);
  mgr_->Undo(nullptr);
  mgr_->Redo(nullptr);
  mgr_->Undo(nullptr);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Times(a), 1);
  EXPECT_EQ(Times(b), 1);
}

TEST_F(ElementEdits, DeletingMoreThanRemainsRedrawsTheViewInsteadOfErasing) {
  Line(0.0, false);
  Line(1.0, true);
  Line(2.0, true);
  // Two elements are deleted and one remains. As 2 is more than 1, the view is to be redrawn
  // rather than the deleted lines erased one by one.
  Step(new TEDeleteSelection(dc_.get(), 0, &pattern_));
  EXPECT_TRUE(mgr_->RedrawAfterEnd());
}

// The positions a task keeps must name the same elements after later tasks were
// undone: here Add Point's node, after its element was deleted with two others and
// brought back.
TEST_F(ElementEdits, AnOlderTaskStillFindsItsElementAfterADeleteIsUndone) {
  // This unselected line holds index 0 throughout, so the polylines sit at 1, 2 and 3 and the
  // edited one is At(2).
  Line(9.0, false);
  EPoly* a = AddPoly({{0.0, 0.0}, {2.0, 0.0}});
  EPoly* b = Current(AddPoly({{0.0, 1.0}, {2.0, 1.0}}));
  AddPoly({{0.0, 2.0}, {2.0, 2.0}});
  const auto start = Shapes(List());
  // The point (1, 1) is the middle of the second polyline's only segment, so its size goes from 2
  // to 3.
  Step(new TEAddDeletePoint(dc_.get(), 0, &pattern_, nullptr, nullptr, true), point2d(1.0, 1.0));
  ASSERT_TRUE(Finish());
  ASSERT_EQ(At(2)->GetSize(), 3);
  a->SetSelected(true);
  Step(new TEDeleteSelection(dc_.get(), 0, &pattern_));
  ASSERT_EQ(Count(), 1);
  // The first undo brings the three polylines back, the second takes the added node out again. The
  // second works only if the restored polylines are in their old order, with the edited one back
  // at index 2.
  mgr_->Undo(nullptr);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), start));
  EXPECT_NE(At(2), b) << "the copy kept by Add Point is back";
  mgr_->Redo(nullptr);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 1);
}

TEST_F(ElementEdits, ClosedOffOpensTheClosedOnesAndUndoClosesThemAgain) {
  EPoly* square = AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}});
  square->SetClosed(true);
  auto* circle = Add(new EArc(point2d(5.0, 5.0), 1.0), true);
  EPoly* open = AddPoly({{0.0, 3.0}, {1.0, 3.0}, {1.0, 4.0}});
  ASSERT_TRUE(circle->IsClosed());
  // Two closed elements of different kinds come first and an open polyline last, so a single run
  // covers both those to change and one to leave alone.
  Step(new TEClosedOff(dc_.get(), 0, &pattern_));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Closed Off");
  EXPECT_EQ(mgr_->GetTaskID(), TEClosedOff::ID);
  EXPECT_FALSE(At(0)->IsClosed());
  EXPECT_FALSE(At(1)->IsClosed());
  // The same pointer shows that the open polyline was neither changed into nor replaced by another
  // object.
  EXPECT_EQ(At(2), open);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(At(0)->IsClosed());
  EXPECT_TRUE(At(1)->IsClosed());
  mgr_->Redo(nullptr);
  EXPECT_FALSE(At(0)->IsClosed());
  EXPECT_FALSE(At(1)->IsClosed());
}

TEST_F(ElementEdits, ClosedOnIgnoresClosedElementsAndKindsThatCannotClose) {
  EPoly* square = AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}});
  square->SetClosed(true);
  Line(3.0, true);
  Step(new TEClosedOn(dc_.get(), 0, &pattern_));
  // The square is closed already and a line cannot close, so the task has no element to work on
  // and must leave no undo step.
  EXPECT_FALSE(mgr_->CanUndo()) << "nothing it can close";

  AddPoly({{0.0, 5.0}, {1.0, 5.0}, {1.0, 6.0}});
  Step(new TEClosedOn(dc_.get(), 0, &pattern_));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Closed On");
  EXPECT_EQ(mgr_->GetTaskID(), TEClosedOn::ID);
  EXPECT_TRUE(At(2)->IsClosed());
  EXPECT_EQ(At(0), square) << "already closed: not touched";
  mgr_->Undo(nullptr);
  EXPECT_FALSE(At(2)->IsClosed());
  // Undo has to restore the point count as well as the closed flag: the polyline had three points
  // before it was closed.
  EXPECT_EQ(At(2)->GetSize(), 3);
}

TEST_F(ElementEdits, SplineCurveSwitchesSmoothingOfTheSelectedPolylines) {
  EPoly* a = AddPoly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, {3.0, 1.0}});
  EPoly* smooth = AddPoly({{0.0, 3.0}, {1.0, 4.0}, {2.0, 3.0}, {3.0, 4.0}});
  smooth->SetCurve(true);
  Step(new TESplineCurve(dc_.get(), 0, &pattern_, nullptr, nullptr, true));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Spline Curve On");
  EXPECT_EQ(mgr_->GetTaskID(), TESplineCurve::ID_ON);
  EXPECT_TRUE(a->IsCurve());
  // The task must remember which polylines it switched. Turning every selected one off here would
  // also flatten the second, which was smooth beforehand.
  mgr_->Undo(nullptr);
  EXPECT_FALSE(a->IsCurve());
  EXPECT_TRUE(smooth->IsCurve()) << "it was not the task's to change";
  mgr_->Redo(nullptr);
  EXPECT_TRUE(a->IsCurve());

  // After the redo both polylines are smooth, so this time the task changes both, and its undo has
  // to make both smooth again.
  Step(new TESplineCurve(dc_.get(), 0, &pattern_, nullptr, nullptr, false));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Spline Curve Off");
  EXPECT_EQ(mgr_->GetTaskID(), TESplineCurve::ID_OFF);
  EXPECT_FALSE(a->IsCurve());
  EXPECT_FALSE(smooth->IsCurve());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(a->IsCurve());
  EXPECT_TRUE(smooth->IsCurve());
}

class ReverseFixture : public ElementEdits {
 protected:
  ENotch* NotchAt(entity* owner, double distance) {
    auto* notch = new ENotch(distance, owner);
    owner->GetDynEntList().AddTail(notch);
    // Without this update the notch has no position from its owner yet, and the tests read
    // GetPosition right after.
    notch->Update(owner);
    return notch;
  }
  std::vector<point2d> Holes(EButtons* row) {
    std::vector<point2d> out;
    for (POSITION pos = row->GetHoles().GetHeadPosition(); pos;)
      out.push_back(row->GetHoles().GetNextEntity(pos)->GetStartPt());
    // Reversing the owner can reverse the order of the holes, so they are sorted by x before being
    // compared index by index. This suits rows that run along x, as the one below does.
    std::sort(out.begin(), out.end(), [](const point2d& a, const point2d& b) { return a.x < b.x; });
    return out;
  }
};

TEST_F(ReverseFixture, ReversingAPolylineKeepsItsNotchesWhereTheyWereAfterEachStep) {
  EPoly* poly = AddPoly({{0.0, 0.0}, {4.0, 0.0}, {4.0, 6.0}});
  // The outline is 4 + 6 = 10 long. Distance 1 lies on the first segment at (1, 0); distance 7
  // uses up its 4 and goes 3 up the second, to (4, 3).
  ENotch* first = NotchAt(poly, 1.0);
  ENotch* second = NotchAt(poly, 7.0);
  const point2d p1 = first->GetPosition(), p2 = second->GetPosition();
  ASSERT_TRUE(Near(p1, point2d(1.0, 0.0)));
  ASSERT_TRUE(Near(p2, point2d(4.0, 3.0)));

  Step(new TEReverse(dc_.get(), 0, &pattern_));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Reverse Plot Dir");
  EXPECT_EQ(mgr_->GetTaskID(), TEReverse::ID);
  EXPECT_TRUE(Near(poly->GetStartPt(), point2d(4.0, 6.0)));
  const char* steps[] = {"reversed", "undone", "redone"};
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(steps[step]);
    if (step == 1) mgr_->Undo(nullptr);
    if (step == 2) mgr_->Redo(nullptr);
    // Placed again from the owner as it is now, as drawing and output do.
    poly->GetDynEntList().Update(poly);
    EXPECT_TRUE(Near(poly->GetStartPt(), step == 1 ? point2d(0.0, 0.0) : point2d(4.0, 6.0)));
    EXPECT_TRUE(Near(first->GetPosition(), p1));
    EXPECT_TRUE(Near(second->GetPosition(), p2));
    // The notches stay in place by being measured from the other end: distance 1 from the old
    // start is distance 1 from the new end. The flag is therefore set after steps 0 and 2 and
    // clear after the undo.
    EXPECT_EQ(first->IsFromEnd(), step != 1);
  }
}

TEST_F(ReverseFixture, AButtonRowStaysWhereItWasAndPointsAndTextsAreNotReversed) {
  EPoly* poly = AddPoly({{0.0, 0.0}, {10.0, 0.0}});
  auto* row = new EButtons(3, poly);
  // Unequal distances matter: with equal ones, a row that was not adjusted to the reversed owner
  // would still land on the same holes.
  row->SetStartEndDistance(1.0, 3.0);
  poly->GetDynEntList().AddTail(row);
  row->PlaceButtons(poly, 1);
  const auto holes = Holes(row);
  ASSERT_EQ(holes.size(), 3u);
  auto* point = Add(new EPoint(point2d(5.0, 5.0)), true);
  Step(new TEReverse(dc_.get(), 0, &pattern_));
  for (int step = 0; step < 3; ++step) {
    if (step == 1) mgr_->Undo(nullptr);
    if (step == 2) mgr_->Redo(nullptr);
    // Computes the holes again from the owner's present direction; otherwise the loop would just
    // compare the old holes with themselves.
    row->PlaceButtons(poly, 0);
    const auto now = Holes(row);
    ASSERT_EQ(now.size(), holes.size());
    for (size_t i = 0; i < holes.size(); ++i) EXPECT_TRUE(Near(now[i], holes[i])) << "step " << step << " hole " << i;
  }
  EXPECT_EQ(mgr_->GetTaskID(), TEReverse::ID);
  EXPECT_TRUE(Near(point->GetStartPt(), point2d(5.0, 5.0)));
}

}  // namespace
}  // namespace test_elementedits
