#include "tools/tessrun/nfp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {

void Nfp::Build(const ClipperLib::Paths& rings) {
  rings_ = rings;
  edges_.clear();
  box_ = Box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
             -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  for (const ClipperLib::Path& r : rings) {
    const std::size_t n = r.size();
    if (n < 3) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const ClipperLib::IntPoint& a = r[i];
      const ClipperLib::IntPoint& b = r[(i + 1) % n];
      const double ax = static_cast<double>(a.X), ay = static_cast<double>(a.Y);
      const double dx = static_cast<double>(b.X) - ax, dy = static_cast<double>(b.Y) - ay;
      const double len2 = dx * dx + dy * dy;
      if (len2 == 0.0) continue;
      edges_.push_back({ax, ay, dx, dy, 1.0 / len2, dy != 0.0 ? dx / dy : 0.0});
      box_.x0 = std::min(box_.x0, ax);
      box_.y0 = std::min(box_.y0, ay);
      box_.x1 = std::max(box_.x1, ax);
      box_.y1 = std::max(box_.y1, ay);
    }
  }
  bandStart_.clear();
  bandEdges_.clear();
  bands_ = 0;
  if (edges_.empty()) {
    box_ = Box{};
    return;
  }
  const int bands = static_cast<int>(std::clamp<std::size_t>(edges_.size() / 3, 1, 64));
  bands_ = bands;
  bandY0_ = box_.y0;
  bandH_ = std::max(1.0, (box_.y1 - box_.y0) / bands);
  bandInv_ = 1.0 / bandH_;
  std::vector<std::vector<std::uint32_t>> lists(static_cast<std::size_t>(bands));
  for (std::size_t k = 0; k < edges_.size(); ++k) {
    const Edge& e = edges_[k];
    const double lo = std::min(e.ay, e.ay + e.dy), hi = std::max(e.ay, e.ay + e.dy);
    for (int b = BandOf(lo), last = BandOf(hi); b <= last; ++b) lists[b].push_back(static_cast<std::uint32_t>(k));
  }
  bandStart_.push_back(0);
  for (const auto& l : lists) {
    bandEdges_.insert(bandEdges_.end(), l.begin(), l.end());
    bandStart_.push_back(static_cast<std::uint32_t>(bandEdges_.size()));
  }
}

double Nfp::Depth(Vec q, Vec* nearest) const {
  if (!box_.Contains(q.x, q.y)) return 0.0;
  const int home = BandOf(q.y);
  const std::uint32_t* ids = bandEdges_.data();
  bool inside = false;
  for (std::uint32_t k = bandStart_[home]; k < bandStart_[home + 1]; ++k) {
    const Edge& e = edges_[ids[k]];
    if ((e.ay > q.y) != (e.ay + e.dy > q.y) && q.x < e.ax + (q.y - e.ay) * e.slope) inside = !inside;
  }
  if (!inside) return 0.0;
  double best = std::numeric_limits<double>::max();
  double bx = 0.0, by = 0.0;
  auto scan = [&](int band) {
    for (std::uint32_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
      const Edge& e = edges_[ids[k]];
      double t = ((q.x - e.ax) * e.dx + (q.y - e.ay) * e.dy) * e.inv;
      t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
      const double px = e.ax + t * e.dx, py = e.ay + t * e.dy;
      const double d2 = (q.x - px) * (q.x - px) + (q.y - py) * (q.y - py);
      if (d2 < best) {
        best = d2;
        bx = px;
        by = py;
      }
    }
  };
  scan(home);
  const int bands = bands_;
  // An edge not met yet lies wholly in bands farther out, at least their gap away.
  for (int d = 1; home - d >= 0 || home + d < bands; ++d) {
    const double below = home - d >= 0 ? q.y - (bandY0_ + (home - d + 1) * bandH_) : -1.0;
    const double above = home + d < bands ? bandY0_ + (home + d) * bandH_ - q.y : -1.0;
    bool any = false;
    if (below >= 0.0 ? below * below < best : home - d >= 0) {
      scan(home - d);
      any = true;
    }
    if (above >= 0.0 ? above * above < best : home + d < bands) {
      scan(home + d);
      any = true;
    }
    if (!any) break;
  }
  if (nearest) *nearest = Vec{bx, by};
  return std::sqrt(best);
}

void Nfp::Cut(double c, bool alongX, std::vector<std::pair<double, double>>& out) const {
  if (alongX ? (c <= box_.y0 || c >= box_.y1) : (c <= box_.x0 || c >= box_.x1)) return;
  double xs[64];
  std::vector<double> more;
  int n = 0;
  auto crossing = [&](double x) {
    if (n < 64) xs[n++] = x;
    else more.push_back(x);
  };
  if (alongX) {
    // Every edge that spans the line is listed in the line's band.
    const int band = BandOf(c);
    for (std::uint32_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
      const Edge& e = edges_[bandEdges_[k]];
      if ((e.ay > c) != (e.ay + e.dy > c)) crossing(e.ax + (c - e.ay) * e.slope);
    }
  } else {
    for (const Edge& e : edges_)
      if ((e.ax > c) != (e.ax + e.dx > c)) crossing(e.ay + (c - e.ax) * e.dy / e.dx);
  }
  if (!more.empty()) {
    more.insert(more.end(), xs, xs + n);
    std::sort(more.begin(), more.end());
    for (std::size_t k = 0; k + 1 < more.size(); k += 2) out.emplace_back(more[k], more[k + 1]);
    return;
  }
  std::sort(xs, xs + n);
  for (int k = 0; k + 1 < n; k += 2) out.emplace_back(xs[k], xs[k + 1]);
}

ClipperLib::Paths NoFitPolygon(const ClipperLib::Path& a, const ClipperLib::Path& b) {
  ClipperLib::Path negB(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) negB[i] = ClipperLib::IntPoint(-b[i].X, -b[i].Y);
  // Clipper sweeps boundary along boundary; the points where one shape lies wholly
  // inside the other come from each shape moved by a point of the other.
  ClipperLib::Paths sweep;
  ClipperLib::MinkowskiSum(negB, a, sweep, true);
  ClipperLib::Path shiftedA(a.size()), shiftedB(negB.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    shiftedA[i] = ClipperLib::IntPoint(a[i].X + negB[0].X, a[i].Y + negB[0].Y);
  for (std::size_t i = 0; i < negB.size(); ++i)
    shiftedB[i] = ClipperLib::IntPoint(negB[i].X + a[0].X, negB[i].Y + a[0].Y);
  ClipperLib::Clipper c;
  c.AddPaths(sweep, ClipperLib::ptSubject, true);
  c.AddPath(shiftedA, ClipperLib::ptSubject, true);
  c.AddPath(shiftedB, ClipperLib::ptSubject, true);
  ClipperLib::Paths joined;
  c.Execute(ClipperLib::ctUnion, joined, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  // Rounding leaves cracks a unit wide where the pieces of the union meet; inside
  // the polygon they would pass for boundary. Growing and shrinking back by a few
  // units (sharp corners kept by a generous miter limit) closes them.
  constexpr double kClose = 3.0;
  ClipperLib::ClipperOffset grow(1000.0);
  grow.AddPaths(joined, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths grown;
  grow.Execute(grown, kClose);
  ClipperLib::ClipperOffset shrink(1000.0);
  shrink.AddPaths(grown, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  shrink.Execute(out, -kClose);
  return out;
}

}  // namespace tess
