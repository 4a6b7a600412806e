/*
 * Draws polylines and decides when a double click ends one. Both double-click handlers ask the
 * virtual IsOwnTask, so a derived tool can have them end its own kind of task instead.
 */
#include "editor/tools/cnewpolytool.h"

#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/tasks/tenewpolyline.h"
#include "entities/entity.h"

IMPLEMENT_DYNAMIC(CNewPolyTool, CCreationTool)

CTask* CNewPolyTool::MakeTask(UINT mode, CEditorView* view) {
  return new TENewPolyline(&view->m_DC, mode, &view->m_Pattern);
}

bool CNewPolyTool::IsOwnTask(CEditorView* view) const {
  return view->m_TaskManager.IsInTask() && view->m_TaskManager.GetTaskID() == POLYLINE_TASK;
}

// Gives 0 when there is no task or it has no element yet, so callers need no null check.
int CNewPolyTool::RunningSize(CEditorView* view) {
  EditTask* task = view->Tasks().CurTask();
  entity* e = task ? task->GetCurEnt() : nullptr;
  return e ? e->GetSize() : 0;
}

bool CNewPolyTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  // Read before the base call, which may itself begin or end a task.
  const bool running = view->m_TaskManager.IsInTask();
  const bool used = CCreationTool::OnRButtonDown(flags, point, pv);
  // The next segment starts where this click fixed the last one.
  if (running) view->m_PressPt = point - view->m_DC.GetOrigin();
  return used;
}

void CNewPolyTool::OnLButtonDblClk(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  // The element holds the rubber band's point besides the fixed ones.
  if (IsOwnTask(view) && RunningSize(view) > 3) {
    // A size of 4 is three fixed points and the moving one, the least that ends here; smaller ones
    // go on to CCreationTool.
    view->PostEvents();
    return;
  }
  CCreationTool::OnLButtonDblClk(flags, point, pv);
}

void CNewPolyTool::OnRButtonDblClk(UINT, CPoint, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || !IsOwnTask(view)) return;
  entity* e = view->Tasks().CurEntity();
  if (e && e->GetHitCode() >= 2) view->PostEvents();
}
