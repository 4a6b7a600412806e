#include "translator/linetext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr std::uint64_t kPow10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                    100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                                    1000000000000ull, 10000000000000ull, 100000000000000ull,
                                    1000000000000000ull};

// Beyond these magnitudes the scaled digits no longer fit 64 bits.
constexpr double kFastLimit[] = {1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11,
                                 1e10, 1e9,  1e8,  1e7,  1e6,  1e5,  1e4,  1e3};

// Whole and fractional digits of q at P digits after the point; P a constant, so the
// division is a multiplication.
template <int P>
void Split(std::uint64_t q, std::uint64_t* whole, std::uint64_t* fraction) {
  *whole = q / kPow10[P];
  *fraction = q % kPow10[P];
}

template <int... P>
constexpr auto SplitTable(std::integer_sequence<int, P...>) {
  return std::array<void (*)(std::uint64_t, std::uint64_t*, std::uint64_t*), sizeof...(P)>{&Split<P>...};
}
constexpr auto kSplit = SplitTable(std::make_integer_sequence<int, kMaxPrecision + 1>());

}  // namespace

// The scaled value |v| * 10^precision rounded half to even, as the C library rounds
// "%.*f": the product in doubles lies within half an ulp of the exact one, so unless its
// fraction is that close to one half it rounds the same; near a tie the double's binary
// value is scaled exactly.
static std::uint64_t Scaled(double v, int precision) {
  const double t = std::fabs(v) * static_cast<double>(kPow10[precision]);
  const double whole = std::floor(t), fraction = t - whole;
  if (t < 0x1p49 && std::fabs(fraction - 0.5) > t * 0x1p-50)
    return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  std::uint64_t mantissa = bits & ((1ull << 52) - 1);
  int shift = 1074;  // |v| = mantissa * 2^-shift
  if (biased) {
    mantissa |= 1ull << 52;
    shift = 1075 - biased;
  }
  const unsigned __int128 exact = static_cast<unsigned __int128>(mantissa) * kPow10[precision];
  if (shift <= 0) return static_cast<std::uint64_t>(exact << -shift);
  if (shift >= 128) return 0;
  const unsigned __int128 q = exact >> shift;
  const unsigned __int128 rest = exact - (q << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  return static_cast<std::uint64_t>(q) + ((rest > half || (rest == half && (q & 1))) ? 1 : 0);
}

// Values whose scaled digits fit 64 bits are written here; larger, infinite and NaN
// values go through to_chars, which rounds the same way.
LineText& LineText::Num(double v, int precision) {
  if (precision < 0) precision = 0;
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  if (std::fabs(v) < kFastLimit[precision] && kLineCap - n_ >= 64) {
    char* out = buf_ + n_;
    if (std::signbit(v)) *out++ = '-';
    std::uint64_t whole = 0, fraction = 0;
    kSplit[precision](Scaled(v, precision), &whole, &fraction);
    out = std::to_chars(out, buf_ + kLineCap, whole).ptr;
    if (precision) {
      *out++ = '.';
      for (int i = precision - 1; i >= 0; --i, fraction /= 10) out[i] = static_cast<char>('0' + fraction % 10);
      out += precision;
    }
    n_ = static_cast<std::size_t>(out - buf_);
    return *this;
  }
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

// From each point to the blank after it: the zeros before that blank go. Text between
// is moved only once something has gone; a line with no zero before a blank is left as
// it is at once.
std::size_t CleanNumbers(char* s, std::size_t n) {
  bool zeroBeforeBlank = false;
  for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(s + n - p))));
       ++p) {
    if (p > s && p[-1] == '0') {
      zeroBeforeBlank = true;
      break;
    }
  }
  if (!zeroBeforeBlank) return n;
  std::size_t w = 0, r = 0;  // s[0, w) is done, s[r, n) still to read
  while (r < n) {
    const char* dot = static_cast<const char*>(std::memchr(s + r, '.', n - r));
    if (!dot) break;
    const char* blank = static_cast<const char*>(std::memchr(dot, ' ', static_cast<std::size_t>(s + n - dot)));
    if (!blank) break;
    const std::size_t b = static_cast<std::size_t>(blank - s);
    if (w != r) std::memmove(s + w, s + r, b - r);
    w += b - r;
    while (s[w - 1] == '0') --w;  // the point stops it
    s[w++] = ' ';
    r = b + 1;
  }
  if (w != r) std::memmove(s + w, s + r, n - r);
  return w + (n - r);
}
