#include "geometry/pointline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Truncation toward zero, held to the int range so a wild coordinate cannot overflow.
int TruncInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

CPointLine::CPointLine(const point2d& a, const point2d& b) {
  const point2d& left = b.x < a.x ? b : a;
  const point2d& right = b.x < a.x ? a : b;
  startX = TruncInt(left.x);
  startY = TruncInt(left.y);
  endX = TruncInt(right.x);
  endY = TruncInt(right.y);
  dx = endX - startX;
  dy = endY - startY;
  slope = endX == startX ? HUGE_VAL : (right.y - left.y) / (right.x - left.x);
}

int CPointLine::YIntersect(int x, int& run) const {
  if (dx == 0) {
    run = std::abs(startY - endY) + 1;
    return std::min(startY, endY);
  }
  if (dy == 0) {
    run = 1;
    return startY;
  }
  int y = startY + TruncInt((static_cast<double>(dy) / dx) * (x - startX));
  // A steep edge covers as many pixels in a column as its slope, up to its top.
  double steep = std::trunc(std::fabs(slope)) + 1.0;
  int toTop = std::max(startY, endY) - y + 1;
  run = steep < toTop ? static_cast<int>(steep) : toTop;
  return y;
}
