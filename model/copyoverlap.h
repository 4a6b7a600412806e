// The overlap rule of placed copies: two copies overlap when their outlines share area,
// in inches. Outlines that cross, or one inside the other, overlap; outlines that only
// touch (along an edge or at a point) do not. The answer does not depend on the view.
#pragma once

#include <vector>

#include "geometry/point2d.h"

class Copy;
class CPoly;

// What the rule reads of one outline, prepared once: a table check builds one per copy
// instead of preparing both outlines again for every pair it tests.
class CopyOverlapShape {
 public:
  explicit CopyOverlapShape(const Copy& copy);
  explicit CopyOverlapShape(const CPoly& outline);

  // Fewer than three points or no area: such an outline overlaps nothing.
  bool IsEmpty() const { return side_ == 0; }
  const point2d& GetMin() const { return min_; }
  const point2d& GetMax() const { return max_; }

  // Some stretch of the segment p -> q, an edge of an outline whose inside lies to its
  // left (side 1) or right (-1), lies inside this outline, crosses its edges, or runs
  // along one of them with both insides on the same side.
  bool EdgeEnters(const point2d& p, const point2d& q, int side) const;

  int VertexCount() const { return static_cast<int>(pts_.size()); }
  const point2d& Vertex(int i) const { return pts_[static_cast<size_t>(i)]; }
  int Side() const { return side_; }

 private:
  void Build(const CPoly& outline);
  int RowOf(double y) const;
  // Calls f(edge index) once for every edge whose y range meets [lo, hi].
  template <class F>
  void ForEdgesInBand(double lo, double hi, F&& f) const;
  bool Inside(const point2d& p) const;
  // The edge nearest to p when it is within the tolerance, else -1.
  int EdgeAt(const point2d& p) const;

  std::vector<point2d> pts_;  // the vertices without the closing point
  int side_ = 0;              // 1 counter-clockwise, -1 clockwise, 0 empty
  point2d min_, max_;
  // Edges filed by the rows of the box they touch, so that a query looks at a band.
  double rowHeight_ = 1.0;
  std::vector<int> rowStart_;
  std::vector<int> rowEdges_;
};

// 1 when the outlines of a and b share area, else 0; the same either way round.
int CopyShapesOverlap(const CopyOverlapShape& a, const CopyOverlapShape& b);
