// Bottom-left fill: pieces placed one by one, each at the leftmost (then topmost)
// point of the strip where it overlaps nothing placed before, found exactly as a
// vertex of the strip's feasible region minus the no-fit polygons of the placed pieces.
#pragma once

#include <atomic>
#include <vector>

#include "tools/tessrun/layout.h"

namespace tess {

// order: indices into the problem's items, each once. False when stopped.
bool BottomLeftFill(const Problem& p, const std::vector<int>& order, Layout& out,
                    const std::atomic<bool>* stop = nullptr);

}  // namespace tess
