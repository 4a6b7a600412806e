/*
 * Checks the rule that decides whether two placed outlines share area, where touching along an
 * edge or at a corner counts as no overlap. The helpers build closed outlines whose first point is
 * stored again at the end, and both shapes are built afresh for every query. Hand-made cases come
 * first, then seeded random outlines compared with two independent oracles, one exact for convex
 * outlines and one sampling points for notched ones. The oracles walk edges from each point to the
 * next, so they need that repeated closing point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "geometry/cpoly.h"
#include "geometry/point2d.h"
#include "model/copyoverlap.h"

namespace test_copyoverlap {
namespace {

// A closed outline through the points.
CPoly Outline(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& v : pts) p.Add(v);
  // Repeating the first point gives n + 1 stored points for n edges, which the loops running while
  // i + 1 < GetSize() count on.
  p.Add(*pts.begin());
  return p;
}

CPoly Rect(double x0, double y0, double x1, double y1) {
  return Outline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

CPoly Reversed(CPoly p) {
  p.Reverse();
  return p;
}

// Turns about the origin first and shifts afterwards, so (1, 0) turned by 90 degrees with at = (5,
// 5) lands on (5, 6). The closing point is carried over like the others, so a closed outline stays
// closed.
CPoly Transformed(const CPoly& src, double rads, point2d at) {
  CPoly p;
  const double c = std::cos(rads), s = std::sin(rads);
  for (int i = 0; i < src.GetSize(); ++i) {
    const point2d& v = src[i];
    p.Add(point2d(at.x + c * v.x - s * v.y, at.y + s * v.x + c * v.y));
  }
  return p;
}

int Overlap(const CPoly& a, const CPoly& b) {
  return CopyShapesOverlap(CopyOverlapShape(a), CopyOverlapShape(b));
}

// The cases a marker maker meets; every one is checked both ways round and with either
// outline running clockwise.
TEST(CopyOverlapRule, SharedAreaOverlapsTouchingDoesNot) {
  const CPoly square = Rect(0, 0, 2, 2);
  const struct {
    const char* what;
    CPoly other;
    int expected;
  } cases[] = {
      {"a cross: the outlines cross, no vertex inside either", Rect(-1, 0.5, 3, 1.5), 1},
      {"wholly inside", Rect(0.5, 0.5, 1.5, 1.5), 1},
      {"inside, touching the edge from within", Rect(0, 0.5, 1, 1.5), 1},
      {"the same outline", Rect(0, 0, 2, 2), 1},
      {"overlapping along a shared edge line", Rect(1, 0, 3, 2), 1},
      {"a corner pushed in by a thousandth", Rect(1.999, 1.999, 4, 4), 1},
      {"a point of a triangle through an edge", Outline({{1, 1.5}, {3, 1}, {3, 2}}), 1},
      {"edge to edge", Rect(2, 0, 4, 2), 0},
      {"edge to edge, offset along it", Rect(2, 1, 4, 3), 0},
      {"corner to corner", Rect(2, 2, 4, 4), 0},
      {"a vertex on the edge from outside", Outline({{2, 1}, {3, 0}, {3, 2}}), 0},
      {"apart", Rect(2.001, 0, 4, 2), 0},
  };
  // An L with arms 0.5 wide; the square from (0.5, 0.5) to (2, 2) is its empty notch.
  const CPoly ell = Outline({{0, 0}, {2, 0}, {2, 0.5}, {0.5, 0.5}, {0.5, 2}, {0, 2}});
  for (const auto& c : cases) {
    // Two directions for each outline and two argument orders make eight checks per case.
    for (const CPoly& a : {square, Reversed(square)}) {
      for (const CPoly& b : {c.other, Reversed(c.other)}) {
        EXPECT_EQ(Overlap(a, b), c.expected) << c.what;
        EXPECT_EQ(Overlap(b, a), c.expected) << c.what << " (the other way round)";
      }
    }
  }
  // In the notch of an L: its box holds the piece, its outline does not.
  EXPECT_EQ(Overlap(ell, Rect(1, 1, 1.8, 1.8)), 0);
  // The piece now starts at x = 0.4 while the upright arm ends at 0.5, so they share a strip 0.1
  // by 0.8.
  EXPECT_EQ(Overlap(ell, Rect(0.4, 1, 1.8, 1.8)), 1);
}

TEST(CopyOverlapRule, PiecesLaidEdgeToEdgeAfterTurningOnlyTouch) {
  // Turned pieces meet only to within rounding; that is no overlap.
  const CPoly piece = Rect(-1.5, -0.75, 1.5, 0.75);
  for (double deg : {0.0, 17.0, 33.3, 45.0, 90.0, 123.4}) {
    const double r = deg * 0.017453292519944;
    // The piece is 3 long, so a step of 3 along its turned long side puts the end edge of a on the
    // start edge of b.
    const point2d step(3.0 * std::cos(r), 3.0 * std::sin(r));
    const CPoly a = Transformed(piece, r, point2d(20, -20));
    const CPoly b = Transformed(piece, r, point2d(20, -20) + step);
    // A step of 2.997 leaves a shared strip of only 0.003 by 1.5, which must still count.
    const CPoly c = Transformed(piece, r, point2d(20, -20) + step * 0.999);
    EXPECT_EQ(Overlap(a, b), 0) << deg;
    EXPECT_EQ(Overlap(a, c), 1) << deg;
  }
}

TEST(CopyOverlapRule, OutlinesWithoutAreaOverlapNothing) {
  const CPoly square = Rect(0, 0, 2, 2);
  CPoly none, line;
  // Two points make a line that runs right through the square but encloses nothing.
  line.Add(point2d(-1, 1));
  line.Add(point2d(3, 1));
  EXPECT_EQ(Overlap(square, none), 0);
  EXPECT_EQ(Overlap(line, square), 0);
  // The three corners lie on one diagonal, so this closed outline has no area although it lies
  // inside the square.
  EXPECT_EQ(Overlap(square, Outline({{0.5, 0.5}, {1, 1}, {1.5, 1.5}})), 0);
  // An outline stored without its closing point is closed all the same.
  CPoly open;
  for (const point2d& v : {point2d(-1, 0.5), point2d(3, 0.5), point2d(3, 1.5), point2d(-1, 1.5)}) open.Add(v);
  EXPECT_EQ(Overlap(square, open), 1);
}

// Oracle: for convex outlines the shared area is exact by clipping one with the other.
double ClippedArea(const CPoly& subject, const CPoly& clip) {
  std::vector<point2d> out;
  // The closing point is left out because the loops over out wrap round by the modulo.
  for (int i = 0; i + 1 < subject.GetSize(); ++i) out.push_back(subject[i]);
  double orient = 0.0;
  // Twice the signed area of clip. Only its sign matters: it lets the inside test work for either
  // running direction.
  for (int i = 0; i + 1 < clip.GetSize(); ++i) orient += clip[i].Cross(clip[i + 1]);
  for (int i = 0; i + 1 < clip.GetSize() && !out.empty(); ++i) {
    const point2d a = clip[i], b = clip[i + 1];
    // A point on the cutting line counts as inside, so outlines that merely touch leave a
    // remainder of no area.
    auto in = [&](const point2d& p) { return (b - a).Cross(p - a) * orient >= 0.0; };
    std::vector<point2d> next;
    for (size_t k = 0; k < out.size(); ++k) {
      const point2d p = out[k], q = out[(k + 1) % out.size()];
      if (in(p)) next.push_back(p);
      if (in(p) != in(q)) {
        // The fraction of the way from p to q where the line is crossed. The two cross products
        // lie on different sides, so the divisor is not zero: 3 and -1 give 3 / 4.
        const double t = (b - a).Cross(p - a) / ((b - a).Cross(p - a) - (b - a).Cross(q - a));
        next.push_back(p + (q - p) * t);
      }
    }
    out = next;
  }
  double twice = 0.0;
  for (size_t k = 0; k < out.size(); ++k) twice += out[k].Cross(out[(k + 1) % out.size()]);
  return std::fabs(twice) / 2.0;
}

// Takes 3 to 8 points on an ellipse with half axes from 0.5 to 3.5, then turns and shifts the
// result. Sorting the angles makes the outline go round once, which keeps it convex as ClippedArea
// requires.
CPoly RandomConvex(std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int n = 3 + static_cast<int>(rng() % 6);
  std::vector<double> t;
  for (int i = 0; i < n; ++i) t.push_back(6.28318530718 * unit(rng));
  std::sort(t.begin(), t.end());
  const double rx = 0.5 + 3 * unit(rng), ry = 0.5 + 3 * unit(rng);
  CPoly p;
  for (double a : t) p.Add(point2d(rx * std::cos(a), ry * std::sin(a)));
  p.Add(p[0]);
  return Transformed(p, 6.28318530718 * unit(rng), point2d(30 * unit(rng), -30 * unit(rng)));
}

// The mirror image across the line through a and b.
CPoly Mirrored(const CPoly& src, const point2d& a, const point2d& b) {
  const point2d d = (b - a) / a.DistanceTo(b);
  CPoly p;
  for (int i = 0; i < src.GetSize(); ++i) {
    const point2d v = src[i] - a;
    const point2d along = d * v.Dot(d);
    // Keeps the part of v along the line and negates the part across it: for the x axis, (3, 2)
    // becomes (3, -2). The points a and b must differ, or d has no direction.
    p.Add(a + along * 2.0 - v);
  }
  return p;
}

TEST(CopyOverlapRule, AgreesWithTheClippedAreaOfConvexOutlines) {
  std::mt19937 rng(11);
  int overlapping = 0, apart = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const CPoly a = RandomConvex(rng);
    CPoly b = RandomConvex(rng);
    // Shifting by 0.9 of the gap leaves the first points a tenth of their former distance apart,
    // which raises the share of overlapping pairs.
    if (trial % 3 == 0) b = Transformed(b, 0.0, (a[0] - b[0]) * 0.9);  // pulled near
    const double area = ClippedArea(a, b);
    if (area > 1e-12 && area < 1e-6) continue;  // too close to call either way
    const int expected = area >= 1e-6 ? 1 : 0;
    ASSERT_EQ(Overlap(a, b), expected) << "trial " << trial << " area " << area;
    ASSERT_EQ(Overlap(b, a), expected) << "trial " << trial;
    (expected ? overlapping : apart)++;
  }
  // Both outcomes must occur often, or the agreement above would prove little.
  EXPECT_GT(overlapping, 300);
  EXPECT_GT(apart, 300);

  // Mirrored across one of its own edges a convex outline only touches itself; pushed
  // a hundredth back it overlaps.
  for (int trial = 0; trial < 300; ++trial) {
    const CPoly a = RandomConvex(rng);
    // The last index is the closing point, so e stops one short and e + 1 stays valid.
    const int e = static_cast<int>(rng() % static_cast<unsigned>(a.GetSize() - 1));
    const point2d p = a[e], q = a[e + 1];
    const CPoly m = Mirrored(a, p, q);
    point2d mean;
    // Averages the distinct corners only. For a convex outline the mean lies inside, so the push
    // from the edge's midpoint towards it moves the mirror image into a.
    for (int i = 0; i + 1 < a.GetSize(); ++i) mean += a[i] / (a.GetSize() - 1.0);
    const point2d towards = mean - (p + q) / 2.0;
    const point2d push = towards / towards.DistanceToOrigin() * 0.01;
    EXPECT_EQ(Overlap(a, m), 0) << "trial " << trial;
    EXPECT_EQ(Overlap(m, a), 0) << "trial " << trial;
    EXPECT_EQ(Overlap(a, Transformed(m, 0.0, push)), 1) << "trial " << trial;
  }
}

// Oracle for outlines with notches: a point well inside both outlines means overlap.
bool InsideBy(const CPoly& p, const point2d& v, double margin) {
  bool inside = false;
  for (int i = 0; i + 1 < p.GetSize(); ++i) {
    const point2d a = p[i], b = p[i + 1];
    const point2d d = b - a;
    const double t = std::clamp((v - a).Dot(d) / d.Dot(d), 0.0, 1.0);
    // Rejects points near an edge on either side, so rounding cannot make a false witness.
    if (v.DistanceTo(a + d * t) < margin) return false;
    // Each edge crossed to the right of v flips the answer. Comparing with > on both ends skips
    // level edges, so d.y is never zero in the division.
    if ((a.y > v.y) != (b.y > v.y) && a.x + (v.y - a.y) * d.x / d.y > v.x) inside = !inside;
  }
  return inside;
}

TEST(CopyOverlapRule, APointWellInsideBothOutlinesIsAlwaysFound) {
  const CPoly kinds[] = {
      Outline({{-2, -2}, {2, -2}, {2, -1}, {-1, -1}, {-1, 2}, {-2, 2}}),
      Outline({{-3, -3}, {3, -3}, {3, 3}, {2, 3}, {2, -2}, {-2, -2}, {-2, 3}, {-3, 3}}),
      Outline({{0, 3}, {0.7, 0.7}, {3, 0}, {0.7, -0.7}, {0, -3}, {-0.7, -0.7}, {-3, 0}, {-0.7, 0.7}}),
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> pos(-4, 4), rot(0, 6.28318530718);
  int found = 0;
  for (int trial = 0; trial < 600; ++trial) {
    // The two indexes run through all nine pairings of the three shapes every nine trials.
    const CPoly a = Transformed(kinds[trial % 3], rot(rng), point2d(0, 0));
    const CPoly b = Transformed(kinds[(trial / 3) % 3], rot(rng), point2d(pos(rng), pos(rng)));
    const int ab = Overlap(a, b);
    ASSERT_EQ(ab, Overlap(b, a)) << "trial " << trial;
    point2d lo, hi, lo2, hi2;
    a.MinMaxPts(lo, hi);
    b.MinMaxPts(lo2, hi2);
    // The common part of both boxes; when they are apart, lo passes hi and the grid search does
    // not run.
    lo = point2d::Max(lo, lo2);
    hi = point2d::Min(hi, hi2);
    bool witness = false;
    for (double x = lo.x; x <= hi.x && !witness; x += 0.05)
      for (double y = lo.y; y <= hi.y && !witness; y += 0.05)
        witness = InsideBy(a, point2d(x, y), 1e-3) && InsideBy(b, point2d(x, y), 1e-3);
    // The check works one way only: a grid 0.05 apart can miss a thin overlap, so finding no
    // witness asserts nothing.
    if (witness) {
      ASSERT_EQ(ab, 1) << "trial " << trial;
      ++found;
    }
  }
  EXPECT_GT(found, 150);
}

}  // namespace

}  // namespace test_copyoverlap
