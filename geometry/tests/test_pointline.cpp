// CPointLine: device edges ordered left to right and their column crossings.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/pointline.h"

namespace test_pointline {
namespace {

TEST(PointLine, OrdersAndTruncates) {
  CPointLine e(point2d(10.7, 5.2), point2d(2.3, 1.9));
  EXPECT_EQ(e.startX, 2);
  EXPECT_EQ(e.startY, 1);
  EXPECT_EQ(e.endX, 10);
  EXPECT_EQ(e.endY, 5);
  EXPECT_EQ(e.dx, 8);
  EXPECT_EQ(e.dy, 4);
  EXPECT_DOUBLE_EQ(e.slope, (5.2 - 1.9) / (10.7 - 2.3));  // from the unrounded ends
  EXPECT_EQ(e.GetStartX(), 2);
  EXPECT_EQ(e.GetEndX(), 10);

  CPointLine neg(point2d(-1.7, -2.5), point2d(3, 0));
  EXPECT_EQ(neg.startX, -1);  // toward zero, not down
  EXPECT_EQ(neg.startY, -2);
}

TEST(PointLine, VerticalEdge) {
  CPointLine e(point2d(3, 2), point2d(3.4, 9));
  EXPECT_TRUE(std::isinf(e.slope) && e.slope > 0);
  int run = 0;
  EXPECT_EQ(e.YIntersect(3, run), 2);
  EXPECT_EQ(run, 8);
  CPointLine down(point2d(3, 9), point2d(3, 2));
  EXPECT_EQ(down.YIntersect(3, run), 2);
  EXPECT_EQ(run, 8);
}

TEST(PointLine, HorizontalEdge) {
  CPointLine e(point2d(0, 4.5), point2d(9, 4.9));
  int run = 0;
  EXPECT_EQ(e.YIntersect(5, run), 4);
  EXPECT_EQ(run, 1);
}

TEST(PointLine, SlopedEdges) {
  struct Case { point2d a, b; int x, y, run; };
  const Case cases[] = {
      {{0, 0}, {10, 5}, 0, 0, 1},    // shallow: one pixel per column
      {{0, 0}, {10, 5}, 3, 1, 1},    // 0.5 * 3 truncated
      {{0, 0}, {2, 10}, 1, 5, 6},    // steep: slope 5 covers 6 pixels
      {{0, 0}, {2, 10}, 2, 10, 1},   // capped at the top of the edge
      {{0, 10}, {2, 0}, 1, 5, 6},    // falling edge
      {{0, 0}, {3, -7}, 2, -4, 3},   // -7/3 * 2 = -4.67 truncated toward zero
  };
  for (const auto& c : cases) {
    CPointLine e(c.a, c.b);
    int run = -1;
    EXPECT_EQ(e.YIntersect(c.x, run), c.y) << c.b.x << "," << c.b.y << " at " << c.x;
    EXPECT_EQ(run, c.run) << c.b.x << "," << c.b.y << " at " << c.x;
  }
}

}  // namespace

}  // namespace test_pointline
