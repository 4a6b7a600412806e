/*
 * Asks for the side lengths, giving the dialog the base length or -1 without a base, then adds two
 * sides running from the base's start through the apex to its end.
 */
#include "editor/tasks/tetriangletriangulation.h"

#include "controls/celldlgs2.h"
#include "entities/eline.h"
#include "entities/entitylist.h"

IMPLEMENT_DYNAMIC(TETriangleTriangulation, TETriangulate)

bool TETriangleTriangulation::BuildLines(entity* base, CEntityList& lines) {
  CTriTriDlg dlg(nullptr, base ? base->GetStartPt().DistanceTo(base->GetEndPt()) : -1.0, false, nullptr);
  if (dlg.DoModal() != IDOK) return false;
  point2d s, e;
  BaseEnds(base, dlg.m_BaseLength, lines, s, e);
  const point2d apex = Apex(s, e, dlg.m_DistA, dlg.m_DistB);
  lines.AddTail(new ELine(apex, e));
  lines.AddTail(new ELine(s, apex));
  return true;
}
