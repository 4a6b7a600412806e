// Helpers the tests of geometry and of the layers above it share: points compared
// within a tolerance, and directions given in degrees.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "geometry/point2d.h"

// Failure messages show a point as (x, y); the test macros find this through
// point2d's namespace.
inline void PrintTo(const point2d& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace testsupport {

inline void ExpectPt(const point2d& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

// For EXPECT_TRUE: the failure shows both points.
inline ::testing::AssertionResult Near(const point2d& a, const point2d& b, double tol = 1e-9) {
  if (a.CloseEnough(b, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// r along the direction deg degrees counter-clockwise from +x.
inline point2d Dir(double deg, double r = 1.0) {
  const double a = deg * M_PI / 180.0;
  return point2d(std::cos(a), std::sin(a)) * r;
}

}  // namespace testsupport
