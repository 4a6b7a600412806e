// Decoders of a picture's payload, the binary data after a job's "PICT2" command. Both
// read 7 useful bits per byte: LZW codes of 9 to 13 bits, or run lengths of alternating
// white (255) and black (0) pixels. Each decoded value goes to the emitter's PictureData.
#pragma once

#include <cstdint>

class JobEmitter;

class PictDecoder {
 public:
  // Statuses of Decode.
  enum { kMore = 200, kComplete = 201, kFault = 205 };

  explicit PictDecoder(JobEmitter& target) : target_(target) {}
  virtual ~PictDecoder() = default;
  PictDecoder(const PictDecoder&) = delete;
  PictDecoder& operator=(const PictDecoder&) = delete;

  // Decodes data[0, length): *status kMore, kComplete or kFault. Answers the bytes
  // consumed; a code or run length begun at the end of the data is kept for the next call,
  // so a picture may arrive in any number of pieces.
  virtual int Decode(int* status, const unsigned char* data, int length) = 0;

  long long Handed() const { return handed_; }

 protected:
  // Values a picture of the emitter's raster holds at most; no limit while it is unknown.
  long long Limit(int perRowExtra) const;

  JobEmitter& target_;
  long long handed_ = 0;
};

// LZW codes, least significant bit first, starting at 9 bits; 256 clears the dictionary,
// 257 ends the data. A string is handed on without a stack: its entries are linked forward
// once per code and walked.
class LzwPictDecoder : public PictDecoder {
 public:
  static constexpr int kEntries = 4096;

  explicit LzwPictDecoder(JobEmitter& target);
  int Decode(int* status, const unsigned char* data, int length) override;

 private:
  enum { kNone = 32768, kEndOfChain = 16384, kClear = 256, kEndOfData = 257, kFirstFree = 260 };
  struct Entry {
    std::int32_t prefix;
    std::int32_t link;
    std::uint8_t ch;
  };
  void Clear();
  // The first character of code's string.
  int Root(int code) const;
  // Links code's string forward from its root; answers the root.
  int Chain(int code);
  bool Add(int prefix, int ch);

  Entry dict_[kEntries];
  int next_ = kFirstFree;
  int width_ = 9;
  int largest_ = 511;
  int cursor_ = kNone;  // the entry whose character is handed on next
  int previous_ = -1;   // -1: the next code is the first after a clear
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  bool ended_ = false;
};

// Run lengths: a length is the sum of its bytes while each is 127 (127, 127, 5 is 259).
// Runs alternate between white and black; every row starts white, and the decoder marks
// each row's end at the emitter's raster width.
class PlainPictDecoder : public PictDecoder {
 public:
  explicit PlainPictDecoder(JobEmitter& target) : PictDecoder(target) {}
  int Decode(int* status, const unsigned char* data, int length) override;

  int Faults() const { return faults_; }

 private:
  bool black_ = false;  // the colour of the run whose length is read next
  long long run_ = 0;   // the sum of a run length's bytes read so far
  int column_ = 0;
  int rows_ = 0;
  int faults_ = 0;
  bool ended_ = false;
};
