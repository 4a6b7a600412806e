/*
 * Unpacks picture payloads, LZW codes or run lengths, into pixel values passed one by one to the
 * emitter's PictureData. Unfinished codes and run lengths stay in members between calls, so Decode
 * picks up where the previous piece of data ended. Completion is latched in ended_: after an end
 * code, an answer of 3 or a full picture, later calls consume nothing and report kComplete.
 */
#include "translator/pictdecoder.h"

#include "translator/jobemitter.h"

// A 100 by 50 raster with 2 extra values per row gives 102 * 50 = 5100; -1 means no limit.
long long PictDecoder::Limit(int perRowExtra) const {
  if (target_.rasterWidth < 1 || target_.rasterHeight < 1) return -1;
  return (static_cast<long long>(target_.rasterWidth) + perRowExtra) * target_.rasterHeight;
}

// --- LZW ---

LzwPictDecoder::LzwPictDecoder(JobEmitter& target) : PictDecoder(target) {
  for (int i = 0; i < kEntries; ++i) dict_[i] = {kNone, kEndOfChain, static_cast<std::uint8_t>(i & 0xFF)};
  Clear();
}

// bits_ and bitCount_ are left alone, because bits already read after the clear code belong to the
// next code. Entries from 260 up keep stale contents, which the check against next_ hides.
void LzwPictDecoder::Clear() {
  for (int i = 0; i < 256; ++i) dict_[i] = {kNone, kEndOfChain, static_cast<std::uint8_t>(i)};
  next_ = kFirstFree;
  width_ = 9;
  largest_ = 511;
  cursor_ = kNone;
  previous_ = -1;
}

int LzwPictDecoder::Root(int code) const {
  while (dict_[code].prefix != kNone) code = dict_[code].prefix;
  return code;
}

// Strings with a common prefix share their links, so one string must be walked to its end before
// the next call here.
int LzwPictDecoder::Chain(int code) {
  dict_[code].link = kEndOfChain;
  while (dict_[code].prefix != kNone) {
    const int p = dict_[code].prefix;
    dict_[p].link = code;
    code = p;
  }
  return code;
}

// A stream must clear the dictionary before it would pass its last entry.
bool LzwPictDecoder::Add(int prefix, int ch) {
  if (next_ >= kEntries) return false;
  dict_[next_] = {prefix, kEndOfChain, static_cast<std::uint8_t>(ch)};
  ++next_;
  // Adding entry 510 makes next_ 511, so the codes that follow are read with 10 bits and largest_
  // becomes 1023.
  if (next_ == largest_) {
    ++width_;
    largest_ = 2 * largest_ + 1;
  }
  return true;
}

int LzwPictDecoder::Decode(int* status, const unsigned char* data, int length) {
  *status = kMore;
  if (ended_) {
    *status = kComplete;
    return 0;
  }
  const long long limit = Limit(2);
  int used = 0;
  for (;;) {
    // The rest of the current string first.
    while (cursor_ != kNone && cursor_ != kEndOfChain) {
      if (limit >= 0 && handed_ >= limit) {
        ended_ = true;
        *status = kComplete;
        return used;
      }
      const int value = dict_[cursor_].ch;
      cursor_ = dict_[cursor_].link;
      ++handed_;
      const int answer = target_.PictureData(value);
      if (answer == -1) {
        *status = kFault;
        return used;
      }
      if (answer == 3) {
        ended_ = true;
        *status = kComplete;
        return used;
      }
    }
    while (bitCount_ < width_ && used < length) {
      bits_ |= static_cast<std::uint32_t>(data[used++] & 0x7F) << bitCount_;
      bitCount_ += 7;
    }
    if (bitCount_ < width_) return used;
    const int code = static_cast<int>(bits_ & ((1u << width_) - 1));
    bits_ >>= width_;
    bitCount_ -= width_;
    if (code == kEndOfData) {
      bits_ = 0;
      bitCount_ = 0;
      ended_ = true;
      *status = kComplete;
      return used;
    }
    if (code == kClear) {
      Clear();
      continue;
    }
    const bool known = code < 256 || (code >= kFirstFree && code < next_);
    int string;
    if (known) {
      if (previous_ >= 0 && !Add(previous_, dict_[Root(code)].ch)) {
        *status = kFault;
        return used;
      }
      string = code;
    } else if (code == next_ && previous_ >= 0) {
      // The string of the previous code and its own first character.
      if (!Add(previous_, dict_[Root(previous_)].ch)) {
        *status = kFault;
        return used;
      }
      // With 65 as the previous code and next_ at 260, code 260 becomes the entry {65, 65} and
      // yields 65, 65.
      string = next_ - 1;
    } else {
      // Beyond the dictionary, a reserved code, or a new code with nothing before it.
      *status = kFault;
      return used;
    }
    previous_ = code;
    cursor_ = Chain(string);
  }
}

// --- run lengths ---

int PlainPictDecoder::Decode(int* status, const unsigned char* data, int length) {
  *status = kMore;
  if (ended_) {
    *status = kComplete;
    return 0;
  }
  const long long limit = Limit(0);
  const int width = target_.rasterWidth, height = target_.rasterHeight;
  int used = 0;
  while (used < length) {
    const int b = data[used++] & 0x7F;
    run_ += b;
    if (b == 127) continue;
    // A length of 0 hands on nothing but still flips the colour, which lets a row begin black.
    // value holds for the whole run, even when black_ changes at a row's end.
    const int value = black_ ? 0 : 255;
    for (long long n = run_; n > 0; --n) {
      if (limit >= 0 && handed_ >= limit) {
        ended_ = true;
        *status = kComplete;
        return used;
      }
      ++handed_;
      if (target_.PictureData(value) == -1) ++faults_;
      if (width < 1 || ++column_ < width) continue;
      // The row's end: the marker, then the end value the emitter answers.
      column_ = 0;
      // These two calls are not counted in handed_, which is why the limit here has no extra per
      // row.
      target_.PictureData(0);
      const int answer = target_.PictureData(255);
      ++rows_;
      black_ = true;  // the next run starts the new row white
      if (answer == 3 || (height > 0 && rows_ >= height)) {
        ended_ = true;
        *status = kComplete;
        return used;
      }
    }
    run_ = 0;
    black_ = !black_;
  }
  return used;
}
