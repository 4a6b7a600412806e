/*
 * Recognises a running Bezier creation by its task id, and sends right clicks straight to
 * CCreationTool, so the polyline tool's step of moving the press point is left out.
 */
#include "editor/tools/cnewbeztool.h"

#include "editor/editorview.h"

IMPLEMENT_DYNAMIC(CNewBezTool, CNewPolyTool)

bool CNewBezTool::IsOwnTask(CEditorView* view) const {
  return view->m_TaskManager.IsInTask() && view->m_TaskManager.GetTaskID() == BEZIER_TASK;
}

bool CNewBezTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  return CCreationTool::OnRButtonDown(flags, point, pv);
}

// Only where the next point of a running curve would go.
void CNewBezTool::OnEnterFP(CPatternView* pv, point2d point) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  view->m_CurPt = view->m_Tfm.P2P(point);
  view->m_nLastTaskID = 0;
  FocusPointEntry(view);
}
