/*
 * Stretches a five-point polyline between the press corner and the opposite one. Continue and
 * EnterFP both go through SetFarCorner, which leaves the press corner alone; End then drops a flat
 * result or closes the polyline and puts it in order.
 */
#include "editor/tasks/tenewrectangle.h"

#include <cmath>

#include "entities/epoly.h"
#include "model/epattern.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TENewRectangle, TENew)

EPoly* TENewRectangle::Poly() const { return static_cast<EPoly*>(m_pCurEnt); }

void TENewRectangle::Begin(CPoint& point) {
  BeginFromView(point);
  CPoly pts;
  // All five points start on the press corner; the first and the last stay there, so the outline
  // meets itself.
  for (int i = 0; i < 5; ++i) pts.Add(m_SnapPt);
  SetNewElement(new EPoly(pts));
  m_pCurEnt->SetSelected(true);
  m_pCurEnt->SetHitCode(1);
  DrawNew();
  SetCreationPrompt("Far Corner");
}

void TENewRectangle::SetFarCorner(const point2d& corner) {
  CPoly& pts = Poly()->GetCPoly();
  const point2d first = pts[0];
  // With the press corner at (0,0) and the far corner at (3,2), points 1 to 3 become (3,0), (3,2)
  // and (0,2).
  pts[1] = point2d(corner.x, first.y);
  pts[2] = corner;
  pts[3] = point2d(first.x, corner.y);
  Poly()->Invalidate();
}

bool TENewRectangle::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  const bool square = (m_nMode & MK_SHIFT) && !(m_nMode & MK_CONTROL);
  if (!(m_nMode & (MK_SHIFT | MK_CONTROL))) ShowCursor(CURSOR_CREATE);
  SnapMove(flags);
  SetSnapCursor(flags);
  point2d corner = m_SnapPt;
  if (square) {
    const point2d first = Poly()->GetCPoly()[0];
    const double dx = m_CurPt.x - first.x;
    // The width sets the height, and the mouse's y only chooses up or down. From (1,1) with the
    // mouse at (4,0), dx is 3 and dy is -3, so the corner is (4,-2).
    const double dy = m_CurPt.y >= first.y ? std::fabs(dx) : -std::fabs(dx);
    corner = point2d(first.x + dx, first.y + dy);
  }
  EraseNew();
  SetFarCorner(corner);
  DrawNew();
  return !(flags & FLAG_FIX_POINT);
}

bool TENewRectangle::EnterFP(point2d value, int kind) {
  TENew::EnterFP(value, kind);
  EraseNew();
  // A corner level with the first is accepted here; End drops the flat result.
  SetFarCorner(m_TypedTarget);
  DrawNew();
  return true;
}

bool TENewRectangle::End() {
  TENew::End();
  bool made = false;
  if (!m_bCancel && m_pCurEnt) {
    const point2d a = Poly()->GetCPoly()[0], c = Poly()->GetCPoly()[2];
    if (a.x == c.x || a.y == c.y) {
      // A press without a drag: closing would leave a polygon of fewer than three
      // distinct points, no rectangle.
      DropNewElement();
    } else {
      m_pCurEnt->SetClosed(true);
      // Corners that run clockwise with y up are turned round.
      if ((a.x > c.x && a.y < c.y) || (a.x < c.x && a.y > c.y)) m_pCurEnt->Reverse();
      AppendCreated();
      m_pCurEnt->SetHitCode(-1);
      made = true;
    }
  }
  SetCreationPrompt("First Pt");
  return made;
}
