// An axis-parallel box given by two opposite corners, kept as given (not normalised);
// the base of the rectangle element. Its outline runs (x1,y1) (x1,y2) (x2,y2) (x2,y1)
// and back to (x1,y1).
#pragma once

#include "geometry/line.h"
#include "geometry/point2d.h"

class arc;
class CPoly;

class rectangle {
 public:
  point2d corner1;
  point2d corner2;

  rectangle() = default;
  rectangle(const point2d& a, const point2d& b) : corner1(a), corner2(b) {}
  rectangle(double x1, double y1, double x2, double y2) : corner1(x1, y1), corner2(x2, y2) {}
  rectangle(const rectangle&) = default;
  rectangle& operator=(const rectangle&) = default;

  rectangle& operator+=(const point2d& v);
  rectangle& operator-=(const point2d& v);
  int operator==(const rectangle& r) const { return corner1 == r.corner1 && corner2 == r.corner2; }
  int operator!=(const rectangle& r) const { return !(*this == r); }
  // Compare signed areas.
  int operator<=(const rectangle& r) const { return SignedArea() <= r.SignedArea(); }
  int operator>=(const rectangle& r) const { return SignedArea() >= r.SignedArea(); }

  void Set(const point2d& a, const point2d& b);
  void Set(double x1, double y1, double x2, double y2);
  void Move(const point2d& v) { *this += v; }
  void Rotate(double c, double s);
  void Scale(double sx, double sy);

  void GetPoly(CPoly& poly) const;
  void GetStartLine(line& l) const;
  void GetEndLine(line& l) const;
  double Length() const;
  point2d Center() const;
  // To the centre, not to the outline.
  double DistanceTo(const point2d& p) const { return p.DistanceTo(Center()); }
  void Expand(CPoly& out, double d, int a, int b) const;

  virtual int Intersect(const rectangle* r, int mode, CPoly& out) const;
  virtual int Intersect(const CPoly* poly, int mode, CPoly& out) const;
  virtual int Intersect(const arc* a, int mode, CPoly& out) const;
  virtual int Intersect(const line* l, int mode, CPoly& out) const;
  // Elements derive from rectangle; last, so the slots above keep their order.
  virtual ~rectangle() = default;

 private:
  double SignedArea() const { return (corner2.y - corner1.y) * (corner2.x - corner1.x); }
};
