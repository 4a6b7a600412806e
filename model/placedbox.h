// The box that patterns cover as they lie: each pattern turned by its rotation and
// offset by its position.
#pragma once

#include "geometry/point2d.h"

class PatternList;

// From (1000, 1000) to (-1000, -1000) when the list is empty.
void PlacedMinMaxPts(const PatternList& patterns, point2d& min, point2d& max);
