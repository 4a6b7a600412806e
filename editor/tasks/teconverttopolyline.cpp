/*
 * Replaces elements by polylines built from their points. PolylineOf makes the new element and
 * Continue puts it at the old element's list position, so the nodes in m_EvNodes stay valid and
 * undo and redo need only swap contents at those nodes.
 */
#include "editor/tasks/teconverttopolyline.h"

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEConvertToPolyline, TEModify)

bool TEConvertToPolyline::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                           int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  DropNodesWhere([](entity* n) { return KindOf(n) < MIN_KIND || KindOf(n) == EPoly::TYPE_POLY; });
  ReadEventHitCodes();
  return ok && m_EvNodes.GetSize() > 0;
}

bool TEConvertToPolyline::Confirm() {
  Removed();
  return true;
}

EPoly* TEConvertToPolyline::PolylineOf(const entity& e) {
  CPoly pts;
  e.GetPoly(pts, false);
  if (pts.GetSize() < 2) return nullptr;
  auto* poly = new EPoly(pts);
  TakeOver(*poly, e);
  poly->SetHitCode(-1);
  const unsigned kind = KindOf(&e);
  if (kind == EArc::TYPE_ARC || kind == EBezier::TYPE_BEZIER) {
    poly->SetCurve(true);
    // The outline follows the smoothed line.
    CopySeam(*poly, e);
  }
  return poly;
}

bool TEConvertToPolyline::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped || !m_pPattern) return false;
  m_bStepped = true;
  Removed();
  for (int i = 0; i < m_EvNodes.GetSize();) {
    const POSITION pos = static_cast<POSITION>(m_EvNodes[i]);
    entity* e = List().GetEntityAt(pos);
    EPoly* poly = PolylineOf(*e);
    if (!poly) {
      // The index stays put because the next node moves into this place.
      DropNode(i);
      continue;
    }
    // With a seam involved, m_bRedraw takes the place of the piecewise erase and draw below.
    if (poly->HasSeam()) m_bRedraw = true;
    e->SetHitCode(-1);
    // The original is kept before SetAt overwrites its position, or undo would have nothing to
    // swap back.
    KeepElement(e);
    List().SetAt(pos, poly);
    ++i;
  }
  // Nothing was kept, so no element had enough points to convert.
  if (m_pRemoved->IsEmpty()) {
    m_bCancel = true;
    return false;
  }
  if (!m_bRedraw) {
    EraseRemoved();
    DrawEventNodes();
  }
  ReadEventHitCodes();
  SnapPtsChanged();
  return false;
}

void TEConvertToPolyline::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  UndoSwapNodes();
}

void TEConvertToPolyline::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RedoSwapNodes();
}
