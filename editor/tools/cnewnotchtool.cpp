/*
 * Adds a notch by running its task in one step, and on a double click runs the factory's notch
 * editing task the same way on whatever the pattern finds under the mouse.
 */
#include "editor/tools/cnewnotchtool.h"

#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"
#include "editor/tasks/tecreatenotch.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CNewNotchTool, CCreationTool)

bool CNewNotchTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TECreateNotch::SetToolCursor(view, point, e, hitCode);
}

int CNewNotchTool::BeginEditTask(CEditorView*, UINT, int, int, int, int, bool selected) { return selected ? 1 : 0; }

bool CNewNotchTool::BeginOwnTask(UINT flags, CPoint point, CEditorView* view) {
  SingleStep(view, new TECreateNotch(&view->m_DC, flags, &view->m_Pattern), point);
  return false;
}

void CNewNotchTool::OnEnterFP(CPatternView* pv, point2d) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  // A typed point only frees the cursor and closes the pending events.
  CViewHost::ClipCursor(nullptr);
  view->PostEvents();
}

void CNewNotchTool::OnLButtonDblClk(UINT, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  view->PreEvents(&point);
  view->PostEvents();
  // Both the hit test and the task take the point relative to the DC's origin. A miss ends the
  // double click here, before any task is made.
  CPoint at = point - view->m_DC.GetOrigin();
  if (!view->m_Pattern.MouseDown(at, view->m_Tfm)) return;
  EditTaskArgs args = view->TaskArgs(0);
  if (EditTask* edit = EditTaskFactory::Current().Make(EditTaskFactory::EDIT_NOTCHES, args)) {
    view->m_TaskManager.SingleStepTask(edit, at);
    view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
    view->PreEvents(nullptr);
    view->PostEvents();
  }
}
