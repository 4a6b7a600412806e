#include "translator/linetext.h"

#include <charconv>
#include <cstring>

LineText& LineText::Num(double v, int precision) {
  if (precision < 0) precision = 0;
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  auto r = std::to_chars(buf_ + n_, buf_ + kLineCap, v, std::chars_format::fixed, precision);
  if (r.ec == std::errc()) n_ = static_cast<std::size_t>(r.ptr - buf_);
  return *this;
}

LineText& LineText::Int(long long v) {
  auto r = std::to_chars(buf_ + n_, buf_ + kLineCap, v);
  if (r.ec == std::errc()) n_ = static_cast<std::size_t>(r.ptr - buf_);
  return *this;
}

LineText& LineText::Text(std::string_view s) {
  std::size_t k = s.size() < kLineCap - n_ ? s.size() : kLineCap - n_;
  std::memcpy(buf_ + n_, s.data(), k);
  n_ += k;
  return *this;
}

LineText& LineText::Ch(char c) {
  if (n_ < kLineCap) buf_[n_++] = c;
  return *this;
}

std::size_t CleanNumbers(char* s, std::size_t n) {
  std::size_t w = 0;
  bool decimal = false;
  for (std::size_t r = 0; r < n; ++r) {
    const char c = s[r];
    if (c == '.') {
      decimal = true;
    } else if (c == ' ' && decimal) {
      while (w > 0 && s[w - 1] == '0') --w;
      decimal = false;
    }
    s[w++] = c;
  }
  return w;
}
