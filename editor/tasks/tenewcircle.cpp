/*
 * Grows a circle about a fixed centre. Begin makes one with hardly any radius, Continue sets the
 * radius to the distance from the centre to the snapped mouse until a click, and EnterFP takes a
 * typed radius instead.
 */
#include "editor/tasks/tenewcircle.h"

#include <algorithm>

#include "entities/earc.h"
#include "geometry/geomdefs.h"
#include "model/epattern.h"
#include "model/units.h"

IMPLEMENT_DYNAMIC(TENewCircle, TENew)

EArc* TENewCircle::Circle() const { return static_cast<EArc*>(m_pCurEnt); }

void TENewCircle::Begin(CPoint& point) {
  BeginFromView(point);
  SetNewElement(new EArc(m_SnapPt, UNDRAWN));
  m_pCurEnt->SetSelected(true);
  DrawNew();
  SetCreationMode(1);
  SetCreationPrompt("Radius");
}

bool TENewCircle::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  SnapMove(flags);
  SetSnapCursor(flags);
  EraseNew();
  // On the centre the distance is 0, so the radius is held at MIN_RADIUS.
  Circle()->SetArcRadius(std::max(Circle()->center.DistanceTo(m_SnapPt), circle::MIN_RADIUS));
  DrawNew();
  return !(flags & FLAG_FIX_POINT);
}

bool TENewCircle::EnterFP(point2d value, int kind) {
  TENew::EnterFP(value, kind);
  const double radius = CTaskManager::Units.InchesFrom(value.x);
  // The negated test also refuses a NaN, and it comes before the circle is erased or changed.
  if (!(radius > 0.0)) return RefuseTyped();
  EraseNew();
  Circle()->SetArcRadius(radius);
  Circle()->SetSweep(GEOM_2PI);
  DrawNew();
  return true;
}

bool TENewCircle::InMode() { return m_pCurEnt && StartDevNear(m_pCurEnt->GetStartPt()); }

bool TENewCircle::End() {
  TENew::End();
  if (!m_bCancel) AppendCreated();
  SetCreationPrompt("Center Pt");
  return !m_bCancel;
}
