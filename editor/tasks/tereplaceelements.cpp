/*
 * Swaps elements of the pattern for new ones and can swap them back. TakeOut moves old nodes into
 * m_Out and PutIn appends new ones as work nodes; Undo and Redo exchange the two sets, with
 * WorkNodesOut telling which set is out.
 */
#include "editor/tasks/tereplaceelements.h"

#include "entities/entitylist.h"
#include "model/epattern.h"
#include "model/viewbase.h"

IMPLEMENT_DYNAMIC(TEReplaceElements, TEModify)

TEReplaceElements::TEReplaceElements(ColorDC* dc, EPattern* pattern, CPatternView* view)
    : TEModify(dc, 0, pattern), m_pView(view) {
  m_bReCenterAtEnd = false;
}

TEReplaceElements::~TEReplaceElements() {
  // After an undo the old elements are back in the pattern, so deleting them then would leave it
  // with dead nodes.
  if (!WorkNodesOut() && m_pPattern) List().DeleteNodes(m_Out);
}

void TEReplaceElements::TakeOut(const CPtrArray& nodes) {
  // The order is recorded only before the first removal; a later record would already lack the
  // nodes taken out.
  if (m_Out.GetSize() == 0) KeepListOrder();
  m_Out.Append(nodes);
  CPtrArray taken;
  taken.Copy(nodes);
  List().RemoveNodes(taken);
  if (m_pPattern->GetCurPos() && !List().IsInList(m_pPattern->GetCurPos())) m_pPattern->SetCurPos(nullptr);
}

void TEReplaceElements::PutIn(entity* e) { WorkNodes().Add(List().AddTail(e)); }

void TEReplaceElements::ShowReplaced() {
  m_bRedraw = true;
  if (m_pView) m_pView->GetHost().Invalidate();
}

void TEReplaceElements::Undo(CDocument* /*doc*/) {
  if (!m_pPattern || WorkNodesOut()) return;
  UnlinkWorkNodes();
  List().AddNodes(m_Out);
  RestoreListOrder();
  m_pPattern->SetCurPos(nullptr);
  ShowReplaced();
}

void TEReplaceElements::Redo(CDocument* /*doc*/) {
  if (!m_pPattern || !WorkNodesOut()) return;
  List().RemoveNodes(m_Out);
  RelinkWorkNodes();
  m_pPattern->SetCurPos(nullptr);
  ShowReplaced();
}
