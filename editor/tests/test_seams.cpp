/*
 * Puts seams on small patterns of lines through the task manager and checks what they do to the
 * elements. Each Step runs a whole task: adding, changing or removing seams by width, editing a
 * corner in a scripted dialog, or turning seams into elements of the pattern. The manager then
 * shows whether a step was recorded, and undo and redo have to bring back widths, flags, styles
 * and plot types. Tasks that change nothing must leave no step.
 */
#include <gtest/gtest.h>

#include "controls/celldlgs2.h"
#include "controls/tests/controlsupport.h"
#include "editor/tasks/teaddseam.h"
#include "editor/tasks/teconvertseams.h"
#include "editor/tasks/teeditseamcorner.h"
#include "editor/tests/editorsupport.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "entities/seam.h"

namespace test_seams {
namespace {

using editortest::Near;
using editortest::Shapes;

class Seams : public editortest::EditorTest {
 protected:
  // Gives 0 for an element without a seam, so it cannot tell that from a seam of width 0. Where
  // the difference matters the tests ask HasSeam or GetSeam.
  static double Width(const entity* e) { return e->HasSeam() && e->GetSeam() ? e->GetSeam()->GetWidth() : 0.0; }
  // A width of 0 removes seams: the same task then calls itself "Remove Seam".
  void AddSeam(double width) { Step(new TEAddSeam(width, dc_.get(), 0, &pattern_)); }
};

TEST_F(Seams, AddSeamGivesTheSelectionItsSeamAndUndoTakesItAwayWithThePlotType) {
  ELine* cut = Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  cut->SetPlotType(1, false);
  ELine* other = Line(point2d(0.0, 1.0), point2d(2.0, 1.0), false);
  AddSeam(0.375);
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Add Seam");
  EXPECT_EQ(mgr_->GetTaskID(), TEAddSeam::ID);
  EXPECT_TRUE(mgr_->RedrawAfterEnd());
  EXPECT_DOUBLE_EQ(Width(cut), 0.375);
  EXPECT_EQ(cut->GetPlotType(), 2u) << "a cut line with a seam plots as reference";
  EXPECT_EQ(Width(other), 0.0);
  mgr_->Undo(nullptr);
  EXPECT_FALSE(cut->HasSeam());
  EXPECT_EQ(cut->GetSeam(), nullptr);
  EXPECT_EQ(cut->GetPlotType(), 1u);
  mgr_->Redo(nullptr);
  EXPECT_DOUBLE_EQ(Width(cut), 0.375);
  EXPECT_EQ(cut->GetPlotType(), 2u);
  // A second undo, after the redo, shows that the old plot type is still known once the step has
  // gone round: 1, 2, 1, 2, 1.
  mgr_->Undo(nullptr);
  EXPECT_EQ(cut->GetPlotType(), 1u);
}

TEST_F(Seams, ANewSeamConnectsOnlyWhereThePatternsOptionForItsClassIsSet) {
  struct Case {
    // The two options are opposite in each row, so reading the wrong one gives the wrong answer. A
    // perimeter line follows the first and another line the second: a perimeter line with false,
    // true does not connect.
    bool perimeter, perimOption, otherOption, connects;
  } cases[] = {{true, true, false, true}, {true, false, true, false}, {false, false, true, true},
               {false, true, false, false}};
  for (const Case& c : cases) {
    List().DestroyAll();
    pattern_.SetFlag5(c.perimOption);
    pattern_.SetFlag6(c.otherOption);
    ELine* line = Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
    // Set before the seam is added, since the task chooses the option by this flag when it makes
    // the seam.
    line->SetRoundTrip(c.perimeter);
    AddSeam(0.25);
    ASSERT_NE(line->GetSeam(), nullptr);
    EXPECT_EQ(line->GetSeam()->GetConnects() != 0, c.connects) << c.perimeter << c.perimOption << c.otherOption;
  }
}

TEST_F(Seams, AnotherWidthChangesTheSeamsThereAndUndoGivesTheOldWidthBack) {
  ELine* a = Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  a->CreateSeam(0.25, seam::SEAM_CONNECTS);
  ELine* b = Line(point2d(0.0, 1.0), point2d(2.0, 1.0));
  // One step treats the two lines differently: a has its width changed from 0.25 to 0.5 and b gets
  // a new seam. Undo must restore the width of the one and take the seam off the other.
  AddSeam(0.5);
  EXPECT_DOUBLE_EQ(Width(a), 0.5);
  EXPECT_DOUBLE_EQ(Width(b), 0.5);
  mgr_->Undo(nullptr);
  EXPECT_DOUBLE_EQ(Width(a), 0.25);
  EXPECT_FALSE(b->HasSeam());
}

TEST_F(Seams, RemoveSeamTakesTheSeamsAwayAndUndoPutsTheSameSeamsBack) {
  ELine* a = Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  // Both flags are set so that undo has more than the width to bring back. The line without a seam
  // beside it does not stop the removal.
  a->CreateSeam(0.25, seam::SEAM_CONNECTS | seam::SEAM_MET);
  Line(point2d(0.0, 1.0), point2d(2.0, 1.0));
  AddSeam(0.0);
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Remove Seam");
  EXPECT_FALSE(a->HasSeam());
  mgr_->Undo(nullptr);
  ASSERT_NE(a->GetSeam(), nullptr);
  EXPECT_DOUBLE_EQ(Width(a), 0.25);
  EXPECT_TRUE(a->GetSeam()->GetConnects());
  EXPECT_TRUE(a->GetSeam()->GetMet());
}

TEST_F(Seams, RemovingFromASelectionWithoutSeamsOrAddingTheWidthThereIsLeavesNoStep) {
  Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  AddSeam(0.0);
  EXPECT_FALSE(mgr_->CanUndo()) << "no element has a seam: the selection check fails";
  // Made directly on the element and not by a task, so it leaves no step and CanUndo still speaks
  // for the AddSeam that follows.
  At(0)->CreateSeam(0.25, 0);
  AddSeam(0.25);
  EXPECT_FALSE(mgr_->CanUndo()) << "nothing changed";
  List().DestroyAll();
  Add(new EText(), true);
  AddSeam(0.25);
  EXPECT_FALSE(mgr_->CanUndo()) << "a text cannot have a seam";
}

class SeamCorner : public Seams {
 protected:
  void SetUp() override {
    Seams::SetUp();
    // A ends at the corner (2, 0), B starts there and runs up.
    a_ = Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
    b_ = Line(point2d(2.0, 0.0), point2d(2.0, 2.0));
    a_->CreateSeam(0.25, 0);
    b_->CreateSeam(0.5, 0);
    // Picks the end of A, which is the corner shared with B.
    a_->SetHitCode(1);
    corner_.AddTail(a_);
    corner_.AddTail(b_);
  }
  void TearDown() override {
    // The lines belong to the pattern and corner_ merely refers to them, so they are taken out of
    // it and not destroyed. This comes before the base class takes the pattern down.
    corner_.RemoveAll();
    Seams::TearDown();
  }
  void Edit() { Step(new TEEditSeamCorner(dc_.get(), 0, &pattern_, nullptr, nullptr, &corner_)); }
  // The dialog gives A another width and the first other style that fits.
  void ScriptDialog(int button) {
    // The search starts at 1 because style 0 is the mitre the corner already has. Apply puts the
    // style on the corner before the button is clicked, so that a cancel has something to put
    // back.
    modals.Then([button](CWidgetWnd& d) {
      controltest::Enter(d, 941, "0.75");
      auto* dlg = dynamic_cast<CSeamEndDlg*>(&d);
      ASSERT_NE(dlg, nullptr);
      for (int c = 1; c < CSeamEndDlg::kStyles; ++c)
        if (!dlg->m_Styles.IsCellDisabled(c)) {
          dlg->m_Styles.m_nSelected = c;
          dlg->Apply();
          break;
        }
      qt::ClickButton(d, button);
    });
  }
  ELine* a_ = nullptr;
  ELine* b_ = nullptr;
  CEntityList corner_;
};

TEST_F(SeamCorner, TheDialogsChangesAreOneStepThatUndoAndRedoSwap) {
  ScriptDialog(IDOK);
  Edit();
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Edit Seam Corner");
  EXPECT_EQ(mgr_->GetTaskID(), TEEditSeamCorner::ID);
  const unsigned char endStyle = a_->GetSeamEndStyle(), startStyle = b_->GetSeamStartStyle();
  // The style of a corner is held by the end of A and the start of B, and either may carry it, so
  // the sum is tested.
  EXPECT_NE(endStyle + startStyle, 0) << "a style other than the mitre";
  EXPECT_DOUBLE_EQ(Width(a_), 0.75);
  mgr_->Undo(nullptr);
  EXPECT_EQ(a_->GetSeamEndStyle(), 0);
  EXPECT_EQ(b_->GetSeamStartStyle(), 0);
  EXPECT_DOUBLE_EQ(Width(a_), 0.25);
  EXPECT_DOUBLE_EQ(Width(b_), 0.5);
  mgr_->Redo(nullptr);
  EXPECT_EQ(a_->GetSeamEndStyle(), endStyle);
  EXPECT_EQ(b_->GetSeamStartStyle(), startStyle);
  EXPECT_DOUBLE_EQ(Width(a_), 0.75);
}

TEST_F(SeamCorner, CancelInTheDialogPutsBackWhatItChangedAndLeavesNoStep) {
  ScriptDialog(IDCANCEL);
  Edit();
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(a_->GetSeamEndStyle(), 0);
  EXPECT_EQ(b_->GetSeamStartStyle(), 0);
  EXPECT_DOUBLE_EQ(Width(a_), 0.25);
}

TEST_F(SeamCorner, NothingPickedOrNothingChangedLeavesNoStep) {
  CEntityList none;
  // No dialog is scripted for the empty list: the task has to end before it opens one. The second
  // try does open it and answers OK with nothing altered.
  Step(new TEEditSeamCorner(dc_.get(), 0, &pattern_, nullptr, nullptr, &none));
  EXPECT_FALSE(mgr_->CanUndo());
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  Edit();
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(Seams, ConvertSeamsPutsEachOutlineAndTheCornerLinesInThePattern) {
  // A sharp left turn: the mitre of the outlines is cut back, and a corner line
  // closes the gap from the end of the first outline to the start of the second.
  ELine* a = Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  // The lines meet at about 14 degrees, so a full mitre of two 0.25 seams would reach about 2.05
  // from the corner.
  ELine* b = Line(point2d(2.0, 0.0), point2d(0.0, 0.5));
  ELine* bare = Line(point2d(5.0, 5.0), point2d(6.0, 5.0));
  a->CreateSeam(0.25, seam::SEAM_CONNECTS);
  b->CreateSeam(0.25, seam::SEAM_MET);
  // Update follows the adding, so that the notch is worked out on its line before the task moves
  // it to the outline.
  a->GetDynEntList().AddTail(new ENotch(1.0, a));
  a->GetDynEntList().Update(a);
  const auto before = Shapes(List());
  Step(new TEConvertSeams(dc_.get(), 0, &pattern_));
  ASSERT_TRUE(mgr_->CanUndo());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Convert Seams to Entities");
  EXPECT_EQ(mgr_->GetTaskID(), TEConvertSeams::ID);
  // The two seamless lines, the untouched one, the corner line and two outlines.
  ASSERT_EQ(Count(), 6);
  for (int i = 0; i < Count(); ++i) EXPECT_FALSE(At(i)->HasSeam()) << i;
  EXPECT_EQ(At(2), bare);
  EXPECT_TRUE(Near(At(0)->GetEndPt(), point2d(2.0, 0.0)));
  EXPECT_TRUE(At(0)->GetDynEntList().IsEmpty()) << "the notch moved onto the outline";
  // The original lines keep places 0 to 2; what the task makes comes after them, the corner line
  // first and then the outlines in the order of their lines.
  entity* corner = At(3);
  entity* outlineA = At(4);
  entity* outlineB = At(5);
  EXPECT_GT(corner->GetLength(), TEConvertSeams::MIN_CORNER_LINE);
  EXPECT_TRUE(Near(corner->GetStartPt(), outlineA->GetEndPt()));
  EXPECT_TRUE(Near(corner->GetEndPt(), outlineB->GetStartPt()));
  EXPECT_EQ(corner->GetPlotType(), TEConvertSeams::PLOT_CUT);
  // Line a runs towards larger x, so its right side is down: its start (0, 0) moves by the width
  // to (0, -0.25).
  EXPECT_TRUE(Near(outlineA->GetStartPt(), point2d(0.0, -0.25), 1e-9)) << "the outline runs right of a";
  EXPECT_EQ(outlineA->GetDynEntList().GetCount(), 1);
  ExpectUndoRedo(before);
  mgr_->Undo(nullptr);
  // The very objects come back, not copies, with their seams and the notch.
  EXPECT_EQ(At(0), a);
  EXPECT_EQ(At(1), b);
  EXPECT_TRUE(a->HasSeam());
  EXPECT_EQ(a->GetDynEntList().GetCount(), 1);
}

TEST_F(Seams, ConvertSeamsWithoutSeamsLeavesNoStep) {
  Line(point2d(0.0, 0.0), point2d(2.0, 0.0));
  Step(new TEConvertSeams(dc_.get(), 0, &pattern_));
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(Count(), 1);
}

}  // namespace
}  // namespace test_seams
