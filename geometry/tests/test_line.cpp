// line: distances, joins, offsets, end moves and intersections with lines, arcs and
// polygons.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/arc.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/rectangle.h"
#include "geometry/tests/geomsupport.h"
#include "platform/hooks.h"

namespace test_line {
namespace {

using testsupport::ExpectPt;

// The corners run counter-clockwise and the first is repeated, since without it there would be no
// left edge. The edge order, bottom, right, top, left, decides the order of crossings in the
// polygon tests below.
CPoly Square(double x0, double y0, double x1, double y1) {
  CPoly p;
  p.Add(point2d(x0, y0));
  p.Add(point2d(x1, y0));
  p.Add(point2d(x1, y1));
  p.Add(point2d(x0, y1));
  p.Add(point2d(x0, y0));
  return p;
}

// Counts beeps for its lifetime.
class BeepCounter {
 public:
  // The hook keeps the address of this object, so the counter must stay where it was built while
  // the hook is installed.
  BeepCounter() : hooks_(MakeHooks(this)) {}
  int count = 0;
  int lastType = 0;

 private:
  static platform::Hooks MakeHooks(BeepCounter* self) {
    platform::Hooks h;
    h.beep = [self](int type) { ++self->count; self->lastType = type; };
    return h;
  }
  // Declared after the counters, so they are initialised before the hook goes in and the hook goes
  // away before they do.
  platform::ScopedHooks hooks_;
};

// Sets the seam extension factor for one test.
class TruncateScope {
 public:
  // The factor is a static shared by every test in the process. The old value is saved before the
  // body overwrites it, and the destructor puts it back even when a failed ASSERT leaves the test
  // early.
  explicit TruncateScope(double v) : saved_(CPoly::TRUNCATE_AFTER_SEAMWIDTHS) {
    CPoly::TRUNCATE_AFTER_SEAMWIDTHS = v;
  }
  ~TruncateScope() { CPoly::TRUNCATE_AFTER_SEAMWIDTHS = saved_; }

 private:
  double saved_;
};

TEST(LineMeasure, SegDist) {
  // which names the nearer end, 0 for the start and 1 for the end, and halfway counts as 1. Beyond
  // an end the distance is measured to that end: (-3, 4) is sqrt(9 + 16) = 5 from the start.
  line l(0, 0, 10, 0);
  struct Case { point2d p; double d; int which; };
  const Case cases[] = {
      {{5, 3}, 3, 1}, {{5, -3}, 3, 1}, {{-2, 0}, 2, 0}, {{12, 0}, 2, 1},
      {{0, 4}, 4, 0}, {{10, 4}, 4, 1}, {{-3, 4}, 5, 0},
  };
  for (const auto& c : cases) {
    int which = -1;
    EXPECT_DOUBLE_EQ(l.SegDist(c.p, &which), c.d) << c.p.x << "," << c.p.y;
    EXPECT_EQ(which, c.which) << c.p.x << "," << c.p.y;
  }
  // A caller that does not need to know the end may pass null.
  EXPECT_DOUBLE_EQ(l.SegDist(point2d(5, 1), nullptr), 1.0);
}

TEST(LineMeasure, DistancesAndPoints) {
  line l(1, 1, 4, 5);
  EXPECT_DOUBLE_EQ(l.Length(), 5.0);
  ExpectPt(l.Center(), 2.5, 3);
  ExpectPt(l.GetMidPt(), 2.5, 3);
  // The line runs 3 across and 4 up, so a fifth of the way adds 0.6 and 0.8 to (1, 1).
  ExpectPt(l.PointAtFrac(0.2), 1.6, 1.8);
  EXPECT_DOUBLE_EQ(line(0, 0, 10, 0).DistanceTo(point2d(20, -3)), 3.0);  // unbounded, unsigned
  // A line made from one point has no direction, so the distance is the one between the points: 3
  // across and 4 up gives 5.
  EXPECT_DOUBLE_EQ(line(point2d(1, 1)).DistanceTo(point2d(4, 5)), 5.0);
  ExpectPt(line(0, 0, 10, 0).Perpendicular(point2d(20, -3)), 20, 0);

  point2d min(2, 2), max(2, 2);
  // The box is widened rather than replaced, and each axis takes its extremes from both ends: x
  // from 0 to 5, y from 1 to 3.
  line(0, 3, 5, 1).TallyMinMaxPts(min, max);
  ExpectPt(min, 0, 1);
  ExpectPt(max, 5, 3);
}

TEST(LineMeasure, MovesAndComparisons) {
  line l(0, 0, 1, 0);
  l += point2d(1, 2);
  EXPECT_TRUE(l == line(1, 2, 2, 2));
  l.Move(point2d(-1, -2));
  EXPECT_TRUE(l == line(0, 0, 1, 0));
  // Rotate takes a cosine and a sine, so (0, 1) is a quarter turn counter-clockwise about the
  // origin.
  l.Rotate(0, 1);
  ExpectPt(l.end, 0, 1);
  l.Scale(2, 3);
  ExpectPt(l.end, 0, 3);
  EXPECT_TRUE(line(0, 0, 1, 1) <= line(1, 1, 2, 2));
  // Both ends must satisfy the comparison. The starts do, but the end (1, 1) exceeds (0, 2) in x.
  EXPECT_FALSE(line(0, 0, 1, 1) <= line(1, 1, 0, 2));
  EXPECT_TRUE(line(1, 1, 2, 2) >= line(0, 0, 1, 1));
  EXPECT_TRUE(line(0, 0, 1, 1) != line(0, 0, 1, 2));
}

TEST(LineJoin, JoinToLine) {
  // The lines cross at (3, 0), beyond a but inside b. The end of a is stretched to it and the
  // start of b is cut back to it; the other two points stay put.
  line a(0, 0, 1, 0), b(3, -1, 3, 1);
  EXPECT_EQ(a.JoinToLine(b), 1);
  ExpectPt(a.end, 3, 0);
  ExpectPt(b.start, 3, 0);
  ExpectPt(b.end, 3, 1);

  line c(0, 0, 1, 0), d(3, 1, 3, 2);  // crossing on neither segment
  // Returns 1 although neither line moves, so the result tells that the lines are not parallel,
  // not that they were joined.
  EXPECT_EQ(c.JoinToLine(d), 1);
  EXPECT_TRUE(c == line(0, 0, 1, 0));
  EXPECT_TRUE(d == line(3, 1, 3, 2));

  line e(0, 0, 1, 0), f(0, 1, 1, 1);  // parallel
  EXPECT_EQ(e.JoinToLine(f), 0);
  EXPECT_TRUE(e == line(0, 0, 1, 0));

  line g(0, 0, 4, 0), h(2, -1, 2, 1);  // trims an overshoot
  EXPECT_EQ(g.JoinToLine(h), 1);
  ExpectPt(g.end, 2, 0);
  ExpectPt(h.start, 2, 0);
}

TEST(LineExpand, RightHandOffsetWithExtensions) {
  TruncateScope t(1.0);
  line l(0, 0, 10, 0), out;
  // Offset to the right of travel, which is below a line running along +x. Each flag of 1
  // lengthens its own end by the offset times the seam factor, 1 * 1 here.
  l.Expand(out, 1, 1, 1);
  ExpectPt(out.start, -1, -1);
  ExpectPt(out.end, 11, -1);
  l.Expand(out, 1, 0, 0);
  ExpectPt(out.start, 0, -1);
  ExpectPt(out.end, 10, -1);
  line up(0, 0, 0, 5);
  up.Expand(out, 1, 0, 0);
  ExpectPt(out.start, 1, 0);
  ExpectPt(out.end, 1, 5);
}

TEST(LineExpand, ExtensionScalesAndSelfTarget) {
  TruncateScope t(2.5);
  line l(0, 0, 10, 0);
  // The start moves back by 1 * 2.5, and the end stays at 10 because its flag is 0. Writing into
  // the source must give the same answer as a separate target, so no input may be read after it is
  // overwritten.
  l.Expand(l, 1, 1, 0);  // into itself
  ExpectPt(l.start, -2.5, -1);
  ExpectPt(l.end, 10, -1);
}

TEST(LineExtendTo, RefusalBeepsAndReportsIt) {
  BeepCounter beeps;
  line l(0, 0, 10, 0);
  // The last argument chooses the end to move, 1 for the end and 0 for the start. This point would
  // leave the end only 0.05 from the start, so the move is refused and the line stays as it was.
  point2d nearStart(0.05, 0);
  EXPECT_EQ(l.ExtendTo(&nearStart, 1), 0);
  EXPECT_EQ(beeps.count, 1);
  EXPECT_EQ(beeps.lastType, -1);
  EXPECT_TRUE(l == line(0, 0, 10, 0));

  point2d nearEnd(10, 0.09);
  EXPECT_EQ(l.ExtendTo(&nearEnd, 0), 0);
  EXPECT_EQ(beeps.count, 2);
  EXPECT_TRUE(l == line(0, 0, 10, 0));

  point2d far(12, 1);
  EXPECT_EQ(l.ExtendTo(&far, 1), 1);
  EXPECT_TRUE(l == line(0, 0, 12, 1));
  point2d newStart(0, 0.1);
  EXPECT_EQ(l.ExtendTo(&newStart, 0), 1);
  EXPECT_TRUE(l == line(0, 0.1, 12, 1));
  // The start is now (0, 0.1), so the new end is 0.11 away and accepted, while 0.09 was refused
  // above. An accepted move does not beep.
  point2d justOutside(0, 0.21);
  EXPECT_EQ(l.ExtendTo(&justOutside, 1), 1);
  EXPECT_EQ(beeps.count, 2);
}

TEST(LineIntersectLine, Codes) {
  struct Case { const char* what; line a, b; int mode, code, added; point2d at; };
  // The code is 4 when the crossing is on both lines, 3 on this line only, 2 on the other only, 1
  // on neither, -2 for parallel and 0 when there is nothing to report. Mode 1 drops crossings that
  // are not on both; mode 7 still reports one that is on neither, so it does not bound the lines.
  const Case cases[] = {
      {"crossing bounded", {0, 0, 2, 0}, {1, -1, 1, 1}, 1, 4, 1, {1, 0}},
      {"crossing unbounded", {0, 0, 2, 0}, {1, -1, 1, 1}, 0, 4, 1, {1, 0}},
      {"on this only, bounded", {0, 0, 2, 0}, {1, 1, 1, 3}, 1, 0, 0, {}},
      {"on this only", {0, 0, 2, 0}, {1, 1, 1, 3}, 0, 3, 1, {1, 0}},
      {"on other only", {1, 1, 1, 3}, {0, 0, 2, 0}, 0, 2, 1, {1, 0}},
      {"on neither", {0, 0, 1, 0}, {3, 1, 3, 2}, 7, 1, 1, {3, 0}},
      {"parallel", {0, 0, 1, 0}, {0, 1, 1, 1}, 0, -2, 0, {}},
      {"near-collinear touching", {1, 0, 2, 0.0001}, {0, 0, 1, 0}, 0, 0, 0, {}},
      {"zero length", {0, 0, 0, 0}, {1, -1, 1, 1}, 0, 0, 0, {}},
      {"other zero length", {0, 0, 2, 0}, {1, 0, 1, 0}, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    CPoly out;
    out.Add(point2d(-5, -5));  // never cleared
    EXPECT_EQ(c.a.Intersect(&c.b, c.mode, out), c.code) << c.what;
    // The point put in beforehand must remain first, with at most one point after it.
    ASSERT_EQ(out.GetSize(), 1 + c.added) << c.what;
    ExpectPt(out[0], -5, -5);
    if (c.added) ExpectPt(out[1], c.at.x, c.at.y);
  }
}

TEST(LineIntersectArc, FullCircleUnbounded) {
  arc circleArc(point2d(0, 0), 2.0);
  CPoly out;
  // The crossing ahead in the line's direction is stored first, so reversing the line would
  // reverse the two points.
  EXPECT_EQ(line(-5, 0, 5, 0).Intersect(&circleArc, 0, out), 2);
  ASSERT_EQ(out.GetSize(), 2);
  ExpectPt(out[0], 2, 0);
  ExpectPt(out[1], -2, 0);

  CPoly tangent;
  EXPECT_EQ(line(-5, 2, 5, 2).Intersect(&circleArc, 0, tangent), 2);
  ASSERT_EQ(tangent.GetSize(), 2);  // the touching point, twice
  ExpectPt(tangent[0], 0, 2);
  ExpectPt(tangent[1], 0, 2);

  CPoly miss;
  EXPECT_EQ(line(-5, 2.01, 5, 2.01).Intersect(&circleArc, 0, miss), 0);
  EXPECT_EQ(miss.GetSize(), 0);
  EXPECT_EQ(line(1, 1, 1, 1).Intersect(&circleArc, 0, miss), 0);
}

TEST(LineIntersectArc, BoundedKeepsPointsOnBothShapes) {
  // Upper half circle of radius 2 about the origin.
  arc upper(point2d(0, 0), 2.0, 0.0, GEOM_PI);
  CPoly out;
  // The line also meets the full circle at (0, -2), but the half arc is absent there. The code
  // stays 2 with one point stored, so it must not be read as a count.
  EXPECT_EQ(line(0, -5, 0, 5).Intersect(&upper, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 1);
  ExpectPt(out[0], 0, 2);

  CPoly shortLine;  // the segment stops before the circle
  EXPECT_EQ(line(0, -5, 0, 1).Intersect(&upper, 1, shortLine), 0);
  EXPECT_EQ(shortLine.GetSize(), 0);

  CPoly lower;  // crosses the circle only where the arc is absent
  // At x = -1 the circle is met at y = -1.732, where the arc is missing, and at y = 1.732, past
  // the end of the segment. Each candidate fails on one of the shapes.
  EXPECT_EQ(line(-1, -5, -1, 0).Intersect(&upper, 1, lower), 0);
}

TEST(LineIntersectArc, CandidatesNearTheLineEnds) {
  arc c(point2d(0, 0), 1.0);
  // The line ends a hair beyond the crossing at (0.8, 0.6). The candidate ahead along
  // the line only has to differ from the ends; the one behind must keep 1e-5 away.
  line forward(-2, 0.6, 0.8 + 1e-9, 0.6);
  // The same segment reversed. The crossing at 0.8, a billionth from one end, is now behind
  // instead of ahead, so it falls under the 1e-5 limit and is dropped.
  line backward(forward.end, forward.start);
  CPoly a, b;
  EXPECT_EQ(forward.Intersect(&c, 1, a), 2);
  EXPECT_EQ(backward.Intersect(&c, 1, b), 2);
  ASSERT_EQ(a.GetSize(), 2);
  ExpectPt(a[0], 0.8, 0.6);
  ExpectPt(a[1], -0.8, 0.6);
  ASSERT_EQ(b.GetSize(), 1);
  ExpectPt(b[0], -0.8, 0.6);
}

TEST(LineIntersectPoly, CrossingsOfASquare) {
  CPoly sq = Square(0, 0, 4, 4);
  CPoly out;
  // Points come in the polygon's edge order, not along the line: the right edge is tested before
  // the left one.
  EXPECT_EQ(line(-1, 2, 5, 2).Intersect(&sq, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 2);
  ExpectPt(out[0], 4, 2);
  ExpectPt(out[1], 0, 2);

  // Ends on the far side within 0.1 of the right edge: that crossing is dropped.
  CPoly near;
  // The crossing at x = 4 is only 0.05 from the line's end. Its point is removed, but the code of
  // 4 remains.
  EXPECT_EQ(line(-1, 2, 4.05, 2).Intersect(&sq, 1, near), 4);
  ASSERT_EQ(near.GetSize(), 1);
  ExpectPt(near[0], 0, 2);

  CPoly inside;  // wholly inside: no crossing on both
  EXPECT_EQ(line(1, 1, 3, 3).Intersect(&sq, 1, inside), 0);
  EXPECT_EQ(inside.GetSize(), 0);
}

TEST(LineIntersectPoly, QuickRejectAndDegenerateInput) {
  CPoly sq = Square(0, 0, 4, 4);
  CPoly out;
  // Mode 0 alone would not explain the zero: prolonged, this line passes (4, 0.5) on the right
  // edge. The segment lies wholly to one side of the polygon's box, and that ends the search
  // first.
  EXPECT_EQ(line(-3, -3, -1, -2).Intersect(&sq, 0, out), 0);  // below-left of the box
  EXPECT_EQ(line(5, 5, 9, 6).Intersect(&sq, 0, out), 0);      // above-right
  EXPECT_EQ(line(2, 2, 2, 2).Intersect(&sq, 0, out), 0);
  CPoly empty;
  EXPECT_EQ(line(0, 0, 1, 1).Intersect(&empty, 0, out), 0);
  EXPECT_EQ(out.GetSize(), 0);

  // Repeated vertices (zero-length edges) are skipped.
  CPoly dup;
  dup.Add(point2d(0, -1));
  dup.Add(point2d(0, -1));
  dup.Add(point2d(0, 1));
  // Only the edge from (0, -1) to (0, 1) has a length, so a single crossing comes out.
  EXPECT_EQ(line(-1, 0, 1, 0).Intersect(&dup, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 1);
  ExpectPt(out[0], 0, 0);
}

TEST(LineIntersectPoly, UnboundedReportsLargestCode) {
  CPoly sq = Square(0, 0, 4, 4);
  CPoly out;
  // A short segment inside the square: its line meets the left and right edges (on
  // those edges only, code 2) and the extensions of top and bottom (parallel, -2).
  EXPECT_EQ(line(1, 2, 3, 2).Intersect(&sq, 0, out), 2);
  EXPECT_EQ(out.GetSize(), 2);
}

TEST(LineIntersectPoly, SweepsEarlierPointsAtTheEndsToo) {
  CPoly sq = Square(0, 0, 4, 4);
  CPoly out;
  out.Add(point2d(-1, 2));   // on the line's start: swept with the new points
  out.Add(point2d(-3, -3));  // elsewhere: kept
  // The clean-up near the line's ends runs over the whole output, not just the new points. Callers
  // that gather crossings of several lines in one polygon can lose earlier points and cannot rely
  // on stored indexes.
  EXPECT_EQ(line(-1, 2, 5, 2).Intersect(&sq, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 3);
  ExpectPt(out[0], -3, -3);
}

TEST(LineIntersectRect, UsesTheOutline) {
  // The corners are given top right first. The order of the two crossings is left open, so the
  // check is only that they lie 4 apart on x = 2.
  rectangle r(point2d(4, 4), point2d(0, 0));
  CPoly out;
  EXPECT_EQ(line(2, -1, 2, 5).Intersect(&r, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_NEAR(out[0].x, 2, 1e-12);
  EXPECT_NEAR(out[1].x, 2, 1e-12);
  EXPECT_NEAR(std::fabs(out[0].y - out[1].y), 4, 1e-12);
}

}  // namespace

}  // namespace test_line
