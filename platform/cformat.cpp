#include "platform/cformat.h"

#include <cmath>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace cformat {
namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

// Switches this thread to the C locale for the lifetime of the object.
class UseC {
 public:
  UseC() : old_(uselocale(CLocale())) {}
  // Puts back the locale found at construction, also when an exception leaves the scope.
  ~UseC() { uselocale(old_); }
  UseC(const UseC&) = delete;
  UseC& operator=(const UseC&) = delete;

 private:
  locale_t old_;
};

}  // namespace

std::string FormatV(const char* fmt, va_list args) {
  UseC c;
  char small[256];
  va_list copy;
  // The first vsnprintf uses up its argument list, so it gets a copy and args stays fresh for the
  // second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  // n excludes the terminator: 255 characters still fit in small, 256 need the second pass with
  // 257 bytes.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), fmt, args);
  return std::string(big.data(), static_cast<size_t>(n));
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = FormatV(fmt, args);
  va_end(args);
  return s;
}

double ToDouble(const char* text, const char** end) {
  if (!text) {
    if (end) *end = nullptr;
    return 0.0;
  }
  char* e = nullptr;
  double v = strtod_l(text, &e, CLocale());
  if (end) *end = e;
  return v;
}

float ToFloat(const char* text, const char** end) {
  if (!text) {
    if (end) *end = nullptr;
    return 0.0F;
  }
  char* e = nullptr;
  const float v = strtof_l(text, &e, CLocale());
  if (end) *end = e;
  return v;
}

double Atof(const char* text) { return ToDouble(text, nullptr); }

bool ScanFinite(const char*& p, double& out) {
  const char* end = nullptr;
  const double v = ToDouble(p, &end);
  // end equals p when no number was read. Text such as "1e999" overflows to infinity and is
  // refused too, leaving p and out as they were.
  if (!end || end == p || !std::isfinite(v)) return false;
  out = v;
  p = end;
  return true;
}

long Atol(const char* text) {
  if (!text) return 0;
  UseC c;
  // Base 10 is fixed, so "017" gives 17, not an octal value.
  return std::strtol(text, nullptr, 10);
}

}  // namespace cformat
