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

}  // namespace

std::string FormatSignificant(double v, int digits) {
  digits = std::clamp(digits, 1, 17);
  if (!std::isfinite(v) || v == 0.0) v = 0.0;
  const bool negative = v < 0.0;
  // The value's 17 significant digits and its exponent: the form is chosen on these,
  // before rounding, and the digits are then rounded half up, as the settings have
  // always been written.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(v));
  std::string all(1, buf[0]);
  all.append(buf + 2, 16);
  const int magnitude = v == 0.0 ? -1 : std::atoi(std::strchr(buf, 'e') + 1);
  int exponent = magnitude;
  std::string d = all.substr(0, static_cast<size_t>(digits));
  if (digits < 17 && all[static_cast<size_t>(digits)] >= '5') {
    int i = digits - 1;
    while (i >= 0 && d[static_cast<size_t>(i)] == '9') d[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d[static_cast<size_t>(i)];
    } else {
      d.insert(d.begin(), '1');
      d.pop_back();
      ++exponent;
    }
  }
  std::string s = negative ? "-" : "";
  if (magnitude < -1 || magnitude > digits - 1) {
    s += d[0];
    if (digits > 1) {
      s.push_back('.');
      s.append(d, 1, std::string::npos);
    }
    TrimZeros(s);
    s += cformat::Format("e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return s;
  }
  // Decimal: as many decimals as leave `digits` significant digits.
  const int decimals = digits - (magnitude + 1);
  const int point = exponent + 1;  // digits before the decimal point, 0 or more here
  std::string whole = point > 0 ? d.substr(0, std::min<size_t>(d.size(), static_cast<size_t>(point))) : "0";
  if (point > static_cast<int>(d.size())) whole.append(static_cast<size_t>(point) - d.size(), '0');
  std::string fraction = point < static_cast<int>(d.size()) ? d.substr(static_cast<size_t>(std::max(point, 0))) : "";
  fraction.resize(static_cast<size_t>(std::max(decimals, 0)), '0');
  s += whole;
  if (decimals > 0) {
    s.push_back('.');
    s += fraction;
  }
  TrimZeros(s);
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
