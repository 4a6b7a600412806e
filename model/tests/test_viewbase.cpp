/*
 * Follows mouse and key messages from a view to its current tool and on to the task manager, the
 * patterns and the menus. Test views, tools and tasks write what reaches them into a log as short
 * strings, which the tests compare whole. What project and pattern views have in common runs as
 * typed tests on both; the project tool is then tried on a view with one square pattern and a
 * clock moved by hand. The last tests cover panning, where a second tool is pushed over the
 * current one and both stay owned by the view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/guide.h"
#include "model/project.h"
#include "model/projtools.h"
#include "model/task.h"
#include "model/tests/projectfixture.h"
#include "model/tests/viewfixture.h"
#include "model/tool.h"
#include "model/viewbase.h"
#include "platform/hooks.h"
#include "platform/recorddc.h"
#include "platform/wnd.h"

namespace test_viewbase {
namespace {

using viewtest::FakeHost;
using viewtest::Has;
using viewtest::Log;
using viewtest::Pt;

// A marker-like view: PreEvents prepares the drawing context on the window (taking the
// capture) and records the point; PostEvents finishes it.
class TestProjectView : public CProjectView {
 public:
  // The base receives the address of a member that is constructed only after it, so at this stage
  // the address can be stored but not read through.
  TestProjectView() : CProjectView(&tfm) {}
  // A pass left open by a test goes the way PostEvents would take it.
  ~TestProjectView() override { m_DC.FinishDC(nullptr); }
  // Without a point the current one is kept. With a point, the log gets it in device units while
  // m_CurPt is relative to the context's origin: with the origin at (5, 7), device (50, 60)
  // becomes (45, 53).
  void PreEvents(CPoint* p) override {
    log.push_back(p ? "Pre " + Pt(*p) : "Pre");
    if (p) m_CurPt = *p - m_DC.GetOrigin();
    m_DC.PrepDC(GetWnd(), nullptr, nullptr, true);
  }
  // The context is finished before the base class counts the selected patterns.
  void PostEvents() override {
    log.push_back("Post");
    m_DC.FinishDC(nullptr);
    CProjectView::PostEvents();
  }
  void SelRectStart() override {
    log.push_back("SelRectStart");
    // The corner where the band starts is the point that PreEvents has just recorded, so PreEvents
    // has to run first.
    m_PressPt = m_CurPt;
  }
  void SelRectDraw(CPoint p) override { log.push_back("SelRectDraw " + Pt(p)); }
  void SelRectUpdate(CPoint prev, UINT) override { log.push_back("SelRectUpdate " + Pt(prev)); }
  void OnEditPat() override { log.push_back("EditPat"); }
  // Logs without calling the base, so an event replayed by a tool shows up here as one that went
  // through the view and does not travel back to the tool.
  void OnMouseMove(UINT flags, CPoint p) override {
    log.push_back("ViewMove " + std::to_string(flags) + " " + Pt(p));
  }
  void OnLButtonUp(UINT flags, CPoint p) override {
    log.push_back("ViewLUp " + std::to_string(flags) + " " + Pt(p));
  }
  // True only if the context is prepared during the call and is the very one handed to Draw.
  void OnDraw(CDC* dc) override { drawSawDC = m_DC.IsDCValid() && m_DC.GetDC() == dc; }

  tfm2d tfm;
  Log log;
  bool drawSawDC = false;
};

class TestPatternView : public CPatternView {
 public:
  // Only logs and prepares no context, so a pattern view gets the capture in these tests only when
  // a test asks for it.
  void PreEvents(CPoint* p) override { log.push_back(p ? "Pre " + Pt(*p) : "Pre"); }
  void PostEvents() override { log.push_back("Post"); }
  void GiveFeedback(UINT flags, CPoint p) override {
    log.push_back("Feedback " + std::to_string(flags) + " " + Pt(p));
  }
  void OnDraw(CDC* dc) override { drawSawDC = m_DC.IsDCValid() && m_DC.GetDC() == dc; }

  Log log;
  bool drawSawDC = false;
};

// Notes every handler it gets, with the view form ("P" project, "E" editor).
class RecordingTool : public CTool {
 public:
  RecordingTool(Log& log, int& deleted) : log_(log), deleted_(deleted) {}
  ~RecordingTool() override { ++deleted_; }

  // Returned by every handler that has a result, so a test can check that the view hands the
  // tool's answer back.
  bool answer = true;

  bool OnLButtonDown(UINT f, CPoint p, CProjectView*) override { return Note("P LDown", f, p); }
  bool OnLButtonDown(UINT f, CPoint p, CPatternView*) override { return Note("E LDown", f, p); }
  void OnLButtonUp(UINT f, CPoint p, CProjectView*) override { Note("P LUp", f, p); }
  void OnLButtonUp(UINT f, CPoint p, CPatternView*) override { Note("E LUp", f, p); }
  bool OnMouseMove(UINT f, CPoint p, CProjectView*) override { return Note("P Move", f, p); }
  bool OnMouseMove(UINT f, CPoint p, CPatternView*) override { return Note("E Move", f, p); }
  void OnMButtonUp(UINT f, CPoint p, CProjectView*) override { Note("P MUp", f, p); }
  void OnMButtonUp(UINT f, CPoint p, CPatternView*) override { Note("E MUp", f, p); }
  // Keys have no position, so the key code takes the place of x: the space bar is logged as
  // "32,0".
  bool OnKeyDown(UINT k, UINT, UINT f, CProjectView*) override { return Note("P KeyDown", f, CPoint(k, 0)); }
  bool OnKeyDown(UINT k, UINT, UINT f, CPatternView*) override { return Note("E KeyDown", f, CPoint(k, 0)); }
  bool OnKeyUp(UINT k, UINT, UINT f, CProjectView*) override { return Note("P KeyUp", f, CPoint(k, 0)); }
  bool OnKeyUp(UINT k, UINT, UINT f, CPatternView*) override { return Note("E KeyUp", f, CPoint(k, 0)); }

 private:
  // An entry consists of view form, handler, flags and point, as in "P LDown 1 10,20".
  bool Note(const char* what, UINT flags, CPoint p) {
    log_.push_back(std::string(what) + " " + std::to_string(flags) + " " + Pt(p));
    return answer;
  }
  Log& log_;
  int& deleted_;
};

// A task that takes every move once confirmed and notes what it got.
class NotingTask : public CTask {
 public:
  explicit NotingTask(Log& log) : CTask(nullptr, 0), log_(log) {}
  bool more = true;
  void Begin(CPoint&) override {}
  bool Cancel() override { return true; }
  bool Confirm() override { return true; }
  bool Continue(UINT flags, CPoint& p) override {
    log_.push_back("Continue " + std::to_string(flags) + " " + Pt(p));
    return more;
  }
  bool End() override { return true; }
  CString GetDescription() override { return "Noting"; }
  int GetTaskID() override { return 1; }
  void InitTask() override {}
  void Redo(CDocument*) override {}
  void Undo(CDocument*) override {}

 private:
  Log& log_;
};

// Begins a task and confirms it with one move, as a drag does.
void RunConfirmedTask(CTaskManager& tm, CTask* task) {
  CPoint p;
  tm.SetStartDelay(0);
  tm.BeginTask(task, p);
  // With no delay this move confirms the task and is not passed on to it, so the task's log is
  // still empty when the test's own input arrives.
  tm.ContinueTask(0, p);
  ASSERT_TRUE(tm.IsConfirmed());
}

// Both views meet their tools the same way; the typed tests run on each.
template <class View>
class ViewBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { view.SetHost(&host); }
  // The capture is released through a static call and not through the view, so it must not be left
  // over for the next test.
  void TearDown() override { CWnd::ReleaseCapture(); }
  // Declared before the view that points to it, so it is destroyed after the view.
  FakeHost host;
  View view;
};

using Views = ::testing::Types<TestProjectView, TestPatternView>;
TYPED_TEST_SUITE(ViewBaseTest, Views);

// The pointer serves only to choose the overload; the letters match those RecordingTool logs for
// the same kind of view.
std::string Form(const CProjectView*) { return "P"; }
std::string Form(const CPatternView*) { return "E"; }

TYPED_TEST(ViewBaseTest, MessagesReachTheCurrentToolWithItsAnswers) {
  Log log;
  int deleted = 0;
  auto* tool = new RecordingTool(log, deleted);
  this->view.SetTool(tool);
  const std::string f = Form(&this->view);

  EXPECT_TRUE(this->view.ToolLButtonDown(MK_LBUTTON, CPoint(10, 20)));
  EXPECT_TRUE(this->view.ToolMouseMove(MK_LBUTTON | MK_SHIFT, CPoint(11, 21)));
  this->view.ToolLButtonUp(0, CPoint(12, 22));
  this->view.ToolMButtonUp(0, CPoint(3, 4));
  tool->answer = false;
  EXPECT_FALSE(this->view.ToolKeyDown(VK_SPACE, 1, KF_REPEAT));
  EXPECT_FALSE(this->view.ToolKeyUp(VK_ESCAPE, 1, 0));

  // The flags are sums of bits: the left button is 1, with Shift (4) it is 5, and KF_REPEAT is
  // 16384. Space and Escape have the key codes 32 and 27.
  const Log want = {f + " LDown 1 10,20", f + " Move 5 11,21",   f + " LUp 0 12,22",
                    f + " MUp 0 3,4",     f + " KeyDown 16384 32,0", f + " KeyUp 0 27,0"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(deleted, 0);
}

// The view has to check for a tool before forwarding: handlers with a result answer false and the
// others do nothing.
TYPED_TEST(ViewBaseTest, WithoutAToolNothingIsHandled) {
  EXPECT_FALSE(this->view.ToolLButtonDown(MK_LBUTTON, CPoint(1, 1)));
  EXPECT_FALSE(this->view.ToolMouseMove(0, CPoint(1, 1)));
  EXPECT_FALSE(this->view.ToolRButtonDown(0, CPoint(1, 1)));
  EXPECT_FALSE(this->view.ToolKeyDown(VK_ESCAPE, 1, 0));
  CPoint p(1, 1);
  EXPECT_FALSE(this->view.ToolSetCursor(p, 0));
  this->view.ToolLButtonUp(0, p);
}

// SetTool takes ownership. It deletes the tool it replaces at once, while the last tool goes with
// the view, hence the inner scope.
TYPED_TEST(ViewBaseTest, ReplacingOrDestroyingDeletesTheTool) {
  Log log;
  int deletedA = 0, deletedB = 0;
  {
    TypeParam view;
    view.SetTool(new RecordingTool(log, deletedA));
    view.SetTool(new RecordingTool(log, deletedB));
    EXPECT_EQ(deletedA, 1);
    EXPECT_EQ(deletedB, 0);
  }
  EXPECT_EQ(deletedB, 1);
}

TYPED_TEST(ViewBaseTest, DrawingContextIsPreparedOnlyAroundOnDraw) {
  CRecordDC dc;
  CRect clip(10, 20, 110, 220);
  EXPECT_FALSE(this->view.m_DC.IsDCValid());
  this->view.Draw(&dc, &clip);
  EXPECT_TRUE(this->view.drawSawDC);
  EXPECT_FALSE(this->view.m_DC.IsDCValid());
  // The clip rectangle given to Draw must have reached the context, and no window context may have
  // been opened besides the one passed in.
  CRect box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box, clip);
  EXPECT_EQ(this->host.wnd.openDCs, 0);
}

// With no task running the tool has nothing to continue, so the press ends with PreEvents and is
// reported as not handled.
TYPED_TEST(ViewBaseTest, RightPressWithoutTaskOnlyRecordsThePoint) {
  this->view.SetTool(new CTool);
  EXPECT_FALSE(this->view.ToolRButtonDown(MK_RBUTTON, CPoint(30, 40)));
  EXPECT_EQ(this->view.log, Log{"Pre 30,40"});
}

TYPED_TEST(ViewBaseTest, RightPressDuringTaskReachesTheTaskAsMiddleButtonMove) {
  for (bool more : {true, false}) {
    SCOPED_TRACE(more);
    TypeParam view;
    view.SetTool(new CTool);
    view.m_DC.SetOrigin(5, 7);
    Log log;
    auto* task = new NotingTask(log);
    task->more = more;
    RunConfirmedTask(view.m_TaskManager, task);

    EXPECT_TRUE(view.ToolRButtonDown(MK_RBUTTON, CPoint(50, 60)));
    // The task gets the right button (2) together with the middle button (16), which makes 18, and
    // the point relative to the origin: (50 - 5, 60 - 7) is (45, 53).
    EXPECT_EQ(log, Log{"Continue 18 45,53"});
    // A task that wants no more input lets the view finish its drawing.
    EXPECT_EQ(view.log, more ? Log{} : Log{"Post"});
  }
}

TEST(PatternViewTool, MouseMoveGivesFeedbackOnlyWhileTheViewHoldsTheCapture) {
  FakeHost host;
  TestPatternView view;
  view.SetHost(&host);
  view.SetTool(new CTool);
  // Inches (x + 3, y + 4) scaled by 10: the user origin (1, 2) lies at device (40, 60).
  view.m_Tfm.SetRTS(0.0, 3.0, 4.0, 10.0, 10.0);
  view.m_DC.SetUsrOrigin(point2d(1.0, 2.0));

  EXPECT_FALSE(view.ToolMouseMove(MK_LBUTTON, CPoint(100, 100)));
  EXPECT_TRUE(view.log.empty());

  // The same move as above now counts, because the view holds the capture.
  host.SetCapture();
  EXPECT_FALSE(view.ToolMouseMove(MK_LBUTTON, CPoint(100, 100)));
  // The feedback point is measured from the user origin at device (40, 60): 100 - 40 is 60 and 100
  // - 60 is 40.
  EXPECT_EQ(view.log, Log{"Feedback 1 60,40"});
  CWnd::ReleaseCapture();
}

// The guides are static and thus shared between pattern views, but are not those of the editor.
// The transform belongs to each view, whose context must point to that view's own m_Tfm.
TEST(PatternViewBase, StartsWithSmallExtentsAndSharesTheViewGuides) {
  TestPatternView a, b;
  EXPECT_EQ(&CPatternView::Guides, &ViewGuides());
  EXPECT_NE(&CPatternView::Guides, &EditorGuides());
  EXPECT_DOUBLE_EQ(a.m_Min.x, -0.1);
  EXPECT_DOUBLE_EQ(a.m_Max.y, 0.1);
  EXPECT_EQ(a.m_DC.GetTfm(), &a.m_Tfm);
  EXPECT_TRUE(RUNTIME_CLASS(CPatternView)->IsDerivedFrom(RUNTIME_CLASS(CView)));
  EXPECT_NE(RUNTIME_CLASS(CPatternView)->m_pfnCreateObject, nullptr);
}

// Project view bases

class MeasDlgProbe : public CMeasDlgBase {
 public:
  explicit MeasDlgProbe(int& deleted) : deleted_(deleted) {}
  ~MeasDlgProbe() override { ++deleted_; }
  void UpdateInfo(const point2d&) override {}

 private:
  int& deleted_;
};

TEST(ProjectViewBase, DestructionDeletesTheMeasureDialogAndRuler) {
  int deleted = 0;
  {
    CProjectView view;
    // The view takes over both raw pointers, so the test must not delete them; leaving the scope
    // destroys the view and with it the dialog and the ruler.
    view.m_pMeasDlg = new MeasDlgProbe(deleted);
    view.m_pRuler = new ELine(point2d(0, 0), point2d(1, 0));
  }
  EXPECT_EQ(deleted, 1);  // the ruler's release is checked by the leak checker
}

class ProjectToolTest : public projecttest::ProjectTest {
 protected:
  // Puts one square pattern into a project, shows it through a view at 100 device units to the
  // inch and gives the view a real CPTool. The tick count comes from now, so the start delay
  // passes only when a test advances it.
  void SetUp() override {
    ProjectTest::SetUp();
    view.SetHost(&host);
    // Inches scaled by 100: the 2-inch square covers device (0, 0) to (200, 200).
    view.tfm.SetRTS(0.0, 0.0, 0.0, 100.0, 100.0);
    view.m_pProject = &project;
    pattern = projecttest::Square("A");
    project.m_Patterns.AddTail(pattern);
    platform::Hooks hooks;
    hooks.tickCount = [this] { return now; };
    scopedHooks = std::make_unique<platform::ScopedHooks>(hooks);
    tool = new CPTool;
    view.SetTool(tool);
  }
  void TearDown() override {
    CWnd::ReleaseCapture();
    // A press on a pattern confines the cursor to a rectangle, so a test that stops in the middle
    // of a move has to free it here.
    ClipCursor(nullptr);
    // Takes the clock out while now still exists, since the hook reads it through the fixture.
    scopedHooks.reset();
    ProjectTest::TearDown();
  }

  DWORD now = 1000;
  std::unique_ptr<platform::ScopedHooks> scopedHooks;
  FakeHost host;
  CProject project;
  // Declared after the host and the project it points to, so it is destroyed before them.
  TestProjectView view;
  EPattern* pattern = nullptr;
  // Owned by the view, so it must not be used once a test has given the view another tool.
  CPTool* tool = nullptr;
};

TEST_F(ProjectToolTest, BasePostEventsCountsTheSelectedPatterns) {
  CProjectView plain;
  plain.m_pProject = &project;
  pattern->SetSelected(true);
  // The project keeps a stored count, so selecting a pattern directly does not change it until
  // PostEvents counts again.
  ASSERT_EQ(project.GetNumSel(), 0);
  plain.PostEvents();
  EXPECT_EQ(project.GetNumSel(), 1);
}

// The press selects the pattern, begins the move task, records its id in the view and confines the
// cursor. The delay is 200 ticks: at 199 a move is still ignored, at 200 it confirms the task.
TEST_F(ProjectToolTest, PressOnAPatternBeginsAMoveThatWaitsForTheStartDelay) {
  CTaskManager& tm = view.m_TaskManager;
  EXPECT_FALSE(view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100)));
  EXPECT_EQ(tool->m_nState, CPTool::STATE_MOVING);
  EXPECT_TRUE(pattern->IsSelected());
  EXPECT_EQ(view.m_pCurPattern, pattern);
  ASSERT_TRUE(tm.IsInTask());
  EXPECT_EQ(view.m_nTaskID, 32801);
  CRect clip;
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip, CRect(902, 402, 1898, 1198));

  const point2d start = pattern->GetPosition();
  now += 199;
  view.ToolMouseMove(MK_LBUTTON, CPoint(150, 100));
  EXPECT_FALSE(tm.IsConfirmed());
  now += 1;
  view.ToolMouseMove(MK_LBUTTON, CPoint(150, 100));
  EXPECT_TRUE(tm.IsConfirmed());
  // The confirming move is not passed to the task, so it takes another one to shift the pattern.
  view.ToolMouseMove(MK_LBUTTON, CPoint(200, 100));

  // The release ends the task, finishes the drawing pass through PostEvents and frees the cursor.
  view.ToolLButtonUp(MK_LBUTTON, CPoint(200, 100));
  EXPECT_EQ(tool->m_nState, CPTool::STATE_IDLE);
  EXPECT_FALSE(tm.IsInTask());
  EXPECT_TRUE(Has(view.log, "Post"));
  EXPECT_FALSE(GetClipCursor(&clip));
  EXPECT_FALSE(view.m_DC.IsDCValid());
  EXPECT_NE(pattern->GetPosition().x, start.x);
}

// The release comes after 50 of the 200 ticks, so the task is never confirmed and the pattern
// stays, although the mouse went 60 by 30 units.
TEST_F(ProjectToolTest, ClickWithoutDragMovesNothing) {
  const point2d start = pattern->GetPosition();
  view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100));
  now += 50;
  view.ToolMouseMove(MK_LBUTTON, CPoint(160, 130));
  view.ToolLButtonUp(MK_LBUTTON, CPoint(160, 130));
  EXPECT_DOUBLE_EQ(pattern->GetPosition().x, start.x);
  EXPECT_DOUBLE_EQ(pattern->GetPosition().y, start.y);
  EXPECT_FALSE(view.m_TaskManager.IsInTask());
}

// A capture already held means that some action is going on, so the press is swallowed before
// PreEvents: it answers true, and neither the state nor the selection changes.
TEST_F(ProjectToolTest, PressWhileTheViewHoldsTheCaptureIsHandledAndChangesNothing) {
  host.SetCapture();
  EXPECT_TRUE(view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100)));
  EXPECT_EQ(tool->m_nState, CPTool::STATE_IDLE);
  EXPECT_FALSE(pattern->IsSelected());
  EXPECT_TRUE(view.log.empty());
}

TEST_F(ProjectToolTest, PressOnEmptySpaceDrawsARubberBandThatSelects) {
  // The square begins at (0, 0), so this point misses it, and the tool starts a selection band
  // instead of a task.
  EXPECT_FALSE(view.ToolLButtonDown(MK_LBUTTON, CPoint(-50, -50)));
  EXPECT_EQ(tool->m_nState, CPTool::STATE_SELRECT);
  EXPECT_FALSE(view.m_TaskManager.IsInTask());
  EXPECT_TRUE(Has(view.log, "SelRectStart"));

  EXPECT_TRUE(view.ToolMouseMove(MK_LBUTTON, CPoint(250, 250)));
  // The update receives the point from before the move, here still the press point.
  EXPECT_TRUE(Has(view.log, "SelRectUpdate -50,-50"));
  view.ToolLButtonUp(MK_LBUTTON, CPoint(250, 250));
  EXPECT_TRUE(Has(view.log, "SelRectDraw 250,250"));
  // The band from (-50, -50) to (250, 250) encloses the whole square, which reaches from 0 to 200.
  EXPECT_TRUE(pattern->IsSelected());
  EXPECT_EQ(view.m_pCurPattern, pattern);
  EXPECT_EQ(project.GetNumSel(), 1);
  EXPECT_EQ(tool->m_nState, CPTool::STATE_IDLE);
}

TEST_F(ProjectToolTest, EscapeCancelsOnlyARecordedTask) {
  // No task id yet: the rubber band's state stays.
  view.ToolLButtonDown(MK_LBUTTON, CPoint(-50, -50));
  EXPECT_FALSE(view.ToolKeyDown(VK_ESCAPE, 1, 0));
  EXPECT_EQ(tool->m_nState, CPTool::STATE_SELRECT);
  view.ToolLButtonUp(MK_LBUTTON, CPoint(-50, -50));

  view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100));
  ASSERT_TRUE(view.m_TaskManager.IsInTask());
  // Escape answers false in both cases, so the result does not tell whether a task was cancelled;
  // the state and the history do.
  EXPECT_FALSE(view.ToolKeyDown(VK_ESCAPE, 1, 0));
  EXPECT_EQ(tool->m_nState, CPTool::STATE_IDLE);
  EXPECT_FALSE(view.m_TaskManager.IsInTask());
  EXPECT_TRUE(view.m_TaskManager.IsCanceled());
  EXPECT_TRUE(view.m_TaskManager.GetHistory().IsEmpty());
}

TEST_F(ProjectToolTest, KeysDuringAMoveReplayMouseEventsThroughTheView) {
  view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100));
  // Set only after the press, so that device points differ from the stored one: (30, 40) plus the
  // origin (10, 20) is (40, 60).
  view.m_DC.SetOrigin(10, 20);
  view.m_CurPt = CPoint(30, 40);
  view.log.clear();

  // Shift: a first press replays the move with Shift at the current point in device
  // units; auto-repeat does not.
  EXPECT_TRUE(view.ToolKeyDown(VK_SHIFT, 1, 0));
  EXPECT_FALSE(view.ToolKeyDown(VK_SHIFT, 1, KF_REPEAT));
  // On a key release the point comes from the host's cursor and no longer from m_CurPt.
  host.cursorPos = CPoint(77, 88);
  EXPECT_TRUE(view.ToolKeyUp(VK_SHIFT, 1, 0));
  // An arrow key released while the left button is still down changes nothing.
  host.leftDown = true;
  EXPECT_TRUE(view.ToolKeyUp(VK_LEFT, 1, 0));
  host.leftDown = false;
  EXPECT_TRUE(view.ToolKeyUp(VK_DOWN, 1, 0));
  // Pressing Shift gives the move with flags 1 + 4, and releasing it the move with flag 1.
  // Releasing the Down arrow with the left button up gives the button release that ends the move.
  const Log want = {"ViewMove 5 40,60", "ViewMove 1 77,88", "ViewLUp 1 77,88"};
  EXPECT_EQ(view.log, want);
}

// The capture alone is not enough: the tool is idle, so there is no move for which a mouse event
// could be replayed.
TEST_F(ProjectToolTest, KeyUpOutsideAMoveIsNotHandled) {
  host.SetCapture();
  EXPECT_FALSE(view.ToolKeyUp(VK_SHIFT, 1, 0));
  EXPECT_TRUE(view.log.empty());
}

TEST_F(ProjectToolTest, RightClickOnAPatternShowsThePatternMenu) {
  EXPECT_EQ(view.ToolRButtonDown(MK_RBUTTON, CPoint(100, 100)), false);
  view.ToolMouseMove(0, CPoint(100, 100));
  view.ToolRButtonUp(0, CPoint(100, 100));
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.popups[0].menu, 231u);
  // The menu's position is the clicked point shifted by (1000, 500), so it is not in the view's
  // own coordinates.
  EXPECT_EQ(host.popups[0].at, CPoint(1100, 600));
  EXPECT_FALSE(host.popups[0].withPlugIns);
  EXPECT_EQ(view.m_pCurPattern, pattern);

  // Over empty space no second menu may appear, and the pattern found before must not remain the
  // current one.
  view.ToolMouseMove(0, CPoint(500, 500));
  view.ToolRButtonUp(0, CPoint(500, 500));
  EXPECT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(view.m_pCurPattern, nullptr);
}

TEST_F(ProjectToolTest, RightReleaseAfterARotationShowsNoMenuAndRearms) {
  view.ToolMouseMove(0, CPoint(100, 100));
  // Set directly in place of a real rotation; the release that follows has to clear it, or later
  // clicks would show no menu either.
  tool->m_bRotStarted = true;
  view.ToolRButtonUp(0, CPoint(100, 100));
  EXPECT_TRUE(host.popups.empty());
  // The next right click is a plain click again.
  EXPECT_FALSE(tool->m_bRotStarted);
  view.ToolRButtonUp(0, CPoint(100, 100));
  EXPECT_EQ(host.popups.size(), 1u);
}

TEST_F(ProjectToolTest, DoubleClickSelectsAndOpensTheEditor) {
  view.ToolMouseMove(0, CPoint(100, 100));
  view.ToolLButtonDblClk(MK_LBUTTON, CPoint(100, 100));
  EXPECT_TRUE(pattern->IsSelected());
  // PreEvents gets no point here, and PostEvents comes before the editor opens, so the drawing
  // pass is finished by then.
  const Log want = {"Pre", "Post", "EditPat"};
  EXPECT_EQ(view.log, want);
}

// Panning pushes a pan tool over the current tool and gives it back.

class CountedTool : public CPTool {
 public:
  // Behaves like the ordinary project tool but reports its deletion, which shows whether a pushed
  // tool replaced it or only covers it.
  explicit CountedTool(int& deleted) : deleted_(deleted) {}
  ~CountedTool() override { ++deleted_; }

 private:
  int& deleted_;
};

TEST_F(ProjectToolTest, MiddleButtonPushesPanningAndTakesItAwayAgain) {
  int deleted = 0;
  auto* select = new CountedTool(deleted);
  // This deletes the tool made in SetUp, so the fixture's tool pointer is not used in this test.
  view.SetTool(select);

  view.ToolMButtonUp(0, CPoint(30, 40));
  CTool* pan = view.GetTool();
  ASSERT_NE(pan, select);
  ASSERT_TRUE(pan->IsKindOf(RUNTIME_CLASS(CPanTool)));
  EXPECT_EQ(pan->m_nID, CTool::ID_MIDDLE_PAN);
  EXPECT_TRUE(host.HasCapture());
  EXPECT_EQ(host.cursors.back(), IDC_TOOL_HAND);

  // The second click goes to the pan tool, which gives the view back to the earlier tool and
  // releases the capture; pan should not be used after this.
  view.ToolMButtonUp(0, CPoint(30, 40));
  EXPECT_EQ(view.GetTool(), select);
  EXPECT_FALSE(host.HasCapture());
  // Setting the pan tool with SetTool would have deleted the earlier one; a count of 0 shows that
  // it was only covered.
  EXPECT_EQ(deleted, 0);
}

TEST_F(ProjectToolTest, SpacePushesOnePanToolAndTheViewDeletesBoth) {
  int deleted = 0;
  {
    TestProjectView other;
    other.SetHost(&host);
    auto* select = new CountedTool(deleted);
    other.SetTool(select);
    EXPECT_TRUE(other.ToolKeyDown(VK_SPACE, 1, 0));
    CTool* pan = other.GetTool();
    ASSERT_TRUE(pan->IsKindOf(RUNTIME_CLASS(CPanTool)));
    // The id tells how panning was started: the space bar gives another one than the middle
    // button.
    EXPECT_EQ(pan->m_nID, CTool::ID_MOVE_AND_ROTATE);
    // The key repeating reaches the pan tool, which pushes nothing more.
    other.ToolKeyDown(VK_SPACE, 1, KF_REPEAT);
    EXPECT_EQ(other.GetTool(), pan);
  }
  // The pan tool is still on top when the view is destroyed, so the destructor has to reach the
  // covered tool as well as the current one.
  EXPECT_EQ(deleted, 1);
}

}  // namespace

}  // namespace test_viewbase
