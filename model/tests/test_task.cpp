/*
 * Drives CTaskManager through its task life cycle and its undo history, using fake tasks that log
 * the calls made on them and count their deletions. A test sets a fake's answers, hands it to the
 * manager, steps it through BeginTask, Confirm, ContinueTask and EndTask, and compares the shared
 * log and the names left in the history with the expected ones. Further fixtures add a clock moved
 * by hand, a manager that counts its ends, and two managers linked to one history. Static handlers
 * and defaults that a test replaces are saved first and restored afterwards, because they outlive
 * the test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "entities/entitylist.h"
#include "geometry/cpoly.h"
#include "model/guide.h"
#include "model/task.h"
#include "platform/hooks.h"
#include "platform/settings.h"

namespace test_task {
namespace {

// What the tasks saw, in order ("B.Undo"), and how often each was deleted.
struct Log {
  std::vector<std::string> calls;
  std::map<std::string, int> deleted;
  // Compares whole entries, so the task's name is part of the question: "C.Cancel" matches,
  // "Cancel" alone does not.
  bool Has(const std::string& call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }
};

// Answers the manager with whatever the test put into the public fields and notes most calls under
// its name. The log is held by reference and is written to even by the destructor, so it must
// outlive the manager that owns the task.
class FakeTask : public CTask {
 public:
  FakeTask(Log& log, std::string name, int id = 0) : CTask(nullptr, 0), log_(log), name_(std::move(name)), id_(id) {}
  // Counted by name, so tasks of the same name share one count; a count of 1 also proves that
  // nothing was deleted twice.
  ~FakeTask() override { ++log_.deleted[name_]; }

  bool confirm = true;       // Confirm's answer
  bool more = false;         // Continue's answer
  bool end = true;           // End's answer
  bool cancelInBegin = false;
  bool cancelInContinue = false;
  bool throwInContinue = false;
  UINT mode = 0;
  bool singleStepInBegin = false;  // bSingleStepTask seen by Begin

  void Begin(CPoint&) override {
    Note("Begin");
    singleStepInBegin = CTaskManager::bSingleStepTask;
    // The task only raises the flag here; acting on it is left to the manager once Begin has
    // returned.
    if (cancelInBegin) m_bCancel = true;
  }
  bool Cancel() override { return Note("Cancel"), true; }
  bool Confirm() override { return Note("Confirm"), confirm; }
  bool Continue(UINT, CPoint&) override {
    Note("Continue");
    if (throwInContinue) throw std::runtime_error("continue");
    if (cancelInContinue) m_bCancel = true;
    return more;
  }
  bool End() override { return Note("End"), end; }
  CString GetDescription() override { return CString(name_.c_str()); }
  int GetTaskID() override { return id_; }
  void InitTask() override { Note("InitTask"); }
  UINT GetMode() override { return mode; }
  void Redo(CDocument*) override { Note("Redo"); }
  void Undo(CDocument*) override { Note("Undo"); }

 private:
  void Note(const char* what) { log_.calls.push_back(name_ + "." + what); }
  Log& log_;
  std::string name_;
  int id_;
};

// Lists the history from its head, the oldest entry, to its tail. GetNext returns the entry at pos
// and moves pos on, leaving it null after the last one, so an empty list gives an empty vector.
std::vector<std::string> Names(const CObList& list) {
  std::vector<std::string> v;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    v.push_back(static_cast<CTask*>(list.GetNext(pos))->GetDescription().c_str());
  return v;
}

using Strings = std::vector<std::string>;

class Tasks : public ::testing::Test {
 protected:
  // Nothing here deletes the task, so the caller has to pass it to a manager, which owns it from
  // BeginTask on.
  FakeTask* Make(const std::string& name, int id = 0) { return new FakeTask(log, name, id); }
  // A one-step task, run as the starters run them.
  FakeTask* Apply(CTaskManager& m, const std::string& name) {
    FakeTask* t = Make(name);
    CPoint p(1, 2);
    // Must come before BeginTask: with no delay the Confirm below is accepted at once, without any
    // time passing.
    m.SetStartDelay(0);
    m.BeginTask(t, p);
    m.Confirm();
    m.ContinueTask(0, p);
    m.EndTask();
    // The pointer only identifies the history entry for Undoto and Redoto; it is good until the
    // manager deletes the task.
    return t;
  }
  // Leaves the task running and unconfirmed, for tests that cancel, confirm or end it themselves.
  FakeTask* Begin(const std::string& name) {
    FakeTask* t = Make(name);
    m.BeginTask(t, pt);
    return t;
  }

  // Declared before the manager and therefore destroyed after it, since the tasks deleted by the
  // manager's destructor still count themselves here.
  Log log;
  CPoint pt{3, 4};
  CTaskManager m;
};

// With no task to ask, the manager falls back to fixed answers: empty descriptions, id 0 and mode
// 32875. EndTask answers true because there is no End that could refuse.
TEST_F(Tasks, EmptyManagerAnswersNothing) {
  EXPECT_FALSE(m.CanUndo());
  EXPECT_FALSE(m.CanRedo());
  EXPECT_STREQ(m.GetUndoDescription(), "");
  EXPECT_STREQ(m.GetRedoDescription(), "");
  EXPECT_EQ(m.GetTaskID(), 0);
  EXPECT_EQ(m.GetMode(), 32875u);
  EXPECT_FALSE(m.ContinueTask(0, pt));
  EXPECT_FALSE(m.CancelTask());
  EXPECT_TRUE(m.EndTask());
}

// Three applied tasks and two undos leave one applied, A. Beginning D then takes B and C out of
// the list without deleting them, which gives "A", "D" and a count of 2.
TEST_F(Tasks, NewTaskAfterUndoSetsTheRedoPartAsideUntilTheNextBegin) {
  Apply(m, "A");
  Apply(m, "B");
  Apply(m, "C");
  m.Undo(nullptr);
  m.Undo(nullptr);
  Apply(m, "D");
  EXPECT_EQ(Names(m.GetHistory()), (Strings{"A", "D"}));
  EXPECT_EQ(m.GetAppliedCount(), 2);
  EXPECT_FALSE(m.CanRedo());
  EXPECT_EQ(log.deleted.count("B") + log.deleted.count("C"), 0u);

  // Beginning another task is what finally deletes the ones set aside; until then they had to be
  // kept in case the running task was cancelled.
  Begin("E");
  EXPECT_EQ(log.deleted["B"], 1);
  EXPECT_EQ(log.deleted["C"], 1);
  EXPECT_EQ(Names(m.GetHistory()), (Strings{"A", "D", "E"}));
}

// After the undo only A is applied and B is the redo part. C pushes B aside, and cancelling C puts
// B back with the count still at 1, so B can be redone as if C had not been tried.
TEST_F(Tasks, CancelledTaskGivesTheRedoPartBack) {
  Apply(m, "A");
  Apply(m, "B");
  m.Undo(nullptr);
  Begin("C");
  EXPECT_EQ(Names(m.GetHistory()), (Strings{"A", "C"}));
  EXPECT_TRUE(m.CancelTask());

  EXPECT_TRUE(log.Has("C.Cancel"));
  EXPECT_EQ(log.deleted["C"], 1);
  EXPECT_TRUE(m.IsCanceled());
  EXPECT_FALSE(m.IsInTask());
  EXPECT_EQ(Names(m.GetHistory()), (Strings{"A", "B"}));
  EXPECT_EQ(m.GetAppliedCount(), 1);
  EXPECT_STREQ(m.GetUndoDescription(), "A");
  EXPECT_STREQ(m.GetRedoDescription(), "B");
  m.Redo(nullptr);
  EXPECT_TRUE(log.Has("B.Redo"));
  EXPECT_EQ(log.deleted.count("B"), 0u);
}

// The manager deletes B before BeginTask returns, so b must not be touched after that call. The
// history is again just A, undone, with a count of 0.
TEST_F(Tasks, TaskCancellingItselfInBeginLeavesTheHistoryAsItWas) {
  Apply(m, "A");
  m.Undo(nullptr);
  FakeTask* b = Make("B");
  b->cancelInBegin = true;
  m.BeginTask(b, pt);
  EXPECT_EQ(log.deleted["B"], 1);
  EXPECT_FALSE(m.IsInTask());
  EXPECT_EQ(Names(m.GetHistory()), (Strings{"A"}));
  EXPECT_EQ(m.GetAppliedCount(), 0);
  EXPECT_TRUE(m.CanRedo());
}

// Escape cancels "the task" whenever the view has a task id, also after the end.
TEST_F(Tasks, CancelReachesOnlyTheRunningTask) {
  Apply(m, "A");
  EXPECT_FALSE(m.CancelTask());
  EXPECT_EQ(Names(m.GetHistory()), (Strings{"A"}));
  EXPECT_EQ(log.deleted.count("A"), 0u);
  EXPECT_FALSE(log.Has("A.Cancel"));

  // The same holds with an entry waiting for redo: CancelTask answers false and leaves it there.
  // IsCanceled is nevertheless true, so it does not tell whether this call cancelled something.
  m.Undo(nullptr);
  EXPECT_FALSE(m.CancelTask());
  EXPECT_TRUE(m.IsCanceled());
  EXPECT_TRUE(m.CanRedo());
}

// One Undo does one thing: it cancels C and stops. The count therefore stays at 1, as A is not
// reverted as well, and B returns from the tasks set aside.
TEST_F(Tasks, UndoWhileATaskRunsWithdrawsItInsteadOfUndoingIt) {
  Apply(m, "A");
  Apply(m, "B");
  m.Undo(nullptr);
  Begin("C");
  m.Undo(nullptr);
  EXPECT_TRUE(log.Has("C.Cancel"));
  EXPECT_FALSE(log.Has("C.Undo"));
  EXPECT_EQ(log.deleted["C"], 1);
  EXPECT_FALSE(m.IsInTask());
  EXPECT_EQ(Names(m.GetHistory()), (Strings{"A", "B"}));
  EXPECT_EQ(m.GetAppliedCount(), 1);
}

// The undo description names the last applied entry and the redo description the one after it.
// With A and B applied undo names B; after two undos it is empty and redo names A.
TEST_F(Tasks, UndoAndRedoWalkTheHistoryAndNameTheirTasks) {
  Apply(m, "A");
  Apply(m, "B");
  EXPECT_STREQ(m.GetUndoDescription(), "B");
  m.Undo(nullptr);
  m.Undo(nullptr);
  EXPECT_EQ(log.calls.back(), "A.Undo");
  EXPECT_FALSE(m.CanUndo());
  EXPECT_STREQ(m.GetUndoDescription(), "");
  EXPECT_STREQ(m.GetRedoDescription(), "A");  // nothing applied: the first entry
  m.Redo(nullptr);
  EXPECT_EQ(log.calls.back(), "A.Redo");
  EXPECT_STREQ(m.GetRedoDescription(), "B");
  m.Redo(nullptr);
  m.Redo(nullptr);  // nothing more to redo
  EXPECT_EQ(log.calls.back(), "B.Redo");
  EXPECT_EQ(m.GetAppliedCount(), 2);
}

// The document is told of every change, so an undo after a save is not closed away.
class DocumentChanges : public Tasks {
 protected:
  // The handler is a plain static function that cannot reach the fixture, so the documents are
  // gathered in a static list, which SetUp has to empty for each test.
  static inline std::vector<CDocument*> changed;
  static void Changed(CDocument* doc) { changed.push_back(doc); }
  void SetUp() override {
    changed.clear();
    // The setter returns the handler it replaces, which TearDown puts back.
    saved_ = CTaskManager::SetDocumentChangedFn(&Changed);
  }
  void TearDown() override { CTaskManager::SetDocumentChangedFn(saved_); }
  CTaskManager::DocumentChangedFn saved_ = nullptr;
  CDocument* doc = reinterpret_cast<CDocument*>(&log);  // only passed on, never used
};

// Only an undo or redo that really ran a task is reported: the count goes from 0 to 1 with the
// undo, stays at 1 when nothing is left to undo, and reaches 2 with the redo.
TEST_F(DocumentChanges, UndoAndRedoMarkTheDocumentChanged) {
  Apply(m, "A");
  EXPECT_TRUE(changed.empty());
  m.Undo(doc);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], doc);
  m.Undo(doc);  // nothing to undo
  EXPECT_EQ(changed.size(), 1u);
  m.Redo(doc);
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_EQ(log.calls.back(), "A.Redo");
  m.Redo(doc);  // nothing to redo
  EXPECT_EQ(changed.size(), 2u);
}

// The task had not been ended, so cancelling it takes nothing out of the document that an earlier
// save could have contained.
TEST_F(DocumentChanges, WithdrawingARunningTaskIsNoChange) {
  Begin("A");
  m.Undo(doc);
  EXPECT_TRUE(changed.empty());
}

TEST_F(Tasks, UndotoRevertsTheGivenTaskAndEveryLaterOne) {
  Apply(m, "A");
  FakeTask* b = Apply(m, "B");
  FakeTask* c = Apply(m, "C");
  Apply(m, "D");
  m.Undo(nullptr);
  log.calls.clear();
  // Three entries are applied here, as D was undone. The given task is included and the latest
  // goes first, so C and then B are reverted and the count drops from 3 to 1.
  m.Undoto(nullptr, b);
  EXPECT_EQ(log.calls, (Strings{"C.Undo", "B.Undo"}));
  EXPECT_EQ(m.GetAppliedCount(), 1);

  log.calls.clear();
  m.Undoto(nullptr, c);  // in the redo part
  EXPECT_TRUE(log.calls.empty());

  // Redoing runs the other way, oldest first and up to and including the given task: B, then C,
  // and the count is 3 again.
  m.Redoto(nullptr, c);
  EXPECT_EQ(log.calls, (Strings{"B.Redo", "C.Redo"}));
  EXPECT_EQ(m.GetAppliedCount(), 3);

  log.calls.clear();
  m.Redoto(nullptr, b);  // already applied, behind the current position
  EXPECT_TRUE(log.calls.empty());
}

// With a count of 0 there is no current entry to continue from, so the walk has to start at the
// head of the list and stop right after A.
TEST_F(Tasks, RedotoFromNothingAppliedStartsAtTheFirstEntry) {
  FakeTask* a = Apply(m, "A");
  Apply(m, "B");
  m.Undo(nullptr);
  m.Undo(nullptr);
  log.calls.clear();
  m.Redoto(nullptr, a);
  EXPECT_EQ(log.calls, (Strings{"A.Redo"}));
  EXPECT_EQ(m.GetAppliedCount(), 1);
}

TEST_F(Tasks, RunningTaskAnswersModeKeysAndId) {
  FakeTask* a = Make("A", 32800);
  a->mode = 33000;
  m.BeginTask(a, pt);
  EXPECT_EQ(m.GetMode(), 33000u);
  EXPECT_EQ(m.GetTaskID(), 32800);
  m.InitTask();
  EXPECT_TRUE(log.Has("A.InitTask"));
  m.EndTask();
  EXPECT_EQ(m.GetMode(), 32875u);
  // The mode belongs to the running task alone, but the id still comes from the last applied one.
  // It turns 0 only when that task is undone.
  EXPECT_EQ(m.GetTaskID(), 32800);
  m.Undo(nullptr);
  EXPECT_EQ(m.GetTaskID(), 0);
}

class Delays : public Tasks {
 protected:
  DWORD now = 0xFFFFFF00;
  // The hooks are given by position; the fourth one supplies the tick count, so a test lets time
  // pass by changing now.
  platform::ScopedHooks clock{platform::Hooks{{}, {}, {}, [this] { return now; }, {}}};
};

// Started near the end of the tick range: the later moves come after the wrap to 0.
TEST_F(Delays, MovesBeforeTheStartDelayReachNoTaskAcrossTheTickWrap) {
  // The first start does not wrap (0xFFFFFF00 + 250 is 0xFFFFFFFA), the second wraps before the
  // first move (0xFFFFFF80 + 150 is 22) and the third on the next tick. The elapsed time has to be
  // an unsigned difference: 22 - 0xFFFFFF80 is 150 again.
  for (DWORD start : {0xFFFFFF00u, 0xFFFFFF80u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(start);
    // Each pass names its task A, so entries of the pass before would upset the Has checks.
    log.calls.clear();
    now = start;
    m.SetStartDelay(200);
    FakeTask* a = Begin("A");
    a->more = true;
    now = start + 150;
    // A move that comes too early is swallowed with the answer true, which tells the caller to go
    // on sending moves.
    EXPECT_TRUE(m.ContinueTask(0, pt));
    EXPECT_FALSE(m.IsConfirmed());
    EXPECT_FALSE(log.Has("A.Confirm"));

    now = start + 250;
    EXPECT_TRUE(m.ContinueTask(0, pt));
    EXPECT_TRUE(m.IsConfirmed());
    EXPECT_FALSE(log.Has("A.Continue"));  // the confirming move is not passed on

    a->more = false;
    EXPECT_FALSE(m.ContinueTask(0, pt));
    EXPECT_TRUE(log.Has("A.Continue"));
    m.EndTask();
  }
}

// The delay includes its last tick: at 199 the task is not asked yet, at 200 it is and refuses. It
// is then cancelled and deleted inside ContinueTask, which still answers true.
TEST_F(Delays, TaskRefusingConfirmationIsCancelledAtTheNextMove) {
  m.SetStartDelay(200);
  FakeTask* a = Begin("A");
  a->confirm = false;
  now += 199;
  m.ContinueTask(0, pt);
  EXPECT_TRUE(m.IsInTask());
  now += 1;
  EXPECT_TRUE(m.ContinueTask(0, pt));
  EXPECT_EQ(log.deleted["A"], 1);
  EXPECT_FALSE(m.IsInTask());
  EXPECT_TRUE(m.GetHistory().IsEmpty());
}

// The clock stands still here, so B and D are confirmed zero ticks after they began. That shows
// that the 200 set for A and C was not carried over.
TEST_F(Delays, EndAndCancelResetTheStartDelay) {
  m.SetStartDelay(200);
  Begin("A");
  m.EndTask();
  Begin("B");
  EXPECT_TRUE(m.Confirm());
  m.EndTask();

  m.SetStartDelay(200);
  Begin("C");
  m.CancelTask();
  Begin("D");
  EXPECT_TRUE(m.Confirm());
}

// The deletion waits until Continue has returned, because the task is still executing in it.
// ContinueTask answers true all the same, so that answer alone does not prove that a task is
// running.
TEST_F(Tasks, TaskCancellingItselfInContinueIsCancelledAfterTheCall) {
  FakeTask* a = Begin("A");
  a->cancelInContinue = true;
  a->more = true;
  m.Confirm();
  EXPECT_TRUE(m.ContinueTask(0, pt));
  EXPECT_EQ(log.deleted["A"], 1);
  EXPECT_TRUE(m.IsCanceled());
  EXPECT_TRUE(m.GetHistory().IsEmpty());
}

TEST_F(Tasks, RefusedEndCancelsTheTask) {
  FakeTask* a = Begin("A");
  a->end = false;
  // The manager has to copy this flag before it deletes the refused task, since RedrawAfterEnd is
  // asked when the task is gone.
  a->m_bRedraw = true;
  EXPECT_FALSE(m.EndTask());
  EXPECT_TRUE(m.IsCanceled());
  EXPECT_TRUE(m.RedrawAfterEnd());
  EXPECT_EQ(log.calls, (Strings{"A.Begin", "A.End", "A.Cancel"}));
  EXPECT_TRUE(m.GetHistory().IsEmpty());
}

TEST_F(Tasks, EndTaskPutsTheArrowCursorBack) {
  // Static so that the lambda can use it without a capture, which a plain function pointer needs;
  // the reset below keeps a repeated run from starting with the old count.
  static int arrows = 0;
  arrows = 0;
  auto saved = CTaskManager::SetArrowCursorFn([] { ++arrows; });
  Begin("A");
  EXPECT_TRUE(m.EndTask());
  EXPECT_EQ(arrows, 1);
  EXPECT_FALSE(m.IsInTask());
  EXPECT_FALSE(m.RedrawAfterEnd());
  CTaskManager::SetArrowCursorFn(saved);
}

// Counts the calls of the virtual EndTask.
struct CountingManager : CTaskManager {
  int ends = 0;
  // Counts first and then forwards, so a refused end is counted too.
  bool EndTask() override { return ++ends, CTaskManager::EndTask(); }
};

class SingleStep : public Tasks {
 protected:
  CountingManager cm;
};

// The static flag is set while the task runs and is cleared again afterwards. The count of 1 shows
// that the end goes through the virtual call, so a derived manager's override takes part.
TEST_F(SingleStep, RunsTheTaskInOneStepThroughTheVirtualEnd) {
  FakeTask* a = Make("A");
  cm.SingleStepTask(a, pt);
  EXPECT_TRUE(a->singleStepInBegin);
  EXPECT_FALSE(CTaskManager::bSingleStepTask);
  EXPECT_EQ(log.calls, (Strings{"A.Begin", "A.Confirm", "A.Continue", "A.End"}));
  EXPECT_EQ(cm.ends, 1);
  EXPECT_FALSE(cm.IsCanceled());
  EXPECT_EQ(Names(cm.GetHistory()), (Strings{"A"}));
}

// A refusal cancels the task instead of ending it, and this path has to clear the static flag as
// well.
TEST_F(SingleStep, RefusedConfirmationLeavesNoEntry) {
  FakeTask* a = Make("A");
  a->confirm = false;
  cm.SingleStepTask(a, pt);
  EXPECT_TRUE(cm.GetHistory().IsEmpty());
  EXPECT_TRUE(cm.IsCanceled());
  EXPECT_FALSE(CTaskManager::bSingleStepTask);
}

// When Continue asks for more, the step stops short of EndTask and leaves the task to later moves.
TEST_F(SingleStep, TaskWantingMoreInputStaysInProgress) {
  FakeTask* a = Make("A");
  a->more = true;
  cm.SingleStepTask(a, pt);
  EXPECT_TRUE(cm.IsInTask());
  EXPECT_EQ(cm.ends, 0);
  EXPECT_FALSE(CTaskManager::bSingleStepTask);
}

// Having cancelled itself, the task must not be ended as well, or the cancelled state could be
// lost.
TEST_F(SingleStep, TaskCancellingItselfInContinueStaysCancelled) {
  FakeTask* a = Make("A");
  a->cancelInContinue = true;
  cm.SingleStepTask(a, pt);
  EXPECT_TRUE(cm.IsCanceled());
  EXPECT_EQ(cm.ends, 0);
  EXPECT_TRUE(cm.GetHistory().IsEmpty());
}

TEST_F(SingleStep, FlagIsClearedWhenTheTaskThrows) {
  FakeTask* a = Make("A");
  a->throwInContinue = true;
  // The exception reaches the caller, so the flag has to be cleared on the way out; being static,
  // it would otherwise still be set for tasks begun later by other managers.
  EXPECT_THROW(cm.SingleStepTask(a, pt), std::runtime_error);
  EXPECT_FALSE(CTaskManager::bSingleStepTask);
  cm.CancelTask();
}

// The two panes of one marker window.
class Linked : public Tasks {
 protected:
  // Held by pointer so that a test can destroy either manager first and look at what the other one
  // still owns.
  std::unique_ptr<CTaskManager> m1 = std::make_unique<CTaskManager>();
  std::unique_ptr<CTaskManager> m2 = std::make_unique<CTaskManager>();
  // Given a partner, Synchronize links the two. Afterwards a pane calls it without arguments
  // before working on a history that the other pane may have changed.
  void SetUp() override { m1->Synchronize(m2.get()); }
};

TEST_F(Linked, ActivePaneWorksOnTheLatestHistory) {
  Apply(*m1, "A");
  m2->Synchronize();
  EXPECT_STREQ(m2->GetUndoDescription(), "A");
  m2->Undo(nullptr);
  m1->Synchronize();
  EXPECT_FALSE(m1->CanUndo());
  EXPECT_TRUE(m1->CanRedo());
  EXPECT_STREQ(m1->GetRedoDescription(), "A");
  m1->Redo(nullptr);
  EXPECT_EQ(log.calls.back(), "A.Redo");
}

// The running task C and the undone task B it pushed aside both move to m2. Cancelling there can
// therefore restore "A", "B" with a count of 1, although C was begun through m1.
TEST_F(Linked, SetAsideTasksTravelWithTheHistory) {
  Apply(*m1, "A");
  Apply(*m1, "B");
  m1->Undo(nullptr);
  FakeTask* c = Make("C");
  m1->BeginTask(c, pt);
  m2->Synchronize();
  EXPECT_TRUE(m2->IsInTask());
  EXPECT_TRUE(m2->CancelTask());
  EXPECT_EQ(Names(m2->GetHistory()), (Strings{"A", "B"}));
  EXPECT_EQ(m2->GetAppliedCount(), 1);
}

// Destroying m1 deletes nothing, because m2 takes over both the list and the position in it.
// Destroying m2 then deletes each task once, the undone B included.
TEST_F(Linked, DestroyingTheHolderHandsTheHistoryOver) {
  Apply(*m1, "A");
  Apply(*m1, "B");
  m1->Undo(nullptr);
  m1.reset();  // the holder
  EXPECT_TRUE(log.deleted.empty());
  EXPECT_EQ(Names(m2->GetHistory()), (Strings{"A", "B"}));
  EXPECT_EQ(m2->GetAppliedCount(), 1);
  m2.reset();
  EXPECT_EQ(log.deleted, (std::map<std::string, int>{{"A", 1}, {"B", 1}}));
}

TEST_F(Linked, DestroyingThePartnerLeavesTheHolderOwningAll) {
  Apply(*m1, "A");
  m2->Synchronize();
  Apply(*m2, "B");
  // Makes m1 the holder again, so B, which was applied through m2, must survive the end of m2.
  m1->Synchronize();
  m2.reset();
  EXPECT_TRUE(log.deleted.empty());
  Apply(*m1, "C");
  m1.reset();
  EXPECT_EQ(log.deleted, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}}));
}

TEST(TaskManagerDefaults, ReadDefaultsLoadsTheClassesPreferences) {
  auto settings = std::make_shared<MemorySettings>();
  settings->WriteString("User", "thin points", "0.07");
  settings->WriteString("User", "snap to dist", "12");
  settings->WriteString("Defaults", "construct dist", "3");
  SetProfile(settings);
  // ReadDefaults writes to static members shared by the whole test program, so their values are
  // kept here and put back below.
  const double optErr = CPoly::OPT_ERR;
  const int snap = CEntityList::SNAP_TO_DIST;
  const double dist = DistGuide::DefaultDistance;
  CTaskManager::ReadDefaults();
  EXPECT_DOUBLE_EQ(CPoly::OPT_ERR, 0.07);
  EXPECT_EQ(CEntityList::SNAP_TO_DIST, 12);
  EXPECT_DOUBLE_EQ(DistGuide::DefaultDistance, 3.0);
  CPoly::OPT_ERR = optErr;
  CEntityList::SNAP_TO_DIST = snap;
  DistGuide::DefaultDistance = dist;
  // Leaves empty settings behind, so that later tests do not read the values stored above.
  SetProfile(std::make_shared<MemorySettings>());
}

}  // namespace

}  // namespace test_task
