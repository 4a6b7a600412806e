/*
 * Turns one pattern about a grabbed corner and snaps its edges there to edges of other patterns.
 * Begin fixes the pivot, the directions of the pattern's one or two edges leaving it and, in
 * m_Targets, those of other patterns' edges at the same point. Continue turns mouse travel into a
 * step, or into the step to a target when one is near; Turn applies it and adds it to m_dTurned.
 * Cancel, Undo and Redo work from that sum.
 */
#include "plugins/fit/tpfitsnaprotate.h"

#include <cmath>
#include <limits>

#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/line.h"
#include "model/epattern.h"
#include "plugins/fit/fitpattern.h"

namespace {

constexpr double kSnapRotatePi = 3.14159265358979323846;

// The direction of a vector of the pattern's own axes once the pattern is turned.
double PlacedDirection(const EPattern& p, const point2d& v) {
  return std::atan2(v.y, v.x) + p.GetRotation().rads;
}

bool Within(const point2d& a, const point2d& b) {
  return std::fabs(a.x - b.x) <= CEntityList::PERIM_PT_TOL && std::fabs(a.y - b.y) <= CEntityList::PERIM_PT_TOL;
}

}  // namespace

TPFitSnapRotate::TPFitSnapRotate(ColorDC* dc, PatternList* source, EPattern* pattern, entity* corner, UINT mode,
                                 CBitmap* bitmap)
    : TPRotate(dc, source, mode, bitmap), m_pPattern(pattern), m_pCorner(corner) {}

// Whole turns are taken off or added: 7 becomes about 0.717 and -0.5 about 5.783. An angle of
// exactly TWO_PI stays as it is.
double TPFitSnapRotate::Normalise(double a) {
  if (a > 1e300) return 0.0;
  while (a > TWO_PI) a -= TWO_PI;
  if (a < -1e300) return 0.0;
  while (a < 0.0) a += TWO_PI;
  return a;
}

// The design compared the plain difference, so an edge just below 2 pi never met a
// target just above 0.
double TPFitSnapRotate::Separation(double a, double b) {
  // For 6.2 and 0.1 the difference is 6.1, but the way across zero is about 0.183.
  const double d = std::fabs(a - b);
  return std::min(d, TWO_PI - d);
}

void TPFitSnapRotate::Begin(CPoint& point) {
  m_nStartX = m_nPrevX = point.x;
  if (!m_pPattern || !m_pCorner) return;
  m_WorkList.AddTail(m_pPattern);
  BkgndDCMake();
  CEntityList& own = m_pPattern->GetEntList();
  const point2d corner = m_pCorner->GetStartPt();
  entity* before = nullptr;
  // The second edge is the perimeter element that ends where the corner's element starts; the
  // first match is taken.
  for (POSITION pos = own.GetHeadPosition(); pos && !before;) {
    entity* e = own.GetNextEntity(pos);
    if (e && e != m_pCorner && e->IsRoundTrip() && Within(e->GetEndPt(), corner)) before = e;
  }
  m_Pivot = PlacedPoint(*m_pPattern, corner);
  line start;
  m_pCorner->GetStartLine(start);
  m_dEdge1Start = m_dEdge1 = Normalise(PlacedDirection(*m_pPattern, start.end - start.start));
  m_bHasEdge2 = before != nullptr;
  if (before) {
    line end;
    before->GetEndLine(end);
    // The line is read backwards so that this direction, too, points away from the corner; edges
    // and targets can then be compared directly.
    m_dEdge2Start = m_dEdge2 = Normalise(PlacedDirection(*m_pPattern, end.start - end.end));
  }
  tfm2d* tfm = m_pDC ? m_pDC->GetTfm() : nullptr;
  if (!m_pSourceList) return;
  for (POSITION pos = m_pSourceList->GetHeadPosition(); pos;) {
    EPattern* p = m_pSourceList->GetNextPattern(pos);
    if (!p || p == m_pPattern) continue;
    for (POSITION e = p->GetEntList().GetHeadPosition(); e;) {
      entity* el = p->GetEntList().GetNextEntity(e);
      if (!el || !el->IsRoundTrip()) break;
      point2d a = PlacedPoint(*p, el->GetStartPt());
      point2d b = PlacedPoint(*p, el->GetEndPt());
      // Compared at the view's resolution: whole pixels, back in inches.
      if (tfm) {
        a = tfm->P2P(tfm->P2P(a));
        b = tfm->P2P(tfm->P2P(b));
      }
      if (Within(a, m_Pivot)) {
        line l;
        el->GetStartLine(l);
        m_Targets.push_back(Normalise(PlacedDirection(*p, l.end - l.start)));
      } else if (Within(b, m_Pivot)) {
        line l;
        el->GetEndLine(l);
        m_Targets.push_back(Normalise(PlacedDirection(*p, l.start - l.end)));
      }
    }
  }
}

bool TPFitSnapRotate::Continue(UINT /*flags*/, CPoint& point) {
  const double before1 = m_dEdge1, before2 = m_dEdge2;
  const int x = point.x - (m_pDC ? m_pDC->GetOrigin().x : 0);
  ShowCursor(CURSOR_ROTATE);
  if (m_pDC && !m_bMotion) {
    m_bMotion = true;
    ShiftGears(true);
    m_pDC->SetInMotion(true);
  }
  double step = (x - m_nPrevX) * RADIANS_PER_PIXEL;
  if (!m_Targets.empty()) {
    // Measured from the press, not from the last step, so a snap does not shift the angle the
    // mouse stands for. Take no second edge, normal speed, an edge at 1.0 and a target at 1.3: 10
    // pixels give 1.1745, which is 0.1255 off and snaps, so the step is 0.3. At 30 pixels the edge
    // is at 1.5236, 0.2236 off, and the step from 1.3 is 0.2236.
    const double turned = (x - m_nStartX) * RADIANS_PER_PIXEL;
    const double c1 = Normalise(m_dEdge1Start + turned);
    const double c2 = Normalise(m_dEdge2Start + turned);
    auto nearest = [&](double c, double& target) {
      double best = std::numeric_limits<double>::max();
      for (double t : m_Targets) {
        const double d = Separation(c, t);
        if (d < best) {
          best = d;
          target = t;
        }
      }
      return best;
    };
    double t1 = 0, t2 = 0;
    const double d1 = nearest(c1, t1);
    // Without a second edge its distance is the largest double, so the first edge is chosen; it
    // also wins a tie.
    const double d2 = m_bHasEdge2 ? nearest(c2, t2) : std::numeric_limits<double>::max();
    const bool second = d2 < d1;
    m_bSnapped = (second ? d2 : d1) < SNAP_ANGLE;
    if (m_bSnapped) {
      if (second) m_dEdge2 = t2;
      else m_dEdge1 = t1;
    } else {
      m_dEdge1 = c1;
      m_dEdge2 = c2;
    }
    step = second ? m_dEdge2 - before2 : m_dEdge1 - before1;
    // The short way round: normalised angles jump by 2 pi where they wrap.
    if (step > kSnapRotatePi) step -= TWO_PI;
    // From 6.2 to 0.1 the plain step is -6.1, which becomes about 0.183.
    if (step < -kSnapRotatePi) step += TWO_PI;
  }
  m_nPrevX = x;
  if (m_nMode & PATTASK_MODE_SLOW) step *= 0.1;
  // The background goes back while the pattern still has its old placement; then the pattern is
  // turned and drawn.
  BkgndDCUpdate();
  Turn(step);
  ShowWorkList();
  return true;
}

// Position and rotation must change by the same step: that keeps the corner on the pivot.
void TPFitSnapRotate::Turn(double step) {
  if (!m_pPattern || step == 0.0) return;
  point2d at = m_pPattern->GetPosition();
  at.RotateAbout(m_Pivot, std::cos(step), std::sin(step));
  m_pPattern->SetPosition(at);
  angle turned(m_pPattern->GetRotation().rads + step);
  m_pPattern->SetRotation(turned);
  m_dTurned += step;
}

bool TPFitSnapRotate::End() {
  if (m_pDC && m_bMotion) {
    ShiftGears(false);
    m_pDC->SetInMotion(false);
  }
  m_bMotion = false;
  BkgndDCDestroy();
  return m_dTurned != 0.0;
}

bool TPFitSnapRotate::Cancel() {
  const double back = -m_dTurned;
  Turn(back);
  m_dTurned = 0.0;
  End();
  return true;
}

void TPFitSnapRotate::Undo(CDocument* /*doc*/) {
  const double total = m_dTurned;
  // Turn counts this back-turn too and brings m_dTurned to zero; the total is put back so that
  // Redo knows how far to go.
  Turn(-total);
  m_dTurned = total;
}

void TPFitSnapRotate::Redo(CDocument* /*doc*/) {
  const double total = m_dTurned;
  // Turn adds the total a second time, so the sum is set back to the single total.
  Turn(total);
  m_dTurned = total;
}
