/*
 * Records an extend or trim that the tool performs itself. The task narrows the selection, and
 * KeepOriginal copies the element at the saved position before the tool alters it. End takes the
 * existence of that copy as the sign of an edit, and undo swaps the copy with the element.
 */
#include "editor/tasks/teextendtrim.h"

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEExtendTrim, TEModify)

bool TEExtendTrim::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  DropNodesWhere([](entity* n) { return KindOf(n) < MIN_KIND; });
  ReadEventHitCodes();
  // The limit applies after unsuitable kinds are dropped: four picked elements, one of them of
  // kind 1, leave three and pass. An empty result passes only when checkCurrent is set.
  return ok && m_EvNodes.GetSize() <= MAX_ELEMENTS && (checkCurrent || m_EvNodes.GetSize() > 0);
}

bool TEExtendTrim::Confirm() {
  Removed();
  return true;
}

void TEExtendTrim::KeepOriginal() {
  // A non-empty removed list means a copy exists already; another would record an element the tool
  // may have changed.
  if (!m_pPattern || !m_SavedPos || !List().IsInList(m_SavedPos) || !Removed().IsEmpty()) return;
  KeepCopy(*List().GetEntityAt(m_SavedPos));
}

bool TEExtendTrim::End() {
  EditTask::End();
  return m_pRemoved && !m_pRemoved->IsEmpty();
}

void TEExtendTrim::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  SwapOne(m_SavedPos);
}

bool TEExtendTrim::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int hitCode) {
  if (!e)
    ShowCursor(CURSOR_NONE);
  else if (!e->IsSelected())
    ShowCursor(CURSOR_UNSELECTED);
  else if (hitCode >= 0)
    ShowCursor(CURSOR_CREATE);
  else
    return false;
  return true;
}
