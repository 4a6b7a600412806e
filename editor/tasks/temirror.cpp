/*
 * Links mirrored copies of the selected elements in before the mirror line and puts a plain
 * reference line into the mirror line's node. That node, m_SavedPos, stays the same throughout, so
 * undo and redo only swap the element in it. After the step the event nodes hold the copies, no
 * longer the elements they were made from.
 */
#include "editor/tasks/temirror.h"

#include <cmath>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEMirror, TEModify)

bool TEMirror::CanMirror() const {
  if (!m_pPattern || !m_SavedPos || !List().IsInList(m_SavedPos) || m_EvNodes.GetSize() < 2) return false;
  entity* line = List().GetEntityAt(m_SavedPos);
  return line->GetStartPt() != line->GetEndPt();
}

bool TEMirror::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  ReadEventHitCodes();
  return ok && e && CanMirror();
}

void TEMirror::ShowSymmetry(bool on) {
  m_pPattern->SetHasSymmetry(on);
  // The transform is brought up to date before the drawing context gets a pointer to it.
  if (on) m_pPattern->UpdateSymTFM();
  if (m_pDC) m_pDC->mirrorTfm = on ? &m_pPattern->GetSymTFM() : nullptr;
  m_bRedraw = true;
}

bool TEMirror::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped || !CanMirror()) return false;
  m_bStepped = true;
  entity* line = List().GetEntityAt(m_SavedPos);
  const point2d s = line->GetStartPt(), e = line->GetEndPt();
  const point2d dir = e - s;
  const double rads = std::atan2(dir.y, dir.x);
  const point2d mid = s.Center(e);
  // Runs backwards so that dropping a node does not shift those still to be checked. The line
  // itself must not be copied, as its image would lie on top of it.
  for (int i = m_EvNodes.GetSize(); i-- > 0;)
    if (m_EvNodes[i] == m_SavedPos) DropNode(i);

  // On the line's own axis a mirror is a flip about the origin.
  CEntityList copies;
  copies.CopyNodes(m_EvNodes, List());
  // For a line from (2, 0) to (2, 4), the point (3, 2) moves to (1, 0), turns to (0, -1), flips to
  // (0, 1) and comes back as (1, 2).
  tfm2d toAxis(0.0, -mid.x, -mid.y, 1.0, 1.0);
  toAxis.Rotate(-rads);
  copies.XForm(toAxis, 1, 1);
  for (POSITION pos = copies.GetHeadPosition(); pos;) copies.GetNextEntity(pos)->HFlip(0.0, 0);
  tfm2d back;
  back.SetRTS(rads, mid.x, mid.y, 1.0, 1.0);
  copies.XForm(back, 1, 1);

  m_EvNodes.RemoveAll();
  while (!copies.IsEmpty()) {
    entity* copy = copies.RemoveHead();
    copy->SetHitCode(-1);
    m_EvNodes.Add(InsertPieceBefore(m_SavedPos, copy));
  }
  ReadEventHitCodes();

  auto* plain = new ELine(s, e);
  plain->SetPlotType(PLOT_REFERENCE, false);
  if (m_pDC) EraseElement(line);
  // The old line is kept before SetAt overwrites its node, as undo swaps it back in.
  KeepElement(line);
  List().SetAt(m_SavedPos, plain);
  m_pCurEnt = plain;
  if (KindOf(line) == KIND_SYMMETRY_LINE) {
    m_bSymmetry = true;
    ShowSymmetry(false);
  } else {
    DrawElement(plain);
    DrawEventNodes();
  }
  SnapPtsChanged();
  return false;
}

void TEMirror::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  if (!m_pPattern || !m_bStepped || m_bUndone || !m_pRemoved || m_pRemoved->IsEmpty()) return;
  m_bUndone = true;
  // Recorded while the copies are still linked, so that redo can restore this order after linking
  // them again.
  KeepListOrder();
  SwapOne(m_SavedPos);
  UnlinkWorkNodes();
  if (m_bSymmetry) ShowSymmetry(true);
  m_bRedraw = true;
}

void TEMirror::Redo(CDocument* doc) {
  if (!m_pPattern || !m_bUndone) return;
  m_bUndone = false;
  SwapOne(m_SavedPos);
  RelinkWorkNodes();
  RestoreListOrder();
  EditTask::Redo(doc);
  if (m_bSymmetry) ShowSymmetry(false);
  m_bRedraw = true;
}
