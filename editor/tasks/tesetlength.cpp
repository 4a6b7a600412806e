/*
 * Confirming collects the event nodes and refuses more than three. The first step puts the current
 * element's node first, drops the others that do not meet its ends, keeps a copy of each remaining
 * element and then asks the current one for the new length. The kept copies serve undo and also
 * tell End whether anything changed, so a failed attempt has to empty the removed list again.
 */
#include "editor/tasks/tesetlength.h"

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TESetLength, TEModify)

bool TESetLength::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                   int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  ReadEventHitCodes();
  return ok && m_EvNodes.GetSize() <= MAX_ELEMENTS;
}

namespace {

// Which end of e (1 start, 2 end) the element n meets, or 0.
int MeetingEnd(entity* e, entity* n) {
  const double tol = CEntityList::PERIM_PT_TOL;
  const point2d s = n->GetStartPt(), t = n->GetEndPt();
  if (e->GetStartPt().BestMatch(s, t, tol)) return 1;
  if (e->GetEndPt().BestMatch(s, t, tol)) return 2;
  return 0;
}

}  // namespace

// Leaves at most one follower for each end. The third node is tested first; if it meets end 1 and
// the second node meets end 1 too, the second is removed and the third moves down to index 1.
void TESetLength::ChooseNeighbours() {
  for (int i = 1; i < m_EvNodes.GetSize(); ++i)
    if (m_EvNodes[i] == m_SavedPos) {
      m_EvNodes.RemoveAt(i);
      m_EvNodes.InsertAt(0, m_SavedPos);
    }
  int thirdAt = 0;
  if (m_EvNodes.GetSize() == 3) {
    thirdAt = MeetingEnd(m_pCurEnt, NodeElement(2));
    if (!thirdAt) m_EvNodes.RemoveAt(2);
  }
  if (m_EvNodes.GetSize() >= 2) {
    const int at = MeetingEnd(m_pCurEnt, NodeElement(1));
    if (!at || at == thirdAt) m_EvNodes.RemoveAt(1);
  }
  ReadEventHitCodes();
}

bool TESetLength::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_pPattern || (m_pRemoved && !m_pRemoved->IsEmpty()) || m_bSet) return true;
  m_bSet = true;
  // A length equal to the present one returns before anything is kept, so End reports no change.
  if (!m_pCurEnt || !m_SavedPos || !List().IsInList(m_SavedPos) || m_EvNodes.GetSize() == 0 ||
      List().GetEntityAt(m_SavedPos) != m_pCurEnt || m_pCurEnt->GetLength() == m_dLength)
    return true;
  bool found = false;
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) found = found || m_EvNodes[i] == m_SavedPos;
  if (!found) return true;
  ChooseNeighbours();
  EraseEventNodes();
  // Copies are taken before SetLength alters the elements, and each goes to the head, so they
  // stand in reverse node order.
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) KeepCopy(*NodeElement(i));
  int set = 0;
  switch (m_EvNodes.GetSize()) {
    case 3: set = m_pCurEnt->SetLength(m_dLength, NodeElement(1), NodeElement(2)); break;
    case 2: set = m_pCurEnt->SetLength(m_dLength, NodeElement(1)); break;
    default: set = m_pCurEnt->SetLength(m_dLength); break;
  }
  if (!set) {
    // The length could not be reached: the elements go back as they were.
    UndoSwapNodes();
    // After the swap the removed list holds the altered elements; destroying it makes End return
    // false.
    DropRemoved();
    m_pCurEnt = List().GetEntityAt(m_SavedPos);
  }
  DrawEventNodes();
  SnapPtsChanged();
  return true;
}

bool TESetLength::End() {
  EditTask::End();
  return m_pRemoved && !m_pRemoved->IsEmpty();
}

void TESetLength::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  if (m_pPattern && m_pRemoved && m_pRemoved->GetCount() >= m_EvNodes.GetSize()) UndoSwapNodes();
}

void TESetLength::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RedoSwapNodes();
}

bool TESetLength::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int /*hitCode*/) {
  ShowCursor(e && e->IsSelected() ? CURSOR_SELECTED : CURSOR_NONE);
  return true;
}
