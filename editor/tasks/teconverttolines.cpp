/*
 * Breaks elements into straight lines between neighbouring points. Convert builds all lines of an
 * element before it touches the list, hands the attached elements on from line to line, gives the
 * lines seams and places them from the old node onward. Continue runs this once over the selected
 * nodes and drops those that yield no line.
 */
#include "editor/tasks/teconverttolines.h"

#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/seam.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEConvertToLines, TEModify)

namespace {

// The attached elements of line that lie beyond it move to the next line, next: they
// are measured against the rest of the outline (from its points from), so that those
// measured from the far end keep their places as well.
void PassOnAttached(entity* line, entity* next, const CPoly& pts, int from) {
  if (line->GetDynEntList().IsEmpty()) return;
  CPoly restPts;
  for (int k = from; k < pts.GetSize(); ++k) restPts.Add(pts[k]);
  EPoly rest(restPts);
  line->GetDynEntList().Divide(&rest);
  CDynamicEntityList& moved = rest.GetDynEntList();
  while (!moved.IsEmpty()) {
    auto* e = static_cast<CDynamicEntity*>(moved.RemoveHead());
    next->GetDynEntList().AddTail(e);
    e->Update(next);
  }
}

}  // namespace

bool TEConvertToLines::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                        int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  // A measuring line is a line already.
  DropNodesWhere([](entity* n) { return KindOf(n) < MIN_KIND || dynamic_cast<ELine*>(n); });
  ReadEventHitCodes();
  return ok && m_EvNodes.GetSize() > 0;
}

bool TEConvertToLines::Confirm() {
  WorkNodes();
  Removed();
  return true;
}

bool TEConvertToLines::Convert(int i) {
  const POSITION pos = static_cast<POSITION>(m_EvNodes[i]);
  entity* e = List().GetEntityAt(pos);
  CPoly pts;
  e->GetPoly(pts, false);
  // A closed outline needs its first point again at the end: four corners become five points and
  // so four lines. Points that already end where they start are left alone.
  if (e->IsClosed() && pts.GetSize() > 1 && pts[0] != pts[pts.GetUpperBound()]) pts.Add(pts[0]);
  // Repeated points make no segment.
  CPoly segs;
  for (int k = 0; k < pts.GetSize(); ++k)
    if (k == 0 || pts[k] != pts[k - 1]) segs.Add(pts[k]);
  if (segs.GetSize() < 2) return false;

  const seam* old = e->HasSeam() ? e->GetSeam() : nullptr;
  std::vector<entity*> lines;
  for (int k = 0; k + 1 < segs.GetSize(); ++k) {
    auto* line = new ELine(segs[k], segs[k + 1]);
    line->SetFlagWord(*e);
    // The copied flag word can carry e's seam flag, but the line has no seam until CreateSeam
    // below.
    line->SetSeam(false);
    line->SetHitCode(-1);
    lines.push_back(line);
  }
  lines.front()->GetDynEntList().CloneFrom(e->GetDynEntList(), lines.front());
  for (size_t k = 0; k + 1 < lines.size(); ++k) PassOnAttached(lines[k], lines[k + 1], segs, static_cast<int>(k) + 1);
  if (old) {
    for (entity* line : lines) line->CreateSeam(old->GetWidth(), seam::SEAM_CONNECTS);
    // The last line ends where the element ended, so it takes the old connection setting; the
    // others join the next line.
    lines.back()->GetSeam()->SetConnects(old->GetConnects());
    m_bRedraw = true;
  }
  KeepElement(e);
  List().SetAt(pos, lines.front());
  POSITION after = pos;
  for (size_t k = 1; k < lines.size(); ++k) after = InsertPiece(after, lines[k]);
  return true;
}

bool TEConvertToLines::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped || !m_pPattern) return false;
  m_bStepped = true;
  WorkNodes();
  for (int i = 0; i < m_EvNodes.GetSize();) {
    // A node that fails is dropped, so the same index then holds the next one.
    if (Convert(i))
      ++i;
    else
      DropNode(i);
  }
  if (m_EvNodes.GetSize() == 0) {
    m_bCancel = true;
    return false;
  }
  ReadEventHitCodes();
  if (!m_bRedraw && m_pDC) {
    EraseRemoved();
    DrawEventNodes();
    List().ShowNodes(*m_pDC, *m_pWorkArray);
  }
  SnapPtsChanged();
  return false;
}

void TEConvertToLines::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  UndoReplaced();
}

void TEConvertToLines::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RedoReplaced();
}
