// Seam allowances: the outline's flag word, the corner-style pairing and angle limits,
// the line outline, and the corner points of two seamed lines in every style.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "entities/eline.h"
#include "entities/seam.h"
#include "geometry/arc.h"
#include "geometry/cpoly.h"
#include "geometry/tests/geomsupport.h"

namespace test_seam {
namespace {

using testsupport::Dir;
using testsupport::ExpectPt;

// A bare outline that only counts its rebuilds.
class ProbeSeam : public seam {
 public:
  using seam::seam;
  int rebuilds = 0;
  point2d EndPt() const override { return point2d(); }
  unsigned short MatchArc(arc&) override { return 0; }
  unsigned short MatchLine(line&) override { return 0; }
  int MeetSeam(seam*) override { return 0; }
  void ReCreate() override {
    ++rebuilds;
    SetBit(SEAM_INVALID, 0);
  }
  void SetSeamEnd(entity*) override {}
  void SetSeamStart(entity*) override {}
  point2d StartPt() const override { return point2d(); }
};

}  // namespace

// ---- flag word ----

TEST(SeamFlags, NewOutlineIsInvalidAndClosingDropsNeighbours) {
  ProbeSeam s(0.5, seam::SEAM_CONNECTS | seam::SEAM_MET | seam::SEAM_CURVE);
  EXPECT_EQ(s.GetWidth(), 0.5);
  EXPECT_FALSE(s.IsValid());
  EXPECT_TRUE(s.GetConnects());
  EXPECT_TRUE(s.GetMet());
  EXPECT_TRUE(s.IsCurve());
  // The curve bit is not part of what the owner stores.
  EXPECT_EQ(s.GetFlags(), seam::SEAM_INVALID | seam::SEAM_CONNECTS | seam::SEAM_MET);

  ProbeSeam closed(1.0, seam::SEAM_CLOSED | seam::SEAM_CONNECTS | seam::SEAM_MET | 0x40);
  EXPECT_EQ(closed.GetFlags(), seam::SEAM_INVALID | seam::SEAM_CLOSED);

  s.Validate();
  EXPECT_TRUE(s.IsValid());
  s.SetClose(1);
  EXPECT_TRUE(s.IsSeamClosed());
  EXPECT_FALSE(s.GetConnects());
  EXPECT_FALSE(s.GetMet());
  EXPECT_FALSE(s.IsValid());
}

TEST(SeamFlags, RebuildsOnlyWhenSomethingChanged) {
  ProbeSeam s(0.5, 0);
  s.Validate();
  s.Validate();
  EXPECT_EQ(s.rebuilds, 1);

  s.SetWidth(0.5);
  s.SetClose(0);
  s.Validate();
  EXPECT_EQ(s.rebuilds, 1);

  s.SetWidth(0.75);
  s.Validate();
  EXPECT_EQ(s.rebuilds, 2);
  s.SetClose(1);
  s.Validate();
  s.SetClose(0);
  s.Validate();
  EXPECT_EQ(s.rebuilds, 4);
}

TEST(SeamFlags, CopyTakesStoredBitsAssignmentTakesAll) {
  ProbeSeam src(0.25, seam::SEAM_CURVE | seam::SEAM_CONNECTS);
  src.Validate();
  ProbeSeam copy(src);
  EXPECT_EQ(copy.GetWidth(), 0.25);
  EXPECT_EQ(copy.GetFlags(), seam::SEAM_CONNECTS);
  EXPECT_FALSE(copy.IsCurve());

  ProbeSeam assigned(1.0, seam::SEAM_MET);
  assigned = src;
  EXPECT_EQ(assigned.GetWidth(), 0.25);
  EXPECT_TRUE(assigned.IsCurve());
  EXPECT_TRUE(assigned.GetConnects());
  EXPECT_FALSE(assigned.GetMet());
  EXPECT_TRUE(assigned.IsValid());
}

// ---- pairing of a corner's two bytes ----

TEST(SeamCornerPairing, CombinedFromStartAndEndStyle) {
  struct Case { int s, e, combined; };
  const Case cases[] = {
      {4, 0, 6}, {0, 4, 6}, {2, 4, 6}, {4, 3, 6},  // open on either side wins
      {2, 0, 3}, {2, 3, 3},                        // square step at the start
      {3, 0, 5}, {3, 2, 5}, {5, 1, 5}, {9, 9, 5},  // turned back at the start
      {0, 0, 0}, {1, 0, 0}, {1, -1, 0},            // a lone start style 1 is dropped
      {0, 1, 1}, {1, 1, 1},
      {0, 2, 2}, {1, 2, 2},
      {0, 3, 4}, {1, 3, 4}, {1, 7, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(seam::SE2Combined(static_cast<char>(c.s), static_cast<char>(c.e)), c.combined)
        << "s " << c.s << " e " << c.e;
}

TEST(SeamCornerPairing, CombinedBackToBothBytes) {
  const int expected[7][2] = {{0, 0}, {1, 1}, {1, 2}, {2, 1}, {1, 3}, {3, 1}, {4, 4}};
  for (int c = 0; c < 7; ++c) {
    unsigned char s = 9, e = 9;
    seam::Combined2SE(c, s, e);
    EXPECT_EQ(s, expected[c][0]) << c;
    EXPECT_EQ(e, expected[c][1]) << c;
    // A normalised pair pairs to itself.
    EXPECT_EQ(seam::SE2Combined(static_cast<char>(s), static_cast<char>(e)), c);
  }
  for (int c : {-1, 7, 255}) {
    unsigned char s = 9, e = 9;
    seam::Combined2SE(c, s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
  }
}

// ---- corner angle and style limits ----

TEST(SeamCornerAngle, StyleLimitsAreExclusive) {
  const double limits[5][2] = {{-360, 360}, {10, 170}, {10, 170}, {10, 150}, {0, 180}};
  for (int style = 0; style < 5; ++style) {
    double lo = limits[style][0], hi = limits[style][1];
    EXPECT_EQ(seam::STYLE_LIMITS[style][0], lo);
    EXPECT_EQ(seam::STYLE_LIMITS[style][1], hi);
    EXPECT_FALSE(seam::StyleFitsAngle(style, lo)) << style;
    EXPECT_FALSE(seam::StyleFitsAngle(style, hi)) << style;
    EXPECT_TRUE(seam::StyleFitsAngle(style, lo + 1e-9)) << style;
    EXPECT_TRUE(seam::StyleFitsAngle(style, hi - 1e-9)) << style;
    EXPECT_FALSE(seam::StyleFitsAngle(style, lo - 1e-9)) << style;
    EXPECT_FALSE(seam::StyleFitsAngle(style, hi + 1e-9)) << style;
  }
  EXPECT_FALSE(seam::StyleFitsAngle(5, 90.0));
  EXPECT_FALSE(seam::StyleFitsAngle(-1, 90.0));
}

TEST(SeamCornerAngle, LeftTurnsGiveTheOpeningAngle) {
  double deg = 0;
  ASSERT_TRUE(seam::CornerAngle(line(0, 0, 10, 0), line(10, 0, 10, 10), deg));
  EXPECT_NEAR(deg, 90.0, 1e-9);
  ASSERT_TRUE(seam::CornerAngle(line(0, 0, 10, 0), line(10, 0, 10, -10), deg));
  EXPECT_TRUE(deg <= 0.0 || deg >= 180.0) << deg;
  EXPECT_FALSE(seam::CornerAngle(line(0, 0, 0, 0), line(0, 0, 1, 0), deg));
  EXPECT_FALSE(seam::CornerAngle(line(0, 0, 1, 0), line(1, 0, 1, 0), deg));

  // Whatever the heading, a left turn by t opens the corner to 180 - t and a right turn
  // lands outside (0, 180).
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> heading(0.0, 360.0), turn(0.5, 179.5);
  for (int i = 0; i < 20000; ++i) {
    double h = heading(rng), t = turn(rng);
    point2d corner(3.0, -2.0);
    line earlier(corner - Dir(h) * 5.0, corner);
    line left(corner, corner + Dir(h + t) * 4.0);
    line right(corner, corner + Dir(h - t) * 4.0);
    ASSERT_TRUE(seam::CornerAngle(earlier, left, deg));
    ASSERT_NEAR(deg, 180.0 - t, 1e-6) << "heading " << h << " turn " << t;
    ASSERT_TRUE(seam::CornerAngle(earlier, right, deg));
    ASSERT_TRUE(deg <= 0.0 || deg >= 180.0) << "heading " << h << " turn " << -t;
  }
}

TEST(SeamCornerAngle, ValidityMeasuresTheCornerFromEitherSide) {
  // Opening angle 160: turned back is refused, the square step is not.
  ELine first(point2d(0, 0), point2d(10, 0));
  point2d far = point2d(10, 0) + Dir(20.0) * 10.0;
  ELine second(point2d(10, 0), far);
  EXPECT_FALSE(seam::IsValidSeamStartStyle(&second, &first, 3));
  EXPECT_FALSE(seam::IsValidSeamEndStyle(&first, &second, 3));
  EXPECT_TRUE(seam::IsValidSeamStartStyle(&second, &first, 2));
  EXPECT_TRUE(seam::IsValidSeamEndStyle(&first, &second, 2));
  EXPECT_TRUE(seam::IsValidSeamEndStyle(&first, &second, 4));
  // A right turn only takes the mitre.
  ELine down(point2d(10, 0), point2d(10, -10));
  EXPECT_TRUE(seam::IsValidSeamEndStyle(&first, &down, 0));
  for (int style = 1; style < 5; ++style) EXPECT_FALSE(seam::IsValidSeamEndStyle(&first, &down, style));
  // No corner without a neighbour or with a line of no direction.
  ELine dot(point2d(10, 0), point2d(10, 0));
  EXPECT_FALSE(seam::IsValidSeamEndStyle(&first, nullptr, 0));
  EXPECT_FALSE(seam::IsValidSeamStartStyle(&dot, &first, 0));
}

// ---- the line outline ----

TEST(SeamLineOutline, IsTheRightHandOffset) {
  ELine l(point2d(0, 0), point2d(3, 4));
  l.CreateSeam(0.5, 0);
  SeamLine* s = l.GetSeamLine();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsValid());
  ExpectPt(s->StartPt(), 0.4, -0.3);
  ExpectPt(s->EndPt(), 3.4, 3.7);

  ELine back(point2d(2, 0), point2d(0, 0));
  back.CreateSeam(0.25, 0);
  ExpectPt(back.GetSeamLine()->StartPt(), 2, 0.25, 0);
  ExpectPt(back.GetSeamLine()->EndPt(), 0, 0.25, 0);
}

// ---- corners between two seamed lines ----

namespace {

// first runs along +x to the corner (10, 0), second leaves it at the given opening
// angle (left turn); both carry seams of width 1.
struct Corner {
  ELine first, second;
  explicit Corner(double opening, double w1 = 1.0, double w2 = 1.0)
      : first(point2d(0, 0), point2d(10, 0)),
        second(point2d(10, 0), point2d(10, 0) + Dir(180.0 - opening) * 10.0) {
    first.CreateSeam(w1, 0);
    second.CreateSeam(w2, 0);
  }
  void SetCombined(int combined) {
    unsigned char s, e;
    seam::Combined2SE(combined, s, e);
    second.SetSeamStartStyle(s);
    first.SetSeamEndStyle(e);
  }
  void Connect() {
    first.GetSeam()->Connect(nullptr, &second);
    second.GetSeam()->Connect(&first, nullptr);
  }
  point2d FirstEnd() { return first.GetSeam()->EndPt(); }
  point2d SecondStart() { return second.GetSeam()->StartPt(); }
};

}  // namespace

TEST(SeamConnect, RightAngleInEveryStyle) {
  struct Case {
    int combined;
    const char* what;
    double fx, fy, sx, sy;  // first outline's end, second's start
  };
  const Case cases[] = {
      {0, "mitre", 11, -1, 11, -1},
      {1, "both to the other's line", 10, -1, 11, 0},
      {2, "square step at the end", 11, -1, 11, 0},
      {3, "square step at the start", 10, -1, 11, -1},
      {4, "turned back at the end", 11, -1, 11, 0},
      {5, "turned back at the start", 10, -1, 11, -1},
      {6, "open", 10, -1, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Corner k(90.0);
    k.SetCombined(c.combined);
    k.Connect();
    ExpectPt(k.FirstEnd(), c.fx, c.fy);
    ExpectPt(k.SecondStart(), c.sx, c.sy);
    // The far ends have no neighbour: plain offsets.
    ExpectPt(k.first.GetSeam()->StartPt(), 0, -1);
    ExpectPt(k.second.GetSeam()->EndPt(), 11, 10);
    EXPECT_EQ(k.first.GetSeam()->GetConnects(), c.combined != 6);
    EXPECT_EQ(k.second.GetSeam()->GetMet(), c.combined != 6);
    EXPECT_FALSE(k.first.GetSeam()->GetMet());
    EXPECT_FALSE(k.second.GetSeam()->GetConnects());
    EXPECT_EQ(seam::SE2Combined(k.second.GetSeamStartStyle(), k.first.GetSeamEndStyle()),
              c.combined);
  }
}

TEST(SeamConnect, TurnedBackMirrorsTheNeighbourOutline) {
  // At an opening of 120 the first outline (y = -1) mirrored in the second line meets
  // the second outline at (10, -2), behind the corner; the first runs to the second line.
  Corner k(120.0);
  k.SetCombined(5);
  k.Connect();
  ExpectPt(k.SecondStart(), 10, -2);
  ExpectPt(k.FirstEnd(), 10.0 - 1.0 / std::sqrt(3.0), -1.0);

  // The same style at 160 is refused and the corner is mitred; the bytes stay.
  Corner flat(160.0);
  flat.SetCombined(5);
  flat.Connect();
  double tip = 10.0 + std::tan(10.0 * M_PI / 180.0);
  ExpectPt(flat.SecondStart(), tip, -1.0);
  ExpectPt(flat.FirstEnd(), tip, -1.0);
  EXPECT_EQ(flat.second.GetSeamStartStyle(), 3);
  EXPECT_EQ(flat.first.GetSeamEndStyle(), 1);
}

TEST(SeamConnect, MitreIsCutBackAtSharpCornersAndMeetsAtRightTurns) {
  // Opening 30: the mitre lies 1/tan(15) past the corner, beyond one truncation
  // distance, so each outline stops one width past its own end.
  Corner sharp(30.0);
  sharp.Connect();
  ExpectPt(sharp.FirstEnd(), 11, -1);
  point2d d = Dir(150.0);
  point2d offStart = point2d(10, 0) + point2d(d.y, -d.x);
  point2d cut = offStart - d;
  ExpectPt(sharp.SecondStart(), cut.x, cut.y);

  CPoly::TRUNCATE_AFTER_SEAMWIDTHS = 2.0;
  Corner longer(30.0);
  longer.Connect();
  CPoly::TRUNCATE_AFTER_SEAMWIDTHS = 1.0;
  ExpectPt(longer.FirstEnd(), 12, -1);

  // Right turn: the outlines overlap and are trimmed to their crossing.
  Corner right(-90.0);
  right.Connect();
  ExpectPt(right.FirstEnd(), 9, -1);
  ExpectPt(right.SecondStart(), 9, -1);

  // Unequal widths: the wide outline reaches the mitre point, the narrow one stops
  // one of its own widths past the corner, on the same line.
  Corner wide(90.0, 0.5, 2.0);
  wide.Connect();
  ExpectPt(wide.FirstEnd(), 10.5, -0.5);
  ExpectPt(wide.SecondStart(), 12, -0.5);
}

TEST(SeamConnect, CornerBytesAreNormalisedInBothElements) {
  Corner lone(90.0);
  lone.second.SetSeamStartStyle(1);
  lone.Connect();
  EXPECT_EQ(lone.second.GetSeamStartStyle(), 0);
  EXPECT_EQ(lone.first.GetSeamEndStyle(), 0);
  ExpectPt(lone.SecondStart(), 11, -1);

  Corner endOnly(90.0);
  endOnly.first.SetSeamEndStyle(1);
  endOnly.Connect();
  EXPECT_EQ(endOnly.second.GetSeamStartStyle(), 1);
  EXPECT_EQ(endOnly.first.GetSeamEndStyle(), 1);

  for (bool atStart : {true, false}) {
    Corner open(90.0);
    if (atStart) open.second.SetSeamStartStyle(4); else open.first.SetSeamEndStyle(4);
    open.Connect();
    EXPECT_EQ(open.second.GetSeamStartStyle(), 4);
    EXPECT_EQ(open.first.GetSeamEndStyle(), 4);
    EXPECT_FALSE(open.first.GetSeam()->GetConnects());
    EXPECT_FALSE(open.second.GetSeam()->GetMet());
  }
}

TEST(SeamConnect, NeighbourWithoutSeam) {
  // Without the neighbour's outline the mitre falls back to the plain offset, while
  // the joining styles use the neighbour's own line.
  Corner k(120.0);
  k.second.DestroySeam();
  k.first.GetSeam()->Connect(nullptr, &k.second);
  EXPECT_FALSE(k.first.GetSeam()->GetConnects());
  ExpectPt(k.FirstEnd(), 10, -1);

  k.SetCombined(1);  // to the second line
  k.first.GetSeam()->Connect(nullptr, &k.second);
  ExpectPt(k.FirstEnd(), 10.0 - 1.0 / std::sqrt(3.0), -1);
  k.SetCombined(4);  // turned back: the second line mirrored in the first
  k.first.GetSeam()->Connect(nullptr, &k.second);
  ExpectPt(k.FirstEnd(), 10.0 + 1.0 / std::sqrt(3.0), -1);
}

TEST(SeamConnect, RebuildDropsTheCornerAndCopiesKeepIt) {
  Corner k(90.0);
  k.Connect();
  ELine copy(k.first);
  ASSERT_NE(copy.GetSeamLine(), nullptr);
  EXPECT_EQ(copy.GetSeamLine()->GetOwner(), &copy);
  ExpectPt(copy.GetSeam()->EndPt(), 11, -1);
  EXPECT_TRUE(copy.GetSeam()->GetConnects());

  k.first.GetSeam()->Invalidate();
  k.first.GetSeam()->Validate();
  ExpectPt(k.FirstEnd(), 10, -1);
}

TEST(SeamConnect, NoNeighbourGivesThePerpendicularOffset) {
  ELine l(point2d(1, 1), point2d(1, 5));
  l.CreateSeam(0.5, 0);
  seam* s = l.GetSeam();
  ExpectPt(s->FindStartConnectPoint(&l, nullptr), 1.5, 1);
  ExpectPt(s->FindEndConnectPoint(&l, nullptr), 1.5, 5);
}

// ---- arc span test of offset arcs ----

TEST(SeamArcSpan, InvertedForMajorArcs) {
  auto Arc = [](double sweep) {
    arc a(point2d(0, 0), 1.0);
    a.SetStartVect(point2d(1, 0));
    a.SetSweep(sweep);
    return a;
  };
  arc quarter = Arc(M_PI / 2);
  EXPECT_TRUE(seam::WithinArcSpan(quarter, Dir(45.0) * 3.0, false));
  EXPECT_FALSE(seam::WithinArcSpan(quarter, Dir(180.0), false));
  EXPECT_FALSE(seam::WithinArcSpan(quarter, Dir(-10.0), true));

  arc major = Arc(1.5 * M_PI);  // counter-clockwise from 0 to 270
  EXPECT_TRUE(seam::WithinArcSpan(major, Dir(45.0), false));
  EXPECT_TRUE(seam::WithinArcSpan(major, Dir(200.0), true));
  EXPECT_FALSE(seam::WithinArcSpan(major, Dir(315.0), false));
  EXPECT_FALSE(seam::WithinArcSpan(major, Dir(315.0), true));
}

}  // namespace test_seam
