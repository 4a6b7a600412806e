/*
 * Builds a polyline whose last point is the rubber band while it is drawn, so the fixed vertices
 * are all the points before it. Begin adds the press point twice, once as a vertex and once as the
 * band. Continue moves the band, and FixVertex settles it and starts another.
 */
#include "editor/tasks/tenewpolyline.h"

#include "entities/epoly.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TENewPolyline, TENew)

EPoly* TENewPolyline::Poly() const { return static_cast<EPoly*>(m_pCurEnt); }

point2d TENewPolyline::LastFixed() const {
  const CPoly& pts = Poly()->GetCPoly();
  // Needs at least two points. With A, B and the band the size is 3, and index 1 gives B.
  return pts[pts.GetSize() - 2];
}

void TENewPolyline::Begin(CPoint& point) {
  BeginFromView(point);
  CPoly pts;
  pts.Add(m_SnapPt);
  pts.Add(m_SnapPt);
  SetNewElement(new EPoly(pts));
  m_pCurEnt->SetSelected(true);
  m_pCurEnt->SetHitCode(1);
  DrawNew();
  SetCreationPrompt("Next Pt");
}

// Shift and typed offsets measure from the last fixed vertex, not from the first: a
// run of typed offsets makes a run of points.
void TENewPolyline::FixVertex(const point2d& p) {
  CPoly& pts = Poly()->GetCPoly();
  // The band's point settles at p and a second p becomes the new band: A, band turns into A, p, p.
  pts[pts.GetUpperBound()] = p;
  pts.Add(p);
  Poly()->Invalidate();
  m_pCurEnt->SetHitCode(pts.GetUpperBound());
  m_StartPt = p;
  // The new vertex counts for the perpendicular and tangent points.
  CurrentElementChanged();
}

bool TENewPolyline::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!ConstrainMousePt(flags)) ShowCursor(CURSOR_CREATE);
  SnapMove(flags);
  SetSnapCursor(flags);
  m_CurPt = m_SnapPt;
  EraseNew();
  CPoly& pts = Poly()->GetCPoly();
  pts[pts.GetUpperBound()] = m_CurPt;
  Poly()->Invalidate();
  if (flags & FLAG_FIX_POINT) FixVertex(m_CurPt);
  DrawNew();
  return true;
}

bool TENewPolyline::EnterFP(point2d value, int kind) {
  TENew::EnterFP(value, kind);
  const point2d target = m_TypedTarget;
  const int fixed = Poly()->GetCPoly().GetSize() - 1;
  if (LastFixed().DistanceTo(target) > SAME_TYPED_POINT) {
    EraseNew();
    FixVertex(target);
    m_nSavedHitCode = m_pCurEnt->GetHitCode();
    m_StartDevPt = ToDevice(target);
    DrawNew();
    return false;
  }
  // A repeated point ends the polyline once two vertices are fixed. With only the press point,
  // fixed is 1 and the entry is refused.
  if (fixed >= 2) return true;
  return RefuseTyped();
}

bool TENewPolyline::DropLastVertex() {
  if (!m_pCurEnt) return false;
  CPoly& pts = Poly()->GetCPoly();
  if (pts.GetSize() <= 2) return false;
  EraseNew();
  // Dropping the band turns the last fixed vertex into the new band: A, B, band leaves A fixed and
  // B following the mouse.
  pts.RemoveAt(pts.GetUpperBound());
  Poly()->Invalidate();
  m_pCurEnt->SetHitCode(pts.GetUpperBound());
  // Read after the removal, so that later offsets measure from the vertex that is now the last
  // fixed one.
  m_StartPt = LastFixed();
  m_StartDevPt = ToDevice(m_StartPt);
  CurrentElementChanged();
  DrawNew();
  return true;
}

bool TENewPolyline::InMode() { return m_pCurEnt && StartDevNear(LastFixed()); }

bool TENewPolyline::End() {
  bool made = false;
  if (m_pCurEnt) {
    CPoly& pts = Poly()->GetCPoly();
    // The band goes before the points are counted; a press without another vertex leaves one point
    // and is dropped.
    pts.SetSize(pts.GetSize() - 1);
    Poly()->Invalidate();
    if (m_bCancel || pts.GetSize() < 2) {
      DropNewElement();
      m_nSavedHitCode = -1;
    } else {
      AppendCreated();
      m_pCurEnt->SetHitCode(-1);
      m_nSavedHitCode = pts.GetSize();
      made = true;
    }
  }
  TENew::End();
  SetCreationPrompt("First Pt");
  return made;
}
