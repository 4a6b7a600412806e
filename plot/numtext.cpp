#include "plot/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cformat.h"
#include "platform/settings.h"

namespace plottext {

namespace {

// The decimal exponent of v as its 17-digit form gives it, the way the digits the
// choice of form is made on are produced before any rounding to fewer digits.
int DecimalExponent(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16e", v);
  const char* e = std::strchr(buf, 'e');
  return e ? std::atoi(e + 1) : 0;
}

// Drops zeros after the decimal point (before an exponent), keeping the point.
void TrimZeros(std::string& s) {
  const size_t point = s.find('.');
  if (point == std::string::npos) return;
  size_t stop = s.find('e', point);
  if (stop == std::string::npos) stop = s.size();
  size_t last = stop;
  while (last > point + 1 && s[last - 1] == '0') --last;
  s.erase(last, stop - last);
}

// "e+03" becomes "e+003"; longer exponents stay.
void WidenExponent(std::string& s) {
  const size_t e = s.find('e');
  if (e == std::string::npos || e + 2 > s.size()) return;
  const size_t digits = s.size() - (e + 2);
  if (digits < 3) s.insert(e + 2, 3 - digits, '0');
}

}  // namespace

std::string FormatSignificant(double v, int digits) {
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  if (!std::isfinite(v)) v = 0.0;
  const int magnitude = v == 0.0 ? -1 : DecimalExponent(v);
  std::string s;
  if (magnitude < -1 || magnitude > digits - 1) {
    s = cformat::Format("%.*e", digits - 1, v);
    TrimZeros(s);
    WidenExponent(s);
  } else {
    s = cformat::Format("%.*f", digits - (magnitude + 1), v);
    TrimZeros(s);
  }
  return s;
}

std::string FormatG(double v) { return cformat::Format("%g", v); }

double ReadNumber(const char* section, const char* key, const char* def) {
  const CString text = GetProfileString(section, key, def);
  const char* end = nullptr;
  const double v = cformat::ToDouble(text, &end);
  if (end != text.c_str() && std::isfinite(v)) return v;
  // Empty or damaged: the default's own value (an empty default reads as 0).
  return cformat::Atof(def);
}

void WriteNumber(const char* section, const char* key, double v) {
  WriteProfileString(section, key, FormatG(v).c_str());
}

void ReadByte(const char* section, const char* key, bool& flag) {
  if (!Profile().HasKey(section, key)) return;
  const CString text = GetProfileString(section, key, "");
  char* end = nullptr;
  const char* s = text.c_str();
  // The first byte: the first two hex digits.
  const std::string first(s, std::min<size_t>(2, text.str().size()));
  const unsigned long b = std::strtoul(first.c_str(), &end, 16);
  if (end == first.c_str()) return;
  flag = b != 0;
}

void WriteByte(const char* section, const char* key, bool flag) {
  WriteProfileString(section, key, flag ? "01" : "00");
}

}  // namespace plottext
