// point2d, angle and the free angle and triangle helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "geometry/angle.h"
#include "geometry/geomdefs.h"
#include "geometry/point2d.h"
#include "geometry/tests/geomsupport.h"

namespace test_plane {
namespace {

// Tighter than the shared default: these results are exact but for rounding.
void ExpectPt(const point2d& p, double x, double y, double tol = 1e-12) {
  // The qualification is needed: a plain ExpectPt here would find this function and call itself
  // without end.
  testsupport::ExpectPt(p, x, y, tol);
}

TEST(Point2dArithmetic, DivisionByExactZeroLeavesValue) {
  ExpectPt(point2d(1, 2) / 0.0, 1, 2);
  // One zero component cancels the whole division. The result is (4, 6), not (2, 6) with only the
  // x divided.
  ExpectPt(point2d(4, 6) / point2d(2, 0), 4, 6);
  ExpectPt(point2d(4, 6) / point2d(0, 3), 4, 6);
  ExpectPt(point2d(4, 6) / point2d(2, 3), 2, 2);
  point2d p(4, 6);
  p /= 0.0;
  ExpectPt(p, 4, 6);
  p /= 2.0;
  ExpectPt(p, 2, 3);
}

TEST(Point2dArithmetic, ScalarsAndComponents) {
  ExpectPt(point2d(1, 2) + 1.5, 2.5, 3.5);
  ExpectPt(point2d(1, 2) - 1.0, 0, 1);
  ExpectPt(point2d(1, 2) * point2d(3, -2), 3, -4);
  ExpectPt(-point2d(1, -2), -1, 2);
  // The third argument multiplies both coordinates: (1, 2) times 3.
  ExpectPt(point2d(1, 2, 3), 3, 6);
  point2d q;
  q = CPoint(-7, 12);
  ExpectPt(q, -7, 12);
}

TEST(Point2dCompare, DominanceIsNotATotalOrder) {
  // Strict < needs both coordinates to be smaller, and here y is equal. For (3, 0) and (0, 3) no
  // comparison holds either way, so these operators cannot serve as a sort order, and a failed <=
  // does not imply >.
  EXPECT_FALSE(point2d(1, 1) < point2d(2, 1));
  EXPECT_TRUE(point2d(1, 1) <= point2d(2, 1));
  EXPECT_TRUE(point2d(2, 1) >= point2d(1, 1));
  EXPECT_FALSE(point2d(2, 1) > point2d(1, 1));
  EXPECT_TRUE(point2d(2, 2) > point2d(1, 1));
  point2d a(3, 0), b(0, 3);
  EXPECT_FALSE(a <= b);
  EXPECT_FALSE(a >= b);
  EXPECT_FALSE(b <= a);
  EXPECT_FALSE(b >= a);
}

TEST(Point2dDistance, HugeCoordinatesAreCappedOnlyWhereStated) {
  EXPECT_EQ(point2d(0, 0).DistanceTo(point2d(4e38, 0)), GEOM_HUGE);
  EXPECT_EQ(point2d(4e38, 0).DistanceTo(point2d(0, 0)), GEOM_HUGE);
  // For a coordinate beyond the limit the square is capped before the root is taken, so the result
  // is about 1.8e19. At 3e38 the coordinates are still under the limit and the true length comes
  // back.
  EXPECT_NEAR(point2d(4e38, 0).DistanceToOrigin(), std::sqrt(3.3e38), 1e6);
  EXPECT_NEAR(point2d(3e38, 3e38).DistanceToOrigin(), 4.2426406871e38, 1e28);
  EXPECT_EQ(point2d(-3.3e38, 0).DistanceSquared(), GEOM_HUGE);
  EXPECT_DOUBLE_EQ(point2d(1, 1).DistanceToSquared(point2d(4, 5)), 25.0);
}

TEST(Point2dDistance, SignedDistanceToLine) {
  point2d a(0, 0), b(1, 0);
  // Positive means left of the direction from the first point to the second. The third case runs
  // towards -x, so its left is below and (7, -2) gives +2.
  EXPECT_DOUBLE_EQ(point2d(0, 1).DistanceTo(a, b), 1.0);
  EXPECT_DOUBLE_EQ(point2d(0, -1).DistanceTo(a, b), -1.0);
  EXPECT_DOUBLE_EQ(point2d(7, -2).DistanceTo(point2d(10, 0), point2d(0, 0)), 2.0);
  // With both line points equal there is no side, and the plain distance to that point is
  // returned.
  EXPECT_DOUBLE_EQ(point2d(3, 4).DistanceTo(a, a), 5.0);
}

TEST(Point2dConstruct, PointAtDistance) {
  // The origin has no direction of its own, so the step goes along +x. Other points are rescaled
  // along their own direction: (3, 4) has length 5 and doubles to (6, 8) for length 10.
  ExpectPt(point2d(0, 0).PointAtDistance(5), 5, 0);
  ExpectPt(point2d(3, 4).PointAtDistance(5), 3, 4);
  ExpectPt(point2d(3, 4).PointAtDistance(10), 6, 8);
  ExpectPt(point2d(3, 4).PointAtDistance(0), 0, 0);
  ExpectPt(point2d(1, 1).PointAtDistance(point2d(1, 5), 3), 1, 4);
  // Two equal points give no direction either, but this form stays where it is instead of stepping
  // along +x.
  ExpectPt(point2d(1, 1).PointAtDistance(point2d(1, 1), 3), 1, 1);
  ExpectPt(point2d(1, 1).PointAtDistance(point2d(4, 5), 0), 1, 1);
}

// A vector too short for its squared length to be a normal double still points
// somewhere: a step along it keeps that direction instead of becoming NaN.
TEST(Point2dConstruct, PointAtDistanceAlongAVectorWhoseLengthUnderflows) {
  // The smallest positive double; its square rounds to zero. Even 3e-170 squares to about 1e-339,
  // below what a double can hold, so a length found from squares would be 0.
  const double tiniest = std::numeric_limits<double>::denorm_min();
  ExpectPt(point2d(0, -7 * tiniest).PointAtDistance(1e-6), 0, -1e-6);
  ExpectPt(point2d(3e-170, -4e-170).PointAtDistance(10), 6, -8);
  ExpectPt(point2d(-1e-200, 0).PointAtDistance(2), -2, 0);
  // Both points share the huge x, so their difference is a tiny step straight up. The result minus
  // far must show that step and no disturbance in x.
  const point2d far(-5.1868944611012412e+179, 0);
  ExpectPt(far.PointAtDistance(point2d(far.x, 7 * tiniest), 1e-6) - far, 0, 1e-6);
  ExpectPt(point2d(0, 0).PointAtDistance(point2d(1e-170, 0), 3), 3, 0);
  // And one too long for it.
  ExpectPt(point2d(3e300, -4e300).PointAtDistance(10), 6, -8);
}

TEST(Point2dConstruct, MovesAndMirrors) {
  point2d p(2, 3);
  // Flip returns the point mirrored in the height y = 1: 2 * 1 - 3 = -1. VFlipAbout below changes
  // the point itself and mirrors x instead: 2 * 5 - 2 = 8.
  ExpectPt(p.Flip(1), 2, -1);
  ExpectPt(p, 2, 3);  // Flip leaves the point alone
  p.VFlipAbout(5);
  ExpectPt(p, 8, 3);
  point2d r(1, 0);
  r.Rotate(0, 1);
  ExpectPt(r, 0, 1);
  point2d s(2, 1);
  // The offset from the centre, (1, 0), turns into (0, 1) and is added back to (1, 1).
  s.RotateAbout(point2d(1, 1), 0, 1);
  ExpectPt(s, 1, 2);
  ExpectPt(point2d(2, 1).Scale(3, -1), 6, -1);
  ExpectPt(point2d(2, 2).Center(point2d(4, -2)), 3, 0);
  ExpectPt(point2d(0, 0).PointAtFrac(point2d(4, 8), 0.25), 1, 2);
  ExpectPt(point2d(3, 5).Perpendicular(point2d(0, 0), point2d(10, 0)), 3, 0);
  // The foot of the perpendicular from (2, 0) on the diagonal is its middle point, (1, 1).
  ExpectPt(point2d(2, 0).Perpendicular(point2d(0, 0), point2d(1, 1)), 1, 1);
}

TEST(Point2dConstruct, MinMaxPtsWidensOneSidePerAxis) {
  point2d min(0, 0), max(1, 1);
  // x is above the minimum, so it may raise the maximum; y is below the minimum, so it lowers
  // that.
  point2d(5, -1).MinMaxPts(min, max);
  ExpectPt(min, 0, -1);
  ExpectPt(max, 5, 1);
  // Only the "else" branch raises max: a box whose min is above the point moves min only.
  point2d lo(10, 10), hi(0, 0);
  // Because one point cannot move both sides of an axis, a running box should start with both
  // corners on a first point. Starting from an inverted box can leave the maximum too low, as hi
  // shows.
  point2d(5, 5).MinMaxPts(lo, hi);
  ExpectPt(lo, 5, 5);
  ExpectPt(hi, 0, 0);
  ExpectPt(point2d::Min(point2d(1, 5), point2d(3, 2)), 1, 2);
  ExpectPt(point2d::Max(point2d(1, 5), point2d(3, 2)), 3, 5);
  point2d m;
  // Sets m from the two arguments, taking the larger value on each axis separately: -1 from the
  // first, 7 from the second.
  m.MakeMax(point2d(-1, 5), point2d(-3, 7));
  ExpectPt(m, -1, 7);
}

TEST(Point2dTests, WithinBox) {
  struct Case { point2d p, a, b; int in; };
  // Each axis is judged by itself: closed if its two bounds come in rising order, open if they are
  // reversed. Corner order thus matters only for points exactly on an edge.
  const Case cases[] = {
      {{1, 1}, {0, 0}, {2, 2}, 1},
      {{1, 1}, {2, 2}, {0, 0}, 1},
      {{2, 1}, {0, 0}, {2, 2}, 1},   // closed box includes its edge
      {{2, 1}, {2, 2}, {0, 0}, 0},   // reversed corners: open interval
      {{0, 0}, {0, 0}, {2, 2}, 1},
      {{3, 1}, {0, 0}, {2, 2}, 0},
      {{1, -0.1}, {0, 0}, {2, 2}, 0},
      {{1, 1}, {0, 2}, {2, 0}, 1},   // mixed: closed on x, open on y
      {{1, 2}, {0, 2}, {2, 0}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.p.WithinBox(c.a, c.b), c.in) << c.p.x << "," << c.p.y;
}

TEST(Point2dTests, WithinAngleAndSameSide) {
  point2d a(1, 0), b(0, 1);
  EXPECT_TRUE(point2d(1, 1).WithinAngle(a, b));
  EXPECT_TRUE(point2d(1, 1).WithinAngle(b, a));  // the smaller angle either way round
  EXPECT_FALSE(point2d(-1, 1).WithinAngle(a, b));
  EXPECT_FALSE(point2d(2, 0).WithinAngle(a, b));  // on the boundary is outside

  point2d v(1, 0);
  // The point is taken as a direction from the origin, and the sign tells whether both arguments
  // lie on one side of it. Here the sides are 2 and 3, both positive.
  EXPECT_GT(v.SameSide(point2d(0, 2), point2d(5, 3)), 0);
  EXPECT_LT(v.SameSide(point2d(0, 2), point2d(5, -3)), 0);
  // The product 0.5 * 0.5 = 0.25 becomes 0 as an integer, so 0 does not prove that a point lies on
  // the line. Products too large for an int are limited to its ends, which keeps the sign.
  EXPECT_EQ(v.SameSide(point2d(0, 0.5), point2d(0, 0.5)), 0);  // truncated toward zero
  EXPECT_EQ(v.SameSide(point2d(0, 1e6), point2d(0, 1e6)), INT_MAX);
  EXPECT_EQ(v.SameSide(point2d(0, 1e6), point2d(0, -1e6)), INT_MIN);
}

TEST(Point2dTests, Between) {
  // A point counts as between when it is within 0.2 of the line and no farther than the segment's
  // length from either end. The last case is sqrt(9.999^2 + 0.2^2) = 10.001 from b, just over the
  // length of 10.
  point2d a(0, 0), b(10, 0);
  struct Case { point2d p; int on; };
  const Case cases[] = {
      {{5, 0}, 1},    {{5, 0.2}, 1},  {{5, -0.2}, 1}, {{5, 0.21}, 0},
      {{0, 0}, 1},    {{10, 0}, 1},   {{10.1, 0}, 0}, {{-0.1, 0}, 0},
      {{0.5, 0.2}, 1},
      {{0.001, 0.2}, 0},  // near the line, but outside the lens: farther than L from b
  };
  for (const auto& c : cases) EXPECT_EQ(c.p.Between(a, b), c.on) << c.p.x << "," << c.p.y;
  // A segment of no length contains nothing, not even its own point.
  EXPECT_EQ(point2d(0, 0).Between(a, a), 0);
}

TEST(Point2dTests, BestMatch) {
  point2d p(0, 0);
  EXPECT_EQ(p.BestMatch(point2d(1, 0), point2d(0, 1), 2), 1);  // tie goes to a
  // Returns 1 for the first candidate, 2 for the second and 0 when the nearer one is still farther
  // off than the tolerance.
  EXPECT_EQ(p.BestMatch(point2d(3, 0), point2d(0, 1), 2), 2);
  EXPECT_EQ(p.BestMatch(point2d(1, 0), point2d(0, 3), 0.5), 0);
  EXPECT_EQ(p.BestMatch(point2d(3, 0), point2d(0, 2.5), 2), 0);
  EXPECT_EQ(p.BestMatch(point2d(1, 0), point2d(0, 3), 1), 1);  // tolerance inclusive
}

TEST(Point2dTests, CommonPoint) {
  struct Case { point2d a1, a2, b1, b2; int code; point2d at; };
  // The low bit tells which end of the first segment meets, and 0x10000 which end of the second; 0
  // therefore means that both starts meet and is a success, so only a negative code is a failure.
  // The stored point comes from the first segment: (5, 0), not (5, 0.05). A gap of 0.1 still
  // counts as meeting.
  const Case cases[] = {
      {{0, 0}, {5, 0}, {5, 0.05}, {5, 5}, 1, {5, 0}},
      {{0, 0}, {5, 0}, {5, 5}, {5, 0.05}, 0x10001, {5, 0}},
      {{0, 0}, {5, 0}, {0.05, 0}, {0, 5}, 0, {0, 0}},
      {{0, 0}, {5, 0}, {0, 5}, {0, 0.1}, 0x10000, {0, 0}},
      {{0, 0}, {5, 0}, {0, 5}, {0, 0.11}, -1, {}},       // 0.11 apart does not meet
      {{0, 0}, {5, 0}, {0, 0}, {5, 0}, -1, {}},          // both ends meet
      {{0, 0}, {0.1, 0}, {0.1, 0}, {3, 3}, -1, {}},      // first segment too short
      {{0, 0}, {5, 0}, {5, 0}, {5, 0.1}, -1, {}},        // second segment too short
  };
  for (const auto& c : cases) {
    // The odd starting value reveals a write: on failure the caller's point must be left as it
    // was.
    point2d p(-99, -99);
    int code = p.CommonPoint(c.a1, c.a2, c.b1, c.b2);
    EXPECT_EQ(code, c.code);
    if (code >= 0) ExpectPt(p, c.at.x, c.at.y);
    else ExpectPt(p, -99, -99);
  }
}

TEST(Point2dTests, IntersectionCodes) {
  struct Case { const char* what; point2d p1, p2, p3, p4; int code; point2d at; };
  // Here 2 means on the first segment only and 3 on the second only, the reverse of what
  // line::Intersect reports for its own line and the other. Codes 1 to 4 store a crossing, and 0
  // stores the shared end of nearly collinear segments. The negative codes, -2 for exactly
  // parallel and -1 for nearly parallel without touching, leave the point alone. A slope of 0.01
  // still counts as a crossing, met at x = -100, while 0.0001 does not.
  const Case cases[] = {
      {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, 4, {1, 0}},
      {"on first only", {0, 0}, {2, 0}, {1, 1}, {1, 3}, 2, {1, 0}},
      {"on second only", {1, 1}, {1, 3}, {0, 0}, {2, 0}, 3, {1, 0}},
      {"on neither", {0, 0}, {1, 0}, {3, 1}, {3, 2}, 1, {3, 0}},
      {"end within 0.001", {0, 0}, {2, 0}, {2.0009, 1}, {2.0009, 3}, 2, {2.0009, 0}},
      {"shallow crossing", {0, 0}, {1, 0}, {0, 1}, {1, 1.01}, 1, {-100, 0}},
      {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, -2, {-9, -9}},
      {"collinear exact", {0, 0}, {1, 0}, {1, 0}, {2, 0}, -2, {-9, -9}},
      {"near-collinear touching", {0, 0}, {1, 0}, {1, 0}, {2, 0.0001}, 0, {1, 0}},
      {"near-collinear start", {0, 0}, {1, 0}, {-1, -0.000001}, {0, 0}, 0, {0, 0}},
      {"near-collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0.0001}, -1, {-9, -9}},
      {"near-parallel offset", {0, 0}, {1, 0}, {0, 1}, {1, 1.0001}, -1, {-9, -9}},
  };
  for (const auto& c : cases) {
    point2d p(-9, -9);
    EXPECT_EQ(p.Intersection(c.p1, c.p2, c.p3, c.p4), c.code) << c.what;
    ExpectPt(p, c.at.x, c.at.y, 1e-9);
  }
}

TEST(AngleSet, FromVectorRanges) {
  struct Case { double x, y; int flag; double rads; };
  // Flag 0 brings a negative atan2 result up by a full turn, so straight down is 3pi/2. Flag 1
  // takes a positive one down by a full turn, so straight up is -3pi/2.
  const Case cases[] = {
      {0, 0, 0, 0.0},
      {1, 0, 0, 0.0},
      {0, 1, 0, std::atan2(1.0, 0.0)},
      {0, -1, 0, std::atan2(-1.0, 0.0) + GEOM_2PI},
      {0, 1, 1, std::atan2(1.0, 0.0) - GEOM_2PI},
      {0, -1, 1, std::atan2(-1.0, 0.0)},
      {-1, 0, 1, std::atan2(0.0, -1.0) - GEOM_2PI},
  };
  for (const auto& c : cases) {
    angle a(c.x, c.y, c.flag);
    EXPECT_DOUBLE_EQ(a.rads, c.rads) << c.x << "," << c.y << " flag " << c.flag;
    // Cosine and sine are expected as the vector's components over its length. The null vector has
    // no length to divide by and must act as angle 0.
    double h = std::hypot(c.x, c.y);
    EXPECT_DOUBLE_EQ(a.cosine, h == 0 ? 1.0 : c.x / h);
    EXPECT_DOUBLE_EQ(a.sine, h == 0 ? 0.0 : c.y / h);
  }
  EXPECT_NEAR(angle(0, -1, 0).rads, 4.712388980385, 1e-11);
  EXPECT_NEAR(angle(point2d(0, 1), 1).rads, -4.712388980385, 1e-11);
  angle d(point2d(3, 4));
  EXPECT_DOUBLE_EQ(d.cosine, 0.6);
  EXPECT_DOUBLE_EQ(d.sine, 0.8);
}

TEST(AngleSet, NullVectorKeepsCosineAndSineOfItsAngle) {
  angle a(0.0, 2.0, 0);
  // The angle held straight up before, so this shows that a null vector resets all three fields
  // instead of keeping the old direction.
  a.Set(0.0, 0.0, 0);
  EXPECT_EQ(a.rads, 0.0);
  EXPECT_EQ(a.cosine, 1.0);
  EXPECT_EQ(a.sine, 0.0);
}

TEST(AngleSet, RadiansNormalisedBySteps) {
  angle a(7.0);
  // Steps are two full turns wide, so 7 becomes 7 - 4pi = -5.566 and not 7 - 2pi = 0.717. Both
  // point the same way, but code comparing rads must expect the negative form.
  EXPECT_DOUBLE_EQ(a.rads, 7.0 - GEOM_4PI);
  EXPECT_NEAR(a.rads, -5.56637061436, 1e-11);
  EXPECT_DOUBLE_EQ(a.cosine, std::cos(7.0 - GEOM_4PI));
  EXPECT_DOUBLE_EQ(a.sine, std::sin(7.0 - GEOM_4PI));
  angle b;
  b.SetDegrees(450);
  // 450 degrees is 7.854 rad, which becomes -4.712, the same direction as 90 degrees.
  EXPECT_DOUBLE_EQ(b.rads, 450 * DEG_TO_RAD - GEOM_4PI);
  EXPECT_DOUBLE_EQ(angle(1.0).GetDegrees(), RAD_TO_DEG);
  angle c(1.0);
  c += 0.5;
  EXPECT_DOUBLE_EQ(c.rads, 1.5);
  c -= 2.0;
  // A negative result inside the range stays negative; it is not lifted to a positive angle.
  EXPECT_DOUBLE_EQ(c.rads, -0.5);
  EXPECT_DOUBLE_EQ(c.sine, std::sin(-0.5));
}

TEST(AngleSet, SameValueChangesNothing) {
  angle a(1.0);
  a.cosine = 0.25;  // tampered, to see whether a setter recomputes it
  // Setting the value already held returns early and does not refresh cosine and sine. A caller
  // that writes those fields directly cannot repair them by setting the same angle again; a change
  // of 1e-12 is enough to recompute them.
  a.Set(1.0);
  EXPECT_EQ(a.cosine, 0.25);
  a.Set(1.0 + 1e-12);
  EXPECT_DOUBLE_EQ(a.cosine, std::cos(1.0 + 1e-12));
}

TEST(AngleSet, ValidityAndComparison) {
  angle a(2.0);
  EXPECT_TRUE(a.IsValid());
  // Validity covers both the range of the cosine and that of rads, where even 1e-9 past a full
  // turn is refused.
  a.cosine = 1.5;
  EXPECT_FALSE(a.IsValid());
  angle b;
  b.rads = GEOM_2PI + 1e-9;
  EXPECT_FALSE(b.IsValid());
  EXPECT_TRUE(angle(2.0) == angle(2.0));
  EXPECT_TRUE(angle(2.0) != angle(1.0));
  EXPECT_TRUE(angle(2.0) > angle(1.0));
  angle c(1.0);
  c.cosine = 0;  // comparison looks at rads only
  EXPECT_TRUE(c == angle(1.0));
}

TEST(Normalize, Table) {
  struct Case { double (*fn)(double); double in, out; };
  // Ends of a range are left alone: 2pi stays 2pi and is not folded to 0. The first function steps
  // by 4pi and the others by 2pi, so 7 gives -5.566 in one and 0.717 in the positive one. The
  // sign-keeping one takes -7 to -0.717.
  const Case cases[] = {
      {NormalizeRads2Pi, 7.0, 7.0 - GEOM_4PI},
      {NormalizeRads2Pi, -7.0, -7.0 + GEOM_4PI},
      {NormalizeRads2Pi, 6.0, 6.0},
      {NormalizeRads2Pi, GEOM_2PI, GEOM_2PI},
      {NormalizeRadsPi, 4.0, 4.0 - GEOM_2PI},
      {NormalizeRadsPi, -4.0, -4.0 + GEOM_2PI},
      {NormalizeRadsPi, GEOM_PI, GEOM_PI},
      {NormalizeRadsPositive, 2e300, 0.0},
      {NormalizeRadsPositive, -2e300, 0.0},
      {NormalizeRadsPositive, -1.0, -1.0 + GEOM_2PI},
      {NormalizeRadsPositive, 7.0, 7.0 - GEOM_2PI},
      {NormalizeRadsPositive, GEOM_2PI, GEOM_2PI},
      {NormalizeRadsKeepSign, -7.0, -7.0 + GEOM_2PI},
      {NormalizeRadsKeepSign, 7.0, 7.0 - GEOM_2PI},
      {NormalizeRadsKeepSign, -GEOM_2PI, -GEOM_2PI},
      {NormalizeRadsKeepSign, 20.0, 20.0 - 3 * GEOM_2PI},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.fn(c.in), c.out, 1e-12) << c.in;
  EXPECT_NEAR(NormalizeRadsKeepSign(-7.0), -0.71681469282, 1e-11);
}

// Stepping by whole turns never ended for angles where a step no longer changes the
// value, and took minutes long before that; infinities never ended at all.
TEST(Normalize, AbsurdAnglesEndInRange) {
  struct Case { double (*fn)(double); double lo, hi; };
  const Case fns[] = {
      {NormalizeRads2Pi, -GEOM_2PI, GEOM_2PI},
      {NormalizeRadsPi, -GEOM_PI, GEOM_PI},
      {NormalizeRadsPositive, 0.0, GEOM_2PI},
      {NormalizeRadsKeepSign, -GEOM_2PI, GEOM_2PI},
  };
  for (const Case& c : fns) {
    // Neighbouring doubles near 1e20 lie 16384 apart, so taking 4pi off changes nothing there.
    // Only the range can be checked, as the angle itself has no meaningful precision left.
    for (double r : {1e20, -1e20, 3e10, -3e10, 1e200}) {
      const double n = c.fn(r);
      EXPECT_GE(n, c.lo) << r;
      EXPECT_LE(n, c.hi) << r;
    }
    // Infinities become 0, but NaN passes through, so callers still have to test for it.
    EXPECT_EQ(c.fn(HUGE_VAL), 0.0);
    EXPECT_EQ(c.fn(-HUGE_VAL), 0.0);
    EXPECT_TRUE(std::isnan(c.fn(std::nan(""))));
  }
  EXPECT_GE(NormalizeRadsKeepSign(1e20), 0.0);
  EXPECT_LE(NormalizeRadsKeepSign(-1e20), 0.0);
  // Up to a million steps the loops themselves still decide, to the last bit.
  double stepped = 1e6 * GEOM_4PI - 1.0;
  // This start needs a million steps of 4pi and ends near -1. Each subtraction rounds, and the
  // exact comparison below requires the function to make the same subtractions rather than use one
  // remainder.
  const double in = stepped;
  while (stepped > GEOM_2PI) stepped -= GEOM_4PI;
  EXPECT_EQ(NormalizeRads2Pi(in), stepped);
  // The constructor must normalise as well, or rads would fall outside the valid range.
  angle a(1e20);
  EXPECT_TRUE(a.IsValid());
}

TEST(Clamp, Bounds) {
  EXPECT_EQ(ClampDouble(-1, 0, 2), 0);
  EXPECT_EQ(ClampDouble(3, 0, 2), 2);
  EXPECT_EQ(ClampDouble(1.5, 0, 2), 1.5);
  EXPECT_EQ(ClampInt(-5, -3, 3), -3);
  EXPECT_EQ(ClampInt(4, -3, 3), 3);
  EXPECT_EQ(ClampInt(0, -3, 3), 0);
}

TEST(TriangleAngles, FromSides) {
  double A, B, C;
  // Each angle is opposite the side of the same letter: A faces the side of 3, and sin A = 3/5. C
  // is whatever remains of pi, so the exact comparison holds and the three always add up to a half
  // turn here.
  Triangle(3, 4, 5, &A, &B, &C);
  EXPECT_NEAR(A, 0.6435011088, 1e-9);
  EXPECT_NEAR(B, 0.9272952180, 1e-9);
  EXPECT_EQ(C, GEOM_PI - A - B);

  struct Case { double a, b, c, A, B, C; };
  const Case degenerate[] = {
      {1, 1, 3, 0, 0, GEOM_PI},
      {5, 1, 1, GEOM_PI, 0, 0},
      {1, 4, 1, 0, GEOM_PI, 0},
      {1, 1, 2, 0, 0, GEOM_PI},  // exactly flat
  };
  // When one side is at least as long as the other two together, the angle facing it is pi and the
  // others are 0. These are exact constants, not rounded arccosines.
  for (const auto& d : degenerate) {
    Triangle(d.a, d.b, d.c, &A, &B, &C);
    EXPECT_EQ(A, d.A);
    EXPECT_EQ(B, d.B);
    EXPECT_EQ(C, d.C);
  }
}

TEST(TriangleAngles, LawOfCosines) {
  // A negative side yields 0 instead of an error value.
  EXPECT_EQ(LawOfCosinesAngle(-1, 1, 1), 0.0);
  EXPECT_NEAR(LawOfCosinesAngle(1, 1, 1), std::acos(0.5), 1e-15);
  EXPECT_NEAR(LawOfCosinesAngle(5, 3, 4), std::acos(0.0), 1e-15);
  // The formula gives (1 + 1 - 100) / 2 = -49, which has no arccosine; limiting it to -1 yields pi
  // instead of NaN.
  EXPECT_EQ(LawOfCosinesAngle(10, 1, 1), std::acos(-1.0));  // limited to [-1, 1]
}

TEST(TriangleAngles, RadiusThroughThreePoints) {
  EXPECT_NEAR(RadiusThrough3Points(point2d(1, 0), point2d(0, 1), point2d(-1, 0)), 1.0, 1e-12);
  // The points lie 3 to the right of, above and to the left of (2, 2), so the radius does not
  // depend on where the circle sits.
  EXPECT_NEAR(RadiusThrough3Points(point2d(5, 2), point2d(2, 5), point2d(-1, 2)), 3.0, 1e-12);
  // Points on one straight line have no circle, and 0 reports that. Callers must test for it
  // before dividing by the radius.
  EXPECT_EQ(RadiusThrough3Points(point2d(0, 0), point2d(1, 1), point2d(2, 2)), 0.0);
}

}  // namespace

}  // namespace test_plane
