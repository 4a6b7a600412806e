/*
 * Carries a newly drawn element from its first point into the pattern and through undo. Begin
 * settles the start point and clears the current element; a derived task then hands over its
 * element with SetNewElement, reshapes it between EraseNew and DrawNew, and calls AppendCreated
 * after End unless it was cancelled. Two flags decide who frees the element: m_bOwnsNew while it
 * is unfinished, m_bHeld between Undo and Redo. Undo and Redo rely on the node position that
 * AppendCreated saved.
 */
#include "editor/tenew.h"

#include <cmath>

#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/colordc.h"
#include "geometry/geomdefs.h"
#include "model/epattern.h"
#include "platform/cmdtarget.h"
#include "platform/hooks.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"

IMPLEMENT_DYNAMIC(TENew, EditTask)

TENew::TENew(ColorDC* dc, UINT mode, EPattern* pattern) : EditTask(dc, mode, pattern) {
  m_bReCenterAtEnd = false;
}

TENew::~TENew() {
  // After a redo the element is the pattern's again, so only a held one may be freed here.
  if (m_bHeld && m_pRemoved) m_pRemoved->DestroyAll();
  DropNewElement();
}

void TENew::BeginFromView(CPoint& point) {
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  // The qualified call avoids virtual dispatch: a derived Begin that calls this helper would
  // otherwise call itself without end.
  TENew::Begin(p);
}

void TENew::Begin(CPoint& point) {
  m_bSnapPtsLoaded = false;
  if (m_pDC && m_pDC->startPtGiven) {
    m_StartPt = m_pDC->startPt;
    // The given point serves one task only; with the flag cleared, the next Begin takes the mouse
    // point.
    m_pDC->startPtGiven = false;
    m_pDC->startPt = point2d();
  } else {
    m_StartPt = ToInches(point);
  }
  m_CurPt = m_StartPt;
  InitTask();
  InitSnap();
  ShowCursor(CURSOR_CREATE);
  m_SnapPt = m_CurPt;
  m_StartDevPt = ToDevice(m_StartPt);
  if (m_nMode & MK_CONTROL) {
    SnapMove(MK_CONTROL);
    if (m_bSnapped) {
      // All three start values move to the snapped point together, so StartDevNear and typed
      // offsets measure from the same place.
      m_PrevPt = m_StartPt = m_SnapPt;
      m_StartDevPt = ToDevice(m_StartPt);
    }
    // Later points snap by the flags of their own mouse messages.
    m_nMode &= ~MK_CONTROL;
  }
}

bool TENew::Cancel() {
  // Set before End, which is virtual: the derived End and this one both read the flag to decide
  // whether the element is kept.
  m_bCancel = true;
  End();
  return true;
}

bool TENew::End() {
  SetCreationPrompt("Mouse Pt");
  SetCreationMode(0);
  if (m_bCancel) DropNewElement();
  return EditTask::End();
}

void TENew::InitTask() {
  DropNewElement();
  m_pCurEnt = nullptr;
}

// Any unfinished element is deleted first, so e must not be the one the task already owns.
void TENew::SetNewElement(entity* e) {
  DropNewElement();
  m_pCurEnt = e;
  m_bOwnsNew = e != nullptr;
}

void TENew::AppendCreated() {
  m_SavedPos = m_pPattern->GetEntList().AddTail(m_pCurEnt);
  m_pPattern->SetCurPos(m_SavedPos);
  m_bOwnsNew = false;
}

void TENew::EraseNew() {
  if (!m_pDC || !m_pCurEnt) return;
  m_pDC->Erasing();
  m_pCurEnt->Show(*m_pDC, true);
}

void TENew::DrawNew() {
  if (m_pDC && m_pCurEnt) {
    m_pDC->Drawing();
    m_pCurEnt->Show(*m_pDC, true);
  }
  ReportEventStatus(this, m_bSnapped, nullptr);
}

bool TENew::RefuseTyped() {
  MessageBeep(-1);
  return false;
}

entity* TENew::PickAttachOwner(const CPoint& point, double& distance) {
  // Stays -1 on the early refusals; a distance still negative after the measurement also means no
  // owner.
  distance = -1.0;
  if (!m_pPattern || !m_pDC || !m_pDC->GetTfm()) return nullptr;
  entity* e = m_pPattern->MouseDown(point, *m_pDC->GetTfm());
  if (!e || !e->CanHaveSeam() || !e->IsSelected()) return nullptr;
  e->GetDistanceFromStart(m_SnapPt, distance);
  return distance >= 0.0 ? e : nullptr;
}

bool TENew::ShowPlaceCursor(entity* e, int hitCode, int noElement, int onEdge, unsigned ownKind) {
  int cursor = 0;
  if (!e)
    cursor = noElement;
  else if (!e->IsSelected())
    return false;
  else if (e->CanHaveSeam())
    cursor = onEdge;
  else if ((e->GetEntType() & 0xF) == ownKind && hitCode == 0)
    cursor = CURSOR_CREATE;
  else
    return false;
  ShowCursor(cursor);
  return true;
}

void TENew::DropNewElement() {
  if (m_bOwnsNew) {
    delete m_pCurEnt;
    m_pCurEnt = nullptr;
  }
  m_bOwnsNew = false;
}

// The element's node is unlinked and linked back at the list's end, never freed, so
// the positions later tasks of the history keep stay good.
void TENew::Undo(CDocument* /*doc*/) {
  // A second undo without a redo between them does nothing, nor does one whose node has left the
  // list.
  if (m_bHeld || !m_pPattern) return;
  CEntityList& list = m_pPattern->GetEntList();
  if (!m_SavedPos || !list.IsInList(m_SavedPos)) return;
  delete m_pRemoved;
  m_pRemoved = new CEntityList;
  m_pRemoved->AddTail(list.GetEntityAt(m_SavedPos));
  if (m_pPattern->GetCurPos() == m_SavedPos) m_pPattern->SetCurPos(nullptr);
  CPtrArray node;
  node.Add(m_SavedPos);
  list.RemoveNodes(node);
  if (m_pPattern->GetNumSel() > 0) m_pPattern->SetNumSel(m_pPattern->GetNumSel() - 1);
  m_bHeld = true;
}

void TENew::Redo(CDocument* /*doc*/) {
  if (!m_bHeld || !m_pPattern || !m_SavedPos) return;
  CPtrArray node;
  node.Add(m_SavedPos);
  m_pPattern->GetEntList().AddNodes(node);
  // Emptied before the list is deleted, because its element has just gone back to the pattern.
  if (m_pRemoved) m_pRemoved->RemoveAll();
  delete m_pRemoved;
  m_pRemoved = nullptr;
  m_pPattern->SetNumSel(m_pPattern->GetNumSel() + 1);
  m_bHeld = false;
}

bool TENew::EnterFP(point2d value, int kind) {
  const CUnits& units = CTaskManager::Units;
  if (kind == ENTRY_DELTA) {
    m_TypedOffset = point2d(units.InchesFrom(value.x), units.InchesFrom(value.y));
    // Both terms are in inches: the offset was converted from the user's unit first.
    m_TypedTarget = m_StartPt + m_TypedOffset;
  } else if (kind == ENTRY_POLAR) {
    point2d base = m_StartPt;
    const int id = GetTaskID();
    if (m_pCurEnt) {
      // A polyline's last point follows the mouse: the one before it is the last fixed.
      auto* poly = dynamic_cast<EPoly*>(m_pCurEnt);
      if ((id == ID_POLYLINE || id == ID_DIGITIZED_POLYLINE) && poly && poly->GetCPoly().GetSize() >= 2)
        base = poly->GetCPoly()[poly->GetCPoly().GetSize() - 2];
      else
        base = m_pCurEnt->GetStartPt();
    }
    const double length = units.InchesFrom(value.x), rads = value.y * DEG_TO_RAD;
    // Angles run counter-clockwise from the x axis: length 2 at 90 degrees from (1,1) gives (1,3).
    m_TypedTarget = base + point2d(length * std::cos(rads), length * std::sin(rads));
  } else {
    m_TypedAbs = point2d(units.InchesFrom(value.x), units.InchesFrom(value.y));
    const int id = GetTaskID();
    if (id != ID_CIRCLE && id != ID_ELLIPSE && m_pDC)
      m_TypedAbs = point2d(m_pDC->GetInchX(m_TypedAbs.x), m_pDC->GetInchY(m_TypedAbs.y));
    m_TypedTarget = m_TypedAbs;
  }
  return true;
}

point2d TENew::GetAccumMove() const { return m_pCurEnt ? m_AccumMove : point2d(0.0, 0.0); }

void TENew::SetCreationPrompt(const char* text) {
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_CREATION_PROMPT, CN_COMMAND, const_cast<char*>(text), nullptr);
}

void TENew::SetCreationMode(UINT mode) {
  // The pointer is to this call's own parameter, so a receiver must copy the value before
  // returning.
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_CREATION_MODE, CN_COMMAND, &mode, nullptr);
}

bool TENew::StartDevNear(const point2d& p) const {
  const CPoint d = ToDevice(p);
  // For p at device x 100, a start x from 98 to 102 counts as near and 103 does not.
  return m_StartDevPt.x >= d.x - 2 && m_StartDevPt.x < d.x + 3 && m_StartDevPt.y >= d.y - 2 && m_StartDevPt.y < d.y + 3;
}
