/*
 * Turns two outlines into a no-fit polygon and answers geometric queries on one. NoFitPolygon
 * makes the rings; Nfp::Build splits them into edges and sorts these into horizontal bands and
 * vertical columns; Depth and Cut then look only at the bands or columns that matter. The edge
 * data is held several times, as plain edges and as packed pairs, so any change to the edges means
 * a whole new Build. The queries change no member, so threads may share a polygon once it is
 * built.
 */
#include "tools/tessrun/nfp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {

// Starts afresh each time, so an Nfp can be built again. The bounding box comes from the kept
// edges only, and all index tables are filled from edges_ after it is complete.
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
      // A repeated vertex gives an edge of no length, whose 1 / len2 would be infinite and spoil
      // the distances in Scan.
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
  bandLists_.clear();
  nears_.clear();
  crosses_.clear();
  colStart_.clear();
  colEdges_.clear();
  bands_ = cols_ = 0;
  // Contains compares strictly, so a zero box holds no point: Depth gives 0 and Cut adds nothing
  // before either reaches the empty band tables.
  if (edges_.empty()) {
    box_ = Box{};
    return;
  }
  // About three edges to a band: 30 edges give 10 bands, 2 edges still give one, and 192 or more
  // give 64.
  const int bands = static_cast<int>(std::clamp<std::size_t>(edges_.size() / 3, 1, 64));
  bands_ = bands;
  bandY0_ = box_.y0;
  // The floor of one unit keeps the inverse finite when the box has next to no height.
  bandH_ = std::max(1.0, (box_.y1 - box_.y0) / bands);
  bandInv_ = 1.0 / bandH_;
  std::vector<std::vector<std::uint32_t>> lists(static_cast<std::size_t>(bands));
  std::vector<std::vector<std::uint32_t>> lasts(lists.size()), firsts(lists.size());
  // With bands 10 high from 0, an edge from y = 12 to y = 37 goes into lists 1, 2 and 3, into
  // firsts[1] and into lasts[3].
  for (std::size_t k = 0; k < edges_.size(); ++k) {
    const Edge& e = edges_[k];
    const double lo = std::min(e.ay, e.ay + e.dy), hi = std::max(e.ay, e.ay + e.dy);
    const int first = BandOf(lo), last = BandOf(hi);
    for (int b = first; b <= last; ++b) lists[b].push_back(static_cast<std::uint32_t>(k));
    firsts[first].push_back(static_cast<std::uint32_t>(k));
    lasts[last].push_back(static_cast<std::uint32_t>(k));
  }
  bandStart_.push_back(0);
  for (int b = 0; b < bands; ++b) {
    const std::vector<std::uint32_t>& l = lists[b];
    bandEdges_.insert(bandEdges_.end(), l.begin(), l.end());
    bandStart_.push_back(static_cast<std::uint32_t>(bandEdges_.size()));
    Band band;
    band.crossFrom = static_cast<std::uint32_t>(crosses_.size());
    for (std::size_t k = 0; k < l.size(); k += 2) {
      // A level pair of zeros in the spare lane crosses nothing.
      CrossPair c{};
      for (std::size_t j = 0; j < 2 && k + j < l.size(); ++j) {
        const Edge& e = edges_[l[k + j]];
        c.ay[j] = e.ay;
        c.by[j] = e.ay + e.dy;
        c.ax[j] = e.ax;
        c.slope[j] = e.slope;
      }
      crosses_.push_back(c);
    }
    band.crossTo = static_cast<std::uint32_t>(crosses_.size());
    band.all = Pack(l);
    band.last = Pack(lasts[b]);
    band.first = Pack(firsts[b]);
    bandLists_.push_back(band);
  }
  const int cols = bands;
  cols_ = cols;
  colX0_ = box_.x0;
  colInv_ = 1.0 / std::max(1.0, (box_.x1 - box_.x0) / cols);
  // Columns need no first and last lists, because only Cut uses them and it reads a single column.
  lists.assign(static_cast<std::size_t>(cols), {});
  for (std::size_t k = 0; k < edges_.size(); ++k) {
    const Edge& e = edges_[k];
    const double lo = std::min(e.ax, e.ax + e.dx), hi = std::max(e.ax, e.ax + e.dx);
    for (int b = ColumnOf(lo), last = ColumnOf(hi); b <= last; ++b) lists[b].push_back(static_cast<std::uint32_t>(k));
  }
  colStart_.push_back(0);
  for (const auto& l : lists) {
    colEdges_.insert(colEdges_.end(), l.begin(), l.end());
    colStart_.push_back(static_cast<std::uint32_t>(colEdges_.size()));
  }
}

// Copies the listed edges in twos to the end of nears_ and notes their range and box. An empty
// list gives from == to and an inside-out box, so Depth tests the range before it uses the box.
Nfp::List Nfp::Pack(const std::vector<std::uint32_t>& ids) {
  List l;
  l.from = static_cast<std::uint32_t>(nears_.size());
  l.box = Box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
              -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  for (std::size_t k = 0; k < ids.size(); k += 2) {
    NearPair p;
    for (std::size_t j = 0; j < 2; ++j) {
      // The spare lane repeats the edge before it, which can never be nearer.
      const Edge& e = edges_[ids[std::min(k + j, ids.size() - 1)]];
      p.ax[j] = e.ax;
      p.ay[j] = e.ay;
      p.dx[j] = e.dx;
      p.dy[j] = e.dy;
      p.inv[j] = e.inv;
      l.box.x0 = std::min({l.box.x0, e.ax, e.ax + e.dx});
      l.box.x1 = std::max({l.box.x1, e.ax, e.ax + e.dx});
      l.box.y0 = std::min({l.box.y0, e.ay, e.ay + e.dy});
      l.box.y1 = std::max({l.box.y1, e.ay, e.ay + e.dy});
    }
    nears_.push_back(p);
  }
  l.to = static_cast<std::uint32_t>(nears_.size());
  return l;
}

// Projects q on each edge, clamps to the ends and compares squared distances. best, bx and by
// carry over from call to call, so each further list can only improve on the earlier ones; on a
// tie the point found first stays.
inline void Nfp::Scan(const List& l, Vec q, double& best, double& bx, double& by) const {
  using Mask = decltype(Lanes{} < Lanes{});
  const Lanes qx{q.x, q.x}, qy{q.y, q.y}, zero{0.0, 0.0}, one{1.0, 1.0};
  for (std::uint32_t k = l.from; k < l.to; ++k) {
    const NearPair& e = nears_[k];
    Lanes t = ((qx - e.ax) * e.dx + (qy - e.ay) * e.dy) * e.inv;
    // Clamped to [0, 1] by masks, as t < 0 ? 0 : (t > 1 ? 1 : t).
    t = (Lanes)((Mask)t & ~(t < zero));
    const Mask over = t > one;
    t = (Lanes)(((Mask)t & ~over) | ((Mask)one & over));
    const Lanes px = e.ax + t * e.dx, py = e.ay + t * e.dy;
    const Lanes d2 = (qx - px) * (qx - px) + (qy - py) * (qy - py);
    for (int j = 0; j < 2; ++j)
      if (d2[j] < best) {
        best = d2[j];
        bx = px[j];
        by = py[j];
      }
  }
}

// Finds by parity whether q is inside, then searches outwards from its band for the nearest edge.
// nearest is written only when q is inside; the early returns leave it as it was.
double Nfp::Depth(Vec q, Vec* nearest) const {
  if (!box_.Contains(q.x, q.y)) return 0.0;
  const int home = BandOf(q.y);
  const Band& hb = bandLists_[home];
  {
    using Mask = decltype(Lanes{} < Lanes{});
    const Lanes qx{q.x, q.x}, qy{q.y, q.y};
    Mask odd{0, 0};
    for (std::uint32_t k = hb.crossFrom; k < hb.crossTo; ++k) {
      const CrossPair& c = crosses_[k];
      // Counts crossings of the ray from q towards larger x. For q = (0, 5), the edge from (10, 0)
      // to (20, 10) has slope 1 and crosses at 10 + 5 = 15, so it counts. Testing both ends with
      // the same > counts a vertex level with q once, not twice, and leaves out level edges, whose
      // slope of 0 means nothing.
      odd ^= ((c.ay > qy) ^ (c.by > qy)) & (qx < c.ax + (qy - c.ay) * c.slope);
    }
    // Each lane holds the parity of its own edges; together they give that of the whole ring set.
    if (!(odd[0] ^ odd[1])) return 0.0;
  }
  double best = std::numeric_limits<double>::max();
  double bx = 0.0, by = 0.0;
  // The box's distance, squared as an edge's is, never exceeds any edge's in it.
  auto farther = [&](const Box& b) {
    const double gx = q.x < b.x0 ? b.x0 - q.x : (q.x > b.x1 ? q.x - b.x1 : 0.0);
    const double gy = q.y < b.y0 ? b.y0 - q.y : (q.y > b.y1 ? q.y - b.y1 : 0.0);
    return gx * gx + gy * gy >= best;
  };
  Scan(hb.all, q, best, bx, by);
  const int bands = bands_;
  // An edge not met yet lies wholly in bands farther out, at least their gap away.
  for (int d = 1; home - d >= 0 || home + d < bands; ++d) {
    // With bands 10 high from 0 and q.y = 34, home is 3: at d = 1 the band below ends at 30, a gap
    // of 4, and the one above starts at 40, a gap of 6. A side that has run out of bands gets -1.
    const double below = home - d >= 0 ? q.y - (bandY0_ + (home - d + 1) * bandH_) : -1.0;
    const double above = home + d < bands ? bandY0_ + (home + d) * bandH_ - q.y : -1.0;
    bool any = false;
    // A negative gap in a band that exists can only come from rounding at a band's edge; it is
    // searched all the same.
    if (below >= 0.0 ? below * below < best : home - d >= 0) {
      const List& l = bandLists_[home - d].last;
      if (l.from < l.to && !farther(l.box)) Scan(l, q, best, bx, by);
      // Set even when the list was empty or passed over, since a band farther out may still hold a
      // nearer edge. Gaps only grow with d, so the search may end once neither side sets it.
      any = true;
    }
    if (above >= 0.0 ? above * above < best : home + d < bands) {
      const List& l = bandLists_[home + d].first;
      if (l.from < l.to && !farther(l.box)) Scan(l, q, best, bx, by);
      any = true;
    }
    if (!any) break;
  }
  if (nearest) *nearest = Vec{bx, by};
  return std::sqrt(best);
}

// Sorted crossings alternate between entering and leaving: 2, 9, 12 and 20 give (2, 9) and (12,
// 20). A line on the box's border or beyond adds nothing, and what out already holds is kept.
void Nfp::Cut(double c, bool alongX, std::vector<std::pair<double, double>>& out) const {
  if (alongX ? (c <= box_.y0 || c >= box_.y1) : (c <= box_.x0 || c >= box_.x1)) return;
  double xs[64];
  std::vector<double> more;
  int n = 0;
  auto crossing = [&](double x) {
    // The first 64 crossings need no heap memory; any beyond go to more, and the two are merged
    // before sorting.
    if (n < 64) xs[n++] = x;
    else more.push_back(x);
  };
  // Every edge that spans the line is listed in the line's band (or column).
  if (alongX) {
    const int band = BandOf(c);
    for (std::uint32_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
      const Edge& e = edges_[bandEdges_[k]];
      if ((e.ay > c) != (e.ay + e.dy > c)) crossing(e.ax + (c - e.ay) * e.slope);
    }
  } else {
    const int col = ColumnOf(c);
    for (std::uint32_t k = colStart_[col]; k < colStart_[col + 1]; ++k) {
      const Edge& e = edges_[colEdges_[k]];
      // The ends lie on different sides of c, so dx is not zero here.
      if ((e.ax > c) != (e.ax + e.dx > c)) crossing(e.ay + (c - e.ax) * e.dy / e.dx);
    }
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

// Sums A with B mirrored through the origin. For squares A from 0 to 10 and B from 0 to 4, the
// mirrored B runs from -4 to 0 and the result from -4 to 10 on both axes. Each path needs at least
// one vertex, as a[0] and negB[0] serve as the shifts.
ClipperLib::Paths NoFitPolygon(const ClipperLib::Path& a, const ClipperLib::Path& b) {
  ClipperLib::Path negB(b.size());
  // Changing both signs is a half turn, so the ring keeps its orientation and its winding adds to
  // the others in the non-zero union instead of cancelling.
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
  // the polygon they would pass for boundary. Growing and shrinking back by one and a
  // half units (sharp corners kept by a generous miter limit) closes them, and keeps
  // the channel of a snug fit, 4 units wide.
  constexpr double kClose = 1.5;
  ClipperLib::ClipperOffset grow(1000.0);
  grow.AddPaths(joined, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths grown;
  // Each side advances 1.5, so gaps up to about 3 units close for good, while a channel of 4 keeps
  // about 1 and gets its width back on shrinking. A kClose of 2 or more would lose it.
  grow.Execute(grown, kClose);
  ClipperLib::ClipperOffset shrink(1000.0);
  shrink.AddPaths(grown, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  shrink.Execute(out, -kClose);
  return out;
}

}  // namespace tess
