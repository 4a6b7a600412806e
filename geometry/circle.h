// A circle in the drawing plane: the base of the arc and of the distance guide.
#pragma once

#include "geometry/point2d.h"

class arc;
class CPointArray;
class CPoly;
class line;
class rectangle;
class tfm2d;

class circle {
 public:
  static constexpr double MIN_RADIUS = 1e-6;

  point2d center;
  double radius = 1.0;  // kept at MIN_RADIUS or more by SetRadius

  circle() = default;
  circle(const circle&) = default;
  circle(const point2d& c, double r) : center(c) { SetRadius(r); }
  virtual ~circle() = default;
  circle& operator=(const circle&) = default;

  // A plain circle has no ends to move.
  virtual int ExtendTo(const point2d* p, int which);
  // Intersections append to out without clearing it. A circle is always whole, so
  // the mode is not used by the circle's own forms.
  virtual int Intersect(const rectangle* r, int mode, CPoly& out) const;
  virtual int Intersect(const CPoly* poly, int mode, CPoly& out) const;
  virtual int Intersect(const line* l, int mode, CPoly& out) const;
  virtual int Intersect(const circle* c, int mode, CPoly& out) const;
  virtual int Intersect(const arc* a, CPoly& out) const;

  double GetRadius() const { return radius; }
  void SetRadius(double r);
  double Area() const;
  double Circumference() const;
  double DistanceTo(const point2d& p) const;
  // Sets (not widens) the box.
  void MinMaxPts(point2d& min, point2d& max) const;
  point2d PointAtFrac(double t) const;

  // Inscribed polygon within the conversion deviation, closed.
  void GetPoly(CPoly& poly) const;
  // Circumscribed polygon within the perimeter deviation: it encloses the circle,
  // so outlines built from it never cut into the curve.
  void GenOutsidePoly(CPoly& poly) const;
  void GetiPoly(CPointArray& pts, const tfm2d& t) const;

 protected:
  // Cosine of half the segment angle whose chord stays within dev of a radius r
  // curve, kept where arccos is finite and non-zero. Tiny radii take 0.001: when r
  // is at most dev (atMost), or exactly dev.
  static double HalfStepCosine(double r, double dev, bool atMost);
};
