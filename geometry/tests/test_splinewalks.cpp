// The spline walks on curves a damaged file can hold: points far apart or huge, and
// curves whose segments each take many points. Every walk ends, its output is
// bounded, and a counted curve is stored in one allocation.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"

namespace test_splinewalks {
namespace {

CPoly Points(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  return p;
}

TEST(SplineWalks, HugeCurvesEndWithBoundedOutput) {
  // One point at y = -2.3e77 and tiny ones: no chord can meet any deviation.
  const CPoly knots = Points({{0, 0}, {1e-300, 4e-310}, {3, -2.3e77}, {5, 1}, {2e-308, 7}});
  const CSplinePoly spline(&knots, 0, CSplinePoly::CURV_DEV_PERIM);
  CPoly outside, even;
  spline.GenOutsidePoly(outside);
  spline.GenEvenCurve(even);
  EXPECT_GE(outside.GetSize(), 2);
  // At most about a thousand steps a segment (a step may end a little short of the
  // floor), where the walks once took a point per 1e-9 of a curve 1e77 long.
  EXPECT_LE(outside.GetSize(), 4 * 1000 * 10 / 9 + 10);
  EXPECT_LE(even.GetSize(), 4 * 1000 * 10 / 9 + 10);
}

TEST(SplineWalks, ACurveOfManyPointsPerSegmentIsStoredOnce) {
  // Sharp zigzags: every segment takes up to the most points a segment may have.
  CPoly knots;
  for (int i = 0; i < 200; ++i) knots.Add(point2d(i * 1e-3, (i % 2) ? 1e3 : -1e3));
  const CSplinePoly spline(&knots, 0, 1e-6);
  CPoly curve;
  spline.GenCurve(curve);
  EXPECT_GT(curve.GetSize(), 200 * 100);
  EXPECT_EQ(curve.GetAllocated(), curve.GetSize());
}

}  // namespace

}  // namespace test_splinewalks
