#include "model/copyoverlap.h"

#include <algorithm>
#include <cmath>

#include "entities/epoly.h"
#include "geometry/cpoly.h"
#include "model/copy.h"

namespace {

// Inches below which a distance is rounding, not geometry: copies laid edge to edge,
// turned or flipped, meet only to within it, and an overlap shallower than it counts
// as a touch.
constexpr double kTol = 1e-6;

double SegmentDistance(const point2d& p, const point2d& a, const point2d& b) {
  const point2d d = b - a;
  const double len2 = d.Dot(d);
  const double t = len2 > 0.0 ? std::clamp((p - a).Dot(d) / len2, 0.0, 1.0) : 0.0;
  return p.DistanceTo(a + d * t);
}

// Strictly on opposite sides of a line, beyond the tolerance.
bool Opposite(double u, double v) { return (u > kTol && v < -kTol) || (u < -kTol && v > kTol); }

}  // namespace

CopyOverlapShape::CopyOverlapShape(const Copy& copy) { Build(copy.GetOutline().GetCPoly()); }

CopyOverlapShape::CopyOverlapShape(const CPoly& outline) { Build(outline); }

void CopyOverlapShape::Build(const CPoly& outline) {
  const int size = outline.GetSize();
  pts_.reserve(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    const point2d& p = outline[i];
    // An outline off every finite position lies nowhere.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      pts_.clear();
      return;
    }
    if (pts_.empty() || p != pts_.back()) pts_.push_back(p);
  }
  while (pts_.size() > 1 && pts_.back() == pts_.front()) pts_.pop_back();
  if (pts_.size() < 3) {
    pts_.clear();
    return;
  }

  min_ = max_ = pts_[0];
  double twice = 0.0;
  const point2d o = pts_[0];
  for (size_t i = 0; i < pts_.size(); ++i) {
    const point2d& p = pts_[i];
    min_.x = std::min(min_.x, p.x);
    min_.y = std::min(min_.y, p.y);
    max_.x = std::max(max_.x, p.x);
    max_.y = std::max(max_.y, p.y);
    if (i + 1 < pts_.size()) twice += (p - o).Cross(pts_[i + 1] - o);
  }
  if (!(std::fabs(twice) > kTol * kTol)) {
    pts_.clear();
    return;
  }
  side_ = twice > 0.0 ? 1 : -1;

  const int n = VertexCount();
  const int rows = std::clamp(n / 4, 1, 4096);
  const double height = max_.y - min_.y;
  rowHeight_ = height > 0.0 ? height / rows : 1.0;
  rowStart_.assign(static_cast<size_t>(rows) + 1, 0);
  auto rowsOf = [&](int e, int& r0, int& r1) {
    const point2d& a = pts_[static_cast<size_t>(e)];
    const point2d& b = pts_[static_cast<size_t>((e + 1) % n)];
    r0 = RowOf(std::min(a.y, b.y));
    r1 = RowOf(std::max(a.y, b.y));
  };
  for (int e = 0; e < n; ++e) {
    int r0, r1;
    rowsOf(e, r0, r1);
    for (int r = r0; r <= r1; ++r) ++rowStart_[static_cast<size_t>(r) + 1];
  }
  for (int r = 0; r < rows; ++r) rowStart_[static_cast<size_t>(r) + 1] += rowStart_[static_cast<size_t>(r)];
  rowEdges_.resize(static_cast<size_t>(rowStart_.back()));
  std::vector<int> fill(rowStart_.begin(), rowStart_.end() - 1);
  for (int e = 0; e < n; ++e) {
    int r0, r1;
    rowsOf(e, r0, r1);
    for (int r = r0; r <= r1; ++r) rowEdges_[static_cast<size_t>(fill[static_cast<size_t>(r)]++)] = e;
  }
}

int CopyOverlapShape::RowOf(double y) const {
  const int rows = static_cast<int>(rowStart_.size()) - 1;
  const double f = (y - min_.y) / rowHeight_;
  if (!(f > 0.0)) return 0;
  if (f >= rows) return rows - 1;
  return static_cast<int>(f);
}

template <class F>
void CopyOverlapShape::ForEdgesInBand(double lo, double hi, F&& f) const {
  if (hi < min_.y || lo > max_.y) return;
  const int n = VertexCount();
  const int r0 = RowOf(lo), r1 = RowOf(hi);
  for (int r = r0; r <= r1; ++r) {
    for (int k = rowStart_[static_cast<size_t>(r)]; k < rowStart_[static_cast<size_t>(r) + 1]; ++k) {
      const int e = rowEdges_[static_cast<size_t>(k)];
      // An edge filed in several rows of the band is visited in the first of them.
      const double ylo = std::min(pts_[static_cast<size_t>(e)].y, pts_[static_cast<size_t>((e + 1) % n)].y);
      if (r != std::max(r0, RowOf(ylo))) continue;
      f(e);
    }
  }
}

bool CopyOverlapShape::Inside(const point2d& p) const {
  if (!(min_ <= p && p <= max_)) return false;
  // Crossings of the ray towards +x; every edge spanning the ray's height is filed in
  // its row.
  const int n = VertexCount();
  const int row = RowOf(p.y);
  bool inside = false;
  for (int k = rowStart_[static_cast<size_t>(row)]; k < rowStart_[static_cast<size_t>(row) + 1]; ++k) {
    const int e = rowEdges_[static_cast<size_t>(k)];
    const point2d& a = pts_[static_cast<size_t>(e)];
    const point2d& b = pts_[static_cast<size_t>((e + 1) % n)];
    if ((a.y > p.y) == (b.y > p.y)) continue;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x > p.x) inside = !inside;
  }
  return inside;
}

int CopyOverlapShape::EdgeAt(const point2d& p) const {
  const int n = VertexCount();
  int best = -1;
  double bestDist = kTol;
  ForEdgesInBand(p.y - kTol, p.y + kTol, [&](int e) {
    const double d = SegmentDistance(p, pts_[static_cast<size_t>(e)], pts_[static_cast<size_t>((e + 1) % n)]);
    if (d <= bestDist) {
      best = e;
      bestDist = d;
    }
  });
  return best;
}

bool CopyOverlapShape::EdgeEnters(const point2d& p, const point2d& q, int side) const {
  if (IsEmpty()) return false;
  const point2d d = q - p;
  const double len = std::sqrt(d.Dot(d));
  if (!(len > kTol)) return false;
  const double xlo = std::min(p.x, q.x), xhi = std::max(p.x, q.x);
  const double ylo = std::min(p.y, q.y), yhi = std::max(p.y, q.y);
  if (xhi < min_.x - kTol || xlo > max_.x + kTol || yhi < min_.y - kTol || ylo > max_.y + kTol)
    return false;

  // The segment is cut where a vertex of this outline touches it; between the cuts it
  // is either wholly inside, wholly outside or along one edge, unless an edge crosses
  // it, which settles the matter at once.
  const int n = VertexCount();
  thread_local std::vector<double> cuts;
  cuts.clear();
  cuts.push_back(0.0);
  cuts.push_back(1.0);
  bool crossed = false;
  ForEdgesInBand(ylo - kTol, yhi + kTol, [&](int e) {
    if (crossed) return;
    const point2d& r = pts_[static_cast<size_t>(e)];
    const point2d& s = pts_[static_cast<size_t>((e + 1) % n)];
    if (std::max(r.x, s.x) < xlo - kTol || std::min(r.x, s.x) > xhi + kTol) return;
    const double dr = d.Cross(r - p) / len, ds = d.Cross(s - p) / len;
    const point2d f = s - r;
    const double flen = std::sqrt(f.Dot(f));
    if (flen > kTol && Opposite(dr, ds) && Opposite(f.Cross(p - r) / flen, f.Cross(q - r) / flen)) {
      crossed = true;
      return;
    }
    for (const auto& [v, dv] : {std::pair(r, dr), std::pair(s, ds)}) {
      if (std::fabs(dv) > kTol) continue;
      const double t = d.Dot(v - p) / (len * len);
      if (t > 0.0 && t < 1.0) cuts.push_back(t);
    }
  });
  if (crossed) return true;
  std::sort(cuts.begin(), cuts.end());

  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double t0 = cuts[i], t1 = cuts[i + 1];
    if ((t1 - t0) * len <= kTol) continue;
    const point2d m = p + d * ((t0 + t1) / 2.0);
    const int e = EdgeAt(m);
    if (e < 0) {
      if (Inside(m)) return true;
      continue;
    }
    // Along an edge of this outline: the two share area when their insides lie on the
    // same side of it, and only touch when they lie on opposite sides.
    const point2d& r = pts_[static_cast<size_t>(e)];
    const point2d& s = pts_[static_cast<size_t>((e + 1) % n)];
    if (SegmentDistance(p + d * t0, r, s) > 2.0 * kTol || SegmentDistance(p + d * t1, r, s) > 2.0 * kTol)
      continue;  // only grazes the boundary
    if (side * side_ * d.Dot(s - r) > 0.0) return true;
  }
  return false;
}

int CopyShapesOverlap(const CopyOverlapShape& a, const CopyOverlapShape& b) {
  if (a.IsEmpty() || b.IsEmpty()) return 0;
  // Boxes that only touch hold outlines that only touch.
  if (a.GetMax().x <= b.GetMin().x + kTol || b.GetMax().x <= a.GetMin().x + kTol ||
      a.GetMax().y <= b.GetMin().y + kTol || b.GetMax().y <= a.GetMin().y + kTol)
    return 0;
  // Outlines share area exactly when an edge of one enters the other: it crosses an edge,
  // runs inside, or runs along an edge with the insides on one side. Both ways round,
  // for one outline may lie wholly inside the other.
  for (int i = 0, n = a.VertexCount(); i < n; ++i)
    if (b.EdgeEnters(a.Vertex(i), a.Vertex((i + 1) % n), a.Side())) return 1;
  for (int i = 0, n = b.VertexCount(); i < n; ++i)
    if (a.EdgeEnters(b.Vertex(i), b.Vertex((i + 1) % n), b.Side())) return 1;
  return 0;
}
