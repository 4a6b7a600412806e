/*
 * Applies one stored increment in a single step: Continue ignores the mouse, adds the increment to
 * the total, moves by it and returns false.
 */
#include "editor/tasks/temoveinc.h"

#include "model/epattern.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TEMoveInc, TEMove)

bool TEMoveInc::Confirm() {
  m_nMode &= ~MK_CONTROL;
  ShowCursor(CURSOR_MOVE);
  ReportEventStatus(this, false, nullptr);
  return true;
}

bool TEMoveInc::Continue(UINT /*flags*/, CPoint& /*point*/) {
  m_AccumMove += m_Increment;
  Move(m_Increment, 0);
  m_PrevPt = m_CurPt;
  if (m_bSymmetryLine) {
    m_pPattern->UpdateSymTFM();
    m_bRedraw = true;
  }
  return false;
}
