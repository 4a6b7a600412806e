// The no-fit polygon of two shapes: the region where the second shape's reference
// point may not lie, relative to the first's, without the two overlapping. It answers
// how deep a point lies inside (the distance the second shape must travel to clear
// the first), which is the overlap measure the search minimises.
#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace tess {

struct Vec {
  double x = 0.0;
  double y = 0.0;
};

inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }

struct Box {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  bool Contains(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

class Nfp {
 public:
  // From rings as Clipper gives them (outer rings and holes, not overlapping); the
  // inside is the odd-crossing region.
  void Build(const ClipperLib::Paths& rings);

  // How far q lies inside (0 on the boundary and outside). With nearest, also the
  // closest boundary point.
  double Depth(Vec q, Vec* nearest = nullptr) const;

  // The stretches of the line y = c (alongX) or x = c inside the polygon, appended to
  // out as (from, to) pairs along the line.
  void Cut(double c, bool alongX, std::vector<std::pair<double, double>>& out) const;

  const Box& Bounds() const { return box_; }
  const ClipperLib::Paths& Rings() const { return rings_; }
  bool Empty() const { return edges_.empty(); }

 private:
  struct Edge {
    double ax, ay, dx, dy, inv;  // start, direction, 1 / |direction|^2
    double slope;                // dx / dy, for the crossing test (0 when level)
  };
  int BandOf(double y) const {
    const double b = (y - bandY0_) * bandInv_;
    return b < 0.0 ? 0 : (b >= bands_ ? bands_ - 1 : static_cast<int>(b));
  }

  Box box_;
  std::vector<Edge> edges_;
  // Horizontal bands of equal height over the box, each with the edges reaching into
  // it: a crossing count needs only the band of the point, and the nearest edge is
  // searched band by band outwards until the bands left are farther than the best.
  double bandY0_ = 0.0, bandH_ = 1.0, bandInv_ = 1.0;
  int bands_ = 0;
  std::vector<std::uint32_t> bandStart_;  // bands + 1 offsets into bandEdges_
  std::vector<std::uint32_t> bandEdges_;
  ClipperLib::Paths rings_;
};

// A ⊕ (−B): where B's reference point may not go relative to A's. Both are simple
// polygons of positive orientation in integer coordinates.
ClipperLib::Paths NoFitPolygon(const ClipperLib::Path& a, const ClipperLib::Path& b);

}  // namespace tess
