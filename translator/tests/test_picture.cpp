// The picture payload decoders and the raster they fill: LZW codes and their dictionary,
// run lengths and their rows, streams that would overrun, any split of the data, and the
// tiles of a raster.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "translator/pictdecoder.h"
#include "translator/pictureraster.h"
#include "translator/tests/pictwriter.h"
#include "translator/veltoemitter.h"

namespace test_picture {
namespace {

// An emitter that keeps every value a decoder hands it.
struct Recorder : VeltoCommandEmitter {
  explicit Recorder(int width = 0, int height = 0) : VeltoCommandEmitter(nullptr, nullptr) {
    rasterWidth = width;
    rasterHeight = height;
  }
  int PictureData(int v) override {
    values.push_back(v);
    return answer ? answer(v) : 0;
  }
  std::vector<int> values;
  std::function<int(int)> answer;
};

struct Decoded {
  int status = 0;
  std::vector<int> values;
  std::size_t consumed = 0;
};

// Decodes the data in pieces of the given sizes (the last piece takes the rest).
template <class Decoder>
Decoded Decode(const std::string& data, Recorder& r, const std::vector<std::size_t>& pieces = {}) {
  Decoder d(r);
  Decoded out;
  std::size_t at = 0;
  for (std::size_t i = 0; at <= data.size(); ++i) {
    const std::size_t n = i < pieces.size() ? std::min(pieces[i], data.size() - at) : data.size() - at;
    const int used = d.Decode(&out.status, reinterpret_cast<const unsigned char*>(data.data() + at), static_cast<int>(n));
    out.consumed += static_cast<std::size_t>(used);
    at += n;
    if (out.status != PictDecoder::kMore || at == data.size()) break;
  }
  out.values = r.values;
  return out;
}

// Codes packed at given widths, 7 bits a byte.
std::string Codes(const std::vector<std::pair<int, int>>& codesAndWidths) {
  pictwriter::SevenBits bits;
  for (const auto& [code, width] : codesAndWidths) bits.Put(static_cast<unsigned>(code), width);
  return bits.Finish();
}

TEST(Lzw, AStringThatRepeats) {
  Recorder r;
  const std::string data("\x00\x06\x22\x08\x02\x03\x04", 7);
  EXPECT_EQ(Codes({{256, 9}, {65, 9}, {66, 9}, {260, 9}, {257, 9}}), data);
  const Decoded d = Decode<LzwPictDecoder>(data, r);
  EXPECT_EQ(d.status, PictDecoder::kComplete);
  EXPECT_EQ(d.values, (std::vector<int>{65, 66, 65, 66}));
  // The code the dictionary is about to learn: the last string and its own first character.
  Recorder k;
  EXPECT_EQ(Decode<LzwPictDecoder>(Codes({{256, 9}, {65, 9}, {260, 9}, {257, 9}}), k).values,
            (std::vector<int>{65, 65, 65}));
}

TEST(Lzw, TheCodeWidthGrowsWhenEntry510IsAdded) {
  // After a clear, 252 codes add entries 260 to 510; the next code is read in 10 bits.
  std::vector<std::pair<int, int>> codes = {{256, 9}};
  for (int i = 0; i < 252; ++i) codes.push_back({i % 2 ? 66 : 65, 9});
  codes.push_back({260, 10});  // "AB"
  codes.push_back({257, 10});
  Recorder r;
  const Decoded d = Decode<LzwPictDecoder>(Codes(codes), r);
  EXPECT_EQ(d.status, PictDecoder::kComplete);
  ASSERT_EQ(d.values.size(), 254u);
  EXPECT_EQ(d.values[252], 65);
  EXPECT_EQ(d.values[253], 66);
}

// Ten thousand codes without a clear would fill the dictionary past its 4,096 entries: the
// stream is refused at the first code that has no room.
TEST(Lzw, AStreamThatNeverClearsIsRefused) {
  std::vector<std::pair<int, int>> codes;
  int next = 260, width = 9, largest = 511;
  for (int i = 0; i < 10000; ++i) {
    codes.push_back({i % 2 ? 66 : 65, width});
    if (i > 0 && next < 4096 && ++next == largest) ++width, largest = 2 * largest + 1;
  }
  Recorder r;
  const Decoded d = Decode<LzwPictDecoder>(Codes(codes), r);
  EXPECT_EQ(d.status, PictDecoder::kFault);
  EXPECT_EQ(d.values.size(), 3837u);  // the first code and one per entry 260 to 4095
}

TEST(Lzw, CodesItCannotKnowAreRefused) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> codes;
    std::size_t values;
  } cases[] = {
      {"beyond the next code", {{256, 9}, {65, 9}, {300, 9}}, 1},
      {"a reserved code", {{256, 9}, {65, 9}, {258, 9}}, 1},
      {"the next code with nothing before it", {{256, 9}, {260, 9}}, 0},
  };
  for (const auto& c : cases) {
    Recorder r;
    const Decoded d = Decode<LzwPictDecoder>(Codes(c.codes), r);
    EXPECT_EQ(d.status, PictDecoder::kFault) << c.what;
    EXPECT_EQ(d.values.size(), c.values) << c.what;
  }
  // The emitter's answers stop it: -1 a fault, 3 the picture complete.
  for (int answer : {-1, 3}) {
    Recorder r;
    r.answer = [&](int) { return answer; };
    const Decoded d = Decode<LzwPictDecoder>(Codes({{256, 9}, {65, 9}, {66, 9}, {257, 9}}), r);
    EXPECT_EQ(d.status, answer < 0 ? PictDecoder::kFault : PictDecoder::kComplete);
    EXPECT_EQ(d.values.size(), 1u);
  }
  // A picture of known size ends with its last value, end code or not.
  Recorder sized(2, 1);
  const Decoded d = Decode<LzwPictDecoder>(pictwriter::Lzw({1, 2, 0, 255, 7, 7, 7}), sized);
  EXPECT_EQ(d.status, PictDecoder::kComplete);
  EXPECT_EQ(d.values, (std::vector<int>{1, 2, 0, 255}));
}

// Any values, encoded and split anywhere, decode to themselves.
TEST(Lzw, AnySplitOfAnyStreamDecodesTheSame) {
  std::mt19937 rng(48);
  for (int round = 0; round < 25; ++round) {
    const int n = static_cast<int>(rng() % 12000);
    std::vector<int> values(static_cast<std::size_t>(n));
    const int kinds = 2 + static_cast<int>(rng() % 200);
    for (int& v : values) v = rng() % 4 ? static_cast<int>(rng() % static_cast<unsigned>(kinds)) : 255;
    const std::string data = pictwriter::Lzw(values);
    std::vector<std::size_t> pieces;
    for (std::size_t left = data.size(); left > 0;) {
      const std::size_t p = 1 + rng() % 9;
      pieces.push_back(p);
      left -= std::min(left, p);
    }
    Recorder whole, split;
    const Decoded a = Decode<LzwPictDecoder>(data, whole), b = Decode<LzwPictDecoder>(data, split, pieces);
    ASSERT_EQ(a.status, PictDecoder::kComplete) << round;
    ASSERT_EQ(a.values, values) << round;
    ASSERT_EQ(b.status, PictDecoder::kComplete) << round;
    ASSERT_EQ(b.values, values) << round;
  }
}

TEST(Runs, RunsAlternateFromWhite) {
  Recorder r;
  EXPECT_EQ(Decode<PlainPictDecoder>(std::string("\x03\x02"), r).values, (std::vector<int>{255, 255, 255, 0, 0}));
  Recorder big;
  const Decoded d = Decode<PlainPictDecoder>(std::string("\x7f\x7f\x05\x01"), big);
  ASSERT_EQ(d.values.size(), 260u);
  EXPECT_EQ(d.values[258], 255);
  EXPECT_EQ(d.values[259], 0);
  // A run length split between buffers is one run.
  Recorder split;
  EXPECT_EQ(Decode<PlainPictDecoder>(std::string("\x7f\x7f\x05\x01"), split, {1, 1, 1}).values, d.values);
}

TEST(Runs, RowsEndAtTheRasterWidthAndThePictureAtItsHeight) {
  // Rows of five: each ends with the marker and the end value, and starts white again.
  Recorder r(5, 2);
  const Decoded d = Decode<PlainPictDecoder>(std::string("\x03\x02\x01\x04\x09", 5), r);
  EXPECT_EQ(d.status, PictDecoder::kComplete);
  EXPECT_EQ(d.values, (std::vector<int>{255, 255, 255, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 255}));
  EXPECT_EQ(d.consumed, 4u);  // complete before its last byte
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    const int width = 1 + static_cast<int>(rng() % 400), height = 1 + static_cast<int>(rng() % 30);
    std::vector<int> pixels(static_cast<std::size_t>(width * height));
    int colour = 255;
    for (int& p : pixels) {
      if (rng() % 9 == 0) colour ^= 255;
      p = colour;
    }
    const std::string data = pictwriter::Runs(pixels, width);
    std::vector<std::size_t> pieces(data.size(), 1);
    Recorder a(width, height), b(width, height);
    const Decoded whole = Decode<PlainPictDecoder>(data, a), bytes = Decode<PlainPictDecoder>(data, b, pieces);
    ASSERT_EQ(whole.status, PictDecoder::kComplete);
    ASSERT_EQ(whole.values, pictwriter::WithRowEnds(pixels, width)) << round;
    ASSERT_EQ(bytes.values, whole.values) << round;
  }
}

TEST(Raster, TilesAnswerWhereEachValueGoes) {
  EXPECT_EQ(PictureRaster::Make(7, 3, 0, 3, 1, false), nullptr);
  EXPECT_EQ(PictureRaster::Make(0, 3, 3, 3, 1, false), nullptr);
  EXPECT_EQ(PictureRaster::Make(1 << 28, 1, 1 << 30, 1, 1, false), nullptr);  // too wide a raster
  auto r = PictureRaster::Make(7, 3, 3, 3, 1, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Tile(), 3);
  EXPECT_EQ(r->Width(), 3);
  EXPECT_EQ(r->Height(), 1);
  int rows = 0;
  std::vector<int> answers;
  const int row[7] = {10, 20, 30, 40, 50, 60, 70};
  for (int y = 0; y < 3; ++y) {
    for (int v : row) answers.push_back(r->Take(v + y, &rows));
    answers.push_back(r->Take(0, &rows));
    answers.push_back(r->Take(255, &rows));
  }
  // Left to right, then right to left from the last group of one column.
  EXPECT_EQ(answers, (std::vector<int>{0, -2, -2, 0, -2, -2, 0, -3, 1, 0, 0, -2, -2, 0, -2, -2, -3, 1,
                                       0, -2, -2, 0, -2, -2, 0, -3, 3}));
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(r->RowsLeft(), 0);
  const std::uint8_t* px = r->Rows();
  EXPECT_EQ(px[0], 71);  // the largest of its tile: the second row ran back
  EXPECT_EQ(px[2], 72);
  // A wrong row end is a fault; the mean of mode 2 counts the values its tile had.
  auto m = PictureRaster::Make(3, 2, 2, 2, 2, false);
  ASSERT_EQ(m->Tile(), 2);
  for (int v : {10, 20, 255, 0}) m->Take(v, &rows);
  EXPECT_EQ(m->Take(7, &rows), -1);
  for (int v : {30, 41, 100, 0, 255}) m->Take(v, &rows);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(m->Rows()[0], 25);   // (10 + 20 + 30 + 41) / 4, rounded
  EXPECT_EQ(m->Rows()[1], 178);  // (255 + 100) / 2, rounded
}

}  // namespace
}  // namespace test_picture
