/*
 * Adds rotation by a right drag to the base tool. A right press on a selected element begins the
 * ROTATE task and sets ROTATING; while that state lasts, left presses and releases go to the task
 * manager's ShiftGears instead of selecting. The right-button release in CETool resets the state.
 */
#include "editor/tools/ceselecttool.h"

#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"
#include "entities/entity.h"

IMPLEMENT_DYNAMIC(CESelectTool, CETool)

bool CESelectTool::OnLButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (view && m_nState == ROTATING) {
    view->m_TaskManager.ShiftGears(false);
    return true;
  }
  return CETool::OnLButtonDown(flags, point, pv);
}

void CESelectTool::OnLButtonUp(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (view && m_nState == ROTATING) {
    view->m_TaskManager.ShiftGears(true);
    return;
  }
  CETool::OnLButtonUp(flags, point, pv);
}

bool CESelectTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  // BaseRButtonDown answers false during a frame drag with no task, so FRAMING is tested here to
  // swallow the click.
  if (BaseRButtonDown(flags, point, view) || m_nState == FRAMING) return true;
  CPoint at = view->m_CurPt;
  entity* e = view->m_Pattern.MouseDown(at, view->m_Tfm);
  if (!e || !e->IsSelected()) return false;
  view->m_Pattern.SetCurEnt(e);
  EditTaskArgs args = view->TaskArgs(flags);
  EditTask* rotate = EditTaskFactory::Current().Make(EditTaskFactory::ROTATE, args);
  if (!rotate) return false;
  m_nState = ROTATING;
  CPoint p = point;
  view->m_TaskManager.BeginTask(rotate, p);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  const CRect window = view->GetHost().GetWindowRect();
  // The cursor is confined to the window for the drag; CETool::OnRButtonUp frees it once the task
  // has ended.
  CViewHost::ClipCursor(&window);
  return true;
}
