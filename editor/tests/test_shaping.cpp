#include <gtest/gtest.h>

#include <cmath>

#include "editor/tasks/cdarttransfertask.h"
#include "editor/tasks/cpleattask.h"
#include "editor/tasks/cslashtask.h"
#include "editor/tests/editorsupport.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "geometry/angle.h"
#include "platform/settings.h"
#include "platform/vkeys.h"

namespace test_shaping {
namespace {

using editortest::Elements;
using editortest::Near;
using editortest::SameShapes;
using editortest::Shapes;

// The point p turned about c by r.
point2d TurnedAbout(point2d p, const point2d& c, double r) { return p.RotateAbout(c, std::cos(r), std::sin(r)); }

// The angle from a to b seen from c, counter-clockwise.
double Turn(const point2d& c, const point2d& a, const point2d& b) {
  const point2d u = a - c, v = b - c;
  return std::atan2(u.Cross(v), u.Dot(v));
}

class Shaping : public editortest::EditorTest {
 protected:
  // The slash tool's gesture: pressed at a, drawn to b, fixed with a second click at b.
  void Draw(CTask* task, const point2d& a, const point2d& b) {
    Press(task, a);
    MoveTo(a.PointAtFrac(b, 0.5), MK_RBUTTON);
    if (!Click(b, MK_RBUTTON)) Finish();
  }
  void Settings(const char* key, const char* value) { WriteProfileString("User", key, value); }
  void OkDialog() {
    modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  }
  // Where the point of an element now lies that lay at p before (its start or end).
  static bool HasEnd(entity* e, const point2d& p, double tol = 1e-9) {
    return Near(e->GetStartPt(), p, tol) || Near(e->GetEndPt(), p, tol);
  }
  // The element with an end at p, or null.
  entity* WithEnd(const point2d& p, double tol = 1e-9) {
    for (entity* e : Elements(List()))
      if (HasEnd(e, p, tol)) return e;
    return nullptr;
  }
  int CountPlotType(unsigned type) {
    int n = 0;
    for (entity* e : Elements(List())) n += e->GetPlotType() == type;
    return n;
  }
};

TEST_F(Shaping, ASlashInDistanceModeTurnsTheLeftSideAboutTheFarCrossing) {
  AddBox(20.0, 10.0);
  const auto before = Shapes(List());
  Settings("Slash Settings", "6");  // rotate, by a distance
  Settings("Slash Rot Dist", "2.0");
  OkDialog();
  Draw(new CSlashTask(dc_.get(), 0, &pattern_), point2d(10.0, -0.5), point2d(10.0, 12.0));
  ASSERT_FALSE(mgr_->IsInTask());
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Slash and Spread");
  EXPECT_EQ(mgr_->GetTaskID(), CSlashTask::ID);
  ASSERT_EQ(Count(), 6);
  // Hinge (10, 0), 10 from the nearer crossing (10, 10): a turn of 2 atan(2 / 20).
  const double turn = 2.0 * std::atan(2.0 / 20.0);
  const point2d hinge(10.0, 0.0);
  EXPECT_NE(WithEnd(TurnedAbout(point2d(0.0, 10.0), hinge, turn)), nullptr);
  EXPECT_NE(WithEnd(TurnedAbout(point2d(0.0, 0.0), hinge, turn)), nullptr);
  EXPECT_NE(WithEnd(TurnedAbout(point2d(10.0, 10.0), hinge, turn)), nullptr);
  EXPECT_NE(WithEnd(point2d(20.0, 10.0)), nullptr) << "the right side stays";
  EXPECT_NE(WithEnd(point2d(10.0, 10.0)), nullptr);

  const auto after = Shapes(List());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before, 1e-9));
  mgr_->Redo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), after, 1e-9));
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before, 1e-9));
}

TEST_F(Shaping, TheSameLineDrawnTheOtherWayMovesTheOtherSide) {
  Settings("Slash Settings", "1");  // spread only
  Settings("Slash Dist", "1.5");
  for (bool upwards : {true, false}) {
    SCOPED_TRACE(upwards);
    ClearPattern();
    AddBox(20.0, 10.0);
    OkDialog();
    const point2d low(10.0, -0.5), high(10.0, 12.0);
    Draw(new CSlashTask(dc_.get(), 0, &pattern_), upwards ? low : high, upwards ? high : low);
    ASSERT_TRUE(mgr_->CanUndo());
    // Drawn up, the left side goes 1.5 left; drawn down, the right side 1.5 right.
    EXPECT_EQ(WithEnd(point2d(0.0, 0.0)) == nullptr, upwards);
    EXPECT_EQ(WithEnd(point2d(-1.5, 0.0)) != nullptr, upwards);
    EXPECT_EQ(WithEnd(point2d(20.0, 0.0)) == nullptr, !upwards);
    EXPECT_EQ(WithEnd(point2d(21.5, 0.0)) != nullptr, !upwards);
  }
}

TEST_F(Shaping, MoveRightMovesTheRightSideAndTurnsTheOtherWay) {
  AddBox(20.0, 10.0);
  Settings("Slash Settings", "10");  // rotate in degrees, move right
  Settings("Slash Rot Deg", "0.1");
  OkDialog();
  Draw(new CSlashTask(dc_.get(), 0, &pattern_), point2d(10.0, -0.5), point2d(10.0, 12.0));
  ASSERT_TRUE(mgr_->CanUndo());
  // The hinge is still the crossing farthest from the end as drawn, (10, 0); the
  // turn is clockwise, opening the cut on the right. (The dialog shows the angle in
  // degrees to three places.)
  const point2d hinge(10.0, 0.0);
  EXPECT_NE(WithEnd(TurnedAbout(point2d(20.0, 10.0), hinge, -0.1), 1e-4), nullptr);
  EXPECT_NE(WithEnd(TurnedAbout(point2d(10.0, 10.0), hinge, -0.1), 1e-4), nullptr);
  EXPECT_NE(WithEnd(point2d(0.0, 0.0)), nullptr);
}

TEST_F(Shaping, ASlashThatMeetsTooFewPerimeterElementsIsRefusedAndCancelLeavesNothing) {
  AddBox(20.0, 10.0);
  const auto before = Shapes(List());
  boxes.Answer(IDOK);
  Draw(new CSlashTask(dc_.get(), 0, &pattern_), point2d(30.0, -5.0), point2d(30.0, 5.0));
  EXPECT_EQ(boxes.LastText(), CSlashTask::kNoCrossing);
  EXPECT_EQ(boxes.shown.back().type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(SameShapes(Shapes(List()), before));

  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Draw(new CSlashTask(dc_.get(), 0, &pattern_), point2d(10.0, -0.5), point2d(10.0, 12.0));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(SameShapes(Shapes(List()), before)) << "the cut is undone";

  // Nothing selected: the task does not start.
  for (entity* e : Elements(List())) e->SetSelected(false);
  Draw(new CSlashTask(dc_.get(), 0, &pattern_), point2d(10.0, -0.5), point2d(10.0, 12.0));
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(Shaping, AnElementThatOnlyTouchesTheLineCountsTowardsTheTwo) {
  // The slash runs down the box's right side: it crosses nothing, and only the bottom
  // and top touch it; the side along it stays where it is.
  AddBox(10.0, 10.0);
  Settings("Slash Settings", "1");
  Settings("Slash Dist", "1.0");
  OkDialog();
  Draw(new CSlashTask(dc_.get(), 0, &pattern_), point2d(10.0, -0.5), point2d(10.0, 12.0));
  ASSERT_TRUE(mgr_->CanUndo()) << boxes.LastText();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_NE(WithEnd(point2d(-1.0, 0.0)), nullptr);
  EXPECT_NE(WithEnd(point2d(10.0, 0.0)), nullptr);
}

TEST_F(Shaping, AKnifePleatOfEqualWidthsMovesTheLeftSideTwiceTheWidthAcross) {
  AddBox(20.0, 10.0);
  const auto before = Shapes(List());
  Settings("PleatStyle", "1");
  Settings("PleatFoldStyle", "1");
  Settings("PleatStartWidth", "0.5");
  Settings("PleatEndWidth", "0.5");
  OkDialog();
  auto* task = new CPleatTask(dc_.get(), 0, &pattern_);
  Draw(task, point2d(10.0, -0.5), point2d(10.0, 12.0));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Insert Pleat");
  EXPECT_EQ(mgr_->GetTaskID(), CPleatTask::ID);
  EXPECT_NE(WithEnd(point2d(-1.0, 0.0)), nullptr);
  EXPECT_NE(WithEnd(point2d(-1.0, 10.0)), nullptr);
  EXPECT_NE(WithEnd(point2d(20.0, 0.0)), nullptr);
  EXPECT_EQ(CountPlotType(2), 3) << "the cut, the fold and the cut's image";
  // The folds meet the two cut edges at the middle of the pleat.
  EXPECT_EQ(task->GetTrimPoints().GetSize(), 2);
  // The pieces fold out to the middle of the opening, x = 9.5.
  EXPECT_NE(WithEnd(point2d(9.5, 0.0)), nullptr);
  EXPECT_NE(WithEnd(point2d(9.5, 10.0)), nullptr);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before, 1e-9));
  mgr_->Redo(nullptr);
  EXPECT_EQ(CountPlotType(2), 3);
}

TEST_F(Shaping, ABoxPleatAddsFourFoldLines) {
  AddBox(20.0, 10.0);
  const auto before = Shapes(List());
  Settings("PleatStyle", "0");
  Settings("PleatStartWidth", "0.5");
  Settings("PleatEndWidth", "0.5");
  OkDialog();
  Draw(new CPleatTask(dc_.get(), 0, &pattern_), point2d(10.0, -0.5), point2d(10.0, 12.0));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(CountPlotType(2), 4);
  // The folds lie a quarter and three quarters across the opening.
  EXPECT_NE(WithEnd(point2d(9.75, 0.0)), nullptr);
  EXPECT_NE(WithEnd(point2d(9.25, 10.0)), nullptr);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before, 1e-9));
}

TEST_F(Shaping, ATaperedPleatTurnsTheLeftSideClockwiseAboutAPointBeyondTheCut) {
  AddBox(20.0, 10.0);
  Settings("PleatStyle", "1");
  Settings("PleatStartWidth", "1.0");
  Settings("PleatEndWidth", "0.5");
  OkDialog();
  auto* task = new CPleatTask(dc_.get(), 0, &pattern_);
  Draw(task, point2d(10.0, -0.5), point2d(10.0, 12.0));
  ASSERT_TRUE(mgr_->CanUndo());
  // Cut points (10, 0) and (10, 10): 2 asin(0.05) clockwise about (10, 20).
  const double turn = -2.0 * std::asin(0.05);
  const point2d apex(10.0, 20.0);
  const tfm2d& t = task->GetTransform();
  point2d moved;
  t.P2P(point2d(0.0, 0.0), moved);
  EXPECT_TRUE(Near(moved, TurnedAbout(point2d(0.0, 0.0), apex, turn), 1e-9));
  EXPECT_NE(WithEnd(TurnedAbout(point2d(0.0, 10.0), apex, turn)), nullptr);
  // The opening: twice the start width at the start, twice the end width at the end.
  point2d c, d;
  t.P2P(point2d(10.0, 0.0), c);
  t.P2P(point2d(10.0, 10.0), d);
  EXPECT_NEAR(c.DistanceTo(point2d(10.0, 0.0)), 2.0, 0.01);
  EXPECT_NEAR(d.DistanceTo(point2d(10.0, 10.0)), 1.0, 0.01);
}

TEST_F(Shaping, AnImpossiblePleatLeavesThePatternAsItWasWithAMessageAndNoStep) {
  AddBox(20.0, 10.0);
  const auto before = Shapes(List());
  Settings("PleatStyle", "1");
  Settings("PleatStartWidth", "20.0");
  Settings("PleatEndWidth", "0.0");
  OkDialog();
  boxes.Answer(IDOK);
  Draw(new CPleatTask(dc_.get(), 0, &pattern_), point2d(10.0, -0.5), point2d(10.0, 12.0));
  EXPECT_EQ(boxes.LastText(), CPleatTask::kTooWide);
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_TRUE(SameShapes(Shapes(List()), before));
  for (entity* e : Elements(List())) EXPECT_TRUE(std::isfinite(e->GetStartPt().x));
}

TEST_F(Shaping, APieceThatCannotBeTrimmedAtItsFoldDestroysBoth) {
  CPleatTask task(dc_.get(), 0, &pattern_);
  const line fold(point2d(0.0, 0.0), point2d(0.0, 1.0));
  // p crosses the fold; q runs beside it and does not pass through the crossing.
  entity* p = new ELine(point2d(-1.0, 0.5), point2d(1.0, 0.5));
  entity* q = new ELine(point2d(-1.0, 3.0), point2d(1.0, 3.0));
  EXPECT_FALSE(task.TrimAtFoldLine(p, q, fold, true));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(q, nullptr);
  // Both through the crossing: p keeps its second part, q its first.
  p = new ELine(point2d(-1.0, 0.5), point2d(1.0, 0.5));
  q = new ELine(point2d(2.0, 0.5), point2d(-2.0, 0.5));
  ASSERT_TRUE(task.TrimAtFoldLine(p, q, fold, true));
  EXPECT_TRUE(Near(p->GetStartPt(), point2d(0.0, 0.5)) && Near(p->GetEndPt(), point2d(1.0, 0.5)));
  EXPECT_TRUE(Near(q->GetStartPt(), point2d(2.0, 0.5)) && Near(q->GetEndPt(), point2d(0.0, 0.5)));
  EXPECT_TRUE(Near(task.GetTrimPoints()[0], point2d(0.0, 0.5)));
  delete p;
  delete q;
  tfm2d mirror;
  CPleatTask::MirrorAcrossLine(mirror, line(point2d(1.0, 0.0), point2d(2.0, 1.0)));
  point2d out;
  mirror.P2P(point2d(1.0, 1.0), out);
  EXPECT_TRUE(Near(out, point2d(2.0, 0.0), 1e-12));
}

class DartTransfer : public Shaping {
 protected:
  // A 10 inch square whose top holds a dart from (6, 10) to (4, 10), 5 deep: its fold
  // point is (5, 5). The lines are selected, the dart not.
  EDart* DartedSquare() {
    pattern_.SetClosed(true);
    const point2d c[] = {{0, 0}, {10, 0}, {10, 10}, {6, 10}};
    for (int i = 0; i < 3; ++i) Add(new ELine(c[i], c[i + 1]), true)->SetRoundTrip(true);
    dart_ = Add(new EDart, false);
    dart_->SetStartPt(point2d(6.0, 10.0));
    dart_->SetEndPt(point2d(4.0, 10.0));
    dart_->SetDepth(5.0);
    dart_->SetBackoffDepth(1.0);
    Add(new ELine(point2d(4.0, 10.0), point2d(0.0, 10.0)), true)->SetRoundTrip(true);
    Add(new ELine(point2d(0.0, 10.0), point2d(0.0, 0.0)), true)->SetRoundTrip(true);
    // The dart's legs as the view has them.
    pattern_.UpdateSeamClosures();
    return dart_;
  }
  EDart* dart_ = nullptr;
};

TEST_F(DartTransfer, TheWholeDartTurnsTheMovedLegByTheDartsAngleAndHalfByHalf) {
  for (const char* percent : {"100", "50"}) {
    SCOPED_TRACE(percent);
    ClearPattern();
    EDart* dart = DartedSquare();
    const double angle = dart->GetAngle();
    ASSERT_GT(angle, 0.1);
    const auto before = Shapes(List());
    Settings("DartRotPercent", percent);
    Settings("DartRotBackoff", "1.0");
    OkDialog();
    Draw(new CDartTransferTask(dc_.get(), 0, &pattern_), point2d(5.0, 5.0), point2d(10.5, 5.0));
    ASSERT_TRUE(mgr_->CanUndo());
    EXPECT_EQ(mgr_->GetUndoDescription().str(), "Dart Transfer");
    EXPECT_EQ(mgr_->GetTaskID(), CDartTransferTask::ID);
    const double share = std::atof(percent) / 100.0;
    const point2d m(5.0, 5.0);
    // The old dart: its start leg turned towards its end, closing it by the share.
    EDart* closed = nullptr;
    for (entity* e : Elements(List()))
      if (auto* d = dynamic_cast<EDart*>(e); d && !closed) closed = d;
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(closed, dart);
    EXPECT_TRUE(Near(closed->GetEndPt(), point2d(4.0, 10.0), 1e-9));
    EXPECT_NEAR(Turn(m, point2d(6.0, 10.0), closed->GetStartPt()), angle * share, 1e-9);
    // The wedge turned with it: the top's right part and the side above the cut.
    EXPECT_NE(WithEnd(TurnedAbout(point2d(10.0, 10.0), m, angle * share)), nullptr);
    EXPECT_NE(WithEnd(point2d(10.0, 0.0)), nullptr);
    // The new dart opens in the cut, from the cut point to where it turned to.
    auto* made = dynamic_cast<EDart*>(At(Count() - 1));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(Near(made->GetStartPt(), point2d(10.0, 5.0), 1e-9));
    EXPECT_TRUE(Near(made->GetEndPt(), TurnedAbout(point2d(10.0, 5.0), m, angle * share), 1e-9));
    EXPECT_NEAR(made->GetDepth(), made->GetStartPt().Center(made->GetEndPt()).DistanceTo(m) - 1.0, 1e-9);
    mgr_->Undo(nullptr);
    EXPECT_TRUE(SameShapes(Shapes(List()), before, 1e-9));
    EXPECT_EQ(At(3), dart) << "back in its place";
  }
}

TEST_F(DartTransfer, ALineDrawnTowardsTheDartWorksAsOneDrawnFromIt) {
  Settings("DartRotPercent", "100");
  std::vector<editortest::Shape> results[2];
  for (int towards = 0; towards < 2; ++towards) {
    ClearPattern();
    DartedSquare();
    OkDialog();
    const point2d fold(5.0, 5.0), side(10.5, 5.0);
    // Near the fold point is near enough: within 20 device units, a fifth of an inch.
    if (towards)
      Draw(new CDartTransferTask(dc_.get(), 0, &pattern_), side, fold + point2d(0.1, 0.05));
    else
      Draw(new CDartTransferTask(dc_.get(), 0, &pattern_), fold + point2d(-0.05, 0.1), side);
    ASSERT_TRUE(mgr_->CanUndo()) << towards;
    results[towards] = Shapes(List());
  }
  EXPECT_TRUE(SameShapes(results[0], results[1], 1e-9));
}

TEST_F(DartTransfer, WithNoDartAtEitherEndTheTransferIsRefused) {
  DartedSquare();
  const auto before = Shapes(List());
  boxes.Answer(IDOK);
  Draw(new CDartTransferTask(dc_.get(), 0, &pattern_), point2d(2.0, 2.0), point2d(12.0, 2.0));
  EXPECT_EQ(boxes.LastText(), CDartTransferTask::kNoDart);
  EXPECT_EQ(boxes.shown.back().type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_TRUE(SameShapes(Shapes(List()), before));
}

TEST_F(DartTransfer, ALineThatMeetsNothingLeavesTheTaskOpenForAnotherTry) {
  DartedSquare();
  auto* task = new CDartTransferTask(dc_.get(), 0, &pattern_);
  Press(task, point2d(5.0, 5.0));
  // Up through the dart's mouth the line meets nothing: it stays to be drawn again.
  EXPECT_TRUE(Click(point2d(5.0, 6.0), MK_RBUTTON));
  EXPECT_TRUE(mgr_->IsInTask());
  OkDialog();
  EXPECT_FALSE(Click(point2d(10.5, 5.0), MK_RBUTTON));
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(mgr_->CanUndo());
}

}  // namespace
}  // namespace test_shaping
