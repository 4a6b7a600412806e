#include "plot/copyorder.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/geomdefs.h"

namespace plotorder {

void OrderCopies(const CCopyList& copies, double width, CCopyArray& order) {
  if (copies.IsEmpty()) return;
  if (!(std::fabs(width) < GEOM_HUGE / 2)) {
    copies.SortByCopy(width, order);
    return;
  }
  std::vector<Copy*> copy;
  std::vector<double> xs, ys;
  for (POSITION pos = copies.GetHeadPosition(); pos;) {
    Copy* c = copies.GetNextCopy(pos);
    const point2d& p = c->GetPosition();
    // The distance of the geometry treats huge coordinates apart: leave those to it.
    if (!(std::fabs(p.x) < GEOM_HUGE / 2) || !(std::fabs(p.y) < GEOM_HUGE / 2)) {
      copies.SortByCopy(width, order);
      return;
    }
    copy.push_back(c);
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  const size_t n = copy.size();
  double cx = 0.0, cy = -width;
  for (size_t i = 0; i + 1 < n; ++i) {
    // Each cost as the distance computes it: sqrt(dx * dx + dy * dy) + x.
    auto cost = [&](size_t k) {
      const double dx = cx - xs[k], dy = cy - ys[k];
      return std::sqrt(dx * dx + dy * dy) + xs[k];
    };
    size_t best = i;
    double bestCost = cost(i);
    for (size_t k = i + 1; k < n; ++k) {
      // A copy whose x alone passes the best sum, or whose distance clearly does, costs
      // more; only a near-equal one needs its exact sum (the earlier one keeps a tie).
      const double room = bestCost - xs[k];
      if (room < 0.0) continue;
      const double dx = cx - xs[k], dy = cy - ys[k];
      const double squared = dx * dx + dy * dy;
      if (squared > room * room * (1.0 + 1e-9)) continue;
      const double c = std::sqrt(squared) + xs[k];
      if (c < bestCost) {
        bestCost = c;
        best = k;
      }
    }
    std::swap(copy[i], copy[best]);
    std::swap(xs[i], xs[best]);
    std::swap(ys[i], ys[best]);
    cx = xs[i];
    cy = ys[i];
  }
  for (Copy* c : copy) order.Add(c);
}

}  // namespace plotorder
