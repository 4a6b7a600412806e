/*
 * Builds, changes, joins, intersects and flattens circular arcs. Centre, radius, start vector and
 * signed sweep are the whole state; the end point is computed from them, so changing the start or
 * the centre carries the end along unless a method saves it first. Setters therefore run in an
 * order: centre and radius, then the start, which is scaled to the radius, then the end, which is
 * measured from the start in the direction given by the sweep's sign. The constructors from points
 * or polylines set a quarter sweep beforehand so that this sign exists.
 */
#include "geometry/arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/rectangle.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "platform/hooks.h"

double arc::DEF_RADIUS = 1.0;
double arc::DEF_OFFSET = 1e-5;

namespace {

// Direction of v: [0, 2pi) for flag 0, (-2pi, 0] otherwise; 0 for the null vector.
double Direction(const point2d& v, int flag) { return angle(v, flag).rads; }

point2d Turn(point2d v, double rads) { return v.Rotate(std::cos(rads), std::sin(rads)); }

point2d Polar(double r, double rads) { return point2d(std::cos(rads), std::sin(rads)) * r; }

constexpr double END_TOL = 1e-5;  // where an arc's ends count as reached

// More chords than any sweep of a full turn needs at the finest step.
constexpr int kMaxChords = 1 << 24;

// Chords of at most step radians over the sweep. A sweep or step that is not a number
// (an arc computed from damaged points) walks no chord instead of converting NaN.
int Chords(double sweep, double step) {
  // Rounding up keeps each chord within step: a full turn at 1 radian gives ceil(6.28) = 7. The
  // cap is compared as a double because converting a value too large for int is undefined.
  const double n = std::ceil(std::fabs(sweep) / step);
  if (!(n >= 0.0)) return 0;
  return n < kMaxChords ? static_cast<int>(n) : kMaxChords;
}

// Whether direction d lies on the counter-clockwise run from e to b.
bool OnRun(double d, double e, double b) {
  // Both directions are measured counter-clockwise from e and brought into [0, 2pi), so the run
  // may cross angle 0: from -pi/2 to pi/2, direction 0 gives pi/2 <= pi and lies on it.
  auto rel = [e](double x) {
    x -= e;
    while (x < 0) x += GEOM_2PI;
    while (x >= GEOM_2PI) x -= GEOM_2PI;
    return x;
  };
  return rel(d) <= rel(b);
}

}  // namespace

// Construction

arc::arc() : startVect(1.0, 0.0) {
  sweep.Set(GEOM_PI / 2);
  // The unit start vector only supplies a direction here; this call gives it the radius's length.
  SetArcRadius(DEF_RADIUS);
}

arc::arc(const circle& c) : circle(c), startVect(c.radius, 0.0) { sweep.Set(CLOSEDARC); }

arc::arc(const point2d& centre, double r) : circle(centre, r), startVect(radius, 0.0) {
  sweep.Set(CLOSEDARC);
}

// Only a counter-clockwise full turn has its start reset. A clockwise one keeps its start, and so
// does any arc copied by assignment.
arc::arc(const arc& a) : circle(a), startVect(a.startVect), sweep(a.sweep) {
  // A copied circle starts at angle 0 again.
  if (std::fabs(sweep.rads - GEOM_2PI) <= END_TOL) startVect.Set(radius, 0.0);
}

arc::arc(const point2d& centre, double r, double a1, double a2)
    : circle(centre, r), startVect(radius, 0.0) {
  sweep.Set(CLOSEDARC);
  // A negative a2 makes the arc run clockwise from a2 to a1: a1 = 0 and a2 = -pi/2 give a start at
  // -pi/2 and a sweep of -3pi/2.
  SetCCWAngles(a1, a2, a2 < 0);
}

arc::arc(const point2d& p1, const point2d& p2, const point2d& p3, int flag) : startVect(1.0, 0.0) {
  sweep.Set(GEOM_PI / 2);
  if (flag) {
    Set3Points(p1, p2, p3);
  } else if (p1 == p3) {
    center = p1.Center(p2);
    SetRadius(p1.DistanceTo(p2) / 2.0);
    startVect.Set(radius, 0.0);
    sweep.Set(CLOSEDARC);
  } else {
    SetHeight(p2.DistanceTo(p1, p3), p1, p3);
  }
}

arc::arc(const point2d& p1, const point2d& p2, double bulge) : startVect(1.0, 0.0) {
  sweep.Set(GEOM_PI / 2);
  SetBulge(bulge, p1, p2);
}

arc::arc(const CPoly& poly) : startVect(1.0, 0.0) {
  sweep.Set(GEOM_PI / 2);
  FitToPoly(poly);
}

void arc::FitToPoly(const CPoly& poly) {
  const int n = poly.GetSize();
  if (n < 2) return;  // nothing to fit: the default quarter arc stays
  const point2d F = poly[0];
  const point2d L = poly[n - 1];
  const point2d C = poly[(n - 1) / 2];
  const double D = F.DistanceTo(L);
  if (D == 0.0) {
    // Ends that meet leave no chord: the closed arc on the diameter F-C.
    center = F.Center(C);
    SetRadius(F.DistanceTo(C) / 2.0);
    startVect.Set(radius, 0.0);
    sweep.Set(CLOSEDARC);
    return;
  }

  double sum = 0.0;
  int count = 0;
  for (int i = 1; i < n - 1; ++i) {
    // Each inner point proposes the radius of the circle through it and both ends; results that
    // are not positive stay out of the mean.
    const double r = RadiusThrough3Points(F, poly[i], L);
    if (r > 0) {
      sum += r;
      ++count;
    }
  }
  // With only two points the chord length serves as the radius, which gives alpha = acos(1/2) = 60
  // degrees and an arc of a sixth of a turn.
  const double R = count ? sum / count : D;

  const point2d M = F.Center(L);
  const double alpha = std::acos(ClampDouble(D / (2.0 * R), -1.0, 1.0));
  // sin(alpha) * R is the distance from the chord's middle to the centre: D = 6 and R = 5 give
  // cos(alpha) = 0.6 and a distance of 4. The two candidates f and g lie that far to the left and
  // right of F to L.
  const point2d v = (L - F) * (std::sin(alpha) * R / D);
  const point2d f = M + point2d(-v.y, v.x);
  const point2d g = M + point2d(v.y, -v.x);

  bool moreThanHalf = false;
  for (int i = 1; i < n - 1; ++i)
    if (poly[i].DistanceTo(M) > D / 2.0) moreThanHalf = true;

  // More than a half circle puts the centre on the middle point's side of the chord,
  // less on the far side; flag marks the centre from which F to L runs clockwise.
  bool flag = false;
  const double dg = g.DistanceTo(C);
  const double df = f.DistanceTo(C);
  if (moreThanHalf) {
    if (dg > df) {
      center = f;
      flag = true;
    } else {
      center = g;
    }
  } else {
    if (dg >= df) {
      center = g;
      flag = true;
    } else {
      center = f;
    }
  }
  SetRadius(R);
  SetStartPt(F);
  SetEndPt(L);
  // SetEndPt measured counter-clockwise because the sweep was still the positive quarter. Taking
  // off a full turn keeps both ends and gives the clockwise arc, so 90 degrees becomes -270.
  if (flag) SetSweep(sweep.rads - GEOM_2PI);
}

// Queries

point2d arc::Turned(double rads) const { return Turn(startVect, rads); }

// A closed arc returns exactly its start, so that rounding in the rotation cannot leave a gap.
point2d arc::GetEndPt() const { return IsClose() ? GetStartPt() : center + GetEndVect(); }

// Rotate changes the point it is called on, hence the copy of startVect.
point2d arc::GetEndVect() const { return point2d(startVect).Rotate(sweep.cosine, sweep.sine); }

// The range follows the direction: [0, 2pi) counter-clockwise, (-2pi, 0] clockwise. GetEndRads
// adds the sweep to this and can therefore pass a full turn, which callers have to allow for.
double arc::GetStartRads() const { return Direction(startVect, IsClockwise()); }

// a can be greater than b when the run crosses pi: a counter-clockwise arc from 90 to 270 degrees
// gives 90 and -90.
void arc::GetCCWAngles(double& a, double& b) const {
  const double s = NormalizeRadsPi(GetStartRads());
  const double e = NormalizeRadsPi(GetEndRads());
  if (IsClockwise()) {
    a = e;
    b = s;
  } else {
    a = s;
    b = e;
  }
}

int arc::IsClose() const { return std::fabs(std::fabs(sweep.rads) - GEOM_2PI) <= END_TOL; }

double arc::Length() const { return std::fabs(radius * sweep.rads); }

double arc::GetBulge() const { return std::tan(sweep.rads / 4.0); }

point2d arc::GetMidPt() const {
  if (sweep.rads == GEOM_2PI || sweep.rads == -GEOM_2PI) return center + point2d(radius, 0.0);
  return center + Turned(sweep.rads / 2.0);
}

point2d arc::PointAtFrac(double t) const {
  // Small and negative fractions give the start itself; a t above 1 is not clamped and runs on
  // past the end.
  if (t < 0.0001) return GetStartPt();
  return center + Turned(t * sweep.rads);
}

point2d arc::Centroid() const {
  point2d min, max;
  MinMaxPts(min, max);
  return min.Center(max);
}

double arc::DistanceTo(const point2d& p) const {
  if (p == center) return radius;
  const int cw = IsClockwise();
  double phi = Direction(p - center, cw);
  const double s = GetStartRads();
  const double e = GetEndRads();
  // An arc that runs past a full turn needs the point's angle on the same lap. With a start at 270
  // degrees and a sweep of 180, the end is 450, and a point at 30 degrees has to count as 390.
  if (cw && e < -GEOM_2PI && phi > s) phi -= GEOM_2PI;
  if (!cw && e > GEOM_2PI && phi < s) phi += GEOM_2PI;
  // The two tests differ exactly when phi lies between start and end, in either direction. Then
  // the nearest point is on the curve; otherwise it is one of the ends.
  if ((e <= phi) != (phi > s)) return std::fabs(p.DistanceTo(center) - radius);
  return std::min(p.DistanceTo(GetStartPt()), p.DistanceTo(GetEndPt()));
}

int arc::PointIsOnArc(const point2d& p) const {
  point2d v = p - center;
  if (std::fabs(v.DistanceToOrigin() - radius) > 0.002) return 0;
  const double s = GetStartRads();
  // Turning the point back by the start angle puts the start on the positive x axis, so theta can
  // be compared with the sweep directly. END_TOL keeps a point that rounding puts just before the
  // start from being counted as almost a full turn away.
  v.Rotate(std::cos(s), -std::sin(s));
  double theta = std::atan2(v.y, v.x);
  if (IsClockwise()) {
    if (theta > END_TOL) theta -= GEOM_2PI;
    return theta >= sweep.rads;
  }
  if (theta < -END_TOL) theta += GEOM_2PI;
  return theta <= sweep.rads;
}

double arc::GetRelativeRads(const point2d& p) const {
  const double s = Direction(startVect, 0);
  // With a start at 350 degrees and p at 10, the difference is -340: a counter-clockwise arc turns
  // it into 20, a clockwise one keeps it.
  double c = Direction(p - center, 0) - s;
  if (c > GEOM_2PI)
    c -= GEOM_2PI;
  else if (c < -GEOM_2PI)
    c += GEOM_2PI;
  if (IsClockwise()) {
    while (c > 0) c -= GEOM_2PI;
  } else {
    while (c < 0) c += GEOM_2PI;
  }
  return c;
}

void arc::MinMaxPts(point2d& min, point2d& max) const {
  circle::MinMaxPts(min, max);
  // A full turn either way keeps the circle's box.
  if (std::fabs(sweep.rads) == GEOM_2PI) return;
  const double s = NormalizeRadsPi(GetStartRads());
  const double en = NormalizeRadsPi(GetEndRads());
  const double e = IsClockwise() ? en : s;
  const double b = IsClockwise() ? s : en;
  const point2d p1 = GetStartPt();
  const point2d p2 = GetEndPt();
  // A side of the circle's box holds only if the arc passes through that axis direction; otherwise
  // the farther end point sets it. A unit quarter arc from 0 to 90 degrees keeps max.x = 1 but
  // gets min.x = 0.
  if (!OnRun(0.0, e, b)) max.x = std::max(p1.x, p2.x);
  if (!OnRun(GEOM_PI / 2, e, b)) max.y = std::max(p1.y, p2.y);
  if (!OnRun(GEOM_PI, e, b)) min.x = std::min(p1.x, p2.x);
  if (!OnRun(-GEOM_PI / 2, e, b)) min.y = std::min(p1.y, p2.y);
}

// Changes

void arc::SetArcRadius(double r) {
  SetRadius(r);
  // Centre, sweep and start direction stay, so both end points move along their own radii.
  startVect = startVect.PointAtDistance(radius);
}

void arc::SetStartVect(const point2d& v) { startVect = v.PointAtDistance(radius); }

void arc::SetStartPt(const point2d& p) { startVect = (p - center).PointAtDistance(radius); }

void arc::SetSweep(double s) { sweep.Set(s == 0.0 ? GEOM_PI : s); }

void arc::SetEndPt(const point2d& p) {
  if (p.CloseEnough(GetStartPt(), END_TOL)) {
    SetClose(1);
    return;
  }
  const int cw = IsClockwise();
  // Only the direction of p counts; the new end lies on the circle even if p does not. Whole turns
  // bring the angle past the start: counter-clockwise from 350 degrees to a p at 10 gives 370 -
  // 350 = 20.
  double a = Direction(p - center, cw);
  const double s = GetStartRads();
  if (cw) {
    while (a > s) a -= GEOM_2PI;
  } else {
    while (a < s) a += GEOM_2PI;
  }
  SetSweep(a - s);
}

void arc::SetEndVect(const point2d& v) { SetEndPt(center + v); }

void arc::MoveStartPt(const point2d& p) {
  // The end has to be read before the start vector changes, since it is derived from it.
  const point2d e = GetEndPt();
  SetStartPt(p);
  SetEndPt(e);
}

void arc::Reverse() {
  const point2d e = GetEndPt();
  // Turning back by the same sweep from the old end leads to the old start, so the two ends trade
  // places.
  SetSweep(-sweep.rads);
  SetStartPt(e);
}

void arc::SetClockwise(int cw) {
  // A zero sweep counts as neither direction, so a full turn changes direction
  // as a full turn instead of collapsing to nothing.
  if (cw) {
    while (sweep.rads >= 0) sweep.Set(sweep.rads - GEOM_2PI);
  } else {
    while (sweep.rads <= 0) sweep.Set(sweep.rads + GEOM_2PI);
  }
}

void arc::SetClose(int close) {
  if (close) {
    if (!IsClose()) SetSweep(IsClockwise() ? -GEOM_2PI : GEOM_2PI);
  } else if (IsClose()) {
    // Opening keeps the start and the direction and leaves a gap of a tenth of a turn.
    SetSweep(0.9 * sweep.rads);
  }
}

void arc::SetCCWAngles(double a1, double a2, int cw) {
  if (std::fabs(a1 - a2) < END_TOL) SetClose(1);
  // The raising and lowering below step by whole turns: absurd angles lose theirs first.
  a1 = ReduceTurns(a1, GEOM_2PI);
  a2 = ReduceTurns(a2, GEOM_2PI);
  // Both branches make the end lie beyond the start in the direction of travel. Counter-clockwise
  // from 270 to 90 degrees raises the end to 450, a sweep of 180; clockwise with a1 = 0 and a2 =
  // 90 starts at -270 and ends at -360, a sweep of -90.
  double start, end;
  if (!cw) {
    start = a1;
    while (start < 0) start += GEOM_2PI;
    end = a2;
    while (end <= start) end += GEOM_2PI;
  } else {
    start = a2;
    while (start > 0) start -= GEOM_2PI;
    end = a1;
    while (end >= start) end -= GEOM_2PI;
  }
  startVect = Polar(radius, start);
  SetSweep(end - start);
}

void arc::Set3Points(const point2d& p1, const point2d& p2, const point2d& p3) {
  const point2d m1 = p1.Center(p2);
  const point2d m2 = p2.Center(p3);
  const point2d u = p2 - p1;
  const point2d w = p3 - p2;
  point2d c;
  // Collinear points have parallel bisectors: the centre stays where it was.
  if (c.Intersection(m1, m1 + point2d(-u.y, u.x), m2, m2 + point2d(-w.y, w.x)) >= 0) center = c;
  // The angle at the centre between p1 and p2, opposite their chord; a2 is the same for p2 and p3.
  const double a1 = LawOfCosinesAngle(p1.DistanceTo(p2), p1.DistanceTo(center), p2.DistanceTo(center));
  const double a2 = LawOfCosinesAngle(p3.DistanceTo(p2), p3.DistanceTo(center), p2.DistanceTo(center));
  const double total = a1 + a2;
  SetRadius(center.DistanceTo(p2));
  startVect = p1 - center;
  // A p2 to the left of the way from p1 to p3 means a clockwise arc. The sign matters most here,
  // because SetEndPt measures the sweep again in that direction.
  SetSweep((p3 - p1).Cross(p2 - p1) >= 0 ? -total : total);
  SetStartPt(p1);
  SetEndPt(p3);
}

int arc::CheckBulge(double& b, double chord) {
  // The limit grows with chords longer than 2: a chord of 10 gives 5e-5. A bulge of exactly 0
  // becomes the negative limit, so a straight request turns into a very flat clockwise arc.
  const double lim = std::max(chord * MIN_BULGE * 0.5, MIN_BULGE);
  if (-lim < b && b < lim) {
    b = b > 0 ? lim : -lim;
    return 1;
  }
  return 0;
}

void arc::SetBulge(double b, const point2d& p1, const point2d& p2) {
  const double c = p1.DistanceTo(p2);
  CheckBulge(b, c);
  // For a chord of 8 and a bulge of 0.5 the radius is 8 * (0.5 + 0.125) = 5 and the height 2,
  // which puts the centre 3 to the left of the chord's middle.
  SetRadius(c * (1.0 / (4.0 * b) + b / 4.0));
  SetSweep(4.0 * std::atan(b));
  const point2d m = p1.Center(p2);
  const double h = -b * c / 2.0;
  // k goes negative once the height exceeds the radius, which moves the centre to the other side
  // of the chord for arcs of more than a half circle. A zero chord would divide by zero.
  const double k = c == 0.0 ? 0.0001 : (radius - std::fabs(h)) / c;
  const point2d w = (p2 - p1) * k;
  center = h > 0 ? m + point2d(w.y, -w.x) : m + point2d(-w.y, w.x);
  SetStartPt(p1);
}

void arc::SetHeight(double h, const point2d& p1, const point2d& p2) {
  const double c = p1.DistanceTo(p2);
  // A height of 2 over a chord of 8 gives a bulge of -0.5.
  SetBulge(c == 0.0 ? 0.0001 : -2.0 * h / c, p1, p2);
}

void arc::MovePtBulge(const point2d& v, int which) {
  const double b = GetBulge();
  point2d s = GetStartPt();
  point2d e = GetEndPt();
  if (which)
    e += v;
  else
    s += v;
  // Keeping the bulge keeps the sweep, so the radius grows or shrinks with the new chord.
  SetBulge(b, s, e);
}

// This arc keeps the part up to p. other keeps its own centre, radius and end, so it has to hold
// the same arc beforehand for the two to make up the whole.
void arc::BreakAtPt(arc& other, const point2d& p) {
  SetEndPt(p);
  other.MoveStartPt(p);
}

// This arc runs from p1 to p2 and other from p2 to p1, each in its own direction; other needs the
// same circle and direction beforehand to cover the rest.
void arc::BreakCircle(arc& other, const point2d& p1, const point2d& p2) {
  SetStartPt(p1);
  SetEndPt(p2);
  other.MoveStartPt(p2);
  other.SetEndPt(p1);
}

void arc::Expand(arc& out, double d, int, int) const {
  out = *this;
  // The right of travel is the inside of a clockwise arc and the outside of a counter-clockwise
  // one.
  double r = IsClockwise() ? radius - d : radius + d;
  // An offset that swallows the arc leaves the smallest circle, not a mirrored one.
  if (r <= MIN_RADIUS) r = MIN_RADIUS;
  out.SetArcRadius(r);
  out.SetClockwise(IsClockwise());
}

int arc::ExtendTo(const point2d* p, int which) {
  if (which == 1) {
    if (p->DistanceTo(GetStartPt()) >= 0.1) {
      SetClose(0);
      SetEndPt(*p);
      return 1;
    }
  } else if (p->DistanceTo(GetEndPt()) >= 0.1) {
    // Opening comes before reading the end: a closed arc's end is its start, and the new sweep has
    // to lead to a distinct point.
    SetClose(0);
    const point2d e = GetEndPt();
    SetStartPt(*p);
    SetSweep(GetRelativeRads(e));
    return 1;
  }
  MessageBeep(-1);
  return 0;
}

int arc::Fillet(const point2d& p1, const point2d& corner, const point2d& p3) {
  const point2d u = p1 - corner;
  const point2d w = p3 - corner;
  const double lu = u.DistanceToOrigin();
  const double lw = w.DistanceToOrigin();
  if (lu == 0.0 || lw == 0.0) return 0;  // a leg without direction has no corner
  // The angle between the legs at the corner. All the refusals come before the centre is set, so a
  // failed fillet leaves this arc as it was.
  const double theta = std::acos(ClampDouble(u.Dot(w) / (lu * lw), -1.0, 1.0));
  // Legs in one straight line: an arc turning between them would be flatter than any
  // arc keeps (GEOM_PI itself lies above the angle acos gives them).
  if (std::tan((std::numbers::pi - theta) / 4.0) < MIN_BULGE) return 0;
  const double r = radius;
  // The distance from the corner to where the arc touches each leg: a right angle with radius 1
  // gives tan(45 degrees) = 1. Both legs have to be longer than that.
  const double t = r * std::tan((GEOM_PI - theta) / 2.0);
  if (lu <= t || lw <= t) return 0;
  const point2d T1 = corner.PointAtDistance(p1, t);
  const point2d T2 = corner.PointAtDistance(p3, t);
  const double chord = T1.DistanceTo(T2);
  if (chord == 0.0) return 0;  // straight legs: no arc turns between them
  const double a = LawOfCosinesAngle(r, r, chord);
  const point2d dir = T2 - T1;
  const double beta = std::atan2(dir.y, dir.x);
  const point2d c1 = T1 + Polar(r, beta + a);
  const point2d c2 = T1 + Polar(r, beta - a);
  // Two circles of this radius pass through both touching points, and the one that rounds the
  // corner has its centre farther away. For a right angle with radius 1 the distances are 1.414
  // and 0.
  center = c1.DistanceTo(corner) > c2.DistanceTo(corner) ? c1 : c2;
  SetStartPt(T1);
  const point2d v1 = T1 - center;
  const point2d v2 = T2 - center;
  // The difference of two atan2 results can exceed a half turn; wrapping it picks the short way,
  // so 180 - (-90) = 270 degrees becomes -90.
  double s = std::atan2(v2.y, v2.x) - std::atan2(v1.y, v1.x);
  if (s > GEOM_PI)
    s -= GEOM_2PI;
  else if (s < -GEOM_PI)
    s += GEOM_2PI;
  SetSweep(s);
  return 1;
}

namespace {

// Where the unbounded line of l crosses the circle (c, r): A turned counter-clockwise
// from the foot of the perpendicular, B clockwise. False when they miss.
bool LineCrossings(const point2d& c, double r, const line& l, point2d& A, point2d& B) {
  const double h = l.DistanceTo(c);
  if (r < h) return false;
  const point2d f = l.Perpendicular(c);
  const point2d toFoot = f - c;
  const double q = std::atan2(toFoot.y, toFoot.x);
  // For h = 3 and r = 5 delta is about 53 degrees, which puts each crossing 4 from the foot.
  const double delta = std::acos(ClampDouble(h / r, -1.0, 1.0));
  A = c + Polar(r, q + delta);
  B = c + Polar(r, q - delta);
  return true;
}

}  // namespace

int arc::JoinLineTo(line& l) {
  point2d A, B;
  if (!LineCrossings(center, radius, l, A, B)) return 0;
  // A is preferred when both crossings lie on the segment. If neither does, line and arc stay
  // unchanged and the result is still 1.
  const point2d* p = A.Between(l.start, l.end) ? &A : B.Between(l.start, l.end) ? &B : nullptr;
  if (p) {
    l.end = *p;
    MoveStartPt(*p);
  }
  return 1;
}

int arc::JoinToLine(line& l) {
  point2d A, B;
  if (!LineCrossings(center, radius, l, A, B)) return 0;
  // The mirror case of JoinLineTo: here the arc comes first, so its end meets the line's start.
  const point2d* p = A.Between(l.start, l.end) ? &A : B.Between(l.start, l.end) ? &B : nullptr;
  if (p) {
    l.start = *p;
    SetEndPt(*p);
  }
  return 1;
}

int arc::JoinToArc(arc& other) {
  const double D = center.DistanceTo(other.center);
  if (radius + other.radius < D) return 0;
  if (D == 0.0) {
    MoveStartPt(other.GetEndPt());
    return 1;
  }
  const point2d toOther = other.center - center;
  const double q = std::atan2(toOther.y, toOther.x);
  // The angle at this centre between the line of centres and a crossing: two radii of 5 with
  // centres 6 apart give acos(0.6), about 53 degrees to either side.
  const double a = LawOfCosinesAngle(other.radius, D, radius);
  const point2d candidates[2] = {center + Polar(radius, q - a), center + Polar(radius, q + a)};
  for (const point2d& P : candidates) {
    arc mine(*this);
    arc theirs(other);
    mine.SetEndPt(P);
    theirs.MoveStartPt(P);
    // Only a join that trims both arcs is taken.
    if (std::fabs(mine.sweep.rads) < std::fabs(sweep.rads) &&
        std::fabs(theirs.sweep.rads) < std::fabs(other.sweep.rads)) {
      // Moving this arc's end changes only its sweep, while other also gets a new start vector and
      // is taken whole. If no candidate trims both, nothing changes and 1 is returned.
      sweep = mine.sweep;
      other = theirs;
      break;
    }
  }
  return 1;
}

void arc::XForm(const tfm2d& t, bool keepSweep) {
  if (keepSweep) {
    // The start point depends on the centre, so it has to be mapped before the centre is.
    point2d s;
    t.P2P(GetStartPt(), s);
    t.P2P(center, center);
    double r;
    t.D2D(radius, r);
    SetRadius(r);
    SetStartPt(s);
    return;
  }
  point2d s, m, e;
  t.P2P(GetStartPt(), s);
  t.P2P(GetMidPt(), m);
  t.P2P(GetEndPt(), e);
  Set3Points(s, m, e);
}

// Intersections

int arc::NearEnds(const point2d& p) const {
  return p.CloseEnough(GetStartPt(), END_TOL) || p.CloseEnough(GetEndPt(), END_TOL);
}

int arc::Intersect(const arc* o, int mode, CPoly& out) const {
  const double D = center.DistanceTo(o->center);
  if (!(radius + o->radius > D) || D == 0.0) return 0;
  const point2d toOther = o->center - center;
  const double q = std::atan2(toOther.y, toOther.x);
  const double a = LawOfCosinesAngle(o->radius, D, radius);
  const point2d g[2] = {center + Polar(radius, q - a), center + Polar(radius, q + a)};
  // Any mode but 1 reports where the full circles cross, without regard to either sweep.
  if (mode != 1) {
    out.Add(g[0]);
    out.Add(g[1]);
    return 2;
  }
  int found = 0;
  for (const point2d& p : g) {
    if (PointIsOnArc(p) && o->PointIsOnArc(p) && !NearEnds(p)) {
      out.Add(p);
      found = 1;
    }
  }
  // In mode 1 the result 1 means that the circles passed the distance test but no crossing
  // counted; 0 means they are too far apart or concentric.
  return found ? 2 : 1;
}

int arc::Intersect(const line* l, int mode, CPoly& out) const {
  if (NearEnds(l->start) || NearEnds(l->end)) return 0;
  const double len = l->Length();
  if (len == 0.0) return 0;
  const double h = l->DistanceTo(center);
  if (radius < h) return 0;
  const point2d f = l->Perpendicular(center);
  // Half the chord that the line cuts from the circle, laid along the line: radius 5 and distance
  // 3 give 4 to each side of the foot.
  const point2d e = (l->end - l->start) * (std::sqrt(radius * radius - h * h) / len);
  const point2d g[2] = {f + e, f - e};
  int found = 0;
  for (const point2d& p : g) {
    if (mode != 1 || (PointIsOnArc(p) && p.Between(l->start, l->end) && !NearEnds(p))) {
      out.Add(p);
      found = 1;
    }
  }
  return found ? 2 : 0;
}

int arc::Intersect(const CPoly* poly, int mode, CPoly& out) const {
  int result = 0;
  for (int i = 1; i < poly->GetSize(); ++i) {
    const line edge((*poly)[i - 1], (*poly)[i]);
    result = std::max(result, Intersect(&edge, mode, out));
  }
  // A crossing at a shared vertex can be found on both of its edges, so duplicates go. This works
  // on all of out, including points it held before the call.
  if (mode == 1 && result > 0) {
    out.DelDupes();
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int i = out.GetSize() - 1; i >= 0; --i)
      if (NearEnds(out[i])) out.RemoveAt(i);
  }
  return result;
}

// Polygons

void arc::GetPoly(CPoly& poly) const {
  const double c = HalfStepCosine(radius, CSplinePoly::CURV_DEV_CVT, false);
  const int n = Chords(sweep.rads, 2.0 * std::acos(c));
  // With no chords the step is meaningless, but the loop that uses it then does not run and only
  // the two ends are added.
  const double step = sweep.rads / n;
  poly.SetEmpty(n + 1);
  poly.Add(GetStartPt());
  for (int i = 1; i < n; ++i) poly.Add(center + Turned(i * step));
  poly.Add(GetEndPt());
}

void arc::GenOutsidePoly(CPoly& poly) const {
  const double c = HalfStepCosine(radius, CSplinePoly::CURV_DEV_PERIM, true);
  int n = Chords(sweep.rads, 2.0 * std::acos(c));
  if (n < 4) n = 4;
  const double step = sweep.rads / n;
  // Corners sit halfway between the points where the sides touch the curve, pushed out so that the
  // sides are tangents. A full circle of radius 1 with n = 4 gets corners 1.414 from the centre, a
  // square around it. At least four steps keep the half step within 45 degrees, so the cosine
  // stays well above zero.
  const point2d reach = startVect / std::cos(step / 2.0);
  poly.SetEmpty(n + 2);
  poly.Add(GetStartPt());
  for (int i = 0; i < n; ++i) poly.Add(center + Turn(reach, step / 2.0 + i * step));
  poly.Add(GetEndPt());
}

void arc::GetiPoly(CPointArray& pts, const tfm2d& t) const {
  double R;
  t.D2D(radius, R);
  // Chords within half a device unit of the curve.
  const double step = R <= 0.5 ? GEOM_PI / 2 : 2.0 * std::acos(std::min(1.0 - 0.5 / R, 0.999999999999));
  // A device radius of 50 gives a half step of acos(0.99), about 8.1 degrees, and so 23 chords for
  // a full turn. Points are turned in the arc's own coordinates and mapped afterwards, so the
  // transform alone settles how they are mirrored or rotated.
  const int n = Chords(sweep.rads, step);
  const double turn = n ? sweep.rads / n : 0.0;
  pts.SetSize(0, n + 1);
  pts.Add(t.P2P(GetStartPt()));
  for (int i = 1; i <= n; ++i) pts.Add(t.P2P(center + Turned(i * turn)));
}
