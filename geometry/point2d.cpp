/*
 * Implements vector arithmetic, distances, segment tests and constructions on a coordinate pair.
 * Intersection and CommonPoint deliver their point by overwriting the object they are called on
 * and return a code, so the code must be checked before the point is used; on a negative code the
 * object keeps its old value. The tolerances are fixed drawing distances, not relative to segment
 * length. Zero divisors, zero-length segments and extreme magnitudes are handled case by case.
 */
#include "geometry/point2d.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

bool IsHuge(double v) { return v >= GEOM_HUGE || v <= -GEOM_HUGE; }

// A vector whose squared length is below the smallest normal double has lost that
// length to underflow: dividing by it gives infinities and NaN.
bool IsUnderflowing(double squaredLength) {
  return squaredLength < std::numeric_limits<double>::min();
}

}  // namespace

point2d& point2d::operator=(const CPoint& p) {
  x = static_cast<double>(p.x);
  y = static_cast<double>(p.y);
  return *this;
}

// Division by an exact zero is treated as "no change" rather than an infinity.
point2d point2d::operator/(double d) const {
  if (d == 0.0) return *this;
  return point2d(x / d, y / d);
}

// One zero component leaves both coordinates undivided: (6, 8) / (2, 0) stays (6, 8).
point2d point2d::operator/(const point2d& p) const {
  if (p.x == 0.0 || p.y == 0.0) return *this;
  return point2d(x / p.x, y / p.y);
}

point2d& point2d::operator+=(double d) { x += d; y += d; return *this; }
point2d& point2d::operator-=(double d) { x -= d; y -= d; return *this; }
point2d& point2d::operator*=(double d) { x *= d; y *= d; return *this; }
point2d& point2d::operator/=(double d) { return *this = *this / d; }
point2d& point2d::operator+=(const point2d& p) { x += p.x; y += p.y; return *this; }
point2d& point2d::operator-=(const point2d& p) { x -= p.x; y -= p.y; return *this; }
point2d& point2d::operator*=(const point2d& p) { x *= p.x; y *= p.y; return *this; }
point2d& point2d::operator/=(const point2d& p) { return *this = *this / p; }

double point2d::Area() const { return std::fabs(x * y); }

double point2d::DistanceSquared() const {
  if (IsHuge(x) || IsHuge(y)) return GEOM_HUGE;
  return x * x + y * y;
}

double point2d::DistanceToOrigin() const { return std::sqrt(DistanceSquared()); }

double point2d::DistanceTo(const point2d& p) const {
  // Tested before subtracting, because DistanceToOrigin would take the root of GEOM_HUGE and
  // answer about 1.8e19 instead.
  if (IsHuge(x) || IsHuge(y) || IsHuge(p.x) || IsHuge(p.y)) return GEOM_HUGE;
  return (*this - p).DistanceToOrigin();
}

double point2d::DistanceToSquared(const point2d& p) const { return (*this - p).DistanceSquared(); }

// Cross product over base length: for a (0, 0), b (10, 0) and this point (3, 2) it is 20 / 10 = 2.
// When a and b coincide there is no side, and the result is the plain distance to a.
double point2d::DistanceTo(const point2d& a, const point2d& b) const {
  double d = a.DistanceTo(b);
  if (d == 0.0) return DistanceTo(a);
  return (b - a).Cross(*this - a) / d;
}

// The tolerance applies per axis, so the accepted region is a square with its edges included, not
// a circle.
int point2d::CloseEnough(const point2d& p, double tol) const {
  return std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol;
}

// Comparing the two tests for inequality lets the corners come in either order. On an axis where a
// is the lower corner both bounds count as inside; where a is the higher one, neither does.
int point2d::WithinBox(const point2d& a, const point2d& b) const {
  bool inX = (x >= a.x) != (x > b.x);
  bool inY = (y >= a.y) != (y > b.y);
  return inX && inY;
}

// s turns a clockwise sweep from a to b into a counter-clockwise one, so the same two tests serve
// both. Vectors lying exactly along a or b are outside.
int point2d::WithinAngle(const point2d& a, const point2d& b) const {
  double s = a.Cross(b) >= 0.0 ? 1.0 : -1.0;
  return s * Cross(b) > 0.0 && s * a.Cross(*this) > 0.0;
}

// Only the sign carries the answer: positive when a and b lie on one side of the line through the
// origin and this vector, negative when on opposite sides. The cast drops fractions, so a product
// of 0.4 gives 0.
int point2d::SameSide(const point2d& a, const point2d& b) const {
  double prod = Cross(a) * Cross(b);
  // Products beyond the int range keep their sign instead of overflowing.
  if (std::isnan(prod)) return 0;
  if (prod >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (prod <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(prod);
}

// Allows 0.2 sideways but nothing past the ends: for (0, 0) to (10, 0), the point (5, 0.1) passes,
// while (5, 0.3) and (10.05, 0) fail.
int point2d::Between(const point2d& a, const point2d& b) const {
  double len = a.DistanceTo(b);
  if (len == 0.0) return 0;
  return DistanceTo(a) <= len && DistanceTo(b) <= len && std::fabs(DistanceTo(a, b)) <= 0.2;
}

int point2d::BestMatch(const point2d& a, const point2d& b, double tol) const {
  double da = DistanceTo(a);
  double db = DistanceTo(b);
  if (da <= db) return da <= tol ? 1 : 0;
  return db <= tol ? 2 : 0;
}

// Each test also demands that the opposite ends stay apart, so two segments meeting at both ends
// give -1. For (0, 0)-(5, 0) and (5, 0)-(5, 5) the end of a meets the start of b: the result is 1
// and the point (5, 0).
int point2d::CommonPoint(const point2d& a1, const point2d& a2, const point2d& b1,
                         const point2d& b2) {
  const double meet = COMMON_POINT_TOL;
  if (a1.DistanceTo(a2) <= meet || b1.DistanceTo(b2) <= meet) return -1;
  auto meets = [meet](const point2d& p, const point2d& q) { return p.DistanceTo(q) <= meet; };
  if (meets(a1, b1) && !meets(a2, b2)) { *this = a1; return 0; }
  if (meets(a1, b2) && !meets(a2, b1)) { *this = a1; return 0x10000; }
  if (meets(a2, b1) && !meets(a1, b2)) { *this = a2; return 1; }
  if (meets(a2, b2) && !meets(a1, b1)) { *this = a2; return 0x10001; }
  return -1;
}

// Neither end of either segment may be this object, because the ends are read again after x and y
// are overwritten.
int point2d::Intersection(const point2d& p1, const point2d& p2, const point2d& p3,
                          const point2d& p4) {
  point2d u = p2 - p1;
  point2d w = p4 - p3;
  double den = u.Cross(w);
  if (den == 0.0) return -2;

  // Within about a thousandth of a radian of parallel: crossing points would be
  // meaningless, so only collinear lines that share an end give a point.
  if (std::fabs(0.001 * u.Dot(w)) > std::fabs(den)) {
    if (std::fabs(p3.DistanceTo(p1, p2)) >= 1e-5) return -1;
    const double tol = 1e-5;
    if (p1.CloseEnough(p3, tol) || p1.CloseEnough(p4, tol)) { *this = p1; return 0; }
    if (p2.CloseEnough(p3, tol) || p2.CloseEnough(p4, tol)) { *this = p2; return 0; }
    return -1;
  }

  double e = p1.Cross(p2);
  double f = p3.Cross(p4);
  // For (0, 0)-(4, 4) and (0, 4)-(4, 0), den is -32, e is 0 and f is -16, giving (2, 2). It must
  // be stored before the tests below, which examine this point.
  x = (f * u.x - e * w.x) / den;
  y = (f * u.y - e * w.y) / den;

  // Between rejects a crossing that rounding puts just past an end, such as 10.0005 on a segment
  // ending at 10; this tolerance accepts it.
  const double endTol = 0.001;
  bool on1 = Between(p1, p2) || CloseEnough(p1, endTol) || CloseEnough(p2, endTol);
  bool on2 = Between(p3, p4) || CloseEnough(p3, endTol) || CloseEnough(p4, endTol);
  if (on1 && on2) return 4;
  if (on2) return 3;
  if (on1) return 2;
  return 1;
}

point2d point2d::Center(const point2d& p) const { return (*this + p) / 2.0; }

point2d point2d::PointAtFrac(const point2d& p, double t) const { return *this + (p - *this) * t; }

// A negative d goes away from p, and d may exceed the distance: from (0, 0) towards (3, 4), d = 10
// gives (6, 8).
point2d point2d::PointAtDistance(const point2d& p, double d) const {
  if (d == 0.0 || p == *this) return *this;
  const point2d v = p - *this;
  if (IsUnderflowing(v.DistanceSquared())) return *this + v.PointAtDistance(d);
  return PointAtFrac(p, d / p.DistanceTo(*this));
}

point2d point2d::PointAtDistance(double d) const {
  if (d == 0.0) return point2d();
  // A null vector has no direction; the positive x axis stands in for it.
  if (IsNull()) return point2d(d, 0.0);
  const double squared = DistanceSquared();
  if (IsUnderflowing(squared) || squared >= GEOM_HUGE) {
    // Still a direction (a huge one is measured as GEOM_HUGE): scaled to unit size,
    // its length can be measured.
    const double m = std::max(std::fabs(x), std::fabs(y));
    // The larger component becomes 1 in magnitude, so the squared length lies between 1 and 2 and
    // the call recurses only once.
    return point2d(x / m, y / m).PointAtDistance(d);
  }
  return *this * (d / std::sqrt(squared));
}

point2d point2d::Perpendicular(const point2d& a, const point2d& b) const {
  point2d v = b - a;
  double vv = v.Dot(v);
  // No line through a single point: its foot is the point itself.
  if (vv == 0.0) return a;
  // The factor is not limited to 0..1, so the foot may fall outside the segment.
  return a + v * ((*this - a).Dot(v) / vv);
}

point2d& point2d::VFlipAbout(double x0) {
  x = 2.0 * x0 - x;
  return *this;
}

// Both new coordinates are computed from the old pair before either is stored. c and s are the
// cosine and sine; other values would scale the point too.
point2d& point2d::Rotate(double c, double s) {
  double nx = x * c - y * s;
  double ny = x * s + y * c;
  x = nx;
  y = ny;
  return *this;
}

// centre is read again after this point has changed, so it must be a different object.
point2d& point2d::RotateAbout(const point2d& centre, double c, double s) {
  *this -= centre;
  Rotate(c, s);
  *this += centre;
  return *this;
}

point2d& point2d::Scale(double sx, double sy) {
  x *= sx;
  y *= sy;
  return *this;
}

// min and max must already form a box, for instance one point copied into both: a coordinate that
// lowers min is not tried against max.
void point2d::MinMaxPts(point2d& min, point2d& max) const {
  if (min.x > x) min.x = x;
  else if (max.x < x) max.x = x;
  if (min.y > y) min.y = y;
  else if (max.y < y) max.y = y;
}

void point2d::MakeMin(const point2d& a, const point2d& b) { *this = Min(a, b); }
void point2d::MakeMax(const point2d& a, const point2d& b) { *this = Max(a, b); }

// Works per axis, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
point2d point2d::Min(const point2d& a, const point2d& b) {
  return point2d(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}

point2d point2d::Max(const point2d& a, const point2d& b) {
  return point2d(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}
