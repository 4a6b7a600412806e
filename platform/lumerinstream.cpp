/*
 * Reads the byte stream sent to the marking device and keeps a tally of resets, lines, dots, jobs
 * and errors. Feed passes each byte to Byte, which collects a command after "~" or counts raster
 * bytes, and Command acts once enough characters are in. All state lives in the members, so a
 * command or line may be split between two Feed calls at any point.
 */
#include "platform/lumerinstream.h"

#include <bit>

void LumerinStreamReader::Feed(const BYTE* data, std::size_t size) {
  if (!data) return;
  for (std::size_t i = 0; i < size; ++i) Byte(data[i]);
}

void LumerinStreamReader::Error(const char* what) {
  ++summary_.errors;
  lastError_ = what;
}

void LumerinStreamReader::Byte(BYTE b) {
  if (b == '~') {
    // A broken-off command leaves before_ alone, so it still tells whether a line was open before
    // the first "~".
    if (state_ == State::command) Error("a command broken off by another");
    else before_ = state_;
    state_ = State::command;
    command_.clear();
    return;
  }
  switch (state_) {
    case State::idle:
      Error("data outside a raster line");
      state_ = State::skip;
      return;
    case State::skip:
      return;
    case State::line:
      if (++lineLength_ > kMaxLineBytes) {
        Error("a raster line longer than the device");
        state_ = State::skip;
        return;
      }
      lineDots_ += static_cast<unsigned>(std::popcount(static_cast<unsigned>(b)));
      return;
    case State::command:
      command_ += static_cast<char>(b);
      Command();
      return;
  }
}

void LumerinStreamReader::Command() {
  const char kind = command_[0];
  // Lengths count the letter: "Z" and seven digits make 8, "Y" and two digits make 3.
  const std::size_t want = kind == 'I' ? 1 : kind == 'Z' ? 8 : kind == 'Y' ? 3 : 1;
  if (command_.size() < want) return;
  if (kind != 'I' && kind != 'Z' && kind != 'Y') {
    Error("an unknown command");
    state_ = State::skip;
    return;
  }
  // A line open when another command than its end comes is cut short.
  const bool inLine = before_ == State::line;
  // An end command after skipped bytes is no second error, as the fault was already counted.
  const bool dropping = before_ == State::skip;
  state_ = State::idle;
  if (kind == 'Z') {
    std::uint32_t n = 0;
    for (std::size_t i = 1; i < command_.size(); ++i) {
      const char c = command_[i];
      if (c < '0' || c > '9') {
        Error("a block size that is no number");
        state_ = State::skip;
        return;
      }
      // Seven digits reach at most 9999999, which fits 32 bits.
      n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (inLine) Error("a raster line cut short");
    summary_.blockSize = n;
    return;
  }
  if (kind == 'I') {
    if (inLine) Error("a raster line cut short");
    ++summary_.resets;
    // Only the job under way is cleared; finished jobs, the block size and the errors stay.
    summary_.lines = summary_.lineBytes = summary_.dots = 0;
    return;
  }
  const std::string code = command_.substr(1);
  if (code == "02") {
    if (inLine) {
      if (summary_.lines > 0 && lineLength_ != summary_.lineBytes) {
        Error("a raster line of another width");
        return;
      }
      // The first accepted line sets the width the job's later lines must match.
      if (summary_.lines == 0) summary_.lineBytes = lineLength_;
      ++summary_.lines;
      summary_.dots += lineDots_;
    } else if (!dropping) {
      Error("the end of a raster line that was not started");
    }
    return;
  }
  if (inLine) Error("a raster line cut short");
  if (code == "01") {
    state_ = State::line;
    lineLength_ = lineDots_ = 0;
  } else if (code == "05") {
    ++summary_.jobs;
    summary_.lastJobLines = summary_.lines;
    summary_.lastJobDots = summary_.dots;
    summary_.lines = summary_.lineBytes = summary_.dots = 0;
  } else {
    Error("an unknown raster command");
    state_ = State::skip;
  }
}
