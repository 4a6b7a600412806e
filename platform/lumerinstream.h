// What the ink-jet marking device makes of the bytes it is sent, in whatever pieces they
// come. Commands start with "~", which raster data never holds: "~I" resets the device,
// "~Z" with seven digits sets the block size, "~Y01" starts a raster line, "~Y02" ends
// it and "~Y05" ends the job. The reader is bounded: a line longer than the device's
// 1146 bytes, an unknown or broken command, or bytes outside a line are counted as
// errors and skipped up to the next "~"; a line cut short by a command is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

class LumerinStreamReader {
 public:
  static constexpr std::size_t kMaxLineBytes = 1146;

  struct Summary {
    std::uint64_t resets = 0;
    std::uint32_t blockSize = 0;    // the last "~Z"
    std::uint64_t lines = 0;        // raster lines of the job under way
    std::uint64_t lineBytes = 0;    // the width of its first line
    std::uint64_t dots = 0;         // the bits set in its lines
    std::uint64_t jobs = 0;         // jobs ended with "~Y05"
    std::uint64_t lastJobLines = 0;
    std::uint64_t lastJobDots = 0;
    std::uint64_t errors = 0;
    bool operator==(const Summary&) const = default;
  };

  void Feed(const BYTE* data, std::size_t size);
  const Summary& Get() const { return summary_; }
  // What the last error was, "" when there was none.
  const std::string& LastError() const { return lastError_; }
  void Reset() { *this = LumerinStreamReader(); }

 private:
  enum class State { idle, command, line, skip };
  void Byte(BYTE b);
  void Command();
  void Error(const char* what);

  State state_ = State::idle;
  State before_ = State::idle;  // where a command began
  std::string command_;          // the characters after "~"
  std::uint64_t lineLength_ = 0;
  std::uint64_t lineDots_ = 0;
  Summary summary_;
  std::string lastError_;
};
