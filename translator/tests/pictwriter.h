// Raster pictures as a sender puts them in a Velto job after "PICT2": the 20-byte header
// and the payload, LZW codes or run lengths, 7 bits to a byte. The tests, the fuzz
// targets' seeds and the bench write their pictures with these.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <string>
#include <vector>

namespace pictwriter {

// Bits least significant first, 7 to a byte.
class SevenBits {
 public:
  void Put(unsigned code, int width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    while (count_ >= 7) Byte();
  }
  std::string Finish() {
    if (count_ > 0) Byte();
    return std::move(out_);
  }

 private:
  void Byte() {
    out_ += static_cast<char>(bits_ & 0x7F);
    bits_ >>= 7;
    count_ = count_ > 7 ? count_ - 7 : 0;
  }
  std::uint64_t bits_ = 0;
  int count_ = 0;
  std::string out_;
};

// LZW of the values (each 0-255): a clear first and whenever the dictionary is full, the
// end code last. The code width follows the reader's, which learns each entry one code late.
inline std::string Lzw(const std::vector<int>& values, bool clearFirst = true) {
  SevenBits out;
  std::unordered_map<int, int> dict;  // string code * 256 + character -> code
  int next = 260, readerNext = 260, width = 9, largest = 511;
  bool first = true;
  auto clear = [&] {
    out.Put(256, width);
    dict.clear();
    next = readerNext = 260;
    width = 9;
    largest = 511;
    first = true;
  };
  auto put = [&](int code) {
    out.Put(static_cast<unsigned>(code), width);
    if (first) {
      first = false;
      return;
    }
    if (++readerNext == largest) {
      ++width;
      largest = 2 * largest + 1;
    }
  };
  if (clearFirst) clear();
  int w = -1;
  for (int v : values) {
    v &= 0xFF;
    if (w < 0) {
      w = v;
      continue;
    }
    const auto found = dict.find(w * 256 + v);
    if (found != dict.end()) {
      w = found->second;
      continue;
    }
    put(w);
    if (next < 4095) {
      dict[w * 256 + v] = next++;
    } else {
      clear();
    }
    w = v;
  }
  if (w >= 0) put(w);
  out.Put(257, width);
  return out.Finish();
}

// Run lengths of rows of 255 and 0: each row starts white and ends its own last run.
inline std::string Runs(const std::vector<int>& values, int width) {
  std::string out;
  auto run = [&](long long n) {
    for (; n >= 127; n -= 127) out += '\x7F';
    out += static_cast<char>(n);
  };
  for (std::size_t row = 0; row + static_cast<std::size_t>(width) <= values.size(); row += static_cast<std::size_t>(width)) {
    bool white = true;
    long long n = 0;
    for (int i = 0; i < width; ++i) {
      const bool w = values[row + static_cast<std::size_t>(i)] != 0;
      if (w == white) {
        ++n;
        continue;
      }
      run(n);
      white = w;
      n = 1;
    }
    run(n);
  }
  return out;
}

// The values an LZW picture carries: each row's pixels, then the marker 0 and the row end.
inline std::vector<int> WithRowEnds(const std::vector<int>& pixels, int width) {
  std::vector<int> out;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    out.push_back(pixels[i]);
    if ((i + 1) % static_cast<std::size_t>(width) == 0) {
      out.push_back(0);
      out.push_back(255);
    }
  }
  return out;
}

inline void Field(std::string& s, long value) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((value >> (7 * i)) & 0x7F);
}

// "<size> PICT2 ", the header and the payload, and the line end after it.
inline std::string Command(const std::string& payload, int width, int height, int flags, long pixelWidth = 200000,
                           long pixelHeight = 0) {
  std::string s = std::to_string(payload.size()) + " PICT2 ";
  s += std::string(2, '\0');
  Field(s, width);
  Field(s, height);
  Field(s, pixelWidth);
  Field(s, pixelHeight);
  s += static_cast<char>(flags & 0xFF);
  s += static_cast<char>((flags >> 8) & 0xFF);
  return s + payload + "\r\n";
}

// Flags of an LZW picture (strips and rows marked) and of a run-length one.
constexpr int kLzwFlags = 0x140;
constexpr int kRunFlags = 0x400;

}  // namespace pictwriter
