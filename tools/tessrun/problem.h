// A strip-packing instance in the engine's own frame: x along the strip from its start,
// y down from the top edge, in integer-valued units (the input scaled so the strip
// width or the largest piece spans 2^29 units). Each piece type has one shape per
// allowed rotation; every pair of shapes has its no-fit polygon, built from the shapes
// grown by half the gap and a small safety clearance, so that shapes that merely touch
// in the search stay apart on the table; or, snug, shrunk by a hair, so that pieces
// made to fit into one another can, their outlines overlapping by far less than the
// marker counts as an overlap (a snug layout is kept only once the exact check passes).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tools/tessrun/nfp.h"

struct NestMarkerInput;

namespace tess {

struct Shape {
  int type = 0;
  double angle = 0.0;          // degrees, counter-clockwise in the engine frame
  std::vector<Vec> outline;    // placed with its box's top left corner at the origin
  double w = 0.0, h = 0.0;     // box size
  ClipperLib::Path grown;      // outline grown by the clearance, for the no-fit polygons
  Box reach;                   // box of the grown outline, and a unit round it
};

struct PieceType {
  int block = 0;       // block number of the marker input
  int quantity = 0;
  double area = 0.0;   // scaled units
  std::vector<int> shapes;
};

class Problem {
 public:
  // False with a sentence in err when the input cannot be nested at all, or when stop
  // was set while the no-fit polygons were being built.
  // Snug when asked and the grid is fine enough for it.
  bool Build(const NestMarkerInput& in, std::string& err, int threads, const std::atomic<bool>* stop = nullptr,
             bool snug = true);
  bool Snug() const { return snug_; }

  double Scale() const { return scale_; }      // units per input unit
  double Top() const { return top_; }          // the strip's usable y range
  double Bottom() const { return bottom_; }
  double Left() const { return left_; }
  double Width() const { return width_; }      // the whole strip width, scaled
  double TotalArea() const { return totalArea_; }

  const std::vector<PieceType>& Types() const { return types_; }
  const std::vector<Shape>& Shapes() const { return shapes_; }
  // The type of each piece to place, by decreasing area.
  const std::vector<int>& Items() const { return items_; }

  // The no-fit polygon of shape b against shape a; flipped tells that q must be
  // negated (it is stored once per unordered pair).
  const Nfp& Pair(int a, int b, bool& flipped) const {
    flipped = a > b;
    return flipped ? *nfps_[Index(b, a)] : *nfps_[Index(a, b)];
  }
  // How deep shape b at tb lies in shape a at ta.
  double Depth(int a, Vec ta, int b, Vec tb, Vec* push = nullptr) const;
  // The largest k of at least two that divides every piece type's quantity and leaves
  // at least least pieces in a k-th; 1 when there is none.
  int RepeatCount(int least) const;
  // The same marker with a k-th of every quantity, sharing the no-fit polygons.
  Problem Repeat(int k) const;
  // Whether a shape fits across the strip at all.
  bool FitsAcross(int shape) const { return shapes_[shape].h <= bottom_ - top_; }

 private:
  std::size_t Index(int a, int b) const {
    return static_cast<std::size_t>(a) * shapes_.size() + static_cast<std::size_t>(b);
  }

  double scale_ = 1.0;
  double top_ = 0.0, bottom_ = 0.0, left_ = 0.0, width_ = 0.0;
  double totalArea_ = 0.0;
  bool snug_ = false;
  std::vector<PieceType> types_;
  std::vector<Shape> shapes_;
  std::vector<int> items_;
  std::vector<std::shared_ptr<const Nfp>> nfps_;  // shared with the repeats
};

// In the header: the search's innermost step, for every pair it looks at.
inline double Problem::Depth(int a, Vec ta, int b, Vec tb, Vec* push) const {
  bool flipped;
  const Nfp& f = Pair(a, b, flipped);
  const Vec q = flipped ? ta - tb : tb - ta;
  Vec near;
  const double d = f.Depth(q, push ? &near : nullptr);
  if (push && d > 0.0) *push = flipped ? q - near : near - q;
  return d;
}

}  // namespace tess
