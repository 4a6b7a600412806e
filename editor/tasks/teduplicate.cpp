/*
 * Adds shifted clones of the selection and supplies the steps shared by tasks that add elements.
 * The first Continue records the sources and calls the virtual Make, which creates and inserts the
 * elements; AddedAll then turns the work nodes into the event nodes. Undo unlinks those nodes and
 * selects the sources again, redo does the reverse, and m_bIn follows whether the additions are in
 * the pattern.
 */
#include "editor/tasks/teduplicate.h"

#include "entities/entitylist.h"
#include "entities/seam.h"
#include "geometry/colordc.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEDuplicate, TEModify)

point2d TEDuplicate::DuplicateOffset;

void TEDuplicate::MakeNew(entity& e) {
  e.SetSelected(true);
  e.SetRoundTrip(false);
  e.SetHitCode(-1);
  // A clone may carry its source's seam joins, which do not hold for the new element, so they are
  // cleared and the seam is marked for recalculation.
  if (seam* s = e.GetSeam()) {
    s->SetConnects(0);
    s->SetMet(0);
    s->Invalidate();
  }
}

bool TEDuplicate::Confirm() {
  Removed();
  return true;
}

bool TEDuplicate::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                   int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  ReadEventHitCodes();
  return ok && m_EvNodes.GetSize() > 0;
}

bool TEDuplicate::Continue(UINT flags, CPoint& point) {
  // Continue can be called repeatedly during a drag; without this guard each call would add
  // another set.
  if (m_bStepped) return false;
  m_bStepped = true;
  EditTask::Continue(flags, point);
  if (m_pPattern) {
    // The sources are saved before Make, because AddedAll overwrites the event nodes with the new
    // ones.
    m_Sources.Copy(m_EvNodes);
    Make();
  }
  return false;
}

void TEDuplicate::Make() {
  std::vector<entity*> made;
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    entity* copy = NodeElement(i)->Clone();
    MakeNew(*copy);
    point2d by = DuplicateOffset;
    copy->Move(by, 0x100);
    made.push_back(copy);
  }
  DeselectSources();
  InsertBeforeCurrent(made);
  for (entity* e : made) Draw(e);
}

void TEDuplicate::DeselectSources() {
  for (int i = 0; i < m_Sources.GetSize(); ++i) {
    entity* e = List().GetEntityAt(static_cast<POSITION>(m_Sources[i]));
    if (!e || !e->IsSelected()) continue;
    if (m_pDC && m_pDC->IsDCValid())
      e->SelToggle(*m_pDC, false);
    else
      e->SetSelected(false);
  }
}

void TEDuplicate::InsertBeforeCurrent(const std::vector<entity*>& made) {
  // A saved position that has left the list cannot be used for inserting, so the elements are then
  // appended.
  const POSITION at = m_SavedPos && List().IsInList(m_SavedPos) ? m_SavedPos : nullptr;
  // Inserting each one before the same node keeps their order: A then B before X gives A, B, X.
  for (entity* e : made) WorkNodes().Add(at ? List().InsertBefore(at, e) : List().AddTail(e));
  AddedAll();
}

// The returned position lets a caller pass it as the next after and so build a run in order.
POSITION TEDuplicate::AddNew(entity* e, POSITION after) {
  const POSITION pos = after ? List().InsertAfter(after, e) : List().AddTail(e);
  WorkNodes().Add(pos);
  return pos;
}

void TEDuplicate::AddedAll() {
  m_EvNodes.Copy(WorkNodes());
  ReadEventHitCodes();
  m_bIn = m_EvNodes.GetSize() > 0;
}

void TEDuplicate::Draw(entity* e) { DrawElement(e); }

bool TEDuplicate::End() {
  EditTask::End();
  return m_bIn;
}

void TEDuplicate::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  // Linked back at the end by redo, the new elements are then put where they were.
  KeepListOrder();
  UnlinkWorkNodes();
  if (m_pPattern)
    for (int i = 0; i < m_Sources.GetSize(); ++i)
      if (entity* e = List().GetEntityAt(static_cast<POSITION>(m_Sources[i]))) e->SetSelected(true);
  m_bIn = false;
}

void TEDuplicate::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  // Undo selected the sources again, so redo has to clear them before the new elements return.
  DeselectSources();
  RelinkWorkNodes();
  RestoreListOrder();
  m_bIn = m_pWorkArray && m_pWorkArray->GetSize() > 0;
}
