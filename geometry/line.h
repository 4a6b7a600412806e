// A straight segment between two points; the base of the line element and of the
// point-to-point guide.
#pragma once

#include "geometry/point2d.h"

class arc;
class CPoly;
class rectangle;

class line {
 public:
  point2d start;
  point2d end;

  line() = default;
  explicit line(const point2d& p) : start(p), end(p) {}
  line(const point2d& a, const point2d& b) : start(a), end(b) {}
  line(double x1, double y1, double x2, double y2) : start(x1, y1), end(x2, y2) {}
  line(const line&) = default;
  line& operator=(const line&) = default;

  line& operator+=(const point2d& v);
  line& operator-=(const point2d& v);
  int operator==(const line& l) const { return start == l.start && end == l.end; }
  int operator!=(const line& l) const { return !(*this == l); }
  int operator<=(const line& l) const { return (start <= l.start) && (end <= l.end); }
  int operator>=(const line& l) const { return (start >= l.start) && (end >= l.end); }

  void Set(const point2d& a, const point2d& b);
  void Set(double x1, double y1, double x2, double y2);
  void Move(const point2d& v) { *this += v; }
  void Rotate(double c, double s);
  void Scale(double sx, double sy);

  double Length() const { return start.DistanceTo(end); }
  point2d Center() const { return (start + end) * 0.5; }
  point2d PointAtFrac(double t) const { return start + (end - start) * t; }
  // Unsigned, to the unbounded line.
  double DistanceTo(const point2d& p) const;
  // To the segment; which tells the nearer end (0 start, 1 end or interior).
  double SegDist(const point2d& p, int* which) const;
  point2d Perpendicular(const point2d& p) const { return p.Perpendicular(start, end); }
  void TallyMinMaxPts(point2d& min, point2d& max) const;
  int Intersection(const line* other, point2d& out) const;
  // Trims or extends this end and other's start to the lines' crossing.
  int JoinToLine(line& other);
  // The parallel at distance d to the right of the direction of travel.
  void Expand(line& out, double d, int extendStart, int extendEnd) const;

  // Moves the end (which 1) or the start to p, refusing with a beep when p comes
  // within 0.1 of the other end: 1 when moved, 0 when refused.
  virtual int ExtendTo(const point2d* p, int which);
  virtual point2d GetMidPt() const;
  // Intersections append to out without clearing it; mode 1 keeps only points on
  // both bounded shapes.
  virtual int Intersect(const rectangle* r, int mode, CPoly& out) const;
  virtual int Intersect(const CPoly* poly, int mode, CPoly& out) const;
  virtual int Intersect(const arc* a, int mode, CPoly& out) const;
  virtual int Intersect(const line* other, int mode, CPoly& out) const;
  // Elements derive from line; last, so the slots above keep their order.
  virtual ~line() = default;
};
