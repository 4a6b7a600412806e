/*
 * Builds an arc handle by handle, the arc's hit code telling which handle follows the mouse. Begin
 * makes a tiny arc and sets the first handle; Track reshapes the arc at each mouse step, and a
 * click in Continue passes on to the next handle or, after the last, ends the drag. EnterFP takes
 * typed values along the same chain. Begin must have made the arc first, since these steps use it
 * without a check.
 */
#include "editor/tasks/tenewarc.h"

#include <algorithm>
#include <cmath>

#include "entities/earc.h"
#include "geometry/geomdefs.h"
#include "model/epattern.h"
#include "model/units.h"

IMPLEMENT_DYNAMIC(TENewArc, TENew)

EArc* TENewArc::Arc() const { return static_cast<EArc*>(m_pCurEnt); }

int TENewArc::NextHitCode(int hit) const {
  // From the centre, the height handle stands for the sweep and is the last; the other types go
  // from end to height.
  if (ByCenter()) return HIT_HEIGHT;
  return hit == HIT_END ? HIT_HEIGHT : HIT_END;
}

void TENewArc::PromptFor(int hit) {
  if (hit != HIT_HEIGHT) return;
  if (m_nArcType == THREE_POINTS) {
    SetCreationPrompt("3rd Point");
  } else if (m_nArcType == HEIGHT || m_nArcType == CENTER) {
    SetCreationPrompt(m_nArcType == HEIGHT ? "Height" : "Sweep");
    SetCreationMode(1);
  }
}

void TENewArc::Begin(CPoint& point) {
  BeginFromView(point);
  // A zero y makes the first arc's construction degenerate.
  if (m_SnapPt.y == 0.0) m_SnapPt.y = UNDRAWN;
  if (m_CurPt.y == 0.0) m_CurPt.y = UNDRAWN;
  EArc* arc;
  if (ByCenter()) {
    arc = new EArc(m_SnapPt, UNDRAWN, 0.0, GEOM_PI);
    arc->SetHitCode(HIT_START);
    SetCreationPrompt("Start Pt");
  } else {
    m_CurPt = m_StartPt + point2d(UNDRAWN, 0.0);
    // Dragging its end keeps its shape.
    arc = new EArc(m_SnapPt, m_CurPt, START_BULGE);
    arc->SetHitCode(HIT_END);
    SetCreationPrompt("End Pt");
  }
  SetNewElement(arc);
  arc->SetSelected(true);
  DrawNew();
  m_CurPt = arc->GetSnapPt(arc->GetHitCode());
}

void TENewArc::SweepTo(const point2d& p) {
  const point2d v = p - Arc()->center, s = Arc()->startVect;
  // The cross and dot products give the signed angle from the start vector to the mouse. With the
  // start at (1,0) and the mouse at (0,-1) from the centre, atan2(-1, 0) is -90 degrees, which the
  // next line turns into 270.
  double a = std::atan2(s.x * v.y - s.y * v.x, s.x * v.x + s.y * v.y);
  if (a < 0) a += GEOM_2PI;
  // On the start ray the sweep stays as it was.
  if (a == 0.0) return;
  Arc()->SetSweep(std::min(a, MAX_SWEEP_DEGREES * DEG_TO_RAD));
}

bool TENewArc::Track(UINT flags) {
  const point2d step = SnapMove(flags);
  EArc* arc = Arc();
  const int hit = arc->GetHitCode();
  EraseNew();
  bool last = false;
  if (ByCenter()) {
    if (hit == HIT_START) {
      // The lower limit keeps a radius when the mouse is on the centre.
      arc->SetArcRadius(std::max(arc->center.DistanceTo(m_SnapPt), circle::MIN_RADIUS));
      // On the centre the start keeps its direction.
      if (m_SnapPt != arc->center) arc->arc::SetStartPt(m_SnapPt);
    } else {
      SweepTo(m_SnapPt);
      last = true;
    }
  } else if (hit == HIT_HEIGHT) {
    if (m_nArcType == HEIGHT) {
      point2d by = step;
      arc->Move(by, flags);
    } else {
      // The mouse gives the point the arc passes through, while both fixed ends are handed back
      // unchanged.
      arc->Set3Points(arc->arc::GetStartPt(), m_SnapPt, arc->arc::GetEndPt());
    }
    last = true;
  } else {
    point2d by = step;
    arc->Move(by, flags);
  }
  DrawNew();
  return last;
}

bool TENewArc::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  const bool last = Track(flags);
  SetSnapCursor(flags);
  if (!(flags & FLAG_FIX_POINT)) return true;
  // The last handle ends the drag only together with a click; until then each mouse move just
  // redraws.
  if (last) return false;
  const int next = NextHitCode(Arc()->GetHitCode());
  Arc()->SetHitCode(next);
  PromptFor(next);
  return true;
}

bool TENewArc::EnterFP(point2d value, int kind) {
  TENew::EnterFP(value, kind);
  const point2d target = m_TypedTarget;
  EArc* arc = Arc();
  const int hit = arc->GetHitCode();
  m_StartDevPt = ToDevice(target);
  m_PrevPt = m_CurPt;
  bool complete = false;
  int next = hit;
  if (ByCenter() && hit == HIT_START) {
    // Radius and start as the mouse gives them.
    m_CurPt = target;
    Track(0);
    next = HIT_HEIGHT;
  } else {
    EraseNew();
    // The start handle was dealt with above, so an arc by its centre can only be waiting for its
    // sweep here.
    if (ByCenter()) {
      // The typed x is in degrees and is capped before the conversion: 400 becomes 359.
      arc->SetSweep(std::min(value.x, MAX_SWEEP_DEGREES) * DEG_TO_RAD);
      complete = true;
    } else if (hit == HIT_HEIGHT) {
      const point2d s = arc->arc::GetStartPt(), e = arc->arc::GetEndPt();
      if (m_nArcType == HEIGHT) {
        // The height typed is measured from the end towards the start; the arc keeps
        // running from its start.
        arc->SetHeight(-CTaskManager::Units.InchesFrom(value.x), s, e);
      } else {
        arc->Set3Points(s, target, e);
      }
      complete = true;
    } else {
      // The handle goes onto the target wherever the mouse left it.
      point2d by = target - arc->GetSnapPt(hit);
      arc->Move(by, 0);
      next = NextHitCode(hit);
    }
    DrawNew();
  }
  if (!complete) {
    arc->SetHitCode(next);
    m_nSavedHitCode = next;
    if (next == HIT_HEIGHT && m_nArcType == THREE_POINTS)
      SetCreationPrompt("3rd point");
    else
      PromptFor(next);
  }
  ClearAccumMove(target);
  return complete;
}

bool TENewArc::End() {
  TENew::End();
  if (!m_bCancel) AppendCreated();
  // The prompt returns to the first question even after a cancel, ready for the next arc.
  SetCreationPrompt(ByCenter() ? "Center Pt" : "Start Pt");
  return !m_bCancel;
}
