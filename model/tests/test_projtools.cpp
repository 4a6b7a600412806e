/*
 * Drives the project view's mouse and key tools with made-up events and checks the state they
 * leave: tasks, undo history, capture, cursor clip and view origin. Events enter through the
 * view's Tool methods and go on to the current tool, which calls back into ToolView, where the
 * calls are logged. A fake host takes the place of the window and records cursors, scrolls,
 * dialogs and menus. Time comes from a hook and moves only when a test changes it. Many tests need
 * their events in order, since a press sets up what the moves and the release then use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/pattasks.h"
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

namespace test_projtools {
namespace {

using viewtest::FakeHost;
using viewtest::Has;
using viewtest::Log;
using viewtest::Pt;

// Positions pass through the view's scale and its inverse, so they are compared with a small
// tolerance instead of exactly.
void ExpectNear(const point2d& got, const point2d& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

// A marker-like view: PreEvents prepares the drawing context on the window (taking the
// capture) and records the point; PostEvents finishes it.
class ToolView : public CProjectView {
 public:
  // The base class is built before the member tfm, so it receives just the address here and must
  // not read through it until construction is over.
  ToolView() : CProjectView(&tfm) {}
  // The point is turned into logical units by taking off the origin: (100, 100) with the origin at
  // (30, 40) becomes (70, 60). A null point leaves the current one as it was, but the drawing
  // context is still prepared.
  void PreEvents(CPoint* p) override {
    log.push_back(p ? "Pre " + Pt(*p) : "Pre");
    if (p) m_CurPt = *p - m_DC.GetOrigin();
    m_DC.PrepDC(GetWnd(), nullptr, nullptr, true);
  }
  void PostEvents() override {
    log.push_back("Post");
    // The context is finished before the base class does its own work after the event.
    m_DC.FinishDC(nullptr);
    CProjectView::PostEvents();
  }
  void SelRectStart() override {
    log.push_back("SelRectStart");
    // Keeps the start of the band in logical units, because m_CurPt already had the origin taken
    // off in PreEvents.
    m_PressPt = m_CurPt;
  }
  // Zoom requests are written down and not carried out, so the log shows which kind of zoom a tool
  // chose while the view stays as it was.
  void Zoom(CPoint p) override { log.push_back("Zoom " + Pt(p)); }
  void ZoomClick(int in, CPoint p) override { log.push_back("ZoomClick " + std::to_string(in) + " " + Pt(p)); }
  void OnZoomAll() override { log.push_back("ZoomAll"); }

  tfm2d tfm;
  Log log;
};

// Notes the releases it gets and when it goes.
class NotingTool : public CPTool {
 public:
  NotingTool(Log& log, int& deleted) : log_(log), deleted_(deleted) {}
  // Counting deletions makes ownership visible: a tool that was given back must leave the counter
  // at 0, one that went down with its wrapper must raise it to 1.
  ~NotingTool() override { ++deleted_; }
  void OnLButtonUp(UINT flags, CPoint p, CProjectView*) override {
    // The flags are logged along with the point, so a test can tell that a release was passed on
    // unchanged.
    log_.push_back("LUp " + std::to_string(flags) + " " + Pt(p));
  }

 private:
  Log& log_;
  int& deleted_;
};

class ProjToolsTest : public projecttest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    view.SetHost(&host);
    // Inches scaled by 100: the 2-inch square covers device (0, 0) to (200, 200).
    view.tfm.SetRTS(0.0, 0.0, 0.0, 100.0, 100.0);
    // The inverse is worked out from the scale, so this must follow SetRTS. It is what turns
    // device point (100, 100) into 1 inch by 1 inch.
    view.tfm.InvTfm();
    view.m_pProject = &project;
    pattern = projecttest::Square("A");
    project.m_Patterns.AddTail(pattern);
    platform::Hooks hooks;
    // The hook reads the member each time it is called, so adding to now lets a delay pass without
    // waiting and the limits can be tested to the millisecond.
    hooks.tickCount = [this] { return now; };
    scopedHooks = std::make_unique<platform::ScopedHooks>(hooks);
  }
  // Capture and cursor clip are not held by the fixture. They are freed here so that a test that
  // stopped in the middle of a drag does not disturb the next one.
  void TearDown() override {
    CWnd::ReleaseCapture();
    ClipCursor(nullptr);
    scopedHooks.reset();
    ProjectTest::TearDown();
  }

  template <class Tool>
  Tool* Use(Tool* tool) {
    // The view takes the tool over, as the test of an abandoned import shows. The pointer given
    // back is for looking at the tool's state, not for deleting it.
    view.SetTool(tool);
    return tool;
  }

  DWORD now = 1000;
  std::unique_ptr<platform::ScopedHooks> scopedHooks;
  // The host and the project are declared before the view. Members are destroyed in reverse order,
  // so the view goes first, while what it points to still exists.
  FakeHost host;
  CProject project;
  ToolView view;
  EPattern* pattern = nullptr;
};

TEST(ProjToolsClasses, RuntimeClassesAndIds) {
  struct Case {
    const CRuntimeClass* cls;
    const CRuntimeClass* base;
    bool creatable;
  };
  const Case cases[] = {
      {RUNTIME_CLASS(CSelectTool), RUNTIME_CLASS(CPTool), true},
      {RUNTIME_CLASS(CZoomTool), RUNTIME_CLASS(CPTool), false},
      {RUNTIME_CLASS(CPanTool), RUNTIME_CLASS(CPTool), false},
      {RUNTIME_CLASS(CMeasureTool), RUNTIME_CLASS(CPTool), true},
      {RUNTIME_CLASS(CImportTool), RUNTIME_CLASS(CTool), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls->m_lpszClassName);
    EXPECT_TRUE(c.cls->IsDerivedFrom(c.base));
    // A class that cannot be created by name has no factory function in its runtime class, so the
    // null pointer is the test.
    EXPECT_EQ(c.cls->m_pfnCreateObject != nullptr, c.creatable);
  }
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CMeasureTool)->CreateObject());
  ASSERT_TRUE(made && made->IsKindOf(RUNTIME_CLASS(CMeasureTool)));
  auto* tool = static_cast<CMeasureTool*>(made.get());
  EXPECT_EQ(tool->m_nID, CTool::ID_MOVE_AND_ROTATE);
  EXPECT_EQ(tool->m_nState, 0);
  EXPECT_FALSE(tool->m_bMeasuring || tool->m_bRotStarted || tool->m_bRightArmed);
}

// Select tool: pressing and moving

TEST_F(ProjToolsTest, PressOnAPatternMovesItOnlyAfterTheStartDelay) {
  // The delay is 200 ticks and the limit counts as passed: after 199 the same two moves shift
  // nothing and leave no undo step, after 200 they shift the pattern by an inch.
  struct Case {
    DWORD wait;      // after the press, before the moves
    double movedX;   // inches
    int history;
  };
  const Case cases[] = {{199, 0.0, 0}, {200, 1.0, 1}, {5000, 1.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    // Each case has a view of its own, so its history starts empty and the expected count is that
    // of one drag.
    ToolView v;
    v.SetHost(&host);
    v.tfm.SetRTS(0.0, 0.0, 0.0, 100.0, 100.0);
    v.tfm.InvTfm();
    v.m_pProject = &project;
    auto* tool = new CSelectTool;
    v.SetTool(tool);
    pattern->SetSelected(false);
    const double startX = pattern->GetPosition().x;

    EXPECT_FALSE(v.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100)));
    EXPECT_EQ(tool->m_nState, CPTool::STATE_MOVING);
    EXPECT_TRUE(pattern->IsSelected());
    // The press already starts the task. Whether it ends up in the history is decided later, by a
    // move that comes after the delay.
    ASSERT_TRUE(v.m_TaskManager.IsInTask());
    EXPECT_EQ(v.m_nTaskID, 32801);
    now += c.wait;
    // The first move after the delay only confirms; the second one moves 100 pixels.
    v.ToolMouseMove(MK_LBUTTON, CPoint(150, 100));
    // The shift is measured from the press: 200 - 100 = 100 pixels, which is 1 inch at this scale.
    // Measured from the move before, it would be half an inch.
    v.ToolMouseMove(MK_LBUTTON, CPoint(200, 100));
    v.ToolLButtonUp(MK_LBUTTON, CPoint(200, 100));

    EXPECT_EQ(tool->m_nState, CPTool::STATE_IDLE);
    EXPECT_FALSE(v.m_TaskManager.IsInTask());
    EXPECT_NEAR(pattern->GetPosition().x - startX, c.movedX, 1e-9);
    EXPECT_EQ(v.m_TaskManager.GetHistory().GetCount(), c.history);
    // Context and capture must be free after a drag that was dropped as well as after one that was
    // kept.
    EXPECT_FALSE(v.m_DC.IsDCValid());
    EXPECT_FALSE(host.HasCapture());
    // Back where it was for the next case.
    pattern->Move(point2d(startX - pattern->GetPosition().x, 0.0));
  }
}

TEST_F(ProjToolsTest, PressOnEmptySpaceFramesASelection) {
  struct Case {
    CPoint release;
    bool selected;
  };
  // The square covers (0, 0) to (200, 200); the band starts at (-50, -50).
  const Case cases[] = {{CPoint(250, 250), true}, {CPoint(-20, 250), false}};
  // The first band runs to (250, 250) and encloses the square. The second ends at x = -20, left of
  // the square's edge at x = 0, so it never touches it.
  for (const Case& c : cases) {
    SCOPED_TRACE(Pt(c.release));
    auto* tool = Use(new CSelectTool);
    pattern->SetSelected(false);
    view.log.clear();

    EXPECT_FALSE(view.ToolLButtonDown(MK_LBUTTON, CPoint(-50, -50)));
    EXPECT_EQ(tool->m_nState, CPTool::STATE_SELRECT);
    EXPECT_TRUE(Has(view.log, "SelRectStart"));
    // Framing is not a task, which is why the history is still empty at the end: a selection
    // cannot be undone.
    EXPECT_FALSE(view.m_TaskManager.IsInTask());
    EXPECT_TRUE(view.ToolMouseMove(MK_LBUTTON, c.release));
    view.ToolLButtonUp(MK_LBUTTON, c.release);

    EXPECT_EQ(pattern->IsSelected(), c.selected);
    EXPECT_EQ(project.GetNumSel(), c.selected ? 1 : 0);
    EXPECT_EQ(tool->m_nState, CPTool::STATE_IDLE);
    EXPECT_TRUE(view.m_TaskManager.GetHistory().IsEmpty());
  }
}

TEST_F(ProjToolsTest, RightDragOnASelectedPatternRotatesItWithoutAMenu) {
  auto* tool = Use(new CSelectTool);
  pattern->SetSelected(true);
  host.cursorPos = CPoint(100, 100);

  EXPECT_FALSE(view.ToolRButtonDown(MK_RBUTTON, CPoint(100, 100)));
  // The press alone only arms the tool. Rotation begins with the first move, so that a press
  // without a drag can still mean something else.
  EXPECT_TRUE(tool->m_bRightArmed);
  // The first move decides: a rotation about the pattern, the cursor kept on its line.
  EXPECT_TRUE(view.ToolMouseMove(MK_RBUTTON, CPoint(100, 100)));
  EXPECT_EQ(tool->m_nState, CPTool::STATE_ROTATING);
  EXPECT_TRUE(tool->m_bRotStarted);
  EXPECT_EQ(view.m_nTaskID, 32802);
  CRect clip;
  ASSERT_TRUE(GetClipCursor(&clip));
  // The clip is 601 - 600 = 1 pixel high, so the mouse can move only sideways during a rotation.
  EXPECT_EQ(clip, CRect(1000, 600, 1800, 601));
  EXPECT_TRUE(view.ToolMouseMove(MK_RBUTTON, CPoint(160, 100)));

  view.ToolRButtonUp(0, CPoint(160, 100));
  EXPECT_EQ(tool->m_nState, CPTool::STATE_IDLE);
  EXPECT_FALSE(tool->m_bRotStarted);
  // The release ends a drag, so it must not bring up the menu as well.
  EXPECT_TRUE(host.popups.empty());
  ASSERT_EQ(view.m_TaskManager.GetHistory().GetCount(), 1);
  auto* task = dynamic_cast<TPRotate*>(view.m_TaskManager.GetHistory().GetHead());
  ASSERT_NE(task, nullptr);
  // Only a nonzero angle is required; how many degrees a pixel is worth is not fixed by this test.
  EXPECT_NE(task->GetRotation(), 0.0);
  EXPECT_FALSE(view.m_TaskManager.IsInTask());
  EXPECT_FALSE(view.m_DC.IsDCValid());
}

TEST_F(ProjToolsTest, RightDragOffTheSelectionRotatesNothing) {
  // Unselected pattern, then empty space: neither starts a task nor shows the menu.
  for (CPoint at : {CPoint(100, 100), CPoint(500, 500)}) {
    SCOPED_TRACE(Pt(at));
    auto* tool = Use(new CSelectTool);
    pattern->SetSelected(false);
    view.log.clear();
    EXPECT_FALSE(view.ToolRButtonDown(MK_RBUTTON, at));
    EXPECT_FALSE(view.ToolMouseMove(MK_RBUTTON, at));
    EXPECT_EQ(tool->m_nState, CPTool::STATE_IDLE);
    // The context opened for the event must be closed again even though the tool does nothing with
    // the move.
    EXPECT_TRUE(Has(view.log, "Post"));
    view.ToolRButtonUp(0, at);
    EXPECT_TRUE(host.popups.empty());
    EXPECT_TRUE(view.m_TaskManager.GetHistory().IsEmpty());
    // Frees the cursor, so the second case does not start with a clip from the first.
    ClipCursor(nullptr);
  }
}

TEST_F(ProjToolsTest, RightButtonDuringAMoveSwitchesToFullDrawingAndBack) {
  auto* tool = Use(new CSelectTool);
  view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100));
  // Lets the start delay pass. The next move then confirms the task and the one after it shifts
  // the pattern.
  now += 200;
  view.ToolMouseMove(MK_LBUTTON, CPoint(110, 100));
  view.ToolMouseMove(MK_LBUTTON, CPoint(120, 100));
  ASSERT_TRUE(view.m_DC.GetFast());  // a moving pattern is drawn fast

  EXPECT_TRUE(view.ToolRButtonDown(MK_LBUTTON | MK_RBUTTON, CPoint(120, 100)));
  EXPECT_FALSE(view.m_DC.GetFast());
  view.ToolRButtonUp(MK_LBUTTON, CPoint(120, 100));
  EXPECT_TRUE(view.m_DC.GetFast());
  EXPECT_EQ(tool->m_nState, CPTool::STATE_MOVING);
  EXPECT_TRUE(host.popups.empty());
  view.ToolLButtonUp(MK_LBUTTON, CPoint(120, 100));
  // The right button only changed the way of drawing: the move went on and ends as one undo step.
  EXPECT_EQ(view.m_TaskManager.GetHistory().GetCount(), 1);
}

// Zoom tool

TEST_F(ProjToolsTest, ZoomDragOfTenPixelsIsAClickAndElevenARectangle) {
  struct Case {
    CPoint release;
    const char* want;
  };
  // Pressed at (100, 100) with the origin at (30, 40): the press point is kept in
  // logical units and compared in device units.
  const Case cases[] = {
      {CPoint(110, 100), "ZoomClick 1 110,100"}, {CPoint(111, 100), "Zoom 111,100"},
      {CPoint(100, 90), "ZoomClick 1 100,90"},   {CPoint(100, 89), "Zoom 100,89"},
      {CPoint(90, 110), "ZoomClick 1 90,110"},   {CPoint(89, 111), "Zoom 89,111"},
  };
  Use(new CZoomTool);
  // An origin other than zero is what gives the test its point. The press is stored as (70, 60);
  // compared as it stands with the release at (110, 100) it would look 40 pixels away and turn a
  // click into a rectangle.
  view.m_DC.SetOrigin(30, 40);
  // More than 10 pixels along one axis is enough: (111, 100) and (100, 89) differ from the press
  // in one direction only, and both give a rectangle.
  for (const Case& c : cases) {
    SCOPED_TRACE(Pt(c.release));
    view.log.clear();
    EXPECT_TRUE(view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100)));
    EXPECT_EQ(view.m_PressPt, CPoint(70, 60));
    view.ToolLButtonUp(0, c.release);
    // The order is part of the check. There is no "Post" entry, so the context and the capture,
    // tested below, must have been freed by another way.
    const Log want = {"Pre 100,100", "SelRectStart", c.want};
    EXPECT_EQ(view.log, want);
    EXPECT_FALSE(view.m_DC.IsDCValid());
    EXPECT_FALSE(host.HasCapture());
  }
}

TEST_F(ProjToolsTest, ZoomOtherButtonsAndCursor) {
  auto* tool = Use(new CZoomTool);
  // A release with no band started zooms nothing.
  view.ToolLButtonUp(0, CPoint(5, 5));
  view.ToolRButtonUp(0, CPoint(7, 8));
  view.ToolLButtonDblClk(MK_LBUTTON, CPoint(7, 8));
  // The left release came without a press and left no entry. The right release zooms out, logged
  // as 0, and the double click shows everything.
  EXPECT_EQ(view.log, (Log{"ZoomClick 0 7,8", "ZoomAll"}));
  CPoint p;
  EXPECT_TRUE(view.ToolSetCursor(p, 0));
  EXPECT_EQ(host.cursors, std::vector<UINT>{IDC_TOOL_ZOOM});
  // The project form of SetCursor sets nothing on a pattern view.
  CPatternView editor;
  EXPECT_FALSE(tool->SetCursor(&editor, p, 0, nullptr));
}

// Pan tool

TEST_F(ProjToolsTest, PanDragMovesTheViewOrigin) {
  struct Case {
    UINT flags;
    int updates;
  };
  // Each move normally repaints the window at once, so two moves give two updates. With Ctrl held
  // there are none.
  for (const Case& c : {Case{MK_LBUTTON, 2}, Case{MK_LBUTTON | MK_CONTROL, 0}}) {
    SCOPED_TRACE(c.flags);
    Use(new CPanTool);
    view.m_DC.SetOrigin(10, 20);
    view.m_PressPt = CPoint(5, 5);
    host.scrolls.clear();
    host.wnd.updates = 0;

    EXPECT_TRUE(view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100)));
    EXPECT_TRUE(host.HasCapture());
    EXPECT_EQ(view.m_CurPt, CPoint(90, 80));
    EXPECT_TRUE(view.ToolMouseMove(c.flags, CPoint(130, 90)));
    EXPECT_TRUE(view.ToolMouseMove(c.flags, CPoint(125, 100)));

    // The first move is at logical (130 - 10, 90 - 20) = (120, 70), which is (30, -10) from (90,
    // 80), so the origin goes to (40, 10). The second is at (85, 90), a step of (-5, 10), and the
    // origin ends at (35, 20).
    EXPECT_EQ(host.scrolls, (Log{"30,-10", "-5,10"}));
    EXPECT_EQ(view.m_DC.GetOrigin(), CPoint(35, 20));
    // The same logical point stays under the mouse; the press point follows the picture.
    EXPECT_EQ(view.m_CurPt, CPoint(90, 80));
    // The press point moves against the scrolls: (5, 5) less (30, -10) and less (-5, 10) is (-20,
    // 5). A band or ruler anchored there stays on the same spot of the drawing.
    EXPECT_EQ(view.m_PressPt, CPoint(-20, 5));
    EXPECT_EQ(host.wnd.updates, c.updates);

    const int invalidated = host.wnd.invalidated;
    view.ToolLButtonUp(0, CPoint(125, 100));
    EXPECT_FALSE(host.HasCapture());
    // The release asks for one full repaint, whether or not the moves repainted along the way.
    EXPECT_EQ(host.wnd.invalidated, invalidated + 1);
    // Without the capture the mouse pans nothing.
    EXPECT_FALSE(view.ToolMouseMove(c.flags, CPoint(300, 300)));
    EXPECT_EQ(view.m_DC.GetOrigin(), CPoint(35, 20));
  }
}

TEST_F(ProjToolsTest, SpacePanReleasePassesOnAndSpaceUpGivesTheToolBack) {
  Log log;
  int deleted = 0;
  auto* beneath = Use(new NotingTool(log, deleted));
  EXPECT_TRUE(view.ToolKeyDown(VK_SPACE, 1, 0));
  CTool* pan = view.GetTool();
  ASSERT_TRUE(pan->IsKindOf(RUNTIME_CLASS(CPanTool)));
  // A held key repeats. The repeat must be swallowed, or a second pan tool would be laid over the
  // first.
  EXPECT_TRUE(view.ToolKeyDown(VK_SPACE, 1, KF_REPEAT));
  // Escape is used up by the pan tool, so it does not reach the tool beneath while the space bar
  // is down.
  EXPECT_TRUE(view.ToolKeyDown(VK_ESCAPE, 1, 0));
  EXPECT_EQ(view.GetTool(), pan);
  CPoint p;
  EXPECT_TRUE(view.ToolSetCursor(p, 0));
  EXPECT_EQ(host.cursors.back(), IDC_TOOL_HAND);
  EXPECT_FALSE(view.ToolRButtonDown(MK_RBUTTON, CPoint(1, 1)));

  view.ToolLButtonDown(MK_LBUTTON, CPoint(10, 10));
  view.ToolLButtonUp(MK_LBUTTON, CPoint(12, 14));
  // The release goes on to the tool beneath with its flags and point unchanged, since that tool
  // may have seen the press and be waiting for its end.
  EXPECT_EQ(log, Log{"LUp 1 12,14"});

  // Other keys released stay with the pan tool.
  EXPECT_FALSE(view.ToolKeyUp(VK_SHIFT, 1, KF_UP));
  EXPECT_EQ(view.GetTool(), pan);
  EXPECT_TRUE(view.ToolKeyUp(VK_SPACE, 1, KF_UP));
  EXPECT_EQ(view.GetTool(), beneath);
  // The pan tool is gone, but it gave up the tool beneath first, so that one was not deleted with
  // it.
  EXPECT_EQ(deleted, 0);
}

TEST_F(ProjToolsTest, PanningDuringAMoveKeepsTheTaskAndItsRelease) {
  auto* select = Use(new CSelectTool);
  const double startX = pattern->GetPosition().x;
  view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100));
  now += 200;
  // The first move after the delay only confirms the task. It stays at the press point, so any
  // later change of the pattern would come from the pan.
  view.ToolMouseMove(MK_LBUTTON, CPoint(100, 100));
  ASSERT_TRUE(view.m_TaskManager.IsConfirmed());
  ASSERT_TRUE(host.HasCapture());

  EXPECT_TRUE(view.ToolKeyDown(VK_SPACE, 1, 0));
  ASSERT_NE(view.GetTool(), select);
  // With a task running the points are device points and are not moved back.
  EXPECT_TRUE(view.ToolMouseMove(MK_LBUTTON, CPoint(140, 100)));
  EXPECT_EQ(host.scrolls, Log{"40,0"});
  EXPECT_EQ(view.m_DC.GetOrigin(), CPoint(40, 0));
  // In a plain pan the scroll would be taken off again and the point would stay put under the
  // mouse. Here it remains the device point that the running task works with.
  EXPECT_EQ(view.m_CurPt, CPoint(140, 100));
  EXPECT_EQ(host.wnd.updates, 0);

  // The release keeps the capture for the task and ends the move through the tool beneath.
  view.ToolLButtonUp(MK_LBUTTON, CPoint(140, 100));
  EXPECT_EQ(select->m_nState, CPTool::STATE_IDLE);
  EXPECT_FALSE(view.m_TaskManager.IsInTask());
  EXPECT_TRUE(view.ToolKeyUp(VK_SPACE, 1, KF_UP));
  EXPECT_EQ(view.GetTool(), select);
  EXPECT_DOUBLE_EQ(pattern->GetPosition().x, startX);  // the pan moved no pattern
}

TEST(PanTool, DeletesTheToolBeneathWhenNeverGivenBack) {
  Log log;
  int deleted = 0;
  { CPanTool pan(new NotingTool(log, deleted)); }
  // A pan tool that still holds the tool beneath when it is destroyed must delete it, or the tool
  // would leak when a view closes during a pan.
  EXPECT_EQ(deleted, 1);
}

// Measure tool

TEST_F(ProjToolsTest, MeasureReportsTheDistanceFromThePressToTheMouse) {
  auto* tool = Use(new CMeasureTool);
  CPoint p;
  EXPECT_TRUE(view.ToolSetCursor(p, 0));
  EXPECT_EQ(host.cursors.back(), IDC_TOOL_MEASURE);

  view.ToolMouseMove(0, CPoint(100, 100));
  EXPECT_TRUE(view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100)));
  EXPECT_TRUE(tool->m_bMeasuring);
  ASSERT_NE(view.m_pMeasDlg, nullptr);
  ASSERT_NE(view.m_pRuler, nullptr);
  EXPECT_TRUE(view.m_pRuler->IsMeasLine());
  CRect clip;
  ASSERT_TRUE(GetClipCursor(&clip));
  // The clip keeps the mouse inside the window while measuring. It lies two pixels in from the
  // left and right limits, 1000 and 1800, seen in the rotation test.
  EXPECT_EQ(clip, CRect(1002, 502, 1798, 1098));

  // 300 right and 400 down at 100 pixels an inch: 5 inches.
  EXPECT_FALSE(view.ToolMouseMove(MK_LBUTTON, CPoint(400, 500)));
  EXPECT_EQ(host.cursors.back(), IDC_TOOL_MEASURING);
  ExpectNear(view.m_pRuler->GetStartPt(), point2d(1.0, 1.0));
  // From (1, 1) to (4, 5) is 3 across and 4 down, so the length is the square root of 9 + 16,
  // which is 5.
  ExpectNear(view.m_pRuler->GetEndPt(), point2d(4.0, 5.0));
  // While the ruler is being dragged the cursor is left as the drag set it.
  const size_t cursors = host.cursors.size();
  EXPECT_TRUE(view.ToolSetCursor(p, 0));
  EXPECT_EQ(host.cursors.size(), cursors);

  view.ToolMouseMove(MK_LBUTTON, CPoint(160, 180));
  view.ToolLButtonUp(0, CPoint(160, 180));
  // The four reports are the press (0), the first move (5), the second move (0.6 across and 0.8
  // down, so 1) and the release at the same point (1 again).
  ASSERT_EQ(host.told.size(), 4u);
  EXPECT_NEAR(host.told[0], 0.0, 1e-9);
  EXPECT_NEAR(host.told[1], 5.0, 1e-9);
  EXPECT_NEAR(host.told[2], 1.0, 1e-9);
  EXPECT_NEAR(host.told[3], 1.0, 1e-9);
  EXPECT_FALSE(tool->m_bMeasuring);
  EXPECT_FALSE(tool->m_bRotStarted);
  EXPECT_FALSE(view.m_DC.IsDCValid());
  EXPECT_FALSE(GetClipCursor(&clip));
  // Moves after the release measure nothing; the ruler and dialog stay up.
  view.ToolMouseMove(0, CPoint(300, 300));
  EXPECT_EQ(host.told.size(), 4u);
  EXPECT_EQ(host.dialogsDeleted, 0);
}

// The first dialog and ruler stay up after the release. They are replaced by the next press, so
// two dialogs have been made and one deleted before the second release.
TEST_F(ProjToolsTest, ANewMeasurementReplacesTheDialogAndRuler) {
  Use(new CMeasureTool);
  view.ToolMouseMove(0, CPoint(100, 100));
  view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100));
  view.ToolLButtonUp(0, CPoint(100, 100));

  view.ToolMouseMove(0, CPoint(300, 100));
  view.ToolLButtonDown(MK_LBUTTON, CPoint(300, 100));
  EXPECT_EQ(host.dialogsMade, 2);
  EXPECT_EQ(host.dialogsDeleted, 1);
  EXPECT_NE(view.m_pMeasDlg, nullptr);
  ExpectNear(view.m_pRuler->GetStartPt(), point2d(3.0, 1.0));
  view.ToolLButtonUp(0, CPoint(300, 100));
}

TEST_F(ProjToolsTest, MeasurePressIsRefusedWhileTheViewIsBusy) {
  Use(new CMeasureTool);
  // Either sign of a busy view is enough alone: the capture being held, or a drawing context being
  // open. Each is set up and undone separately.
  for (bool capture : {true, false}) {
    SCOPED_TRACE(capture);
    if (capture)
      host.SetCapture();
    else
      view.m_DC.PrepDC(view.GetWnd(), nullptr, nullptr, false);
    // The refused press still counts as handled, so nothing further is done with it.
    EXPECT_TRUE(view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100)));
    EXPECT_EQ(view.m_pMeasDlg, nullptr);
    EXPECT_EQ(view.m_pRuler, nullptr);
    if (capture)
      CWnd::ReleaseCapture();
    else
      view.m_DC.FinishDC(view.GetWnd());
  }
  EXPECT_EQ(host.dialogsMade, 0);
}

TEST_F(ProjToolsTest, MeasureWithoutADialogStillLetsTheNextPressIn) {
  // The host now gives no dialog. The release must still close the context and free the capture,
  // because either one left over would make the next press look like one on a busy view.
  host.makeDialogs = false;
  Use(new CMeasureTool);
  view.ToolLButtonDown(MK_LBUTTON, CPoint(100, 100));
  view.ToolMouseMove(MK_LBUTTON, CPoint(200, 100));
  view.ToolLButtonUp(0, CPoint(200, 100));
  EXPECT_FALSE(view.m_DC.IsDCValid());
  EXPECT_FALSE(host.HasCapture());
  view.ToolLButtonDown(MK_LBUTTON, CPoint(150, 100));
  ASSERT_NE(view.m_pRuler, nullptr);
  // The ruler starts at (150, 100) / 100, the second press, so that press was accepted and began a
  // measurement of its own.
  ExpectNear(view.m_pRuler->GetStartPt(), point2d(1.5, 1.0));
  view.ToolLButtonUp(0, CPoint(150, 100));
}

// Import tool

TEST_F(ProjToolsTest, ImportDragsThePatternsAndDropsThemAtTheHead) {
  Log log;
  int deleted = 0;
  auto* beneath = new NotingTool(log, deleted);
  // The import tool holds the new patterns in m_Imported and the tool beneath until the drop. The
  // project's list is only changed then.
  auto* import = new CImportTool(&project.m_Patterns, beneath);
  EPattern* a = projecttest::Square("B");
  EPattern* b = projecttest::Square("C");
  import->m_Imported.AddTail(a);
  import->m_Imported.AddTail(b);
  view.m_TaskManager.SetTool(import);
  const point2d startA = a->GetPosition();

  EXPECT_FALSE(view.ToolMouseMove(0, CPoint(100, 100)));
  EXPECT_TRUE(host.HasCapture());
  EXPECT_TRUE(a->IsSelected() && b->IsSelected());
  // The first move sets the anchor: it takes the capture and selects the patterns, but shifts
  // nothing, so they do not jump to the mouse.
  EXPECT_EQ(a->GetPosition(), startA);
  view.ToolMouseMove(0, CPoint(150, 120));
  view.ToolMouseMove(0, CPoint(250, 120));
  // Measured from the anchor: (250 - 100, 120 - 100) is (150, 20) pixels, or 1.5 by 0.2 inches.
  ExpectNear(a->GetPosition(), startA + point2d(1.5, 0.2));
  // B and C are made alike, so equal positions mean that both were carried by the same amount.
  ExpectNear(b->GetPosition(), a->GetPosition());
  EXPECT_EQ(host.cursors.back(), IDC_TOOL_HAND);

  view.log.clear();
  // The button press drops the patterns; no drag with the button held is needed, because the moves
  // before it came with no button down.
  EXPECT_TRUE(view.ToolLButtonDown(MK_LBUTTON, CPoint(250, 120)));
  EXPECT_EQ(view.GetTool(), beneath);
  EXPECT_FALSE(host.HasCapture());
  ASSERT_EQ(project.m_Patterns.GetCount(), 3);
  POSITION pos = project.m_Patterns.GetHeadPosition();
  // The new patterns go in front of the existing one and keep their own order, B before C.
  EXPECT_EQ(project.m_Patterns.GetNextPattern(pos), a);
  EXPECT_EQ(project.m_Patterns.GetNextPattern(pos), b);
  EXPECT_EQ(project.m_Patterns.GetNextPattern(pos), pattern);
  EXPECT_EQ(view.log, (Log{"Post", "ZoomAll"}));
  EXPECT_EQ(deleted, 0);
}

TEST_F(ProjToolsTest, ImportAbandonedWithTheViewLeavesNothingBehind) {
  Log log;
  int deleted = 0;
  {
    // A view local to this block is destroyed at its end, which is the event under test: the
    // import is still waiting to be placed when its view goes.
    ToolView other;
    other.SetHost(&host);
    auto* import = new CImportTool(&project.m_Patterns, new NotingTool(log, deleted));
    import->m_Imported.AddTail(projecttest::Square("B"));
    other.SetTool(import);
  }
  // The unplaced pattern goes with the tool; the leak checker watches it.
  EXPECT_EQ(deleted, 1);
  // The project keeps only its own pattern; one that was never dropped must not turn up in its
  // list.
  EXPECT_EQ(project.m_Patterns.GetCount(), 1);
}

}  // namespace

}  // namespace test_projtools
