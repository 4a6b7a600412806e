// The host's side of the reply stream: received texts cut into reply lines, and the
// numbers of a position reply. A cutter is an outside peer, so the text held while no
// line feed comes is bounded and every number is checked for overflow.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Lines end at a line feed; a carriage return right after the line feed belongs to the
// line as well. A text that grows past kMaxPending without a line feed is handed on as
// a line of its own, so nothing is held without limit and no line is longer.
class RxLineSplitter {
 public:
  static constexpr std::size_t kMaxPending = 4096;

  // Appends a received text; it ends at its first NUL, as the event's text does.
  void Append(std::string_view text);
  // The next complete line, or false when none is complete yet.
  bool Next(std::string& line);
  const std::string& Pending() const { return pending_; }
  void Clear() { pending_.clear(); }

 private:
  std::string pending_;
};

// Reads "XY 1 (%d,%d,%d,%d,%d" as the C library's scanner would: the literal text with
// its blanks matching any run of white space, each number after optional white space
// and a sign. Returns how many of the five numbers were read, stopping at the first
// that is missing, malformed or outside the range of int.
int ScanXYReply(std::string_view line, int values[5]);
