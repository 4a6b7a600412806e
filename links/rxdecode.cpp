/*
 * Steps through the marked input one byte at a time; FF 00 41 gives 41 and an error bit, while FF
 * 41 gives both bytes and no error.
 */
#include "links/rxdecode.h"

#include "links/commtypes.h"

DWORD RxMarkDecoder::Feed(const BYTE* raw, std::size_t n, std::vector<BYTE>& out, bool parityOn) {
  // Bits gather over the whole call, so the caller learns that an error occurred, not where or how
  // often.
  DWORD errors = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const BYTE b = raw[i];
    switch (state_) {
      case kPlain:
        if (b == 0xFF)
          state_ = kAfterMark;
        else
          out.push_back(b);
        break;
      case kAfterMark:
        if (b == 0xFF) {
          out.push_back(0xFF);
          state_ = kPlain;
        } else if (b == 0x00) {
          state_ = kAfterMarkNul;
        } else {
          // Not a mark the discipline writes; keep both bytes rather than lose one.
          out.push_back(0xFF);
          out.push_back(b);
          state_ = kPlain;
        }
        break;
      case kAfterMarkNul:
        if (b == 0x00) {
          errors |= CE_BREAK;
        } else {
          errors |= parityOn ? CE_RXPARITY : CE_FRAME;
          out.push_back(b);
        }
        state_ = kPlain;
        break;
    }
  }
  return errors;
}
