// Cubic splines through points and Bezier curves, flattened within the resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "translator/splinefitter.h"
#include "translator/tests/tarvex_test_host.h"
#include "translator/veltoemitter.h"

namespace test_spline {
namespace {

// An emitter that keeps the flattened points.
class Collector : public VeltoCommandEmitter {
 public:
  explicit Collector(TestHost& h) : VeltoCommandEmitter(&h.host, nullptr) {}
  // Both overrides keep the point instead of writing it. Flat points get z 0, so the tests can
  // read either kind as a Point3.
  bool SplinePoint2(double x, double y) override {
    points.push_back({x, y, 0});
    return true;
  }
  bool SplinePoint3(double x, double y, double z) override {
    points.push_back({x, y, z});
    return true;
  }
  std::vector<Point3> points;
};

TEST(Spline, CollinearPointsGiveStraightPieces) {
  TestHost h;
  Collector c(h);
  const double pts[] = {0, 0, 1, 0, 2, 0}, ends[4] = {};
  ASSERT_TRUE(c.TestSpline(2, 3, pts, SplineFitter::kCurvatures, ends));
  // A straight piece needs no points in between, so three points in give three out.
  ASSERT_EQ(c.points.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(c.points[i].x, i);
    EXPECT_DOUBLE_EQ(c.points[i].y, 0);
  }
}

// The second derivatives solve the spline's own equations: equal slopes at every inner
// point, and the end conditions of their type.
TEST(Spline, CurvaturesSolveTheSplineEquations) {
  // A fixed seed repeats the same trials on each run, so a failure can be reproduced.
  std::mt19937 rng(3);
  // Steps of at least 0.1 keep t strictly increasing; the checks below divide by its differences.
  std::uniform_real_distribution<double> step(0.1, 3), value(-5, 5);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 2 + trial % 12;
    const int type = trial % 3;
    std::vector<double> t(n), y(n), M(n), d(n);
    t[0] = 0;
    for (int i = 1; i < n; ++i) t[i] = t[i - 1] + step(rng);
    for (double& v : y) v = value(rng);
    // A closed spline has to end on the value it starts with.
    if (type == SplineFitter::kClosed) y[n - 1] = y[0];
    const double e0 = value(rng), e1 = value(rng);
    SplineFitter::Curvatures(n, t.data(), y.data(), type, e0, e1, M.data());
    for (int i = 0; i + 1 < n; ++i) d[i] = (y[i + 1] - y[i]) / (t[i + 1] - t[i]);
    for (int i = 1; i + 1 < n; ++i) {
      const double h0 = t[i] - t[i - 1], h1 = t[i + 1] - t[i];
      // The slopes of the two pieces that meet at point i, written with their second derivatives
      // and set equal, give this equation.
      ASSERT_NEAR(h0 / 6 * M[i - 1] + (h0 + h1) / 3 * M[i] + h1 / 6 * M[i + 1], d[i] - d[i - 1], 1e-9);
    }
    const double h0 = t[1] - t[0], hn = t[n - 1] - t[n - 2];
    // The slope at an end is the chord's slope corrected by the curvature. With h0 = 1, d = 0,
    // M[0] = 6 and M[1] = 0 the start slope is -2.
    const double startSlope = d[0] - h0 * (2 * M[0] + M[1]) / 6;
    const double endSlope = d[n - 2] + hn * (M[n - 2] + 2 * M[n - 1]) / 6;
    if (type == SplineFitter::kCurvatures) {
      ASSERT_DOUBLE_EQ(M[0], e0);
      ASSERT_DOUBLE_EQ(M[n - 1], e1);
    } else if (type == SplineFitter::kSlopes) {
      ASSERT_NEAR(startSlope, e0, 1e-9);
      ASSERT_NEAR(endSlope, e1, 1e-9);
    } else if (n > 2) {
      ASSERT_NEAR(M[0], M[n - 1], 1e-9);
      ASSERT_NEAR(startSlope, endSlope, 1e-9);
    }
  }
}

TEST(Spline, AClosedSquareHasEqualEndCurvature) {
  // One coordinate of a unit square's outline, with the starting corner repeated at the end.
  const double t[] = {0, 1, 2, 3, 4}, x[] = {0, 1, 1, 0, 0};
  double M[5];
  SplineFitter::Curvatures(5, t, x, SplineFitter::kClosed, 0, 0, M);
  EXPECT_NEAR(M[0], M[4], 1e-12);
}

TEST(Spline, BezierFlattenedWithinTheResolution) {
  // This is 4/3 * (sqrt(2) - 1), the usual handle length for a quarter of the unit circle.
  const double k = 0.5522847498;
  auto flatten = [&](double res) {
    TestHost h;
    Collector c(h);
    c.resolution = res;
    // Four control points of four values each, of which only x and y are used here: (1, 0), (1,
    // k), (k, 1) and (0, 1).
    double pts[16] = {1, 0, 0, 0, 1, k, 0, 0, k, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_TRUE(c.EmitBezier(2, pts));
    return c.points;
  };
  const std::vector<Point3> fine = flatten(0.001), coarse = flatten(0.05);
  EXPECT_LT(coarse.size(), fine.size());
  ASSERT_GE(fine.size(), 3u);
  EXPECT_DOUBLE_EQ(fine.front().x, 1);
  EXPECT_DOUBLE_EQ(fine.back().y, 1);
  for (std::size_t i = 0; i + 1 < fine.size(); ++i) {
    // The quarter circle's Bezier stays within 3e-4 of the circle; a chord's middle within
    // the resolution more.
    const double mx = (fine[i].x + fine[i + 1].x) / 2, my = (fine[i].y + fine[i + 1].y) / 2;
    EXPECT_LT(1 - std::hypot(mx, my), 0.001 + 3e-4);
    // The flattened points lie on the curve itself, so only the curve's own error counts and the
    // resolution adds nothing.
    EXPECT_LT(std::fabs(std::hypot(fine[i].x, fine[i].y) - 1), 3e-4);
  }
}

TEST(Spline, FourValuesGoThroughTheAxisMap) {
  TestHost h;
  Collector c(h);
  // Takes z from the fourth value of a point. The third is 5 throughout, so ends of 7 and 9 can
  // only come from the fourth.
  c.axisMap[2] = 3;
  const double pts[] = {0, 0, 5, 7, 1, 1, 5, 8, 2, 0, 5, 9}, ends[8] = {};
  ASSERT_TRUE(c.TestSpline(4, 3, pts, SplineFitter::kCurvatures, ends));
  EXPECT_DOUBLE_EQ(c.points.front().z, 7);
  EXPECT_DOUBLE_EQ(c.points.back().z, 9);
}

TEST(Spline, RepeatedAndHostilePointsStillEnd) {
  TestHost h;
  Collector c(h);
  // Neighbours that coincide have no distance between them, which must not turn into a division by
  // zero.
  const double dup[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 0}, ends[8] = {};  // two values per axis
  ASSERT_TRUE(c.TestSpline(2, 5, dup, SplineFitter::kSlopes, ends));
  for (const Point3& p : c.points) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_DOUBLE_EQ(c.points.back().x, 2);
  c.points.clear();
  const double same[] = {1, 1, 0, 1, 1, -2, 1, 1, -4};  // one spot, three heights
  ASSERT_TRUE(c.TestSpline(3, 3, same, SplineFitter::kClosed, ends));
  // Only x and y make points distinct here: three heights over one spot leave a single point.
  EXPECT_EQ(c.points.size(), 1u);
  c.points.clear();
  // Differences of this size overflow when squared, and NAN and INFINITY spread through sums, so
  // only an end to the work is asked for, not a shape.
  const double huge[] = {0, 0, 1e300, -1e300, -1e300, 1e300, NAN, 1, 3, INFINITY};
  ASSERT_TRUE(c.TestSpline(2, 5, huge, SplineFitter::kClosed, ends));
  // Five points make four pieces, each capped at kMaxPiecePoints, plus the first point.
  EXPECT_LE(c.points.size(), 4u * SplineFitter::kMaxPiecePoints + 1);
}

}  // namespace

}  // namespace test_spline
