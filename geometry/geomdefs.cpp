/*
 * Folds angles into fixed ranges, clamps numbers and solves triangles. The normalizers thin out
 * absurd angles with ReduceTurns, then walk by whole steps, so ordinary angles take only plain
 * additions and subtractions. Ends of a range stay where they are: GEOM_2PI is not folded to 0.
 */
#include "geometry/geomdefs.h"

#include <cmath>

#include "geometry/point2d.h"

namespace {

// Up to this many steps the loops below run as they are.
constexpr double kMaxSteps = 1e6;

}  // namespace

// step must be positive. The negated comparison is also true for NaN, which therefore returns
// unchanged.
double ReduceTurns(double r, double step) {
  if (!(std::fabs(r) > kMaxSteps * step)) return r;
  if (std::isinf(r)) return 0.0;
  return std::fmod(r, step);
}

// Angles read from files or typed in may be absurd: ReduceTurns keeps the loops finite.
double NormalizeRads2Pi(double r) {
  // Steps of two turns keep the direction but can flip the sign: 7.0 becomes about -5.566.
  r = ReduceTurns(r, GEOM_4PI);
  while (r > GEOM_2PI) r -= GEOM_4PI;
  while (r < -GEOM_2PI) r += GEOM_4PI;
  return r;
}

double NormalizeRadsPi(double r) {
  r = ReduceTurns(r, GEOM_2PI);
  while (r > GEOM_PI) r -= GEOM_2PI;
  while (r < -GEOM_PI) r += GEOM_2PI;
  return r;
}

double NormalizeRadsPositive(double r) {
  if (r > 1e300) return 0.0;
  if (r > 0.0) r = ReduceTurns(r, GEOM_2PI);
  while (r > GEOM_2PI) r -= GEOM_2PI;
  if (r < -1e300) return 0.0;
  r = ReduceTurns(r, GEOM_2PI);
  while (r < 0.0) r += GEOM_2PI;
  return r;
}

double NormalizeRadsKeepSign(double r) {
  r = ReduceTurns(r, GEOM_2PI);
  if (r >= 0.0) {
    while (r > GEOM_2PI) r -= GEOM_2PI;
  } else {
    while (r < -GEOM_2PI) r += GEOM_2PI;
  }
  return r;
}

double ClampDouble(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

int ClampInt(int v, int lo, int hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// Rounding on a nearly flat triangle can push the cosine just past 1, where acos gives NaN, hence
// the clamp. For sides 5, 3, 4 the cosine is 0 and the angle a quarter turn.
double LawOfCosinesAngle(double a, double b, double c) {
  if (a < 0.0 || b < 0.0 || c < 0.0) return 0.0;
  double q = (c * c + b * b - a * a) / (2.0 * b * c);
  q = ClampDouble(q, -1.0, 1.0);
  return std::acos(q);
}

void Triangle(double a, double b, double c, double* A, double* B, double* C) {
  if (b + c > a && a + c > b && a + b > c) {
    *A = LawOfCosinesAngle(a, b, c);
    *B = LawOfCosinesAngle(b, a, c);
    *C = GEOM_PI - *A - *B;
  } else if (b + c <= a) {
    *A = GEOM_PI; *B = 0.0; *C = 0.0;
  } else if (a + c <= b) {
    *A = 0.0; *B = GEOM_PI; *C = 0.0;
  } else {
    *A = 0.0; *B = 0.0; *C = GEOM_PI;
  }
}

// Crosses the perpendicular bisectors of p1p2 and p2p3. Codes 1 to 4 all serve, since the
// bisectors are meant as unbounded lines.
double RadiusThrough3Points(const point2d& p1, const point2d& p2, const point2d& p3) {
  point2d m1 = (p1 + p2) / 2.0;
  point2d m2 = (p2 + p3) / 2.0;
  point2d u = p2 - p1;
  point2d w = p3 - p2;
  point2d centre;
  int code = centre.Intersection(m1, m1 + point2d(-u.y, u.x), m2, m2 + point2d(-w.y, w.x));
  if (code <= 0) return 0.0;
  return centre.DistanceTo(p1);
}
