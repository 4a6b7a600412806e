#include "geometry/splinepoly.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tests/random_outlines.h"
#include "platform/settings.h"

namespace test_splinepoly {
namespace {

CPoly Poly(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  return p;
}

// n + 1 points of a circle from angle 0 to sweep (negative: clockwise).
CPoly CirclePoints(const point2d& c, double r, int n, double sweep) {
  CPoly p;
  for (int i = 0; i <= n; ++i) {
    const double a = sweep * i / n;
    p.Add(c + point2d(std::cos(a), std::sin(a)) * r);
  }
  return p;
}

// A full circle of 24 chords, closed exactly.
CPoly ClosedCircle(const point2d& c, double r, double sweep = 2 * M_PI) {
  CPoly p = CirclePoints(c, r, 24, sweep);
  p[24] = p[0];
  return p;
}

// Largest distance from the circle of the chords between consecutive points.
double WorstSagitta(const CPoly& p, const point2d& c, double r) {
  double worst = 0.0;
  for (int i = 0; i + 1 < p.GetSize(); ++i) {
    int which;
    const double d = r - line(p[i], p[i + 1]).SegDist(c, &which);
    worst = std::max(worst, d);
  }
  return worst;
}

TEST(SplineBuild, ThreePointsComeBackUnchanged) {
  const CPoly knots = Poly({{0, 0}, {1, 2}, {3, 1}});
  const CSplinePoly spline(&knots, 0, 0.01);
  CPoly out;
  out.Add(point2d(7, 7));
  spline.GenCurve(out);
  ASSERT_EQ(out.GetSize(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], knots[i]);
}

TEST(SplineBuild, TheCurvePassesThroughEveryKnot) {
  const CPoly knots = Poly({{0, 0}, {2, 1.5}, {4, -0.5}, {6.5, 2}, {9, 0}, {10, 3}});
  for (int closed : {0, 1}) {
    const CSplinePoly spline(&knots, closed, 0.001);
    EXPECT_NEAR(spline.GetTmax(), knots.Length(), 1e-12);
    for (int i = 0; i + 1 < knots.GetSize(); ++i) {
      EXPECT_EQ(spline.Splint(i, 0.0), knots[i]) << i;
      const point2d end = spline.PointAtFracSeg(i, 1.0);
      EXPECT_NEAR(end.DistanceTo(knots[i + 1]), 0.0, 1e-12) << i;
    }
    CPoly out;
    spline.GenCurve(out);
    EXPECT_GT(out.GetSize(), knots.GetSize());
    int next = 0;
    for (int j = 0; j < out.GetSize() && next < knots.GetSize(); ++j)
      if (out[j] == knots[next]) ++next;
    EXPECT_EQ(next, knots.GetSize()) << "knots in order in the curve";
    EXPECT_EQ(out[0], knots[0]);
    EXPECT_EQ(out[out.GetUpperBound()], knots[knots.GetUpperBound()]);
  }
}

TEST(SplineBuild, DeviationHasAFloor) {
  const CPoly knots = Poly({{0, 0}, {1, 0}});
  EXPECT_EQ(CSplinePoly(&knots, 0, 0.0001).GetCurrentDeltamax(), 0.001);
  EXPECT_EQ(CSplinePoly(&knots, 0, -1.0).GetCurrentDeltamax(), 0.001);
  EXPECT_EQ(CSplinePoly(&knots, 0, 0.02).GetCurrentDeltamax(), 0.02);
}

TEST(SplineBuild, ClosedSplineSharesOneSlopeAtItsEnds) {
  const CPoly knots = Poly({{0, 0}, {4, 0}, {5, 3}, {1, 4}, {0, 0}});
  const CSplinePoly open(&knots, 0, 0.01);
  const CSplinePoly closed(&knots, 1, 0.01);
  const point2d a = closed.DerivPt(0.0);
  const point2d b = closed.DerivPt(closed.GetTmax());
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  // The common slope is the mean of the natural spline's end slopes.
  const point2d mean = (open.DerivPt(0.0) + open.DerivPt(open.GetTmax())) * 0.5;
  EXPECT_NEAR(a.x, mean.x, 1e-9);
  EXPECT_NEAR(a.y, mean.y, 1e-9);
  EXPECT_GT(open.DerivPt(0.0).DistanceTo(open.DerivPt(open.GetTmax())), 0.1);
  EXPECT_NEAR(closed.Deriv(0.0), a.y / a.x, 1e-9);
}

TEST(SplineBuild, ClosedSplineWithAnEmptyEndChordKeepsNaturalEnds) {
  for (const CPoly& knots : {Poly({{0, 0}, {0, 0}, {4, 0}, {5, 3}, {1, 4}, {0, 0}}),
                             Poly({{0, 0}, {4, 0}, {5, 3}, {1, 4}, {0, 0}, {0, 0}})}) {
    const CSplinePoly open(&knots, 0, 0.01);
    const CSplinePoly closed(&knots, 1, 0.01);
    for (int k = 0; k <= 20; ++k) {
      const double t = closed.GetTmax() * k / 20;
      EXPECT_EQ(closed.Splint(t), open.Splint(t)) << t;
    }
  }
}

TEST(SplineBuild, RepeatedKnotsEvaluateToNothingButTheEndStaysReachable) {
  const CPoly knots = Poly({{0, 0}, {1, 1}, {1, 1}, {2, 0}, {3, 1}, {3, 1}});
  const CSplinePoly spline(&knots, 0, 0.01);
  EXPECT_EQ(spline.Splint(1, 0.0), point2d(0, 0));
  EXPECT_EQ(spline.Splint(spline.GetTmax()), knots[5]);
  const double len = spline.Length();
  EXPECT_TRUE(std::isfinite(len));
  EXPECT_GT(len, knots.Length() - 1e-9);
}

TEST(SplineCurves, StraightKnotsGiveEvenPointsOnTheLine) {
  // Every radius is 50: 11 / (2 acos(1 - 0.01/50) 50) = 5.4998, so 5 pieces a segment.
  const CPoly knots = Poly({{0, 0}, {11, 0}, {22, 0}, {33, 0}});
  const CSplinePoly spline(&knots, 0, 0.01);
  for (int i = 0; i < 3; ++i)
    for (double f : {0.0, 0.3, 0.5, 1.0}) EXPECT_EQ(spline.RadiusOfCurv(i, f), 50.0);
  CPoly out;
  spline.GenCurve(out);
  ASSERT_EQ(out.GetSize(), 16);
  for (int j = 0; j < 16; ++j) {
    EXPECT_NEAR(out[j].x, 2.2 * j, 1e-9) << j;
    EXPECT_EQ(out[j].y, 0.0) << j;
  }
  EXPECT_NEAR(spline.Length(), 33.0, 1e-12);
  EXPECT_EQ(spline.MinimumRadius(), 100.0);
  EXPECT_EQ(out.GetGrowBy(), 8);
}

TEST(SplineCurves, CircleKnotsGiveACircle) {
  const point2d c(2, -1);
  const CPoly knots = ClosedCircle(c, 10);
  const CSplinePoly spline(&knots, 1, 0.001);
  for (int k = 0; k < 200; ++k) EXPECT_NEAR(spline.Splint(spline.GetTmax() * k / 200).DistanceTo(c), 10.0, 2e-4) << k;
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(spline.RadiusOfCurv(i, 0.5), 10.0, 0.05) << i;
  // Four chords a segment: 96 chords of the circle.
  EXPECT_NEAR(spline.Length(), 96 * 20 * std::sin(M_PI / 96), 0.002);
  EXPECT_NEAR(spline.MinimumRadius(), 10.0, 0.05);
  EXPECT_NEAR(knots.GetMinimumRadius(), 10.0, 0.05);

  CPoly out;
  spline.GenCurve(out);
  EXPECT_LE(WorstSagitta(out, c, 10), 1.25 * 0.001);
  EXPECT_EQ(out[out.GetUpperBound()], out[0]);
  // Tight curvature radii are capped at 50 and the smallest radius at 100.
  const CPoly big = ClosedCircle(point2d(0, 0), 200);
  EXPECT_EQ(CSplinePoly(&big, 1, 0.01).RadiusOfCurv(3, 0.5), 50.0);
  EXPECT_EQ(big.GetMinimumRadius(), 100.0);
}

TEST(SplineCurves, TheCurveMayBeGeneratedOverItsOwnKnots) {
  CPoly knots = ClosedCircle(point2d(0, 0), 3);
  CPoly expected;
  CSplinePoly(&knots, 1, 0.01).GenCurve(expected);
  const CSplinePoly spline(&knots, 1, 0.01);
  spline.GenCurve(knots);
  ASSERT_EQ(knots.GetSize(), expected.GetSize());
  for (int i = 0; i < knots.GetSize(); ++i) EXPECT_EQ(knots[i], expected[i]) << i;
}

TEST(SplineCurves, EvenCurveKeepsItsChordsNearTheDeviation) {
  const point2d c(0, 0);
  const CPoly knots = ClosedCircle(c, 10);
  const CSplinePoly spline(&knots, 1, 0.01);
  CPoly out;
  spline.GenEvenCurve(out);
  EXPECT_EQ(out[0], knots[0]);
  EXPECT_EQ(out[out.GetUpperBound()], knots[24]);
  EXPECT_LE(WorstSagitta(out, c, 10), 1.25 * 0.01);
  // A chord with sagitta 0.01 on radius 10 is 0.894 long: about 70 of them.
  EXPECT_GT(out.GetSize(), 55);
  EXPECT_LT(out.GetSize(), 100);

  const CPoly three = Poly({{0, 0}, {1, 1}, {2, 0}});
  CSplinePoly(&three, 0, 0.01).GenEvenCurve(out);
  EXPECT_EQ(out.GetSize(), 3);
}

TEST(SplineCurves, OutsidePolygonEnclosesTheCurveOnItsRight) {
  const point2d c(1, 1);
  // Clockwise: the centre is on the right, the curve bulges left; the chords lie inside.
  const CPoly cw = ClosedCircle(c, 10, -2 * M_PI);
  CPoly out;
  CSplinePoly(&cw, 1, 0.001).GenOutsidePoly(out);
  EXPECT_EQ(out[0], cw[0]);
  EXPECT_EQ(out[out.GetUpperBound()], cw[24]);
  for (int i = 0; i < out.GetSize(); ++i) EXPECT_NEAR(out[i].DistanceTo(c), 10.0, 2e-4) << i;
  EXPECT_LE(WorstSagitta(out, c, 10), 1.5 * CSplinePoly::CURV_DEV_PERIM);

  // Counter-clockwise: the right-hand side is outside; no chord cuts into the circle.
  const CPoly ccw = ClosedCircle(c, 10);
  CSplinePoly(&ccw, 1, 0.001).GenOutsidePoly(out);
  EXPECT_EQ(out[0], ccw[0]);
  EXPECT_EQ(out[out.GetUpperBound()], ccw[24]);
  EXPECT_LE(WorstSagitta(out, c, 10), 2 * CSplinePoly::CURV_DEV_PERIM);
  double farthest = 0.0;
  for (int i = 0; i < out.GetSize(); ++i) farthest = std::max(farthest, out[i].DistanceTo(c));
  EXPECT_GT(farthest, 10.0 + 0.2 * CSplinePoly::CURV_DEV_PERIM);
  EXPECT_LT(farthest, 10.0 + 5 * CSplinePoly::CURV_DEV_PERIM);
}

TEST(SplineCurves, OutsidePolygonOfTooFewOrTooManyPointsIsACopy) {
  for (int n : {3, 51}) {
    CPoly knots;
    for (int i = 0; i < n; ++i) knots.Add(point2d(i, (i % 3) * 0.5));
    CPoly out;
    CSplinePoly(&knots, 0, 0.001).GenOutsidePoly(out);
    ASSERT_EQ(out.GetSize(), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], knots[i]);
  }
}

// The extent of a spline's curve is read without making the curve; it must be the box
// of the very points GenCurve makes, overshoots between knots and capped segments too.
TEST(SplineCurves, CurveBoxIsTheBoxOfTheGeneratedPoints) {
  std::mt19937 g(7);
  CPoly zigzag, far, huge, repeated;
  for (int i = 0; i < 40; ++i) zigzag.Add(point2d(i * (1 + 3 * outlines::Uniform(g)), (i % 2 ? 8 : -8) * outlines::Uniform(g)));
  // Points this far apart take the most points a segment, as in a damaged file; past
  // the distance limit the spline's second derivatives are not numbers.
  for (int i = 0; i < 60; ++i) far.Add(point2d(outlines::Uniform(g) * 1e30, outlines::Uniform(g) * 3e29));
  for (int i = 0; i < 60; ++i) huge.Add(point2d((outlines::Uniform(g) - 0.5) * 1e150, (outlines::Uniform(g) - 0.5) * 3e149));
  for (point2d p : {point2d(0, 0), point2d(1, 2), point2d(1, 2), point2d(3, -1), point2d(4, 4), point2d(4, 4)})
    repeated.Add(p);
  const CPoly nan = Poly({{0, 0}, {1, 2}, {NAN, 1}, {3, -1}, {4, 4}});
  const struct {
    const char* name;
    CPoly knots;
    int closed;
    double dev;
  } cases[] = {
      {"star", outlines::Star(200, 3), 1, 0.05},
      {"wiggly", outlines::Opened(outlines::Wiggly(400, 5)), 0, 0.001},
      {"circle", ClosedCircle(point2d(2, -1), 10), 1, 0.05},
      {"zigzag", zigzag, 0, 0.05},
      {"far", far, 0, 0.05},
      {"huge", huge, 1, 0.05},
      {"repeated knots", repeated, 0, 0.01},
      {"three knots", Poly({{0, 0}, {5, 9}, {10, 0}}), 0, 0.05},
      {"a knot not a number", nan, 0, 0.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CSplinePoly spline(&c.knots, c.closed, c.dev);
    CPoly curve;
    spline.GenCurve(curve);
    point2d lo, hi, min, max;
    curve.MinMaxPts(lo, hi);
    ASSERT_TRUE(spline.CurveMinMax(min, max));
    EXPECT_EQ(min, lo);
    EXPECT_EQ(max, hi);
  }
  // The zigzag's curve swings beyond its knots, so the knots' box alone is not enough.
  const CSplinePoly swing(&zigzag, 0, 0.05);
  point2d kmin, kmax, min, max;
  zigzag.MinMaxPts(kmin, kmax);
  swing.CurveMinMax(min, max);
  EXPECT_TRUE(min.y < kmin.y || max.y > kmax.y);

  const CPoly none;
  EXPECT_FALSE(CSplinePoly(&none, 0, 0.05).CurveMinMax(min, max));
}

TEST(SplineQueries, PointAtDistance) {
  const CPoly straight = Poly({{0, 0}, {11, 0}, {22, 0}, {33, 0}});
  const CSplinePoly line3(&straight, 0, 0.01);
  struct Case {
    double d;
    point2d want;
    int seg;
  } cases[] = {{0.0, {0, 0}, 0}, {16.5, {16.5, 0}, 1}, {33.0, {33, 0}, 2}, {29.0, {29, 0}, 2},
               // Beyond the end: the end itself, on the last segment.
               {40.0, {33, 0}, 2}, {1e9, {33, 0}, 2}};
  for (const Case& c : cases) {
    int seg = -1;
    const point2d p = line3.GetPointAtDistance(c.d, &seg);
    EXPECT_NEAR(p.DistanceTo(c.want), 0.0, 1e-9) << c.d;
    EXPECT_EQ(seg, c.seg) << c.d;
  }
  EXPECT_EQ(line3.GetPointAtDistance(40.0, nullptr), point2d(33, 0));

  // Half way round a circle lies opposite the start.
  const point2d c(0, 0);
  const CPoly round = ClosedCircle(c, 10);
  const CSplinePoly spline(&round, 1, 0.001);
  int seg = -1;
  const point2d half = spline.GetPointAtDistance(0.5 * spline.Length(), &seg);
  EXPECT_NEAR(half.x, -10.0, 0.01);
  EXPECT_NEAR(half.y, 0.0, 0.05);
  EXPECT_TRUE(seg == 11 || seg == 12) << seg;
  EXPECT_EQ(spline.GetPointAtDistance(0.0, &seg), round[0]);
  EXPECT_EQ(seg, 0);

  const CPoly lone = Poly({{2, 3}});
  EXPECT_EQ(CSplinePoly(&lone, 0, 0.01).GetPointAtDistance(5.0, &seg), point2d(2, 3));
  EXPECT_EQ(seg, 0);
}

// A last knot of x not a number but y beyond the geometry's range (as a damaged file
// has it) still measures a length, so the curve is built, but every x on it is not a
// number while its y still asks for the finest steps: no distance can be reached on
// it, and the walk must say so at once instead of stepping through every segment.
TEST(SplineQueries, PointAtDistanceOnACurveOfNoLengthEndsAtOnce) {
  CPoly damaged;
  const int n = 40000;
  for (int i = 0; i + 1 < n; ++i) damaged.Add(point2d(i * 1e6, i % 2 ? 1e6 : -1e6));
  damaged.Add(point2d(std::nan(""), 1e39));
  const CSplinePoly spline(&damaged, 0, 0.01);
  const auto started = std::chrono::steady_clock::now();
  for (double d : {0.1, -0.1, std::nan("")}) {
    int seg = -1;
    const point2d end = spline.GetPointAtDistance(d, &seg);
    EXPECT_TRUE(std::isnan(end.x) && end.y == 1e39) << d;
    EXPECT_EQ(seg, n - 2) << d;
  }
  // Stepping through took tens of millions of points, many seconds.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 2.0);
}

TEST(SplineQueries, TangentsAndOffset) {
  const CPoly straight = Poly({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  const CSplinePoly spline(&straight, 0, 0.01);
  EXPECT_NEAR(spline.TangentEndPt(0).DistanceTo(point2d(0.5, 0)), 0.0, 1e-12);
  EXPECT_NEAR(spline.TangentEndPt(1).DistanceTo(point2d(-0.5, 0)), 0.0, 1e-12);
  line t;
  EXPECT_EQ(spline.TangentLine(1, t), 1);
  EXPECT_NEAR(t.start.DistanceTo(point2d(10, 0)), 0.0, 1e-12);
  EXPECT_NEAR(t.end.DistanceTo(point2d(10.05, 0)), 0.0, 1e-12);
  spline.TangentLine(3, t);
  EXPECT_NEAR(t.start.DistanceTo(point2d(29.5, 0)), 0.0, 1e-12);
  EXPECT_EQ(t.end, point2d(30, 0));
  EXPECT_NEAR(spline.Deriv(3, 0.0), 0.0, 1e-12);  // past the last segment: its end

  CPoly out;
  spline.Offset(out, 1.0);  // right of travel: below
  ASSERT_EQ(out.GetSize(), 4);
  EXPECT_EQ(out.GetGrowBy(), 8);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i].DistanceTo(point2d(10 * i, -1)), 0.0, 1e-12) << i;
  spline.Offset(out, -0.5);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i].DistanceTo(point2d(10 * i, 0.5)), 0.0, 1e-12) << i;

  // Counter-clockwise round a circle the right-hand side is outside.
  const point2d c(0, 0);
  const CPoly round = ClosedCircle(c, 10);
  CSplinePoly(&round, 1, 0.01).Offset(out, 0.5);
  ASSERT_EQ(out.GetSize(), 25);
  for (int i = 0; i < 25; ++i) EXPECT_NEAR(out[i].DistanceTo(c), 10.5, 0.01) << i;
}

TEST(SplineQueries, PlacingAPointMovesItOntoTheCurve) {
  const point2d c(0, 0);
  const CPoly round = ClosedCircle(c, 10);
  const CSplinePoly spline(&round, 1, 0.01);
  for (const point2d& start : {point2d(0, 12), point2d(-7, -7.5), point2d(9.5, 1.3)}) {
    point2d p = start;
    const int seg = spline.PtIndexPlace(p);
    EXPECT_EQ(seg, round.ClosestSeg(start));
    EXPECT_NEAR(p.DistanceTo(c), 10.0, 1e-3);
    const double want = std::atan2(start.y, start.x);
    EXPECT_NEAR(std::remainder(std::atan2(p.y, p.x) - want, 2 * M_PI), 0.0, 0.01) << start.x;
  }
}

TEST(SplineQueries, YAtXFollowsTheCurve) {
  const point2d c(0, 0);
  const CPoly top = CirclePoints(c, 10, 12, M_PI);  // (10, 0) over the top to (-10, 0)
  const CSplinePoly spline(&top, 0, 0.001);
  struct Case {
    int seg;
    double x;
  } cases[] = {{2, 7.5}, {5, 2.0}, {6, -0.4}, {8, -6.0}};
  for (const Case& k : cases) {
    const double y = spline.YatX(k.seg, k.x, 0.0001);
    EXPECT_NEAR(y, std::sqrt(100 - k.x * k.x), 0.002) << k.x;
  }
}

class SplineDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_[0] = CSplinePoly::CURV_DEV_DSP;
    saved_[1] = CSplinePoly::CURV_DEV_CVT;
    saved_[2] = CSplinePoly::CURV_DEV_PERIM;
    settings_ = std::make_shared<MemorySettings>();
    SetProfile(settings_);
  }
  void TearDown() override {
    CSplinePoly::CURV_DEV_DSP = saved_[0];
    CSplinePoly::CURV_DEV_CVT = saved_[1];
    CSplinePoly::CURV_DEV_PERIM = saved_[2];
    SetProfile(std::make_shared<MemorySettings>());
  }
  double saved_[3];
  std::shared_ptr<MemorySettings> settings_;
};

TEST_F(SplineDefaults, ReadsTheUserSectionAndKeepsWhatIsMissing) {
  CSplinePoly::CURV_DEV_DSP = 0.01;
  CSplinePoly::CURV_DEV_CVT = 0.05;
  CSplinePoly::CURV_DEV_PERIM = 0.0025;  // a missing key keeps the value in force
  settings_->WriteString("User", "CurvDev", "0.02");
  CSplinePoly::ReadDefaults();
  EXPECT_EQ(CSplinePoly::CURV_DEV_DSP, 0.02);
  EXPECT_EQ(CSplinePoly::CURV_DEV_CVT, 0.05);
  EXPECT_EQ(CSplinePoly::CURV_DEV_PERIM, 0.0025);

  settings_->WriteString("User", "BezDev", "0.125");
  settings_->WriteString("User", "PerimDev", "0.004");
  CSplinePoly::ReadDefaults();
  EXPECT_EQ(CSplinePoly::CURV_DEV_CVT, 0.125);
  EXPECT_EQ(CSplinePoly::CURV_DEV_PERIM, 0.004);
}

// A stored 0 made every curve ask for infinitely many points.
TEST_F(SplineDefaults, ZeroNegativeOrUnreadableTolerancesAreHeldToAFloor) {
  for (const char* text : {"0", "-0.5", "abc", "0.00001"}) {
    settings_->WriteString("User", "CurvDev", text);
    settings_->WriteString("User", "BezDev", text);
    settings_->WriteString("User", "PerimDev", text);
    CSplinePoly::ReadDefaults();
    EXPECT_EQ(CSplinePoly::CURV_DEV_DSP, 0.0001) << text;
    EXPECT_EQ(CSplinePoly::CURV_DEV_CVT, 0.0001) << text;
    EXPECT_EQ(CSplinePoly::CURV_DEV_PERIM, 0.0001) << text;
  }
  settings_->WriteString("User", "PerimDev", "0.0001");
  CSplinePoly::ReadDefaults();
  EXPECT_EQ(CSplinePoly::CURV_DEV_PERIM, 0.0001);
}

}  // namespace

}  // namespace test_splinepoly
