/*
 * Measures a circle, intersects it with lines and other circles, and turns it into polygons.
 * Everything is derived from center and radius on each call, so nothing cached can go stale. The
 * intersections append their points to the caller's polygon and return a flag, while the polygon
 * builders pick a chord count first and then step round the full turn, closing on a copy of their
 * first point.
 */
#include "geometry/circle.h"

#include <algorithm>
#include <cmath>

#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/rectangle.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"

int circle::ExtendTo(const point2d*, int) { return 1; }

int circle::Intersect(const rectangle* r, int mode, CPoly& out) const {
  CPoly outline;
  r->GetPoly(outline);
  return Intersect(&outline, mode, out);
}

int circle::Intersect(const CPoly*, int, CPoly&) const { return 0; }

int circle::Intersect(const line* l, int, CPoly& out) const {
  const double h = l->DistanceTo(center);
  const double r2 = radius * radius;
  if (r2 < h * h) return 0;
  const double len = l->Length();
  if (len == 0.0) return 1;  // a point: nothing lies between its ends
  const point2d f = l->Perpendicular(center);
  // Half the chord, laid along the line from the foot f: radius 5 at distance 3 gives sqrt(25 - 9)
  // = 4 to either side.
  const point2d e = (l->end - l->start) * (std::sqrt(r2 - h * h) / len);
  const point2d g1 = f + e;
  const point2d g2 = f - e;
  if (g1.Between(l->start, l->end)) out.Add(g1);
  if (g2.Between(l->start, l->end)) out.Add(g2);
  // Also reached when both points fall beyond the line's ends, so 1 does not promise that out has
  // grown.
  return 1;
}

int circle::Intersect(const circle* c, int, CPoly& out) const {
  const double d = center.DistanceTo(c->center);
  // Concentric circles leave here too, since u below divides by d.
  if (radius + c->radius < d || d == 0.0) return 0;
  // The other circle's centre lies on the x axis of the frame used here.
  const double a = LawOfCosinesAngle(c->radius, d, radius);
  const point2d u = (c->center - center) / d;
  const point2d v(-u.y, u.x);
  const double along = radius * std::cos(a);
  const double across = radius * std::sin(a);
  out.Add(center + u * along + v * across);
  // Near tangency the two points would lie at most 0.004 apart, so one stands for both.
  if (std::fabs(across) > 0.002) out.Add(center + u * along - v * across);
  return 1;
}

int circle::Intersect(const arc*, CPoly&) const { return 0; }

// The sign is dropped and small values are raised to MIN_RADIUS, but a NaN passes through.
void circle::SetRadius(double r) {
  r = std::fabs(r);
  radius = r < MIN_RADIUS ? MIN_RADIUS : r;
}

double circle::Area() const { return radius * radius * GEOM_PI; }

double circle::Circumference() const { return radius * GEOM_2PI; }

double circle::DistanceTo(const point2d& p) const {
  return std::fabs(p.DistanceTo(center) - radius);
}

void circle::MinMaxPts(point2d& min, point2d& max) const {
  min = center - radius;
  max = center + radius;
}

point2d circle::PointAtFrac(double t) const {
  const double a = t * GEOM_2PI;
  return center + point2d(std::cos(a), std::sin(a)) * radius;
}

// A chord spanning twice the angle h strays r * (1 - cos h) from its arc, hence 1 - dev / r: r 10
// and dev 0.1 give 0.99. The upper clamp keeps acos above zero, which limits a full turn to
// roughly 222,000 chords.
double circle::HalfStepCosine(double r, double dev, bool atMost) {
  const double c = (atMost ? r <= dev : r == dev) ? 0.001 : 1.0 - dev / r;
  // A radius that is not a number (damaged points) takes the coarsest step.
  if (std::isnan(c)) return 1e-10;
  return ClampDouble(c, 1e-10, 0.9999999999);
}

void circle::GetPoly(CPoly& poly) const {
  double d = radius - CSplinePoly::CURV_DEV_CVT;
  if (d < 0.2) d = 0.2;
  int n = 3;
  // Below a radius of 0.2 the deviation allows no chord at all: a triangle.
  // The step's cosine is held below 1, as HalfStepCosine holds it: a huge radius would
  // ask for more chords than an int holds.
  if (d < radius) n = static_cast<int>(std::floor(GEOM_2PI / (2.0 * std::acos(std::min(d / radius, 0.9999999999)))));
  if (n < 3) n = 3;
  const double step = GEOM_2PI / n;
  poly.SetEmpty(n + 1);
  const point2d first = center + point2d(radius, 0.0);
  poly.Add(first);
  for (int i = 1; i < n; ++i) {
    const double a = i * step;
    poly.Add(center + point2d(std::cos(a), std::sin(a)) * radius);
  }
  poly.Add(first);
}

void circle::GenOutsidePoly(CPoly& poly) const {
  const double c = HalfStepCosine(radius, CSplinePoly::CURV_DEV_PERIM, true);
  int n = static_cast<int>(std::ceil(GEOM_2PI / (2.0 * std::acos(c))));
  if (n < 4) n = 4;
  const double step = GEOM_2PI / n;
  // Pushes the corners out until the sides touch the circle, so the polygon encloses it; with 4
  // sides the reach is 1.414 radii. The first point is where the closing side touches.
  const double reach = radius / std::cos(step / 2.0);
  poly.SetEmpty(n + 2);
  const point2d first = center + point2d(radius, 0.0);
  poly.Add(first);
  for (int i = 0; i < n; ++i) {
    const double a = step / 2.0 + i * step;
    poly.Add(center + point2d(std::cos(a), std::sin(a)) * reach);
  }
  poly.Add(first);
}

void circle::GetiPoly(CPointArray& pts, const tfm2d& t) const {
  // One side per five units of untransformed radius, at least 10: radius 100 gives 20, whatever t
  // does.
  int n = static_cast<int>(0.2 * radius);
  if (n < 10) n = 10;
  const double step = GEOM_2PI / n;
  pts.SetSize(0, n + 1);
  for (int i = 0; i < n; ++i) {
    const double a = i * step;
    pts.Add(t.P2P(center + point2d(std::cos(a), std::sin(a)) * radius));
  }
  const CPoint first = pts[0];  // Add may move the block pts[0] lives in
  pts.Add(first);
}
