/*
 * The slow path of decimal reading and a saturating integer reader, both bounded by an end pointer
 * rather than a terminating zero.
 */
#include "translator/decimal.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double ReadDecimalExactly(const char* start, const char* end) {
  const bool negative = start < end && *start == '-';
  // from_chars takes no plus sign, so the sign is passed here and applied at the end.
  const char* mantissa = start < end && (*start == '-' || *start == '+') ? start + 1 : start;
  double v = 0;
  auto r = std::from_chars(mantissa, end, v, std::chars_format::general);
  // from_chars leaves v untouched when out of range, so strtod_l supplies the result; its copy
  // includes the sign, so no negation follows.
  if (r.ec == std::errc::result_out_of_range) {
    const std::string copy(start, end);
    return strtod_l(copy.c_str(), nullptr, CLocale());
  }
  return negative ? -v : v;
}

int ReadInteger(const char* text, const char* limit, const char** end) {
  const char* p = text;
  while (p < limit && Blank(*p)) ++p;
  bool negative = false;
  if (p < limit && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (!(p < limit && Digit(*p))) {
    if (end) *end = text;
    return 0;
  }
  long long v = 0;
  while (p < limit && Digit(*p)) {
    // Growth stops above 2147483648, so v cannot overflow while further digits are still consumed,
    // and -2147483648 reads exactly.
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*p - '0');
    ++p;
  }
  if (end) *end = p;
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
