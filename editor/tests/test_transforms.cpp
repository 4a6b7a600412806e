/*
 * Runs the tasks that transform a pattern in one step: flips, mirrors, scales and group alignment.
 * A typical test builds a few elements, keeps their shapes, hands a task to Step and compares the
 * result with coordinates worked out by hand, then goes through undo and redo. CanUndo serves as
 * the sign that a task did something, since one with nothing to do must leave no step. Where a
 * task replaces elements by others, pointers are compared too, because undo has to return the
 * original objects and not lookalikes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/tasks/teflip.h"
#include "editor/tasks/tegroupalign.h"
#include "editor/tasks/temirror.h"
#include "editor/tasks/temirrorsymmetry.h"
#include "editor/tasks/tescale.h"
#include "editor/tasks/tescaleselection.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "platform/vkeys.h"

namespace test_transforms {
namespace {

using editortest::Near;
using editortest::SameShapes;
using editortest::Shapes;

constexpr double kPi = 3.14159265358979323846;

class Transforms : public editortest::EditorTest {
 protected:
  // A quarter circle of radius 1 around (1, 1).
  EArc* Bow(bool selected = true) { return Add(new EArc(point2d(1.0, 1.0), 1.0, 0.0, kPi / 2), selected); }
  EDart* Dart(bool selected) {
    auto* dart = Add(new EDart, selected);
    dart->SetStartPt(point2d(3.0, 0.0));
    dart->SetEndPt(point2d(5.0, 0.0));
    return dart;
  }
  // Makes the y axis the pattern's symmetry line, so that (x, y) has its image at (-x, y). The
  // transform is updated after the line is marked, and the drawing context gets a pointer to the
  // pattern's own transform, not a copy; the symmetry test relies on that when it compares
  // addresses.
  ELine* Fold() {
    ELine* fold = Line(point2d(0.0, -3.0), point2d(0.0, 3.0), false);
    fold->MakeSymLine(true);
    pattern_.SetHasSymmetry(true);
    pattern_.UpdateSymTFM();
    dc_->mirrorTfm = &pattern_.GetSymTFM();
    return fold;
  }
  // Scales the whole pattern, or only the selected elements when selection is true.
  void Scale(double x, double y, bool selection = false, UINT mode = 0) {
    if (selection)
      Step(new TEScaleSelection(x, y, dc_.get(), mode, &pattern_));
    else
      Step(new TEScale(x, y, dc_.get(), mode, &pattern_));
  }
};

TEST_F(Transforms, FlipsMirrorTheSelectionInTheLinesThroughTheCentreOfItsBox) {
  // The horizontal flip mirrors in the line y = 1, so (1, 2) goes to (1, 0) and (0, 0) to (0, 2);
  // the vertical one mirrors in x = 1, so (0, 0) goes to (2, 0) and (1, 2) stays. As the line is
  // also reversed, the image of its old end is the expected start.
  struct Case {
    bool horizontal;
    const char* text;
    point2d start, end;
  } cases[] = {{true, "Flip Horizontal", {1.0, 0.0}, {0.0, 2.0}}, {false, "Flip Vertical", {1.0, 2.0}, {2.0, 0.0}}};
  for (const Case& c : cases) {
    List().DestroyAll();
    Line(point2d(0.0, 0.0), point2d(1.0, 2.0));
    Line(point2d(3.0, 0.0), point2d(3.0, 2.0), false);
    Line(point2d(2.0, 0.0), point2d(2.0, 0.5));
    const auto before = Shapes(List());
    auto* flip = new TEFlip(dc_.get(), 0, &pattern_, nullptr, nullptr, c.horizontal);
    Step(flip);
    ASSERT_TRUE(mgr_->CanUndo());
    EXPECT_EQ(mgr_->GetUndoDescription().str(), c.text);
    EXPECT_EQ(mgr_->GetTaskID(), TEFlip::ID);
    // The selected lines span 0 to 2 in both directions, which gives (1, 1). Counting the
    // unselected line at x = 3 would move the centre to (1.5, 1).
    EXPECT_TRUE(Near(flip->GetCenter(), point2d(1.0, 1.0)));
    // A flip reverses the line too, so that its seam stays on the outside.
    EXPECT_TRUE(Near(At(0)->GetStartPt(), c.start, 1e-9)) << c.text;
    EXPECT_TRUE(Near(At(0)->GetEndPt(), c.end, 1e-9)) << c.text;
    EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(3.0, 0.0))) << "not selected";
    ExpectUndoRedo(before);
    mgr_->Undo(nullptr);
    mgr_->Redo(nullptr);
    EXPECT_TRUE(Near(At(0)->GetStartPt(), c.start, 1e-9)) << "where the first flip put it";
  }
}

TEST_F(Transforms, MirrorPutsMirroredCopiesBeforeTheLineWhichBecomesAReference) {
  ELine* a = Line(point2d(1.0, 0.0), point2d(2.0, 1.0));
  ELine* mirror = Current(Line(point2d(0.0, -1.0), point2d(0.0, 1.0)));
  const auto before = Shapes(List());
  Step(new TEMirror(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Mirror");
  EXPECT_EQ(mgr_->GetTaskID(), TEMirror::ID);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(At(0), a);
  // The copy runs the other way round, so its seam would lie outside as a's does.
  EXPECT_TRUE(Near(At(1)->GetStartPt(), point2d(-2.0, 1.0), 1e-9));
  EXPECT_TRUE(Near(At(1)->GetEndPt(), point2d(-1.0, 0.0), 1e-9));
  // The mirror line is replaced by another object of the reference plot type, not changed in
  // place. The original has to survive in the task, since undo puts that very object back at index
  // 1.
  EXPECT_NE(At(2), mirror);
  EXPECT_EQ(At(2)->GetPlotType(), TEMirror::PLOT_REFERENCE);
  EXPECT_TRUE(Near(At(2)->GetStartPt(), point2d(0.0, -1.0)));
  ExpectUndoRedo(before);
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(1), mirror);
}

TEST_F(Transforms, MirrorNeedsALineWithTwoEndsAndSomethingToMirror) {
  Current(Line(point2d(0.0, -1.0), point2d(0.0, 1.0)));
  Step(new TEMirror(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->CanUndo()) << "only the line";
  Line(point2d(1.0, 0.0), point2d(2.0, 1.0));
  // The earlier lines are still selected, so there is something to mirror; only the missing length
  // of the current line can stop the task now.
  Current(Line(point2d(3.0, 3.0), point2d(3.0, 3.0)));
  Step(new TEMirror(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->CanUndo()) << "a line without direction";
}

TEST_F(Transforms, MirrorInTheSymmetryLineMakesTheWholePieceAndUndoRestoresTheSymmetry) {
  Line(point2d(1.0, 0.0), point2d(2.0, 1.0), false);
  Line(point2d(2.0, 1.0), point2d(2.0, 2.0));
  ELine* fold = Fold();
  const auto before = Shapes(List());
  auto* task = new TEMirrorSymmetry(dc_.get(), 0, &pattern_);
  Step(task);
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Mirror");
  EXPECT_TRUE(task->MirroredInSymmetryLine());
  // Two elements, their two images and the former symmetry line at the end make five.
  ASSERT_EQ(Count(), 5) << "both elements, selected or not, and their images";
  // Images are reversed: the first line began at (1, 0), so its image ends at (-1, 0), and the
  // second ended at (2, 2), so its image begins at (-2, 2).
  EXPECT_TRUE(Near(At(2)->GetEndPt(), point2d(-1.0, 0.0), 1e-9));
  EXPECT_TRUE(Near(At(3)->GetStartPt(), point2d(-2.0, 2.0), 1e-9));
  EXPECT_FALSE(pattern_.HasSymmetry());
  // With both halves now real elements, the context must no longer point to a mirror transform.
  EXPECT_EQ(dc_->mirrorTfm, nullptr);
  EXPECT_EQ(At(4)->GetEntType(), static_cast<unsigned>(ELine::TYPE_LINE));
  ExpectUndoRedo(before);
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(2), fold);
  EXPECT_TRUE(pattern_.HasSymmetry());
  EXPECT_EQ(pattern_.GetSymLine(), fold);
  EXPECT_EQ(dc_->mirrorTfm, &pattern_.GetSymTFM());
  // Equal addresses say nothing about the transform's contents, so a point is sent through it as
  // well.
  point2d image;
  pattern_.GetSymTFM().P2P(point2d(1.0, 0.0), image);
  EXPECT_TRUE(Near(image, point2d(-1.0, 0.0), 1e-9));
  mgr_->Redo(nullptr);
  EXPECT_FALSE(pattern_.HasSymmetry());
}

// A circle stretched by different factors is no longer a circle, so an arc cannot hold the result
// and a curve polyline takes its place. The scale covers unselected elements too, which is why the
// second arc and the dart are not selected.
TEST_F(Transforms, ScaleByTwoAndOneTurnsArcsIntoSmoothedPolylinesAndUndoBringsThemBack) {
  EArc* bow = Bow();
  EArc* other = Bow(false);
  EDart* dart = Dart(false);
  Line(point2d(0.0, 0.0), point2d(1.0, 3.0), false);
  AddPoly({{0.0, 0.0}, {0.3, 0.7}, {1.9, 1.1}});
  // The points are taken before the scale, while the arc is still in the list. Both arcs have the
  // same geometry, so one set serves to check both polylines, with each x doubled and each y kept.
  CPoly arcPts;
  bow->GetPoly(arcPts, false);
  const auto before = Shapes(List());
  Scale(2.0, 1.0);
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Scale");
  EXPECT_EQ(mgr_->GetTaskID(), TEScale::ID);
  for (int i : {0, 1}) {
    auto* poly = dynamic_cast<EPoly*>(At(i));
    ASSERT_NE(poly, nullptr) << i;
    EXPECT_TRUE(poly->IsCurve());
    ASSERT_EQ(poly->GetSize(), arcPts.GetSize());
    for (int k = 0; k < arcPts.GetSize(); ++k)
      EXPECT_TRUE(Near(poly->GetCPoly()[k], point2d(2.0 * arcPts[k].x, arcPts[k].y), 1e-9)) << k;
  }
  EXPECT_TRUE(Near(At(3)->GetEndPt(), point2d(2.0, 3.0), 1e-12));
  const auto after = Shapes(List());
  mgr_->Undo(nullptr);
  EXPECT_EQ(At(0), bow);
  EXPECT_EQ(At(1), other);
  EXPECT_EQ(At(2), dart) << "the dart itself, as it was";
  EXPECT_TRUE(SameShapes(Shapes(List()), before, 1e-9));
  // Repeated rounds would show rounding errors that add up, or an element lost while arcs and
  // polylines change places.
  for (int round = 0; round < 3; ++round) {
    mgr_->Redo(nullptr);
    EXPECT_TRUE(SameShapes(Shapes(List()), after, 1e-9)) << "redo " << round;
    mgr_->Undo(nullptr);
    EXPECT_TRUE(SameShapes(Shapes(List()), before, 1e-9)) << "undo " << round;
  }
}

TEST_F(Transforms, AnEvenScaleKeepsArcsAndUndoThenRedoGivesTheSameCoordinates) {
  Bow();
  Line(point2d(0.1, 0.7), point2d(1.3, 3.1), false);
  const auto before = Shapes(List());
  Scale(3.0, 3.0);
  // Equal factors keep a circle a circle, so the arc stays an arc and its radius grows from 1 to
  // 3. The assertion also guards the cast on the next line.
  ASSERT_NE(dynamic_cast<EArc*>(At(0)), nullptr);
  EXPECT_NEAR(static_cast<EArc*>(At(0))->radius, 3.0, 1e-9);
  const auto after = Shapes(List());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before, 1e-9));
  mgr_->Redo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), after, 1e-9));
}

TEST_F(Transforms, ScaleSelectionLeavesTheRestAndAZeroOrUnitFactorLeavesNoStep) {
  EArc* loose = Bow(false);
  Line(point2d(0.0, 0.0), point2d(1.0, 1.0));
  const auto before = Shapes(List());
  Scale(1.0, 2.0, true);
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetTaskID(), TEScaleSelection::ID);
  EXPECT_EQ(At(0), loose);
  EXPECT_TRUE(Near(At(1)->GetEndPt(), point2d(1.0, 2.0)));
  ExpectUndoRedo(before);
  while (mgr_->CanUndo()) mgr_->Undo(nullptr);
  // The history was emptied just before, so CanUndo speaks for these calls alone. A zero factor
  // would flatten the pattern beyond recovery, and 1 by 1 changes nothing.
  for (const auto& f : {point2d(0.0, 2.0), point2d(2.0, 0.0), point2d(1.0, 1.0)}) {
    Scale(f.x, f.y);
    EXPECT_FALSE(mgr_->CanUndo()) << f.x << " " << f.y;
  }
  // The factors that follow are valid, so only the empty selection can keep the task from leaving
  // a step.
  for (entity* e : editortest::Elements(List())) e->SetSelected(false);
  Scale(2.0, 2.0, true);
  EXPECT_FALSE(mgr_->CanUndo()) << "nothing selected";
}

TEST_F(Transforms, GroupAlignTurnsTheSelectionSoThatTheCurrentElementRunsAlongX) {
  ELine* current = Current(Line(point2d(0.0, 0.0), point2d(1.0, 1.0)));
  Line(point2d(1.0, 1.0), point2d(1.0, 2.0));
  const auto before = Shapes(List());
  auto* task = new TEGroupAlign(dc_.get(), 0, &pattern_);
  Step(task, point2d(0.5, 0.5));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Group Align");
  EXPECT_EQ(mgr_->GetTaskID(), TEGroupAlign::ID);
  // The current line runs at 45 degrees, so the turn that lays it along x is -45 degrees, the
  // value the status text shows too.
  EXPECT_NEAR(task->GetTotalAngle(), -kPi / 4, 1e-12);
  const point2d dir = current->GetEndPt() - current->GetStartPt();
  EXPECT_NEAR(dir.y, 0.0, 1e-12);
  // A zero y alone would also fit a line turned to point backwards.
  EXPECT_GT(dir.x, 0.0);
  EXPECT_NE(std::find(main_.status.begin(), main_.status.end(), "Group Align -45.00"), main_.status.end());
  ExpectUndoRedo(before);
}

TEST_F(Transforms, GroupAlignWithShiftTakesTheClickedElementsDirection) {
  Current(Line(point2d(0.0, 0.0), point2d(1.0, 0.0)));
  ELine* guide = Line(point2d(3.0, 0.0), point2d(3.0, 2.0), false);
  // The click lies on the unselected upright line, whose direction (0, 2) becomes the target in
  // place of the x axis; the current line turns from (1, 0) to point up.
  Step(new TEGroupAlign(dc_.get(), MK_SHIFT, &pattern_), point2d(3.0, 1.0));
  const point2d dir = At(0)->GetEndPt() - At(0)->GetStartPt();
  EXPECT_NEAR(dir.x, 0.0, 1e-12);
  EXPECT_GT(dir.y, 0.0);
  EXPECT_TRUE(Near(guide->GetEndPt(), point2d(3.0, 2.0))) << "not selected, not turned";
}

// The first case has a second selected line that could be turned, but a current line of no length
// gives no angle. In the second the current line already runs along x, so the angle is zero.
TEST_F(Transforms, GroupAlignOfAnElementWithoutDirectionOrAlreadyAlignedLeavesNoStep) {
  Current(Line(point2d(1.0, 1.0), point2d(1.0, 1.0)));
  Line(point2d(0.0, 0.0), point2d(0.0, 1.0));
  Step(new TEGroupAlign(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  EXPECT_FALSE(mgr_->CanUndo());
  List().DestroyAll();
  Current(Line(point2d(0.0, 0.0), point2d(2.0, 0.0)));
  Step(new TEGroupAlign(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  EXPECT_FALSE(mgr_->CanUndo());
}

}  // namespace
}  // namespace test_transforms
