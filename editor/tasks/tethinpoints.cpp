/*
 * Weeds the selected polylines in one step through ChangeNodes, whose callback reports whether
 * points went; a count of zero marks the task cancelled.
 */
#include "editor/tasks/tethinpoints.h"

#include "entities/epoly.h"
#include "geometry/cpoly.h"

IMPLEMENT_DYNAMIC(TEThinPoints, TEDeletePointsByFrame)

bool TEThinPoints::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_pPattern) return false;
  CTask::WaitCursor wait;
  Removed();
  m_nChanged = ChangeNodes([](EPoly& poly) { return poly.GetCPoly().WeedPoints(CPoly::OPT_ERR) != 0; });
  if (m_nChanged == 0) m_bCancel = true;
  return false;
}
