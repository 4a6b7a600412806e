#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "entities/seampoly.h"
#include "geometry/cpoly.h"

namespace test_polydivide {
namespace {

CPoly Pts(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  return p;
}

void ExpectPts(const entity* e, std::initializer_list<point2d> want, double tol = 1e-12) {
  ASSERT_NE(e, nullptr);
  const EPoly* p = dynamic_cast<const EPoly*>(e);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->GetSize(), static_cast<int>(want.size()));
  int i = 0;
  for (const point2d& q : want) {
    EXPECT_NEAR(p->GetAt(i).x, q.x, tol) << "point " << i;
    EXPECT_NEAR(p->GetAt(i).y, q.y, tol) << "point " << i;
    ++i;
  }
}

struct Pieces {
  std::vector<std::unique_ptr<entity>> left, right;
  int divisions = 0;
};

// Divides e and every remainder in turn, as the slicer does with a piece's elements.
void DivideAll(const entity& e, double d, Pieces& out) {
  std::unique_ptr<entity> rest;
  const entity* cur = &e;
  for (;;) {
    entity *o1 = nullptr, *o2 = nullptr, *o3 = nullptr;
    const int r = cur->Divide(o1, o2, o3, d);
    ++out.divisions;
    if (o1) out.left.emplace_back(o1);
    if (o2) out.right.emplace_back(o2);
    EXPECT_EQ(r != 0, o3 != nullptr);
    rest.reset(o3);
    if (!o3 || out.divisions > 1000) break;
    cur = rest.get();
  }
}

double TotalLength(const std::vector<std::unique_ptr<entity>>& pieces) {
  double sum = 0;
  for (const auto& p : pieces) sum += p->GetLength();
  return sum;
}

}  // namespace

TEST(PolyDivide, OpenSquareCrossingTwice) {
  EPoly p(Pts({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
  entity *o1, *o2, *o3;
  ASSERT_EQ(p.Divide(o1, o2, o3, 1.0), 1);
  std::unique_ptr<entity> k1(o1), k2(o2), k3(o3);
  ExpectPts(o1, {{0, 0}, {1, 0}});
  EXPECT_EQ(o2, nullptr);
  // The remainder starts a quarter of the end-point tolerance beyond the line.
  ExpectPts(o3, {{1.005, 0}, {2, 0}, {2, 2}, {0, 2}});

  entity *r1, *r2, *r3;
  EXPECT_EQ(o3->Divide(r1, r2, r3, 1.0), 0);
  std::unique_ptr<entity> q1(r1), q2(r2), q3(r3);
  ExpectPts(r2, {{1.005, 0}, {2, 0}, {2, 2}, {1, 2}});
  ExpectPts(r1, {{1, 2}, {0, 2}});
  EXPECT_EQ(r3, nullptr);
}

TEST(PolyDivide, NothingToCut) {
  struct Case { CPoly pts; double d; bool left, right; };
  const Case cases[] = {
      {Pts({{1, 1}}), 0.5, false, false},             // one vertex: no output at all
      {Pts({{0, 0}, {2, 1}}), 5, true, false},         // wholly left
      {Pts({{0, 0}, {2, 1}}), -1, false, true},        // wholly right
      {Pts({{0, 0}, {1.005, 1}}), 1, true, false},     // within 0.01 of the line
  };
  for (const Case& c : cases) {
    EPoly p(c.pts);
    entity *o1 = reinterpret_cast<entity*>(1), *o2 = o1, *o3 = o1;
    EXPECT_EQ(p.Divide(o1, o2, o3, c.d), 0);
    std::unique_ptr<entity> k1(o1), k2(o2), k3(o3);
    EXPECT_EQ(o1 != nullptr, c.left) << c.d;
    EXPECT_EQ(o2 != nullptr, c.right) << c.d;
    EXPECT_EQ(o3, nullptr);
  }
}

TEST(PolyDivide, ShortRemainderIsDropped) {
  // Crosses the line and comes back after 0.08: that remainder is noise.
  EPoly p(Pts({{0, 0}, {1.03, 0}, {0.98, 0}}));
  entity *o1, *o2, *o3;
  EXPECT_EQ(p.Divide(o1, o2, o3, 1.0), 0);
  std::unique_ptr<entity> k1(o1), k2(o2), k3(o3);
  ExpectPts(o1, {{0, 0}, {1, 0}});
  EXPECT_EQ(o2, nullptr);
  EXPECT_EQ(o3, nullptr);
}

TEST(PolyDivide, PiecesKeepFlagsAttachedElementsAndSeam) {
  EPoly p(Pts({{0, 0}, {4, 0}}));
  p.SetPlotType(3, false);
  p.SetRoundTrip(true);
  p.SetClosed(false);
  p.CreateSeam(0.25, 0);
  ENotch* n = new ENotch(3.0, &p);
  p.GetDynEntList().AddTail(n);
  entity *o1, *o2, *o3;
  EXPECT_EQ(p.Divide(o1, o2, o3, 1.0), 0);
  std::unique_ptr<entity> k1(o1), k2(o2), k3(o3);
  ExpectPts(o1, {{0, 0}, {1, 0}});
  ExpectPts(o2, {{1, 0}, {4, 0}});
  // The first piece keeps the seam with an outline of its own; the rest has none.
  ASSERT_TRUE(o1->HasSeam());
  EXPECT_EQ(static_cast<EPoly*>(o1)->GetSeamPoly()->GetOwner(), o1);
  EXPECT_FALSE(o2->HasSeam());
  EXPECT_EQ(o2->GetSeam(), nullptr);
  for (entity* e : {o1, o2}) {
    EXPECT_EQ(e->GetPlotType(), 3u);
    EXPECT_TRUE(e->IsRoundTrip());
  }
  // The notch beyond the cut went with the second piece.
  EXPECT_EQ(o1->GetDynEntList().GetCount(), 0);
  ASSERT_EQ(o2->GetDynEntList().GetCount(), 1);
  auto* moved = static_cast<ENotch*>(o2->GetDynEntList().GetHead());
  EXPECT_EQ(moved->GetOwner(), o2);
  const double along =
      moved->IsFromEnd() ? o2->GetLength() - moved->GetDistance() : moved->GetDistance();
  EXPECT_NEAR(along, 2.0, 1e-12);
  // The original is untouched.
  EXPECT_EQ(p.GetSize(), 2);
  EXPECT_EQ(p.GetDynEntList().GetCount(), 1);
}

TEST(PolyDivide, CurveIsCutOnItsSpline) {
  EPoly p;
  for (int i = 0; i <= 8; ++i) p.Add(point2d(i, i % 2 ? 1.0 : 0.0));
  p.SetCurve(true);
  Pieces pieces;
  DivideAll(p, 3.7, pieces);
  ASSERT_EQ(pieces.left.size(), 1u);
  ASSERT_EQ(pieces.right.size(), 1u);
  const EPoly* l = static_cast<EPoly*>(pieces.left[0].get());
  const EPoly* r = static_cast<EPoly*>(pieces.right[0].get());
  EXPECT_TRUE(l->IsCurve());
  EXPECT_TRUE(r->IsCurve());
  const point2d cut = l->GetAt(l->GetUpperBound());
  EXPECT_EQ(cut.x, 3.7);
  EXPECT_EQ(r->GetAt(0), cut);
  // The cut lies on the curve, not on the chord between vertices 3 and 4.
  CPoly curve;
  p.GetPoly(curve, false);
  EXPECT_LT(curve.DistanceTo(cut), 0.002);
  EXPECT_GT(std::fabs(cut.y - 0.3), 0.01);
  for (int i = 0; i < l->GetSize(); ++i) EXPECT_LE(l->GetAt(i).x, 3.7);
  for (int i = 0; i < r->GetSize(); ++i) EXPECT_GE(r->GetAt(i).x, 3.7);
  // Both pieces still follow the original curve.
  EXPECT_NEAR(l->GetLength() + r->GetLength(), p.GetLength(), 0.05);
}

// A short curve cut in the middle: each side gets two points sampled from the spline,
// so both pieces keep its shape.
TEST(PolyDivide, ShortCurveGetsSplinePointsNextToTheCut) {
  EPoly p(Pts({{0, 0}, {1, 1}, {2, 0}, {3, 1}}));
  p.SetCurve(true);
  Pieces pieces;
  DivideAll(p, 1.5, pieces);
  ASSERT_EQ(pieces.left.size(), 1u);
  ASSERT_EQ(pieces.right.size(), 1u);
  const EPoly* l = static_cast<EPoly*>(pieces.left[0].get());
  const EPoly* r = static_cast<EPoly*>(pieces.right[0].get());
  ASSERT_EQ(l->GetSize(), 4);
  ASSERT_EQ(r->GetSize(), 4);
  EXPECT_EQ(l->GetAt(0), point2d(0, 0));
  EXPECT_EQ(r->GetAt(3), point2d(3, 1));
  EXPECT_EQ(l->GetAt(3), r->GetAt(0));
  EXPECT_EQ(l->GetAt(3).x, 1.5);
  CPoly curve;
  p.GetPoly(curve, false);
  for (const EPoly* e : {l, r})
    for (int i = 0; i < e->GetSize(); ++i) EXPECT_LT(curve.DistanceTo(e->GetAt(i)), 0.002) << i;
  for (int i = 1; i < 3; ++i) {
    EXPECT_LT(l->GetAt(i).x, 1.5);
    EXPECT_GT(r->GetAt(i).x, 1.5);
  }
}

// Random open polylines whose vertices keep clear of the line: every crossing gives
// one cut, the pieces lie on their sides, and no length is lost beyond the remainders'
// small shift off the line.
TEST(PolyDivide, RandomPolylinesAreCutAtEveryCrossing) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> off(0.5, 5.0), y(-5.0, 5.0);
  std::bernoulli_distribution side(0.5);
  const double d = 2.0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    EPoly p;
    const int n = 2 + round % 9;
    int crossings = 0;
    bool prevLeft = false;
    for (int i = 0; i < n; ++i) {
      const bool left = side(gen);
      p.Add(point2d(left ? d - off(gen) : d + off(gen), y(gen)));
      if (i > 0 && left != prevLeft) ++crossings;
      prevLeft = left;
    }
    Pieces pieces;
    DivideAll(p, d, pieces);
    EXPECT_EQ(pieces.left.size() + pieces.right.size(), static_cast<size_t>(crossings + 1));
    EXPECT_EQ(pieces.divisions, std::max(crossings, 1));
    for (const auto& e : pieces.left) {
      point2d lo, hi;
      e->MinMaxPts(lo, hi);
      EXPECT_LE(hi.x, d);
    }
    for (const auto& e : pieces.right) {
      point2d lo, hi;
      e->MinMaxPts(lo, hi);
      EXPECT_GE(lo.x, d);
    }
    const double total = TotalLength(pieces.left) + TotalLength(pieces.right);
    EXPECT_NEAR(total, p.GetLength(), 0.005 * crossings + 1e-9);
  }
}

// A remainder that the extent test finds on the start side (here because only the
// seam crosses back) must still reach an output.
TEST(PolyDivide, RemainderOnTheStartSideIsNotLost) {
  // Runs left, down just short of the line and back right; its seam lies outside,
  // across the line.
  EPoly p(Pts({{4, 3}, {0.995, 3}, {0.995, 0}, {4, 0}}));
  p.CreateSeam(0.5, 0);
  Pieces pieces;
  DivideAll(p, 1.0, pieces);
  EXPECT_TRUE(pieces.left.empty());
  ASSERT_FALSE(pieces.right.empty());
  EXPECT_NEAR(TotalLength(pieces.right), p.GetLength(), 1e-9);
}

TEST(PolySplit, AtAVertex) {
  EPoly closed(Pts({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
  closed.SetClosed(true);
  for (int at : {0, 4}) {
    EPoly c(closed);
    EXPECT_EQ(c.Split(at), nullptr);
    EXPECT_FALSE(c.IsClosed());
    EXPECT_EQ(c.GetSize(), 5);
  }

  EPoly p(Pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  p.SetPlotType(3, false);
  p.CreateSeam(0.25, 0);
  p.SetHitCode(2);
  ENotch* n = new ENotch(3.0, &p);
  p.GetDynEntList().AddTail(n);
  std::unique_ptr<entity> e(p.Split(2));
  ExpectPts(&p, {{0, 0}, {1, 0}, {2, 0}});
  ExpectPts(e.get(), {{2, 0}, {3, 0}, {4, 0}});
  EXPECT_EQ(p.GetHitCode(), -1);
  EXPECT_EQ(e->GetPlotType(), 3u);
  // Both parts carry an outline; this one now meets the second part at its end.
  ASSERT_NE(static_cast<EPoly*>(e.get())->GetSeamPoly(), nullptr);
  EXPECT_EQ(static_cast<EPoly*>(e.get())->GetSeamPoly()->GetOwner(), e.get());
  EXPECT_EQ(static_cast<EPoly*>(e.get())->GetSeamPoly()->GetWidth(), 0.25);
  EXPECT_TRUE(p.GetSeamPoly()->GetConnects());
  EXPECT_FALSE(p.GetSeamPoly()->GetMet());
  EXPECT_EQ(p.GetDynEntList().GetCount(), 0);
  ASSERT_EQ(e->GetDynEntList().GetCount(), 1);
  const ENotch* moved = static_cast<ENotch*>(e->GetDynEntList().GetHead());
  const double along =
      moved->IsFromEnd() ? e->GetLength() - moved->GetDistance() : moved->GetDistance();
  EXPECT_NEAR(along, 1.0, 1e-12);
}

TEST(PolySplit, BreakAtPoint) {
  struct Case {
    point2d at;
    std::initializer_list<point2d> first, second;
  };
  const Case cases[] = {
      // 0.03 from vertex 3: the vertex moves onto the point.
      {{3, 0.03}, {{0, 0}, {1, 0}, {2, 0}, {3, 0.03}}, {{3, 0.03}, {4, 0}}},
      // 0.05 away: a new vertex.
      {{3, 0.05}, {{0, 0}, {1, 0}, {2, 0}, {3, 0.05}}, {{3, 0.05}, {3, 0}, {4, 0}}},
      // Off an inner segment: a new vertex there.
      {{1.01, 0.2}, {{0, 0}, {1, 0}, {1.01, 0.2}}, {{1.01, 0.2}, {2, 0}, {3, 0}, {4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.y);
    EPoly p(Pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    entity* out = nullptr;
    ASSERT_TRUE(p.BreakAtPoint(c.at, out));
    std::unique_ptr<entity> keep(out);
    ExpectPts(&p, c.first);
    ExpectPts(out, c.second);
  }
  // At the very end nothing is split off.
  EPoly p(Pts({{0, 0}, {1, 0}, {2, 0}}));
  entity* out = nullptr;
  EXPECT_FALSE(p.BreakAtPoint(point2d(2.01, 0), out));
  EXPECT_EQ(out, nullptr);
  EPoly dot(Pts({{1, 1}}));
  EXPECT_FALSE(dot.BreakAtPoint(point2d(1, 1), out));
}

}  // namespace test_polydivide
