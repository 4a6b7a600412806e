#include "geometry/line.h"

#include <algorithm>
#include <cmath>

#include "geometry/arc.h"
#include "geometry/circle.h"
#include "geometry/cpoly.h"
#include "geometry/rectangle.h"
#include "platform/hooks.h"

line& line::operator+=(const point2d& v) {
  start += v;
  end += v;
  return *this;
}

line& line::operator-=(const point2d& v) {
  start -= v;
  end -= v;
  return *this;
}

void line::Set(const point2d& a, const point2d& b) {
  start = a;
  end = b;
}

void line::Set(double x1, double y1, double x2, double y2) {
  start.Set(x1, y1);
  end.Set(x2, y2);
}

void line::Rotate(double c, double s) {
  start.Rotate(c, s);
  end.Rotate(c, s);
}

void line::Scale(double sx, double sy) {
  start.Scale(sx, sy);
  end.Scale(sx, sy);
}

double line::DistanceTo(const point2d& p) const { return std::fabs(p.DistanceTo(start, end)); }

double line::SegDist(const point2d& p, int* which) const {
  point2d v = end - start;
  int w = 1;
  double d;
  if (v.Dot(p - start) <= 0.0) {
    w = 0;
    d = p.DistanceTo(start);
  } else if (v.Dot(p - end) >= 0.0) {
    d = p.DistanceTo(end);
  } else {
    d = std::fabs(v.Cross(start - p)) / v.DistanceToOrigin();
  }
  if (which) *which = w;
  return d;
}

void line::TallyMinMaxPts(point2d& min, point2d& max) const {
  start.MinMaxPts(min, max);
  end.MinMaxPts(min, max);
}

int line::Intersection(const line* other, point2d& out) const {
  return out.Intersection(start, end, other->start, other->end);
}

int line::JoinToLine(line& other) {
  point2d p;
  int code = p.Intersection(start, end, other.start, other.end);
  if (code <= 0) return 0;
  if (code == 1) return 1;
  end = p;
  other.start = p;
  return 1;
}

void line::Expand(line& out, double d, int extendStart, int extendEnd) const {
  point2d dir = end - start;
  point2d u = dir.PointAtDistance(d);
  point2d n(u.y, -u.x);
  point2d s = start + n;
  point2d e = s + dir;
  u *= CPoly::TRUNCATE_AFTER_SEAMWIDTHS;
  if (extendStart) s -= u;
  if (extendEnd) e += u;
  out.start = s;
  out.end = e;
}

int line::ExtendTo(const point2d* p, int which) {
  if (!p) return 0;
  point2d& moving = which == 1 ? end : start;
  const point2d& fixed = which == 1 ? start : end;
  // Refused moves report 0 so callers do not record a change that did not happen.
  if (p->DistanceTo(fixed) < 0.1) {
    MessageBeep(-1);
    return 0;
  }
  moving = *p;
  return 1;
}

point2d line::GetMidPt() const { return start.PointAtDistance(end, Length() * 0.5); }

int line::Intersect(const rectangle* r, int mode, CPoly& out) const {
  CPoly outline;
  r->GetPoly(outline);
  return Intersect(&outline, mode, out);
}

int line::Intersect(const CPoly* poly, int mode, CPoly& out) const {
  if (Length() == 0.0) return 0;
  int n = poly->GetSize();
  if (n == 0) return 0;
  point2d min, max;
  poly->MinMaxPts(min, max);
  if ((start <= min && end <= min) || (start >= max && end >= max)) return 0;

  int result = 0;
  for (int i = 1; i < n; ++i) {
    line edge(poly->GetAt(i - 1), poly->GetAt(i));
    if (edge.Length() == 0.0) continue;
    result = std::max(result, Intersect(&edge, mode, out));
  }
  if (result <= 0) return result;

  // Crossings at this line's own ends are where it touches the outline, not where it
  // crosses it. The whole of out is swept, points gathered before this call too.
  const double endTol = 0.1;
  for (int i = out.GetSize() - 1; i >= 0; --i) {
    const point2d& q = out.GetAt(i);
    if (q.CloseEnough(start, endTol) || q.CloseEnough(end, endTol)) out.RemoveAt(i);
  }
  return result;
}

int line::Intersect(const arc* a, int mode, CPoly& out) const {
  double len = Length();
  if (len == 0.0) return 0;
  const point2d& centre = a->center;
  double r = a->radius;
  double h = DistanceTo(centre);
  if (std::fabs(r) < h) return 0;

  point2d f = Perpendicular(centre);
  // A tangent line may put the foot a rounding error outside the circle.
  double root = std::sqrt(std::max(0.0, r * r - f.DistanceToSquared(centre)));
  point2d e = (end - start) * root / len;
  point2d g1 = f + e;
  point2d g2 = f - e;

  // Points at this line's ends are touches, not crossings: the first candidate must
  // differ from both ends, the second lie more than 1e-5 from them.
  const double endTol = 1e-5;
  auto onBoth = [&](const point2d& g) { return g.Between(start, end) && a->PointIsOnArc(g); };
  bool appended = false;
  if (mode != 1 || (onBoth(g1) && g1 != start && g1 != end)) {
    out.Add(g1);
    appended = true;
  }
  if (mode != 1 || (onBoth(g2) && g2.DistanceTo(start) > endTol && g2.DistanceTo(end) > endTol)) {
    out.Add(g2);
    appended = true;
  }
  return appended ? 2 : 0;
}

int line::Intersect(const line* other, int mode, CPoly& out) const {
  if (Length() == 0.0 || other->Length() == 0.0) return 0;
  point2d p;
  // Other first, so codes 2 and 3 mean "on other only" and "on this only".
  int code = p.Intersection(other->start, other->end, start, end);
  if (mode == 1) {
    if (code != 4) return 0;
    out.Add(p);
    return 4;
  }
  if (code <= 0) return code;
  out.Add(p);
  return code;
}
