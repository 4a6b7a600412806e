/*
 * Takes the selected elements out by unlinking their list nodes and holding them as work nodes.
 * Continue does this once, since a filled work array stops a second pass and is also what End
 * reports as success. Undo links the nodes back and restores the order recorded beforehand; redo
 * only has to unlink them again.
 */
#include "editor/tasks/tedeleteselection.h"

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEDeleteSelection, TEModify)

void TEDeleteSelection::TakeOut() {
  UnlinkWorkNodes();
  // The pattern must not keep a current position whose node has just left the list.
  if (m_pPattern->GetCurPos() && !List().IsInList(m_pPattern->GetCurPos())) m_pPattern->SetCurPos(nullptr);
  m_pCurEnt = nullptr;
}

bool TEDeleteSelection::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_pPattern || (m_pWorkArray && m_pWorkArray->GetSize() > 0)) return false;
  CPtrArray& nodes = WorkNodes();
  nodes.Copy(m_EvNodes);
  const int removed = nodes.GetSize();
  // Erasing needs the event nodes, so it comes before they are cleared. By the base rule, taking 3
  // of 10 elements erases them singly (3 < 7), while taking 6 redraws the view (6 < 4 fails).
  if (ErasesRemoved(removed, List().GetCount() - removed))
    EraseEventNodes();
  else
    m_bRedraw = true;
  m_EvNodes.RemoveAll();
  m_EvHitCodes.RemoveAll();
  m_SavedPos = nullptr;
  // The order has to be recorded while the nodes are still linked.
  KeepListOrder();
  TakeOut();
  return false;
}

bool TEDeleteSelection::End() {
  EditTask::End();
  return m_pWorkArray && m_pWorkArray->GetSize() > 0;
}

void TEDeleteSelection::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  RelinkWorkNodes();
  RestoreListOrder();
}

void TEDeleteSelection::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  TakeOut();
}
