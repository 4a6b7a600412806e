/*
 * Cuts the two selected legs back and links a new arc between them, all in the first drag step.
 * Continue works out the corner and the arc before it touches either leg, so a failure leaves both
 * as they were. Undo and Redo act only when GetFillet finds the arc's node in the work array.
 */
#include "editor/tasks/tearcfillet.h"

#include "entities/earc.h"
#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEArcFillet, TEModify)

bool TEArcFillet::Confirm() {
  WorkNodes();
  Removed();
  return true;
}

entity* TEArcFillet::GetFillet() const {
  return m_pWorkArray && m_pWorkArray->GetSize() > 0 ? List().GetEntityAt(static_cast<POSITION>((*m_pWorkArray)[0]))
                                                     : nullptr;
}

bool TEArcFillet::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped) return false;
  m_bStepped = true;
  // Cancel is set up front, so each early return below leaves the task cancelled; it is cleared
  // only once the arc is in the list.
  m_bCancel = true;
  if (!m_pPattern || m_EvNodes.GetSize() < 2) return false;
  // The second selected element is the first leg.
  entity* leg1 = NodeElement(1);
  entity* leg2 = NodeElement(0);
  const point2d s1 = leg1->GetStartPt(), e1 = leg1->GetEndPt();
  const point2d s2 = leg2->GetStartPt(), e2 = leg2->GetEndPt();
  point2d corner;
  const int code = corner.CommonPoint(s1, e1, s2, e2);
  if (code < 0) return false;
  // The low half of the code speaks for leg1, the high half for leg2, and nonzero means the leg
  // meets the corner with its end. For 0x10000, leg1 gets a new start and leg2 a new end.
  const bool end1 = (code & 0xFFFF) != 0, end2 = (code >> 16) != 0;
  arc fillet;
  fillet.SetArcRadius(arc::DEF_RADIUS);
  if (!fillet.Fillet(end1 ? s1 : e1, corner, end2 ? s2 : e2)) return false;

  // The copies must be taken before the ends move; leg1's copy stands ahead of leg2's.
  Removed().AddTail(leg2->Clone());
  Removed().AddHead(leg1->Clone());
  EraseEventNodes();
  const point2d from = fillet.GetStartPt(), to = fillet.GetEndPt();
  if (end1) leg1->SetEndPt(from); else leg1->SetStartPt(from);
  if (end2) leg2->SetEndPt(to); else leg2->SetStartPt(to);

  auto* made = new EArc(fillet);
  made->SetFlagWord(*leg1);
  made->SetSeam(false);
  CopySeam(*made, *leg1);
  made->SetHitCode(-1);
  const POSITION at = AddPiece(made, false);
  m_SavedPos = at;
  m_pPattern->SetCurPos(at);
  m_pCurEnt = made;
  m_bCancel = false;
  if (leg1->HasSeam() || leg2->HasSeam()) {
    m_bRedraw = true;
  } else {
    DrawEventNodes();
    DrawElement(made);
  }
  SnapPtsChanged();
  return false;
}

void TEArcFillet::MakeCurrent(int i) {
  if (i >= m_EvNodes.GetSize()) return;
  const POSITION pos = static_cast<POSITION>(m_EvNodes[i]);
  m_pPattern->SetCurPos(pos);
  m_pCurEnt = List().GetEntityAt(pos);
}

void TEArcFillet::Undo(CDocument* doc) {
  if (!GetFillet()) return;
  EditTask::Redo(doc);
  UndoReplaced();
  MakeCurrent(1);
}

void TEArcFillet::Redo(CDocument* doc) {
  if (!GetFillet()) return;
  RedoReplaced();
  // The arc is current again.
  EditTask::Redo(doc);
}
