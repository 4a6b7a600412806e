/*
 * Turns right clicks, typed points and Tab into steps of creation tasks run by the view's task
 * manager. A right click is first offered to a running task; with none running, BeginOwnTask
 * begins whatever the derived tool's MakeTask returns, and a null there leaves the click unused. A
 * typed point begins a task from MakeTask directly. Begin and SingleStep both note the task id in
 * m_nLastTaskID, which the Escape handling in CETool tests.
 */
#include "editor/tools/ccreationtool.h"

#include "editor/editorview.h"
#include "editor/edittask.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CCreationTool, CETool)

CPoint CCreationTool::TypedDevicePoint(CEditorView* view, const point2d& point) {
  return view->m_DC.GetOrigin() + view->m_Tfm.P2P(point);
}

bool CCreationTool::Begin(CEditorView* view, CTask* task, CPoint point) {
  view->m_TaskManager.BeginTask(task, point);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  return true;
}

void CCreationTool::SingleStep(CEditorView* view, CTask* task, CPoint point) {
  view->m_TaskManager.SingleStepTask(task, point);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
}

void CCreationTool::FocusPointEntry(CEditorView* view) {
  view->SetFocusToStatToolBar();
  if (CWnd* entry = view->GetPt2dCtrl(); entry && entry->GetSafeHwnd()) entry->SetCapture();
}

bool CCreationTool::BeginOwnTask(UINT flags, CPoint point, CEditorView* view) {
  CTask* task = MakeTask(flags, view);
  return task && Begin(view, task, point);
}

bool CCreationTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  // In the creation form a frame being dragged swallows the click, so no task starts in the middle
  // of it.
  if (!PlainForm() && m_nState == FRAMING) return true;
  if (ContinueWithRightButton(flags, point, view)) return true;
  return BeginOwnTask(flags, point, view);
}

bool CCreationTool::OnKeyDown(UINT key, UINT repeat, UINT flags, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || key != VK_TAB) return CETool::OnKeyDown(key, repeat, flags, pv);
  CTaskManager& tm = view->m_TaskManager;
  if (!tm.IsInTask()) {
    view->SetFocusToStatToolBar();
    return true;
  }
  if (TabFixesPoint()) {
    view->m_PressPt = view->m_CurPt;
    CPoint p = view->m_PressPt;
    tm.ContinueTask(MK_RBUTTON, p);
    // The current task is asked for again because the step just fed may have ended it.
    if (EditTask* task = view->Tasks().CurTask()) {
      const point2d start = task->GetStartPt();
      task->ClearAccumMove(start);
      const point2d user(view->m_DC.GetUsrX(start.x), view->m_DC.GetUsrY(start.y));
      view->GiveFeedback(0, user);
    }
  }
  FocusPointEntry(view);
  return true;
}

void CCreationTool::OnEnterFP(CPatternView* pv, point2d point) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  // The mode word 2 equals MK_RBUTTON, so the task starts as from a right click.
  if (CTask* task = MakeTask(2, view)) Begin(view, task, TypedDevicePoint(view, point));
  CViewHost::ClipCursor(nullptr);
}
