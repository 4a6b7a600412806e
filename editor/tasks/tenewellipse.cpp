/*
 * Draws an ellipse about the press point. Continue passes a corner point to SetAxis at each mouse
 * step, while EnterFP writes the two radii directly.
 */
#include "editor/tasks/tenewellipse.h"

#include "entities/eellipse.h"
#include "model/epattern.h"
#include "model/units.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TENewEllipse, TENew)

EEllipse* TENewEllipse::Ellipse() const { return static_cast<EEllipse*>(m_pCurEnt); }

void TENewEllipse::Begin(CPoint& point) {
  BeginFromView(point);
  SetNewElement(new EEllipse(m_SnapPt, UNDRAWN, UNDRAWN, 0.0, 0));
  m_pCurEnt->SetClosed(true);
  m_pCurEnt->SetSelected(true);
  DrawNew();
  SetCreationPrompt("A,B axis");
}

bool TENewEllipse::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  SnapMove(flags);
  point2d axis = m_SnapPt;
  // Shift without Ctrl ignores the snapped point and the mouse's y. With the centre at (2,1) and
  // the mouse at x = 5, the corner is (5, 4.00000003).
  if ((m_nMode & MK_SHIFT) && !(m_nMode & MK_CONTROL)) {
    const point2d c = Ellipse()->center;
    axis = point2d(m_CurPt.x, c.y + (m_CurPt.x - c.x) * NEAR_CIRCLE);
  }
  if (!SetSnapCursor(flags)) ShowCursor(CURSOR_CREATE);
  EraseNew();
  Ellipse()->SetAxis(axis);
  DrawNew();
  return !(flags & FLAG_FIX_POINT);
}

bool TENewEllipse::EnterFP(point2d value, int kind) {
  TENew::EnterFP(value, kind);
  const double a = CTaskManager::Units.InchesFrom(value.x), b = CTaskManager::Units.InchesFrom(value.y);
  // Both radii are tested before either is stored, so one bad value leaves both unchanged; the
  // negated form also catches a NaN.
  if (!(a > 0.0) || !(b > 0.0)) return RefuseTyped();
  EraseNew();
  Ellipse()->radius1 = a;
  Ellipse()->radius2 = b;
  DrawNew();
  return true;
}

bool TENewEllipse::InMode() { return m_pCurEnt && StartDevNear(m_pCurEnt->GetStartPt()); }

bool TENewEllipse::End() {
  TENew::End();
  if (!m_bCancel) AppendCreated();
  SetCreationPrompt("Center Pt");
  return !m_bCancel;
}
