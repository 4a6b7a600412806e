/*
 * Places a new text element with the mouse, then opens a dialog on it. Begin creates the element
 * at the snapped press point and selects it. Continue erases it, moves it to the new snap point,
 * aligns it with a nearby seam-bearing edge if there is one, and draws it again. End keeps the
 * element only when the dialog closes with OK.
 */
#include "editor/tasks/tenewtext.h"

#include <cmath>

#include "controls/createdlgs.h"
#include "entities/etext.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "model/epattern.h"
#include "platform/msgbox.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TENewText, TENew)

bool TENewText::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int hitCode) {
  return ShowPlaceCursor(e, hitCode, CURSOR_NO_ELEMENT, CURSOR_ON_EDGE, EText::TYPE_TEXT);
}

void TENewText::Begin(CPoint& point) {
  BeginFromView(point);
  SetNewElement(new EText(m_SnapPt, "ABC", EText::DEF_HEIGHT, EText::DEF_ROTATION, EText::DEF_ROTATION));
  m_pCurEnt->SetSelected(true);
  m_LastDevPt = point - (m_pDC ? m_pDC->GetOrigin() : CPoint());
}

bool TENewText::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  SnapMove(flags);
  SetSnapCursor(flags);
  auto* text = static_cast<EText*>(m_pCurEnt);
  EraseNew();
  text->SetStartPt(m_SnapPt);
  m_LastDevPt = point;
  // With no edge found, or after a cancel, the text just follows the snap point and keeps its last
  // angle and height.
  entity* edge = m_bCancel || !m_pDC || !m_pDC->GetTfm() ? nullptr : m_pPattern->OnEntity(point, *m_pDC->GetTfm());
  if (edge && edge->IsSelected() && edge->CanHaveSeam()) {
    CPoly pts;
    edge->GetPoly(pts, false);
    const point2d at = text->GetPosition();
    const int seg = pts.ClosestSeg(at);
    // The segment needs a following point, and its two ends must differ, because a zero-length
    // segment has no direction to turn the text to.
    if (seg >= 0 && seg + 1 < pts.GetSize() && pts[seg] != pts[seg + 1]) {
      const point2d a = pts[seg], b = pts[seg + 1], d = b - a;
      const double rads = std::atan2(d.y, d.x);
      text->SetRotation(rads);
      text->SetCharAngle(rads);
      // Set before the sideways step below, which reads the height back: a seam width of 0.5 gives
      // a height of 0.4.
      if (edge->HasSeam()) text->SetHeight(SEAM_HEIGHT * edge->GetSeamWidth());
      // One text height to the right of the edge's direction: the text's top on it.
      const point2d right = point2d(d.y, -d.x).PointAtDistance(text->GetHeight());
      // For an edge from (0,0) to (4,0) and a height of 0.4, the step is (0,-0.4), so the text
      // starts 0.4 below the edge.
      text->SetPosition(at.Perpendicular(a, b) + right);
    }
  }
  DrawNew();
  return (flags & MK_RBUTTON) != 0;
}

bool TENewText::End() {
  TENew::End();
  bool made = false;
  if (!m_bCancel) {
    auto* text = static_cast<EText*>(m_pCurEnt);
    CNewTextDlg dlg(nullptr, m_pDC, text);
    if (dlg.DoModal() == IDOK) {
      AppendCreated();
      text->ResetWidth();
      m_pPattern->UpdateSeamClosures();
      DrawNew();
      made = true;
    } else {
      DropNewElement();
    }
  }
  SetCreationPrompt("First Pt");
  return made;
}
