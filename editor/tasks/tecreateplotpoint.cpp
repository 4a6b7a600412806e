#include "editor/tasks/tecreateplotpoint.h"

#include "controls/createdlgs.h"
#include "entities/epoint.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/msgbox.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TECreatePlotPoint, TENew)

bool TECreatePlotPoint::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int hitCode) {
  return ShowPlaceCursor(e, hitCode, CURSOR_NO_ELEMENT, CURSOR_ON_EDGE, EPoint::TYPE_POINT);
}

void TECreatePlotPoint::Begin(CPoint& point) {
  BeginFromView(point);
  if (m_bPlaced) m_SnapPt = m_Place;
  SetNewElement(new EPoint(m_SnapPt));
  m_pCurEnt->SetSelected(true);
}

bool TECreatePlotPoint::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  SnapMove(flags);
  if (m_bPlaced) m_SnapPt = m_Place;
  SetSnapCursor(flags);
  EraseNew();
  m_pCurEnt->SetStartPt(m_SnapPt);
  DrawNew();
  return (flags & MK_RBUTTON) != 0;
}

bool TECreatePlotPoint::End() {
  auto* point = static_cast<EPoint*>(m_pCurEnt);
  // The dialog works on a copy, so that its Cancel leaves the point as it was.
  EPoint copy(point ? *point : EPoint());
  TENew::End();
  bool made = false;
  if (!m_bCancel && point) {
    const bool digitizing = m_pDC && m_pDC->noDialog;
    bool ok = true;
    if (!digitizing && m_bAsk) {
      CNewPointDlg dlg(nullptr, m_pDC, &copy);
      ok = dlg.DoModal() == IDOK;
    }
    if (ok) {
      point->SetPosition(copy.GetPosition());
      point->SetName(m_bAsk ? copy.GetName() : CString("  "));
      point->SetDegrees(copy.GetDegrees());
      // The marker is as large as the dialog's height (the point's own size without it).
      point->SetSize(copy.GetLength());
      AppendCreated();
      DrawNew();
      made = true;
    } else {
      DropNewElement();
    }
  }
  SetCreationPrompt("First Pt");
  return made;
}
