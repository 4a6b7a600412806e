/*
 * Toggles the symmetry line in a single step by putting a new line at the old element's list
 * position and keeping the old element in the removed list. The pattern's symmetry flag has to
 * change along with that exchange, and the mirror transform is refreshed after both. Because the
 * exchange and the flag flip are each their own inverse, the same code serves undo and redo.
 */
#include "editor/tasks/tesetsymmetryline.h"

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/colordc.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TESetSymmetryLine, TEModify)

bool TESetSymmetryLine::CanBeSymmetryLine(entity* e) {
  if (auto* line = dynamic_cast<ELine*>(e)) return line->GetEntType() == ELine::TYPE_LINE;
  if (auto* poly = dynamic_cast<EPoly*>(e)) return poly->GetSize() == 2;
  return false;
}

bool TESetSymmetryLine::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int /*checkCurrent*/,
                                         int /*collect*/) {
  // Clearing needs no selected line, so only the current position is noted.
  if (m_pPattern && m_pPattern->HasSymmetry()) {
    m_SavedPos = m_pPattern->GetCurPos();
    return true;
  }
  return EditTask::ConfirmSelection(e, value, mask, minKind, 1, 0);
}

// The transform is updated before the context is pointed at it; the pointer becomes null when
// symmetry goes off, which stops the mirroring.
void TESetSymmetryLine::FollowSymmetry() {
  m_pPattern->UpdateSymTFM();
  if (!m_pDC) return;
  // The context mirrors through the pattern's own transform, which the pattern keeps
  // up to date.
  m_pDC->mirrorTfm = m_pPattern->HasSymmetry() ? const_cast<tfm2d*>(&m_pPattern->GetSymTFM()) : nullptr;
}

bool TESetSymmetryLine::Continue(UINT flags, CPoint& point) {
  if (m_bStepped) return false;
  m_bStepped = true;
  EditTask::Continue(flags, point);
  // Taken as cancelled until the replacement is complete, so every early return below leaves the
  // task cancelled.
  m_bCancel = true;
  if (!m_pPattern) return false;
  if (m_pPattern->HasSymmetry()) {
    m_pPattern->UpdateSymTFM();
    ELine* sym = m_pPattern->GetSymLine();
    const POSITION pos = sym ? List().Find(static_cast<const CObject*>(static_cast<const entity*>(sym))) : nullptr;
    if (!pos) return false;
    m_pPattern->SetHasSymmetry(false);
    List().SetAt(pos, new ELine(sym->start, sym->end));
    KeepElement(sym);
    m_LinePos = pos;
  } else {
    entity* e = m_SavedPos && List().IsInList(m_SavedPos) ? List().GetEntityAt(m_SavedPos) : nullptr;
    if (!CanBeSymmetryLine(e)) return false;
    auto* sym = new ELine(e->GetStartPt(), e->GetEndPt());
    sym->MakeSymLine(true);
    // The new line takes over the list position first; only then does the removed list receive the
    // old element.
    List().SetAt(m_SavedPos, sym);
    KeepElement(e);
    m_LinePos = m_SavedPos;
    m_pPattern->SetHasSymmetry(true);
  }
  m_pCurEnt = List().GetEntityAt(m_LinePos);
  FollowSymmetry();
  m_bRedraw = true;
  m_bCancel = false;
  return true;
}

void TESetSymmetryLine::Undo(CDocument* doc) {
  if (!m_LinePos || !m_pPattern) return;
  EditTask::Redo(doc);
  SwapOne(m_LinePos);
  m_pPattern->SetHasSymmetry(!m_pPattern->HasSymmetry());
  FollowSymmetry();
  m_bRedraw = true;
}
