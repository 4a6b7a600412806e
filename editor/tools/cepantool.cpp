/*
 * Drags the whole picture by moving the drawing origin, as a temporary layer over another tool.
 * PushOver wraps the current tool and GiveBack restores it; in between the pan tool owns it. A
 * left press records the grab point, moves shift the window contents, the origin and the guide
 * extent together, and the left release ends the drag but not the tool. Moves and the
 * middle-button release act only while the view holds the mouse capture.
 */
#include "editor/tools/cepantool.h"

#include "editor/editorids.h"
#include "editor/editorview.h"
#include "model/guide.h"

IMPLEMENT_DYNAMIC(CEPanTool, CETool)

CEPanTool::~CEPanTool() { delete m_pPrevTool; }

void CEPanTool::PushOver(CEditorView* view, UINT id) {
  auto* pan = new CEPanTool(view->GetTool());
  pan->m_nID = id;
  // The tool beneath now belongs to the pan tool.
  view->m_TaskManager.SetTool(pan);
}

void CEPanTool::GiveBack(CEditorView* view) {
  CTool* previous = m_pPrevTool;
  // Cleared before the delete below, or the destructor would delete the tool just handed back.
  m_pPrevTool = nullptr;
  if (previous) {
    view->m_TaskManager.SetTool(previous);
  } else {
    view->m_TaskManager.SetTool(static_cast<CTool*>(nullptr));
  }
  delete this;
}

bool CEPanTool::OnLButtonDown(UINT, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  m_bDragging = true;
  view->GetHost().SetCapture();
  view->m_CurPt = point - view->m_DC.GetOrigin();
  return true;
}

bool CEPanTool::OnMouseMove(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || !view->GetHost().HasCapture()) return false;
  if (!m_bDragging) return true;
  view->GetHost().SetCursor(editorid::IDC_PAN_DRAGGING);
  // m_CurPt stays the grab point relative to the origin and is not updated. Grabbed at (50,50), a
  // move to (60,55) gives a delta of (10,5); once the origin has moved by that, the same mouse
  // position reads (50,50) again and the delta is zero.
  const CPoint delta = point - view->m_CurPt;
  if (delta.x == 0 && delta.y == 0) return true;
  view->GetHost().ScrollWindow(delta.x, delta.y);
  const CPoint origin = view->m_DC.GetOrigin();
  view->m_DC.SetOrigin(origin.x + delta.x, origin.y + delta.y);
  // What is seen moved against the origin: the guides' extent in drawing units too.
  const point2d shift = view->m_Tfm.P2P(CPoint(delta.x, delta.y)) - view->m_Tfm.P2P(CPoint(0, 0));
  guide::SetMinMax(guide::ScrMin - shift, guide::ScrMax - shift);
  // The press point is relative to the origin too, so it steps back by delta to keep its place in
  // the window.
  view->m_PressPt -= delta;
  if (!(flags & MK_CONTROL)) view->GetHost().UpdateWindow();
  return true;
}

void CEPanTool::OnLButtonUp(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  m_bDragging = false;
  // A middle-button pan keeps the capture, since OnMButtonUp returns early without it and would
  // not give the tool back.
  if (view->GetHost().HasCapture() && !view->m_TaskManager.IsInTask() && !view->m_DC.IsDCValid() &&
      m_nID != ID_MIDDLE_PAN)
    view->GetHost().ReleaseCapture();
  view->GetHost().Invalidate();
  if (m_pPrevTool) m_pPrevTool->OnLButtonUp(flags, point, pv);
}

void CEPanTool::OnMButtonUp(UINT, CPoint, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || !view->GetHost().HasCapture()) return;
  if (!view->m_TaskManager.IsInTask()) view->GetHost().ReleaseCapture();
  view->GetHost().Invalidate();
  GiveBack(view);
}

void CEPanTool::OnRButtonUp(UINT, CPoint, CPatternView* pv) {
  if (CEditorView* view = Editor(pv)) view->m_TaskManager.ShiftGears(true);
  m_nState = IDLE;
}

bool CEPanTool::OnKeyUp(UINT key, UINT repeat, UINT flags, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (key == VK_SPACE) {
    // While a task or a valid DC holds the capture, the key counts as used but the pan tool stays.
    if (view->GetHost().HasCapture() && (view->m_TaskManager.IsInTask() || view->m_DC.IsDCValid())) return true;
    view->GetHost().ReleaseCapture();
    GiveBack(view);
    return true;
  }
  return CETool::OnKeyUp(key, repeat, flags, pv);
}

bool CEPanTool::SetCursor(CView*, CPoint&, entity*, int, ColorDC*) {
  CTask::ShowCursor(m_bDragging ? editorid::IDC_PAN_DRAGGING : IDC_TOOL_HAND);
  return true;
}
