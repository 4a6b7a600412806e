// The exact check of a layout: how thin an overlap of two pieces may be.
#include <gtest/gtest.h>

#include <string>

#include "nestio/nestcheck.h"
#include "nestio/tests/nestiotest.h"

namespace test_nestcheck {

using nestiotest::Poly;

namespace {

// Two 10 x 6 pieces side by side on a 20-inch strip, without a gap: the second an inch
// from the strip's start plus ten, less the overlap.
NestCheck SideBySide(double overlap) {
  NestMarkerInput in;
  in.width = 20.0;
  NestBlock b;
  b.number = 1;
  b.outline = Poly({{0, 0}, {10, 0}, {10, -6}, {0, -6}});
  b.rot = "0";
  b.copies = 2;
  in.blocks.push_back(b);
  NestSession s;
  for (double x : {1.0, 11.0 - overlap}) {
    NestSessionPiece p;
    p.number = 1;
    p.offset[0] = point2d(x / kNestSessionScale, 1.0 / kNestSessionScale);
    s.pieces.push_back(p);
  }
  return CheckNest(in, s);
}

}  // namespace

TEST(NestCheck, AnOverlapThickerThanATouchIsRefusedHoweverSmallItsArea) {
  // A sliver along the 6-inch edge: its area is overlap / 10 of a piece's, so the
  // thicker ones pass the area's tolerance (1e-6) and only their thickness tells.
  const struct { double overlap; bool ok; } cases[] = {
      {0.0, true}, {0.4e-6, true}, {0.9e-6, true}, {2e-6, false}, {5e-6, false}, {2e-5, false},
  };
  for (const auto& c : cases) {
    const NestCheck r = SideBySide(c.overlap);
    EXPECT_EQ(r.ok, c.ok) << c.overlap << ": " << r.why;
    if (!c.ok) {
      EXPECT_NE(r.why.find("overlap"), std::string::npos) << r.why;
    }
    EXPECT_NEAR(r.worstDepth, c.overlap, 2e-8) << c.overlap;
    EXPECT_NEAR(r.worstOverlap, c.overlap / 10.0, 1e-8) << c.overlap;
  }
}

}  // namespace test_nestcheck
