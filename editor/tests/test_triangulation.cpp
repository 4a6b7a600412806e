/*
 * Runs the triangulation tasks and the symmetry line task against a real pattern and checks the
 * lines they leave, their order and plot types, and undo and redo. Each test queues its dialog
 * answer first, because the dialog opens and is answered while Step starts the task; Finish then
 * closes the task into one undo step. The checks read the pattern's list by index, so the order in
 * which a task puts its lines in matters as much as where they lie. Keeping the pointer of the
 * first base lets a test tell the original object from a copy.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/tests/controlsupport.h"
#include "editor/tasks/teablinetriangulation.h"
#include "editor/tasks/tecelltriangulation.h"
#include "editor/tasks/tesetsymmetryline.h"
#include "editor/tasks/tetriangletriangulation.h"
#include "editor/tests/editorsupport.h"
#include "entities/eline.h"
#include "entities/epoly.h"

namespace test_triangulation {
namespace {

using controltest::Set;
using editortest::Near;
using editortest::SameShapes;
using editortest::Shapes;

class Triangulation : public editortest::EditorTest {
 protected:
  ELine* Base(const point2d& a, const point2d& b) { return Current(Add(new ELine(a, b), true)); }
  // The triangle dialog answers with these distances (and base length, when given).
  void Answer(const char* fromStart, const char* fromEnd, const char* base = nullptr) {
    // The handler runs later, inside Step, so the arguments are captured by value; the pointers
    // stay good because the callers pass string literals. Field 943 is left as the dialog filled
    // it when no base length is given.
    modals.Then([=](CWidgetWnd& d) {
      Set(d, 941, fromStart);
      Set(d, 942, fromEnd);
      if (base) Set(d, 943, base);
      qt::ClickButton(d, IDOK);
    });
  }
  // The lines from a to b, in the list's order from index first.
  ::testing::AssertionResult LinesAre(int first, std::vector<std::pair<point2d, point2d>> lines, double tol = 1e-9) {
    // Start and end are compared separately, so a line drawn the other way round fails. Lines
    // beyond the given ones are not looked at, which is why the tests check Count() as well.
    for (size_t i = 0; i < lines.size(); ++i) {
      entity* e = At(first + static_cast<int>(i));
      if (!e || !Near(e->GetStartPt(), lines[i].first, tol) || !Near(e->GetEndPt(), lines[i].second, tol))
        return ::testing::AssertionFailure() << "line " << i << (e ? "" : " missing");
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(Triangulation, TheTriangleApexLiesTheFirstDistanceFromTheEndAndTheSecondFromTheStart) {
  ELine* base = Base(point2d(0.0, 0.0), point2d(5.0, 0.0));
  const auto before = Shapes(List());
  Answer("3", "4");
  Step(new TETriangleTriangulation(dc_.get(), 0, &pattern_));
  EXPECT_TRUE(mgr_->IsInTask());
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Triangle Triangulation");
  EXPECT_EQ(mgr_->GetTaskID(), TETriangleTriangulation::ID);
  ASSERT_EQ(Count(), 3);
  // With the base from (0, 0) to (5, 0), this point is 3 from the end (1.8 and 2.4 as legs) and 4
  // from the start (3.2 and 2.4). It has a negative y because the apex goes to the right of the
  // base's direction.
  const point2d apex(3.2, -2.4);
  EXPECT_TRUE(LinesAre(0, {{apex, {5.0, 0.0}}, {{0.0, 0.0}, apex}}));
  EXPECT_NE(At(2), base) << "the base is kept for undo";
  EXPECT_EQ(At(2)->GetPlotType(), 2u);
  EXPECT_TRUE(mgr_->RedrawAfterEnd());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before));
  // Undo must bring back the very object, not an equal one, with the plot type it had before.
  EXPECT_EQ(At(0), base);
  EXPECT_EQ(base->GetPlotType(), 0u);
  mgr_->Redo(nullptr);
  EXPECT_EQ(At(2)->GetPlotType(), 2u);
}

TEST_F(Triangulation, SidesThatMakeNoTriangleStillGiveLinesWithTheApexOnTheBaseLine) {
  struct Case {
    const char *fromStart, *fromEnd;
    // The apex keeps the first distance from the end (5, 0) and gives up the second. That agrees
    // with a cosine at the end held to -1..1: for 1 and 1 it would be 25 / 10 = 2.5, taken as 1,
    // so 5 - 1 = 4; for 1 and 9 it would be -5.5, taken as -1, so 5 + 1 = 6.
    point2d apex;
  } cases[] = {{"1", "1", {4.0, 0.0}}, {"9", "1", {-4.0, 0.0}}, {"1", "9", {6.0, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromStart);
    // Each case needs an empty pattern, or the lines of the case before would add to the count of
    // 3.
    ClearPattern();
    Base(point2d(0.0, 0.0), point2d(5.0, 0.0));
    Answer(c.fromStart, c.fromEnd);
    Step(new TETriangleTriangulation(dc_.get(), 0, &pattern_));
    Finish();
    ASSERT_EQ(Count(), 3);
    EXPECT_NEAR(At(0)->GetStartPt().y, 0.0, 1e-9);
    EXPECT_TRUE(Near(At(0)->GetStartPt(), c.apex, 1e-9));
  }
}

TEST_F(Triangulation, WithoutABaseTheDialogsLengthMakesOneUpTheYAxis) {
  Answer("5", "3", "4");
  Step(new TETriangleTriangulation(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 3);
  // 5 from the end (0, 4), 3 from the start, right of the way up: the apex is (3, 0).
  EXPECT_TRUE(LinesAre(0, {{{0.0, 4.0}, {0.0, 0.0}}, {{3.0, 0.0}, {0.0, 4.0}}, {{0.0, 0.0}, {3.0, 0.0}}}));
  // A base made from the dialog's length is an ordinary line of plot type 0, unlike a selected
  // base, which turns to 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(i)->GetPlotType(), 0u);
}

TEST_F(Triangulation, CancelledDialogsAndBadBasesLeaveNothing) {
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Base(point2d(0.0, 0.0), point2d(5.0, 0.0));
  Step(new TETriangleTriangulation(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(Count(), 1);
  // Two elements selected, or a base with no length: the dialog does not open.
  Add(new ELine(point2d(0.0, 1.0), point2d(5.0, 1.0)), true);
  Step(new TECellTriangulation(dc_.get(), 0, &pattern_));
  ClearPattern();
  Base(point2d(1.0, 1.0), point2d(1.0, 1.0));
  Step(new TETriangleTriangulation(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->CanUndo());
  // Only the first, cancelled dialog ran; the two later tasks gave up before asking anything.
  EXPECT_EQ(modals.run, 1);
}

TEST_F(Triangulation, ACellOfConsistentLengthsPutsItsCornersWhereTheyBelong) {
  // A 3 wide, 4 high rectangle on the left side from (0, 0) up to (0, 4).
  modals.Then([](CWidgetWnd& d) {
    const char* lengths[6] = {"3", "4", "5", "5", "4", "3"};  // top, left, uphill, downhill, right, bottom
    for (int i = 0; i < 6; ++i) Set(d, 941 + i, lengths[i]);
    qt::ClickButton(d, IDOK);
  });
  Step(new TECellTriangulation(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Cell Triangulation");
  EXPECT_EQ(mgr_->GetTaskID(), TECellTriangulation::ID);
  ASSERT_EQ(Count(), 6);
  const point2d s(0.0, 0.0), e(0.0, 4.0), q1(3.0, 0.0), q2(3.0, 4.0);
  // The outline comes first, with the left side made by the task since no base was selected, and
  // the two diagonals last. They run from s to q2 and from e to q1, each 5 long in a 3 by 4
  // rectangle.
  EXPECT_TRUE(LinesAre(0, {{e, s}, {q2, e}, {s, q1}, {q1, q2}, {s, q2}, {e, q1}}, 1e-9));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(i)->GetPlotType(), i >= 4 ? 2u : 0u) << i;
  // The lengths entered are kept in the profile, written with three decimals.
  EXPECT_EQ(Profile().GetString("User", "TriTopLength", "").str(), "3.000");
}

TEST_F(Triangulation, ACellOnABaseTurnsWithItAndMeansInconsistentCorners) {
  ELine* base = Base(point2d(1.0, 1.0), point2d(5.0, 1.0));
  modals.Then([](CWidgetWnd& d) {
    // The left length is filled in from the selected base, here 5 - 1 = 4, so the loop below
    // leaves that field alone.
    EXPECT_EQ(controltest::Text(d, 942), "4.000");
    const char* lengths[6] = {"2.1", "", "4.5", "4.4", "4", "2"};
    for (int i = 0; i < 6; ++i)
      if (i != 1) Set(d, 941 + i, lengths[i]);
    qt::ClickButton(d, IDOK);
  });
  Step(new TECellTriangulation(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Count(), 6);
  point2d q1, q2;
  // These lengths do not fit together: placed from the base alone, q1 would lie near (1.08, -1.00)
  // and q2 near (4.98, -1.10), about 3.90 apart where 4 is asked. Hence the tolerance of 0.1 on
  // each side below.
  const double lengths[6] = {2.1, 4, 4.5, 4.4, 4, 2};
  TECellTriangulation::Corners(point2d(1.0, 1.0), point2d(5.0, 1.0), lengths, q1, q2);
  // Right of the way along the base: below it; the sides about as long as asked.
  EXPECT_LT(q1.y, 1.0);
  EXPECT_LT(q2.y, 1.0);
  EXPECT_NEAR(q1.DistanceTo(point2d(1.0, 1.0)), 2.0, 0.1);
  EXPECT_NEAR(q2.DistanceTo(point2d(5.0, 1.0)), 2.1, 0.1);
  EXPECT_NEAR(q1.DistanceTo(q2), 4.0, 0.1);
  // With a base there is no new left side, so the list starts at the top line, and the base's copy
  // comes last, at index 5.
  EXPECT_TRUE(LinesAre(0, {{q2, {5.0, 1.0}}, {{1.0, 1.0}, q1}, {q1, q2}}));
  EXPECT_EQ(At(5)->GetPlotType(), 2u);
  EXPECT_NE(At(5), base);
}

TEST_F(Triangulation, AnABLineRunsOverTheApexesFoundFromAAndB) {
  ELine* base = Base(point2d(0.0, 0.0), point2d(4.0, 0.0));
  const auto before = Shapes(List());
  modals.Then([](CWidgetWnd& d) {
    CString title;
    d.GetWindowText(title);
    EXPECT_EQ(title.str(), "Curve Cell");
    // 3 from A, the start; 5 from B, the end: right of A to B, at (0, -3).
    Set(d, 941, "3");
    Set(d, 942, "5");
    // Next takes the apex over and leaves the dialog open for another one; OK then ends with the
    // single apex. Here the first field counts from the base's start, unlike in the triangle
    // dialog.
    qt::ClickButton(d, CTriTriDlg::IDC_NEXT);
    qt::ClickButton(d, IDOK);
  });
  Step(new TEABLineTriangulation(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "AB Line Triangulation");
  ASSERT_EQ(Count(), 3);
  // The new lines form one run from A over the apex to B, each starting where the one before ends.
  EXPECT_TRUE(LinesAre(0, {{{0.0, 0.0}, {0.0, -3.0}}, {{0.0, -3.0}, {4.0, 0.0}}}));
  EXPECT_EQ(At(2)->GetPlotType(), 2u);
  mgr_->Undo(nullptr);
  EXPECT_TRUE(SameShapes(Shapes(List()), before));
  EXPECT_EQ(At(0), base);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Count(), 3);
}

TEST_F(Triangulation, AnABLineNeedsOneSelectedBaseAndItsCancelTakesTheLinesBack) {
  Add(new ELine(point2d(0.0, 0.0), point2d(4.0, 0.0)), false);
  Step(new TEABLineTriangulation(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->CanUndo());
  ClearPattern();
  Base(point2d(0.0, 0.0), point2d(4.0, 0.0));
  modals.Then([](CWidgetWnd& d) {
    Set(d, 941, "3");
    Set(d, 942, "5");
    // By the time of the cancel one apex has been entered, so its lines have to go again and no
    // undo step may stay behind.
    qt::ClickButton(d, CTriTriDlg::IDC_NEXT);
    qt::ClickButton(d, IDCANCEL);
  });
  Step(new TEABLineTriangulation(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->IsInTask());
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(Count(), 1);
}

TEST_F(Triangulation, SettingTheSymmetryLineTwiceSwitchesItOffAgain) {
  Add(new ELine(point2d(3.0, 0.0), point2d(4.0, 1.0)), false);
  ELine* fold = Current(Add(new ELine(point2d(0.0, -2.0), point2d(0.0, 2.0)), true));
  const auto before = Shapes(List());
  Step(new TESetSymmetryLine(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Set Symmetry  Line");
  EXPECT_EQ(mgr_->GetTaskID(), TESetSymmetryLine::ID);
  EXPECT_TRUE(pattern_.HasSymmetry());
  ASSERT_NE(pattern_.GetSymLine(), nullptr);
  // The symmetry line takes the fold's place in the list, at index 1, rather than going to the
  // end.
  EXPECT_EQ(pattern_.GetSymLine(), At(1));
  EXPECT_TRUE(pattern_.GetSymLine()->IsSymLine());
  // The device context holds a pointer to the pattern's own transform, so it has to follow each
  // switch, undo and redo.
  EXPECT_EQ(dc_->mirrorTfm, &pattern_.GetSymTFM());
  point2d mirrored;
  pattern_.GetSymTFM().P2P(point2d(3.0, 0.0), mirrored);
  EXPECT_TRUE(Near(mirrored, point2d(-3.0, 0.0), 1e-9));

  Step(new TESetSymmetryLine(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(Finish());
  EXPECT_FALSE(pattern_.HasSymmetry());
  EXPECT_EQ(pattern_.GetSymLine(), nullptr);
  EXPECT_EQ(dc_->mirrorTfm, nullptr);
  EXPECT_EQ(At(1)->GetEntType(), static_cast<unsigned>(ELine::TYPE_LINE));
  EXPECT_TRUE(SameShapes(Shapes(List()), before));

  mgr_->Undo(nullptr);
  EXPECT_TRUE(pattern_.HasSymmetry());
  EXPECT_TRUE(pattern_.GetSymLine() && pattern_.GetSymLine()->IsSymLine());
  EXPECT_EQ(dc_->mirrorTfm, &pattern_.GetSymTFM());
  mgr_->Undo(nullptr);
  EXPECT_FALSE(pattern_.HasSymmetry());
  // Two undos lead back past both steps to the line first added, as the same object.
  EXPECT_EQ(At(1), fold);
  mgr_->Redo(nullptr);
  EXPECT_TRUE(pattern_.HasSymmetry());
  // The redo has pointed the device context at the transform inside pattern_ again; no such
  // pointer is left behind when the test ends.
  dc_->mirrorTfm = nullptr;
}

TEST_F(Triangulation, OnlyALineOrATwoPointPolylineBecomesTheSymmetryLine) {
  Current(AddPoly({{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}}));
  Step(new TESetSymmetryLine(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_FALSE(pattern_.HasSymmetry());
  ClearPattern();
  Current(AddPoly({{0.0, 0.0}, {0.0, 3.0}}));
  Step(new TESetSymmetryLine(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(Finish());
  EXPECT_TRUE(pattern_.HasSymmetry());
  // A two-point polyline is replaced by a line entity, since the symmetry mark belongs to ELine;
  // the undo below gives the polyline back.
  EXPECT_TRUE(dynamic_cast<ELine*>(At(0)) && static_cast<ELine*>(At(0))->IsSymLine());
  mgr_->Undo(nullptr);
  EXPECT_TRUE(dynamic_cast<EPoly*>(At(0)));
  EXPECT_FALSE(pattern_.HasSymmetry());
  dc_->mirrorTfm = nullptr;
}

}  // namespace
}  // namespace test_triangulation
