/*
 * Sets an angle from radians, degrees or a vector and keeps cosine and sine in step with rads; a
 * setter returns early when the value equals rads, since both then already match.
 */
#include "geometry/angle.h"

#include <cmath>

void angle::Set(double r) {
  if (r == rads) return;
  rads = NormalizeRads2Pi(r);
  cosine = std::cos(rads);
  sine = std::sin(rads);
}

void angle::Set(double x, double y, int flag) {
  // atan2 gives -pi to pi; for the vector (0, -1), flag 0 raises -pi/2 to 3pi/2.
  double r = std::atan2(y, x);
  if (flag == 0) {
    while (r < 0.0) r += GEOM_2PI;
  } else {
    while (r > 0.0) r -= GEOM_2PI;
  }
  if (r == rads) return;
  rads = r;
  double h = std::sqrt(x * x + y * y);
  if (h == 0.0) {
    // A null vector has no length to divide by; keep cosine and sine those of rads.
    cosine = std::cos(rads);
    sine = std::sin(rads);
    return;
  }
  cosine = x / h;
  sine = y / h;
}

void angle::SetDegrees(double d) {
  double r = NormalizeRads2Pi(d * DEG_TO_RAD);
  if (r == rads) return;
  rads = r;
  cosine = std::cos(rads);
  sine = std::sin(rads);
}

int angle::IsValid() const {
  return cosine >= -1.0 && cosine <= 1.0 && sine >= -1.0 && sine <= 1.0 && rads >= -GEOM_2PI &&
         rads <= GEOM_2PI;
}
