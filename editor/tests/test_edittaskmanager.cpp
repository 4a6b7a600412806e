/*
 * Checks how the task manager starts, confirms, records, undoes and cancels tasks, and how it
 * decides who sets the cursor. Small tasks and tools defined here record what reaches them or give
 * a fixed answer. A task enters through Press, ConfirmTask or RegisterTask and belongs to the
 * manager from then on; Finish can leave it in the undo history, while CancelTask drops it. Snap
 * type and guides are static, so they are shared by all managers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/edittask.h"
#include "editor/edittaskmanager.h"
#include "editor/tests/editorsupport.h"
#include "entities/eline.h"
#include "model/guide.h"
#include "model/tool.h"
#include "model/viewbase.h"
#include "platform/hooks.h"

namespace test_edittaskmanager {
namespace {

using editortest::LineProbe;
using editortest::MoveProbe;

class TaskManager : public editortest::EditorTest {
 protected:
  int deleted = 0;  // outlives the tasks: the manager deletes them in TearDown
};

// Work done elsewhere (a dialog), recorded as done.
class DoneTask : public EditTask {
 public:
  // Keeps a reference to the counter, which must therefore outlive the task; the destructor still
  // writes to it.
  DoneTask(ColorDC* dc, EPattern* pattern, int& deleted) : EditTask(dc, 0, pattern), deleted_(deleted) {}
  ~DoneTask() override { ++deleted_; }
  CString GetDescription() override { return CString("Done Elsewhere"); }
  int GetTaskID() override { return 77; }
  // Sets the mark that RemoveBkgdRefs has to clear, without drawing anything.
  void MarkOriginals() { m_bAddedToOriginals = true; }

 private:
  int& deleted_;
};

// A task that chooses the cursor over every element.
class CursorTask : public MoveProbe {
 public:
  using MoveProbe::MoveProbe;
  // Returning true claims the cursor, so the manager has no need to ask the tool. The element is
  // kept to show what the manager found under the mouse.
  bool SetCursor(CView*, CPoint&, entity* e, int) override {
    seen = e;
    return true;
  }
  entity* seen = nullptr;
};

class CursorTool : public CTool {
 public:
  explicit CursorTool(bool answer) : answer_(answer) {}
  using CTool::SetCursor;
  // The using declaration above keeps the base's other SetCursor overloads visible, which this
  // override would otherwise hide.
  bool SetCursor(CView*, CPoint&, entity*, int hitCode, ColorDC*) override {
    hits.push_back(hitCode);
    return answer_;
  }
  std::vector<int> hits;

 private:
  bool answer_;
};

// Reports a position the test chooses, so the result does not depend on the real mouse.
class CursorHost : public CViewHost {
 public:
  CPoint GetCursorPos() override { return at; }
  CPoint at;
};

TEST_F(TaskManager, SharesTheEditorGuidesAndStartsWithoutDelayOnEveryKind) {
  EXPECT_EQ(&EditTaskManager::Guides, &EditorGuides());
  EXPECT_NE(&EditTaskManager::Guides, &CPatternView::Guides);
  // Changed first so that the check below shows the constructor resetting it. As the value is
  // static, creating a second manager resets it for the first one too.
  EditTaskManager::SnapType = 2;
  EditTaskManager other;
  EXPECT_EQ(EditTaskManager::SnapType, EditTask::SNAP_ALL);
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  CPoint p;
  other.BeginTask(new MoveProbe(dc_.get(), 0, &pattern_), p);
  EXPECT_TRUE(other.Confirm()) << "no start delay";
  other.CancelTask();
}

TEST_F(TaskManager, AnImmediateTaskIsConfirmedOnceAHundredMillisecondsHavePassed) {
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  struct Case {
    DWORD step;  // how far the clock moves between its readings
    bool confirmed;
  } cases[] = {{0, false}, {99, false}, {100, true}};
  for (const Case& c : cases) {
    DWORD now = 5000;
    // Each reading moves the clock on by the step, so two successive readings differ by exactly 0,
    // 99 or 100 milliseconds; only the last is enough to confirm. The lambda refers to now, which
    // is declared first and so outlives the hooks.
    platform::ScopedHooks clock(platform::Hooks{nullptr, nullptr, nullptr, [&] { return now += c.step; }, nullptr});
    CPoint p = Dev(point2d(0.5, 0.0));
    EXPECT_EQ(mgr_->ConfirmTask(new MoveProbe(dc_.get(), 0, &pattern_), p), 1);
    EXPECT_TRUE(mgr_->IsInTask());
    EXPECT_EQ(mgr_->IsConfirmed(), c.confirmed) << c.step;
    mgr_->CancelTask();
  }
  // With nothing selected the task cancels itself: ConfirmTask returns 0 instead of 1 and the
  // history stays empty.
  List().GetHeadEntity()->SetSelected(false);
  CPoint p;
  EXPECT_EQ(mgr_->ConfirmTask(new MoveProbe(dc_.get(), 0, &pattern_), p), 0);
  EXPECT_TRUE(mgr_->GetHistory().IsEmpty());
}

TEST_F(TaskManager, ARegisteredTaskGivesUpTheRedoHistoryAndCanBeUndone) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  // Makes two steps of 1.0 each. The press at x - 1.0 follows the line's start, which lies at 0
  // and then at 1.
  for (double x : {1.0, 2.0}) {
    Press(new MoveProbe(dc_.get(), 0, &pattern_), point2d(x - 1.0, 0.0));
    MoveTo(point2d(x, 0.0));
    ASSERT_TRUE(Finish());
  }
  mgr_->Undo(nullptr);
  ASSERT_TRUE(mgr_->CanRedo());
  auto* done = new DoneTask(dc_.get(), &pattern_, deleted);
  CPoint p;
  mgr_->RegisterTask(done, p);
  EXPECT_TRUE(mgr_->IsInTask());
  EXPECT_TRUE(mgr_->IsConfirmed());
  EXPECT_FALSE(mgr_->CanRedo());
  // Two steps were made and one was undone. Registering drops the undone step and adds its own, so
  // the count is 2 again and not 3.
  EXPECT_EQ(mgr_->GetHistory().GetCount(), 2);
  EXPECT_EQ(done->GetCurEnt(), line);
  EXPECT_EQ(mgr_->GetEvHitCode(), -1);
  EXPECT_TRUE(Finish());
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Done Elsewhere");
  mgr_->Undo(nullptr);
  // After undoing the registered task, the first drag is next in line, which shows that it
  // survived the registration.
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Probe Move");
  // Destroys the manager before TearDown, so that the count can be checked here. A value of 1
  // means the registered task was deleted exactly once.
  mgr_.reset();
  EXPECT_EQ(deleted, 1);
}

TEST_F(TaskManager, ATypedPointReachesOnlyARunningCreationTask) {
  // The result is 1 when a creation task took the point and 0 when none was running.
  EXPECT_EQ(Type(1.0, 1.0), 0);
  EXPECT_FALSE(mgr_->InModeCreate());
  auto* line = new LineProbe(dc_.get(), 0, &pattern_);
  Press(line, point2d(0.0, 0.0));
  EXPECT_TRUE(mgr_->InModeCreate());
  EXPECT_EQ(Type(1.0, 1.0), 1);
  ASSERT_TRUE(Finish());
  EXPECT_FALSE(mgr_->InModeCreate());
  // The finished line belongs to the pattern: a later entry leaves it alone.
  EXPECT_EQ(Type(5.0, 5.0), 0);
  // Still the point typed while the task ran, not the later (5.0, 5.0).
  EXPECT_TRUE(editortest::Near(At(0)->GetEndPt(), point2d(1.0, 1.0)));
}

TEST_F(TaskManager, TheEndingTaskSaysWhetherTheViewIsCentredAgain) {
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  Press(new MoveProbe(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  MoveTo(point2d(1.0, 0.0));
  Finish();
  // Asked after Finish, so the answer has to outlast the running task. The move task says yes and
  // the line task below says no.
  EXPECT_TRUE(mgr_->ReCenterAtEnd());
  Press(new LineProbe(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  Click(point2d(1.0, 2.0));
  Finish();
  EXPECT_FALSE(mgr_->ReCenterAtEnd());
}

TEST_F(TaskManager, TheCurrentTaskItsElementAndItsSnap) {
  EXPECT_EQ(mgr_->CurTask(), nullptr);
  EXPECT_EQ(mgr_->CurEntity(), nullptr);
  EXPECT_FALSE(mgr_->SnapOn());
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  Add(new ELine(point2d(3.0, 0.0), point2d(4.0, 3.0)));
  auto* t = new MoveProbe(dc_.get(), 0, &pattern_);
  Press(t, point2d(0.0, 0.0));
  // Stops 0.05 short of the second line's start with Ctrl held, near enough to snap.
  MoveTo(point2d(2.95, 0.0), MK_CONTROL);
  EXPECT_EQ(mgr_->CurTask(), t);
  EXPECT_EQ(mgr_->CurEntity(), line);
  EXPECT_TRUE(mgr_->SnapOn());
}

TEST_F(TaskManager, EmptyingTheOriginalsLayerClearsEveryTasksMark) {
  auto* done = new DoneTask(dc_.get(), &pattern_, deleted);
  done->MarkOriginals();
  CPoint p;
  mgr_->RegisterTask(done, p);
  Finish();
  // The task has already finished, so the mark must be cleared on tasks that are no longer
  // running. The pointer is still valid because the manager keeps the task.
  mgr_->RemoveBkgdRefs();
  EXPECT_FALSE(done->IsAddedToOriginals());
  EXPECT_EQ(mgr_->IsPasteReady(), 0);
}

TEST_F(TaskManager, TheCursorIsTheTasksThenTheToolsThenTheHandleCursor) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  CPatternView view;
  CursorHost host;
  view.SetHost(&host);
  host.at = Dev(point2d(1.0, 0.0));  // on the line's end handle

  EXPECT_EQ(mgr_->SetCursor(0, &view, &pattern_, dc_.get()), 0) << "no task, no tool";

  auto* tool = new CursorTool(false);
  mgr_->SetTool(tool);
  cursors().clear();
  // The tool is asked and declines, so the manager falls back to the cursor for the handle under
  // the mouse and still returns 1.
  EXPECT_EQ(mgr_->SetCursor(0, &view, &pattern_, dc_.get()), 1);
  ASSERT_EQ(tool->hits.size(), 1u);
  EXPECT_GE(tool->hits[0], 0);
  EXPECT_EQ(cursors(), std::vector<int>{EditTask::CURSOR_CREATE});
  // Same position and same tool, but with this selector the manager sets no cursor.
  EXPECT_EQ(mgr_->SetCursor(EditTaskManager::ID_SEAM_END_SELECTOR, &view, &pattern_, dc_.get()), 0);

  // Three units above the line, so there is no handle to fall back on once the tool has declined.
  host.at = Dev(point2d(0.5, 3.0));  // over nothing
  EXPECT_EQ(mgr_->SetCursor(0, &view, &pattern_, dc_.get()), 0);

  auto* task = new CursorTask(dc_.get(), 0, &pattern_);
  Press(task, point2d(0.5, 0.0));
  host.at = Dev(point2d(0.5, 0.0));
  // The running task is asked before the tool and claims the cursor, so the declining tool no
  // longer matters.
  EXPECT_EQ(mgr_->SetCursor(0, &view, &pattern_, dc_.get()), 1);
  EXPECT_EQ(task->seen, line);
  mgr_->CancelTask();
  // SetTool returns the previous tool and leaves it to the caller to delete. The task was
  // cancelled first, so the answer below can only come from the new tool, which accepts.
  delete mgr_->SetTool(new CursorTool(true));
  EXPECT_EQ(mgr_->SetCursor(0, &view, &pattern_, dc_.get()), 1);
}

}  // namespace
}  // namespace test_edittaskmanager
