/*
 * Replaces the selected drill holes with closed arcs of one radius. End does all the work: it asks
 * for the radius, collects the holes, takes them out, puts in a circle for each and shows the
 * result. A cancelled dialog leaves before the pattern is touched.
 */
#include "editor/tasks/tedrilltocircles.h"

#include "controls/tolerancedlgs.h"
#include "entities/earc.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "model/epattern.h"
#include "model/viewbase.h"

IMPLEMENT_DYNAMIC(TEDrillToCircles, TEReplaceElements)

bool TEDrillToCircles::IsDrillHole(const entity* e) {
  // The cast yields null for a null element or another type, so both are refused.
  const auto* point = dynamic_cast<const EPoint*>(e);
  return point && point->GetEntType() == EPoint::TYPE_POINT &&
         (point->GetPlotType() == 1 || point->GetPlotType() == 3);
}

bool TEDrillToCircles::End() {
  if (m_bCancel || !m_pPattern) return false;
  // Mouse capture is given up first, so that the modal dialog receives the mouse input.
  if (m_pView && m_pView->GetHost().HasCapture()) m_pView->GetHost().ReleaseCapture();
  CDrillToCircleDlg dlg(m_pView ? m_pView->GetWnd() : nullptr);
  if (dlg.DoModal() != IDOK) {
    m_bCancel = true;
    return false;
  }
  m_dRadius = dlg.m_Radius;
  const CPtrArray holes = SelectedWhere(IsDrillHole);
  TakeOut(holes);
  for (int i = 0; i < holes.GetSize(); ++i) {
    // The positions still lead to the holes after TakeOut. The static cast relies on IsDrillHole
    // having admitted only point elements.
    auto* hole = static_cast<EPoint*>(List().GetEntityAt(static_cast<POSITION>(holes[i])));
    auto* circle = new EArc(hole->GetPosition(), m_dRadius);
    circle->SetClosed(true);
    circle->SetPlotType(hole->GetPlotType(), false);
    PutIn(circle);
  }
  ShowReplaced();
  return true;
}
