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
  // Two edges side by side: one pass of two-lane arithmetic does the same operations
  // on each as one edge at a time would, so the results are the same to the bit.
  using Lanes = double __attribute__((vector_size(16)));
  struct NearPair {
    Lanes ax, ay, dx, dy, inv;
  };
  struct CrossPair {
    Lanes ay, by, ax, slope;
  };
  // Pairs [from, to) of nears_, and the box round their edges: a list wholly farther
  // than the best so far is passed over.
  struct List {
    std::uint32_t from = 0, to = 0;
    Box box;
  };
  struct Band {
    std::uint32_t crossFrom = 0, crossTo = 0;  // into crosses_: every edge reaching in
    List all;                                 // every edge reaching in, for the home band
    // Searched outwards from the home band, an edge is new only in the band nearest
    // home that it reaches: its last band going up, its first going down.
    List last, first;
  };
  int BandOf(double y) const {
    const double b = (y - bandY0_) * bandInv_;
    return b < 0.0 ? 0 : (b >= bands_ ? bands_ - 1 : static_cast<int>(b));
  }
  int ColumnOf(double x) const {
    const double b = (x - colX0_) * colInv_;
    return b < 0.0 ? 0 : (b >= cols_ ? cols_ - 1 : static_cast<int>(b));
  }
  List Pack(const std::vector<std::uint32_t>& ids);
  void Scan(const List& l, Vec q, double& best, double& bx, double& by) const;

  Box box_;
  std::vector<Edge> edges_;
  // Horizontal bands of equal height over the box, each with the edges reaching into
  // it: a crossing count needs only the band of the point, and the nearest edge is
  // searched band by band outwards until the bands left are farther than the best.
  double bandY0_ = 0.0, bandH_ = 1.0, bandInv_ = 1.0;
  int bands_ = 0;
  std::vector<Band> bandLists_;
  std::vector<NearPair> nears_;
  std::vector<CrossPair> crosses_;
  std::vector<std::uint32_t> bandStart_;  // bands + 1 offsets into bandEdges_
  std::vector<std::uint32_t> bandEdges_;
  // Columns the same way across, for the cuts along x = c.
  double colX0_ = 0.0, colInv_ = 1.0;
  int cols_ = 0;
  std::vector<std::uint32_t> colStart_;
  std::vector<std::uint32_t> colEdges_;
  ClipperLib::Paths rings_;
};

// A ⊕ (−B): where B's reference point may not go relative to A's. Both are simple
// polygons of positive orientation in integer coordinates.
ClipperLib::Paths NoFitPolygon(const ClipperLib::Path& a, const ClipperLib::Path& b);

}  // namespace tess
