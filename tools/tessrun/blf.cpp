/*
 * Places the items greedily in the given order, each at the free position with the smallest x and
 * then the smallest y. For each shape an item may take, the rectangle of allowed positions is cut
 * by the no-fit polygons of the pieces already down, and the corners of what is left are the
 * candidates. The best candidate over all shapes is fixed before the next item is tried, so the
 * order decides the result.
 */
#include "tools/tessrun/blf.h"

#include <cmath>
#include <limits>

namespace tess {

namespace {

// Lower limits are rounded up and upper ones down, so whole-number positions stay inside the
// strip: 0.2 to 9.7 becomes 1 to 9.
ClipperLib::cInt Floor(double v) { return static_cast<ClipperLib::cInt>(std::floor(v)); }
ClipperLib::cInt Ceil(double v) { return static_cast<ClipperLib::cInt>(std::ceil(v)); }

}  // namespace

// Also false when no shape of an item fits; out then holds only the items placed so far, and its
// length is not computed.
bool BottomLeftFill(const Problem& p, const std::vector<int>& order, Layout& out, const std::atomic<bool>* stop) {
  const auto& shapes = p.Shapes();
  out.items.assign(p.Items().size(), Placement{});
  std::vector<int> placed;
  double right = p.Left();
  for (int idx : order) {
    if (stop && stop->load(std::memory_order_relaxed)) return false;
    const PieceType& type = p.Types()[p.Items()[idx]];
    double bestX = std::numeric_limits<double>::max(), bestY = 0.0;
    int bestShape = -1;
    for (int s : type.shapes) {
      if (!p.FitsAcross(s)) continue;
      const ClipperLib::cInt x0 = Ceil(p.Left()), y0 = Ceil(p.Top());
      // The last y that keeps the shape inside: bottom 100.5 less height 30.2 gives 70.
      const ClipperLib::cInt y1 = Floor(p.Bottom() - shapes[s].h);
      // Beyond every placed piece's no-fit polygon the strip is free.
      double reach = right;
      ClipperLib::Paths blocks;
      for (int j : placed) {
        const Placement& pj = out.items[j];
        bool flipped;
        const Nfp& f = p.Pair(pj.shape, s, flipped);
        const Box& b = f.Bounds();
        // A flipped polygon is used negated, which swaps its bounds: x from -3 to 8 becomes -8 to
        // 3.
        const double bx1 = flipped ? -b.x0 : b.x1;
        const double by0 = flipped ? -b.y1 : b.y0, by1 = flipped ? -b.y0 : b.y1;
        reach = std::max(reach, pj.pos.x + bx1);
        // A polygon that at most touches the band of allowed y blocks nothing. Its reach has been
        // counted already.
        if (pj.pos.y + by1 <= static_cast<double>(y0) || pj.pos.y + by0 >= static_cast<double>(y1)) continue;
        const auto tx = static_cast<ClipperLib::cInt>(pj.pos.x), ty = static_cast<ClipperLib::cInt>(pj.pos.y);
        for (const ClipperLib::Path& r : f.Rings()) {
          ClipperLib::Path moved(r.size());
          for (std::size_t k = 0; k < r.size(); ++k)
            moved[k] = flipped ? ClipperLib::IntPoint(tx - r[k].X, ty - r[k].Y)
                               : ClipperLib::IntPoint(tx + r[k].X, ty + r[k].Y);
          blocks.push_back(std::move(moved));
        }
      }
      // One unit past the furthest polygon, so the right edge stays free: a reach of 120.4 gives
      // 122.
      const ClipperLib::cInt x1 = std::max(x0, Ceil(reach) + 1);
      if (y1 < y0) continue;
      double fx, fy;
      if (blocks.empty()) {
        fx = static_cast<double>(x0);
        fy = static_cast<double>(y0);
      } else {
        ClipperLib::Path rect{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // A rectangle without height has no area to clip, so it gets one unit; the min with y1
        // below takes that back.
        if (y1 == y0) rect = {{x0, y0}, {x1, y0}, {x1, y0 + 1}, {x0, y0 + 1}};
        ClipperLib::Clipper c;
        c.AddPath(rect, ClipperLib::ptSubject, true);
        c.AddPaths(blocks, ClipperLib::ptClip, true);
        ClipperLib::Paths free;
        c.Execute(ClipperLib::ctDifference, free, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        fx = std::numeric_limits<double>::max();
        fy = 0.0;
        for (const ClipperLib::Path& r : free) {
          if (ClipperLib::Area(r) <= 0.0) continue;  // a hole of the free region
          for (const ClipperLib::IntPoint& v : r) {
            const double vx = static_cast<double>(v.X), vy = static_cast<double>(std::min(v.Y, y1));
            if (vx < fx || (vx == fx && vy < fy)) {
              fx = vx;
              fy = vy;
            }
          }
        }
        // Only the right end, made free by construction, can be left.
        if (fx == std::numeric_limits<double>::max()) {
          fx = static_cast<double>(x1);
          fy = static_cast<double>(y0);
        }
      }
      // On an exact tie the shape listed first stays.
      if (fx < bestX || (fx == bestX && fy < bestY)) {
        bestX = fx;
        bestY = fy;
        bestShape = s;
      }
    }
    if (bestShape < 0) return false;
    out.items[idx] = Placement{bestShape, Vec{bestX, bestY}};
    placed.push_back(idx);
    right = std::max(right, bestX + shapes[bestShape].w);
  }
  out.length = UsedLength(p, out);
  return true;
}

}  // namespace tess
