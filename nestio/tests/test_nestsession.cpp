// The session file: pieces read, bad ones dropped, and where each lands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nestio/nestsession.h"
#include "nestio/tests/nestiotest.h"

namespace test_nestsession {

using nestiotest::Poly;

namespace {

std::string Piece(const char* number, const char* rotation, const char* flip, const char* first,
                  const char* second = "(0, 0)", const char* third = nullptr) {
  std::string s = "BEGIN_PIECE\n";
  s += std::string("  PIECE ") + number + "\n  NAME x\n  ROTATION " + rotation + "\n\tFLIP " + flip + "\n";
  s += std::string("  OFFSET ") + first + "\n  SHIFT " + second + "\n";
  s += third ? std::string("  PP_SHIFTS ") + third + "\n" : std::string("  OTHER (9, 9)\n");
  return s;
}

}  // namespace

TEST(NestSession, ReferencePointFollowsTheTurnedBox) {
  const CPoly box = Poly({{0, 0}, {4, 0}, {4, -2}, {0, -2}});
  NestSession s;
  ASSERT_TRUE(ParseNestSession(Piece("0", "0", "0", " (10, 5)") + "END_MARKER\n", s));
  ASSERT_EQ(s.pieces.size(), 1u);
  EXPECT_TRUE(s.ended);
  NestPlacement p = NestPlacementFor(s.pieces[0], box);
  EXPECT_NEAR(p.position.x, 3.9370079, 1e-12);
  EXPECT_NEAR(p.position.y, -1.9685040, 1e-7);
  EXPECT_EQ(p.angle, 0.0);

  // All three offsets add up; the third only after PP_SHIFTS.
  ASSERT_TRUE(ParseNestSession(Piece("0", "90000", "0", "(10, 5)", "(1, 1)", "(2, 3)"), s));
  p = NestPlacementFor(s.pieces[0], box);
  EXPECT_DOUBLE_EQ(p.angle, -M_PI / 2);
  // Turned by -90 degrees the box is x -2..0, y -4..0.
  EXPECT_NEAR(p.position.x, 13 * kNestSessionScale + 2.0, 1e-12);
  EXPECT_NEAR(p.position.y, -9 * kNestSessionScale, 1e-12);
  ASSERT_TRUE(ParseNestSession(Piece("0", "0", "0", "(10, 5)", "(1, 1)"), s));
  EXPECT_EQ(s.pieces[0].offset[2], point2d(0, 0));

  // A flipped copy's box is the mirrored one.
  const CPoly right = Poly({{1, 0}, {4, 0}, {4, -2}, {1, -2}});
  ASSERT_TRUE(ParseNestSession(Piece("0", "0", "1", "(10, 5)"), s));
  p = NestPlacementFor(s.pieces[0], right);
  EXPECT_TRUE(p.vflip);
  EXPECT_NEAR(p.position.x, 10 * kNestSessionScale + 4.0, 1e-12);
}

TEST(NestSession, BadPiecesAreDroppedAndTheRestKept) {
  const std::string text = "header line\n" + Piece("0", "0", "0", "(1, 1)") +
                           Piece("1", "0", "0", "(1, 1") +                 // malformed pair
                           Piece("2", "nan", "0", "(1, 1)") +               // not a number
                           Piece("3", "0", "0", "(1e300, 1)") +             // huge
                           Piece("4", "0", "0", "(inf, 1)") +               // not finite
                           Piece("5", "0", "0", "(1, 1) tail") +            // trailing text
                           Piece("99999", "0", "0", "(1, 1)") +             // no 16-bit number
                           "BEGIN_PIECE\n  PIECE 6\n  NAME x\n" +           // cut short
                           Piece("7", "45000", "0", "(2, 2)") + "END_MARKER\n" + Piece("8", "0", "0", "(1, 1)");
  NestSession s;
  ASSERT_TRUE(ParseNestSession(text, s));
  ASSERT_EQ(s.pieces.size(), 2u);
  EXPECT_EQ(s.pieces[0].number, 0);
  EXPECT_EQ(s.pieces[1].number, 7);
  EXPECT_EQ(s.rejected, 7);
  EXPECT_TRUE(s.ended);
  // A session without END_MARKER is read to its end.
  ASSERT_TRUE(ParseNestSession(Piece("0", "0", "0", "(1, 1)"), s));
  EXPECT_EQ(s.pieces.size(), 1u);
  EXPECT_FALSE(s.ended);
  EXPECT_FALSE(ReadNestSession("/nonexistent/autonest.ses", s));
}

}  // namespace test_nestsession
