#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/arc.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/rectangle.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "platform/hooks.h"

namespace test_arc {
namespace {

constexpr double EPS = 1e-9;

#define EXPECT_PT(p, X, Y)         \
  do {                             \
    EXPECT_NEAR((p).x, (X), EPS);  \
    EXPECT_NEAR((p).y, (Y), EPS);  \
  } while (0)

// The counter-clockwise upper half of the unit circle, from (1, 0) to (-1, 0).
arc UpperHalf() { return arc(point2d(0, 0), 1.0, 0.0, GEOM_PI); }

}  // namespace

TEST(ArcBasics, ConstructionAndSimpleSetters) {
  const arc def;
  EXPECT_EQ(def.GetRadius(), arc::DEF_RADIUS);
  EXPECT_EQ(def.GetSweepRads(), GEOM_PI / 2);
  EXPECT_PT(def.GetEndPt(), 0, 1);

  arc a(point2d(1, 2), 3.0);
  EXPECT_TRUE(a.IsClose());
  EXPECT_EQ(a.GetEndPt(), a.GetStartPt());  // a closed arc ends where it starts
  EXPECT_EQ(a.GetMidPt(), point2d(4, 2));
  a.SetClose(0);
  EXPECT_NEAR(a.GetSweepRads(), 0.9 * GEOM_2PI, 1e-15);
  EXPECT_FALSE(a.IsClose());
  a.SetEndPt(a.GetStartPt());
  EXPECT_TRUE(a.IsClose());

  a.SetSweep(0.0);
  EXPECT_EQ(a.GetSweepRads(), GEOM_PI);
  a.SetArcRadius(-2.0);
  EXPECT_EQ(a.GetRadius(), 2.0);
  EXPECT_NEAR(a.startVect.DistanceToOrigin(), 2.0, 1e-15);

  // Copying a counter-clockwise circle starts it at angle 0 again; assignment does not.
  arc turned(point2d(0, 0), 1.0);
  turned.SetStartVect(point2d(0, 5));
  EXPECT_PT(turned.startVect, 0, 1);
  EXPECT_PT(arc(turned).startVect, 1, 0);
  arc assigned;
  assigned = turned;
  EXPECT_PT(assigned.startVect, 0, 1);
}

TEST(ArcSet3Points, CentreRadiusAndDirection) {
  struct Case {
    point2d p1, p2, p3, centre;
    double radius, sweep;
  } cases[] = {
      {{1, 0}, {0, 1}, {-1, 0}, {0, 0}, 1, GEOM_PI},
      {{1, 0}, {0, -1}, {-1, 0}, {0, 0}, 1, GEOM_PI - GEOM_2PI},
      {{4, 3}, {2, 5}, {0, 3}, {2, 3}, 2, GEOM_PI},
      {{2 + std::sqrt(2.0), 3 + std::sqrt(2.0)}, {4, 3}, {2, 1}, {2, 3}, 2, -3 * GEOM_PI / 4},
  };
  for (const Case& c : cases) {
    arc a;
    a.Set3Points(c.p1, c.p2, c.p3);
    EXPECT_PT(a.center, c.centre.x, c.centre.y);
    EXPECT_NEAR(a.GetRadius(), c.radius, EPS);
    EXPECT_NEAR(a.GetSweepRads(), c.sweep, 1e-9);
    EXPECT_PT(a.GetStartPt(), c.p1.x, c.p1.y);
    EXPECT_PT(a.GetEndPt(), c.p3.x, c.p3.y);
    EXPECT_TRUE(a.PointIsOnArc(c.p2));
  }
  // Collinear points keep the previous centre.
  arc a(point2d(7, 8), 1.0);
  a.Set3Points(point2d(0, 0), point2d(1, 0), point2d(2, 0));
  EXPECT_EQ(a.center, point2d(7, 8));
}

TEST(ArcBulge, BulgeAndHeightShapeTheArc) {
  struct Case {
    double bulge;
    point2d p1, p2, centre, mid;
    double radius;
    bool cw;
  } cases[] = {
      {1, {0, 0}, {2, 0}, {1, 0}, {1, -1}, 1, false},
      {-1, {0, 0}, {2, 0}, {1, 0}, {1, 1}, 1, true},
      {std::tan(GEOM_PI / 8), {1, 0}, {0, 1}, {0, 0}, {std::sqrt(0.5), std::sqrt(0.5)}, 1, false},
      // Three quarters clockwise: the centre lies beyond the chord.
      {-std::tan(3 * GEOM_PI / 8), {0, 1}, {1, 0}, {1, 1}, {1 + std::sqrt(0.5), 1 + std::sqrt(0.5)}, 1, true},
  };
  for (const Case& c : cases) {
    const arc a(c.p1, c.p2, c.bulge);
    EXPECT_PT(a.center, c.centre.x, c.centre.y);
    EXPECT_NEAR(a.GetRadius(), c.radius, EPS);
    EXPECT_PT(a.GetMidPt(), c.mid.x, c.mid.y);
    EXPECT_PT(a.GetEndPt(), c.p2.x, c.p2.y);
    EXPECT_EQ(a.IsClockwise(), c.cw);
    EXPECT_NEAR(a.GetBulge(), c.bulge, 1e-9);
  }
  // A zero bulge becomes the smallest negative one.
  EXPECT_NEAR(arc(point2d(0, 0), point2d(2, 0), 0.0).GetBulge(), -1e-5, 1e-12);

  // A positive height, the middle on the left, gives the clockwise half circle.
  arc h;
  h.SetHeight(1.0, point2d(0, 0), point2d(2, 0));
  EXPECT_TRUE(h.IsClockwise());
  EXPECT_PT(h.GetMidPt(), 1, 1);
  EXPECT_PT(h.center, 1, 0);
  // The three-point constructor without the flag takes the height from p2.
  const arc byHeight(point2d(0, 0), point2d(1, 0.5), point2d(2, 0), 0);
  EXPECT_PT(byHeight.GetMidPt(), 1, 0.5);
  const arc diameter(point2d(0, 0), point2d(2, 0), point2d(0, 0), 0);
  EXPECT_TRUE(diameter.IsClose());
  EXPECT_PT(diameter.center, 1, 0);

  // Keeping the bulge while an end moves keeps the shape's proportions.
  arc m(point2d(0, 0), point2d(2, 0), 1.0);
  m.MovePtBulge(point2d(2, 0), 1);
  EXPECT_PT(m.GetEndPt(), 4, 0);
  EXPECT_NEAR(m.GetRadius(), 2.0, EPS);
  EXPECT_NEAR(m.GetBulge(), 1.0, EPS);
}

TEST(ArcBulge, CheckBulgeKeepsAMinimumMagnitude) {
  struct Case {
    double b, chord, want;
    int changed;
  } cases[] = {
      {0.0, 1.0, -1e-5, 1}, {1e-6, 1.0, 1e-5, 1}, {-1e-6, 1.0, -1e-5, 1},
      {1e-6, 10.0, 5e-5, 1}, {0.5, 1.0, 0.5, 0},   {-1e-5, 1.0, -1e-5, 0},
  };
  for (const Case& c : cases) {
    double b = c.b;
    EXPECT_EQ(arc::CheckBulge(b, c.chord), c.changed) << c.b << " " << c.chord;
    EXPECT_EQ(b, c.want) << c.b << " " << c.chord;
  }
}

TEST(ArcFillet, RoundsCornersWithItsRadius) {
  struct Case {
    point2d p1, corner, p3;
    double r;
    int result;
  } cases[] = {
      {{2, 0}, {0, 0}, {0, 2}, 1, 1},
      {{0, 2}, {0, 0}, {2, 0}, 1, 1},
      {{5, 1}, {1, 1}, {-3, 5}, 0.5, 1},   // 135 degrees
      {{3, 3}, {0, 0}, {3, 0}, 0.5, 1},    // 45 degrees
      {{0.5, 0}, {0, 0}, {0, 2}, 1, 0},    // a leg shorter than the tangent distance
      {{1, 0}, {0, 0}, {0, 2}, 1, 0},      // a leg exactly as long
      {{0, 0}, {0, 0}, {2, 0}, 1, 0},      // no first leg
      {{4, 0}, {2, 0}, {0, 0}, 1, 0},      // legs in one straight line
      {{4, 3}, {2, 1.5}, {0, 0}, 0.1, 0},  // the same, aslant
  };
  for (const Case& c : cases) {
    arc a(point2d(9, 9), c.r);
    ASSERT_EQ(a.Fillet(c.p1, c.corner, c.p3), c.result) << c.p1.x << "," << c.p1.y;
    if (!c.result) continue;
    // Tangent to both legs, starting on the first and ending on the second.
    const line leg1(c.corner, c.p1), leg2(c.corner, c.p3);
    EXPECT_NEAR(leg1.DistanceTo(a.center), c.r, EPS);
    EXPECT_NEAR(leg2.DistanceTo(a.center), c.r, EPS);
    EXPECT_NEAR(leg1.DistanceTo(a.GetStartPt()), 0, EPS);
    EXPECT_NEAR(leg2.DistanceTo(a.GetEndPt()), 0, EPS);
    EXPECT_LE(std::fabs(a.GetSweepRads()), GEOM_PI);
    EXPECT_EQ(a.GetRadius(), c.r);
  }
  arc a(point2d(0, 0), 1.0);
  a.Fillet(point2d(2, 0), point2d(0, 0), point2d(0, 2));
  EXPECT_PT(a.center, 1, 1);
  EXPECT_PT(a.GetStartPt(), 1, 0);
  EXPECT_PT(a.GetEndPt(), 0, 1);
  EXPECT_NEAR(a.GetSweepRads(), -GEOM_PI / 2, EPS);
}

TEST(ArcPointIsOnArc, RadialToleranceAndSweep) {
  const arc quarter(point2d(0, 0), 1.0, 0.0, GEOM_PI / 2);
  arc clockwise(quarter);
  clockwise.Reverse();
  ASSERT_TRUE(clockwise.IsClockwise());
  const double q = std::sqrt(0.5);
  struct Case {
    point2d p;
    int ccw, cw;
  } cases[] = {
      {{q * 1.0015, q * 1.0015}, 1, 1}, {{q * 0.9985, q * 0.9985}, 1, 1},
      {{q * 1.003, q * 1.003}, 0, 0},   {{q * 0.997, q * 0.997}, 0, 0},
      {{1, 0}, 1, 1},                   {{0, 1}, 1, 1},
      {{-q, q}, 0, 0},                  {{q, -q}, 0, 0},
      // Only the start has angular slack: just before it counts, just past the end not.
      {{1, -1e-6}, 1, 0},               {{-1e-6, 1}, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quarter.PointIsOnArc(c.p), c.ccw) << c.p.x << "," << c.p.y;
    EXPECT_EQ(clockwise.PointIsOnArc(c.p), c.cw) << c.p.x << "," << c.p.y;
  }
}

TEST(ArcMeasures, DistanceBoxAndRelativeAngle) {
  const arc top = UpperHalf();
  EXPECT_NEAR(top.DistanceTo(point2d(0, 3)), 2.0, EPS);
  EXPECT_NEAR(top.DistanceTo(point2d(0, -3)), std::sqrt(10.0), EPS);  // to the nearer end
  EXPECT_EQ(top.DistanceTo(point2d(0, 0)), 1.0);

  struct Case {
    arc a;
    point2d min, max;
  } cases[] = {
      {arc(point2d(0, 0), 1.0, 0.0, GEOM_PI / 2), {0, 0}, {1, 1}},
      {arc(point2d(0, 0), 1.0, GEOM_PI / 4, 3 * GEOM_PI / 4), {-std::sqrt(0.5), std::sqrt(0.5)}, {std::sqrt(0.5), 1}},
      {arc(point2d(0, 0), 1.0, 3 * GEOM_PI / 4, GEOM_PI / 4), {-1, -1}, {1, std::sqrt(0.5)}},
      {arc(point2d(0, 0), 1.0, -GEOM_PI, -GEOM_PI / 2), {-1, -1}, {0, 0}},  // clockwise
      {arc(point2d(0, 0), 1.0, -GEOM_PI / 2, -GEOM_PI), {-1, -1}, {1, 1}},
      {arc(point2d(2, 2), 1.0), {1, 1}, {3, 3}},
  };
  for (const Case& c : cases) {
    point2d min(50, 50), max(-50, -50);
    c.a.MinMaxPts(min, max);
    EXPECT_PT(min, c.min.x, c.min.y);
    EXPECT_PT(max, c.max.x, c.max.y);
  }

  EXPECT_NEAR(top.GetRelativeRads(point2d(0, 1)), GEOM_PI / 2, EPS);
  EXPECT_NEAR(top.GetRelativeRads(point2d(0, -1)), 3 * GEOM_PI / 2, EPS);
  arc cw = top;
  cw.Reverse();
  EXPECT_NEAR(cw.GetRelativeRads(point2d(0, 1)), -GEOM_PI / 2, EPS);

  arc quarter(point2d(0, 0), 1.0, 0.0, GEOM_PI / 2);
  quarter.Reverse();
  double a, b;
  quarter.GetCCWAngles(a, b);
  EXPECT_NEAR(a, 0, EPS);
  EXPECT_NEAR(b, GEOM_PI / 2, EPS);
}

// Regression: a clockwise full circle lost its box to a point because only a sweep
// of exactly +2pi was taken as whole.
TEST(ArcMeasures, ClockwiseCircleKeepsTheWholeBox) {
  arc c(point2d(0, 0), 1.0);
  c.SetStartVect(point2d(0, 1));
  c.SetSweep(-GEOM_2PI);
  point2d min, max;
  c.MinMaxPts(min, max);
  EXPECT_EQ(min, point2d(-1, -1));
  EXPECT_EQ(max, point2d(1, 1));
}

TEST(ArcChanges, ReverseDirectionAndExpand) {
  arc a = UpperHalf();
  a.Reverse();
  EXPECT_PT(a.GetStartPt(), -1, 0);
  EXPECT_PT(a.GetEndPt(), 1, 0);
  EXPECT_PT(a.GetMidPt(), 0, 1);

  // Changing direction keeps both ends and takes the other side.
  arc b = UpperHalf();
  b.SetCCWAngles(0.0, GEOM_PI / 2, 0);
  b.SetClockwise(1);
  EXPECT_NEAR(b.GetSweepRads(), GEOM_PI / 2 - GEOM_2PI, EPS);
  EXPECT_PT(b.GetEndPt(), 0, 1);
  EXPECT_PT(b.GetMidPt(), -std::sqrt(0.5), -std::sqrt(0.5));

  struct Case {
    bool cw;
    double r, d, want;
  } cases[] = {{false, 2, 0.5, 2.5}, {true, 2, 0.5, 1.5}, {true, 1, 2, 1e-6},
               {true, 1, 1 - 5e-7, 1e-6}, {false, 1, -3, 1e-6}};
  for (const Case& c : cases) {
    arc src(point2d(1, 1), c.r, 0.0, 1.0);
    if (c.cw) src.Reverse();
    arc out;
    src.Expand(out, c.d, 1, 1);
    EXPECT_NEAR(out.GetRadius(), c.want, 1e-15) << c.r << " " << c.d;
    EXPECT_EQ(out.IsClockwise(), c.cw);
    EXPECT_EQ(out.GetSweepRads(), src.GetSweepRads());
    EXPECT_EQ(out.center, src.center);
  }
}

// Regression: turning a clockwise circle counter-clockwise added one full turn to
// -2pi and left a sweep of 0, an arc of no length.
TEST(ArcChanges, CircleChangesDirectionAsACircle) {
  arc c(point2d(0, 0), 1.0);
  c.SetClockwise(1);
  EXPECT_EQ(c.GetSweepRads(), -GEOM_2PI);
  c.SetClockwise(0);
  EXPECT_EQ(c.GetSweepRads(), GEOM_2PI);
  EXPECT_TRUE(c.IsClose());
}

TEST(ArcChanges, CCWAnglesAndBreaking) {
  struct Case {
    double a1, a2;
    int cw;
    double start, sweep;
  } cases[] = {
      {0.0, GEOM_PI / 2, 0, 0.0, GEOM_PI / 2},
      {-GEOM_PI / 2, GEOM_PI / 2, 0, 3 * GEOM_PI / 2, GEOM_PI},
      {1.0, 1.0, 0, 1.0, GEOM_2PI},
      {0.0, -GEOM_PI / 2, 1, -GEOM_PI / 2, -3 * GEOM_PI / 2},
  };
  for (const Case& c : cases) {
    arc a(point2d(0, 0), 2.0);
    a.SetCCWAngles(c.a1, c.a2, c.cw);
    EXPECT_NEAR(a.GetSweepRads(), c.sweep, EPS) << c.a1 << " " << c.a2;
    EXPECT_PT(a.startVect, 2 * std::cos(c.start), 2 * std::sin(c.start));
  }
  // Angles far beyond a turn were raised turn by turn, without end.
  for (int cw : {0, 1}) {
    arc far(point2d(0, 0), 2.0);
    far.SetCCWAngles(-1e20, 1e20, cw);
    EXPECT_TRUE(std::isfinite(far.GetSweepRads()));
    EXPECT_LE(std::fabs(far.GetSweepRads()), GEOM_2PI);
    EXPECT_NEAR(far.startVect.DistanceToOrigin(), 2.0, EPS);
  }

  arc whole(point2d(0, 0), 1.0), other(whole);
  whole.BreakCircle(other, point2d(0, 1), point2d(0, -1));
  EXPECT_PT(whole.GetMidPt(), -1, 0);
  EXPECT_PT(other.GetStartPt(), 0, -1);
  EXPECT_PT(other.GetEndPt(), 0, 1);
  EXPECT_PT(other.GetMidPt(), 1, 0);

  arc first = UpperHalf(), second = first;
  first.BreakAtPt(second, point2d(0, 1));
  EXPECT_PT(first.GetEndPt(), 0, 1);
  EXPECT_PT(second.GetStartPt(), 0, 1);
  EXPECT_PT(second.GetEndPt(), -1, 0);
}

TEST(ArcExtendTo, RefusalIsReportedAndBeeps) {
  int beeps = 0;
  platform::Hooks fake;
  fake.beep = [&](int type) {
    EXPECT_EQ(type, -1);
    ++beeps;
  };
  platform::ScopedHooks hooks(fake);
  struct Case {
    point2d p;
    int which, result;
    point2d start, end;
  } cases[] = {
      {{0, -1}, 1, 1, {1, 0}, {0, -1}},
      {{1.0, 0.05}, 1, 0, {1, 0}, {-1, 0}},  // too near the start
      {{0, -1}, 0, 1, {0, -1}, {-1, 0}},
      {{-1, 0.05}, 0, 0, {1, 0}, {-1, 0}},   // too near the end
  };
  int refused = 0;
  for (const Case& c : cases) {
    arc a = UpperHalf();
    EXPECT_EQ(a.ExtendTo(&c.p, c.which), c.result);
    refused += !c.result;
    EXPECT_EQ(beeps, refused);
    EXPECT_PT(a.GetStartPt(), c.start.x, c.start.y);
    EXPECT_PT(a.GetEndPt(), c.end.x, c.end.y);
  }
  // A closed arc is opened first.
  arc c(point2d(0, 0), 1.0);
  const point2d p(0, 1);
  EXPECT_EQ(c.ExtendTo(&p, 1), 1);
  EXPECT_FALSE(c.IsClose());
  EXPECT_PT(c.GetEndPt(), 0, 1);
}

TEST(ArcJoins, EndsMoveToWhereTheShapesCross) {
  // The line starts below the circle: the arc's end comes down to the lower crossing.
  arc a = UpperHalf();
  line l(point2d(-0.5, -2), point2d(-0.5, 2));
  EXPECT_EQ(a.JoinToLine(l), 1);
  EXPECT_PT(l.start, -0.5, -std::sqrt(0.75));
  EXPECT_PT(a.GetEndPt(), -0.5, -std::sqrt(0.75));
  EXPECT_PT(a.GetStartPt(), 1, 0);

  // Only the upper crossing lies on this line.
  a = UpperHalf();
  l = line(point2d(-0.5, 0), point2d(-0.5, 2));
  EXPECT_EQ(a.JoinToLine(l), 1);
  EXPECT_PT(a.GetEndPt(), -0.5, std::sqrt(0.75));

  a = UpperHalf();
  l = line(point2d(2, 2), point2d(1.5, 1.5));
  EXPECT_EQ(a.JoinLineTo(l), 1);
  EXPECT_PT(l.end, 1.5, 1.5);  // neither crossing on the segment: nothing moves
  EXPECT_PT(a.GetStartPt(), 1, 0);
  l = line(point2d(2, 0.5), point2d(0, 0.5));
  EXPECT_EQ(a.JoinLineTo(l), 1);
  EXPECT_PT(l.end, std::sqrt(0.75), 0.5);
  EXPECT_PT(a.GetStartPt(), std::sqrt(0.75), 0.5);
  EXPECT_PT(a.GetEndPt(), -1, 0);
  line far(point2d(5, -1), point2d(5, 1));
  EXPECT_EQ(a.JoinToLine(far), 0);

  // Two arcs that overlap are both trimmed to their crossing.
  arc first = UpperHalf();
  arc second(point2d(-1.5, 0), 1.0, 0.0, GEOM_PI / 2);
  EXPECT_EQ(first.JoinToArc(second), 1);
  EXPECT_PT(first.GetEndPt(), -0.75, std::sqrt(1 - 0.75 * 0.75));
  EXPECT_PT(second.GetStartPt(), -0.75, std::sqrt(1 - 0.75 * 0.75));
  EXPECT_PT(second.GetEndPt(), -1.5, 1);
  arc distant(point2d(10, 0), 1.0);
  EXPECT_EQ(first.JoinToArc(distant), 0);
}

TEST(ArcIntersect, ArcWithLine) {
  struct Case {
    line l;
    int mode, result;
    std::vector<point2d> points;
  } cases[] = {
      {line(0.5, -2, 0.5, 2), 1, 2, {{0.5, std::sqrt(0.75)}}},
      {line(0.5, -2, 0.5, 2), 0, 2, {{0.5, std::sqrt(0.75)}, {0.5, -std::sqrt(0.75)}}},
      {line(0.5, -2, 0.5, -0.1), 1, 0, {}},
      {line(0.5, -2, 0.5, -0.1), 0, 2, {{0.5, std::sqrt(0.75)}, {0.5, -std::sqrt(0.75)}}},
      {line(-1, 0, 1, 1), 1, 0, {}},  // starts on the arc's end, crosses at (0.6, 0.8)
      {line(0.5, 1, 1.000001, 0), 1, 0, {}},  // ends at the arc's start, crosses at (0.6, 0.8)
      {line(-3, 2, 3, 2), 0, 0, {}},
      {line(0.2, 0.2, 0.2, 0.2), 0, 0, {}},
  };
  const arc top = UpperHalf();
  for (const Case& c : cases) {
    CPoly out;
    EXPECT_EQ(top.Intersect(&c.l, c.mode, out), c.result) << c.l.start.x << "," << c.l.start.y;
    ASSERT_EQ(out.GetSize(), static_cast<int>(c.points.size()));
    for (size_t i = 0; i < c.points.size(); ++i) EXPECT_PT(out[static_cast<int>(i)], c.points[i].x, c.points[i].y);
  }
  // The same line crossing at (0.6, 0.8) counts once it leaves the end alone.
  CPoly out;
  const line from(point2d(-1.5, -0.25), point2d(1, 1));
  EXPECT_EQ(top.Intersect(&from, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_PT(out[0], 0.6, 0.8);
}

TEST(ArcIntersect, ArcWithArcAndCircle) {
  const arc top = UpperHalf();
  const arc right(point2d(1, 0), 1.0, GEOM_PI / 2, 3 * GEOM_PI / 2);  // its left half
  CPoly out;
  EXPECT_EQ(top.Intersect(&right, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_PT(out[0], 0.5, std::sqrt(0.75));
  out.SetEmpty();
  EXPECT_EQ(top.Intersect(&right, 0, out), 2);
  EXPECT_EQ(out.GetSize(), 2);

  // The circles cross, the arcs do not.
  const arc lower(point2d(1, 0), 1.0, GEOM_PI, 3 * GEOM_PI / 2);
  out.SetEmpty();
  EXPECT_EQ(top.Intersect(&lower, 1, out), 1);
  EXPECT_EQ(out.GetSize(), 0);
  // Touching circles are not a crossing here (the test is strict).
  const arc touching(point2d(2, 0), 1.0);
  EXPECT_EQ(top.Intersect(&touching, 0, out), 0);

  // The circle forms treat the arc as its whole circle.
  const circle whole(point2d(1, 0), 1.0);
  out.SetEmpty();
  EXPECT_EQ(top.Intersect(&whole, 1, out), 1);
  EXPECT_EQ(out.GetSize(), 2);
  EXPECT_EQ(top.Intersect(&right, out), 0);
}

TEST(ArcIntersect, ArcWithPolygonDropsDuplicatesAndEnds) {
  const arc top = UpperHalf();
  // A vee whose tip touches the arc at (0, 1): both edges report that point.
  CPoly vee;
  for (point2d p : {point2d(-1, 2), point2d(0, 1), point2d(1, 2)}) vee.Add(p);
  CPoly out;
  EXPECT_EQ(top.Intersect(&vee, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_PT(out[0], 0, 1);

  // A square around the arc's start: its edges cross the arc once, and the circle
  // below the arc not at all.
  rectangle box(0.5, -0.5, 1.5, 0.5);
  out.SetEmpty();
  EXPECT_EQ(top.Intersect(&box, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_PT(out[0], std::sqrt(0.75), 0.5);
  CPoly none;
  EXPECT_EQ(top.Intersect(&none, 1, out), 0);
}

TEST(ArcFit, PolylineSampledFromAnArcGivesItBack) {
  struct Case {
    point2d centre;
    double r, a1, sweep;
  } cases[] = {
      {{0, 0}, 1, 0.0, 1.0},     {{0, 0}, 1, 0.0, -1.0},
      {{3, -2}, 5, 1.0, 4.0},    {{3, -2}, 5, 1.0, -4.0},
      {{1, 1}, 2, -2.0, 3.0},
  };
  for (const Case& c : cases) {
    CPoly poly;
    for (int i = 0; i <= 8; ++i) {
      const double a = c.a1 + c.sweep * i / 8;
      poly.Add(c.centre + point2d(std::cos(a), std::sin(a)) * c.r);
    }
    const arc a(poly);
    EXPECT_PT(a.center, c.centre.x, c.centre.y);
    EXPECT_NEAR(a.GetRadius(), c.r, EPS);
    EXPECT_NEAR(a.GetSweepRads(), c.sweep, 1e-9) << c.a1 << " " << c.sweep;
  }
  // Ends that meet give the closed arc on the diameter from the first point.
  CPoly closed;
  for (point2d p : {point2d(0, 0), point2d(1, 1), point2d(2, 0), point2d(1, -1), point2d(0, 0)})
    closed.Add(p);
  const arc c(closed);
  EXPECT_TRUE(c.IsClose());
  EXPECT_PT(c.center, 1, 0);
}

TEST(ArcXForm, MirrorReversesUnlessTheSweepIsKept) {
  tfm2d mirror;
  mirror.SetRTS(0.0, 10.0, 0.0, 1.0, -1.0);
  arc a = UpperHalf();
  a.XForm(mirror, false);
  EXPECT_PT(a.center, 10, 0);
  EXPECT_TRUE(a.IsClockwise());
  EXPECT_PT(a.GetMidPt(), 10, -1);
  EXPECT_PT(a.GetEndPt(), 9, 0);

  tfm2d scale;
  scale.SetRTS(0.0, 1.0, 1.0, 2.0, 2.0);
  arc b = UpperHalf();
  b.XForm(scale, true);
  EXPECT_PT(b.center, 2, 2);
  EXPECT_NEAR(b.GetRadius(), 2, EPS);
  EXPECT_PT(b.GetStartPt(), 4, 2);
  EXPECT_EQ(b.GetSweepRads(), UpperHalf().GetSweepRads());
}

TEST(ArcPolygons, PointCountsAndExactEnds) {
  struct Case {
    double r, sweep;
    int inside, outside;
  } cases[] = {
      {1.0, GEOM_PI, 6, 38},   {10.0, GEOM_PI / 2, 9, 0}, {1.0, GEOM_2PI, 11, 73},
      {0.05, GEOM_PI, 3, 0},   {0.01, GEOM_PI, 3, 0},     {1.0, 0.01, 2, 6},
  };
  for (const Case& c : cases) {
    arc a(point2d(2, 3), c.r);
    a.SetSweep(c.sweep);
    CPoly in;
    a.GetPoly(in);
    ASSERT_EQ(in.GetSize(), c.inside) << c.r << " " << c.sweep;
    EXPECT_EQ(in.GetGrowBy(), c.inside);
    EXPECT_EQ(in[0], a.GetStartPt());
    EXPECT_EQ(in[c.inside - 1], a.GetEndPt());
    for (int i = 0; i < in.GetSize(); ++i) EXPECT_NEAR(in[i].DistanceTo(a.center), c.r, 1e-12);
    if (!c.outside) continue;
    CPoly out;
    a.GenOutsidePoly(out);
    ASSERT_EQ(out.GetSize(), c.outside) << c.r << " " << c.sweep;
    EXPECT_EQ(out[0], a.GetStartPt());
    EXPECT_EQ(out[c.outside - 1], a.GetEndPt());
    // The corners lie outside the curve and every edge at least touches it.
    for (int i = 1; i < c.outside - 1; ++i) {
      EXPECT_GT(out[i].DistanceTo(a.center), c.r);
      EXPECT_TRUE(a.PointIsOnArc(a.center + (out[i] - a.center).PointAtDistance(c.r)) ||
                  i == 1 || i == c.outside - 2);
    }
  }
}

TEST(ArcPolygons, DevicePointsStepByHalfAUnitOfDeviation) {
  struct Case {
    double deviceRadius, sweep;
    int points;
  } cases[] = {
      {0.4, GEOM_PI, 3},  // at most half a unit: quarter turns
      {0.4, GEOM_2PI, 5},
      {100.0, GEOM_PI, 17},
      {0.6, GEOM_2PI, 4},
  };
  for (const Case& c : cases) {
    tfm2d t;
    t.SetRTS(0.0, 0.0, 0.0, c.deviceRadius, -c.deviceRadius);
    arc a(point2d(0, 0), 1.0);
    a.SetSweep(c.sweep);
    CPointArray pts;
    a.GetiPoly(pts, t);
    ASSERT_EQ(pts.GetSize(), c.points) << c.deviceRadius << " " << c.sweep;
    EXPECT_EQ(pts[0], t.P2P(a.GetStartPt()));
    EXPECT_EQ(pts[c.points - 1], t.P2P(a.GetEndPt()));
  }
}

// Arcs computed from damaged points may carry a radius or sweep that is not a number,
// or a huge radius: their polygons stay small, and no NaN is converted to a count.
TEST(ArcPolygons, DamagedRadiusOrSweepKeepsThePolygonsBounded) {
  const struct {
    double r, sweep;
  } cases[] = {{NAN, GEOM_PI}, {1.0, NAN}, {NAN, NAN}, {1e300, GEOM_2PI}, {INFINITY, GEOM_PI}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.sweep);
    arc a(point2d(2, 3), 1.0);
    a.radius = c.r;
    a.SetSweep(c.sweep);
    CPoly in, out;
    a.GetPoly(in);
    a.GenOutsidePoly(out);
    tfm2d t;
    t.SetRTS(0.0, 0.0, 0.0, 100.0, -100.0);
    CPointArray pts;
    a.GetiPoly(pts, t);
    EXPECT_GE(in.GetSize(), 2);
    EXPECT_LE(in.GetSize(), 300000);
    EXPECT_LE(out.GetSize(), 300000);
    EXPECT_LE(pts.GetSize(), 3000000);
  }
  circle huge(point2d(0, 0), 1e20);
  CPoly ring;
  huge.GetPoly(ring);
  EXPECT_LE(ring.GetSize(), 300000);
}

}  // namespace test_arc
