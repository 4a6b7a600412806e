// The order the copies of a table are cut in: from the table's far corner (0, -width),
// each next copy the one with the least sum of its distance from the copy placed last
// and its own x, the earliest on equal sums. The same order as the copy list's own
// ordering, found without taking a square root for every pair.
#pragma once

#include "model/copy.h"

namespace plotorder {

void OrderCopies(const CCopyList& copies, double width, CCopyArray& order);

}  // namespace plotorder
