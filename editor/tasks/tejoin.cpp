/*
 * Sorts the selection into lines with polylines and Bezier curves, joins each group through the
 * entity list and keeps the replaced elements in the removed list. The event nodes hold the first
 * group, then the curves. Undo depends on the order of the removed list: the joined nodes get
 * their originals from its end, and the absorbed elements remain. The first undo gives those nodes
 * of their own, which later redos and undos unlink and link.
 */
#include "editor/tasks/tejoin.h"

#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEJoin, TEModify)

bool TEJoin::ConfirmSelection(entity*& e, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/, int /*checkCurrent*/,
                              int collect) {
  if (!EditTask::ConfirmSelection(e, FLAG_SELECTED, FLAG_SELECTED, ELine::TYPE_LINE, 0, collect)) return false;
  CPtrArray polys, curves;
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    const unsigned kind = KindOf(NodeElement(i));
    if (m_nJoinMode != BEZIERS && (kind == ELine::TYPE_LINE || kind == EPoly::TYPE_POLY))
      polys.Add(m_EvNodes[i]);
    else if (m_nJoinMode != LINES_AND_POLYLINES && kind == EBezier::TYPE_BEZIER)
      curves.Add(m_EvNodes[i]);
  }
  m_bFoundPolys = polys.GetSize() > 0;
  m_bFoundBeziers = curves.GetSize() > 0;
  m_nPolys = polys.GetSize();
  m_EvNodes.Copy(polys);
  m_EvNodes.Append(curves);
  ReadEventHitCodes();
  return m_EvNodes.GetSize() > 0;
}

bool TEJoin::Confirm() {
  Removed();
  return true;
}

bool TEJoin::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_pPattern || !m_pDC || m_nJoined > 0) {
    // A further step after a successful join just returns; a task that has joined nothing is
    // cancelled.
    if (m_nJoined == 0) m_bCancel = true;
    return false;
  }
  // The join may absorb the current element, so the pattern and the task let go of it first.
  m_pPattern->SetCurPos(nullptr);
  m_pCurEnt = nullptr;
  KeepListOrder();
  CEntityList polysGone, curvesGone;
  // Goes in as the number of line and polyline nodes; after the join it is used as the number of
  // their chains, and the curves start at that index.
  int count = m_nPolys;
  if (count > 0) List().JoinPolys(*m_pDC, m_EvNodes, polysGone, count);
  if (m_EvNodes.GetSize() > count) List().JoinBezier(*m_pDC, m_EvNodes, curvesGone, count);
  m_nJoined = m_EvNodes.GetSize();
  if (polysGone.IsEmpty() && curvesGone.IsEmpty()) {
    m_bCancel = true;
    return false;
  }
  // Each join list ends with the originals of its chains in node order. Undo pairs the
  // first node with the removed list's last element, so the originals go in reversed,
  // after the elements the chains absorbed.
  const int polyChains = count, curveChains = m_nJoined - count;
  CEntityList& removed = Removed();
  // With five elements in the list and two chains, the first three are absorbed ones and move now.
  // The originals A and B stay for the loops below, which add B and then A, so A ends last and
  // meets the first node.
  for (int n = polysGone.GetCount() - polyChains; n-- > 0;) removed.AddTail(polysGone.RemoveHead());
  for (int n = curvesGone.GetCount() - curveChains; n-- > 0;) removed.AddTail(curvesGone.RemoveHead());
  while (!curvesGone.IsEmpty()) removed.AddTail(curvesGone.RemoveTail());
  while (!polysGone.IsEmpty()) removed.AddTail(polysGone.RemoveTail());
  ReadEventHitCodes();
  return false;
}

void TEJoin::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  if (!m_pPattern || !m_pRemoved || m_bUndone) return;
  m_bUndone = true;
  if (m_bAbsorbedLinked) {
    UndoSwapNodes();
    RelinkWorkNodes();
    RestoreListOrder();
    return;
  }
  // The absorbed elements come back in nodes of their own, kept from now on.
  List().UndoNodesNoRemove(&m_EvNodes, m_pRemoved);
  CPtrArray& absorbed = WorkNodes();
  // Nodes from m_nJoined on are the ones just made for the absorbed elements.
  for (int i = m_nJoined; i < m_EvNodes.GetSize(); ++i) absorbed.Add(m_EvNodes[i]);
  m_EvNodes.SetSize(m_nJoined);
  m_bAbsorbedLinked = true;
  RestoreListOrder();
  FollowSavedPos();
}

void TEJoin::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  if (!m_pPattern || !m_bUndone) return;
  m_bUndone = false;
  RedoSwapNodes();
  UnlinkWorkNodes();
}
