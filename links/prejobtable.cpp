/*
 * Collects the table's text one byte at a time and ignores further bytes once it has ended or
 * overflowed.
 */
#include "links/prejobtable.h"

bool PreJobTable::Feed(BYTE b) {
  if (complete_ || overflow_) return true;
  // Counted before any filtering, so an endless run of NULs also ends.
  if (++seen_ > kMaxBytes) {
    overflow_ = true;
    return true;
  }
  if (b == 0x04) {
    text_ += '\x04';
    complete_ = true;
    return true;
  }
  if (b == 0x00) return false;
  if (b == 0x01) {
    started_ = true;
    return false;
  }
  if (!started_) return false;
  if (text_.size() >= kMaxText) {
    overflow_ = true;
    return true;
  }
  text_ += static_cast<char>(b);
  return false;
}
