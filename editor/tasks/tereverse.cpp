/*
 * Reverses the selected elements together with what is attached to them. ConfirmSelection filters
 * out kinds without a direction, and Continue, Undo and Redo all run the same ReverseNodes, since
 * a second reversal cancels the first. Only Continue erases and draws.
 */
#include "editor/tasks/tereverse.h"

#include "entities/buttons.h"
#include "entities/entitylist.h"
#include "entities/seam.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEReverse, TEModify)

bool TEReverse::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  DropNodesWhere([](entity* n) { return KindOf(n) < MIN_KIND; });
  ReadEventHitCodes();
  // A nonzero checkCurrent lets the task go on even if the filter has emptied the selection.
  return ok && (checkCurrent || m_EvNodes.GetSize() > 0);
}

void TEReverse::ReverseWithAttached(entity* e) {
  e->Reverse();
  CDynamicEntityList& attached = e->GetDynEntList();
  attached.Reverse();
  // A button row measures its two margins from the ends, which have changed places.
  for (POSITION pos = attached.GetHeadPositionOfKind(RUNTIME_CLASS(EButtons)); pos;) {
    auto* row = static_cast<EButtons*>(attached.GetNextOfKind(pos, RUNTIME_CLASS(EButtons)));
    // Margins of 1 and 3 become 3 and 1, so the row keeps its place on the reversed element.
    row->SetStartEndDistance(row->GetDistanceFromEnd(), row->GetDistanceFromStart());
  }
  // Has to follow the reversals and the margin swap, so that the attached elements are updated
  // from the final state of both.
  attached.Update(e);
  if (e->HasSeam() && e->GetSeam()) {
    e->GetSeam()->Invalidate();
    e->GetSeam()->Validate();
  }
}

void TEReverse::ReverseNodes() {
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) ReverseWithAttached(NodeElement(i));
}

bool TEReverse::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_pPattern) return false;
  EraseEventNodes();
  ReverseNodes();
  DrawEventNodes();
  return false;
}

void TEReverse::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  ReverseNodes();
}

void TEReverse::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  ReverseNodes();
}
