// rectangle: the outline, its lines and measures, and the shared two-point edits.
#include <gtest/gtest.h>

#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/rectangle.h"
#include "geometry/tests/geomsupport.h"

namespace test_rectangle {
namespace {

// Tighter than the shared default: these results are exact but for rounding.
void ExpectPt(const point2d& p, double x, double y, double tol = 1e-12) {
  testsupport::ExpectPt(p, x, y, tol);
}

TEST(RectangleOutline, KeepsCornersAsGiven) {
  rectangle r(2, 3, 0, 0);
  CPoly poly;
  poly.Add(point2d(9, 9));  // emptied first
  r.GetPoly(poly);
  ASSERT_EQ(poly.GetSize(), 5);
  const point2d want[] = {{2, 3}, {2, 0}, {0, 0}, {0, 3}, {2, 3}};
  for (int i = 0; i < 5; ++i) ExpectPt(poly[i], want[i].x, want[i].y);
  EXPECT_EQ(poly.GetGrowBy(), 5);
  EXPECT_TRUE(poly.IsClose());

  line l;
  r.GetStartLine(l);
  EXPECT_TRUE(l == line(2, 3, 2, 0));
  r.GetEndLine(l);
  EXPECT_TRUE(l == line(0, 3, 2, 3));
}

TEST(RectangleOutline, Measures) {
  rectangle r(point2d(1, 1), point2d(5, 3));
  EXPECT_DOUBLE_EQ(r.Length(), 12.0);
  ExpectPt(r.Center(), 3, 2);
  EXPECT_DOUBLE_EQ(r.DistanceTo(point2d(6, 6)), 5.0);  // to the centre
  EXPECT_DOUBLE_EQ(r.DistanceTo(point2d(3, 2)), 0.0);
}

TEST(RectangleCompare, BySignedArea) {
  rectangle big(0, 0, 3, 3), small(0, 0, 1, 1), flipped(3, 0, 0, 3);
  EXPECT_TRUE(small <= big);
  EXPECT_FALSE(big <= small);
  EXPECT_TRUE(big >= small);
  EXPECT_TRUE(flipped <= small);  // area -9: corners in the other order count negative
  EXPECT_TRUE(big <= rectangle(5, 5, 8, 8));
  EXPECT_TRUE(big >= rectangle(5, 5, 8, 8));
  EXPECT_TRUE(big == rectangle(point2d(0, 0), point2d(3, 3)));
  EXPECT_TRUE(big != flipped);
}

TEST(RectangleEdit, MovesBothCorners) {
  rectangle r(0, 0, 2, 1);
  r += point2d(1, 1);
  ExpectPt(r.corner1, 1, 1);
  ExpectPt(r.corner2, 3, 2);
  r -= point2d(1, 1);
  r.Rotate(0, 1);
  ExpectPt(r.corner2, -1, 2);
  r.Scale(2, -1);
  ExpectPt(r.corner2, -2, -2);
  r.Set(1, 2, 3, 4);
  ExpectPt(r.corner1, 1, 2);
  r.Move(point2d(-1, -2));
  ExpectPt(r.corner2, 2, 2);
}

}  // namespace

}  // namespace test_rectangle
