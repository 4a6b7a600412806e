/*
 * Turns seams into pattern elements in one pass. Continue first updates the seam closures and adds
 * the corner lines, then drops elements without a seam and runs Convert on the rest. Convert keeps
 * the original for undo, puts a replacement at its node and hands the seam pieces to Insert. The
 * corner lines have to come first, since they read seams that Convert takes away.
 */
#include "editor/tasks/teconvertseams.h"

#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "entities/seam.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEConvertSeams, TEModify)

bool TEConvertSeams::ConfirmSelection(entity*& e, WORD /*value*/, WORD mask, WORD minKind, int checkCurrent,
                                      int collect) {
  const bool ok = EditTask::ConfirmSelection(e, FLAG_SELECTED, mask, minKind, checkCurrent, collect);
  DropNodesWhere([](entity* n) { return KindOf(n) == EText::TYPE_TEXT || KindOf(n) == EPoint::TYPE_POINT; });
  ReadEventHitCodes();
  return ok && m_EvNodes.GetSize() > 0;
}

bool TEConvertSeams::Confirm() {
  WorkNodes();
  Removed();
  return true;
}

void TEConvertSeams::Insert(entity* piece, bool atHead) {
  if (!atHead) {
    AddPiece(piece, false);
  } else if (m_LastAtHead) {
    // Going in after the last head piece keeps A, B, C in that order; adding each at the head
    // would give C, B, A.
    m_LastAtHead = InsertPiece(m_LastAtHead, piece);
  } else {
    m_LastAtHead = AddPiece(piece, true);
  }
}

void TEConvertSeams::AddCornerLines() {
  CPtrArray group;
  int closed = 0;
  for (int from = 0; from < m_EvNodes.GetSize();) {
    from = List().GetNextSeamGroup(m_EvNodes, from, group, closed);
    for (int k = 0; k + 1 < group.GetSize(); ++k) {
      entity* r = List().GetEntityAt(static_cast<POSITION>(group[k]));
      entity* s = List().GetEntityAt(static_cast<POSITION>(group[k + 1]));
      seam* rs = r->HasSeam() ? r->GetSeam() : nullptr;
      seam* ss = s->HasSeam() ? s->GetSeam() : nullptr;
      // A corner line needs a seam on both elements, an open first element, a first seam with
      // connects set and a second with met set.
      if (!rs || !ss || r->IsClosed() || !rs->GetConnects() || !ss->GetMet()) continue;
      rs->Validate();
      ss->Validate();
      const point2d a = rs->EndPt(), b = ss->StartPt();
      if (a.DistanceTo(b) <= MIN_CORNER_LINE) continue;
      auto* corner = new ELine(a, b);
      corner->SetPlotType(PLOT_CUT, false);
      AddPiece(corner, false);
    }
  }
}

void TEConvertSeams::Convert(int i) {
  const POSITION pos = static_cast<POSITION>(m_EvNodes[i]);
  entity* e = List().GetEntityAt(pos);
  KeepElement(e);
  if (e->GetSeam()) e->GetSeam()->Validate();
  CEntityList pieces;
  entity* outline = e->GetSeamEntities(pieces);
  if (dynamic_cast<EDart*>(e) && outline) {
    // The outline takes the dart's node, and each piece goes to the head or the end by its own
    // round-trip flag.
    List().SetAt(pos, outline);
    while (!pieces.IsEmpty()) {
      entity* piece = pieces.RemoveHead();
      Insert(piece, piece->IsRoundTrip());
    }
    return;
  }
  entity* copy = e->Clone();
  copy->SetHitCode(-1);
  List().SetAt(pos, copy);
  // Read before the flag is cleared below, because the pieces still need it to choose the head or
  // the end of the list.
  const bool perimeter = copy->IsRoundTrip();
  if (outline) {
    copy->GetDynEntList().MoveToSeam(outline);
    if (perimeter) copy->SetRoundTrip(false);
  }
  while (!pieces.IsEmpty()) Insert(pieces.RemoveHead(), perimeter);
  copy->DestroySeam();
}

bool TEConvertSeams::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  // Later calls stop here, so the elements are converted once.
  if (m_bStepped || !m_pPattern) return false;
  m_bStepped = true;
  m_pPattern->UpdateSeamClosures();
  AddCornerLines();
  DropNodesWhere([](entity* n) { return !(n->HasSeam() && n->GetSeam()); });
  if (m_EvNodes.GetSize() == 0 && WorkNodes().GetSize() == 0) {
    m_bCancel = true;
    return false;
  }
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) Convert(i);
  ReadEventHitCodes();
  m_bRedraw = true;
  return false;
}

void TEConvertSeams::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  UndoReplaced();
}

void TEConvertSeams::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RedoReplaced();
}
