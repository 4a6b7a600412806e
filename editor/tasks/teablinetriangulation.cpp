/*
 * Checks that a single element with distinct ends is selected, then hands its end-to-end distance
 * to a dialog that does the building.
 */
#include "editor/tasks/teablinetriangulation.h"

#include "controls/celldlgs2.h"
#include "entities/entitylist.h"
#include "model/viewbase.h"

IMPLEMENT_DYNAMIC(TEABLineTriangulation, TETriangulate)

bool TEABLineTriangulation::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                             int collect) {
  if (!EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect)) return false;
  if (m_EvNodes.GetSize() != 1 || !e || e->GetStartPt() == e->GetEndPt()) return false;
  ReadEventHitCodes();
  return true;
}

bool TEABLineTriangulation::BuildLines(entity* base, CEntityList& /*lines*/) {
  if (!base) return false;
  // The dialog receives this task and adds the lines through it, which is why the list parameter
  // goes unused.
  CTriTriDlg dlg(m_pView ? m_pView->GetWnd() : nullptr, base->GetStartPt().DistanceTo(base->GetEndPt()), true,
                 this);
  return dlg.DoModal() == IDOK;
}
