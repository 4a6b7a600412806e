/*
 * Converts per-size values between absolute numbers and steps outward from the base size, and
 * spreads one row over the rest. Relative rows lose the base's own value, so the way back needs it
 * from the caller, along with the same base index.
 */
#include "plugins/grade/gradepointmath.h"

namespace gradept {

std::vector<double> ToRelative(const std::vector<double>& values, int base) {
  const int n = static_cast<int>(values.size());
  std::vector<double> rows(values.size(), 0.0);
  for (int i = 0; i < n; ++i) {
    if (i < base && i + 1 < n)
      rows[i] = values[i] - values[i + 1];
    else if (i > base)
      rows[i] = values[i] - values[i - 1];
  }
  return rows;
}

std::vector<double> FromRelative(const std::vector<double>& rows, int base, double baseValue) {
  const int n = static_cast<int>(rows.size());
  std::vector<double> values(rows.size(), 0.0);
  if (n == 0) return values;
  if (base < 0 || base >= n) base = 0;
  values[base] = baseValue;
  // With base 1, base value 0 and rows 0.1, 0, 0.25, 0.25 the values become 0.1, 0, 0.25, 0.5.
  for (int i = base + 1; i < n; ++i) values[i] = values[i - 1] + rows[i];
  for (int i = base - 1; i >= 0; --i) values[i] = values[i + 1] + rows[i];
  return values;
}

void EqualRelative(std::vector<double>& rows, int selected, int base) {
  const int n = static_cast<int>(rows.size());
  if (selected < 0 || selected >= n) return;
  const double v = rows[selected];
  // Steps are measured outward, so an even grade has opposite signs on the two sides: 0.25 above
  // the base needs -0.25 below it.
  const double before = selected < base ? v : -v;
  for (int i = 0; i < n; ++i) {
    if (i < base) rows[i] = before;
    else if (i > base) rows[i] = -before;
  }
}

bool EqualAbsolute(std::vector<double>& rows, int selected, int base) {
  const int n = static_cast<int>(rows.size());
  // Selecting the base would make the divisor below zero.
  if (selected < 0 || selected >= n || selected == base) return false;
  const double v = rows[selected];
  for (int k = 0; k < n; ++k)
    if (k != base) rows[k] = (k - base) * v / (selected - base);
  return true;
}

}  // namespace gradept
