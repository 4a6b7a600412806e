/*
 * Swaps selected full circles for points: it collects the matching positions, takes the circles
 * out and puts in a point for each.
 */
#include "editor/tasks/tecirclestopoints.h"

#include "entities/earc.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TECirclesToPoints, TEReplaceElements)

bool TECirclesToPoints::IsCircle(const entity* e) {
  const auto* a = dynamic_cast<const EArc*>(e);
  return a && a->IsClosed();
}

bool TECirclesToPoints::End() {
  if (m_bCancel || !m_pPattern) return false;
  const CPtrArray circles = SelectedWhere(IsCircle);
  TakeOut(circles);
  for (int i = 0; i < circles.GetSize(); ++i) {
    // The positions must still give the circles after TakeOut, as centre and plot type are read
    // here.
    auto* circle = static_cast<EArc*>(List().GetEntityAt(static_cast<POSITION>(circles[i])));
    auto* point = new EPoint(circle->center);
    point->SetPlotType(circle->GetPlotType(), false);
    PutIn(point);
  }
  ShowReplaced();
  return true;
}
