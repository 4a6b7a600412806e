/*
 * Removes the vertices of selected polylines that fall inside a dragged frame. Selection gathers
 * the polyline nodes, Continue turns the press point and the current point into a box in inches,
 * and ChangeNodes applies the removal to each polyline while keeping copies. The number changed
 * decides what End reports, and undo and redo swap the polylines with their copies.
 */
#include "editor/tasks/tedeletepointsbyframe.h"

#include <algorithm>

#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/colordc.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEDeletePointsByFrame, TEModify)

bool TEDeletePointsByFrame::ConfirmSelection(entity*& e, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/,
                                             int /*checkCurrent*/, int collect) {
  // The caller's filter is ignored; the fixed one for selected polylines is used instead.
  const bool ok = EditTask::ConfirmSelection(e, SELECTED_POLYLINE, SELECTED_KIND_MASK, 0, 0, collect);
  m_EvNodes.FreeExtra();
  ReadEventHitCodes();
  return ok;
}

bool TEDeletePointsByFrame::Confirm() {
  Removed();
  return true;
}

int TEDeletePointsByFrame::ChangeNodes(const std::function<bool(EPoly&)>& change) {
  int changed = 0;
  // The index moves on only after a change. If the second of three nodes is dropped, the third
  // slides into index 1 and is handled next.
  for (int i = 0; i < m_EvNodes.GetSize();) {
    auto* poly = dynamic_cast<EPoly*>(NodeElement(i));
    // The copy has to come before the change, which works in place. It is dropped again when
    // nothing changed, so copies exist only for nodes that stay.
    if (poly) KeepCopy(*poly);
    if (poly && change(*poly)) {
      poly->Invalidate();
      // One changed polyline with a seam asks for a full redraw, and the separate erasing and
      // drawing below is then skipped for all of them.
      if (poly->HasSeam()) m_bRedraw = true;
      ++changed;
      ++i;
      continue;
    }
    if (poly) DropKeptCopy();
    DropNode(i);
  }
  if (!m_bRedraw) {
    EraseRemoved();
    DrawEventNodes();
  }
  return changed;
}

bool TEDeletePointsByFrame::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_pPattern) return false;
  CPoint at = point;
  if (m_pDC) at -= m_pDC->GetOrigin();
  CRect frame(m_StartDevPt.x, m_StartDevPt.y, at.x, at.y);
  frame.NormalizeRect();
  const point2d a = ToInches(CPoint(frame.left, frame.top)), b = ToInches(CPoint(frame.right, frame.bottom));
  // Sorted again in inches, because the conversion from device units need not keep the order along
  // an axis.
  const point2d lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
  Removed();
  m_nChanged = ChangeNodes([&](EPoly& poly) { return poly.GetCPoly().RemoveMinMax(lo, hi, poly.IsClosed(), 1) != 0; });
  return false;
}

bool TEDeletePointsByFrame::End() {
  EditTask::End();
  return m_nChanged > 0;
}

void TEDeletePointsByFrame::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  UndoSwapNodes();
}

void TEDeletePointsByFrame::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RedoSwapNodes();
}
