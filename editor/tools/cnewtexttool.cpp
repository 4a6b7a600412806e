/*
 * Places a text label in a single task step, whether the position comes from a click or from typed
 * coordinates; both routes build the same kind of task and hand it to SingleStep.
 */
#include "editor/tools/cnewtexttool.h"

#include "editor/editorview.h"
#include "editor/tasks/tenewtext.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CNewTextTool, CNewPointTool)

bool CNewTextTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TENewText::SetToolCursor(view, point, e, hitCode);
}

bool CNewTextTool::BeginOwnTask(UINT flags, CPoint point, CEditorView* view) {
  SingleStep(view, new TENewText(&view->m_DC, flags, &view->m_Pattern), point);
  return false;
}

void CNewTextTool::OnEnterFP(CPatternView* pv, point2d point) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  SingleStep(view, new TENewText(&view->m_DC, 2, &view->m_Pattern), TypedDevicePoint(view, point));
  // A null rectangle lifts any confinement of the cursor.
  CViewHost::ClipCursor(nullptr);
  view->PostEvents();
}
