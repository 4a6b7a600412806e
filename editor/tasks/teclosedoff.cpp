/*
 * Opens or closes the selected elements in one step, with the direction taken from Closes() so
 * that a derived class need change only that.
 */
#include "editor/tasks/teclosedoff.h"

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEClosedOff, TEModify)

bool TEClosedOff::ConfirmSelection(entity*& e, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/, int /*checkCurrent*/,
                                   int collect) {
  // The mask tests both flags, so this picks elements in the opposite state: to open, those
  // selected and closed.
  const WORD value = Closes() ? FLAG_SELECTED : FLAG_SELECTED | FLAG_CLOSED;
  const bool ok = EditTask::ConfirmSelection(e, value, FLAG_SELECTED | FLAG_CLOSED, 0, 0, collect);
  // A kind that cannot close would only make an undo step that changes nothing.
  DropNodesWhere([](entity* n) { return !n->CanClose(); });
  ReadEventHitCodes();
  return ok && m_EvNodes.GetSize() > 0;
}

bool TEClosedOff::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  Apply();
  return false;
}

void TEClosedOff::Apply() {
  if (!m_pPattern) return;
  EraseEventNodes();
  // All copies are taken before any element changes, so they hold the old state.
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) KeepCopy(*NodeElement(i));
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) NodeElement(i)->SetClosed(Closes());
  DrawEventNodes();
}

void TEClosedOff::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  UndoSwapNodes();
  DropRemoved();
}

void TEClosedOff::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  // Apply keeps new copies, so the old ones go first.
  DropRemoved();
  Apply();
}
