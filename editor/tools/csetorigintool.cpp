/*
 * Feeds mouse moves to the running task and, on release, hands the view back to the tool it
 * replaced and deletes itself.
 */
#include "editor/tools/csetorigintool.h"

#include "editor/editorframe.h"
#include "editor/editorview.h"

IMPLEMENT_DYNAMIC(CSetOriginTool, CETool)

CSetOriginTool::~CSetOriginTool() { delete m_pPrevTool; }

bool CSetOriginTool::OnMouseMove(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (view->m_TaskManager.IsInTask()) {
    CPoint p = point;
    view->m_TaskManager.ContinueTask(flags, p);
  }
  return true;
}

void CSetOriginTool::OnLButtonUp(UINT, CPoint, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  view->GetHost().Invalidate();
  view->PostEvents();
  m_nState = IDLE;
  CTool* previous = m_pPrevTool;
  // Cleared before the handover, or the destructor run by the delete below would free the tool now
  // in use.
  m_pPrevTool = nullptr;
  view->m_TaskManager.SetTool(previous);
  // The bars show the tool that is back at once.
  if (CEditorFrame* frame = view->GetFrame()) frame->OnIdleUpdateCmdUI();
  // No member may be touched after this.
  delete this;
}
