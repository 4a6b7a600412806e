// The per-size values of a grade point as the Grade Point dialog shows them: each
// size's own value (absolute), or each size against its neighbour toward the base
// size (relative), and the spreading of one value over every size.
#pragma once

#include <vector>

namespace gradept {

// Each row minus its neighbour toward the base; the base row 0.
std::vector<double> ToRelative(const std::vector<double>& values, int base);
// The values back from relative rows: running sums outward from the base size's
// value, which stays as it was.
std::vector<double> FromRelative(const std::vector<double>& rows, int base, double baseValue);
// Equal in relative rows: the selected row's value v on its side of the base, -v on
// the other; the base row unchanged.
void EqualRelative(std::vector<double>& rows, int selected, int base);
// Equal in absolute rows: linear in the size index, 0 at the base and the selected
// row's value at that row; false, nothing changed, with the base row selected.
bool EqualAbsolute(std::vector<double>& rows, int selected, int base);

}  // namespace gradept
