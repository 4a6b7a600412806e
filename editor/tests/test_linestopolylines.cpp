/*
 * Converts polylines to separate lines, and lines and arcs to polylines, and checks that what
 * hangs on the element survives. Each test builds elements with their notches or seams first, runs
 * one conversion, then reads the results by index, since the new elements take the place of the
 * old one in the list. Undo must bring back the original objects, compared by pointer. A selection
 * with nothing to convert must leave no undo step.
 */
#include <gtest/gtest.h>

#include "editor/tasks/teconverttolines.h"
#include "editor/tasks/teconverttopolyline.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "entities/seam.h"

namespace test_linestopolylines {
namespace {

using editortest::Near;
using editortest::Shapes;

constexpr double kPi = 3.14159265358979323846;

class LinesAndPolylines : public editortest::EditorTest {
 protected:
  // The conversion is finished after this one step, so the tests can look at the list and the undo
  // state right away.
  void ToLines() { Step(new TEConvertToLines(dc_.get(), 0, &pattern_)); }
  void ToPolyline() { Step(new TEConvertToPolyline(dc_.get(), 0, &pattern_)); }
  // The notch's place on the outline.
  static point2d Where(ENotch* n) {
    point2d pos, normal;
    // Asks the owner for the place from the notch's distance and end flag, so the result follows
    // the line that now owns the notch and needs no earlier Update. The normal is only there
    // because the call fills it in.
    n->GetOwner()->GetNotchPlacement(n->GetDistance(), n->IsFromEnd(), false, pos, normal);
    return pos;
  }
};

TEST_F(LinesAndPolylines, AFivePointPolylineBecomesFourLinesAndUndoGivesTheOnePolylineBack) {
  EPoly* poly = AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {2.0, 1.0}, {2.0, 3.0}});
  Add(new ELine(point2d(5.0, 5.0), point2d(6.0, 5.0)), false);
  const auto before = Shapes(List());
  ToLines();
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Convert to Lines");
  EXPECT_EQ(mgr_->GetTaskID(), TEConvertToLines::ID);
  // Five points make four segments. The four lines take the polyline's place at 0 to 3 and push
  // the other line from index 1 to 4, for a count of 5.
  ASSERT_EQ(Count(), 5);
  const point2d corners[] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {2.0, 1.0}, {2.0, 3.0}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(dynamic_cast<ELine*>(At(i)), nullptr) << i;
    EXPECT_TRUE(Near(At(i)->GetStartPt(), corners[i])) << i;
    EXPECT_TRUE(Near(At(i)->GetEndPt(), corners[i + 1])) << i;
    EXPECT_TRUE(At(i)->IsSelected());
  }
  EXPECT_EQ(At(4)->GetEntType(), static_cast<unsigned>(ELine::TYPE_LINE)) << "the other line stays last";
  ExpectUndoRedo(before);
  mgr_->Undo(nullptr);
  ASSERT_EQ(Count(), 2);
  // The original polyline itself returns, not one rebuilt from the lines.
  EXPECT_EQ(At(0), poly);
}

TEST_F(LinesAndPolylines, NotchesGoToTheLineTheyLieOnWhicheverEndTheyAreMeasuredFrom) {
  EPoly* poly = AddPoly({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {4.0, 2.0}});
  // The three segments are 2 long each. Distance 3 from the start is 1 into the second segment, at
  // (2, 1); distance 0.5 from the end is 5.5 from the start, on the last segment at (3.5, 2).
  auto* fromStart = new ENotch(3.0, poly);  // on the second segment
  auto* fromEnd = new ENotch(0.5, poly);
  fromEnd->SetFromEnd(true);                 // on the last segment
  poly->GetDynEntList().AddTail(fromStart);
  poly->GetDynEntList().AddTail(fromEnd);
  poly->GetDynEntList().Update(poly);
  ToLines();
  ASSERT_EQ(Count(), 3);
  EXPECT_TRUE(At(0)->GetDynEntList().IsEmpty());
  ASSERT_EQ(At(1)->GetDynEntList().GetCount(), 1);
  ASSERT_EQ(At(2)->GetDynEntList().GetCount(), 1);
  auto* onSecond = static_cast<ENotch*>(At(1)->GetDynEntList().GetHead());
  auto* onLast = static_cast<ENotch*>(At(2)->GetDynEntList().GetHead());
  EXPECT_TRUE(Near(Where(onSecond), point2d(2.0, 1.0), 1e-9));
  EXPECT_TRUE(Near(Where(onLast), point2d(3.5, 2.0), 1e-9));
  mgr_->Undo(nullptr);
  // Handing notches to the lines must not take them from the polyline for good: after the undo it
  // has both again.
  EXPECT_EQ(poly->GetDynEntList().GetCount(), 2);
}

TEST_F(LinesAndPolylines, LinesOfAnElementWithASeamGetSeamsAndTheLastKeepsItsConnection) {
  EPoly* poly = AddPoly({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}});
  poly->CreateSeam(0.25, 0);
  ToLines();
  ASSERT_EQ(Count(), 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(At(i)->GetSeam(), nullptr) << i;
    EXPECT_DOUBLE_EQ(At(i)->GetSeam()->GetWidth(), 0.25);
  }
  // Inner joints connect their seams so that the two lines still carry one continuous seam. The
  // last line has no following line and takes over the setting of the polyline's own end.
  EXPECT_TRUE(At(0)->GetSeam()->GetConnects()) << "the lines join one another";
  EXPECT_FALSE(At(1)->GetSeam()->GetConnects()) << "as the polyline's end did";
  EXPECT_TRUE(mgr_->RedrawAfterEnd());
}

TEST_F(LinesAndPolylines, AClosedElementGetsItsClosingLine) {
  // The first point is not repeated at the end, so the points give three segments and the closed
  // flag adds the fourth, from (0, 1) back to (0, 0).
  EPoly* square = AddPoly({{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}});
  square->SetClosed(true);
  ToLines();
  ASSERT_EQ(Count(), 4);
  EXPECT_TRUE(Near(At(3)->GetEndPt(), point2d(0.0, 0.0)));
}

TEST_F(LinesAndPolylines, ConvertToLinesOfLinesOnlyLeavesNoStep) {
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  ToLines();
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(LinesAndPolylines, ConvertToPolylineMakesArcsSmoothAndLinesStraight) {
  // A quarter circle of radius 2 about the origin, from (2, 0) to (0, 2). The polyline made from
  // it must have those same ends.
  auto* bow = Add(new EArc(point2d(0.0, 0.0), 2.0, 0.0, kPi / 2), true);
  bow->CreateSeam(0.25, 0);
  bow->GetDynEntList().AddTail(new ENotch(1.0, bow));
  auto* line = Add(new ELine(point2d(5.0, 0.0), point2d(6.0, 0.0)), true);
  AddPoly({{0.0, 5.0}, {1.0, 5.0}});
  const auto before = Shapes(List());
  ToPolyline();
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Convert to Polyline");
  EXPECT_EQ(mgr_->GetTaskID(), TEConvertToPolyline::ID);
  auto* smooth = dynamic_cast<EPoly*>(At(0));
  auto* straight = dynamic_cast<EPoly*>(At(1));
  ASSERT_NE(smooth, nullptr);
  ASSERT_NE(straight, nullptr);
  // The smoothing flag is what lets the polyline stand in for a curved element; the one made from
  // a line stays straight and needs just its two end points.
  EXPECT_TRUE(smooth->IsCurve());
  EXPECT_FALSE(straight->IsCurve());
  EXPECT_EQ(straight->GetSize(), 2);
  EXPECT_TRUE(Near(smooth->GetStartPt(), point2d(2.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(smooth->GetEndPt(), point2d(0.0, 2.0), 1e-9));
  ASSERT_NE(smooth->GetSeam(), nullptr);
  EXPECT_DOUBLE_EQ(smooth->GetSeam()->GetWidth(), 0.25);
  // The notch is carried over along with the seam, so converting the outline loses neither.
  EXPECT_EQ(smooth->GetDynEntList().GetCount(), 1);
  ExpectUndoRedo(before);
  mgr_->Undo(nullptr);
  // Undo returns the arc and the line as the same objects, each at its old index.
  EXPECT_EQ(At(0), bow);
  EXPECT_EQ(At(1), line);
}

TEST_F(LinesAndPolylines, ConvertToPolylineOfPolylinesOnlyLeavesNoStep) {
  AddPoly({{0.0, 5.0}, {1.0, 5.0}});
  ToPolyline();
  EXPECT_FALSE(mgr_->CanUndo());
}

}  // namespace
}  // namespace test_linestopolylines
