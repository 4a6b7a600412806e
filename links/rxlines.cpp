#include "links/rxlines.h"

#include <climits>

void RxLineSplitter::Append(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  pending_.append(text);
}

bool RxLineSplitter::Next(std::string& line) {
  // A line feed ends a line only within the limit: one that arrives after a long run
  // of text would otherwise make a line of any length.
  std::size_t end = pending_.find('\n');
  if (end == std::string::npos || end >= kMaxPending) {
    if (pending_.size() < kMaxPending) return false;
    end = kMaxPending;
  } else {
    ++end;
    if (end < pending_.size() && end < kMaxPending && pending_[end] == '\r') ++end;
  }
  line.assign(pending_, 0, end);
  pending_.erase(0, end);
  return true;
}

namespace {

// The C locale's classes, whatever locale the user runs in.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpace(std::string_view s, std::size_t& i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
}

bool ScanInt(std::string_view s, std::size_t& i, int& value) {
  SkipSpace(s, i);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || !IsDigit(s[i])) return false;
  long long v = 0;
  while (i < s.size() && IsDigit(s[i])) {
    v = v * 10 + (s[i++] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

int ScanXYReply(std::string_view line, int values[5]) {
  static constexpr std::string_view kLiteral = "XY 1 (";
  std::size_t i = 0;
  for (const char c : kLiteral) {
    if (c == ' ') {
      SkipSpace(line, i);
    } else {
      if (i >= line.size() || line[i] != c) return 0;
      ++i;
    }
  }
  int count = 0;
  for (; count < 5; ++count) {
    if (count > 0) {
      if (i >= line.size() || line[i] != ',') break;
      ++i;
    }
    if (!ScanInt(line, i, values[count])) break;
  }
  return count;
}
