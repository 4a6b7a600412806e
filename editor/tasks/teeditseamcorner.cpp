/*
 * Edits seam corner values through a dialog and makes the edit reversible without copying whole
 * elements. ConfirmSelection finds the tool's elements in the pattern and records their values,
 * Continue runs the dialog, and End compares the present values with the record. Undo exchanges
 * the two sets, which is why it also serves as redo.
 */
#include "editor/tasks/teeditseamcorner.h"

#include <utility>

#include "controls/celldlgs2.h"
#include "entities/entitylist.h"
#include "entities/seam.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEEditSeamCorner, TEModify)

TEEditSeamCorner::Corner TEEditSeamCorner::Read(const entity* e) {
  Corner c;
  c.startStyle = e->GetSeamStartStyle();
  c.endStyle = e->GetSeamEndStyle();
  // Without a seam the width stays 0, which Write takes as no width to set.
  if (e->HasSeam() && e->GetSeam()) c.width = e->GetSeam()->GetWidth();
  return c;
}

void TEEditSeamCorner::Write(entity* e, const Corner& c) {
  e->SetSeamStartStyle(c.startStyle);
  e->SetSeamEndStyle(c.endStyle);
  if (e->HasSeam() && e->GetSeam()) {
    if (c.width > 0.0) {
      // The width is held by both the seam and the element, so the two are set together.
      e->GetSeam()->SetWidth(c.width);
      e->SetSeamWidth(c.width);
    }
    e->GetSeam()->Invalidate();
  }
}

bool TEEditSeamCorner::ConfirmSelection(entity*& /*e*/, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/,
                                        int /*checkCurrent*/, int /*collect*/) {
  if (!m_pPattern || !m_pCorner || m_pCorner->IsEmpty()) return false;
  m_SavedPos = m_pPattern->GetCurPos();
  m_EvNodes.RemoveAll();
  m_Kept.clear();
  for (POSITION pos = m_pCorner->GetHeadPosition(); pos;) {
    entity* element = m_pCorner->GetNextEntity(pos);
    const POSITION at = List().Find(static_cast<CObject*>(element));
    // An element not in the pattern is left out of both lists, so m_Kept[i] belongs to
    // m_EvNodes[i].
    if (!at) continue;
    m_EvNodes.Add(at);
    m_Kept.push_back(Read(element));
  }
  ReadEventHitCodes();
  m_pCurEnt = nullptr;
  return m_EvNodes.GetSize() > 0;
}

bool TEEditSeamCorner::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped || !m_pCorner) return false;
  m_bStepped = true;
  CSeamEndDlg dlg(nullptr, m_pCorner);
  // The dialog changes the elements as its fields change: Cancel has to undo that.
  if (dlg.DoModal() != IDOK) m_bCancel = true;
  // The list belongs to the tool, so the task lets go of the pointer once the dialog is done.
  m_pCorner = nullptr;
  m_bRedraw = true;
  return false;
}

bool TEEditSeamCorner::End() {
  EditTask::End();
  if (!m_pPattern) return false;
  // One difference is enough, including changes left behind by a cancelled dialog.
  for (int i = 0; i < m_EvNodes.GetSize(); ++i)
    if (!(Read(NodeElement(i)) == m_Kept[i])) return true;
  return false;
}

void TEEditSeamCorner::Undo(CDocument* doc) {
  if (!m_bCancel) EditTask::Redo(doc);
  if (!m_pPattern) return;
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    entity* e = NodeElement(i);
    // The present values are read before being overwritten. With style 1 kept and 3 on the
    // element, one call leaves 1 on the element and 3 kept; the next call reverses that.
    Corner now = Read(e);
    Write(e, m_Kept[i]);
    m_Kept[i] = now;
  }
  m_bRedraw = true;
}
