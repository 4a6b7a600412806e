/*
 * Checks a nesting result in two passes. The first turns and shifts each session piece's block
 * outline into place, tests its angle and the strip's limits, and collects the placed rings with
 * their areas; the copies are then counted against the input. The second compares the rings in
 * pairs, with Clipper's integer polygons for overlap and plain edge distances for the gap. A fault
 * does not stop the check, so the measured figures also cover the pieces after it.
 */
#include "nestio/nestcheck.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

using Pts = std::vector<point2d>;

// Shoelace sum, with the last point joined to the first. The absolute value makes the winding
// irrelevant, and an empty ring gives 0.
double Area(const Pts& r) {
  double a = 0.0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const point2d& p = r[i];
    const point2d& q = r[(i + 1) % r.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2.0;
}

// Zero when the segments cross; otherwise the nearest points include an end of one segment, so
// four point-to-segment distances are enough. Clamping t keeps the foot on the segment: from (5,
// 1) to the segment (0, 0)-(3, 0), t = 15/9 becomes 1 and the distance is taken to (3, 0). A
// segment of no length counts as its start point.
double SegmentDistance(point2d a, point2d b, point2d c, point2d d) {
  auto pointSeg = [](point2d p, point2d s, point2d e) {
    const double dx = e.x - s.x, dy = e.y - s.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - s.x) * dx + (p.y - s.y) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(s.x + t * dx - p.x, s.y + t * dy - p.y);
  };
  auto cross = [](point2d o, point2d p, point2d q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
  if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return 0.0;
  return std::min({pointSeg(a, c, d), pointSeg(b, c, d), pointSeg(c, a, b), pointSeg(d, a, b)});
}

}  // namespace

NestCheck CheckNest(const NestMarkerInput& in, const NestSession& session, double tolerance, double depth) {
  NestCheck c;
  auto fail = [&c](const std::string& why) {
    if (c.ok) c.why = why;
    c.ok = false;
  };
  std::map<int, const NestBlock*> blocks;
  std::map<int, int> counts;
  for (const NestBlock& b : in.blocks) blocks[b.number] = &b;
  std::vector<Pts> placed;
  std::vector<double> areas;
  const double slack = 1e-6 * in.width;
  for (const NestSessionPiece& sp : session.pieces) {
    auto it = blocks.find(sp.number);
    if (it == blocks.end()) {
      // The piece is left out of placed, so the piece numbers in the later overlap and gap
      // messages count placed pieces, not session entries.
      fail("a piece of no block");
      continue;
    }
    const NestBlock& b = *it->second;
    ++counts[sp.number];
    const NestPlacement pl = NestPlacementFor(sp, b.outline);
    const double step = std::atof(b.rot.c_str());
    // Adding 720 keeps the value positive for angles within two turns. An angle of pi/2 gives 270,
    // which is 3 steps of 90 and allowed, but 1.5 steps of 180 and refused. Without a positive
    // step only an unturned piece passes; remainder is used there so that 359.9999999 still counts
    // as 0.
    const double deg = std::fmod(-pl.angle * 180.0 / M_PI + 720.0, 360.0);
    const double k = step > 0.0 ? deg / step : 0.0;
    if (pl.vflip || (step > 0.0 ? std::fabs(k - std::round(k)) > 1e-6 : std::fabs(std::remainder(deg, 360.0)) > 1e-6))
      fail("block " + std::to_string(b.number) + " turned by a forbidden angle");
    const double co = std::cos(pl.angle), si = std::sin(pl.angle);
    Pts r;
    // The last outline point is skipped, as it is taken to repeat the first; Area and the edge
    // loops close the ring themselves.
    for (int i = 0; i + 1 < b.outline.GetSize(); ++i) {
      const point2d v = b.outline[i];
      const point2d q(co * v.x - si * v.y + pl.position.x, si * v.x + co * v.y + pl.position.y);
      // The strip runs downwards from y = 0: with a width of 60 and salvages of 1, y must lie
      // between -59 and -1.
      if (q.x < in.lsalv - slack || q.y > -in.tsalv + slack || q.y < -(in.width - in.bsalv) - slack)
        fail("block " + std::to_string(b.number) + " outside the strip");
      c.length = std::max(c.length, q.x);
      r.push_back(q);
    }
    areas.push_back(Area(r));
    placed.push_back(std::move(r));
  }
  if (in.length > 0.0 && c.length > in.length + slack) fail("the layout is longer than the table");
  for (const NestBlock& b : in.blocks)
    if (counts[b.number] != b.copies)
      fail("block " + std::to_string(b.number) + " placed " + std::to_string(counts[b.number]) + " times, not " +
           std::to_string(b.copies));

  // Overlaps at a resolution of our own: 2^30 units over the strip.
  const double scale = 1073741824.0 / std::max({in.width, c.length, 1e-9});
  std::vector<ClipperLib::Path> paths;
  std::vector<std::array<double, 4>> boxes;
  for (const Pts& r : placed) {
    ClipperLib::Path p;
    std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
    for (const point2d& q : r) {
      p.emplace_back(std::llround(q.x * scale), std::llround(q.y * scale));
      box = {std::min(box[0], q.x), std::min(box[1], q.y), std::max(box[2], q.x), std::max(box[3], q.y)};
    }
    if (!ClipperLib::Orientation(p)) ClipperLib::ReversePath(p);
    paths.push_back(std::move(p));
    boxes.push_back(box);
  }
  const double reach = in.gap;
  for (std::size_t i = 0; i < paths.size(); ++i)
    for (std::size_t j = i + 1; j < paths.size(); ++j) {
      // Boxes at least the gap apart in x or y cannot break either rule. Such pairs are not
      // measured, so minGap covers only near ones.
      if (boxes[i][2] + reach <= boxes[j][0] || boxes[j][2] + reach <= boxes[i][0] ||
          boxes[i][3] + reach <= boxes[j][1] || boxes[j][3] + reach <= boxes[i][1])
        continue;
      ClipperLib::Clipper cl;
      cl.AddPath(paths[i], ClipperLib::ptSubject, true);
      cl.AddPath(paths[j], ClipperLib::ptClip, true);
      ClipperLib::Paths both;
      cl.Execute(ClipperLib::ctIntersection, both, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      double a = 0.0, thickest = 0.0;
      for (const auto& q : both) {
        const double qa = ClipperLib::Area(q);
        a += qa;
        double around = 0.0;
        for (std::size_t k = 0; k < q.size(); ++k) {
          const auto& u = q[k];
          const auto& v = q[(k + 1) % q.size()];
          around += std::hypot(static_cast<double>(v.X - u.X), static_cast<double>(v.Y - u.Y));
        }
        // Twice the area over the perimeter approaches the width of a long sliver: 10 by 0.001
        // gives 0.02 / 20.002, about 0.001. One division by scale turns this length back into the
        // input's units, while the area below needs two.
        if (around > 0.0) thickest = std::max(thickest, 2.0 * std::fabs(qa) / around / scale);
      }
      const double rel = a / (scale * scale) / std::max(1e-300, std::min(areas[i], areas[j]));
      c.worstOverlap = std::max(c.worstOverlap, rel);
      c.worstDepth = std::max(c.worstDepth, thickest);
      if (rel > tolerance || thickest > depth)
        fail("pieces " + std::to_string(i) + " and " + std::to_string(j) + " overlap");
      // Edge distances alone would miss a piece lying wholly inside another; the intersection
      // above catches that case.
      if (in.gap > 0.0) {
        double d = 1e300;
        const Pts& p = placed[i];
        const Pts& q = placed[j];
        for (std::size_t u = 0; u < p.size(); ++u)
          for (std::size_t v = 0; v < q.size(); ++v)
            d = std::min(d, SegmentDistance(p[u], p[(u + 1) % p.size()], q[v], q[(v + 1) % q.size()]));
        c.minGap = c.minGap < 0.0 ? d : std::min(c.minGap, d);
        if (d < in.gap - slack) fail("pieces " + std::to_string(i) + " and " + std::to_string(j) + " too close");
      }
    }
  return c;
}
