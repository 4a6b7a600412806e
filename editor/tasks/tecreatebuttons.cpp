/*
 * Edits the button row of one element. Begin prepares m_pNewRow, a copy of the element's row or an
 * empty one; End lets the dialog change a second copy, writes the accepted values to m_pNewRow and
 * hands it to the element. The replaced row stays in m_pStoredRow, and undo and redo exchange it
 * with the row on the element.
 */
#include "editor/tasks/tecreatebuttons.h"

#include "controls/createdlgs.h"
#include "entities/buttons.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(TECreateButtons, TEAttach)

namespace {

// The element's first button row and its place in the attached list.
EButtons* FirstButtonRow(entity* owner, POSITION* where = nullptr) {
  const CDynamicEntityList& attached = owner->GetDynEntList();
  POSITION pos = attached.GetHeadPositionOfKind(RUNTIME_CLASS(EButtons));
  if (where) *where = pos;
  return pos ? static_cast<EButtons*>(attached.GetElementAt(pos)) : nullptr;
}

}  // namespace

bool TECreateButtons::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int /*hitCode*/) {
  if (e && !e->IsSelected()) return false;
  ShowCursor(e ? CURSOR_SELECTED : CURSOR_NO_ELEMENT);
  return true;
}

TECreateButtons::~TECreateButtons() {
  delete m_pNewRow;
  delete m_pStoredRow;
}

void TECreateButtons::Begin(CPoint& point) {
  TEAttach::Begin(point);
  if (!m_pCurEnt) return;
  EButtons* row = FirstButtonRow(m_pCurEnt);
  m_pNewRow = row ? new EButtons(*row) : new EButtons(0, m_pCurEnt);
}

bool TECreateButtons::End() {
  entity* owner = EndOnOwner();
  if (!owner) return false;
  EButtons copy(*m_pNewRow);
  NewButtonDlg dlg(nullptr, m_pDC, &copy);
  dlg.m_dElemLength = owner->GetLength();
  dlg.m_pOwner = owner;
  POSITION rowPos = nullptr;
  EButtons* old = FirstButtonRow(owner, &rowPos);
  // An empty row where there was none would change nothing, so it counts as a cancel; m_pNewRow is
  // then left to the destructor.
  if (dlg.DoModal() != IDOK || (!old && copy.GetNumButtons() == 0)) {
    m_bCancel = true;
    return false;
  }
  EButtons* row = m_pNewRow;
  row->SetNumButtons(copy.GetNumButtons());
  row->SetPlotType(copy.GetPlotType());
  row->SetButtonStyle(copy.GetButtonStyle());
  row->SetStartEndDistance(copy.GetDistanceFromStart(), copy.GetDistanceFromEnd());
  row->SetBtnRadius(copy.GetBtnRadius());
  row->SetBtnLength(copy.GetBtnLength());
  row->MoveButtonHolesFrom(&copy);
  m_SavedPos = nullptr;
  if (m_pDC) {
    m_pDC->Erasing();
    owner->Show(*m_pDC, true);
  }
  CDynamicEntityList& attached = owner->GetDynEntList();
  if (old) {
    m_pStoredRow = old;
    if (row->GetNumButtons() > 0) {
      attached.SetAt(rowPos, row);
    } else {
      attached.RemoveAt(rowPos);
      // No buttons means the element ends up without a row, so the unused one is freed here.
      delete row;
    }
  } else {
    attached.AddTail(row);
  }
  // The row now belongs to the element or is gone; a pointer left here would be deleted again by
  // the destructor.
  m_pNewRow = nullptr;
  attached.Update(owner);
  if (m_pDC) {
    m_pDC->Drawing();
    owner->Show(*m_pDC, true);
  }
  KeepOwner(owner);
  return true;
}

void TECreateButtons::SwapRows() {
  entity* owner = Owner();
  if (!owner) return;
  CDynamicEntityList& attached = owner->GetDynEntList();
  POSITION pos = nullptr;
  EButtons* current = FirstButtonRow(owner, &pos);
  // Two rows change places, a row only on the element is taken off, and one only in the task is
  // appended.
  if (current && m_pStoredRow)
    attached.SetAt(pos, m_pStoredRow);
  else if (current)
    attached.RemoveAt(pos);
  else if (m_pStoredRow)
    attached.AddTail(m_pStoredRow);
  // Null when the element had no row, so the next swap takes the added row off again.
  m_pStoredRow = current;
  attached.Update(owner);
}

void TECreateButtons::Undo(CDocument* /*doc*/) {
  // A second undo in a row would swap the rows back, so m_bHeld stops it.
  if (m_bHeld) return;
  SwapRows();
  m_bHeld = true;
}

void TECreateButtons::Redo(CDocument* /*doc*/) {
  if (!m_bHeld) return;
  SwapRows();
  m_bHeld = false;
}
