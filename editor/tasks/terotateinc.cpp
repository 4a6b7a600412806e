/*
 * Applies a preset angle once, on the first Continue, using the base class's rotation and undo.
 */
#include "editor/tasks/terotateinc.h"

#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TERotateInc, TERotate)

bool TERotateInc::Confirm() {
  if (m_pPattern) CenterOnBox();
  return true;
}

bool TERotateInc::Continue(UINT /*flags*/, CPoint& /*point*/) {
  if (m_bTurned || !m_pPattern) return false;
  m_bTurned = true;
  Rotate(m_dTotal);
  if (m_bSymmetryLine) {
    m_pPattern->UpdateSymTFM();
    m_bRedraw = true;
  }
  return false;
}

bool TERotateInc::End() {
  // The total holds the increment from construction on, so until the turn is made it must be
  // zeroed or End would report a turn.
  if (!m_bTurned) m_dTotal = 0.0;
  return TERotate::End();
}

bool TERotateInc::Cancel() {
  if (!m_bTurned) m_dTotal = 0.0;
  return TERotate::Cancel();
}
