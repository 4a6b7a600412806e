/*
 * Drags elements so that the ends touching them stay joined. Confirm puts clones into the list and
 * keeps the originals; each Continue then snaps the mouse and passes the point and the step to
 * SetLength, which reshapes the clones and adds to the total that End tests.
 */
#include "editor/tasks/temoveprop.h"

#include "editor/tasks/temove.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "model/epattern.h"
#include "model/viewbase.h"

IMPLEMENT_DYNAMIC(TEMoveProp, TEModify)

void TEMoveProp::Begin(CPoint& point) {
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  EditTask::Begin(p);
  // The drag starts where Begin put the start: on the handle pressed, if any.
  m_PrevPt = m_StartPt;
}

bool TEMoveProp::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  ReadEventHitCodes();
  return ok;
}

bool TEMoveProp::Confirm() {
  // Later calls do nothing, so the clones are not cloned again.
  if (m_bCopied || !m_pPattern) return true;
  m_bCopied = true;
  Removed();
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    const POSITION pos = static_cast<POSITION>(m_EvNodes[i]);
    entity* e = List().GetEntityAt(pos);
    entity* copy = e->Clone();
    copy->SetHitCode(e->GetHitCode());  // a copy starts without a part hit
    List().SetAt(pos, copy);
    KeepElement(e);
    // The current element must become its clone, or SetLength would move the kept original and no
    // longer recognise the clone among the nodes.
    if (m_pCurEnt == e) m_pCurEnt = copy;
  }
  return true;
}

bool TEMoveProp::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  ConstrainMousePt(flags);
  const point2d step = SnapMove(flags);
  m_CurPt = m_SnapPt;
  if (!SetSnapCursor(flags)) ShowCursor(TEMove::CURSOR_MOVE);
  SetLength(m_CurPt, step);
  // Changed only after SetLength, which finds the ends to stretch by their closeness to the old
  // point.
  m_PrevPt = m_CurPt;
  return true;
}

void TEMoveProp::SetLength(const point2d& point, const point2d& step) {
  if (step.IsNull() || !m_pPattern || !m_pCurEnt) return;
  const double tol = CPoly::JOIN_TOL;
  EraseEventNodes();
  // With hit code -1 the whole element moves; otherwise the ends lying at m_PrevPt go to the
  // point.
  if (m_pCurEnt->GetHitCode() == -1) {
    // Both ends are read before anything moves, as neighbours are matched against the old
    // positions. With the start at (0,0) and a step of (1,0), a neighbour ending at (0,0) has that
    // end set to (1,0).
    const point2d start = m_pCurEnt->GetStartPt(), end = m_pCurEnt->GetEndPt();
    for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
      entity* e = NodeElement(i);
      if (e == m_pCurEnt) continue;
      // The first end that meets one of the current element's ends is carried with it.
      if (e->GetEndPt().CloseEnough(start, tol))
        e->Geosim(start + step, 1);
      else if (e->GetStartPt().CloseEnough(start, tol))
        e->Geosim(start + step, 0);
      else if (e->GetEndPt().CloseEnough(end, tol))
        e->Geosim(end + step, 1);
      else if (e->GetStartPt().CloseEnough(end, tol))
        e->Geosim(end + step, 0);
    }
    point2d move = step;
    m_pCurEnt->Move(move, 0);
  } else {
    for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
      entity* e = NodeElement(i);
      if (e->GetEndPt().CloseEnough(m_PrevPt, tol))
        e->Geosim(point, 1);
      else if (e->GetStartPt().CloseEnough(m_PrevPt, tol))
        e->Geosim(point, 0);
    }
  }
  m_AccumMove += step;
  DrawEventNodes();
}

bool TEMoveProp::End() {
  EditTask::End();
  return m_AccumMove.x != 0.0 || m_AccumMove.y != 0.0;
}

void TEMoveProp::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  UndoSwapNodes();
}

void TEMoveProp::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RedoSwapNodes();
}

bool TEMoveProp::SetToolCursor(CPatternView* view, CPoint& point, entity* e, int /*hitCode*/, int editMode) {
  if (!e || !view || editMode < 1 || editMode > 3) return false;
  if (view->GetGeosimEnt(point) != 1) return false;
  ShowCursor(CURSOR_STRETCH);
  return true;
}
