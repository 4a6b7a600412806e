/*
 * Checks ellipse against closed formulas, with most geometry checks resting on the 65-point
 * polygon that GetPoly produces. Outline fetches that polygon and Implicit maps a point back into
 * the ellipse's own frame, so an outline point can be tested against the curve equation whatever
 * the centre, tilt or sign of the radii. Basic editing and measuring come first, then the spacing,
 * direction and closure of the outline, and last the operations built on it: device points, length
 * and intersections. Radii may be negative throughout; the fields keep the sign while the outline
 * works with magnitudes.
 */
#include "geometry/ellipse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/arc.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/rectangle.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"

namespace test_ellipse {
namespace {

// Starts from a fresh polygon on each call, so point counts and growth settings checked by the
// callers come from GetPoly alone.
CPoly Outline(const ellipse& e) {
  CPoly poly;
  e.GetPoly(poly);
  return poly;
}

// (x/a)^2 + (y/b)^2 of p in the ellipse's own frame: 1 on the outline.
double Implicit(const ellipse& e, const point2d& p) {
  // The order matters: the centre is taken off first, then the tilt is undone by turning through
  // minus the rotation. Squaring below removes the sign of a negative radius, but a zero radius
  // would divide by zero, so flat ellipses are checked for finite points instead.
  point2d q = p - e.center;
  q.Rotate(std::cos(-e.rotation), std::sin(-e.rotation));
  const double a = q.x / e.radius1;
  const double b = q.y / e.radius2;
  return a * a + b * b;
}

double PolarAngle(const point2d& p) { return std::atan2(p.y, p.x); }

TEST(EllipseBasics, DefaultShapeAndHandles) {
  const ellipse e;
  EXPECT_EQ(e.center, point2d(0, 0));
  EXPECT_EQ(e.radius1, 7.0);
  EXPECT_EQ(e.radius2, 3.0);
  EXPECT_EQ(e.rotation, 0.0);
  EXPECT_EQ(e.clockwise, 0);
  EXPECT_EQ(e.GetHandle1(), point2d(7, 0));
  EXPECT_EQ(e.GetStartPt(), point2d(7, 0));
  EXPECT_NEAR(e.GetHandle2().x, 0.0, 1e-10);
  EXPECT_NEAR(e.GetHandle2().y, 3.0, 1e-12);

  // With a quarter turn the long axis points up, so handle 1 is (1, 2 + 2). The short axis,
  // normally up, now points left, so handle 2 is (1 - 1, 2).
  const ellipse turned(point2d(1, 2), 2, 1, GEOM_PI / 2, 0);
  EXPECT_NEAR(turned.GetHandle1().x, 1.0, 1e-10);
  EXPECT_NEAR(turned.GetHandle1().y, 4.0, 1e-10);
  EXPECT_NEAR(turned.GetHandle2().x, 0.0, 1e-10);
  EXPECT_NEAR(turned.GetHandle2().y, 2.0, 1e-10);
}

TEST(EllipseBasics, ComparisonsIgnoreTheDirection) {
  const ellipse a(point2d(1, 1), 4, 2, 0.5, 0);
  const ellipse b(point2d(1, 1), 4, 2, 0.5, 1);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // Each variant differs from a in one value: centre, radius1, the sign of radius2, or rotation.
  // The -2 shows that equality compares signed radii, although 2 and -2 draw the same outline.
  for (ellipse c : {ellipse(point2d(1, 1.5), 4, 2, 0.5, 0), ellipse(point2d(1, 1), 4.5, 2, 0.5, 0),
                    ellipse(point2d(1, 1), 4, -2, 0.5, 0), ellipse(point2d(1, 1), 4, 2, 0.6, 0)}) {
    EXPECT_TRUE(a != c);
  }
  // By radius1^2 + radius2^2: 4,2 (20) against -2,4 (20) and 1,4 (17).
  const ellipse same(point2d(9, 9), -2, 4, 0, 0);
  // a and same satisfy both <= and >= while having different centres and radii, so these operators
  // order by size only and do not agree with ==.
  const ellipse smaller(point2d(), 1, 4, 0, 0);
  EXPECT_TRUE(a <= same);
  EXPECT_TRUE(a >= same);
  EXPECT_TRUE(a >= smaller);
  EXPECT_FALSE(a <= smaller);
}

TEST(EllipseBasics, EditingKeepsTheCentre) {
  // The moves add up to nothing but halves and whole numbers, which doubles hold exactly, so the
  // centre can be compared with EXPECT_EQ: (1,1) to (2,0) to (1.5,-0.5) to (0,0).
  ellipse e(point2d(1, 1), 4, 2, 0.25, 0);
  e += point2d(1, -1);
  EXPECT_EQ(e.center, point2d(2, 0));
  e -= point2d(0.5, 0.5);
  EXPECT_EQ(e.center, point2d(1.5, -0.5));
  e.Move(point2d(-1.5, 0.5));
  EXPECT_EQ(e.center, point2d(0, 0));

  e.Rotate(0.0, 1.0);  // a quarter turn
  EXPECT_NEAR(e.rotation, 0.25 + GEOM_PI / 2, 1e-12);
  // The three quarters are added to the quarter already there, and the sum is not reduced: 0.25 +
  // pi/2 + 3pi/2 = 0.25 + 2pi. Code reading rotation must accept values beyond a full turn.
  e.Rotate(0.0, -1.0);  // taken as three quarters, in [0, 2pi)
  EXPECT_NEAR(e.rotation, 0.25 + 2 * GEOM_PI, 1e-9);
  EXPECT_EQ(e.center, point2d(0, 0));

  // The factors apply to the radii separately and keep their sign: 4 * -2 = -8 and 2 * 0.5 = 1.
  e.Scale(-2.0, 0.5);
  EXPECT_EQ(e.radius1, -8.0);
  EXPECT_EQ(e.radius2, 1.0);

  e.Set(point2d(3, 4), 5, 6, 7);
  // Equality leaves the direction out, so this line confirms centre, radii and rotation but says
  // nothing about clockwise.
  EXPECT_EQ(e, ellipse(point2d(3, 4), 5, 6, 7, 0));
}

TEST(EllipseBasics, SetAxisStoresSignedRadiiAndTheOutlineUsesMagnitudes) {
  ellipse e;
  // The default centre is the origin, so the point's coordinates become the radii as they stand,
  // sign included.
  e.SetAxis(point2d(-2, 3));
  EXPECT_EQ(e.radius1, -2.0);
  EXPECT_EQ(e.radius2, 3.0);
  const CPoly poly = Outline(e);
  ASSERT_EQ(poly.GetSize(), 65);
  // The outline starts at +|radius1|. Using the stored -2 would start it at (-2, 0), half a turn
  // away.
  EXPECT_EQ(poly[0], point2d(2, 0));
  for (int i = 0; i < poly.GetSize(); ++i) EXPECT_NEAR(Implicit(e, poly[i]), 1.0, 1e-12) << i;

  point2d min(99, 99), max(-99, -99);
  e.MinMaxPts(min, max);
  EXPECT_EQ(min, point2d(-2, -3));
  EXPECT_EQ(max, point2d(2, 3));
}

TEST(EllipseBasics, BoxIgnoresTheRotationAndIsSetNotWidened) {
  const ellipse e(point2d(1, -1), 4, 1, GEOM_PI / 2, 0);
  // The box starts far larger than the ellipse, so a method that only widened it would leave the
  // 100s in place. The result is centre plus and minus the unrotated radii: 1 - 4 and 1 + 4
  // across, -1 - 1 and -1 + 1 up.
  point2d min(-100, -100), max(100, 100);
  e.MinMaxPts(min, max);
  EXPECT_EQ(min, point2d(-3, -2));
  EXPECT_EQ(max, point2d(5, 0));
}

TEST(EllipseBasics, ExpandGoesToTheRightOfTravel) {
  const ellipse ccw(point2d(1, 2), -4, 2, 0.3, 0);
  ellipse out;
  // Travelling counter-clockwise, the right-hand side is the outside, so both radii grow by 0.5.
  // The magnitude is taken first: -4 gives 4.5, not -3.5.
  ccw.Expand(out, 0.5, 0, 0);
  EXPECT_EQ(out.radius1, 4.5);
  EXPECT_EQ(out.radius2, 2.5);
  EXPECT_EQ(out.center, ccw.center);
  EXPECT_EQ(out.rotation, 0.3);
  EXPECT_EQ(out.clockwise, 0);

  const ellipse cw(point2d(1, 2), 4, -2, 0.3, 1);
  // Clockwise travel has the inside on its right, so the same offset shrinks 4 and 2 to 3.5 and
  // 1.5. The last two arguments are now 1 and leave the radii unaffected, and out's direction is
  // overwritten from the earlier result.
  cw.Expand(out, 0.5, 1, 1);
  EXPECT_EQ(out.radius1, 3.5);
  EXPECT_EQ(out.radius2, 1.5);
  EXPECT_EQ(out.clockwise, 1);
}

TEST(EllipseBasics, DistanceIsMeasuredAlongTheRayFromTheCentre) {
  const ellipse round(point2d(0, 0), 2, 2, 0, 0);
  EXPECT_NEAR(round.DistanceTo(point2d(5, 0)), 3.0, 1e-12);
  // A point inside gives a positive distance too: it is 1 from the centre and the outline is at 2.
  EXPECT_NEAR(round.DistanceTo(point2d(0, 1)), 1.0, 1e-12);

  const ellipse e(point2d(1, 1), 4, 1, 0, 0);
  EXPECT_NEAR(e.DistanceTo(point2d(9, 1)), 4.0, 1e-12);
  EXPECT_NEAR(e.DistanceTo(point2d(1, 4)), 2.0, 1e-9);
  // Along the ray through (3, 2) the outline is reached at |t(2, 1)| with
  // 4t^2/16 + t^2 = 1, not at the nearest outline point.
  const double t = 1.0 / std::sqrt(1.25);
  // Here t is about 0.894 and the point lies sqrt(5) from the centre, so the expected distance is
  // about 0.106 * 2.236 = 0.236.
  EXPECT_NEAR(e.DistanceTo(point2d(3, 2)), (1.0 - t) * std::sqrt(5.0), 1e-12);

  const ellipse turned(point2d(0, 0), 4, 1, GEOM_PI / 2, 0);
  // The quarter turn puts the radius of 4 on the y axis and the radius of 1 on the x axis, giving
  // 6 - 4 and 3 - 1. Both answers would differ if the tilt were ignored.
  EXPECT_NEAR(turned.DistanceTo(point2d(0, 6)), 2.0, 1e-9);
  EXPECT_NEAR(turned.DistanceTo(point2d(3, 0)), 2.0, 1e-9);

  // A flat ellipse stands its zero radius in with 1e-5 rather than dividing by zero.
  const ellipse flat(point2d(0, 0), 4, 0, 0, 0);
  // Straight up, the outline is met at about 1e-5 rather than 0, and the tolerance of 1e-4 leaves
  // room for that.
  EXPECT_NEAR(flat.DistanceTo(point2d(0, 3)), 3.0, 1e-4);
}

TEST(EllipseOutline, SixtyFivePointsClosedExactly) {
  const ellipse e(point2d(0, 0), 4, 1, 0, 0);
  const CPoly poly = Outline(e);
  ASSERT_EQ(poly.GetSize(), 65);
  EXPECT_EQ(poly.GetGrowBy(), 66);
  EXPECT_EQ(poly[0], point2d(4, 0));
  EXPECT_EQ(poly[64], poly[0]);  // the rounded full turn alone would miss it
  EXPECT_TRUE(poly.IsClose());
  for (int i = 0; i < 65; ++i) EXPECT_NEAR(Implicit(e, poly[i]), 1.0, 1e-12) << i;
  // Counter-clockwise through the ends of the axes.
  EXPECT_NEAR(poly[16].x, 0.0, 1e-10);
  // The 64 steps split into 16 per quarter, so points 16, 32 and 48 are the top, left and bottom
  // ends of the axes.
  EXPECT_NEAR(poly[16].y, 1.0, 1e-12);
  EXPECT_NEAR(poly[32].x, -4.0, 1e-12);
  EXPECT_NEAR(poly[48].y, -1.0, 1e-12);
  EXPECT_GT(poly.CalcArea(), 0.0);
  // Each quarter mirrors the first.
  for (int i = 0; i <= 16; ++i) {
    EXPECT_NEAR(poly[32 - i].x, -poly[i].x, 1e-9) << i;
    EXPECT_NEAR(poly[32 - i].y, poly[i].y, 1e-9) << i;
    EXPECT_NEAR(poly[32 + i].x, -poly[i].x, 1e-9) << i;
    EXPECT_NEAR(poly[32 + i].y, -poly[i].y, 1e-9) << i;
  }
}

TEST(EllipseOutline, AngleStepsGrowGeometricallyAwayFromTheLongAxis) {
  struct Case {
    double r1, r2;
  } cases[] = {{4, 1}, {1, 4}, {-4, 1}, {3, 2.5}};
  // The four shapes cover a long x axis, a long y axis, a negative radius and a nearly round
  // ellipse. With radii 1 and 4 the ratio k is 0.25, so the steps shrink instead of growing.
  for (const Case& c : cases) {
    const ellipse e(point2d(0, 0), c.r1, c.r2, 0, 0);
    const CPoly poly = Outline(e);
    const double k = std::fabs(c.r1) / std::fabs(c.r2);
    // For radii 4 and 1, k is 4 and each step is 4^0.1 = 1.149 times the one before. The first
    // step is about 0.0285 rad, and the sixteenth is 4^1.5 = 8 times that, about 0.228.
    const double factor = std::pow(k, 0.1);
    double steps[16];
    for (int j = 0; j < 16; ++j) steps[j] = PolarAngle(poly[j + 1]) - PolarAngle(poly[j]);
    // Measures the last step up to the exact quarter turn instead of to the rounded angle of point
    // 16. The sum below then telescopes to pi/2 minus the angle of point 0, which must be zero.
    steps[15] = GEOM_PI / 2 - PolarAngle(poly[15]);
    double sum = 0.0;
    for (int j = 0; j < 16; ++j) sum += steps[j];
    EXPECT_NEAR(sum, GEOM_PI / 2, 1e-12) << c.r1;
    for (int j = 1; j < 16; ++j) EXPECT_NEAR(steps[j] / steps[j - 1], factor, 1e-9) << c.r1 << " step " << j;
    EXPECT_NEAR(steps[15] / steps[0], std::pow(k, 1.5), 1e-8) << c.r1;
  }
}

TEST(EllipseOutline, ClockwiseRunsDownFirst) {
  const ellipse e(point2d(0, 0), 4, 1, 0, 1);
  const CPoly poly = Outline(e);
  ASSERT_EQ(poly.GetSize(), 65);
  EXPECT_EQ(poly[0], point2d(4, 0));
  // The start point is the same as for the counter-clockwise outline; only the order reverses, so
  // point 16 is now the bottom and the signed area turns negative.
  EXPECT_LT(poly[1].y, 0.0);
  EXPECT_NEAR(poly[16].y, -1.0, 1e-12);
  EXPECT_NEAR(poly[32].x, -4.0, 1e-12);
  EXPECT_NEAR(poly[48].y, 1.0, 1e-12);
  EXPECT_EQ(poly[64], poly[0]);
  EXPECT_LT(poly.CalcArea(), 0.0);
}

TEST(EllipseOutline, RotatedAndMovedOutlineStaysOnTheCurve) {
  const ellipse e(point2d(3, -2), 5, 2, 0.7, 0);
  const CPoly poly = Outline(e);
  ASSERT_EQ(poly.GetSize(), 65);
  EXPECT_NEAR(poly[0].x, e.GetHandle1().x, 1e-12);
  EXPECT_NEAR(poly[0].y, e.GetHandle1().y, 1e-12);
  // The start point is compared with a tolerance, but closure must stay exact even after the turn
  // and the shift.
  EXPECT_EQ(poly[64], poly[0]);
  for (int i = 0; i < 65; ++i) EXPECT_NEAR(Implicit(e, poly[i]), 1.0, 1e-12) << i;
}

// Equal radii made the series divide 0 by 0: every point was NaN.
TEST(EllipseOutline, EqualRadiiGiveEvenlySpacedPoints) {
  // The pair 2 and -2 checks that radii count as equal by magnitude, since the ratio is formed
  // without signs.
  for (double r : {2.0, -2.0}) {
    const ellipse e(point2d(1, 1), r, 2, 0, 0);
    const CPoly poly = Outline(e);
    ASSERT_EQ(poly.GetSize(), 65);
    EXPECT_EQ(poly[0], point2d(3, 1));
    EXPECT_EQ(poly[64], poly[0]);
    for (int i = 0; i < 65; ++i) {
      // Stops at the first point that is not finite, so one bad outline does not produce a run of
      // failing distance checks.
      ASSERT_TRUE(std::isfinite(poly[i].x) && std::isfinite(poly[i].y)) << i;
      EXPECT_NEAR(poly[i].DistanceTo(e.center), 2.0, 1e-12) << i;
    }
    // On a circle of radius 2 a step of 1/64 turn has the chord 2 * 2 * sin(pi/64), about 0.196.
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(poly[i].DistanceTo(poly[i + 1]), 4 * std::sin(GEOM_PI / 64), 1e-9) << i;
  }
  // The drawing context's nudge lands on the same outline.
  const CPoly even = Outline(ellipse(point2d(0, 0), 2, 2, 0, 0));
  // Radii that are almost equal take a ratio just off 1, and their points must not jump away from
  // the evenly spaced ones.
  const CPoly nudged = Outline(ellipse(point2d(0, 0), 2 * 1.00000001, 2, 0, 0));
  for (int i = 0; i < 65; ++i) EXPECT_NEAR(even[i].DistanceTo(nudged[i]), 0.0, 1e-6) << i;
}

TEST(EllipseOutline, FlatEllipsesStayFinite) {
  // Covers a zero in either radius and in both, where the ratio of the radii would be infinite,
  // zero or undefined. Closure must still be exact.
  for (const ellipse& e : {ellipse(point2d(0, 0), 4, 0, 0, 0), ellipse(point2d(0, 0), 0, 4, 0, 0),
                           ellipse(point2d(0, 0), 0, 0, 0, 0)}) {
    const CPoly poly = Outline(e);
    ASSERT_EQ(poly.GetSize(), 65);
    for (int i = 0; i < 65; ++i) ASSERT_TRUE(std::isfinite(poly[i].x) && std::isfinite(poly[i].y)) << i;
    EXPECT_EQ(poly[64], poly[0]);
  }
}

TEST(EllipseOutline, DevicePointsFollowTheOutline) {
  tfm2d t(0.0, 1.0, 2.0, 100.0, 100.0);
  for (const ellipse& e : {ellipse(point2d(0, 0), 4, 1, 0.3, 0), ellipse(point2d(0, 0), 3, 3, 0, 1)}) {
    CPointArray pts;
    e.GetiPoly(pts, t);
    ASSERT_EQ(pts.GetSize(), 65);
    EXPECT_EQ(pts.growBy, 66);
    const CPoly poly = Outline(e);
    // Exact equality means the device outline visits the same points in the same order as GetPoly,
    // for a tilted counter-clockwise ellipse and for a clockwise circle.
    for (int i = 0; i < 65; ++i) EXPECT_EQ(pts[i], t.P2P(poly[i])) << i;
    EXPECT_EQ(pts[64], pts[0]);
  }
}

TEST(EllipseOutline, LengthIsThePolygonPerimeter) {
  // 64 chords of a circle: 64 * 2 sin(pi/64) r.
  EXPECT_NEAR(ellipse(point2d(5, 5), 1, 1, 0, 0).Length(), 128 * std::sin(GEOM_PI / 64), 1e-9);
  // Ramanujan's perimeter of the 4 by 1 ellipse is 17.1568; the polygon is just inside.
  const double len = ellipse(point2d(0, 0), 4, 1, 1.0, 1).Length();
  // The corners lie on the curve and the chords cut inside it, so the length falls short, here by
  // less than 0.1 percent. The tilt of 1.0 and the clockwise direction have no bearing on it.
  EXPECT_LT(len, 17.1568);
  EXPECT_GT(len, 17.14);
}

TEST(EllipseTransform, XFormMapsCentreRadiiAndRotation) {
  tfm2d t(GEOM_PI / 2, 1.0, 0.0, 2.0, 2.0);
  ellipse e(point2d(1, 1), 3, -1, 0.25, 1);
  e.XForm(t);
  point2d c;
  t.P2P(point2d(1, 1), c);
  // The expected centre goes through the same transform, so it can be compared exactly. The radii
  // double with their signs kept, and the quarter turn is added to the rotation.
  EXPECT_EQ(e.center, c);
  EXPECT_NEAR(e.radius1, 6.0, 1e-12);
  EXPECT_NEAR(e.radius2, -2.0, 1e-12);
  EXPECT_NEAR(e.rotation, 0.25 + GEOM_PI / 2, 1e-12);
  EXPECT_EQ(e.clockwise, 1);
  EXPECT_EQ(e.ExtendTo(&c), 0);
  EXPECT_EQ(e.center, c);
}

// The intersections go through the outline polygon; the polygon rules (mode 1 drops
// crossings at the outline's start and end point) apply.
TEST(EllipseIntersect, WithLinesArcsRectanglesAndEllipses) {
  const ellipse e(point2d(0, 0), 4, 1, 0, 0);
  CPoly out;
  out.Add(point2d(99, 99));  // appended to, not cleared
  const line upright(point2d(0, -5), point2d(0, 5));
  // The result is a code, not a count: 4 stands for a crossing that lies on both shapes. Two
  // points join the one already in out, which makes three.
  EXPECT_EQ(e.Intersect(&upright, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 3);
  EXPECT_EQ(out[0], point2d(99, 99));
  for (int i = 1; i < 3; ++i) {
    EXPECT_NEAR(std::fabs(out[i].y), 1.0, 1e-9);
    EXPECT_NEAR(out[i].x, 0.0, 1e-9);
  }

  const line apart(point2d(10, -5), point2d(10, 5));
  out.SetEmpty();
  EXPECT_EQ(e.Intersect(&apart, 1, out), 0);
  EXPECT_EQ(out.GetSize(), 0);

  // Circle of radius 2: x^2 (1 - 1/16) = 3.
  const arc round(point2d(0, 0), 2.0);
  out.SetEmpty();
  // The arc is a true circle but the ellipse is its polygon, so the points sit on radius 2 to 1e-6
  // while x, about 1.789, only matches to 0.02.
  EXPECT_GT(e.Intersect(&round, 1, out), 0);
  ASSERT_EQ(out.GetSize(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::fabs(out[i].x), std::sqrt(3.2), 0.02) << i;
    EXPECT_NEAR(out[i].DistanceTo(point2d(0, 0)), 2.0, 1e-6) << i;
  }

  // The box reaches y = 2 and -2, beyond the ellipse's height of 1, so only its upright sides are
  // crossed, at y^2 = 1 - 4/16.
  const rectangle box(point2d(-2, -2), point2d(2, 2));
  out.SetEmpty();
  EXPECT_EQ(e.Intersect(&box, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::fabs(out[i].x), 2.0, 1e-9) << i;
    EXPECT_NEAR(std::fabs(out[i].y), std::sqrt(0.75), 0.01) << i;
  }

  const ellipse across(point2d(0, 0), 1, 4, 0, 0);
  out.SetEmpty();
  EXPECT_EQ(e.Intersect(&across, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 4);
  // x^2/16 + y^2 = 1 and x^2 + y^2/16 = 1 meet at |x| = |y| = 4/sqrt(17).
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::fabs(out[i].x), 4 / std::sqrt(17.0), 0.01) << i;
    EXPECT_NEAR(std::fabs(out[i].y), 4 / std::sqrt(17.0), 0.01) << i;
  }

  // An open polygon of two points acts as a single segment. At y = 0.5 the curve gives x^2 = 16 *
  // 0.75 = 12.
  CPoly other;
  other.Add(point2d(-5, 0.5));
  other.Add(point2d(5, 0.5));
  out.SetEmpty();
  EXPECT_EQ(e.Intersect(&other, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(std::fabs(out[i].x), std::sqrt(12.0), 0.02) << i;
}

}  // namespace

}  // namespace test_ellipse
