/*
 * Scales the whole pattern by separate x and y factors, in one step. ConfirmSelection notes the
 * arcs and darts, and Continue checks the factors and calls Scale. If the factors differ, Scale
 * first sets the noted elements aside and puts replacements in their nodes. Undo scales by the
 * reciprocals and then restores the elements set aside.
 */
#include "editor/tasks/tescale.h"

#include "editor/tasks/teconverttopolyline.h"
#include "entities/earc.h"
#include "entities/edart.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TEScale, TEModify)

bool TEScale::Scales(const entity* /*e*/) const { return true; }

bool TEScale::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int /*checkCurrent*/,
                               int /*collect*/) {
  if (!EditTask::ConfirmSelection(e, value, mask, minKind, 0, 0) || List().IsEmpty()) return false;
  // Kept apart from the event nodes: they are no selection to give back.
  m_Candidates.RemoveAll();
  // The whole list is searched, selected or not, because the scaling covers the whole pattern.
  for (POSITION pos = List().GetHeadPosition(); pos;) {
    const POSITION at = pos;
    const entity* n = List().GetNextEntity(pos);
    const unsigned kind = KindOf(n);
    if ((kind == EArc::TYPE_ARC || kind == EDart::TYPE_DART) && Scales(n)) m_Candidates.Add(at);
  }
  return true;
}

void TEScale::KeepArcsAndDarts() {
  for (int i = 0; i < m_Candidates.GetSize(); ++i) {
    const POSITION pos = static_cast<POSITION>(m_Candidates[i]);
    entity* e = List().GetEntityAt(pos);
    entity* made = nullptr;
    // A circular arc stretched unequally is no longer circular, so a polyline takes its place. A
    // dart is replaced by its clone, except during Undo, which is about to bring the kept dart
    // back.
    if (KindOf(e) == EArc::TYPE_ARC)
      made = TEConvertToPolyline::PolylineOf(*e);
    else if (KindOf(e) == EDart::TYPE_DART && !m_bUndoing)
      made = e->Clone();
    if (!made) continue;
    made->SetHitCode(-1);
    KeepElement(e);
    // The node stays and only its element changes, so the position noted in m_Kept still leads to
    // it when Undo looks for it.
    List().SetAt(pos, made);
    m_Kept.Add(pos);
  }
}

void TEScale::Transform(tfm2d& t, unsigned flags) {
  List().XForm(t, 1, flags);
  if (m_pOriginals) m_pOriginals->XForm(t, 1, flags);
}

void TEScale::Scale() {
  if (m_dX != m_dY) KeepArcsAndDarts();
  tfm2d t(0.0, 0.0, 0.0, m_dX, m_dY);
  unsigned flags = m_nOptions;
  if (m_nMode & MK_CONTROL) flags |= SCALE_SEAMS;
  Transform(t, flags);
  m_pPattern->UpdateSymTFM();
  FollowSavedPos();
  m_bRedraw = true;
  SnapPtsChanged();
}

bool TEScale::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped || !m_pPattern) return false;
  m_bStepped = true;
  // A zero factor has no reciprocal for Undo to use, and 1 by 1 would change nothing; both cancel
  // the task.
  if (m_dX == 0.0 || m_dY == 0.0 || (m_dX == 1.0 && m_dY == 1.0)) {
    m_bCancel = true;
    return false;
  }
  Removed();
  Scale();
  return false;
}

void TEScale::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  if (!m_pPattern || !m_bStepped || m_bUndone || m_bCancel) return;
  m_bUndone = true;
  CTask::WaitCursor wait;
  // Factors 2 and 4 become 0.5 and 0.25 here, and Redo inverts them again.
  m_dX = 1.0 / m_dX;
  m_dY = 1.0 / m_dY;
  m_bUndoing = true;
  Scale();
  m_bUndoing = false;
  if (m_pRemoved) {
    // The kept elements were set aside before scaling, so they go back only after the reverse
    // scaling, which would otherwise shrink or stretch them.
    List().UndoNodes(m_Kept, *m_pRemoved);
    DropRemoved();
  }
  m_Kept.RemoveAll();
  FollowSavedPos();
}

void TEScale::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  if (!m_pPattern || !m_bUndone) return;
  m_bUndone = false;
  CTask::WaitCursor wait;
  m_dX = 1.0 / m_dX;
  m_dY = 1.0 / m_dY;
  // Undo has dropped the removed elements and emptied m_Kept, so both are built up afresh, as in
  // the first run.
  Removed();
  Scale();
}
