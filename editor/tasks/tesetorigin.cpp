/*
 * Drags the user origin held by the drawing context, so without a context nothing moves and End
 * returns false. Begin records the old origin, each step moves it with the mark taken off and
 * redrawn around the change, and End records the new one for redo.
 */
#include "editor/tasks/tesetorigin.h"

#include "geometry/colordc.h"
#include "model/guide.h"

IMPLEMENT_DYNAMIC(TESetOrigin, TEModify)

void TESetOrigin::Begin(CPoint& point) {
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  m_StartPt = m_CurPt = ToInches(p);
  m_StartDevPt = p;
  m_pCurEnt = nullptr;
  InitSnap();
  ConfirmSelection(m_pCurEnt, FLAG_SELECTED, FLAG_SELECTED, 0, 0, 1);
  ReportEventStatus(this, m_bSnapped, nullptr);
  if (m_pDC) m_OldOrigin = m_NewOrigin = m_pDC->GetUsrOrigin();
  m_pCurEnt = nullptr;
  SnapPtsChanged();
}

bool TESetOrigin::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  ReadEventHitCodes();
  return true;
}

void TESetOrigin::SetOrigin(const point2d& p) {
  if (m_pDC) m_pDC->SetUsrOrigin(p);
}

// Each call flips the mark at the present origin, so the call that removes it must come before the
// origin moves.
void TESetOrigin::ShowMark() {
  if (!m_pDC) return;
  PtGuide mark(m_pDC->GetUsrOrigin());
  mark.Show(*m_pDC);
  m_bMarked = !m_bMarked;
}

bool TESetOrigin::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_pDC) return false;
  // The first step jumps to the current point; later ones add the snapped movement.
  if (!m_bMoved) {
    m_bMoved = true;
    SetOrigin(m_CurPt);
  } else {
    ShowMark();
    SetOrigin(m_pDC->GetUsrOrigin() + SnapMove(flags));
  }
  ShowMark();
  if (!SetSnapCursor(flags)) ShowCursor(CURSOR_MOVE);
  return true;
}

bool TESetOrigin::End() {
  if (m_bMarked) ShowMark();
  EditTask::End();
  if (!m_pDC) return false;
  m_NewOrigin = m_pDC->GetUsrOrigin();
  return m_NewOrigin != m_OldOrigin;
}

// The mark comes off at the dragged place before the old origin returns, and End then finds
// nothing to erase.
bool TESetOrigin::Cancel() {
  m_bCancel = true;
  if (m_bMarked) ShowMark();
  SetOrigin(m_OldOrigin);
  End();
  return true;
}

void TESetOrigin::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  SetOrigin(m_OldOrigin);
}

void TESetOrigin::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  SetOrigin(m_NewOrigin);
}
