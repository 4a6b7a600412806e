// A layout: for each piece of the problem (in the problem's item order) the shape it
// lies in and the position of that shape's box corner on the strip.
#pragma once

#include <algorithm>
#include <vector>

#include "tools/tessrun/problem.h"

namespace tess {

struct Placement {
  int shape = 0;
  Vec pos;
};

struct Layout {
  std::vector<Placement> items;
  double length = 0.0;  // the used strip length, scaled units from x = 0
};

// Depths below this many units count as no overlap: the shapes are grown by more, so
// the outlines themselves still keep apart (snug ones overlap by a few units).
inline constexpr double kTouch = 0.5;

inline double UsedLength(const Problem& p, const Layout& l) {
  double x = 0.0;
  for (const Placement& it : l.items) x = std::max(x, it.pos.x + p.Shapes()[it.shape].w);
  return x;
}

}  // namespace tess
