/*
 * Moves the event nodes along with the mouse and sums the steps in m_AccumMove, so that cancel and
 * undo can move back by the negated sum and redo forward by the sum. A moved symmetry line is
 * different: undo and redo both swap it.
 */
#include "editor/tasks/temove.h"

#include "entities/entitylist.h"
#include "model/epattern.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TEMove, TEModify)

bool TEMove::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  if (!EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect)) {
    // A failed selection may still go on if the symmetry line can be taken instead.
    if (!TakeSymmetryLine()) return false;
  } else if (e && e->GetHitCode() != -1 && !(m_nMode & MK_CONTROL)) {
    // A drag on a vertex or handle moves only the elements with a part hit.
    DropNodesWhere([](entity* n) { return n->GetHitCode() < 0; });
  }
  ReadEventHitCodes();
  return true;
}

bool TEMove::Confirm() {
  ShowCursor(CURSOR_MOVE);
  ReportEventStatus(this, m_bSnapped, nullptr);
  return true;
}

bool TEMove::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  ConstrainMousePt(flags);
  point2d step = m_CurPt - m_PrevPt;
  // Snapping needs a hit part on the current element; otherwise the plain mouse step counts.
  if (m_pCurEnt && m_pCurEnt->GetHitCode() >= 0) step = SnapMove(flags);
  if (!SetSnapCursor(flags)) ShowCursor(CURSOR_MOVE);
  m_AccumMove += step;
  Move(step, flags);
  return true;
}

bool TEMove::End() {
  EditTask::End();
  if (m_AccumMove.x == 0.0 && m_AccumMove.y == 0.0) return false;
  if (m_bSymmetryLine)
    m_pPattern->UpdateSymTFM();
  else
    m_pCurEnt = nullptr;
  return true;
}

bool TEMove::Cancel() {
  m_bCancel = true;
  Move(point2d() - m_AccumMove, 0);
  // Cleared so that End sees no move and returns before it updates the symmetry transform.
  m_AccumMove = point2d();
  End();
  return true;
}

void TEMove::Undo(CDocument* doc) {
  if (m_bSymmetryLine) {
    SwapSymmetryLine();
    return;
  }
  EditTask::Redo(doc);
  MoveEventNodes(point2d() - m_AccumMove, 0);
}

void TEMove::Redo(CDocument* doc) {
  if (m_bSymmetryLine) {
    SwapSymmetryLine();
    return;
  }
  EditTask::Redo(doc);
  MoveEventNodes(m_AccumMove, 0);
}
