/*
 * Runs the notch dialog once on a single element, which the dialog edits directly. A copy made
 * beforehand serves undo and redo by swapping, and is discarded when the dialog is cancelled. With
 * no element to edit, the task marks itself cancelled.
 */
#include "editor/tasks/teeditnotches.h"

#include "controls/notchlist.h"
#include "entities/entitylist.h"
#include "model/epattern.h"
#include "model/viewbase.h"

IMPLEMENT_DYNAMIC(TEEditNotches, TEModify)

bool TEEditNotches::Confirm() {
  Removed();
  return true;
}

bool TEEditNotches::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                     int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  // Cut down to one node before the hit codes are read, so that the codes match the remaining
  // node.
  if (m_EvNodes.GetSize() > 1) m_EvNodes.SetSize(1);
  ReadEventHitCodes();
  return ok;
}

bool TEEditNotches::Continue(UINT flags, CPoint& point) {
  if (m_bStepped) return false;
  m_bStepped = true;
  EditTask::Continue(flags, point);
  if (!m_pPattern || m_EvNodes.GetSize() == 0) {
    m_bCancel = true;
    return false;
  }
  entity* e = NodeElement(0);
  // Has to precede the dialog; a later copy would already contain the edits.
  KeepCopy(*e);
  EditNotchesDlg dlg(e, nullptr, m_pDC, m_pView);
  if (dlg.DoModal() != IDOK) {
    // The dialog put the notches back itself.
    DropKeptCopy();
    // Repaints the view, since the dialog may have shown notches that are now withdrawn.
    if (m_pView) m_pView->GetHost().Invalidate();
    m_bCancel = true;
  }
  return false;
}

void TEEditNotches::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  UndoSwapNodes();
}

void TEEditNotches::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RedoSwapNodes();
}
