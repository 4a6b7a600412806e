/*
 * Picks the owner under the press, follows the snap point during the drag and hands the owner out
 * at the end, so that a derived task can store its place with KeepOwner.
 */
#include "editor/tasks/teattach.h"

#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TEAttach, TENew)

void TEAttach::Begin(CPoint& point) {
  BeginFromView(point);
  m_pCurEnt = PickAttachOwner(point - (m_pDC ? m_pDC->GetOrigin() : CPoint()), m_dClickDistance);
  if (!m_pCurEnt) m_bCancel = true;
  m_bHeld = false;
}

bool TEAttach::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  SnapMove(flags);
  SetSnapCursor(flags);
  return (flags & MK_RBUTTON) != 0;
}

entity* TEAttach::EndOnOwner() {
  if (m_bCancel) m_pCurEnt = nullptr;
  entity* owner = m_pCurEnt;
  TENew::End();
  return owner;
}

void TEAttach::KeepOwner(entity* owner) {
  m_pPattern->SetCurEnt(owner);
  m_OwnerPos = m_pPattern->GetCurPos();
}

entity* TEAttach::Owner() const {
  // The stored position is looked up before use, because the element may have left the list since.
  if (!m_pPattern || !m_OwnerPos || !m_pPattern->GetEntList().IsInList(m_OwnerPos)) return nullptr;
  return m_pPattern->GetEntList().GetEntityAt(m_OwnerPos);
}
