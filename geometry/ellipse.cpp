#include "geometry/ellipse.h"

#include <cmath>

#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/pointarray.h"
#include "geometry/rectangle.h"
#include "geometry/tfm2d.h"

namespace {

// Stands in for a zero second radius, which would make the polar radius 0/0.
constexpr double kFlatRadius = 1e-5;
// Angle steps per quarter of the outline.
constexpr int kQuarterSteps = 16;

}  // namespace

int ellipse::operator==(const ellipse& e) const {
  return center == e.center && radius1 == e.radius1 && radius2 == e.radius2 && rotation == e.rotation;
}

void ellipse::Set(const point2d& c, double r1, double r2, double rot) {
  center = c;
  radius1 = r1;
  radius2 = r2;
  rotation = rot;
}

void ellipse::SetAxis(const point2d& p) {
  radius1 = p.x - center.x;
  radius2 = p.y - center.y;
}

void ellipse::Rotate(double c, double s) { rotation += angle(c, s).rads; }

void ellipse::Scale(double sx, double sy) {
  radius1 *= sx;
  radius2 *= sy;
}

point2d ellipse::GetHandle1() const {
  return center + point2d(std::cos(rotation), std::sin(rotation)) * radius1;
}

point2d ellipse::GetHandle2() const {
  const double a = rotation + GEOM_PI / 2;
  return center + point2d(std::cos(a), std::sin(a)) * radius2;
}

void ellipse::MinMaxPts(point2d& min, point2d& max) const {
  const point2d r(std::fabs(radius1), std::fabs(radius2));
  min = center - r;
  max = center + r;
}

double ellipse::PolarRadius(double phi) const {
  const double r1 = radius1;
  const double r2 = radius2 == 0.0 ? kFlatRadius : radius2;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  return std::sqrt(std::fabs(r2 * r2 * r1 * r1 / (r2 * r2 * c * c + r1 * r1 * s * s)));
}

double ellipse::DistanceTo(const point2d& p) const {
  const double theta = angle(p - center).rads;
  const point2d q = center + point2d(std::cos(theta), std::sin(theta)) * PolarRadius(theta - rotation);
  return p.DistanceTo(q);
}

void ellipse::OutlinePoints(point2d* pts) const {
  // Cumulative angles of the first quarter; each increment is q times the one before,
  // so with radius1 the longer the steps are shortest at its ends, where it bends most.
  const double r2 = radius2 == 0.0 ? kFlatRadius : std::fabs(radius2);
  const double k = std::fabs(radius1) / r2;
  const double q = std::pow(std::pow(k, 1.5), 1.0 / 15.0);
  const double Q = std::pow(q, 16.0);
  const double b = clockwise ? -GEOM_PI / 2 : GEOM_PI / 2;
  double t[kQuarterSteps + 1];
  t[0] = 0.0;
  if (Q == 1.0) {
    // Equal radii: the series' limit, even steps (its own formula is 0/0 here).
    for (int j = 1; j < kQuarterSteps; ++j) t[j] = b * j / kQuarterSteps;
  } else {
    const double c = (1.0 - q) / (1.0 - Q);
    double inc = b * c;
    for (int j = 1; j < kQuarterSteps; ++j) {
      t[j] = t[j - 1] + inc;
      inc *= q;
    }
  }
  t[kQuarterSteps] = b;

  const double rc = std::cos(rotation);
  const double rs = std::sin(rotation);
  auto at = [&](double phi) {
    point2d p = point2d(std::cos(phi), std::sin(phi)) * PolarRadius(phi);
    return p.Rotate(rc, rs) + center;
  };
  for (int i = 0; i <= 16; ++i) pts[i] = at(t[i]);
  for (int i = 17; i <= 32; ++i) pts[i] = at(GEOM_PI - t[32 - i]);
  for (int i = 33; i <= 48; ++i) pts[i] = at(GEOM_PI + t[i - 32]);
  for (int i = 49; i < OUTLINE_POINTS - 1; ++i) pts[i] = at(GEOM_2PI - t[64 - i]);
  // The rounded full turn lands a hair off the start; a closed outline must repeat it.
  pts[OUTLINE_POINTS - 1] = pts[0];
}

void ellipse::GetPoly(CPoly& poly) const {
  point2d pts[OUTLINE_POINTS];
  OutlinePoints(pts);
  poly.SetEmpty(OUTLINE_POINTS + 1);
  for (const point2d& p : pts) poly.Add(p);
}

// Equal radii get the even-step outline too: an empty array would leave a circle-shaped
// ellipse undrawn by every caller that does not nudge its radii first.
void ellipse::GetiPoly(CPointArray& out, const tfm2d& t) const {
  point2d pts[OUTLINE_POINTS];
  OutlinePoints(pts);
  out.SetSize(0, OUTLINE_POINTS + 1);
  for (const point2d& p : pts) out.Add(t.P2P(p));
}

double ellipse::Length() const {
  CPoly poly;
  GetPoly(poly);
  return poly.Length();
}

void ellipse::Expand(ellipse& out, double d, int, int) const {
  out = *this;
  const double grow = clockwise ? -d : d;
  out.radius1 = std::fabs(radius1) + grow;
  out.radius2 = std::fabs(radius2) + grow;
}

int ellipse::ExtendTo(const point2d*) { return 0; }

int ellipse::Intersect(const rectangle* r, int mode, CPoly& out) const {
  CPoly mine, theirs;
  GetPoly(mine);
  r->GetPoly(theirs);
  return mine.Intersect(&theirs, mode, out);
}

int ellipse::Intersect(const ellipse* e, int mode, CPoly& out) const {
  CPoly mine, theirs;
  GetPoly(mine);
  e->GetPoly(theirs);
  return mine.Intersect(&theirs, mode, out);
}

int ellipse::Intersect(const CPoly* poly, int mode, CPoly& out) const {
  CPoly mine;
  GetPoly(mine);
  return mine.Intersect(poly, mode, out);
}

int ellipse::Intersect(const arc* a, int mode, CPoly& out) const {
  CPoly mine;
  GetPoly(mine);
  return mine.Intersect(a, mode, out);
}

int ellipse::Intersect(const line* l, int mode, CPoly& out) const {
  CPoly mine;
  GetPoly(mine);
  return mine.Intersect(l, mode, out);
}

void ellipse::XForm(const tfm2d& t) {
  t.P2P(center, center);
  t.D2D(radius1, radius1);
  t.D2D(radius2, radius2);
  t.A2A(rotation, rotation);
}
