// The editor command manager's whole-element commands: notches digitized into an
// outline split off as elements of their own, polylines broken at their corners, and
// points inserted at a set distance along an element. Each break or insertion is an
// ordinary task, so every one is an undo step of its own.
#include <cmath>
#include <functional>

#include "controls/notchdlgs.h"
#include "controls/tolerancedlgs.h"
#include "controls/transformdlgs.h"
#include "editor/editcmdmanager.h"
#include "editor/editorsettings.h"
#include "editor/editorview.h"
#include "editor/edittaskmanager.h"
#include "editor/tasks/teadddeletepoint.h"
#include "editor/tasks/tebreak.h"
#include "editor/tasks/teclosedoff.h"
#include "editor/tasks/teconverttopolyline.h"
#include "editor/tasks/tecreateplotpoint.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "geometry/angle.h"
#include "geometry/splinepoly.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"

namespace editnotches {

// Finds vertices by angle and segment length, breaks polylines at them, and places points along
// the current element. Breaks in the notch and corner walks go through BreakAt, which hands the
// vertex to TEBreak by way of the element's hit code and the pattern's current element. The walks
// then rely on the list order a break leaves: the first piece at the old node, the second at the
// node after it. BreakNotches measures first, runs TEClosedOff if something matches, then takes
// slits before V notches. AddPtAtDist chooses its method by element type. These commands do not
// start while another task is running.
constexpr double kDegPerRad = 57.29577951308;
// Vertices this straight or this folded back are no notch corner.
constexpr double kStraightCosine = 0.9;
// The outer legs of a V notch run in one line: the cosine of their angle above this.
constexpr double kParallelCosine = 0.99999;
// A corner turns at least this much against each of the three directions before it.
constexpr double kCornerDegrees = 44.5;
// Lets a turn that rounding has left a hair under the corner limit still count as a corner.
constexpr double kDegreeSlack = 1e-9;

// Both ends are excluded, so a length or angle equal to a limit does not match.
bool Within(double v, double lo, double hi) { return v > lo && v < hi; }

double Cosine(const point2d& a, const point2d& b) {
  // A segment without length has no direction. It yields 1, which VertexDegrees takes as folded
  // back and rejects, so a doubled point never passes as the tip of a notch.
  const double la = a.DistanceToOrigin(), lb = b.DistanceToOrigin();
  if (la <= 0 || lb <= 0) return 1.0;
  return a.Dot(b) / (la * lb);
}

// The angle at vertex i between its two segments, in degrees; false when the vertex
// is too straight or too folded to tell.
bool VertexDegrees(const CPoly& p, int i, double& degrees) {
  // Both vectors point away from the vertex, so a straight run gives 180 degrees and a cosine of
  // -1, and a fold gives 0 degrees and a cosine of 1. With the limit at 0.9, angles between about
  // 25.8 and 154.2 degrees remain; limits set outside that range find nothing more.
  const double c = Cosine(p[i - 1] - p[i], p[i + 1] - p[i]);
  if (!(c > -kStraightCosine && c < kStraightCosine)) return false;
  degrees = std::acos(c) * kDegPerRad;
  return true;
}

// Tests the first or last segment as a slit, so i has to be 1 or the second to last vertex. The
// angle there and the length of the end segment must both lie within the limits.
bool SlitAt(const CPoly& p, int i, const EditCommandManager::NotchLimits& l) {
  const int n = p.GetSize();
  if (i < 1 || i + 1 >= n) return false;
  double degrees = 0;
  if (!VertexDegrees(p, i, degrees) || !Within(degrees, l.minAngle, l.maxAngle)) return false;
  const double end = i == 1 ? p[0].DistanceTo(p[1]) : p[n - 2].DistanceTo(p[n - 1]);
  if (Within(end, l.minLength, l.maxLength)) return true;
  // With three points the middle vertex belongs to both end segments, so the second gets its
  // chance too: with lengths 20 and 0.25 and limits of 0.1 to 0.5, the first fails and the second
  // matches.
  return n == 3 && Within(p[1].DistanceTo(p[2]), l.minLength, l.maxLength);
}

// Here i is the tip of the V. It needs a shoulder on both sides and one more point before the
// first shoulder, which is why i starts at 2 and stays below the last index.
bool VAt(const CPoly& p, int i, const EditCommandManager::NotchLimits& l) {
  const int ub = p.GetUpperBound();
  if (i < 2 || i >= ub) return false;
  double degrees = 0;
  if (!VertexDegrees(p, i, degrees) || !Within(degrees, l.minAngle, l.maxAngle)) return false;
  const point2d d = p[i - 1] - p[i - 2];
  // A V that ends the polyline has no outer leg after it. The leg before it then stands in for
  // both, and the parallel test passes.
  const point2d e = i + 2 <= ub ? p[i + 2] - p[i + 1] : d;
  if (!(Cosine(d, e) > kParallelCosine)) return false;
  return Within(p[i - 1].DistanceTo(p[i]), l.minLength, l.maxLength) &&
         Within(p[i].DistanceTo(p[i + 1]), l.minLength, l.maxLength);
}

// Whether any selected polyline holds a notch of the kinds asked for.
bool AnyNotch(const CEntityList& list, const CNotchDlg& dlg) {
  // These tests must stay in step with those in OnBreakSlitNotches and OnBreakVNotches. A notch
  // missed here is never reached there, because BreakNotches skips both when this returns false.
  const EditCommandManager::NotchLimits slit{dlg.m_dAMinAng, dlg.m_dAMaxAng, dlg.m_dAMinLen, dlg.m_dAMaxLen};
  const EditCommandManager::NotchLimits vee{dlg.m_dBMinAng, dlg.m_dBMaxAng, dlg.m_dBMinLen, dlg.m_dBMaxLen};
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* poly = dynamic_cast<EPoly*>(list.GetNextEntity(pos));
    if (!poly || !poly->IsSelected()) continue;
    const CPoly& p = poly->GetCPoly();
    // At three points the second to last vertex is vertex 1 again, so the far end is tested from
    // four points on.
    if (dlg.m_bCheckA && (SlitAt(p, 1, slit) || (p.GetSize() > 3 && SlitAt(p, p.GetUpperBound() - 1, slit))))
      return true;
    if (dlg.m_bCheckB && p.GetSize() > 3)
      for (int i = 2; i < p.GetUpperBound(); ++i)
        if (VAt(p, i, vee)) return true;
  }
  return false;
}

double Direction(const point2d& from, const point2d& to) { return angle(to - from).GetDegrees(); }

// The smaller angle between two directions, from 0 to 180. For 350 and 10 the difference is 340,
// which wraps to 20.
double Turn(double a, double b) {
  double d = std::fabs(a - b);
  if (d > 180) d = std::fabs(d - 360);
  return d;
}

bool IsPolyline(entity* e) { return dynamic_cast<EPoly*>(e) != nullptr; }

// The distances from the start at which points go along an element of length L.
std::vector<double> Distances(double length, double d, int count, bool fromStart, bool fromEnd) {
  std::vector<double> out;
  if (fromStart && fromEnd) return {d, length - d};
  for (int k = 1; k <= count; ++k) out.push_back(fromStart || !fromEnd ? k * d : length - k * d);
  return out;
}

// The point s along the straight segments and the segment it lies on; -1 beyond them.
int PointAlong(const CPoly& pts, double s, point2d& at) {
  for (int i = 0; i + 1 < pts.GetSize(); ++i) {
    const double seg = pts[i].DistanceTo(pts[i + 1]);
    if (s <= seg && seg > 0) {
      at = pts[i] + (pts[i + 1] - pts[i]) * (s / seg);
      return i;
    }
    s -= seg;
  }
  return -1;
}

bool NearEither(const point2d& p, const point2d& a, const point2d& b) {
  return p.DistanceTo(a) < TEAddDeletePoint::END_CLEARANCE || p.DistanceTo(b) < TEAddDeletePoint::END_CLEARANCE;
}

// The points of an unsmoothed polyline every d from one end, each measured from the
// last point placed; a point too near its segment's far vertex gives way to that
// vertex, from which the next is measured.
std::vector<point2d> WalkPoints(CPoly pts, double d, int count, bool fromEnd) {
  std::vector<point2d> out;
  if (fromEnd) pts.Reverse();
  const double clear = TEAddDeletePoint::END_CLEARANCE;
  point2d from = pts.GetSize() ? pts[0] : point2d();
  double left = d;
  int placed = 0;
  for (int i = 0; i + 1 < pts.GetSize() && placed < count;) {
    const point2d far = pts[i + 1];
    const double seg = from.DistanceTo(far);
    // The step reaches or passes the far vertex: what is left of it carries on into the next
    // segment. With segments of 10 and 10 and d at 4, points fall at 4 and 8, then 2 units carry
    // over and the next falls at 12.
    if (left >= seg) {
      left -= seg;
      from = far;
      ++i;
      continue;
    }
    const point2d p = from + (far - from) * (left / seg);
    // This counts steps, not points kept. A step that lands on a vertex uses up one of the count
    // although no point is added for it.
    ++placed;
    if (p.DistanceTo(far) < clear) {
      from = far;
      ++i;
    } else {
      // The start vertex has to be checked as well, since a step that ended exactly on it arrives
      // here with nothing left and would double it.
      if (!NearEither(p, pts[i], far)) out.push_back(p);
      from = p;
    }
    left = d;
  }
  return out;
}

}  // namespace editnotches

using namespace editnotches;
using namespace editorsettings;

// Breaking at one vertex

BYTE EditCommandManager::BreakPolyOrBez(BYTE skipQuestion) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  if (!view || !tm || tm->IsInTask()) return 0;
  if (!skipQuestion && view->m_Pattern.GetNumSelPolys() > 0) {
    CCurveDevDlg dlg(DialogParent(), false);
    // Cancel is an answer too: nothing is broken.
    if (dlg.DoModal() != IDOK) return 0;
  }
  CPoint at(0, 0);
  tm->SingleStepTask(new TEBreak(&view->m_DC, 0, &view->m_Pattern, &view->m_Originals, &at), at);
  // The outcome is taken before the task is ended, and it decides both the last task ID and the
  // result.
  const bool broke = !tm->IsCanceled();
  if (tm->IsInTask()) tm->EndTask();
  if (broke) view->m_nLastTaskID = TEBreak::ID;
  view->CompileStats();
  return broke ? 1 : 0;
}

// The position must hold an element and the vertex must be an index in it. The hit code, the
// pattern's current element and position, and the view's current element are set together so that
// they all name the same element when the task starts.
bool EditCommandManager::BreakAt(POSITION pos, int vertex) {
  CEditorView* view = View();
  entity* e = view->m_Pattern.GetEntList().GetEntityAt(pos);
  e->SetHitCode(vertex);
  view->m_Pattern.SetCurEnt(e);
  view->m_Pattern.SetCurPos(pos);
  view->m_pCurEnt = e;
  return BreakPolyOrBez(1) != 0;
}

POSITION EditCommandManager::FirstSelectedPolyline() const {
  const CEntityList& list = View()->m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNextEntity moves pos on, so the node is kept first; otherwise the result would be the one
    // after the match.
    POSITION at = pos;
    entity* e = list.GetNextEntity(pos);
    if (IsPolyline(e) && e->IsSelected()) return at;
  }
  return nullptr;
}

// Notches

int EditCommandManager::WalkSelectedPolylines(const std::function<int(POSITION, EPoly&, POSITION&)>& step) {
  CEditorView* view = View();
  if (!view || !FirstSelectedPolyline()) return 0;
  view->PreEvents(nullptr);
  CEntityList& list = view->m_Pattern.GetEntList();
  int count = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto* poly = dynamic_cast<EPoly*>(list.GetNextEntity(pos));
    if (poly && poly->IsSelected()) count += step(at, *poly, pos);
  }
  view->m_DC.FinishDC(view->GetWnd());
  view->CompileStats();
  return count;
}

int EditCommandManager::OnBreakSlitNotches(double& minAng, double& maxAng, double& minLen, double& maxLen) {
  const NotchLimits limits{minAng, maxAng, minLen, maxLen};
  return WalkSelectedPolylines([&](POSITION at, EPoly& poly, POSITION& next) {
    const CPoly& p = poly.GetCPoly();
    // Two points are a single segment with no vertex to break. This is also where a slit arrives
    // after its break, when the walk looks at the pieces. A matching two-point polyline that was
    // there from the start is deselected in the same way.
    if (p.GetSize() == 2) {
      // A separated slit stays out of the joins that follow.
      if (Within(p[0].DistanceTo(p[1]), minLen, maxLen)) {
        poly.SetSelected(false);
        View()->m_Pattern.CompileStats();
      }
      return 0;
    }
    // One break per visit: the near end goes first, and a slit at the far end is found when the
    // piece that holds it is visited. Breaks use up vertices, so the revisiting comes to an end.
    int vertex = -1;
    if (SlitAt(p, 1, limits))
      vertex = 1;
    else if (p.GetSize() > 3 && SlitAt(p, p.GetUpperBound() - 1, limits))
      vertex = p.GetUpperBound() - 1;
    if (vertex < 0 || !BreakAt(at, vertex)) return 0;
    // Both pieces are looked at in turn: the first is back at this node.
    next = at;
    return 1;
  });
}

int EditCommandManager::OnBreakVNotches(double& minAng, double& maxAng, double& minLen, double& maxLen) {
  const NotchLimits limits{minAng, maxAng, minLen, maxLen};
  CEntityList& list = View()->m_Pattern.GetEntList();
  return WalkSelectedPolylines([&](POSITION at, EPoly& first, POSITION& next) {
    int count = 0;
    EPoly* poly = &first;
    // Four points are the least that hold a leg and both sides of a V. The loop goes on in
    // whichever piece poly now names, so the bound is read afresh on each pass.
    for (int i = 2; poly->GetSize() > 3 && i < poly->GetUpperBound(); ++i) {
      if (!VAt(poly->GetCPoly(), i, limits)) continue;
      // The first break is at the shoulder before the tip, so the piece that follows starts with
      // shoulder, tip, shoulder.
      if (!BreakAt(at, i - 1)) break;
      ++count;
      // The piece from the V on: the V itself is cut off it when more follows.
      POSITION vee = at;
      list.GetNext(vee);
      auto* rest = vee ? dynamic_cast<EPoly*>(list.GetEntityAt(vee)) : nullptr;
      if (!rest) break;
      // The near shoulder is copied now because the second break cuts it off together with the V.
      const point2d bridge = rest->GetAt(0);
      // The walk is to resume behind the V, so that it is not examined as an outline of its own.
      // This moves further on if more outline follows.
      next = vee;
      list.GetNext(next);
      // Shoulder, tip and shoulder are the whole piece: the V ended the polyline, and no second
      // break or bridge is needed.
      if (rest->GetSize() <= 3) {
        rest->SetSelected(false);
        break;
      }
      // Index 2 is the far shoulder. With points 0 to 6 and the tip at 3, the first break leaves
      // 0-2 and 2-6, this one leaves 2-4 and 4-6, and the bridge turns the last piece into 2, 4,
      // 5, 6.
      BreakAt(vee, 2);
      if (auto* v = dynamic_cast<EPoly*>(list.GetEntityAt(vee))) v->SetSelected(false);
      POSITION after = vee;
      list.GetNext(after);
      auto* piece = after ? dynamic_cast<EPoly*>(list.GetEntityAt(after)) : nullptr;
      if (!piece) break;
      // The outline bridges the notch with a straight segment.
      piece->InsertAt(0, bridge);
      piece->Invalidate();
      View()->m_Pattern.SetCurEnt(piece);
      View()->m_Pattern.SetCurPos(after);
      at = after;
      poly = piece;
      next = after;
      list.GetNext(next);
      // The increment makes this 2, the first index that can be a tip. The bridge then serves as
      // the outer leg before the next V.
      i = 1;
    }
    return count;
  });
}

// Returns -1 when a task is running or the dialog is cancelled, and otherwise the number of
// notches separated, which may be 0. OnBreakNotchesCorners tells a cancel from an empty result by
// this.
int EditCommandManager::BreakNotches(bool report) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  if (!view || !tm || tm->IsInTask()) return -1;
  CNotchDlg dlg(DialogParent());
  if (dlg.DoModal() != IDOK) return -1;
  int count = 0;
  // Nothing that matches leaves the outlines as they are: closed ones stay closed.
  if (AnyNotch(view->m_Pattern.GetEntList(), dlg)) {
    view->PreEvents(nullptr);
    CPoint at(0, 0);
    tm->SingleStepTask(new TEClosedOff(&view->m_DC, 0, &view->m_Pattern, &view->m_Originals, &at), at);
    view->PostEvents();
    if (dlg.m_bCheckA) count += OnBreakSlitNotches(dlg.m_dAMinAng, dlg.m_dAMaxAng, dlg.m_dAMinLen, dlg.m_dAMaxLen);
    if (dlg.m_bCheckB) count += OnBreakVNotches(dlg.m_dBMinAng, dlg.m_dBMaxAng, dlg.m_dBMinLen, dlg.m_dBMaxLen);
  }
  if (report)
    AfxMessageBox(count == 1 ? "1 notch has been separated"
                             : cformat::Format("%d notches have been separated", count).c_str(),
                  MB_OK | MB_ICONINFORMATION);
  if (count > 0) view->GetHost().Invalidate();
  return count;
}

void EditCommandManager::OnBreakNotches(UINT) { BreakNotches(true); }

void EditCommandManager::OnBreakNotchesCorners(UINT) {
  const int count = BreakNotches(false);
  if (count < 0) return;
  // The join is needed only to put outlines cut at their notches back together. Without a
  // separated notch it is skipped, so polylines that were apart stay apart, and the corners are
  // still broken.
  if (count > 0) OnJoinPolys(32830);
  OnBreakCorners(32982);
}

// Corners

void EditCommandManager::OnBreakCorners(UINT) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  if (!view || !tm || tm->IsInTask()) return;
  CEntityList& list = view->m_Pattern.GetEntList();
  view->PreEvents(nullptr);
  // Kept so that the mouse can be put back after each break.
  const CPoint cursor = view->GetHost().GetCursorPos();
  bool refused = false;
  POSITION pos = FirstSelectedPolyline();
  bool piece = false;  // the node is the second piece of a break, walked whatever its selection
  while (pos && !refused) {
    POSITION at = pos;
    auto* poly = dynamic_cast<EPoly*>(list.GetNextEntity(pos));
    if (!poly || (!poly->IsSelected() && !piece)) continue;
    piece = false;
    const CPoly& p = poly->GetCPoly();
    if (p.GetSize() < 3) continue;
    double seen[3];
    // The first segment fills all three places, so the first vertices are judged against it alone
    // until real directions take over.
    seen[0] = seen[1] = seen[2] = Direction(p[0], p[1]);
    for (int b = 1; b < p.GetUpperBound(); ++b) {
      const double d = Direction(p[b], p[b + 1]);
      bool corner = true;
      // Comparing with three directions keeps a digitized curve whole: with directions of 0, 30
      // and 60 degrees, each is only 30 from the one before it. A turn from 0 to 90 passes. After
      // a break the memory starts again with the second piece.
      for (double s : seen) corner = corner && Turn(d, s) >= kCornerDegrees - kDegreeSlack;
      seen[0] = seen[1];
      seen[1] = seen[2];
      seen[2] = d;
      if (!corner) continue;
      if (!BreakAt(at, b)) {
        // A break that did not go through ends the whole walk, not just this polyline.
        refused = true;
        break;
      }
      const CPoint now = view->GetHost().GetCursorPos();
      CTask::MoveCursorBy(cursor.x - now.x, cursor.y - now.y);
      // On along the second piece, from its start.
      pos = at;
      list.GetNext(pos);
      piece = true;
      break;
    }
  }
  view->m_DC.FinishDC(view->GetWnd());
  // The elements of a closed pattern have been replaced by their pieces, so the perimeter order
  // and the seam closures are worked out again from the new list.
  if (view->m_Pattern.IsClosed()) {
    POSITION last = nullptr;
    view->m_Pattern.OrderPerimeter(last);
    view->m_Pattern.UpdateSeamClosures();
  }
  view->CompileStats();
  view->GetHost().Invalidate();
}

// Points at a distance

bool EditCommandManager::AskPtAtDist(entity* e) {
  CPtAtDistDlg dlg(DialogParent(), e->GetLength(), static_cast<short>(e->GetEntType()));
  dlg.m_dDistance = m_dPtAtDist;
  dlg.m_dPercent = m_fPtAtPercent;
  dlg.m_bMultiple = m_bMultiplePts;
  dlg.m_bFromStart = m_bFromStart;
  dlg.m_bFromEnd = m_bFromEnd;
  if (dlg.DoModal() != IDOK) return false;
  m_dPtAtDist = std::max(0.0, dlg.m_dDistance);
  m_fPtAtPercent = static_cast<float>(std::max(0.0, dlg.m_dPercent));
  m_bMultiplePts = dlg.m_bMultiple;
  m_bFromStart = dlg.m_bFromStart;
  m_bFromEnd = dlg.m_bFromEnd;
  WriteInt("show pt at dist dlg", m_bShowPtAtDistDlg);
  WriteInt("multiple pts at dist", m_bMultiplePts);
  WriteInt("Pt at dist from start", m_bFromStart);
  WriteInt("Pt at dist from end", m_bFromEnd);
  WriteNumber("pt at dist", "%g", m_dPtAtDist);
  WriteNumber("pt at percent", "%g", m_fPtAtPercent);
  return true;
}

// Opens the events and registers one task that the caller then feeds with points. The caller must
// call PostEvents when it is done.
TEAddDeletePoint* EditCommandManager::RegisterAddPoint() {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  view->PreEvents(nullptr);
  CPoint at(0, 0);
  auto* task = new TEAddDeletePoint(&view->m_DC, 2, &view->m_Pattern, &view->m_Originals, &at, true);
  tm->RegisterTask(task, at);
  view->m_nLastTaskID = task->GetTaskID();
  view->m_pCurEnt = view->m_Pattern.GetCurEnt();
  return task;
}

// Returns 0 if nothing was started and 1 once an element was dealt with, even if no point fitted
// on it.
int EditCommandManager::AddPtAtDist(UINT) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  if (!view || !tm || tm->IsInTask()) return 0;
  entity* e = view->m_Pattern.GetCurEnt();
  if (!e) return 0;
  if (m_bShowPtAtDistDlg == 1 && !AskPtAtDist(e)) return 0;
  CTask::WaitCursor wait;
  const double length = e->GetLength();
  const double d = m_dPtAtDist;
  const double pct = m_fPtAtPercent;
  const bool fromStart = m_bFromStart != 0, fromEnd = m_bFromEnd != 0;
  const int count = m_bMultiplePts ? TEAddDeletePoint::CountAtDistance(length, d) : 1;
  ColorDC& dc = view->m_DC;
  switch (e->GetEntType()) {
    case 3: {  // a line: made a polyline, then points at fractions of it
      // The ends are read before the conversion puts a polyline in the line's place. From there on
      // the code asks the pattern for the current element and no longer uses e.
      const point2d a = e->GetStartPt(), b = e->GetEndPt();
      view->PreEvents(nullptr);
      CPoint at(0, 0);
      tm->SingleStepTask(new TEConvertToPolyline(&dc, 0, &view->m_Pattern, &view->m_Originals, &at), at);
      view->PostEvents();
      // Without a percent the distance gives the step.
      const double step = pct > 0 ? pct / 100.0 : length > 0 ? d / length : 0;
      TEAddDeletePoint* task = RegisterAddPoint();
      view->m_Pattern.GetCurEnt()->Show(dc, false);
      std::vector<double> fracs;
      if (fromStart && fromEnd)
        fracs = {step, 1 - step};
      else
        for (int k = 1; k <= count; ++k) fracs.push_back(fromStart || !fromEnd ? k * step : 1 - k * step);
      for (double f : fracs) {
        const point2d p = a + (b - a) * f;
        // Fractions at or beyond the ends are dropped, as are points too near them. A length of 20
        // with a distance of 5 gives a step of 0.25, so a fourth point at 1 would fall on the end
        // and is left out.
        if (f > 0 && f < 1 && !NearEither(p, a, b)) task->AddPoint(p);
      }
      view->m_Pattern.GetCurEnt()->Show(dc, false);
      view->PostEvents();
      break;
    }
    case 5: {
      auto* poly = static_cast<EPoly*>(e);
      poly->SetHitCode(-1);
      TEAddDeletePoint* task = RegisterAddPoint();
      poly->Show(dc, false);
      // A copy, and the new points are collected before the first is added, so insertions cannot
      // shift the distances or segment numbers still to be used.
      const CPoly pts = poly->GetCPoly();
      std::vector<point2d> add;
      if (poly->IsCurve()) {
        // A smoothed polyline is measured along its curve, the others along their straight
        // segments.
        const CSplinePoly spline(&pts, poly->IsClosed() ? 1 : 0, CSplinePoly::CURV_DEV_DSP);
        for (double s : Distances(length, d, count, fromStart, fromEnd)) {
          int seg = 0;
          const point2d p = spline.GetPointAtDistance(s, &seg);
          if (seg >= 0 && seg + 1 < pts.GetSize() && !NearEither(p, pts[seg], pts[seg + 1])) add.push_back(p);
        }
      } else if (fromStart && fromEnd) {
        for (double s : {d, length - d}) {
          point2d p;
          const int seg = PointAlong(pts, s, p);
          if (seg >= 0 && seg + 1 < pts.GetSize() && !NearEither(p, pts[seg], pts[seg + 1])) add.push_back(p);
        }
      } else {
        add = WalkPoints(pts, d, count, !fromStart && fromEnd);
      }
      // A distance of 0 adds nothing, though the task is registered and its events are still
      // closed below.
      if (d > 0)
        for (const point2d& p : add) task->AddPoint(p);
      poly->Show(dc, false);
      view->PostEvents();
      break;
    }
    case 6: {
      auto* bez = static_cast<EBezier*>(e);
      bez->SetHitCode(-1);
      TEAddDeletePoint* task = RegisterAddPoint();
      bez->Show(dc, false);
      CPoly outline;
      bez->GetPoly(outline, false);
      const CSplinePoly spline(&outline, bez->IsClosed() ? 1 : 0, CSplinePoly::CURV_DEV_DSP);
      std::vector<point2d> add;
      for (double s : Distances(length, d, count, fromStart, fromEnd)) {
        const point2d p = spline.GetPointAtDistance(s, nullptr);
        const int seg = bez->ClosestSeg(p);
        // A point without a matching segment is kept here, since there are no vertices to compare
        // it with; the polyline branch drops such a point.
        if (seg < 0 || seg >= bez->GetUpperBound() || !NearEither(p, bez->GetAt(seg), bez->GetAt(seg + 1)))
          add.push_back(p);
      }
      if (d > 0)
        for (const point2d& p : add) task->AddPoint(p);
      bez->Show(dc, false);
      view->PostEvents();
      break;
    }
    case 2: case 4: case 8: {  // points, arcs, ellipses: new point elements instead
      std::vector<double> fracs;
      // These types go by percent alone. From both ends, 20 gives the fractions 0.2 and 0.8; from
      // the end, 25 gives 0.75, then 0.5, then 0.25.
      if (fromStart && fromEnd) {
        fracs = {pct / 100.0, (100.0 - pct) / 100.0};
      } else {
        const int n = m_bMultiplePts ? TEAddDeletePoint::CountAtPercent(pct) : (pct > 0 ? 1 : 0);
        for (int k = 1; k <= n; ++k) fracs.push_back(fromStart || !fromEnd ? k * pct / 100.0 : (100.0 - k * pct) / 100.0);
      }
      for (double f : fracs) {
        const point2d p = e->PointAtFrac(f);
        // The task takes its place from a device point, so the pattern point goes through the
        // view's transform and the origin is added.
        CPoint at = dc.GetOrigin() + view->m_Tfm.P2P(p);
        view->PreEvents(&at);
        // The dialog is held back while the point is created, and the previous setting is put back
        // for whatever runs next.
        const bool quiet = dc.noDialog;
        dc.noDialog = true;
        tm->SingleStepTask(new TECreatePlotPoint(&dc, 0, &view->m_Pattern, false), at);
        dc.noDialog = quiet;
        view->m_nLastTaskID = tm->GetTaskID();
        view->PostEvents();
        // The source element is made current again, so the new point does not take its place when
        // the command is repeated.
        view->m_Pattern.SetCurEnt(e);
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

void EditCommandManager::OnAddPtAtDist(UINT id) {
  m_bShowPtAtDistDlg = 1;
  AddPtAtDist(id);
}

void EditCommandManager::OnAddPtAtDistButton(UINT id) {
  // The button follows the stored choice and asks if none is stored, while the menu command above
  // always asks.
  m_bShowPtAtDistDlg = ReadInt("show pt at dist dlg", 1);
  AddPtAtDist(id);
}

// Update rules

void EditCommandManager::OnUpdateBreakCorners(CCmdUI* ui) {
  EPattern& p = View()->m_Pattern;
  ui->Enable(p.GetNumSelPolys() + p.GetNumSelBeziers() > 0);
}

void EditCommandManager::OnUpdateBreakNotches(CCmdUI* ui) { ui->Enable(View()->m_Pattern.GetNumSelPolys() > 0); }

void EditCommandManager::OnUpdateAddPtAtDist(CCmdUI* ui) {
  EPattern& p = View()->m_Pattern;
  entity* e = p.GetCurEnt();
  // The command works on the current element alone, hence exactly one selected. The null test has
  // to come before the type is read.
  ui->Enable(p.GetNumSel() == 1 && e && e->GetEntType() != 0 && e->GetEntType() != 1);
}
