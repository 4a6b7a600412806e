/*
 * Turns mouse presses into zooming. A left press enters FRAMING and fixes the mode, window size
 * and anchor; moves then redraw a band whose corners live in the view's m_PressPt and m_CurPt, and
 * the release zooms to it or, for a mere click, by one step. Reshape is the one place that
 * computes the band during a drag. The right button resizes the moving frame while framing and
 * zooms out otherwise.
 */
#include "editor/tools/cezoomtool.h"

#include <cstdlib>

#include "editor/editorview.h"

IMPLEMENT_DYNAMIC(CEZoomTool, CETool)

namespace {

int SignOf(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The screen cursor onto a point of the view's client area.
void PutCursorAt(CEditorView* view, CPoint client) {
  // The cursor is moved by a difference, so its present position is read first.
  const CPoint now = view->GetHost().GetCursorPos();
  CTask::MoveCursorBy(client.x - now.x, client.y - now.y);
}

}  // namespace

bool CEZoomTool::OnLButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  // Ctrl wins when both keys are held.
  m_nMode = (flags & MK_CONTROL) ? CENTRED : (flags & MK_SHIFT) ? MOVING_FRAME : CORNER;
  view->PreEvents(&point);
  view->SelRectStart(0);
  const CRect client = view->GetHost().GetClientRect();
  m_nWidth = client.Width();
  m_nHeight = client.Height();
  m_Anchor = view->m_CurPt;
  if (m_nMode == MOVING_FRAME) {
    // In an 800 by 600 window with the anchor at (400,300), the corners are (320,360) and
    // (480,240).
    view->m_PressPt = m_Anchor + CPoint(-m_nWidth / 10, m_nHeight / 10);
    view->m_CurPt = m_Anchor + CPoint(m_nWidth / 10, -m_nHeight / 10);
    view->SelRectDraw(view->m_CurPt);
  }
  m_PressPt = point;
  m_nState = FRAMING;
  m_bResize = false;
  return true;
}

void CEZoomTool::Reshape(CEditorView* view, CPoint point) {
  if (m_nWidth <= 0 || m_nHeight <= 0) return;
  int g = std::abs(m_Anchor.y - point.y);
  int h = std::abs(m_Anchor.x - point.x);
  // The larger share of the window sets the size and the other side follows. In an 800 by 600
  // window, a mouse 100 across and 90 down gives 0.125 and 0.15, so g stays 90 and h grows to 120.
  if (static_cast<double>(g) / m_nHeight >= static_cast<double>(h) / m_nWidth)
    h = static_cast<int>(static_cast<double>(g) * m_nWidth / m_nHeight);
  else
    g = static_cast<int>(static_cast<double>(h) * m_nHeight / m_nWidth);
  if (m_nMode == CORNER) {
    view->m_PressPt = m_Anchor;
    view->m_CurPt = CPoint(m_Anchor.x - SignOf(m_Anchor.x - point.x) * h, m_Anchor.y - SignOf(m_Anchor.y - point.y) * g);
  } else if (m_nMode == MOVING_FRAME && !m_bResize) {
    // The shift counts from the last position, so the anchor must follow the mouse or the moves
    // would add up.
    const CPoint shift = point - m_Anchor;
    view->m_PressPt += shift;
    view->m_CurPt += shift;
    m_Anchor = point;
  } else {
    // Here the anchor is the centre, and h and g are half the frame's width and height.
    view->m_PressPt = CPoint(m_Anchor.x - h, m_Anchor.y + g);
    view->m_CurPt = CPoint(m_Anchor.x + h, m_Anchor.y - g);
  }
}

bool CEZoomTool::OnMouseMove(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  CETool::OnMouseMove(flags, point, pv);
  if (m_nState != FRAMING || !view->m_DC.IsDCValid()) {
    view->m_CurPt = point;
    return true;
  }
  // The band is drawn at its old corners before Reshape overwrites them, then at the new ones.
  view->SelRectDraw(view->m_CurPt);
  Reshape(view, point);
  view->SelRectDraw(view->m_CurPt);
  return true;
}

void CEZoomTool::OnLButtonUp(UINT, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || m_nState != FRAMING) return;
  if (view->m_DC.IsDCValid()) {
    view->SelRectDraw(view->m_CurPt);
    // Five pixels either way make a drag; four are still a click.
    const bool drag = std::abs(point.x - m_PressPt.x) > CLICK_SLOP || std::abs(point.y - m_PressPt.y) > CLICK_SLOP;
    if (drag && m_nMode != MOVING_FRAME) Reshape(view, point - view->m_DC.GetOrigin());
    CPoint corner = view->m_CurPt;
    view->PostEvents();
    if (drag || m_nMode == MOVING_FRAME)
      view->Zoom(corner);
    else
      view->ZoomClick(1, point);
  }
  m_nState = IDLE;
  view->m_bMouseDown = false;
}

void CEZoomTool::OnLButtonDblClk(UINT, CPoint, CPatternView* pv) {
  if (CEditorView* view = Editor(pv)) view->OnZoomAll();
}

bool CEZoomTool::OnRButtonDown(UINT, CPoint, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || m_nState != FRAMING || m_nMode != MOVING_FRAME) return true;
  m_bResize = true;
  // The cursor jumps to the frame's corner, so resizing starts from the present size.
  PutCursorAt(view, view->m_CurPt + view->m_DC.GetOrigin());
  return true;
}

void CEZoomTool::OnRButtonUp(UINT, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  if (m_nState != FRAMING) {
    view->ZoomClick(0, point);
    return;
  }
  if (!view->m_DC.IsDCValid()) m_nState = IDLE;
  if (m_nMode == MOVING_FRAME) {
    m_bResize = false;
    // Back at the centre, the next move gives a small shift; from the corner the frame would jump
    // by half its size.
    PutCursorAt(view, m_Anchor + view->m_DC.GetOrigin());
  }
}

bool CEZoomTool::SetCursor(CView*, CPoint&, entity*, int, ColorDC*) {
  CTask::ShowCursor(IDC_TOOL_ZOOM);
  return true;
}
