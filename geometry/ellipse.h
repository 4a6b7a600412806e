// A whole ellipse: centre, two semi-axes, the direction of the first and a direction
// of travel. The base of the ellipse element and of its seam allowance. Its outline is
// always the same 65-point polygon, its angles spaced by a geometric series so points
// crowd where the curvature is high; lengths, intersections and drawing all use it.
#pragma once

#include "geometry/point2d.h"

class arc;
class CPointArray;
class CPoly;
class line;
class rectangle;
class tfm2d;

class ellipse {
 public:
  static constexpr int OUTLINE_POINTS = 65;

  point2d center;
  double radius1 = 7.0;  // along rotation; may be stored negative, used as its magnitude
  double radius2 = 3.0;  // a quarter turn counter-clockwise from radius1
  double rotation = 0.0;
  int clockwise = 0;

  ellipse() = default;
  ellipse(const point2d& c, double r1, double r2, double rot, const int& cw)
      : center(c), radius1(r1), radius2(r2), rotation(rot), clockwise(cw) {}
  ellipse(const ellipse&) = default;
  ellipse& operator=(const ellipse&) = default;

  ellipse& operator+=(const point2d& v) { center += v; return *this; }
  ellipse& operator-=(const point2d& v) { center -= v; return *this; }
  void Move(const point2d& v) { center += v; }
  // The direction of travel is not compared.
  int operator==(const ellipse& e) const;
  int operator!=(const ellipse& e) const { return !(*this == e); }
  // Compare radius1^2 + radius2^2.
  int operator<=(const ellipse& e) const { return SizeMeasure() <= e.SizeMeasure(); }
  int operator>=(const ellipse& e) const { return SizeMeasure() >= e.SizeMeasure(); }

  void Set(const point2d& c, double r1, double r2, double rot);
  // p is a corner of the unrotated box: the radii become its signed offsets.
  void SetAxis(const point2d& p);
  // Adds the direction of (c, s); the centre stays.
  void Rotate(double c, double s);
  void Scale(double sx, double sy);

  point2d GetCenterPt() const { return center; }
  point2d GetHandle1() const;
  point2d GetHandle2() const;
  point2d GetStartPt() const { return GetHandle1(); }
  // The unrotated box, set (not widened).
  void MinMaxPts(point2d& min, point2d& max) const;
  // Along the ray from the centre through p, not the shortest distance.
  double DistanceTo(const point2d& p) const;
  double Length() const;
  // Offset to the right of the direction of travel; a and b are not used.
  void Expand(ellipse& out, double d, int a, int b) const;

  void GetPoly(CPoly& poly) const;
  void GetiPoly(CPointArray& pts, const tfm2d& t) const;

  // An ellipse has no ends to move.
  virtual int ExtendTo(const point2d* p);
  // Through the outline polygon; they append to out without clearing it.
  virtual int Intersect(const rectangle* r, int mode, CPoly& out) const;
  virtual int Intersect(const ellipse* e, int mode, CPoly& out) const;
  virtual int Intersect(const CPoly* poly, int mode, CPoly& out) const;
  virtual int Intersect(const arc* a, int mode, CPoly& out) const;
  virtual int Intersect(const line* l, int mode, CPoly& out) const;
  virtual void XForm(const tfm2d& t);
  // The element derives from ellipse; last, so the slots above keep their order.
  virtual ~ellipse() = default;

 private:
  double SizeMeasure() const { return radius1 * radius1 + radius2 * radius2; }
  // Distance from the centre to the outline at angle phi from the rotation direction.
  double PolarRadius(double phi) const;
  void OutlinePoints(point2d* pts) const;
};
