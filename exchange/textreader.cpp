/*
 * Raw refills a 64 KiB buffer, Get folds line ends and counts lines over it, and Unget stacks
 * characters that Get returns, last in first out, before reading on.
 */
#include "exchange/textreader.h"

#include "platform/file.h"

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

TextCharReader::TextCharReader(CFile& in) : in_(in), buf_(kChunk) {}

int TextCharReader::Raw() {
  if (pos_ == end_) {
    if (eof_) return kEnd;
    pos_ = 0;
    end_ = in_.Read(buf_.data(), static_cast<unsigned>(buf_.size()));
    if (end_ == 0) {
      eof_ = true;
      return kEnd;
    }
  }
  return static_cast<unsigned char>(buf_[pos_++]);
}

int TextCharReader::Get() {
  int c;
  if (!back_.empty()) {
    c = back_.back();
    back_.pop_back();
  } else {
    c = Raw();
    if (c == '\r') {
      // For '\r' then 'B', '\r' is returned and 'B' waits in back_; at the end of the file nothing
      // is queued.
      const int next = Raw();
      if (next == '\n')
        c = '\n';
      else if (next != kEnd)
        back_.push_back(next);
    }
  }
  if (c == '\n') ++line_;
  return c;
}

void TextCharReader::Unget(int c) {
  if (c == kEnd) return;
  if (c == '\n') --line_;
  back_.push_back(c);
}

int TextCharReader::Peek() {
  const int c = Get();
  Unget(c);
  return c;
}
