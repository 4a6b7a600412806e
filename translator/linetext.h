// One command line of the controller's text, built in place: numbers as "%.*f" and "%d"
// would write them in the C locale, whatever the process's locale, and the clean-up that
// drops the trailing zeros of decimal words.
#pragma once

#include <cstddef>
#include <string_view>

// Digits after the point the output accepts; more would only carry noise of the binary
// value and make lines longer than any slot holds.
constexpr int kMaxPrecision = 15;
// Longest line built: nine numbers of the largest double at the largest precision fit.
constexpr std::size_t kLineCap = 4096;

class LineText {
 public:
  LineText() = default;
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;

  // "%.*f" of v; the precision is clamped into 0..kMaxPrecision.
  LineText& Num(double v, int precision);
  LineText& Int(long long v);
  // Text that does not fit the line is cut off.
  LineText& Text(std::string_view s);
  LineText& Ch(char c);
  void Clear() { n_ = 0; }
  // Shortens the line (after the clean-up).
  void Truncate(std::size_t n) {
    if (n < n_) n_ = n;
  }

  char* data() { return buf_; }
  std::size_t size() const { return n_; }
  std::string_view view() const { return {buf_, n_}; }

 private:
  char buf_[kLineCap];
  std::size_t n_ = 0;
};

// Every '0' right before the blank that ends a word holding a point is removed: "12.500 "
// becomes "12.5 ", "13.000 " becomes "13. ". The last word, ended by a line end, stays.
// Returns the new length.
std::size_t CleanNumbers(char* line, std::size_t length);
