#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/arc.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/rectangle.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tests/literal_offset.h"
#include "geometry/tests/random_outlines.h"

namespace test_cpoly_ops {
namespace {

CPoly Poly(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  return p;
}

std::vector<point2d> Points(const CPoly& p) {
  std::vector<point2d> v;
  for (int i = 0; i < p.GetSize(); ++i) v.push_back(p[i]);
  return v;
}

// Point for point, exactly.
::testing::AssertionResult SamePoints(const CPoly& got, const CPoly& want) {
  if (got.GetSize() != want.GetSize())
    return ::testing::AssertionFailure() << "sizes " << got.GetSize() << " and " << want.GetSize();
  for (int i = 0; i < got.GetSize(); ++i)
    if (got[i] != want[i])
      return ::testing::AssertionFailure() << "point " << i << ": (" << got[i].x << ", " << got[i].y << ") and ("
                                           << want[i].x << ", " << want[i].y << ")";
  return ::testing::AssertionSuccess();
}

const CPoly kSquare = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});

// ---- offset outline ----

TEST(CPolyExpand, ExactOffsetsOfSegmentAndSquare) {
  CPoly out;
  Poly({{0, 0}, {1, 0}}).Expand(out, 0.1, 0, 0, true);
  EXPECT_EQ(Points(out), Points(Poly({{0, -0.1}, {1, -0.1}})));
  kSquare.Expand(out, 0.1, 0, 0, true);
  EXPECT_EQ(Points(out), Points(Poly({{-0.1, -0.1}, {1.1, -0.1}, {1.1, 1.1}, {-0.1, 1.1}, {-0.1, -0.1}})));
  EXPECT_EQ(out.GetGrowBy(), 10);
}

TEST(CPolyExpand, ExtensionsAndSides) {
  const CPoly seg = Poly({{0, 0}, {1, 0}});
  CPoly out;
  seg.Expand(out, 0.1, 1, 1, true);
  EXPECT_EQ(Points(out), Points(Poly({{-0.1, -0.1}, {1.1, -0.1}})));
  seg.Expand(out, 0.1, 0, 1, true);  // only the end reaches on
  EXPECT_EQ(Points(out), Points(Poly({{0, -0.1}, {1.1, -0.1}})));
  seg.Expand(out, -0.1, 0, 0, true);  // the left side
  EXPECT_EQ(Points(out), Points(Poly({{0, 0.1}, {1, 0.1}})));

  // An extension flag opens a closed outline: it runs from the first offset segment's
  // start to the last one's end.
  kSquare.Expand(out, 0.1, 0, 1, true);
  ASSERT_EQ(out.GetSize(), 5);
  EXPECT_EQ(out[0], point2d(0, -0.1));
  EXPECT_FALSE(out.IsClose());

  // Clockwise, a positive distance goes inside.
  CPoly cw(kSquare);
  cw.Reverse();
  cw.Expand(out, 0.1, 0, 0, true);
  ASSERT_EQ(out.GetSize(), 5);
  EXPECT_TRUE(out.IsClose());
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(std::fabs(out[i].x - 0.5), 0.4, 1e-12);
    EXPECT_NEAR(std::fabs(out[i].y - 0.5), 0.4, 1e-12);
  }
}

TEST(CPolyExpand, RepeatedPointLeavesCornerWhole) {
  // A repeated corner used to offset as a stray line that cut the corner off.
  const CPoly plain = Poly({{0, 0}, {0, 1}, {-1, 1}});
  const CPoly repeated = Poly({{0, 0}, {0, 1}, {0, 1}, {-1, 1}});
  CPoly want, got;
  plain.Expand(want, 0.1, 0, 0, true);
  repeated.Expand(got, 0.1, 0, 0, true);
  EXPECT_TRUE(SamePoints(got, want));
  EXPECT_EQ(Points(want), Points(Poly({{0.1, 0}, {0.1, 1.1}, {-1, 1.1}})));
}

TEST(CPolyExpand, IntoItselfAndTooShort) {
  CPoly p(kSquare);
  p.Expand(p, 0.1, 0, 0, true);
  CPoly want;
  kSquare.Expand(want, 0.1, 0, 0, true);
  EXPECT_TRUE(SamePoints(p, want));

  CPoly out = Poly({{5, 5}});
  Poly({{1, 1}}).Expand(out, 0.1, 0, 0, true);
  EXPECT_EQ(out.GetSize(), 0);
}

TEST(CPolyExpand, RectangleOffsetsItsClockwiseOutline) {
  // The outline runs (x1,y1) (x1,y2) (x2,y2) (x2,y1): clockwise for (0,0)-(2,1).
  CPoly out;
  rectangle(0, 0, 2, 1).Expand(out, 0.1, 0, 0);
  ASSERT_EQ(out.GetSize(), 5);
  EXPECT_TRUE(out.IsClose());
  EXPECT_NEAR(out[0].x, 0.1, 1e-12);
  EXPECT_NEAR(out[0].y, 0.1, 1e-12);
  EXPECT_NEAR(out[2].x, 1.9, 1e-12);
  EXPECT_NEAR(out[2].y, 0.9, 1e-12);
}

TEST(CPolyExpand, OffsetClosesANarrowSlot) {
  // The slot is narrower than twice the distance: its offset walls cross and the loop
  // between them is cut, so the outline runs straight over the slot.
  const CPoly slotted = Poly({{0, 0}, {4, 0}, {4, 4}, {2.1, 4}, {2.1, 1}, {1.9, 1}, {1.9, 4}, {0, 4}, {0, 0}});
  CPoly out;
  slotted.Expand(out, 0.3, 0, 0, true);
  const CPoly want = Poly({{-0.3, -0.3}, {4.3, -0.3}, {4.3, 4.3}, {2.2, 4.3}, {2.2, 4.3}, {-0.3, 4.3}, {-0.3, -0.3}});
  ASSERT_EQ(out.GetSize(), want.GetSize());
  for (int i = 0; i < out.GetSize(); ++i) EXPECT_LT(out[i].DistanceTo(want[i]), 1e-12) << i;
  // Without removal every point stays, the cut ones moved onto the crossing.
  slotted.Expand(out, 0.3, 0, 0, false);
  ASSERT_EQ(out.GetSize(), 9);
  for (int i = 3; i <= 6; ++i) EXPECT_EQ(out[i].y, 4.3) << i;
}

// Beyond GEOM_HUGE no crossing is looked for, so no loop is cut: removing cut points
// or not gives the same outline there, while in range the slot's walls are cut.
TEST(CPolyExpand, OutlineBeyondTheGeometrysRangeIsNotClipped) {
  const CPoly slot = Poly({{0, 0}, {4, 0}, {4, 4}, {2.1, 4}, {2.1, 1}, {1.9, 1}, {1.9, 4}, {0, 4}, {0, 0}});
  CPoly far(slot);
  far.Scale(1e300, 1e300);
  const struct {
    const char* name;
    const CPoly& poly;
    double dist;
    bool clipped;
  } cases[] = {{"in range", slot, 0.3, true}, {"far out", far, 0.3e300, false}, {"wide offset", slot, 1e39, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPoly removed, kept;
    c.poly.Expand(removed, c.dist, 0, 0, true);
    c.poly.Expand(kept, c.dist, 0, 0, false);
    const bool same = removed.GetSize() == kept.GetSize() &&
                      std::equal(removed.GetData(), removed.GetData() + removed.GetSize(), kept.GetData());
    EXPECT_EQ(same, !c.clipped);
  }
}

// ---- end crossing ----

struct EndCrossCase {
  const char* name;
  std::vector<point2d> in;
  bool remove;
  int result;
  std::vector<point2d> out;
};

TEST(CPolyClipEndCross, LoopCutAndStartTrim) {
  const point2d X(1, 0);
  // The last segment comes down through the first (i = 1): with 10 points the loop
  // holds 7 > 20/3 of them, so the start is trimmed and the outline closes at X.
  const std::vector<point2d> around = {{0, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, -1}};
  // Crossing the second segment (i = 2) with 13 points: 9 > 26/3.
  const std::vector<point2d> around2 = {{-1, 0}, {0, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3},
                                        {2.5, 3}, {2, 3}, {1.5, 3}, {1, 3}, {1, 2}, {1, -1}};
  // The same with 12 points: 8 is not > 24/3, so the loop is cut instead.
  const std::vector<point2d> around3 = {{-1, 0}, {0, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3},
                                        {3, 3}, {2, 3}, {1.5, 3}, {1, 3}, {1, 2}, {1, -1}};
  const std::vector<EndCrossCase> cases = {
      {"short loop cut", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, -1}}, true, 1, {{0, 0}, {2, 0}, {2, -1}}},
      {"short loop kept in count",
       {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, -1}},
       false,
       1,
       {{0, 0}, {2, 0}, {2, 0}, {2, 0}, {2, -1}}},
      {"start trimmed", around, true, 1, {X, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, X}},
      {"start trimmed past a point",
       around2,
       true,
       1,
       {X, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2.5, 3}, {2, 3}, {1.5, 3}, {1, 3}, {1, 2}, X}},
      {"start trimmed kept in count",
       around2,
       false,
       1,
       {X, X, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2.5, 3}, {2, 3}, {1.5, 3}, {1, 3}, {1, 2}, X}},
      {"loop cut at two thirds", around3, true, 1, {{-1, 0}, {0, 0}, X, {1, -1}}},
      {"no crossing", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 1}}, true, 0, {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 1}}},
      // Passing 0.0005 beyond the first segment's start still meets it; 0.002 does not.
      {"just past the end",
       {{0, 0}, {2, 0}, {2, 2}, {-0.0005, 1}, {-0.0005, -1}},
       true,
       1,
       {{0, 0}, {-0.0005, 0}, {-0.0005, -1}}},
      {"further past the end",
       {{0, 0}, {2, 0}, {2, 2}, {-0.002, 1}, {-0.002, -1}},
       true,
       0,
       {{0, 0}, {2, 0}, {2, 2}, {-0.002, 1}, {-0.002, -1}}},
  };
  for (const EndCrossCase& c : cases) {
    CPoly p;
    for (const point2d& q : c.in) p.Add(q);
    CPoly ref(p);
    EXPECT_EQ(p.ClipEndCross(c.remove), c.result) << c.name;
    EXPECT_EQ(Points(p), c.out) << c.name;
    EXPECT_EQ(literal::ClipEndCross(ref, c.remove), c.result) << c.name;
    EXPECT_TRUE(SamePoints(p, ref)) << c.name;
  }
}

// ---- indexed versions against the plain ones ----

struct OffsetCase {
  const char* name;
  CPoly poly;
  double dist;
  bool remove;
};

void ExpectOffsetsMatch(const std::vector<OffsetCase>& cases, std::vector<int> extensions, literal::Stats& total) {
  for (const OffsetCase& c : cases) {
    for (int ext : extensions) {
      CPoly fast, ref;
      literal::Stats stats;
      c.poly.Expand(fast, c.dist, ext, ext, c.remove);
      literal::Expand(c.poly, ref, c.dist, ext, ext, c.remove, &stats);
      EXPECT_TRUE(SamePoints(fast, ref)) << c.name << " extended " << ext;
      EXPECT_EQ(fast.GetGrowBy(), ref.GetGrowBy());
      total.loopCuts += stats.loopCuts;
      total.startTrims += stats.startTrims;
    }
  }
}

TEST(CPolyExpandIndexed, MatchesPlainOffsetOn1000Points) {
  std::vector<OffsetCase> cases;
  const CPoly star = outlines::Star(1000, 1), wiggly = outlines::Wiggly(1000, 2);
  for (double d : {0.25, -0.25, 1.5, -1.5})
    for (bool remove : {true, false}) {
      cases.push_back({"star", star, d, remove});
      cases.push_back({"open star", outlines::Opened(star), d, remove});
      cases.push_back({"wiggly", wiggly, d, remove});
      cases.push_back({"open wiggly", outlines::Opened(wiggly), d, remove});
    }
  literal::Stats total;
  ExpectOffsetsMatch(cases, {0, 1}, total);
  // The fixtures must reach both cuts, or the comparison proves little.
  EXPECT_GT(total.loopCuts, 1000);
  EXPECT_GT(total.startTrims, 0);
}

TEST(CPolyExpandIndexed, MatchesPlainOffsetOn10000Points) {
  const CPoly star = outlines::Star(10000, 3), wiggly = outlines::Wiggly(10000, 4);
  const std::vector<OffsetCase> cases = {
      {"star", star, 0.25, true},
      {"wiggly", wiggly, -0.4, true},
      {"open wiggly", outlines::Opened(wiggly), 0.4, false},
  };
  literal::Stats total;
  ExpectOffsetsMatch(cases, {0}, total);
  EXPECT_GT(total.loopCuts, 1000);
}

// Turned about the random outlines' centre.
CPoly Turned(const CPoly& poly, double rads) {
  CPoly turned(poly);
  turned.Move(point2d(-20, -15));
  turned.Rotate(angle(rads));
  turned.Move(point2d(20, 15));
  return turned;
}

// Moved onto the random stars and grown to cross them.
CPoly OverStar(const CPoly& wiggly) {
  CPoly p(wiggly);
  p.Move(point2d(3, -2));
  p.Scale(1.25, 1.25);
  p.Move(point2d(20, 15));
  return p;
}

TEST(CPolyIntersectIndexed, MatchesPlainPairLoop) {
  const CPoly star = outlines::Star(1000, 5), wiggly = OverStar(outlines::Wiggly(1000, 6));
  const CPoly big = outlines::Star(10000, 8);
  CPoly grown;
  star.Expand(grown, 0.3, 0, 0, true);
  grown.Move(point2d(0.5, 0.2));
  struct Pair {
    const char* name;
    CPoly a, b;
    int mode;
  };
  const std::vector<Pair> pairs = {
      {"star and wiggly", star, wiggly, 1},
      {"star turned", star, Turned(star, 0.003), 1},
      {"open wiggly and star", outlines::Opened(wiggly), star, 1},
      {"star and its offset moved", star, grown, 1},
      {"10000 and 1000", big, wiggly, 1},
      {"mode 0", outlines::Star(150, 9), OverStar(outlines::Wiggly(150, 10)), 0},
  };
  for (const Pair& p : pairs) {
    CPoly fast = Poly({{100, 100}}), ref = Poly({{100, 100}});  // appended to, not cleared
    const int code = p.a.Intersect(&p.b, p.mode, fast);
    EXPECT_EQ(code, literal::Intersect(p.a, p.b, p.mode, ref)) << p.name;
    EXPECT_TRUE(SamePoints(fast, ref)) << p.name;
    EXPECT_GT(fast.GetSize(), 2) << p.name;
  }
}

// ---- intersections ----

TEST(CPolyIntersect, LineDropsCrossingsAtThePolygonEndsInModeOne) {
  const CPoly hook = Poly({{0, 0}, {2, 0}, {2, 2}});
  struct Case {
    double x;
    int mode;
    int result;
    int points;
  } cases[] = {
      {0.00005, 1, 0, 0},  // within 0.0001 of the first point
      {0.00005, 0, 4, 1},  // kept when the lines are unbounded
      {0.0002, 1, 4, 1},
      {1.99995, 1, 4, 1},  // near a corner, not an end
  };
  for (const Case& c : cases) {
    const line l(c.x, -1, c.x, 1);
    CPoly out;
    EXPECT_EQ(hook.Intersect(&l, c.mode, out), c.result) << c.x << " mode " << c.mode;
    EXPECT_EQ(out.GetSize(), c.points) << c.x << " mode " << c.mode;
  }
  // Through the corner: both segments meet the line there, counted once.
  const line diag(1, -1, 3, 1);
  CPoly out;
  EXPECT_EQ(hook.Intersect(&diag, 1, out), 4);
  EXPECT_EQ(Points(out), Points(Poly({{2, 0}})));
  // Wholly beyond the maximum corner.
  const line far(3, 3, 4, 5);
  EXPECT_EQ(hook.Intersect(&far, 0, out), 0);
  EXPECT_EQ(out.GetSize(), 1);
}

TEST(CPolyIntersect, PolygonDropsCrossingsNearItsEndsInEveryMode) {
  const CPoly bar = Poly({{0, 0}, {2, 0}});
  const CPoly nearStart = Poly({{0.015, -1}, {0.015, 1}});
  const CPoly post = Poly({{0.05, -1}, {0.05, 1}});
  for (int mode : {1, 0}) {
    CPoly out;
    EXPECT_EQ(bar.Intersect(&nearStart, mode, out), 0) << mode;
    EXPECT_EQ(out.GetSize(), 0) << mode;
    EXPECT_EQ(bar.Intersect(&post, mode, out), 4) << mode;
    EXPECT_EQ(Points(out), Points(Poly({{0.05, 0}}))) << mode;
  }
  // Mode 0 also reports where the extended lines meet.
  const CPoly above = Poly({{1, 1}, {1, 2}});
  CPoly out;
  EXPECT_EQ(bar.Intersect(&above, 0, out), 3);
  EXPECT_EQ(Points(out), Points(Poly({{1, 0}})));
  out.SetSize(0);
  EXPECT_EQ(bar.Intersect(&above, 1, out), 0);
  // No length, or a box wholly beyond the other's: nothing, even in mode 0.
  EXPECT_EQ(Poly({{1, 0}, {1, 0}}).Intersect(&above, 0, out), 0);
  const CPoly beyond = Poly({{5, 5}, {5, 6}});
  EXPECT_EQ(bar.Intersect(&beyond, 0, out), 0);
  EXPECT_EQ(out.GetSize(), 0);
}

TEST(CPolyIntersect, RectangleArcAndSelf) {
  // A rectangle is met as its outline.
  const CPoly bar = Poly({{-1, 0.5}, {3, 0.5}});
  CPoly out;
  const rectangle box(0, 0, 2, 1);
  EXPECT_EQ(bar.Intersect(&box, 1, out), 4);
  EXPECT_EQ(Points(out), Points(Poly({{0, 0.5}, {2, 0.5}})));

  // The upper half of the unit circle about (1, 0) across an open polyline.
  const arc top(point2d(1, 0), 1.0, 0.0, GEOM_PI);
  const CPoly zig = Poly({{-1, 0.5}, {3, 0.5}});
  out.SetSize(0);
  EXPECT_EQ(zig.Intersect(&top, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_NEAR(out[0].x, 1 + std::sqrt(0.75), 1e-12);
  EXPECT_NEAR(out[1].x, 1 - std::sqrt(0.75), 1e-12);
  // Crossings within 0.02 of the polyline's ends are touches: none left, none reported.
  const CPoly ending = Poly({{0.5, 0.5}, {1 - std::sqrt(0.75) + 0.01, 0.5}});
  out.SetSize(0);
  EXPECT_EQ(ending.Intersect(&top, 1, out), 0);
  EXPECT_EQ(out.GetSize(), 0);

  // Into the other polygon itself: the crossing is appended after its points.
  CPoly post = Poly({{1, -1}, {1, 1}});
  EXPECT_EQ(bar.Intersect(&post, 1, post), 4);
  EXPECT_EQ(Points(post), Points(Poly({{1, -1}, {1, 1}, {1, 0.5}})));
}

// ---- point in polygon ----

// Crossings of the ray from p towards +x, ends taken half-open in y.
bool InsideByCrossings(const CPoly& poly, const point2d& p) {
  bool inside = false;
  for (int i = 1; i < poly.GetSize(); ++i) {
    const point2d a = poly[i - 1], b = poly[i];
    if ((a.y > p.y) == (b.y > p.y)) continue;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (p.x < x) inside = !inside;
  }
  return inside;
}

double DistanceToOutline(const CPoly& poly, const point2d& p) {
  double best = 1e300;
  for (int i = 1; i < poly.GetSize(); ++i) {
    const point2d a = poly[i - 1], v = poly[i] - a, w = p - a;
    const double vv = v.Dot(v);
    const double t = vv > 0 ? std::clamp(w.Dot(v) / vv, 0.0, 1.0) : 0.0;
    best = std::min(best, (w - v * t).DistanceToOrigin());
  }
  return best;
}

TEST(CPolyPtInPoly, SquareCases) {
  struct Case {
    point2d p;
    int inside;
  } cases[] = {
      {{0.5, 0.25}, 1},
      {{3, 0.5}, 0},
      {{0.5, 0.5}, 1},  // the ray from (-2, -2) runs through the first corner
      {{0.25, 0.25}, 1},
      {{0.9, 0.1}, 1},
      {{-0.5, 0.5}, 0},
      {{0.5, 1.5}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(kSquare.PtInPoly(&c.p), c.inside) << c.p.x << ", " << c.p.y;
  // The same square starting elsewhere, and clockwise.
  CPoly shifted = Poly({{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}});
  for (const Case& c : cases) EXPECT_EQ(shifted.PtInPoly(&c.p), c.inside) << c.p.x << ", " << c.p.y;
}

struct Outline {
  const char* name;
  CPoly poly;
};

std::vector<Outline> OracleOutlines() {
  CPoly ellipse;
  for (int k = 0; k < 40; ++k) {
    const double t = GEOM_2PI * k / 40;
    ellipse.Add(point2d(3 * std::cos(t) + 0.3, 1.7 * std::sin(t) - 0.2));
  }
  ellipse.Add(ellipse[0]);
  CPoly star;
  for (int k = 0; k < 14; ++k) {
    const double t = GEOM_2PI * k / 14, r = k % 2 ? 1.0 : 2.5;
    star.Add(point2d(r * std::cos(t), r * std::sin(t)));
  }
  star.Add(star[0]);
  return {
      {"square", kSquare},
      {"ellipse", ellipse},
      {"hexagon", Poly({{0, 0}, {2, -1}, {4, 0}, {4, 2}, {2, 3}, {0, 2}, {0, 0}})},
      {"comb", Poly({{0, 0}, {6, 0}, {6, 3}, {5, 3}, {5, 1}, {4, 1}, {4, 3}, {3, 3}, {3, 1},
                     {2, 1}, {2, 3}, {1, 3}, {1, 1}, {0, 1}, {0, 0}})},
      {"star", star},
      {"random star", outlines::Star(300, 12, 2.0, 0.2)},
      // Two squares meeting at one corner, drawn as one outline.
      {"touching squares", Poly({{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}, {0, 0}})},
      // A triangular hole whose tip touches the top edge.
      {"touching hole", Poly({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {1, 2}, {3, 2}, {2, 4}, {0, 4}, {0, 0}})},
  };
}

TEST(CPolyPtInPoly, AgreesWithCrossingRuleOnRandomPoints) {
  std::mt19937 g(20240611);
  for (const Outline& o : OracleOutlines()) {
    point2d min, max;
    o.poly.MinMaxPts(min, max);
    const point2d span = max - min;
    int tested = 0, inside = 0;
    for (int k = 0; k < 20000; ++k) {
      const point2d p(min.x - 0.1 * span.x + 1.2 * span.x * outlines::Uniform(g),
                      min.y - 0.1 * span.y + 1.2 * span.y * outlines::Uniform(g));
      if (DistanceToOutline(o.poly, p) < 1e-9) continue;
      const int want = InsideByCrossings(o.poly, p) ? 1 : 0;
      ASSERT_EQ(o.poly.PtInPoly(&p), want) << o.name << " at " << p.x << ", " << p.y;
      ++tested;
      inside += want;
    }
    EXPECT_GT(inside, tested / 10) << o.name;
  }
}

TEST(CPolyPtInPoly, AgreesWithCrossingRuleWhenTheRayMeetsVertices) {
  // Points on the line from the ray's start through each vertex, beyond it and short of
  // it; with integer vertices and eighths the ray meets the vertex exactly.
  for (const Outline& o : OracleOutlines()) {
    point2d min, max;
    o.poly.MinMaxPts(min, max);
    if (min.x != std::floor(min.x) || min.y != std::floor(min.y)) continue;
    const point2d from(min.x - 2, min.y - 2);
    int tested = 0;
    for (int i = 0; i < o.poly.GetSize(); ++i) {
      const point2d v = o.poly[i];
      if (v.x != std::floor(v.x) || v.y != std::floor(v.y)) continue;
      for (int eighths = 1; eighths <= 24; ++eighths) {
        const point2d p = from + (v - from) * (eighths / 8.0);
        if (DistanceToOutline(o.poly, p) < 1e-9) continue;
        ASSERT_EQ(o.poly.PtInPoly(&p), InsideByCrossings(o.poly, p) ? 1 : 0)
            << o.name << " at " << p.x << ", " << p.y << " past vertex " << i;
        ++tested;
      }
    }
    EXPECT_GT(tested, 20) << o.name;
  }
}

}  // namespace

}  // namespace test_cpoly_ops
