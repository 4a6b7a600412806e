/*
 * Moves one end of the selected elements to where they meet the right-clicked boundary.
 * OnRButtonDown gathers the elements, picks the end to change, asks Candidates for the crossings
 * and lets Choose take one, then changes the element inside a task of its own. Candidates first
 * turns an ellipse or Bezier boundary into a polyline, so that lines and polylines can meet it
 * segment by segment. The spline tolerance is shared static state, replaced while the loop runs
 * and put back on return.
 */
#include "editor/tools/cextendtool.h"

#include <functional>
#include <memory>
#include <vector>

#include "editor/editorsettings.h"
#include "editor/editorview.h"
#include "editor/tasks/teextendtrim.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(CExtendTool, CETool)

namespace cextend {

constexpr unsigned kLine = 3, kArc = 4, kPolyline = 5, kBezier = 6, kEllipse = 8;

// The points a boundary polyline is met along: its smoothed points once dense enough.
const CPoly& Sequence(const EPoly& x) {
  // Five smoothed points are the least that count as dense enough; with fewer, the element's own
  // points are used. The result is a reference, so x has to outlive it.
  return x.IsCurve() && x.GetSmoothPts().GetSize() > 4 ? x.GetSmoothPts() : x.GetCPoly();
}

// l across the segments of seq, keeping the crossings that lie on a segment; with none,
// l across the end segment of seq nearer the click, extended.
void AcrossPolyline(const line& l, const EPoly& x, const point2d& click, CPoly& out) {
  const CPoly& seq = Sequence(x);
  const int n = seq.GetSize();
  // Without two points there is no segment, and seq[n - 2] below would be out of range.
  if (n < 2) return;
  const int before = out.GetSize();
  for (int i = 0; i + 1 < n; ++i) {
    const line seg(seq[i], seq[i + 1]);
    // A fresh list for each segment lets the points be dropped when the code rules the crossing
    // out.
    CPoly one;
    const int code = l.Intersect(&seg, 0, one);
    if (code == 1 || code == 3 || code <= 0) continue;
    for (int k = 0; k < one.GetSize(); ++k) out.Add(one[k]);
  }
  // Compared with the count on entry, so points already in out do not pass for crossings found
  // here.
  if (out.GetSize() > before) return;
  // Example: for points (0,0), (10,0), (10,10), the upright line x = 15 meets no segment. With the
  // click near (0,0) the first segment is extended and gives (15,0). A click equally far from both
  // ends takes the last segment.
  const bool last = click.DistanceTo(seq[n - 1]) <= click.DistanceTo(seq[0]);
  const line end = last ? line(seq[n - 2], seq[n - 1]) : line(seq[0], seq[1]);
  l.Intersect(&end, 0, out);
}

// Tries, in order, until one gives a crossing.
bool First(CPoly& out, std::initializer_list<std::function<void(CPoly&)>> tries) {
  for (const auto& t : tries) {
    t(out);
    if (out.GetSize() > 0) return true;
  }
  return false;
}

// Restores the spline tolerance when the tool is done.
struct SplineTolerance {
  // The initializer runs before the constructor's body, so it reads the old tolerance before t
  // replaces it.
  double saved = CSplinePoly::CURV_DEV_DSP;
  explicit SplineTolerance(double t) { CSplinePoly::CURV_DEV_DSP = t; }
  ~SplineTolerance() { CSplinePoly::CURV_DEV_DSP = saved; }
};

}  // namespace cextend

using namespace cextend;

void CExtendTool::Candidates(entity* e, bool atEnd, entity* x, const point2d& click, CPoly& out) {
  // Declared outside the if because x points into it for the rest of the method.
  std::unique_ptr<EPoly> stand;
  if (x->GetEntType() == kEllipse || x->GetEntType() == kBezier) {
    CPoly poly;
    x->GetPoly(poly, false);
    stand = std::make_unique<EPoly>(poly);
    x = stand.get();
  }
  auto* xPoly = dynamic_cast<EPoly*>(x);
  switch (e->GetEntType()) {
    case kLine: {
      auto* l = static_cast<ELine*>(e);
      if (xPoly) {
        AcrossPolyline(*l, *xPoly, click, out);
      } else {
        // The order matters: a later form is tried only when the earlier ones leave out empty.
        First(out, {[&](CPoly& o) { e->Intersect(x, 1, o); }, [&](CPoly& o) { x->Intersect(e, 1, o); },
                    [&](CPoly& o) { x->Intersect(e, 0, o); }});
      }
      break;
    }
    case kArc:
      First(out, {[&](CPoly& o) { e->Intersect(x, 1, o); }, [&](CPoly& o) { e->Intersect(x, 0, o); }});
      break;
    case kPolyline: {
      const CPoly& p = static_cast<EPoly*>(e)->GetCPoly();
      const int n = p.GetSize();
      if (n < 2) break;
      // The end segment is laid so that its second point is the changed end, whichever end that
      // is.
      ELine through = atEnd ? ELine(p[n - 2], p[n - 1]) : ELine(p[1], p[0]);
      if (xPoly) {
        AcrossPolyline(through, *xPoly, click, out);
      } else {
        First(out, {[&](CPoly& o) { through.Intersect(x, 1, o); }, [&](CPoly& o) { x->Intersect(&through, 0, o); }});
      }
      break;
    }
    case kBezier: {
      auto* b = static_cast<EBezier*>(e);
      const ELine handle(b->GetHandleAsLine(atEnd ? b->GetUpperBound() : 0));
      handle.Intersect(x, 0, out);
      break;
    }
    default:
      break;
  }
}

// A lone candidate is taken even if it lies on the changed end, provided it is within FAR_LIMIT of
// it. Among several, those on the end are skipped and the one nearest the click wins: with
// candidates 0 and 3 from the end, the second is taken. An empty list gives false, and out is left
// alone whenever the result is false.
bool CExtendTool::Choose(const CPoly& candidates, const point2d& end, const point2d& click, point2d& out) {
  const int n = candidates.GetSize();
  if (n == 1) {
    if (!(candidates[0].DistanceTo(end) < FAR_LIMIT)) return false;
    out = candidates[0];
    return true;
  }
  double best = FAR_LIMIT;
  bool found = false;
  for (int i = 0; i < n; ++i) {
    if (candidates[i].DistanceTo(end) < AT_END) continue;
    const double d = candidates[i].DistanceTo(click);
    if (d < best) {
      best = d;
      out = candidates[i];
      found = true;
    }
  }
  return found;
}

bool CExtendTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  EPattern& pattern = view->m_Pattern;
  entity* boundary = UnderMouse(view);
  if (!boundary) return false;
  const point2d click = view->m_Tfm.P2P(view->m_CurPt);
  view->PostEvents();
  // Remembered because the loop makes each changed element current; MakeCurrent gets it back at
  // the end.
  entity* before = view->m_pCurEnt;
  if (!before) {
    AfxMessageBox("Select entity to extend with the Left Mouse button");
    return true;
  }
  CEntityList& list = pattern.GetEntList();
  std::vector<POSITION> candidates;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNextEntity moves pos on, so the element's own position is kept first; SetCurPos needs it
    // later.
    POSITION node = pos;
    entity* e = list.GetNextEntity(pos);
    if (e->IsSelected() && e->GetEntType() != 0 && e->GetEntType() != 1) candidates.push_back(node);
  }
  if (candidates.empty()) {
    AfxMessageBox("No entities are selected that can be extended.");
    return true;
  }
  const SplineTolerance tolerance(SPLINE_TOLERANCE);
  bool byEndPoint = editorsettings::ReadInt("extend by endpoint", 0) != 0;
  bool ctrl = (flags & MK_CONTROL) != 0;
  for (POSITION node : candidates) {
    entity* e = list.GetEntityAt(node);
    if (e == boundary) continue;
    const point2d start = e->GetStartPt(), end = e->GetEndPt();
    // A click 2 from the start and 5 from the end changes the start; equal distances change the
    // end.
    const bool atEnd = ctrl || byEndPoint || !(click.DistanceTo(start) < click.DistanceTo(end));
    CPoly crossings;
    Candidates(e, atEnd, boundary, click, crossings);
    point2d to;
    // Skipping here, before a task exists, means an element without a usable crossing leaves no
    // undo step.
    if (!Choose(crossings, atEnd ? end : start, click, to)) continue;
    view->PreEvents(nullptr);
    pattern.SetCurEnt(e);
    pattern.SetCurPos(node);
    view->m_pCurEnt = e;
    CPoint origin(0, 0);
    auto* task = new TEExtendTrim(&view->m_DC, 2, &pattern, &view->m_Originals, &origin);
    view->Tasks().RegisterTask(task, origin);
    view->m_nLastTaskID = task->GetTaskID();
    CPoint cur = view->m_CurPt;
    view->m_TaskManager.ContinueTask(0, cur);
    e->Show(view->m_DC, false);
    // Has to come before ExtendTo, while the element still has its old shape.
    task->KeepOriginal();
    e->ExtendTo(&to, atEnd ? 1 : 0);
    e->Show(view->m_DC, false);
    view->PostEvents();
    pattern.UpdateSeamClosures();
    view->GetHost().Invalidate();
  }
  MakeCurrent(view, before);
  view->CompileStats();
  return true;
}

bool CExtendTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TEExtendTrim::SetToolCursor(view, point, e, hitCode);
}
