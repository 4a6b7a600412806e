/*
 * Places plot points through PlacePoint, for clicks and typed coordinates alike. A click places
 * one only when no task is running; a typed point makes no such check.
 */
#include "editor/tools/cnewpointtool.h"

#include "editor/editorview.h"
#include "editor/tasks/tecreateplotpoint.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CNewPointTool, CCreationTool)

bool CNewPointTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TECreatePlotPoint::SetToolCursor(view, point, e, hitCode);
}

int CNewPointTool::BeginEditTask(CEditorView*, UINT, int, int, int kind, int, bool selected) {
  return PointOrText(kind, selected);
}

void CNewPointTool::PlacePoint(CEditorView* view, UINT mode, CPoint point) {
  SingleStep(view, new TECreatePlotPoint(&view->m_DC, mode, &view->m_Pattern, !view->m_bDigitizing), point);
}

bool CNewPointTool::BeginOwnTask(UINT flags, CPoint point, CEditorView* view) {
  if (!view->m_TaskManager.IsInTask()) PlacePoint(view, flags, point);
  return false;
}

void CNewPointTool::OnEnterFP(CPatternView* pv, point2d point) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  // Cleared before PlacePoint, which passes the opposite of this flag to the task, so a typed
  // point never counts as digitized.
  view->m_bDigitizing = false;
  PlacePoint(view, 2, TypedDevicePoint(view, point));
  CViewHost::ClipCursor(nullptr);
  view->PostEvents();
}
