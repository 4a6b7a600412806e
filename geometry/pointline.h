// One polygon edge in device units, ordered left to right, for scanning areas
// column by column.
#pragma once

#include "geometry/point2d.h"

class CPointLine {
 public:
  int startX = 0;
  int startY = 0;
  int endX = 0;
  int endY = 0;
  int dx = 0;
  int dy = 0;
  double slope = 0.0;  // from the unrounded ends; +infinity when vertical in columns

  CPointLine(const point2d& a, const point2d& b);
  CPointLine(const CPointLine&) = default;
  CPointLine& operator=(const CPointLine&) = default;

  int GetStartX() const { return startX; }
  int GetEndX() const { return endX; }
  // The edge's y at column x; run is how many pixels it covers there.
  int YIntersect(int x, int& run) const;
};
