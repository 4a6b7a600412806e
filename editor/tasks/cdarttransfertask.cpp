/*
 * Turns a drawn line into a dart transfer. Begin and LineEnd pull the line's ends to a nearby
 * dart, and Transfer runs when the point is fixed: it cuts the selected elements, asks for the
 * share to move, turns the wedge about the fold point, then adds the new dart and replaces the old
 * one. A false result ends the work, with m_bCancel telling a cancelled dialog from a finished
 * transfer; true keeps the task open.
 */
#include "editor/tasks/cdarttransfertask.h"

#include <cmath>

#include "controls/confirmdlgs.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(CDartTransferTask, CSlashTask)

namespace {

point2d Turned(point2d v, double rads) { return v.Rotate(std::cos(rads), std::sin(rads)); }

}  // namespace

EDart* CDartTransferTask::FindNearestDart(const point2d& p) const {
  if (!m_pPattern) return nullptr;
  // The reach is converted from device units to pattern units; without a transform the plain
  // number serves.
  const double reach = m_pDC && m_pDC->GetTfm() ? m_pDC->GetTfm()->D2D(DART_REACH) : DART_REACH;
  const double window = reach * reach;
  EDart* found = nullptr;
  double best = window;
  for (POSITION pos = List().GetHeadPosition(); pos;) {
    auto* dart = dynamic_cast<EDart*>(List().GetNextEntity(pos));
    if (!dart) continue;
    dart->UpdateFoldPt();
    const double d = p.DistanceToSquared(dart->GetBackoffPt());
    if (!(d < window)) continue;
    // Squared distances within 0.00001 count as equal: a selected dart at 4.000005 replaces an
    // unselected one at 4.0, though it is slightly farther.
    const bool tie = found && std::fabs(d - best) <= 0.00001;
    if (!found || (!tie && d < best) || (tie && dart->IsSelected() && !found->IsSelected())) {
      found = dart;
      best = d;
    }
  }
  return found;
}

void CDartTransferTask::Begin(CPoint& point) {
  if (!StartAt(point)) return;
  // Transfer overwrites m_EvNodes on each attempt and refills it from this copy.
  m_Selection.Copy(m_EvNodes);
  if (EDart* dart = FindNearestDart(m_SnapPt)) {
    m_SnapPt = dart->GetBackoffPt();
    m_bFromDart = true;
  }
  StartLine();
}

point2d CDartTransferTask::LineEnd(const point2d& snapped) {
  // Set afresh on each call, so Transfer sees the dart of the latest step; a line that began at a
  // dart looks for no second one.
  m_pEndDart = m_bFromDart ? nullptr : FindNearestDart(snapped);
  return m_pEndDart ? m_pEndDart->GetBackoffPt() : snapped;
}

bool CDartTransferTask::Continue(UINT flags, CPoint& point) {
  FollowMouse(flags, point);
  if (!(flags & FLAG_FIX_POINT)) return true;
  return Transfer();
}

bool CDartTransferTask::Transfer() {
  EDart* dart = m_pEndDart;
  if (dart) {
    // Drawn towards the dart: the line starts there all the same.
    m_pSlash->Reverse();
  } else {
    dart = FindNearestDart(m_pSlash->start);
  }
  if (!dart) return Refuse(kNoDart, MB_ICONWARNING);
  dart->UpdateFoldPt();
  const point2d m = dart->GetBackoffPt();
  FitSlashLine();
  // Set after the fit, because the turn is about m and the line must start exactly there.
  m_pSlash->SetStartPt(m);

  m_EvNodes.Copy(m_Selection);
  ReadEventHitCodes();
  m_BreakPts.SetSize(0);
  SplitAtCutter();
  if (m_bCancel && !TakeTouching(true)) {
    // Nothing to cut along: the line can be drawn again.
    m_bCancel = false;
    return true;
  }
  CDartRotDlg dlg(nullptr);
  if (dlg.DoModal() != IDOK) {
    m_bCancel = true;
    return false;
  }

  // The wedge from the line round to the dart's mouth, on the side the mouth is.
  const point2d towards = m_pSlash->end - m;
  const point2d mouth = dart->GetStartPt().Center(dart->GetEndPt()) - m;
  // Turning by minus the line's angle lays the line on the x axis, so the sign of y tells the
  // mouth's side: a line along (10, 0) with the mouth at (0, 5) gives 1.
  const double sign = Turned(mouth, -angle(towards).rads).y > 0.0 ? 1.0 : -1.0;
  // Both edges are turned away from the mouth. With the mouth at 90 degrees the two wedges are 0
  // to 90 and about -0.17 to 89.83, so together they reach past the line but not past the mouth.
  const point2d p = Turned(towards, -sign * LINE_SLACK), q = Turned(mouth, -sign * LINE_SLACK);
  auto inWedge = [&](const point2d& at) {
    const point2d v = at - m;
    return v.WithinAngle(towards, mouth) || v.WithinAngle(p, q);
  };
  m_Moved.RemoveAll();
  for (POSITION pos = List().GetHeadPosition(); pos;) {
    // GetNextEntity moves pos on, so the element's own place is kept first.
    const POSITION here = pos;
    entity* e = List().GetNextEntity(pos);
    const point2d s = e->GetStartPt(), end = e->GetEndPt();
    if (e->IsSelected()) {
      if (OnLine(s)) m_BreakPts.Add(s);
      if (OnLine(end)) m_BreakPts.Add(end);
    }
    // The dart itself is replaced, not moved.
    if (e != dart && inWedge(s) && inWedge(end)) m_Moved.Add(here);
  }

  // A dart of 0.4 radians at 25 percent turns the wedge by 0.1, towards the mouth.
  const double turn = dart->GetAngle() * dlg.m_dPercent * sign * 0.01;
  tfm2d forward(0.0, -m.x, -m.y, 1.0, 1.0);
  forward.Rotate(turn);
  forward.Translate(m.x, m.y);
  tfm2d back(0.0, -m.x, -m.y, 1.0, 1.0);
  back.Rotate(-turn);
  back.Translate(m.x, m.y);
  point2d opening, unused;
  // Picked before the move: opening is the cut point's old place, and forward gives its new one.
  NearestAndFarthest(m_pSlash->end, opening, unused);
  MoveBy(forward, back);

  // The new dart in the cut: from the cut point to where it turned to.
  point2d turned;
  forward.P2P(opening, turned);
  auto* made = static_cast<EDart*>(dart->Clone());
  // The ends swap with the side of the turn, so the new dart's direction does not depend on where
  // the old mouth lies.
  made->SetStartPt(sign > 0 ? opening : turned);
  made->SetEndPt(sign > 0 ? turned : opening);
  // The backoff is taken off the full distance from mouth to fold point: 10 with a backoff of 2
  // gives a depth of 8.
  made->SetDepth(turned.Center(opening).DistanceTo(m) - dlg.m_dBackoff);
  made->SetBackoffDepth(dlg.m_dBackoff);
  made->UpdateFoldPt();
  made->UpdateAnchorPt();
  WorkNodes().Add(List().AddTail(made));

  // The old dart closes by as much: one leg turns with the wedge.
  const POSITION at = List().Find(static_cast<const CObject*>(static_cast<const entity*>(dart)));
  if (at) {
    auto* closed = static_cast<EDart*>(dart->Clone());
    point2d leg;
    // The leg next to the wedge turns with it: the start leg for a positive sign, the end leg
    // otherwise. The other leg stays.
    if (sign > 0) {
      forward.P2P(dart->GetStartPt(), leg);
      closed->SetEndPt(dart->GetEndPt());
      closed->SetStartPt(leg);
    } else {
      forward.P2P(dart->GetEndPt(), leg);
      closed->SetEndPt(leg);
      closed->SetStartPt(dart->GetStartPt());
    }
    List().SetAt(at, closed);
    // The list no longer holds the old dart, so it is handed over here instead of being deleted.
    KeepBroken(at, dart);
    m_EvNodes.Add(at);
    ReadEventHitCodes();
  }
  return false;
}
