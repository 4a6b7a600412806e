// Boxes over runs of consecutive segments of a point list, so that the segments which
// may meet a query box are visited in index order without testing every one. Each box
// is inflated by a margin that covers the tolerances of the crossing test it guards.
// Segments are appended and cut back at the end; a box may only be too large, never
// too small, so a segment changed in place just widens its blocks.
#pragma once

#include <algorithm>
#include <vector>

#include "geometry/point2d.h"

class SegBoxIndex {
 public:
  struct Box {
    double x0, y0, x1, y1;
    bool Meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void Widen(const Box& o) {
      x0 = std::min(x0, o.x0);
      y0 = std::min(y0, o.y0);
      x1 = std::max(x1, o.x1);
      y1 = std::max(y1, o.y1);
    }
  };

  explicit SegBoxIndex(double margin) : margin_(margin) {}

  Box BoxOf(const point2d& a, const point2d& b) const {
    return Box{std::min(a.x, b.x) - margin_, std::min(a.y, b.y) - margin_, std::max(a.x, b.x) + margin_,
               std::max(a.y, b.y) + margin_};
  }

  int Count() const { return levels_.empty() ? 0 : static_cast<int>(levels_[0].size()); }

  void Clear() { levels_.clear(); }

  void Reserve(int segments) {
    if (levels_.empty()) levels_.emplace_back();
    levels_[0].reserve(static_cast<size_t>(std::max(0, segments)));
  }

  // Segment k runs from pts[k] to pts[k + 1].
  // The storage of the segment level is kept for the new run.
  void Build(const point2d* pts, int npts) {
    if (!levels_.empty()) {
      levels_.resize(1);
      levels_[0].clear();
    }
    for (int k = 0; k + 1 < npts; ++k) Push(pts[k], pts[k + 1]);
  }

  void Push(const point2d& a, const point2d& b) {
    if (levels_.empty()) levels_.emplace_back();
    const Box box = BoxOf(a, b);
    const size_t k = levels_[0].size();
    levels_[0].push_back(box);
    for (size_t l = 1; l < levels_.size(); ++l) {
      const size_t i = k >> (kShift * l);
      if (i == levels_[l].size())
        levels_[l].push_back(box);
      else
        levels_[l][i].Widen(box);
    }
    // Keep the top level short enough to scan.
    if (levels_.back().size() > kFan) {
      const std::vector<Box>& top = levels_.back();
      std::vector<Box> up;
      for (size_t i = 0; i < top.size(); ++i) {
        if ((i & (kFan - 1)) == 0)
          up.push_back(top[i]);
        else
          up.back().Widen(top[i]);
      }
      levels_.push_back(std::move(up));
    }
  }

  // Segment k, already indexed, now runs from a to b.
  void Replace(int k, const point2d& a, const point2d& b) {
    const Box box = BoxOf(a, b);
    levels_[0][k] = box;
    for (size_t l = 1; l < levels_.size(); ++l) levels_[l][static_cast<size_t>(k) >> (kShift * l)].Widen(box);
  }

  // Keeps segments 0 ... m-1; the boxes of the cut blocks are recomputed exactly.
  void Truncate(int m) {
    if (m <= 0) {
      Clear();
      return;
    }
    if (m >= Count()) return;
    size_t size = static_cast<size_t>(m);
    levels_[0].resize(size);
    for (size_t l = 1; l < levels_.size(); ++l) {
      const size_t below = size;
      size = (size + kFan - 1) >> kShift;
      levels_[l].resize(size);
      const size_t last = size - 1;
      Box box = levels_[l - 1][last << kShift];
      for (size_t i = (last << kShift) + 1; i < below; ++i) box.Widen(levels_[l - 1][i]);
      levels_[l][last] = box;
    }
  }

  // Calls f(k) for every segment k < limit whose box meets q, in ascending k, until f
  // returns true; returns whether it did.
  template <class F>
  bool Visit(const Box& q, int limit, F&& f) const {
    if (levels_.empty() || limit <= 0) return false;
    const size_t top = levels_.size() - 1;
    const size_t n = levels_[top].size();
    for (size_t i = 0; i < n; ++i) {
      if (First(top, i) >= static_cast<size_t>(limit)) break;
      if (Descend(top, i, q, static_cast<size_t>(limit), f)) return true;
    }
    return false;
  }

 private:
  static constexpr size_t kShift = 4;
  static constexpr size_t kFan = size_t{1} << kShift;

  static size_t First(size_t level, size_t i) { return i << (kShift * level); }

  template <class F>
  bool Descend(size_t level, size_t i, const Box& q, size_t limit, F& f) const {
    if (!levels_[level][i].Meets(q)) return false;
    if (level == 0) return f(static_cast<int>(i));
    const std::vector<Box>& below = levels_[level - 1];
    const size_t end = std::min(below.size(), (i + 1) << kShift);
    for (size_t c = i << kShift; c < end; ++c) {
      if (First(level - 1, c) >= limit) break;
      if (Descend(level - 1, c, q, limit, f)) return true;
    }
    return false;
  }

  double margin_;
  std::vector<std::vector<Box>> levels_;  // levels_[0]: one box per segment
};
