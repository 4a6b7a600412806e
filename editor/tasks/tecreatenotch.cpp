/*
 * Attaches one new notch to an element. Begin makes it at the clicked distance, End lets the
 * dialog edit a copy and appends the accepted notch to the owner's attached list, and undo and
 * redo take it off and put it back. m_bOwnsNotch follows each move, so the notch is freed by the
 * task or left to the element, not both.
 */
#include "editor/tasks/tecreatenotch.h"

#include "controls/createdlgs.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(TECreateNotch, TEAttach)

bool TECreateNotch::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int /*hitCode*/) {
  if (!e || !e->IsSelected() || !e->CanHaveSeam()) return false;
  ShowCursor(CURSOR_NOTCH);
  return true;
}

TECreateNotch::~TECreateNotch() {
  if (m_bOwnsNotch) delete m_pNewNotch;
}

void TECreateNotch::Begin(CPoint& point) {
  TEAttach::Begin(point);
  if (!m_pCurEnt) return;
  m_pNewNotch = new ENotch(m_dClickDistance, m_pCurEnt, 0);
  m_bOwnsNotch = true;
}

bool TECreateNotch::End() {
  entity* owner = EndOnOwner();
  if (!owner) return false;
  ENotch copy(*m_pNewNotch);
  FreeNotchDlg dlg(nullptr, m_pDC, &copy);
  dlg.m_dElemLength = owner->GetLength();
  if (dlg.DoModal() != IDOK) {
    m_bCancel = true;
    return false;
  }
  m_pNewNotch->SetDistance(copy.GetDistance());
  m_pNewNotch->SetStyle(copy.GetStyle());
  m_pNewNotch->SetPlotType(copy.GetPlotType());
  m_pNewNotch->SetInternal(copy.IsInternal());
  m_pNewNotch->SetFromEnd(copy.IsFromEnd());
  m_pNewNotch->SetDepth(copy.GetDepth());
  m_pNewNotch->SetWidth(copy.GetWidth());
  m_pNewNotch->SetPerSizeInc(copy.GetPerSizeInc());
  m_pNewNotch->Update(owner);
  if (m_pDC) {
    m_pDC->Erasing();
    owner->Show(*m_pDC, true);
  }
  CDynamicEntityList& attached = owner->GetDynEntList();
  // The count before adding is the new notch's place among the notches: with two there already it
  // gets index 2, the third.
  m_nNotchIndex = attached.CountKind(RUNTIME_CLASS(ENotch));
  attached.AddTail(m_pNewNotch);
  m_bOwnsNotch = false;
  if (m_pDC) {
    m_pDC->Drawing();
    owner->Show(*m_pDC, true);
  }
  KeepOwner(owner);
  m_SavedPos = m_OwnerPos;
  return true;
}

void TECreateNotch::Undo(CDocument* /*doc*/) {
  entity* owner = Owner();
  if (m_bHeld || !owner) return;
  CDynamicEntityList& attached = owner->GetDynEntList();
  int index = 0;
  for (POSITION pos = attached.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); pos;) {
    // GetNextOfKind moves pos on, so the place to remove is saved first.
    const POSITION at = pos;
    CDynamicEntity* notch = attached.GetNextOfKind(pos, RUNTIME_CLASS(ENotch));
    if (index++ != m_nNotchIndex) continue;
    attached.RemoveAt(at);
    // The pointer is read from the list again, as undo finds the notch by its index.
    m_pNewNotch = static_cast<ENotch*>(notch);
    m_bOwnsNotch = true;
    m_bHeld = true;
    return;
  }
}

void TECreateNotch::Redo(CDocument* /*doc*/) {
  entity* owner = Owner();
  if (!m_bHeld || !owner || !m_pNewNotch) return;
  // Appending makes it the last notch again, which fits m_nNotchIndex when later notches have been
  // undone too.
  owner->GetDynEntList().AddTail(m_pNewNotch);
  m_pNewNotch->Update(owner);
  m_bOwnsNotch = false;
  m_bHeld = false;
}
