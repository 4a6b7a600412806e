/*
 * Goes through the selected nodes once, on the first drag step, and splits each at the corner its
 * element finds in the dragged frame. Nodes without such a corner, or that do not split, leave the
 * selection unchanged.
 */
#include "editor/tasks/tebreakatcorner.h"

#include "entities/ebezier.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEBreakAtCorner, TEBreak)

bool TEBreakAtCorner::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD /*minKind*/, int checkCurrent,
                                       int collect) {
  return TEBreak::ConfirmSelection(e, value, mask, EPoly::TYPE_POLY, checkCurrent, collect);
}

bool TEBreakAtCorner::Continue(UINT flags, CPoint& point) {
  if (m_bStepped) return false;
  m_bStepped = true;
  EditTask::Continue(flags, point);
  if (!m_pPattern || !m_pDC || !m_pDC->GetTfm()) return false;
  CRect frame(m_StartDevPt.x, m_StartDevPt.y, point.x, point.y);
  // The drag may run in any direction: a press at (50, 80) and a point at (20, 30) give the frame
  // 20, 30, 50, 80.
  frame.NormalizeRect();
  const tfm2d& tfm = *m_pDC->GetTfm();
  Removed();
  // The index moves on only past a node that was split, because DropNode brings the next one to
  // the same index.
  for (int i = 0; i < m_EvNodes.GetSize();) {
    const POSITION pos = static_cast<POSITION>(m_EvNodes[i]);
    entity* e = NodeElement(i);
    int corner = -1;
    if (auto* poly = dynamic_cast<EPoly*>(e))
      corner = poly->FindCornerInRect(frame, tfm);
    else if (auto* bez = dynamic_cast<EBezier*>(e))
      corner = bez->FindCornerInRect(frame, tfm);
    if (corner < 0) {
      DropNode(i);
      continue;
    }
    KeepBroken(pos, e);
    const int split = SplitAtHit(pos, nullptr);
    if (!split) {
      ForgetBroken(pos);
      DropNode(i);
      continue;
    }
    m_nSplits += split;
    ++i;
  }
  if (!m_pRemoved->IsEmpty()) ShowBroken();
  return false;
}
