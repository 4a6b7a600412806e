// The marker input: the file as its fixture, read back as written, and what is refused.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "nestio/nestmarker.h"
#include "nestio/tests/nestiotest.h"

namespace test_nestmarker {
namespace {

using nestiotest::Poly;
using nestiotest::ReadFile;
using nestiotest::TempDir;

// A 4 x 2 box that turns by quarters, three copies, half its tilt to each side; a
// triangle turning by eighths, one copy; on a 60 inch material.
NestMarkerInput Example() {
  NestMarkerInput in;
  in.width = 60.0;
  in.gap = 0.25;
  in.tsalv = in.bsalv = in.lsalv = 0.503;
  in.length = 400.0;
  NestBlock a;
  a.number = 0;
  a.outline = Poly({{0, 0}, {4, 0}, {4, -2}, {0, -2}});
  a.rot = "90";
  a.ltilt = a.rtilt = 5.0;
  a.copies = 3;
  NestBlock b;
  b.number = 1;
  b.outline = Poly({{0, 0}, {3, 0}, {0, 3}});
  b.rot = "45";
  b.copies = 1;
  in.blocks = {a, b};
  return in;
}

}  // namespace

TEST(NestMarkerInput, TheFileMatchesItsFixture) {
  const std::string text = FormatNestMarkerInput(Example());
  // The path is relative, so the result depends on the working directory. ReadFile gives an empty
  // string for a file it can't open, which shows up here as a mismatch.
  EXPECT_EQ(text, ReadFile("data/nest_autonest.dxf"));
  // Every line ends with CR LF and no group value "0" is doubled.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
    }
  EXPECT_EQ(text.find("\r\n0\r\n0\r\n"), std::string::npos);
  // Widths, gaps, salvages and the length carry six decimals, while rotations and tilts are plain:
  // 5.0 is written as 5.
  for (const char* needle : {"WIDTH:60.000000\r\n", "GAP:0.250000\r\n", "TSALV:0.503000\r\n", "BSALV:0.503000\r\n",
                             "LSALV:0.503000\r\n", "LENGTH:400.000000\r\n", "ROT:90\r\n", "ROT:45\r\n",
                             "LTILT:5\r\n", "0\r\nEOF\r\n"})
    EXPECT_NE(text.find(needle), std::string::npos) << needle;
  std::size_t inserts = 0;
  // Each copy is an INSERT of its own, so three boxes and one triangle give 4. Stepping at past
  // the start of a hit keeps find from returning the same one again.
  for (std::size_t at = 0; (at = text.find("INSERT\r\n2\r\n", at)) != std::string::npos; ++at) ++inserts;
  EXPECT_EQ(inserts, 4u);
}

TEST(NestMarkerInput, ReadsBackAsWritten) {
  TempDir dir;
  const NestMarkerInput in = Example();
  ASSERT_TRUE(WriteNestMarkerInput(dir.file(kNestMarkerFileName), in));
  NestMarkerInput back;
  std::string err;
  ASSERT_TRUE(ReadNestMarkerInput(dir.file(kNestMarkerFileName), back, err)) << err;
  EXPECT_EQ(back.unit, "INCH");
  EXPECT_DOUBLE_EQ(back.width, 60.0);
  EXPECT_DOUBLE_EQ(back.gap, 0.25);
  EXPECT_DOUBLE_EQ(back.tsalv, 0.503);
  EXPECT_DOUBLE_EQ(back.bsalv, 0.503);
  EXPECT_DOUBLE_EQ(back.lsalv, 0.503);
  EXPECT_DOUBLE_EQ(back.length, 400.0);
  // Blocks are compared by position, so their order in the file counts. The sizes are asserted
  // first, here and for the outlines, because the loops index both sides by the expected size.
  ASSERT_EQ(back.blocks.size(), in.blocks.size());
  for (std::size_t b = 0; b < in.blocks.size(); ++b) {
    const NestBlock& want = in.blocks[b];
    const NestBlock& got = back.blocks[b];
    EXPECT_EQ(got.number, want.number);
    EXPECT_EQ(got.copies, want.copies);
    EXPECT_EQ(got.rot, want.rot);
    EXPECT_DOUBLE_EQ(got.ltilt, want.ltilt);
    EXPECT_DOUBLE_EQ(got.rtilt, want.rtilt);
    // Both counts include the closing point that Poly adds: 5 for the box, 4 for the triangle.
    ASSERT_EQ(got.outline.GetSize(), want.outline.GetSize());
    for (int i = 0; i < want.outline.GetSize(); ++i) EXPECT_EQ(got.outline[i], want.outline[i]);
  }
}

TEST(NestMarkerInput, RotationTextOfEachConstraint) {
  // An unknown constraint allows no rotation instead of repeating the previous text.
  const struct { int constraint; const char* text; } cases[] = {
      {0, "45"}, {1, "45"}, {2, "90"}, {3, "180"}, {4, "0"}, {5, "0"}, {-1, "0"}};
  for (const auto& c : cases) EXPECT_STREQ(NestRotText(c.constraint), c.text) << c.constraint;
}

TEST(NestMarkerInput, MalformedFilesAreRefused) {
  // These parts use bare line feeds where the writer puts CR LF, so the parser has to take both.
  const std::string head = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nTESSALY_SETTINGS\n1\nWIDTH:60\n0\nENDSEC\n";
  // The block has three vertices, (0,0), (4,0) and (4,2), and does not repeat the first one at its
  // end.
  const std::string block = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n0\n0\nPOLYLINE\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n"
                            "4\n20\n0\n0\nVERTEX\n10\n4\n20\n2\n0\nSEQEND\n0\nENDBLK\n0\nENDSEC\n";
  const std::string tail = "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\n0\n0\nENDSEC\n0\nEOF\n";
  NestMarkerInput in;
  std::string err;
  // The unbroken file has to parse, otherwise the refusals below would say nothing about the
  // change made in each.
  ASSERT_TRUE(ParseNestMarkerInput(head + block + tail, in, err)) << err;
  EXPECT_EQ(in.blocks.at(0).copies, 1);
  EXPECT_EQ(in.blocks.at(0).outline.GetSize(), 4);  // closed again

  // Changes the first match only, in a copy. When the pattern is absent, find gives npos and
  // replace throws std::out_of_range, so an outdated pattern can't pass as an unchanged file.
  auto replace = [](std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The value 1e300 is a finite double, so refusing it takes a range limit and not just a test for
  // a number.
  const std::string cases[] = {
      head + block,                                                 // ends early
      replace(head, "WIDTH:60", "WIDTH:nan") + block + tail,        // not a number
      replace(head, "WIDTH:60", "WIDTH:0") + block + tail,          // no strip
      head + replace(block, "10\n4\n20\n0", "10\n1e300\n20\n0") + tail,  // huge
      head + replace(block, "10\n4\n20\n2\n", "") + tail,           // vertex without y
      head + block + replace(tail, "INSERT\n2\n0", "INSERT\n2\n7"),  // unknown block
      head + replace(block, "0\nSEQEND\n", "") + tail,              // open polyline
      head + block + block + tail,                                  // block twice
      std::string("0\nSECTION\n2\nOBJECTS\n0\nENDSEC\n0\nEOF\n"),
      std::string("not a dxf"),
  };
  for (const std::string& text : cases) {
    NestMarkerInput out;
    // Cleared so that a message left by the previous case can't satisfy the check below.
    err.clear();
    EXPECT_FALSE(ParseNestMarkerInput(text, out, err)) << text;
    EXPECT_FALSE(err.empty());
  }
}

}  // namespace test_nestmarker
