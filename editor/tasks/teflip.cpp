/*
 * Mirrors the elements of the event nodes in place, once, on the first drag step, and repeats the
 * same flip for both undo and redo.
 */
#include "editor/tasks/teflip.h"

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEFlip, TEModify)

void TEFlip::Flip() {
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    entity* e = NodeElement(i);
    if (m_bHorizontal)
      e->HFlip(m_AccumMove.y, 0);
    else
      e->VFlip(m_AccumMove, 0);
  }
}

bool TEFlip::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped || !m_pPattern) return false;
  m_bStepped = true;
  EraseEventNodes();
  point2d min, max;
  List().MinMaxNodes(m_EvNodes, min, max);
  // Kept in the field because undo must flip about this very point.
  m_AccumMove = min.Center(max);
  Flip();
  DrawEventNodes();
  SnapPtsChanged();
  return false;
}

void TEFlip::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  if (m_pPattern && m_bStepped) Flip();
}

void TEFlip::Redo(CDocument* doc) { Undo(doc); }
