// A point or vector of the drawing plane, in inches, y upwards.
#pragma once

#include "geometry/geomdefs.h"
#include "platform/types.h"

class point2d {
 public:
  double x = 0.0;
  double y = 0.0;

  point2d() = default;
  point2d(double px, double py) : x(px), y(py) {}
  point2d(double px, double py, double s) : x(px * s), y(py * s) {}
  point2d(const point2d&) = default;
  point2d& operator=(const point2d&) = default;
  // A device point taken as is, without scaling.
  point2d& operator=(const CPoint& p);

  void Set(double px, double py) { x = px; y = py; }
  void Set(double px, double py, double s) { x = px * s; y = py * s; }

  point2d operator-() const { return point2d(-x, -y); }
  point2d operator+(double d) const { return point2d(x + d, y + d); }
  point2d operator-(double d) const { return point2d(x - d, y - d); }
  point2d operator*(double d) const { return point2d(x * d, y * d); }
  point2d operator/(double d) const;
  point2d operator+(const point2d& p) const { return point2d(x + p.x, y + p.y); }
  point2d operator-(const point2d& p) const { return point2d(x - p.x, y - p.y); }
  point2d operator*(const point2d& p) const { return point2d(x * p.x, y * p.y); }
  point2d operator/(const point2d& p) const;
  point2d& operator+=(double d);
  point2d& operator-=(double d);
  point2d& operator*=(double d);
  point2d& operator/=(double d);
  point2d& operator+=(const point2d& p);
  point2d& operator-=(const point2d& p);
  point2d& operator*=(const point2d& p);
  point2d& operator/=(const point2d& p);

  // Exact; the ordering operators are component-wise dominance, not a total order.
  int operator==(const point2d& p) const { return x == p.x && y == p.y; }
  int operator!=(const point2d& p) const { return x != p.x || y != p.y; }
  int operator<(const point2d& p) const { return x < p.x && y < p.y; }
  int operator<=(const point2d& p) const { return x <= p.x && y <= p.y; }
  int operator>(const point2d& p) const { return x > p.x && y > p.y; }
  int operator>=(const point2d& p) const { return x >= p.x && y >= p.y; }

  double Dot(const point2d& p) const { return x * p.x + y * p.y; }
  double Cross(const point2d& p) const { return x * p.y - y * p.x; }
  double Area() const;
  double DistanceSquared() const;
  double DistanceToOrigin() const;
  double DistanceTo(const point2d& p) const;
  double DistanceToSquared(const point2d& p) const;
  // Signed: positive left of a->b, negative right of it.
  double DistanceTo(const point2d& a, const point2d& b) const;
  int IsNull() const { return x == 0.0 && y == 0.0; }
  int CloseEnough(const point2d& p, double tol) const;
  int YBetween(double lo, double hi) const { return lo <= y && y <= hi; }
  int WithinBox(const point2d& a, const point2d& b) const;
  int WithinAngle(const point2d& a, const point2d& b) const;
  int SameSide(const point2d& a, const point2d& b) const;
  int Between(const point2d& a, const point2d& b) const;
  // 1 for a, 2 for b, 0 when the nearer is beyond tol; a tie goes to a.
  int BestMatch(const point2d& a, const point2d& b, double tol) const;
  // Ends within COMMON_POINT_TOL are one point, and a segment no longer than it has no
  // end of its own.
  static constexpr double COMMON_POINT_TOL = 0.1;
  // Low 16 bits: end of segment a that meets (0 start, 1 end); high 16 bits: end of b.
  // -1 when the segments share no single end.
  int CommonPoint(const point2d& a1, const point2d& a2, const point2d& b1, const point2d& b2);
  // -2 exactly parallel, -1 parallel apart, 0 collinear touching end, 1 on neither
  // segment, 2 on the first only, 3 on the second only, 4 on both.
  int Intersection(const point2d& p1, const point2d& p2, const point2d& p3, const point2d& p4);

  point2d Center(const point2d& p) const;
  point2d PointAtFrac(const point2d& p, double t) const;
  point2d PointAtDistance(const point2d& p, double d) const;
  point2d PointAtDistance(double d) const;
  point2d Perpendicular(const point2d& a, const point2d& b) const;
  point2d Flip(double y0) const { return point2d(x, 2.0 * y0 - y); }
  point2d& VFlipAbout(double x0);
  point2d& Rotate(double c, double s);
  point2d& RotateAbout(const point2d& centre, double c, double s);
  point2d& Scale(double sx, double sy);
  void MinMaxPts(point2d& min, point2d& max) const;
  void MakeMin(const point2d& a, const point2d& b);
  void MakeMax(const point2d& a, const point2d& b);
  static point2d Min(const point2d& a, const point2d& b);
  static point2d Max(const point2d& a, const point2d& b);
};
