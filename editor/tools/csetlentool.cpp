/*
 * Selects elements with the left button and, on a right click over a selected one, asks for a
 * length in a modal dialog and applies it as a single task step. A left press that hits nothing
 * starts a selection frame, which the base class finishes on release. PostEvents runs before
 * either box opens, and PreEvents again only once a length is accepted.
 */
#include "editor/tools/csetlentool.h"

#include "controls/transformdlgs.h"
#include "editor/editorview.h"
#include "editor/tasks/tesetlength.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(CSetLenTool, CETool)

bool CSetLenTool::OnLButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  view->PreEvents(&point);
  EPattern& pattern = view->m_Pattern;
  CPoint at = view->m_CurPt;
  entity* e = (flags & MK_SHIFT) ? pattern.SelectAdd(view->m_DC, at) : pattern.Select(view->m_DC, at);
  pattern.SetCurEnt(e);
  if (e) {
    CPoint press = view->m_PressPt;
    view->GetGeosimEnt(press);
  } else {
    view->CompileStats();
    m_nState = FRAMING;
    view->GetHost().SetCapture();
    view->SelRectStart(0);
  }
  return true;
}

void CSetLenTool::OnLButtonUp(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  if (m_nState == FRAMING) {
    CETool::OnLButtonUp(flags, point, pv);
    return;
  }
  if (view->m_DC.IsDCValid()) view->PostEvents();
}

bool CSetLenTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  EPattern& pattern = view->m_Pattern;
  entity* e = UnderMouse(view);
  if (!e || !e->IsSelected()) {
    view->PostEvents();
    return true;
  }
  pattern.SetCurEnt(e);
  view->PostEvents();
  // The limit counts the whole selection, not just the element clicked: with 4 selected the length
  // dialog doesn't open.
  if (pattern.GetNumSel() > MAX_ELEMENTS) {
    AfxMessageBox("Set-Length works with 1, 2, or 3 continuous entities", MB_OK | MB_ICONEXCLAMATION);
    return true;
  }
  CUnits& units = CTaskManager::Units;
  CSetLenDlg dlg(view->GetWnd());
  dlg.m_dLength = e->GetLength();
  // The number stays in inches while the text shows the user's units to three decimals: 2 inches
  // converted to 5.08 reads 5.080.
  dlg.m_strCurrent = cformat::Format("%.3f", units.InchesTo(e->GetLength())).c_str();
  // Cancelling needs no PostEvents here, as it ran before the dialog.
  if (dlg.DoModal() != IDOK) return true;
  view->GetHost().UpdateWindow();
  view->PreEvents(nullptr);
  CPoint p = view->m_CurPt;
  view->m_TaskManager.SingleStepTask(
      new TESetLength(dlg.m_dLength, &view->m_DC, 0, &pattern, &view->m_Originals, &p), p);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  view->PostEvents();
  return true;
}

bool CSetLenTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TESetLength::SetToolCursor(view, point, e, hitCode);
}
