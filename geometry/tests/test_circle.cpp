/*
 * Checks a circle's radius rule, its inscribed, circumscribed and device polygons, and its
 * intersections, mostly through tables of cases with hand-worked answers. Intersections append to
 * the output polygon, so the tests look at the points added as well as at the returned value,
 * which is not always their number. The last test covers shapes for which a plain circle reports
 * no intersection at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/circle.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/rectangle.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"

namespace test_circle {
namespace {

// Distance from c to the segment a-b.
double SegmentDistance(const point2d& c, const point2d& a, const point2d& b) {
  int which;
  // SegDist needs somewhere to put its second result, which is of no use here.
  return line(a, b).SegDist(c, &which);
}

}  // namespace

// The sign is dropped first and the floor of 1e-6 applied to the magnitude, so -1e-7 becomes 1e-6.
// The constructor has to follow the same rule as SetRadius.
TEST(CircleRadius, StoresTheMagnitudeAtLeastTheMinimum) {
  struct Case {
    double in, want;
  } cases[] = {{-2.0, 2.0}, {1e-9, 1e-6}, {0.0, 1e-6}, {-1e-7, 1e-6}, {3.5, 3.5}};
  for (const Case& c : cases) {
    circle k;
    k.SetRadius(c.in);
    EXPECT_EQ(k.GetRadius(), c.want) << c.in;
    EXPECT_EQ(circle(point2d(1, 1), c.in).GetRadius(), c.want) << c.in;
  }
  EXPECT_EQ(circle().GetRadius(), 1.0);
}

TEST(CirclePolygons, InscribedPolygonPointCounts) {
  struct Case {
    double r;
    int points;
  } cases[] = {{0.1, 4}, {0.19, 4}, {0.2, 4}, {0.25, 5}, {1.0, 10}, {10.0, 32}};
  // The counts include the closing point: radius 1 gives nine corners and the first one again. The
  // smallest circles listed still get a triangle, which makes 4 points.
  for (const Case& c : cases) {
    const circle k(point2d(2, -1), c.r);
    CPoly poly;
    k.GetPoly(poly);
    ASSERT_EQ(poly.GetSize(), c.points) << c.r;
    EXPECT_EQ(poly.GetGrowBy(), c.points) << c.r;
    EXPECT_TRUE(poly.IsClose()) << c.r;  // the closing point repeats the first exactly
    EXPECT_EQ(poly[0], point2d(2 + c.r, -1));
    for (int i = 0; i < poly.GetSize(); ++i) EXPECT_NEAR(poly[i].DistanceTo(k.center), c.r, 1e-12);
  }
}

TEST(CirclePolygons, OutsidePolygonEnclosesTheCircle) {
  struct Case {
    double r;
    int points;
  } cases[] = {{0.0005, 6}, {1.0, 73}, {10.0, 225}};
  for (const Case& c : cases) {
    const circle k(point2d(-3, 4), c.r);
    CPoly poly;
    k.GenOutsidePoly(poly);
    ASSERT_EQ(poly.GetSize(), c.points) << c.r;
    EXPECT_EQ(poly[0], point2d(-3 + c.r, 4));
    // The first and last points lie on the circle itself; the corners between them lie outside it.
    EXPECT_EQ(poly[poly.GetSize() - 1], poly[0]);
    // The corners between the two copies of (r, 0) form the circumscribed polygon:
    // every edge touches the circle from outside, within the perimeter deviation.
    const int n = c.points - 2;
    for (int i = 1; i <= n; ++i) {
      const point2d& a = poly[i];
      // After the last corner the polygon closes to corner 1, not to point 0, which is not a
      // corner.
      const point2d& b = poly[i == n ? 1 : i + 1];
      // An edge that touches the circle is exactly one radius from the centre; a smaller distance
      // would mean that it cuts into the circle.
      const double d = SegmentDistance(k.center, a, b);
      EXPECT_NEAR(d, c.r, 1e-9 * c.r) << c.r << " edge " << i;
      if (c.r >= 1.0) {
        EXPECT_LE(a.DistanceTo(k.center) - c.r, 1.01 * CSplinePoly::CURV_DEV_PERIM);
      }
    }
  }
}

TEST(CirclePolygons, DevicePointsCountByRadiusInInches) {
  struct Case {
    double r;
    int points;
  } cases[] = {{1.0, 11}, {49.0, 11}, {100.0, 21}};
  tfm2d t;
  // No rotation and no shift, only y turned over, so the expected first point is just the mapped
  // (r, 0).
  t.SetRTS(0.0, 0.0, 0.0, 1.0, -1.0);
  for (const Case& c : cases) {
    CPointArray pts;
    circle(point2d(0, 0), c.r).GetiPoly(pts, t);
    ASSERT_EQ(pts.GetSize(), c.points) << c.r;
    EXPECT_EQ(pts[0], pts[c.points - 1]);
    EXPECT_EQ(pts[0], t.P2P(point2d(c.r, 0)));
  }
}

TEST(CircleIntersect, CircleWithCircle) {
  struct Case {
    point2d c1;
    double r1;
    point2d c2;
    double r2;
    int result;
    std::vector<point2d> points;
  } cases[] = {
      // Inside: the single point of this circle on the line of the centres.
      {{0, 0}, 5, {1, 0}, 1, 1, {{5, 0}}},
      {{0, 0}, 1, {1, 0}, 1, 1, {{0.5, std::sqrt(0.75)}, {0.5, -std::sqrt(0.75)}}},
      {{0, 0}, 1, {2, 0}, 1, 1, {{1, 0}}},  // touching
      {{0, 0}, 1, {0, 3}, 1, 0, {}},        // apart
      {{1, 1}, 1, {1, 1}, 2, 0, {}},        // concentric
  };
  for (const Case& c : cases) {
    CPoly out;
    out.Add(point2d(99, 99));  // never cleared
    const circle a(c.c1, c.r1), b(c.c2, c.r2);
    EXPECT_EQ(a.Intersect(&b, 1, out), c.result);
    // The extra one is the marker point added beforehand, which has to stay in front of the
    // results.
    ASSERT_EQ(out.GetSize(), 1 + static_cast<int>(c.points.size()));
    EXPECT_EQ(out[0], point2d(99, 99));
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(out[i + 1].x, c.points[i].x, 1e-9);
      EXPECT_NEAR(out[i + 1].y, c.points[i].y, 1e-9);
    }
  }
  // Crossing points that are closer than 0.002 are reported once.
  CPoly out;
  // The half chord is sqrt(1 - 0.9999995^2), just under 0.001, so the two crossings are slightly
  // less than 0.002 apart and merge into one.
  const circle a(point2d(0, 0), 1), b(point2d(1.999999, 0), 1);
  EXPECT_EQ(a.Intersect(&b, 1, out), 1);
  EXPECT_EQ(out.GetSize(), 1);
}

TEST(CircleIntersect, CircleWithLineKeepsPointsOnTheSegment) {
  struct Case {
    line l;
    int result;
    std::vector<point2d> points;
  } cases[] = {
      {line(-2, 0, 2, 0), 1, {{1, 0}, {-1, 0}}},
      {line(2, 0, -2, 0), 1, {{-1, 0}, {1, 0}}},
      {line(0, 0, 2, 0), 1, {{1, 0}}},
      {line(-0.5, 0, 0.5, 0), 1, {}},  // inside: crosses nowhere on the segment
      {line(-2, 1, 2, 1), 1, {{0, 1}, {0, 1}}},  // tangent: the point twice
      {line(-2, 2, 2, 2), 0, {}},
      {line(3, 3, 3, 3), 0, {}},
      {line(0.5, 0, 0.5, 0), 1, {}},  // a point inside the circle
  };
  const circle k(point2d(0, 0), 1.0);
  for (const Case& c : cases) {
    CPoly out;
    // The result tells whether the line through the segment meets the circle, not how many points
    // were added: a segment wholly inside gives 1 and no points. Callers have to look at the size
    // of the output. With two crossings, the one further along the segment's direction comes
    // first.
    EXPECT_EQ(k.Intersect(&c.l, 0, out), c.result);
    ASSERT_EQ(out.GetSize(), static_cast<int>(c.points.size()));
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(out[static_cast<int>(i)].x, c.points[i].x, 1e-9);
      EXPECT_NEAR(out[static_cast<int>(i)].y, c.points[i].y, 1e-9);
    }
  }
}

TEST(CircleIntersect, PlainCircleHasNoPolygonForms) {
  const circle k(point2d(0, 0), 1.0);
  CPoly square, out;
  rectangle(-0.5, -2, 0.5, 2).GetPoly(square);
  const rectangle r(-0.5, -2, 0.5, 2);
  // The outline does cross the circle, since it is 1 wide and 4 high around the same centre, yet
  // the answer is 0 and nothing is appended.
  EXPECT_EQ(k.Intersect(&square, 1, out), 0);
  EXPECT_EQ(k.Intersect(&r, 1, out), 0);
  EXPECT_EQ(out.GetSize(), 0);
  point2d p(5, 5);
  // Works on a temporary copy because k is const; only the returned 1 is checked, not the shape
  // afterwards.
  EXPECT_EQ(circle(k).ExtendTo(&p, 1), 1);
}

}  // namespace test_circle
