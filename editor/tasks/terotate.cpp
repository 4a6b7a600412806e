/*
 * Rotates the selection, or the symmetry line, by horizontal mouse travel. Confirm fixes the
 * centre in m_AccumMove, and each Continue adds a step to m_dTotal and applies it through Rotate.
 * That running total is all that Cancel, Undo and Redo need to turn the elements back or forward
 * again.
 */
#include "editor/tasks/terotate.h"

#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TERotate, TEModify)

void TERotate::Begin(CPoint& point) {
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  EditTask::Begin(p);
  m_nLastX = p.x;
}

bool TERotate::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  // The symmetry line is tried only when the ordinary selection fails; the task is refused if
  // neither is there.
  if (!EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect) && !TakeSymmetryLine()) return false;
  ReadEventHitCodes();
  return true;
}

void TERotate::CenterOnBox() {
  point2d min, max;
  List().MinMaxNodes(m_EvNodes, min, max);
  m_AccumMove = min.Center(max);
}

bool TERotate::Confirm() {
  ShowCursor(CURSOR_ROTATE);
  if (!m_pPattern) return true;
  const int hit = m_pCurEnt ? m_pCurEnt->GetHitCode() : -1;
  if (hit < 0 || (m_nMode & MK_SHIFT))
    CenterOnBox();
  else
    m_AccumMove = m_pCurEnt->GetSnapPt(hit);
  return true;
}

bool TERotate::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  ShowCursor(CURSOR_ROTATE);
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  // Travel is counted from the last event, not from the press: 30 pixels to the right add 30
  // degrees, or 3 with Ctrl.
  double step = (p.x - m_nLastX) * RADIANS_PER_PIXEL;
  if (m_nMode & MK_CONTROL) step *= FINE_FACTOR;
  m_nLastX = p.x;
  m_dTotal += step;
  Rotate(step);
  return (flags & MK_RBUTTON) != 0;
}

void TERotate::Turn(double rads, bool draw) {
  if (!m_pPattern) return;
  tfm2d t = TurnAbout(m_AccumMove, rads);
  angle a(rads);
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    entity* e = NodeElement(i);
    if (draw) EraseElement(e);
    // The symmetry line, and every element under Shift, goes through its own Rotate; the rest are
    // transformed about the shared centre.
    if ((e->GetEntType() & 0xF) == KIND_SYMMETRY_LINE || (m_nMode & MK_SHIFT))
      e->Rotate(a, m_nMode);
    else
      e->XForm(t, 512);
    if (draw) DrawElement(e);
  }
}

void TERotate::Rotate(double rads) {
  Turn(rads, true);
  ReportTotalAngle(m_dTotal);
}

bool TERotate::End() {
  EditTask::End();
  // An exact comparison: only a total of precisely zero counts as no turn.
  if (m_dTotal == 0.0) return false;
  if (m_bSymmetryLine) m_pPattern->UpdateSymTFM();
  return true;
}

bool TERotate::Cancel() {
  m_bCancel = true;
  if (m_dTotal != 0.0) {
    const double back = -m_dTotal;
    // Cleared before turning back, so the reported total is zero and End returns false.
    m_dTotal = 0.0;
    Rotate(back);
  }
  End();
  return true;
}

void TERotate::Undo(CDocument* doc) {
  // The swap is the same in both directions, so Redo does it too, and neither turns anything by
  // angle.
  if (m_bSymmetryLine) {
    SwapSymmetryLine();
    return;
  }
  EditTask::Redo(doc);
  // The total keeps its sign and value here, ready for Redo.
  Turn(-m_dTotal, false);
}

void TERotate::Redo(CDocument* doc) {
  if (m_bSymmetryLine) {
    SwapSymmetryLine();
    return;
  }
  EditTask::Redo(doc);
  Turn(m_dTotal, false);
}
