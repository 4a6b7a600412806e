/*
 * Runs the button task in a single step at the clicked point, but only when no other task is
 * running; BeginOwnTask returns false in both cases.
 */
#include "editor/tools/cnewbuttontool.h"

#include "editor/editorview.h"
#include "editor/tasks/tecreatebuttons.h"

IMPLEMENT_DYNAMIC(CNewButtonTool, CNewPointTool)

bool CNewButtonTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TECreateButtons::SetToolCursor(view, point, e, hitCode);
}

bool CNewButtonTool::BeginOwnTask(UINT flags, CPoint point, CEditorView* view) {
  if (!view->m_TaskManager.IsInTask()) SingleStep(view, new TECreateButtons(&view->m_DC, flags, &view->m_Pattern), point);
  return false;
}
