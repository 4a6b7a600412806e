// Reply lines cut from the received texts, and the numbers of a position reply.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "links/rxlines.h"

namespace test_rxlines {
namespace {

std::vector<std::string> Split(std::initializer_list<std::string_view> chunks, RxLineSplitter& s) {
  std::vector<std::string> lines;
  std::string line;
  for (auto c : chunks) {
    s.Append(c);
    while (s.Next(line)) lines.push_back(line);
  }
  return lines;
}

}  // namespace

TEST(ReplyLines, ChunksAreCutAtLineFeeds) {
  RxLineSplitter s;
  EXPECT_EQ(Split({"PL", "OT\r", "\nSTART\n"}, s), (std::vector<std::string>{"PLOT\r\n", "START\n"}));
  EXPECT_EQ(s.Pending(), "");
  // A CR right after the LF belongs to the line; the text ends at its first NUL.
  RxLineSplitter t;
  EXPECT_EQ(Split({"ENDTABLE\n\rXY", std::string_view("\0\n", 2), " 1 (3,4)\n"}, t),
            (std::vector<std::string>{"ENDTABLE\n\r", "XY 1 (3,4)\n"}));
}

TEST(ReplyLines, TextWithoutALineFeedIsHeldOnlyUpToTheLimit) {
  RxLineSplitter s;
  const std::string flood(RxLineSplitter::kMaxPending + 904, 'x');
  const auto lines = Split({flood, "y\nOK\n"}, s);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(RxLineSplitter::kMaxPending, 'x'));
  EXPECT_EQ(lines[1], std::string(904, 'x') + "y\n");
  EXPECT_EQ(lines[2], "OK\n");
  // A line feed that comes after the limit is reached does not make the line longer.
  RxLineSplitter t;
  const std::string nearly(RxLineSplitter::kMaxPending - 2, 'x');
  EXPECT_EQ(Split({nearly, "xxxxx\r\n"}, t), (std::vector<std::string>{nearly + "xx", "xxx\r\n"}));
  RxLineSplitter u;
  const std::string full(RxLineSplitter::kMaxPending - 1, 'x');
  EXPECT_EQ(Split({full, "\n\rOK\n"}, u), (std::vector<std::string>{full + "\n", "\rOK\n"}));
}

TEST(PositionReply, NumbersAreReadAsTheScannerReadsThemAndNeverOverflow) {
  struct Case {
    const char* line;
    int count;
    int first, second;
  } cases[] = {
      {"XY 1 (1016,2032,0,0,4)\r\n", 5, 1016, 2032},
      {"XY 1 (1016,2032)", 2, 1016, 2032},
      {"XY1(7", 1, 7, 0},
      {"XY \t 1\t( -5,+6", 2, -5, 6},
      {"XY 1 (-2147483648,2147483647", 2, -2147483648, 2147483647},
      {"XY 1 (2147483648,5", 0, 0, 0},
      {"XY 1 (1,99999999999999999999999", 1, 1, 0},
      {"XY 1 (1 ,2", 1, 1, 0},
      {"XY 2 (1,2", 0, 0, 0},
      {"XY 1 (", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const Case& k : cases) {
    int v[5] = {};
    EXPECT_EQ(ScanXYReply(k.line, v), k.count) << k.line;
    if (k.count >= 1) {
      EXPECT_EQ(v[0], k.first) << k.line;
    }
    if (k.count >= 2) {
      EXPECT_EQ(v[1], k.second) << k.line;
    }
  }
}

TEST(PositionReply, AgreesWithTheCLibraryOnRandomReplies) {
  std::mt19937 rng(23);
  const std::string alphabet = "XY 1(,-+0123456789\t";
  for (int n = 0; n < 20000; ++n) {
    // Mostly well-formed heads, so that the numbers get read.
    std::string line = rng() % 4 ? "XY 1 (" : "";
    const int len = static_cast<int>(rng() % 24);
    int digits = 0;
    for (int i = 0; i < len; ++i) {
      char c = alphabet[rng() % alphabet.size()];
      // Runs of at most nine digits stay inside int, where the C library is defined.
      digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
      if (digits > 9) c = ',', digits = 0;
      line += c;
    }
    int ours[5] = {}, theirs[5] = {};
    const int got = ScanXYReply(line, ours);
    int want = std::sscanf(line.c_str(), "XY 1 (%d,%d,%d,%d,%d", &theirs[0], &theirs[1], &theirs[2],
                           &theirs[3], &theirs[4]);
    if (want < 0) want = 0;
    ASSERT_EQ(got, want) << "'" << line << "'";
    for (int i = 0; i < got; ++i) ASSERT_EQ(ours[i], theirs[i]) << line;
  }
}

}  // namespace test_rxlines
