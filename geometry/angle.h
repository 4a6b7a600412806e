// An angle in radians carried with its cosine and sine, which always belong to it.
#pragma once

#include "geometry/geomdefs.h"
#include "geometry/point2d.h"

class angle {
 public:
  double rads = 0.0;
  double cosine = 1.0;
  double sine = 0.0;

  angle() = default;
  angle(double r) { Set(r); }
  // Direction of a vector: flag 0 gives [0, 2pi), non-zero gives (-2pi, 0].
  angle(double x, double y, int flag = 0) { Set(x, y, flag); }
  angle(const point2d& v, int flag = 0) { Set(v, flag); }
  angle(const angle&) = default;
  angle& operator=(const angle&) = default;

  void Set(double r);
  void Set(double x, double y, int flag = 0);
  void Set(const point2d& v, int flag = 0) { Set(v.x, v.y, flag); }
  void SetDegrees(double d);
  double GetDegrees() const { return rads * RAD_TO_DEG; }
  int IsValid() const;

  int operator==(const angle& a) const { return rads == a.rads; }
  int operator!=(const angle& a) const { return rads != a.rads; }
  int operator>(const angle& a) const { return rads > a.rads; }
  angle& operator+=(double d) { Set(rads + d); return *this; }
  angle& operator-=(double d) { Set(rads - d); return *this; }
};
