// The view tasks: editing and slicing a pattern of the document, and dropping patterns
// on a table.
#include <gtest/gtest.h>

#include <memory>

#include "app/marker/markerids.h"
#include "app/marker/tests/markerfixture.h"
#include "app/marker/viewtasks.h"
#include "model/docbase.h"

namespace test_viewtasks {

using namespace markertest;

namespace {

// Project for each test: one material with two tables, three patterns listed as other_, source_,
// last_, and one copy of source_ on each table. The tests compare the pattern list by pointer and
// order, since putting a pattern back appends it rather than restoring its place.
class ViewTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProfile(std::make_shared<MemorySettings>());
    // One material with two tables, a pattern with a copy on each.
    auto* m = new Material;
    m->m_Tables.Add(new CTable);
    doc_->m_Project.m_Materials.AddMaterial(m);
    source_ = RectPattern(2, 2);
    source_->SetName("front");
    Patterns().AddTail(other_ = RectPattern(3, 3));
    // source_ goes in the middle, so a task that takes it out and appends it again shows up as a
    // changed order.
    Patterns().AddTail(source_);
    Patterns().AddTail(last_ = RectPattern(1, 1));
    for (int t = 0; t < 2; ++t) {
      auto* c = new Copy(point2d(10.0 + t, -10), angle(0.0), source_, false);
      c->UpdateData();
      m->m_Tables[t]->AddCopy(c);
      copies_.push_back(c);
    }
  }
  void TearDown() override {
    // The manager goes before the document: destroying a task that is still open or undone can
    // read and clear fields of the document.
    mgr_.reset();
    doc_.reset();
  }

  PatternList& Patterns() { return doc_->m_Project.m_Patterns; }
  CTable* Table(int i) { return doc_->m_Project.m_Materials.GetHead()->m_Tables[i]; }
  std::vector<EPattern*> Listed() {
    std::vector<EPattern*> v;
    for (POSITION pos = Patterns().GetHeadPosition(); pos;) v.push_back(Patterns().GetNextPattern(pos));
    return v;
  }
  void Begin(CTask* task) {
    CPoint p(0, 0);
    mgr_->BeginTask(task, p);
  }

  std::unique_ptr<CKestromDocBase> doc_ = std::make_unique<CKestromDocBase>(false);
  std::unique_ptr<CTaskManager> mgr_ = std::make_unique<CTaskManager>();
  EPattern* source_ = nullptr;
  EPattern* other_ = nullptr;
  EPattern* last_ = nullptr;
  std::vector<Copy*> copies_;
};

TEST_F(ViewTasks, AnAcceptedEditMovesEveryCopyToTheEditedPatternAndUndoGivesThemBack) {
  Begin(new CEditPatternTask(doc_.get(), source_));
  // While the editor is open the source is in no list; only the task and the document's edit
  // fields point to it.
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, last_}));
  EPattern* edited = doc_->m_pPatternToReplace;
  ASSERT_NE(edited, nullptr);
  ASSERT_NE(edited, source_);
  EXPECT_EQ(edited->GetName(), CString("front"));
  edited->SetName("front edited");
  ASSERT_TRUE(mgr_->EndTask());
  // The result is appended, so it stands last and not in the middle where the source was.
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, last_, edited}));
  for (Copy* c : copies_) EXPECT_EQ(c->GetPattern(), edited);
  EXPECT_EQ(edited->GetCopyList().GetCount(), 2);
  // Two copies were placed, one per table, and the count follows them to the new pattern.
  EXPECT_EQ(edited->GetCopiesMade(), 2);
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Edit Pattern"));

  mgr_->Undo(doc_.get());
  // Undo appends too: the source comes back last, after last_, and not at its first position.
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, last_, source_}));
  for (Copy* c : copies_) EXPECT_EQ(c->GetPattern(), source_);
  EXPECT_EQ(source_->GetCopiesMade(), 2);
  mgr_->Redo(doc_.get());
  for (Copy* c : copies_) EXPECT_EQ(c->GetPattern(), edited);
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, last_, edited}));
}

TEST_F(ViewTasks, ACancelledEditLeavesTheSamePatternsWithTheSourceLast) {
  Begin(new CEditPatternTask(doc_.get(), source_));
  mgr_->CancelTask();
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, last_, source_}));
  EXPECT_EQ(doc_->m_pPatternToReplace, nullptr);
  for (Copy* c : copies_) EXPECT_EQ(c->GetPattern(), source_);
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(ViewTasks, AnEditOfANewPatternAddsWhatTheEditorMade) {
  Begin(new CEditPatternTask(doc_.get(), nullptr));
  auto* made = RectPattern(4, 1);
  // Begin does nothing without a source, so the test puts the pattern where an editor would leave
  // it for End to find.
  doc_->m_pPatternToReplace = made;
  ASSERT_TRUE(mgr_->EndTask());
  EXPECT_EQ(Listed().back(), made);
  mgr_->Undo(doc_.get());
  // Nothing but the new pattern was moved here, so this undo does give the first order back.
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, source_, last_}));
  // Undone, the task holds the new pattern and deletes it with itself.
  mgr_.reset();
}

TEST_F(ViewTasks, AnEditStillOpenWhenItsWindowGoesFreesWhatItHeld) {
  Begin(new CEditPatternTask(doc_.get(), source_));
  // The task is neither ended nor cancelled, so its destructor deletes the edit copy and the
  // source. The copies stay on their tables without a pattern.
  mgr_.reset();
  EXPECT_EQ(doc_->m_pPatternToReplace, nullptr);
  for (Copy* c : copies_) EXPECT_EQ(c->GetPattern(), nullptr);
}

TEST_F(ViewTasks, ASliceReplacesThePatternByItsPiecesAndUndoRestoresIt) {
  // last_ is sliced because it already stands at the end: appending it on undo gives exactly the
  // starting order.
  Begin(new CSlicePatternTask(doc_.get(), last_));
  EPattern* a = RectPattern(0.5, 1);
  EPattern* b = RectPattern(0.5, 1);
  doc_->m_ReplacementPatterns.AddTail(a);
  doc_->m_ReplacementPatterns.AddTail(b);
  ASSERT_TRUE(mgr_->EndTask());
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, source_, a, b}));
  EXPECT_TRUE(doc_->m_ReplacementPatterns.IsEmpty());
  mgr_->Undo(doc_.get());
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, source_, last_}));
  mgr_->Redo(doc_.get());
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, source_, a, b}));
  // A second undo makes the pieces the task's again, so its destruction deletes them and leaves
  // last_ in the project.
  mgr_->Undo(doc_.get());
  // Undone and dropped: the pieces are the task's and go with it.
  mgr_.reset();
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, source_, last_}));
}

TEST_F(ViewTasks, ASliceWithoutAPatternOrPiecesChangesNothing) {
  Begin(new CSlicePatternTask(doc_.get(), nullptr));
  EXPECT_TRUE(mgr_->IsCanceled());
  Begin(new CSlicePatternTask(doc_.get(), last_));
  // End finds no pieces and returns false before it touches the list, so last_ keeps its place and
  // no undo step appears.
  EXPECT_FALSE(mgr_->EndTask());
  EXPECT_EQ(Listed(), (std::vector<EPattern*>{other_, source_, last_}));
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(ViewTasks, DroppedCopiesTurnToZeroUnlessThePatternKeepsItsAngle) {
  CTable* table = Table(0);
  source_->SetRotation(angle(0.5));
  other_->SetRotation(angle(0.5));
  other_->SetInitRotFromPattern(true);
  CCopyList dropped;
  Copy* a = new Copy(point2d(30, -30), source_->GetRotation(), source_, false);
  // Both copies start at their pattern's 0.5 radians; only other_ is told to keep that angle.
  Copy* b = new Copy(point2d(40, -30), other_->GetRotation(), other_, false);
  dropped.AddTail(a);
  dropped.AddTail(b);
  // No drawing context is given, so the task follows no drag and places the copies in its single
  // step.
  auto* task = new CDropPatternTask(&dropped, table);
  CPoint p(0, 0);
  mgr_->SingleStepTask(task, p);
  // One copy from the fixture and the two dropped ones make 3.
  EXPECT_EQ(table->GetCopyList().GetCount(), 3);
  EXPECT_EQ(a->GetTable(), table);
  EXPECT_EQ(a->GetRotation().rads, 0.0);
  EXPECT_EQ(b->GetRotation().rads, 0.5);
  EXPECT_EQ(mgr_->GetTaskID(), static_cast<int>(ID_TASK_DROP_PATTERN));
  EXPECT_EQ(mgr_->GetUndoDescription(), CString("Drop Pattern"));
  // Two from the fixture and a make 3. Placing adds nothing to the count, as it already went up
  // when the copy was made.
  EXPECT_EQ(source_->GetCopiesMade(), 3);
  mgr_->Undo(doc_.get());
  EXPECT_EQ(table->GetCopyList().GetCount(), 1);
  EXPECT_EQ(source_->GetCopyList().GetCount(), 2);
  EXPECT_EQ(source_->GetCopiesMade(), 2);
  mgr_->Redo(doc_.get());
  EXPECT_EQ(table->GetCopyList().GetCount(), 3);
  EXPECT_EQ(source_->GetCopiesMade(), 3);
  mgr_->Undo(doc_.get());
  mgr_.reset();
  // The undone task owns a and b and deletes them, which also takes b off the list of other_.
  EXPECT_EQ(other_->GetCopyList().GetCount(), 0);
}

}  // namespace

}  // namespace test_viewtasks
