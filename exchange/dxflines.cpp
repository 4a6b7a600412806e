/*
 * Buffers a stream in chunks and hands out bounded pieces of its lines, then parses their numbers.
 * ReadLine refills when fewer than two bytes are unread.
 */
#include "exchange/dxflines.h"

#include <climits>
#include <cstring>

#include "platform/file.h"

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

// The extra byte leaves room for a whole chunk beside one carried-over byte, so Fill never asks
// for zero bytes and mistakes the answer for the end.
DxfLineReader::DxfLineReader(CFile& in) : in_(in), buf_(kChunk + 1) {}

// Keeps the unread bytes and appends what the stream has next.
bool DxfLineReader::Fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  const UINT n = in_.Read(buf_.data() + end_, static_cast<UINT>(buf_.size() - end_));
  if (n == 0) {
    eof_ = true;
    return false;
  }
  end_ += n;
  return true;
}

bool DxfLineReader::ReadLine(std::string& out, std::size_t max) {
  out.clear();
  bool any = false;
  while (out.size() < max) {
    // A carriage return needs the byte after it in the buffer.
    if (end_ - pos_ < 2 && !eof_) Fill();
    if (pos_ == end_) break;
    char c = buf_[pos_++];
    any = true;
    // The pair counts as one character towards max; a lone carriage return is kept.
    if (c == '\r' && pos_ < end_ && buf_[pos_] == '\n') c = buf_[pos_++];
    out.push_back(c);
    if (c == '\n') break;
  }
  return any;
}

long DxfParseLong(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' ||
                          s[i] == '\f' || s[i] == '\v'))
    ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const int d = s[i] - '0';
    // Tested before multiplying, so v cannot overflow. Were LONG_MAX 127, 12 then 8 would
    // saturate, as 12 > 119 / 10 = 11.
    if (v > (LONG_MAX - d) / 10) {
      v = LONG_MAX;
      break;
    }
    v = v * 10 + d;
  }
  return neg ? -v : v;
}

