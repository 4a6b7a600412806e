// Numbers of a job or a settings file as the C library reads them in the C locale,
// whatever the process's locale: leading blanks, a sign, digits with a fraction and an
// exponent. The common short forms are read here, in line; the rest exactly elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

// The value of text[start, end) read exactly (overflow and underflow as strtod gives them).
double ReadDecimalExactly(const char* start, const char* end);

// *end (when given) receives the first character after the number, or text when there
// is none (the value is then 0). Without exponent, an 'e' or 'E' ends the number.
inline double ReadDecimal(const char* text, const char* limit, const char** end, bool exponent = true) {
  auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  const char* p = text;
  while (p < limit && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  const char* start = p;
  bool negative = false;
  if (p < limit && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* mantissa = p;
  // A mantissa below 2^53 and a power of ten that doubles hold exactly make one division
  // or product, which rounds correctly.
  std::uint64_t m = 0;
  while (p < limit && digit(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
  std::ptrdiff_t count = p - mantissa;
  int scale = 0;
  if (p < limit && *p == '.') {
    const char* fraction = ++p;
    while (p < limit && digit(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0');
    count += p - fraction;
    scale = -static_cast<int>(p - fraction > 1000 ? 1000 : p - fraction);
  }
  if (count == 0) {
    if (end) *end = text;
    return 0.0;
  }
  if (exponent && p < limit && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool minus = false;
    if (q < limit && (*q == '+' || *q == '-')) minus = *q++ == '-';
    if (q < limit && digit(*q)) {
      int e = 0;
      for (; q < limit && digit(*q); ++q) e = e < 100000 ? e * 10 + (*q - '0') : e;
      scale += minus ? -e : e;
      p = q;
    }
  }
  if (end) *end = p;
  static constexpr double kTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (count <= 19 && m <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
    const double v = scale < 0 ? static_cast<double>(m) / kTen[-scale] : static_cast<double>(m) * kTen[scale];
    return negative ? -v : v;
  }
  return ReadDecimalExactly(start, p);
}

// A signed decimal integer, saturated to the int range; *end as above.
int ReadInteger(const char* text, const char* limit, const char** end);
