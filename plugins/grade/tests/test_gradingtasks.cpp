// The grader's undoable changes of grade points: paste, zero and the library's copy,
// each one undo step that gives back every point it changed, or none when it changed
// nothing.
#include <gtest/gtest.h>

#include "entities/entity.h"
#include "plugins/grade/tests/graderwindow.h"
#include "plugins/grade/tpcopygradedata.h"

namespace test_gradingtasks {

using namespace graderwin;
using namespace gradeid;

// Every grade point of the pattern, in element order.
std::vector<GRInfoEnd*> PointsOf(EPattern* p) {
  // Walks the elements and then the dynamic entities of each. The cast also accepts adjustment
  // points, since GRInfo derives from GRInfoEnd. The pointers are borrowed and last only as long
  // as the pattern.
  std::vector<GRInfoEnd*> out;
  for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;)
    if (entity* e = p->GetEntList().GetNextEntity(pos))
      for (POSITION d = e->GetDynEntList().GetHeadPosition(); d;)
        if (auto* g = dynamic_cast<GRInfoEnd*>(e->GetDynEntList().GetNext(d))) out.push_back(g);
  return out;
}

// Returns the values by copy, so a snapshot taken before a command is not changed by it.
std::vector<point2d> Offsets(const GRInfoEnd* p) {
  std::vector<point2d> out;
  for (int i = 0; i < p->GetOffsets().GetSize(); ++i) out.push_back(p->GetOffsets()[i]);
  return out;
}

// Bit for bit.
bool Same(const std::vector<point2d>& a, const std::vector<point2d>& b) {
  // Comparing bytes is stricter than comparing numbers: 0.0 and -0.0 count as different. An undo
  // that recomputed a value instead of restoring it would show up here.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(point2d)) != 0) return false;
  return true;
}

class GradingTasks : public GraderWindow {
 protected:
  // The grader open on a graded pattern whose points have offsets of their own.
  std::vector<GRInfoEnd*> OpenOnGraded() {
    Add(Graded("Front", 3));
    // An empty result tells the caller that the grader did not open, so each test checks the size
    // before it indexes the points.
    if (!Open()) return {};
    // The points come from the grader's own pattern list, because those are the ones its commands
    // change.
    EPattern* work = view->GetPatternList()->GetPatternAt(view->GetPatternList()->GetHeadPosition());
    std::vector<GRInfoEnd*> points = PointsOf(work);
    // Gives each point and size its own nonzero offset, so a mixed-up point or size is noticed.
    // Point 0 at size 0 gets (1/3, -1/9); point 1 at size 1 gets (2/3 + 1/7, -2/9 - 1). Such
    // fractions have no exact binary form, which makes the bitwise comparison meaningful.
    for (std::size_t i = 0; i < points.size(); ++i)
      for (int k = 0; k < points[i]->GetOffsets().GetSize(); ++k)
        points[i]->GetOffsets()[k] = point2d((i + 1) / 3.0 + k / 7.0, -(k + 1) / 9.0 - static_cast<double>(i));
    return points;
  }
  // Replaces the selection and makes the first point the current one. The list must not be empty,
  // since its first element is read without a check.
  void Select(std::initializer_list<GRInfoEnd*> points) {
    view->m_DynList.RemoveAll();
    for (GRInfoEnd* p : points) view->m_DynList.AddTail(p);
    view->SetCurrentGrade(*points.begin());
  }
};

TEST_F(GradingTasks, PasteOfOnePointOntoThreeChangesAllThreeAndOneUndoRestoresThemBitForBit) {
  const std::vector<GRInfoEnd*> p = OpenOnGraded();
  ASSERT_GE(p.size(), 4u);
  // Snapshots of the three targets, taken before the paste; before[i - 1] belongs to p[i].
  const std::vector<std::vector<point2d>> before{Offsets(p[1]), Offsets(p[2]), Offsets(p[3])};
  Select({p[0]});
  GraderCommand(ID_COPY_GRADE);
  ASSERT_NE(view->CopiedGrade(), nullptr);
  Select({p[1], p[2], p[3]});
  EXPECT_TRUE(Update(ID_PASTE_GRADE).enabled == 1);
  GraderCommand(ID_PASTE_GRADE);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Same(Offsets(p[i]), Offsets(p[0]))) << i;
  // Three points changed, but in one task, so a single undo has to restore them all.
  ASSERT_EQ(view->m_TaskManager.GetAppliedCount(), 1);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Copy dXYs");
  GraderCommand(ID_EDIT_UNDO);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Same(Offsets(p[i]), before[i - 1])) << i;
  GraderCommand(ID_EDIT_REDO);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Same(Offsets(p[i]), Offsets(p[0]))) << i;
}

// The key commands have their own ids and must end in the same single undo step as the menu
// commands.
TEST_F(GradingTasks, CtrlVPastesTheCopiedPointAsThePasteCommandDoes) {
  const std::vector<GRInfoEnd*> p = OpenOnGraded();
  ASSERT_GE(p.size(), 2u);
  Select({p[0]});
  GraderCommand(ID_COPY_GRADE_KEY);
  Select({p[1]});
  GraderCommand(ID_PASTE_GRADE_KEY);
  EXPECT_TRUE(Same(Offsets(p[1]), Offsets(p[0])));
  EXPECT_EQ(view->m_TaskManager.GetAppliedCount(), 1);
}

TEST_F(GradingTasks, FlipXNegatesTheCurrentPointsXOnTheSelection) {
  const std::vector<GRInfoEnd*> p = OpenOnGraded();
  ASSERT_GE(p.size(), 2u);
  // Taken before the flip, because the current point is itself selected and changes too.
  const std::vector<point2d> first = Offsets(p[0]);
  Select({p[0], p[1]});
  GraderCommand(ID_FLIP_X);
  // Both points are compared with the first point's old values: the flip copies the current point,
  // negated, onto the selection. At size 0 the second point therefore ends at (-1/3, -1/9) and not
  // at its own negated x.
  for (GRInfoEnd* g : {p[0], p[1]})
    for (std::size_t k = 0; k < first.size(); ++k) {
      EXPECT_EQ(g->GetOffsets()[static_cast<int>(k)].x, -first[k].x);
      EXPECT_EQ(g->GetOffsets()[static_cast<int>(k)].y, first[k].y);
    }
}

// A box has no grade points, so the zero task has no targets, cancels itself and leaves nothing to
// undo.
TEST_F(GradingTasks, ZeroWithoutGradePointsLeavesNoUndoStepAndWithThemOne) {
  Add(Box("Pocket", 0, 0, 3, 3));
  ASSERT_TRUE(Open());
  EPattern* work = view->GetPatternList()->GetPatternAt(view->GetPatternList()->GetHeadPosition());
  work->SetSelected(true);
  ASSERT_TRUE(PointsOf(work).empty());
  GraderCommand(ID_ZERO_GRADE);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
  CloseGrader();
  // Deselects the box so that the second opening works on the graded pattern alone; OpenOnGraded
  // reads the first pattern of the view.
  MarkerPatterns().front()->SetSelected(false);

  const std::vector<GRInfoEnd*> p = OpenOnGraded();
  ASSERT_FALSE(p.empty());
  const std::vector<point2d> kept = Offsets(p[0]);
  view->GetPatternList()->GetPatternAt(view->GetPatternList()->GetHeadPosition())->SetSelected(true);
  GraderCommand(ID_ZERO_GRADE);
  ASSERT_EQ(view->m_TaskManager.GetAppliedCount(), 1);
  for (GRInfoEnd* g : p) EXPECT_TRUE(g->IsNull());
  GraderCommand(ID_EDIT_UNDO);
  EXPECT_TRUE(Same(Offsets(p[0]), kept));
}

// The first source puts its offsets into the adjustment point. The second has length changes but
// no offsets, so it goes to that same point and does not use up the second target.
TEST(CopyGradeData, ALibraryLengthEntryGoesToTheAdjustmentPointThatTookTheOffsetsBeforeIt) {
  GRInfo adjustment, plainTarget;
  GRInfoEnd offsets;
  GRInfo lengths;
  for (GRInfoEnd* g : {static_cast<GRInfoEnd*>(&adjustment), static_cast<GRInfoEnd*>(&plainTarget),
                       &offsets, static_cast<GRInfoEnd*>(&lengths)})
    g->SetSize(2);
  offsets.GetOffsets()[1] = point2d(0.5, 0.25);
  // Removing the offsets, rather than zeroing them, is what marks this source as a length entry.
  lengths.GetOffsets().RemoveAll();
  lengths.GetLengthChanges()[1] = 0.75;
  // A named vector, because the task keeps a reference to the sources and reads them in Continue.
  const std::vector<GRInfoEnd*> sources{&offsets, &lengths};
  TPCopyGradeData task({&adjustment, &plainTarget}, sources, TPCopyGradeData::MODE_ALL, false);
  CPoint at;
  // False means that the step is finished; the cancel flag stays clear because something was
  // copied.
  EXPECT_FALSE(task.Continue(0, at));
  EXPECT_FALSE(task.m_bCancel);
  EXPECT_EQ(adjustment.GetOffsets()[1].x, 0.5);
  EXPECT_EQ(adjustment.GetLengthChanges()[1], 0.75);
  // The second target gets nothing from the length entry.
  EXPECT_TRUE(plainTarget.IsNull());
  EXPECT_TRUE(plainTarget.IsdLNull());
}

}  // namespace test_gradingtasks
