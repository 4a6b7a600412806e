// Taking marker patterns into the fit editor and handing them back as one marker step.
#include <gtest/gtest.h>

#include <memory>

#include "model/copy.h"
#include "model/task.h"
#include "plugins/fit/fitpattern.h"
#include "plugins/fit/tests/fitsupport.h"
#include "plugins/fit/tpeditmultiple.h"

namespace fittest {
// Supplies the runtime class that RUNTIME_CLASS(MarkerDoc) needs in the window tests. The macro
// defines static data, so it must stand in just one source file of the test program.
IMPLEMENT_DYNCREATE(MarkerDoc, CKestromDocBase)
}  // namespace fittest

namespace test_editmultiple {

using namespace fittest;

// Three selected patterns in the order a, box, b, of which box is open and so cannot be taken.
// Each test that opens the task with box selected must script an answer to the message about it.
class EditMultiple : public FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    a = RectPattern(4, 3, point2d(10, 5), "A");
    box = OpenPattern("Box");
    b = RectPattern(2, 6, point2d(-3, 1), "B");
    // A turn other than zero lets the tests tell whether the source's rotation was recorded and
    // given back.
    a->SetRotation(angle(0.5));
    for (EPattern* p : {a, box, b}) {
      p->SetSelected(true);
      project().AddTail(p);
    }
  }
  void TearDown() override {
    // The task manager goes first, because its tasks refer to the document's pattern lists and may
    // still own patterns that were swapped out.
    tasks.reset();
    project().DestroyAll();
    doc.m_PatternList2.DestroyAll();
    FitTest::TearDown();
  }
  PatternList& project() { return doc.m_Project.m_Patterns; }
  // Begun and confirmed in the marker's task manager, as the open command does.
  TPEditMultiple* Open() {
    // The fixture keeps a plain pointer and does not delete the task; the task goes with the
    // manager, so the pointer must not be used after a cancel or a reset.
    task = new TPEditMultiple(&project(), &doc.m_PatternList2, &doc);
    CPoint at(0, 0);
    tasks->BeginTask(task, at);
    return tasks->Confirm() ? task : nullptr;
  }

  MarkerDoc doc;
  std::unique_ptr<CTaskManager> tasks = std::make_unique<CTaskManager>();
  TPEditMultiple* task = nullptr;
  EPattern* a = nullptr;
  EPattern* box = nullptr;
  EPattern* b = nullptr;
};

TEST_F(EditMultiple, PatternsWithABoxPerimeterAreLeftOutAndTheUserIsToldOnce) {
  boxes.Answer(IDOK);
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(doc.m_PatternList2.GetCount(), 2);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(), "One Pattern had a box perimeter and was removed from the selection");
  EXPECT_EQ(doc.m_pEditRecords, &task->GetRecords());
  for (POSITION pos = doc.m_PatternList2.GetHeadPosition(); pos;) {
    EPattern* copy = doc.m_PatternList2.GetNextPattern(pos);
    EXPECT_NE(dynamic_cast<FitPattern*>(copy), nullptr);
    EXPECT_FALSE(copy->IsSelected());
  }
  // Record 0 belongs to a, the first pattern taken, and holds the rotation given in SetUp.
  EXPECT_EQ(task->GetRecords()[0].rotation.rads, 0.5);
}

TEST_F(EditMultiple, TheCountOfLeftOutPatternsAndNoneTakenHaveTheirOwnTexts) {
  box->SetSelected(false);
  project().AddTail(OpenPattern("Box 2"));
  project().AddTail(OpenPattern("Box 3"));
  // All five patterns are now selected, and the three open ones make the count in the message.
  for (POSITION pos = project().GetHeadPosition(); pos;) project().GetNextPattern(pos)->SetSelected(true);
  boxes.Answer(IDOK);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(boxes.LastText(), "3 Patterns had box perimeters and were removed from the selection.");
  tasks->CancelTask();

  // With a and b out of the selection just open patterns remain, so Confirm refuses and Open
  // returns null.
  a->SetSelected(false);
  b->SetSelected(false);
  boxes.Answer(IDOK);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(boxes.LastText(), "Patterns must have closed perimeters by element");
  // The refused task was already begun, so it still has to be cancelled.
  tasks->CancelTask();
  EXPECT_FALSE(tasks->CanUndo());
  EXPECT_TRUE(doc.m_PatternList2.IsEmpty());
}

TEST_F(EditMultiple, EndPutsPlainClonesInPlaceWithTheSourcesPlacementAndCopies) {
  // A placed copy lists itself with its pattern.
  auto placed = std::make_unique<Copy>(point2d(1, 1), angle(0.0), a, false);
  boxes.Answer(IDOK);
  ASSERT_NE(Open(), nullptr);
  // The fit view moves, turns and reshapes the working copies.
  EPattern* work = doc.m_PatternList2.GetPatternAt(doc.m_PatternList2.GetHeadPosition());
  // Its label counts the marker pattern's placed copy, which it does not hold itself.
  EXPECT_TRUE(work->GetCopyList().IsEmpty());
  EXPECT_EQ(work->CopyLine(), a->CopyLine());
  // Placement in the fit view is working state and must not come back to the marker; the changed
  // start point is a real edit and must.
  work->SetPosition(point2d(50, 50));
  work->SetRotation(angle(2.0));
  work->GetEntList().GetHeadEntity()->SetStartPt(point2d(-1, 0));
  ASSERT_TRUE(tasks->EndTask());

  EPattern* cloneA = project().GetPatternAt(project().GetHeadPosition());
  ASSERT_NE(cloneA, a);
  EXPECT_EQ(dynamic_cast<FitPattern*>(cloneA), nullptr);
  EXPECT_EQ(cloneA->GetPosition(), point2d(10, 5));
  EXPECT_EQ(cloneA->GetRotation().rads, 0.5);
  EXPECT_EQ(cloneA->GetEntList().GetHeadEntity()->GetStartPt(), point2d(-1, 0));
  // The placed copy has to follow the pattern that now stands in the project, and go back to a on
  // undo.
  EXPECT_EQ(placed->GetPattern(), cloneA);
  EXPECT_EQ(cloneA->GetCopyList().GetCount(), 1);
  EXPECT_TRUE(a->GetCopyList().IsEmpty());
  EXPECT_EQ(project().GetPatternAt(project().FindIndex(1)), box);
  EXPECT_EQ(tasks->GetUndoDescription(), "Edit Multiple Patterns");

  tasks->Undo(&doc);
  EXPECT_EQ(project().GetPatternAt(project().GetHeadPosition()), a);
  EXPECT_EQ(placed->GetPattern(), a);
  EXPECT_EQ(a->GetCopyList().GetCount(), 1);
  tasks->Redo(&doc);
  EXPECT_EQ(project().GetPatternAt(project().GetHeadPosition()), cloneA);
  EXPECT_EQ(placed->GetPattern(), cloneA);
  // Undone once more so that the project holds the sources when the history is deleted; otherwise
  // they would go with the task.
  tasks->Undo(&doc);
  // The task and the clones it made go; the sources stay the marker's.
  tasks.reset();
  EXPECT_EQ(project().GetPatternAt(project().GetHeadPosition()), a);
}

// After a redo the task holds the replaced sources, so a may already be deleted at the end. The
// pointer is compared there and must not be followed. The count of 3 is two clones and the
// untouched box.
TEST_F(EditMultiple, DeletingTheTaskAfterRedoDeletesTheReplacedSources) {
  boxes.Answer(IDOK);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(tasks->EndTask());
  tasks->Undo(&doc);
  tasks->Redo(&doc);
  tasks.reset();
  EXPECT_EQ(project().GetCount(), 3);
  for (POSITION pos = project().GetHeadPosition(); pos;) EXPECT_NE(project().GetNextPattern(pos), a);
}

TEST_F(EditMultiple, CancelDeletesTheWorkingCopiesAndLeavesNoStep) {
  boxes.Answer(IDOK);
  ASSERT_NE(Open(), nullptr);
  tasks->CancelTask();
  EXPECT_TRUE(doc.m_PatternList2.IsEmpty());
  EXPECT_FALSE(tasks->CanUndo());
  // The records live in the task, so the document's pointer to them must be cleared when the task
  // goes.
  EXPECT_EQ(doc.m_pEditRecords, nullptr);
  EXPECT_EQ(project().GetPatternAt(project().GetHeadPosition()), a);
}

}  // namespace test_editmultiple
