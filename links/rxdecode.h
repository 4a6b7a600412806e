// Received bytes as the port delivers them. The terminal line discipline marks what
// the line got wrong (PARMRK): "\377 \377" is a data byte 0xFF, "\377 \0 X" a byte X that
// came with a parity or framing error, "\377 \0 \0" a break. The decoder takes the marks
// out, keeps a sequence cut by a read for the next one, and reports the line errors.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

class RxMarkDecoder {
 public:
  // Appends the data bytes of raw to out and returns the CE_ error bits met. A byte
  // with a parity or framing error is kept (as the controllers' hosts expect); a break
  // gives no byte. parityOn names the error CE_RXPARITY, else CE_FRAME.
  DWORD Feed(const BYTE* raw, std::size_t n, std::vector<BYTE>& out, bool parityOn);
  // Forgets a partial sequence (the input was purged).
  void Reset() { state_ = kPlain; }

 private:
  enum State { kPlain, kAfterMark, kAfterMarkNul };
  State state_ = kPlain;
};
