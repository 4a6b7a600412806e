/*
 * Exercises a Bezier curve made of nodes with relative handles, from single nodes through storage,
 * flattening, nearest-point search, splitting, fitting and archiving to mapping. Three small
 * builders supply curves whose lengths, angles and control points can be worked out by hand, and
 * most expected values come from that arithmetic. Other tests take a copy of the curve before an
 * operation and compare the two afterwards. The curve carries a cached length that point counts
 * depend on, so several tests call ComputeLength before asking for counts or fractions, and others
 * check whether an operation refreshes that length or leaves it.
 */
#include "geometry/bezier.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/hooks.h"
#include "platform/tests/testsupport.h"

namespace test_bezier {
namespace {

using testsupport::LoadInto;
using testsupport::Store;

constexpr double kPi = 3.14159265358979323846;
// Handle length that makes a two-node curve follow a unit quarter circle closely.
constexpr double kKappa = 0.5522847498;

// The tolerance applies to each coordinate by itself, so a point that is off by tol in both x and
// y still passes although it lies about 1.41 tol away.
void ExpectNear(const point2d& got, const point2d& want, double tol, const char* what = "") {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

// From a to b with handles a third of the chord long: straight, evenly parametrized.
CBezier Straight(point2d a, point2d b) {
  CBezier c;
  // Control points at 0, 1/3, 2/3 and 1 of the chord reduce the cubic to a + t(b - a). On a chord
  // from 0 to 10, t = 0.3 is therefore x = 3, which the parameter and fraction tests rely on.
  const point2d third = (b - a) * (1.0 / 3.0);
  c.Add(bezpoint(a, point2d(), third));
  c.Add(bezpoint(b, -third, point2d()));
  return c;
}

// Counter-clockwise unit quarter circle from (1, 0) to (0, 1).
CBezier Quarter() {
  CBezier c;
  // Handles are offsets from their node, so the inner control points of this segment are (1,
  // 0.552) and (0.552, 1).
  c.Add(bezpoint(point2d(1, 0), point2d(0, -kKappa), point2d(0, kKappa)));
  c.Add(bezpoint(point2d(0, 1), point2d(kKappa, 0), point2d(-kKappa, 0)));
  return c;
}

// Three nodes bending left, then right.
CBezier Wave() {
  CBezier c;
  c.Add(bezpoint(point2d(0, 0), point2d(-1, 0), point2d(1, 1)));
  c.Add(bezpoint(point2d(3, 1), point2d(-1, 0), point2d(2, 0)));
  c.Add(bezpoint(point2d(6, 0), point2d(-1, -1), point2d(1, 0)));
  // Starts the curve with a length that matches its nodes, so that tests comparing the length
  // before and after an operation have a meaningful base.
  c.ComputeLength();
  return c;
}

// Covers the nodes only; length and growth step need their own checks. A failed size check returns
// from this helper but not from the calling test, which goes on with its next statement.
void ExpectSameNodes(const CBezier& a, const CBezier& b) {
  ASSERT_EQ(a.GetSize(), b.GetSize());
  for (int i = 0; i < a.GetSize(); ++i) {
    EXPECT_EQ(a[i].point, b[i].point) << "node " << i;
    EXPECT_EQ(a[i].type, b[i].type) << "node " << i;
    EXPECT_EQ(a[i].V0, b[i].V0) << "node " << i;
    EXPECT_EQ(a[i].V1, b[i].V1) << "node " << i;
  }
}

// The hook captures the address of this object, so a counter has to outlive the hooks made from it
// and must not be moved while they are installed.
struct BeepCounter {
  int beeps = 0;
  platform::Hooks Hooks() {
    platform::Hooks h;
    h.beep = [this](int) { ++beeps; };
    return h;
  }
};

}  // namespace

// ---- nodes ----

TEST(BezPoint, ConstructorsGiveTheirTypesAndHandles) {
  const bezpoint def;
  EXPECT_EQ(def.point, point2d(0, 0));
  EXPECT_EQ(def.type, bezpoint::SYMMETRIC);
  EXPECT_EQ(def.V0, point2d(-1, 0));
  EXPECT_EQ(def.V1, point2d(1, 0));

  const bezpoint typed(point2d(2, 3), 1);
  EXPECT_EQ(typed.type, 1);
  EXPECT_EQ(typed.V0, point2d(-0.001, 0));
  EXPECT_EQ(typed.V1, point2d(0.001, 0));

  const bezpoint corner(point2d(1, 1), point2d(0, 2), point2d(3, 0));
  EXPECT_EQ(corner.type, bezpoint::CORNER);
  EXPECT_EQ(corner.V0, point2d(0, 2));
  EXPECT_EQ(corner.V1, point2d(3, 0));

  // The last argument is the length of the other handle: (3, 4) is 5 long, so reversing it and
  // stretching it to 10 gives (-6, -8).
  const bezpoint smooth(point2d(1, 1), point2d(3, 4), 10.0);
  EXPECT_EQ(smooth.type, bezpoint::SMOOTH);
  ExpectNear(smooth.V1, point2d(-6, -8), 1e-12);

  // Here the arguments are a handle length and an angle: length 2 at a quarter turn puts V0 at (0,
  // 2), and V1 is its mirror image.
  const bezpoint sym(point2d(1, 1), 2.0, kPi / 2);
  EXPECT_EQ(sym.type, bezpoint::SYMMETRIC);
  ExpectNear(sym.V0, point2d(0, 2), 1e-12);
  ExpectNear(sym.V1, point2d(0, -2), 1e-12);
}

TEST(BezPoint, ZeroHandleIsStoredAsAShortStub) {
  bezpoint n;
  // A null handle would have no direction, so a stub 0.0001 long takes its place, pointing up for
  // V1 and down for V0.
  n.SetV1(point2d(0, 0));
  EXPECT_EQ(n.V1, point2d(0, 0.0001));
  EXPECT_EQ(n.V0, point2d(-1, 0));  // the other handle is not touched
  n.SetV0(point2d(0, 0));
  EXPECT_EQ(n.V0, point2d(0, -0.0001));
  // V1 already holds the stub at this point, so scaling it by zero has to produce the stub again
  // and not a null vector.
  n.Scale(0.0, 1);
  EXPECT_EQ(n.V1, point2d(0, 0.0001));
}

TEST(BezPoint, SetVectorPtMovesTheOtherHandleByNodeType) {
  struct Case {
    WORD type;
    point2d wantOther;
  } cases[] = {
      {bezpoint::SYMMETRIC, {-3, -4}},  // mirrored
      {bezpoint::SMOOTH, {-1.2, -1.6}},  // opposite, keeps its length 2
      {bezpoint::CORNER, {0, 2}},        // stays
  };
  for (const Case& c : cases) {
    bezpoint n(point2d(1, 1), point2d(0, 2), point2d(0, -2));
    n.type = c.type;
    // The target is an absolute position: (4, 5) less the node (1, 1) gives the handle (3, 4),
    // which is 5 long. The smooth case then reverses that direction at the old length 2, giving
    // -(3, 4) * 2/5 = (-1.2, -1.6).
    n.SetVectorPt(1, point2d(4, 5));
    EXPECT_EQ(n.V1, point2d(3, 4)) << "type " << c.type;
    ExpectNear(n.V0, c.wantOther, 1e-12, "other handle");
    EXPECT_EQ(n.GetVectorPt(1), point2d(4, 5));
  }
}

TEST(BezPoint, SetVectorPtOntoTheNodeKeepsTheDirection) {
  bezpoint n(point2d(1, 1), point2d(-2, 0), point2d(3, 0));
  // The target gives a zero vector, but the old direction (1, 0) is known, so the stub lies along
  // it. SetV1 with a null vector gives the upright stub instead.
  n.SetVectorPt(1, point2d(1, 1));
  ExpectNear(n.V1, point2d(0.0001, 0), 1e-15);
  EXPECT_EQ(n.V0, point2d(-2, 0));
}

TEST(BezPoint, AveragePointsMakesTheHandlesCollinearThroughTheFoot) {
  const bezpoint a(point2d(0, 0), point2d(-1, 1), point2d(5, 5));
  const bezpoint o(point2d(9, 9), point2d(0, 0), point2d(1, 1));
  // A is the V0 of a and B is the V1 of o; subtracting the foot (0, 1) from each gives the new
  // handles. The V1 of a and the position of o leave no trace in the result.
  const bezpoint r = a.AveragePoints(o);
  // A = (-1, 1), B = (1, 1): the foot from the origin is (0, 1).
  ExpectNear(r.V0, point2d(-1, 0), 1e-12);
  ExpectNear(r.V1, point2d(1, 0), 1e-12);
  EXPECT_EQ(r.point, a.point);
  EXPECT_EQ(r.type, a.type);
}

// ---- class and storage ----

TEST(CBezierClass, IsCreatableByNameAndRoundTripsAsAnObject) {
  const CRuntimeClass* cls = CRuntimeClass::FromName("CBezier");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->m_wSchema, 0u);
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));

  CBezier c = Wave();
  CMemFile file;
  {
    // The inner scope ends the storing archive before the file's buffer is detached, so nothing is
    // still waiting to be written when the bytes are handed over.
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&c);
    ar.Flush();
  }
  CMemFile in(file.Detach());
  CArchive ar(&in, CArchive::load);
  CBezier* back = ReadObjectOf<CBezier>(ar, RUNTIME_CLASS(CBezier));
  ASSERT_NE(back, nullptr);
  ExpectSameNodes(*back, c);
  // Reading creates the object on the heap and the caller owns it. A size mismatch in
  // ExpectSameNodes does not leave this test, so the delete is still reached.
  delete back;
}

TEST(CBezierStorage, GrowsByItsStepAndZeroFillsNewNodes) {
  CBezier c;
  c.SetSize(3);
  EXPECT_EQ(c.GetAllocated(), 3);  // step 0: exactly what is asked
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c[i].type, 0);
    // Nodes made by SetSize are all zero, unlike a default bezpoint, whose handles are (-1, 0) and
    // (1, 0).
    EXPECT_TRUE(c[i].V0.IsNull() && c[i].V1.IsNull() && c[i].point.IsNull());
  }
  // When the block has to grow, the step is added on top of the requested size: 4 + 10 = 14.
  c.SetSize(4, 10);
  EXPECT_EQ(c.GetAllocated(), 14);
  c.SetSize(2);
  EXPECT_EQ(c.GetAllocated(), 14);  // shrinking keeps the block
  c.FreeExtra();
  EXPECT_EQ(c.GetAllocated(), 2);
  // Size zero gives up the block without a call to FreeExtra, while the growth step of 10
  // survives.
  c.SetSize(0);
  EXPECT_EQ(c.GetAllocated(), 0);
  EXPECT_EQ(c.GetGrowBy(), 10);
}

TEST(CBezierStorage, InsertAtMovesTheRestUpAndFillsGapsBeyondTheEnd) {
  CBezier c = Wave();
  const CBezier before = c;
  const bezpoint n(point2d(9, 9), 1);
  // The count of 2 stores the same node at 1 and 2, and the old nodes 1 and 2 end up at 3 and 4.
  EXPECT_EQ(c.InsertAt(1, n, 2), 1);
  ASSERT_EQ(c.GetSize(), 5);
  EXPECT_EQ(c[1].point, n.point);
  EXPECT_EQ(c[2].point, n.point);
  EXPECT_EQ(c[3].point, before[1].point);
  EXPECT_EQ(c[4].point, before[2].point);
  EXPECT_EQ(c.Length(), before.Length());  // plain insertion leaves the length

  // Index 7 lies past the five nodes present, so 5 and 6 are filled with zero nodes and the size
  // becomes 7 + 1 = 8.
  c.InsertAt(7, n, 1);
  ASSERT_EQ(c.GetSize(), 8);
  EXPECT_TRUE(c[5].point.IsNull() && c[6].V1.IsNull());
  EXPECT_EQ(c[7].point, n.point);
}

TEST(CBezierStorage, InsertingACurveCopiesAllItsNodesEvenFromItself) {
  CBezier c = Wave();
  const CBezier before = c;
  // Making room shifts nodes that are also the source, so the copy has to hold their old values.
  // The result is node 0, then the whole old curve 0, 1, 2, then the displaced nodes 1 and 2.
  c.InsertAt(1, &c);
  ASSERT_EQ(c.GetSize(), 6);
  const int order[] = {0, 0, 1, 2, 1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[i].point, before[order[i]].point) << i;
  CBezier empty;
  c.InsertAt(0, &empty);
  EXPECT_EQ(c.GetSize(), 6);
}

TEST(CBezierStorage, RemoveAtTakesTheIndexModulo4096) {
  CBezier c = Wave();
  const point2d last = c[2].point;
  // 4097 modulo 4096 is 1, so the middle node goes and the old last node moves down to index 1.
  c.RemoveAt(4096 + 1, 1);
  ASSERT_EQ(c.GetSize(), 2);
  EXPECT_EQ(c[1].point, last);
  c.RemoveAt(5, 1);  // beyond the end: nothing
  EXPECT_EQ(c.GetSize(), 2);
}

TEST(CBezierStorage, CopyTakesNodesGrowthStepAndLength) {
  CBezier c = Wave();
  // The size stays at 3; the call is here to set a growth step that the copy can be checked for.
  c.SetSize(3, 7);
  CBezier copy(c);
  ExpectSameNodes(copy, c);
  EXPECT_EQ(copy.GetGrowBy(), 7);
  EXPECT_EQ(copy.Length(), c.Length());
  CBezier assigned;
  // The target already holds a node, which shows that assignment replaces the contents and does
  // not append to them.
  assigned.Add(bezpoint());
  assigned = c;
  ExpectSameNodes(assigned, c);
  EXPECT_EQ(assigned.Length(), c.Length());
}

TEST(CBezierLength, RecomputingOperationsKeepTheFlattenedLength) {
  CBezier c = Straight(point2d(0, 0), point2d(10, 0));
  EXPECT_NEAR(c.Length(), 10.0, 1e-12);
  c.Move(point2d(5, 5));
  c.Reverse();
  EXPECT_NEAR(c.Length(), 10.0, 1e-12);
  // After the move and the reversal the curve runs from (15, 5) to (5, 5). Putting the first node
  // at x = 25 with its handle pointing back along the line leaves it straight, so the length is 25
  // - 5 = 20.
  c.SetAt(0, bezpoint(point2d(25, 5), point2d(1, 0), point2d(-1, 0)));
  EXPECT_NEAR(c.Length(), 20.0, 1e-9);
}

// ---- evaluation and flattening ----

TEST(CBezierFlatten, StraightSegmentFlattensToFivePoints) {
  CBezier c = Straight(point2d(0, 0), point2d(8, 0));
  EXPECT_NEAR(c.IncludedAngle(0, 1), 0.0, 1e-9);
  // With no bend the tolerance has no influence and the count stays at five, which over a length
  // of 8 puts the points 2 apart.
  for (double tol : {0.05, 0.01, 0.001}) EXPECT_EQ(c.NumBezPoints(0, 1, tol), 5) << tol;
  CPoly p;
  c.GetPoly(p);
  ASSERT_EQ(p.GetSize(), 5);
  for (int i = 0; i < 5; ++i) ExpectNear(p[i], point2d(2.0 * i, 0), 1e-12);

  CPoly section;
  c.GetSection(0, section, CSplinePoly::CURV_DEV_CVT);
  // Leaving out the end point lets sections be joined one after another without doubling the
  // shared nodes; GetPoly adds the final node itself.
  ASSERT_EQ(section.GetSize(), 4);  // without the end point
  EXPECT_EQ(section.GetGrowBy(), 6);
}

TEST(CBezierFlatten, TighterBendsAndTolerancesGetMorePoints) {
  CBezier c = Quarter();
  c.ComputeLength();  // the count follows the cached length
  // The angle is the turn between the directions at the two ends: the curve leaves upward and
  // arrives heading left, a quarter turn.
  EXPECT_NEAR(c.IncludedAngle(0, 1), kPi / 2, 1e-9);
  const int coarse = c.NumBezPoints(0, 1, 0.01);
  const int fine = c.NumBezPoints(0, 1, 0.001);
  EXPECT_GE(coarse, 5);
  EXPECT_GT(fine, coarse);

  // The chords of the fine flattening stay about within its tolerance of the circle
  // (the point count is truncated, so a chord may sag a little more).
  CPoly p;
  c.GetSection(0, p, 0.001);
  // NumBezPoints counts both ends while the section omits the last one, so the end node is added
  // before the sizes are compared.
  p.Add(c[1].point);
  EXPECT_EQ(p.GetSize(), fine);
  for (int i = 0; i + 1 < p.GetSize(); ++i) {
    // On a unit circle the middle of a chord falls short of radius 1 by exactly the sag of that
    // chord.
    const point2d mid = (p[i] + p[i + 1]) * 0.5;
    EXPECT_LT(1.0 - mid.DistanceToOrigin(), 0.0015) << "chord " << i;
  }
}

// A curve of many nodes, as a damaged or digitised file may hold, is flattened into one
// block: a growth step of one section's points made it copy the polygon once a node.
TEST(CBezierFlatten, ManyNodesFlattenIntoOneBlockAsTheirSectionsDo) {
  CBezier c;
  c.SetSize(301);
  c[0] = bezpoint(point2d(-1000, 0), point2d(0, -100), point2d(0, 100));  // a long leg: many points a node
  for (int i = 1; i <= 300; ++i) {
    // The handle direction turns by 2 radians from node to node while the nodes stay in a small
    // box, so the segments differ and bend.
    const double a = 2.0 * i;
    c[i] = bezpoint(point2d(i % 7, i % 5), point2d(std::cos(a), std::sin(a)), point2d(-std::cos(a + 3), -std::sin(a + 3)));
  }
  c.ComputeLength();
  CPoly sections, one;
  for (int i = 0; i + 1 < c.GetSize(); ++i) {
    // GetSection appends to its target, so the polygon is emptied before it takes the next
    // section.
    one.SetEmpty();
    c.GetSection(i, one, CSplinePoly::CURV_DEV_CVT);
    sections.Append(one);
  }
  sections.Add(c[c.GetUpperBound()].point);
  ASSERT_GT(sections.GetSize(), 30000);

  CPoly flat;
  flat.Add(point2d(7, 7));  // appended after what is there
  c.GetPoly(flat);
  ASSERT_EQ(flat.GetSize(), sections.GetSize() + 1);
  EXPECT_EQ(flat[0], point2d(7, 7));
  EXPECT_TRUE(std::equal(sections.GetData(), sections.GetData() + sections.GetSize(), flat.GetData() + 1));
  // An allocation equal to the size shows that the total was reserved at once; growing by steps
  // would normally leave spare room at the end.
  EXPECT_EQ(flat.GetAllocated(), flat.GetSize());
  EXPECT_EQ(flat.GetGrowBy(), one.GetGrowBy());  // the last section's step, as before
}

// The point count follows the whole curve's length, but a segment far shorter than the
// curve is held to what a thousand times its own size would ask: a tiny loop on a long
// curve took as many points as the long leg.
TEST(CBezierFlatten, ATinySegmentOfALongCurveTakesFewPoints) {
  CBezier c;
  c.Add(bezpoint(point2d(-1000, 0), point2d(0, -100), point2d(0, 100)));
  c.Add(bezpoint(point2d(0, 0), point2d(1e-4, 0), point2d(0, 1e-4)));
  c.Add(bezpoint(point2d(1e-4, 0), point2d(0, 1e-4), point2d(1e-4, 0)));
  c.ComputeLength();
  // The segment leaves upward and arrives heading down, close to a half turn. Its size is about
  // 1e-4, so a thousand times that is around 0.1, against a whole curve of roughly 1000.
  EXPECT_GT(c.IncludedAngle(1, 2), 3.0);
  // The curve's length alone would give it about 640.
  EXPECT_LE(c.NumBezPoints(1, 2, CSplinePoly::CURV_DEV_PERIM), 20);
  // The long leg keeps the count its length asks for.
  EXPECT_GT(c.NumBezPoints(0, 1, CSplinePoly::CURV_DEV_PERIM), 100);
}

TEST(CBezierFlatten, PointOnCurveIsTheCubicBernsteinPoint) {
  const CBezier c = Quarter();
  EXPECT_EQ(c.PointOnCurve(0, 0.0), point2d(1, 0));
  EXPECT_EQ(c.PointOnCurve(0, 1.0), point2d(0, 1));
  // At t = 1/2 the Bernstein weights are 1/8, 3/8, 3/8 and 1/8. For x the control values are 1, 1,
  // kKappa and 0, and y has the same values in reverse order.
  const double h = 0.125 + 0.375 * (1 + kKappa);  // both coordinates at t = 1/2
  ExpectNear(c.PointOnCurve(0, 0.5), point2d(h, h), 1e-12);
}

// Regression: the middle of the range used to answer (0, 0).
TEST(CBezierFlatten, PointAtFracLiesOnTheCurveAtThatShareOfTheLength) {
  const CBezier s = Straight(point2d(2, 1), point2d(12, 1));
  ExpectNear(s.PointAtFrac(0.5), point2d(7, 1), 1e-12);
  ExpectNear(s.PointAtFrac(0.25), point2d(4.5, 1), 1e-12);
  // Fractions this close to either end are answered with the end node itself.
  EXPECT_EQ(s.PointAtFrac(0.000001), point2d(2, 1));
  EXPECT_EQ(s.PointAtFrac(0.99995), point2d(12, 1));

  CBezier q = Quarter();
  q.ComputeLength();
  const point2d m = q.PointAtFrac(0.5);
  ExpectNear(m, point2d(std::sqrt(0.5), std::sqrt(0.5)), 0.001);
  EXPECT_NEAR(m.DistanceToOrigin(), 1.0, 0.0005);
  // A curve without nodes has no point to offer and answers the origin.
  EXPECT_EQ(CBezier().PointAtFrac(0.5), point2d(0, 0));
}

// ---- nearest segment, distance and parameter ----

TEST(CBezierNearest, FindsTheNearestSegmentAndFailsFarAway) {
  const CBezier c = Wave();
  // Segment i runs from node i to node i + 1, so three nodes give the indices 0 and 1.
  EXPECT_EQ(c.ClosestSeg(point2d(1, 1)), 0);
  EXPECT_EQ(c.ClosestSeg(point2d(5, 0.2)), 1);
  EXPECT_EQ(c.ClosestSeg(c[1].point), 0);  // the earlier segment wins the tie
  EXPECT_NEAR(c.DistanceTo(point2d(7, 0)), 1.0, 1e-9);
  // The search reaches no further than 1000. Beyond that there is no segment, and DistanceTo
  // reports the limit itself, not the true distance, which here would be about 1994.
  EXPECT_EQ(c.ClosestSeg(point2d(2000, 0)), -1);
  EXPECT_EQ(c.DistanceTo(point2d(2000, 0)), 1000.0);
  CBezier one;
  one.Add(bezpoint());
  EXPECT_EQ(one.ClosestSeg(point2d(0, 0)), -1);
}

TEST(CBezierNearest, ClosestTvalFindsTheFootOnTheSegment) {
  const CBezier s = Straight(point2d(0, 0), point2d(10, 0));
  // The straight segment is evenly parametrized, so the expected parameter is simply x / 10.
  struct Case {
    point2d p;
    double t;
  } cases[] = {{{3, 1}, 0.3}, {{7.77, -2}, 0.777}, {{5, 0}, 0.5}, {{10, 1}, 1.0}};
  for (const Case& c : cases) EXPECT_NEAR(s.GetClosestTval(0, c.p, 0.01), c.t, 0.0002) << c.p.x;
}

TEST(CBezierNearest, ClosestTvalEndsForAPointFarAlongAStraightSegment) {
  const CBezier s = Straight(point2d(0, 0), point2d(1, 0));
  // What matters first is that the search returns at all. The answer is not clamped to the segment
  // either: a foot beyond the end gives a parameter above 1.
  const double t = s.GetClosestTval(0, point2d(1e12, 0), 0.01);
  EXPECT_GT(t, 1.0);
}

// ---- splitting, insertion and deletion ----

TEST(CBezierSplit, SubdivideAtGivesTheDeCasteljauPoints) {
  CBezier c;
  c.Add(bezpoint(point2d(0, 0), point2d(-1, 0), point2d(0, 4)));
  c.Add(bezpoint(point2d(8, 0), point2d(0, 4), point2d(1, 0)));
  point2d q1, r1, r2, q3, m;
  // The control points are (0, 0), (0, 4), (8, 4) and (8, 0). Halving the sides gives q1 = (0, 2),
  // the middle point (4, 4) and q3 = (8, 2). Halving between those gives r1 = (2, 3) and r2 = (6,
  // 3), and their midpoint is m = (4, 3).
  c.SubdivideAt(0, 0.5, q1, r1, r2, q3, m);
  EXPECT_EQ(q1, point2d(0, 2));
  EXPECT_EQ(r1, point2d(2, 3));
  EXPECT_EQ(r2, point2d(6, 3));
  EXPECT_EQ(q3, point2d(8, 2));
  EXPECT_EQ(m, point2d(4, 3));
}

// Oracle: splitting a random segment at a random t must not move any curve point.
TEST(CBezierSplit, FitInAtXKeepsTheShape) {
  // The fixed seed gives the same generator sequence on each run, so a failing trial can be
  // repeated.
  std::mt19937 rng(1234);
  // Fractions keep away from 0 and 1 so that neither half shrinks to almost nothing.
  std::uniform_real_distribution<double> coord(-10, 10), frac(0.02, 0.98);
  for (int trial = 0; trial < 200; ++trial) {
    CBezier c;
    for (int i = 0; i < 3; ++i)
      c.Add(bezpoint(point2d(coord(rng), coord(rng)), point2d(coord(rng), coord(rng)),
                     point2d(coord(rng), coord(rng))));
    const CBezier before = c;
    const int seg = trial % 2;
    double t = frac(rng);
    const point2d m = c.FitInAtX(seg, t, true);
    ASSERT_EQ(c.GetSize(), 4);
    EXPECT_EQ(c[seg + 1].point, m);
    EXPECT_EQ(c[seg + 1].type, bezpoint::SMOOTH);
    // Steps of 1/8 are exact in binary, so the loop really reaches s = 1 and tests the joint and
    // the end. A split at t = 0.4 maps s = 0.5 to 0.2 on the first half and to 0.7 on the second.
    for (double s = 0.0; s <= 1.0; s += 0.125) {
      ExpectNear(c.PointOnCurve(seg, s), before.PointOnCurve(seg, s * t), 1e-9, "first half");
      ExpectNear(c.PointOnCurve(seg + 1, s), before.PointOnCurve(seg, t + (1 - t) * s), 1e-9, "second half");
    }
    // The untouched segment moves from 1 to 2 when the split is in segment 0, and stays at 0 when
    // the split is in segment 1.
    const int other = seg == 0 ? 2 : 0;
    for (double s = 0.0; s <= 1.0; s += 0.25)
      ExpectNear(c.PointOnCurve(other, s), before.PointOnCurve(1 - seg, s), 1e-12, "other segment");
  }
}

TEST(CBezierSplit, FitInInsertsASmoothNodeWithoutChangingTheCurve) {
  CBezier c = Quarter();
  c.ComputeLength();
  const CBezier before = c;
  const point2d click(0.8, 0.8);
  // The click lies off the curve on the diagonal, so the node lands near (0.707, 0.707). The
  // result is the index of the new node, which is why 0 can mean that nothing was inserted.
  EXPECT_EQ(c.FitIn(click), 1);
  ASSERT_EQ(c.GetSize(), 3);
  EXPECT_EQ(c[1].type, bezpoint::SMOOTH);
  EXPECT_LT(c[1].point.DistanceTo(point2d(std::sqrt(0.5), std::sqrt(0.5))), 0.01);
  // Still the quarter circle (which the two-node curve follows within 0.0003).
  for (int seg = 0; seg < 2; ++seg)
    for (double t = 0.0; t <= 1.0; t += 0.0625)
      EXPECT_NEAR(c.PointOnCurve(seg, t).DistanceToOrigin(), 1.0, 0.0005) << seg << " " << t;

  // Starting from 7 shows that the call writes the segment index: 0 after an insertion, and -1 for
  // the empty curve below.
  int seg = 7;
  point2d at;
  c.FitIn(point2d(1.0, 0.3), seg, at);
  EXPECT_EQ(seg, 0);
  EXPECT_EQ(at, c[1].point);
  EXPECT_EQ(c.GetSize(), 4);

  CBezier empty;
  EXPECT_EQ(empty.FitIn(click), 0);
  empty.FitIn(click, seg, at);
  EXPECT_EQ(seg, -1);
}

TEST(CBezierSplit, PtIndexPlacePutsANodeOnTheCurveForInsertion) {
  const CBezier c = Wave();
  bezpoint n(point2d(4.5, 1.5), 2);
  // The curve is const and stays as it is; only the node is changed, and the returned segment
  // tells the caller where to insert it.
  EXPECT_EQ(c.PtIndexPlace(n), 1);
  EXPECT_EQ(n.type, bezpoint::SMOOTH);
  EXPECT_LT(c.DistanceTo(n.point), 0.06);
  // Each new handle gets a quarter of the length of the neighbour's handle that faces it: 0.25 * 2
  // = 0.5 here, and 0.25 * 1.414 = 0.354 on the other side.
  EXPECT_NEAR(n.V0.DistanceToOrigin(), 0.25 * c[1].V1.DistanceToOrigin(), 1e-12);
  EXPECT_NEAR(n.V1.DistanceToOrigin(), 0.25 * c[2].V0.DistanceToOrigin(), 1e-12);
  EXPECT_LT(n.V0.x, 0.0);  // back toward the previous node
  bezpoint far(point2d(5000, 0), 2);
  EXPECT_EQ(c.PtIndexPlace(far), -1);
  EXPECT_EQ(far.point, point2d(5000, 0));
}

TEST(CBezierDelete, InnerNodeLengthensTheNeighboursHandles) {
  CBezier c;
  c.Add(bezpoint(point2d(0, 0), point2d(-1, 0), point2d(1, 1)));
  c.Add(bezpoint(point2d(4, 0), point2d(-1, 0), point2d(3, 0)));
  c.Add(bezpoint(point2d(8, 0), point2d(-0.75, 0.75), point2d(1, 0)));
  const double oldLength = c.Length();
  // The deleted node's handles are 1 and 3 long, as after a split at t = 1/(1 + 3). Undoing that
  // split divides the left handle by 1/4, so (1, 1) becomes (4, 4), and the right one by 3/4, so
  // (-0.75, 0.75) becomes (-1, 1).
  EXPECT_TRUE(c.DeleteAtX(1));
  ASSERT_EQ(c.GetSize(), 2);
  ExpectNear(c[0].V1, point2d(4, 4), 1e-12);
  ExpectNear(c[1].V0, point2d(-1, 1), 1e-12);
  EXPECT_NE(c.Length(), oldLength);
  CPoly p;
  c.GetPoly(p);
  EXPECT_NEAR(c.Length(), p.Length(), 1e-12);
}

TEST(CBezierDelete, EndNodesGoAloneAndOutOfRangeChangesNothing) {
  for (int end : {0, 2}) {
    CBezier c = Wave();
    const CBezier before = c;
    EXPECT_TRUE(c.DeleteAtX(end));
    ASSERT_EQ(c.GetSize(), 2);
    // Index in the old curve of the node that is now first. Dropping an end node leaves the
    // handles of the others at their old lengths.
    const int keep = end == 0 ? 1 : 0;
    EXPECT_EQ(c[0].V0, before[keep].V0);
    EXPECT_EQ(c[1].V1, before[keep + 1].V1);
    EXPECT_EQ(c[0].V1, before[keep].V1);
  }
  CBezier c = Wave();
  const CBezier before = c;
  EXPECT_FALSE(c.DeleteAtX(-1));
  EXPECT_FALSE(c.DeleteAtX(3));
  ExpectSameNodes(c, before);
}

TEST(CBezierDelete, DeletesTheNodeAskedForInALongCurve) {
  CBezier c;
  c.SetSize(4100);
  for (int i = 0; i < 4100; ++i) c.ElementAt(i) = bezpoint(point2d(i, 0), point2d(-0.25, 0), point2d(0.25, 0));
  // RemoveAt would wrap this index to 1, so node 1 is checked as well as the node that followed
  // the deleted one.
  EXPECT_TRUE(c.DeleteAtX(4097));
  ASSERT_EQ(c.GetSize(), 4099);
  EXPECT_EQ(c[1].point, point2d(1, 0));
  EXPECT_EQ(c[4097].point, point2d(4098, 0));
}

// ---- whole-curve operations ----

TEST(CBezierShape, ReverseRunsTheSameCurveBackwards) {
  // An odd count has a middle node that stays in place, yet its two handles must still change
  // sides.
  for (int nodes : {2, 3}) {
    CBezier c = Wave();
    if (nodes == 2) c.RemoveAt(2, 1);
    const CBezier before = c;
    c.Reverse();
    ASSERT_EQ(c.GetSize(), nodes);
    for (int i = 0; i < nodes; ++i) {
      EXPECT_EQ(c[i].point, before[nodes - 1 - i].point);
      EXPECT_EQ(c[i].V0, before[nodes - 1 - i].V1);
      EXPECT_EQ(c[i].V1, before[nodes - 1 - i].V0);
    }
    // Segment 0 of the reversed curve is the old last segment, walked from its far end, hence 1 -
    // t.
    for (double t = 0.0; t <= 1.0; t += 0.25)
      ExpectNear(c.PointOnCurve(0, t), before.PointOnCurve(nodes - 2, 1 - t), 1e-12);
    EXPECT_EQ(c.Length(), before.Length());
  }
}

TEST(CBezierShape, RotateTurnsPointsAndHandlesAboutTheOrigin) {
  CBezier c = Quarter();
  // Handles are vectors and turn by the same angle as the points: (0, k) becomes (-k, 0).
  c.Rotate(angle(kPi / 2));
  ExpectNear(c[0].point, point2d(0, 1), 1e-12);
  ExpectNear(c[0].V1, point2d(-kKappa, 0), 1e-12);
  ExpectNear(c[1].point, point2d(-1, 0), 1e-12);
  ExpectNear(c[1].V0, point2d(0, kKappa), 1e-12);
}

TEST(CBezierShape, StartAndEndLinesFollowTheEndHandles) {
  const CBezier c = Wave();
  line s, e;
  c.GetStartLine(s);
  c.GetEndLine(e);
  // Both lines point along the direction of travel: the start line goes from the first node to the
  // tip of its V1, the end line from the tip of the last node's V0 to that node.
  EXPECT_EQ(s, line(point2d(0, 0), point2d(1, 1)));
  EXPECT_EQ(e, line(point2d(5, -1), point2d(6, 0)));
}

TEST(CBezierShape, ExtendToMovesAnEndOrBeepsAndRefuses) {
  // An end of 1 moves the last node and 0 moves the first. A target is refused when it comes too
  // close to the opposite end, since the curve would nearly close on itself.
  struct Case {
    point2d q;
    int end, result;
    point2d first, last;
  } cases[] = {
      {{0.05, 0}, 1, 0, {0, 0}, {6, 0}},     // too near the first node
      {{6, 0.09}, 0, 0, {0, 0}, {6, 0}},     // too near the last node
      {{7, 2}, 1, 1, {0, 0}, {7, 2}},
      {{-1, -1}, 0, 1, {-1, -1}, {6, 0}},
  };
  for (const Case& k : cases) {
    BeepCounter counter;
    // Declared after the counter, so the hooks are taken down before the counter they point to is
    // destroyed.
    platform::ScopedHooks hooks(counter.Hooks());
    CBezier c = Wave();
    const double oldLength = c.Length();
    EXPECT_EQ(c.ExtendTo(&k.q, k.end), k.result);
    EXPECT_EQ(counter.beeps, k.result ? 0 : 1);
    EXPECT_EQ(c[0].point, k.first);
    EXPECT_EQ(c[2].point, k.last);
    EXPECT_EQ(c[2].V0, Wave()[2].V0);  // handles stay
    if (k.result)
      EXPECT_NE(c.Length(), oldLength);
    else
      EXPECT_EQ(c.Length(), oldLength);
  }
}

// ---- fitting ----

TEST(CBezierFit, AppendsTwoCornerNodesWithHandlesOfTwoFifthsTheChord) {
  CBezier c = Wave();
  // Only the directions of the two vectors count, not their lengths. The chord is 10, so each
  // handle is 4 long: (1, 1) becomes (2.83, 2.83) and (0, 2) becomes (0, 4). The outer handles are
  // the usual stubs.
  c.Fit(point2d(0, 0), point2d(1, 1), point2d(0, 2), point2d(10, 0));
  ASSERT_EQ(c.GetSize(), 5);  // not emptied first
  const bezpoint& s = c[3];
  const bezpoint& e = c[4];
  EXPECT_EQ(s.type, bezpoint::CORNER);
  EXPECT_EQ(e.type, bezpoint::CORNER);
  EXPECT_EQ(s.V0, point2d(0, -0.0001));
  ExpectNear(s.V1, point2d(std::sqrt(8.0), std::sqrt(8.0)), 1e-12);
  ExpectNear(e.V0, point2d(0, 4), 1e-12);
  EXPECT_EQ(e.V1, point2d(0, 0.0001));
}

TEST(CBezierFit, HandlesCloseEnoughAreLeftAlone) {
  CBezier c = Straight(point2d(0, 0), point2d(10, 0));
  const CBezier before = c;
  CPoly p;
  p.Add(point2d(0, 0));
  // The two end points lie on the curve, so the sum of squared distances is just 0.0005. That is
  // already below the limit of 0.01, and the sum is returned without changing a handle.
  p.Add(point2d(5, std::sqrt(0.0005)));
  p.Add(point2d(10, 0));
  EXPECT_NEAR(c.FitBezierHandles(p, 0.01), 0.0005, 1e-12);
  ExpectSameNodes(c, before);
}

TEST(CBezierFit, HandlesAreScaledTowardThePolygon) {
  CBezier target;
  target.Add(bezpoint(point2d(0, 0), point2d(), point2d(3, 3)));
  target.Add(bezpoint(point2d(10, 0), point2d(-3, 3), point2d()));
  CPoly p;
  // Samples taken from a known curve with handles (3, 3) and (-3, 3), so the fit has an answer to
  // come back to from 2.5.
  for (int i = 0; i <= 20; ++i) p.Add(target.PointOnCurve(0, i / 20.0));

  CBezier c;
  c.Add(bezpoint(point2d(0, 0), point2d(), point2d(2.5, 2.5)));
  c.Add(bezpoint(point2d(10, 0), point2d(-2.5, 2.5), point2d()));
  c.Add(bezpoint(point2d(12, 0), point2d(-1, 0), point2d(1, 0)));
  const bezpoint third = c[2];
  double start = 0.0;
  // The same measure as the returned error, a sum of squared distances, taken over the inner
  // samples because the ends already coincide.
  for (int i = 1; i < 20; ++i) start += std::pow(c.DistanceTo(p[i]), 2);

  const double err = c.FitBezierHandles(p, 0.01);
  EXPECT_LT(err, start / 10);
  EXPECT_NEAR(c[0].V1.x, 3.0, 0.2);
  EXPECT_EQ(c[0].V1.x, c[0].V1.y);  // scaled, not turned
  EXPECT_NEAR(c[1].V0.y, 3.0, 0.2);
  EXPECT_EQ(c[0].V0, point2d(0, -0.0001));
  // The polygon is fitted by the first segment only, so the node after it must keep its handle.
  EXPECT_EQ(c[2].V0, third.V0);
  CPoly flat;
  c.GetPoly(flat);
  EXPECT_NEAR(c.Length(), flat.Length(), 1e-12);
}

// ---- seam outline ----

TEST(CBezierOutline, OutsidePolyRunsEndToEndOnTheRightOfTheCurve) {
  CBezier c = Quarter();
  c.ComputeLength();
  CPoly out;
  c.GenOutsidePoly(out);
  ASSERT_GE(out.GetSize(), 2);
  ExpectNear(out[0], point2d(1, 0), 1e-9);
  ExpectNear(out[out.GetSize() - 1], point2d(0, 1), 1e-9);
  // Counter-clockwise travel: the right-hand side is away from the centre.
  for (int i = 0; i < out.GetSize(); ++i) {
    // The small allowance inward covers the curve itself, which follows the circle only
    // approximately; the upper limit keeps the outline close to it.
    EXPECT_GT(out[i].DistanceToOrigin(), 1.0 - 0.001) << i;
    EXPECT_LT(out[i].DistanceToOrigin(), 1.05) << i;
  }
}

// ---- archive ----

TEST(CBezierArchive, ThreeNodesTake152BytesAndReadBackEqual) {
  CBezier c = Wave();
  c.ElementAt(1).type = bezpoint::SMOOTH;
  const std::vector<BYTE> bytes = Store(c);
  // The count takes 2 bytes and each node 50: 16 for the point, 2 for the type and 32 for the two
  // handles, so 2 + 3 * 50 = 152.
  ASSERT_EQ(bytes.size(), 152u);
  WORD count;
  std::memcpy(&count, bytes.data(), 2);
  EXPECT_EQ(count, 3);
  double x1;
  WORD type1;
  // Node 1 begins at byte 52 and its type follows 16 bytes later. Copying the bytes avoids reading
  // a double from an address that is not aligned for it.
  std::memcpy(&x1, bytes.data() + 2 + 50, 8);
  std::memcpy(&type1, bytes.data() + 2 + 50 + 16, 2);
  EXPECT_EQ(x1, 3.0);
  EXPECT_EQ(type1, 1);

  CBezier back;
  LoadInto(back, bytes);
  ExpectSameNodes(back, c);
  EXPECT_EQ(back.Length(), 0.0);  // loading does not recompute
}

TEST(CBezierArchive, ShortOrLyingDataLeavesTheCurveAlone) {
  CBezier src = Wave();
  std::vector<BYTE> truncated = Store(src);
  truncated.resize(truncated.size() - 1);
  // The count claims 65535 nodes while only three bytes follow.
  std::vector<BYTE> huge = {0xFF, 0xFF, 1, 2, 3};
  for (const std::vector<BYTE>& bytes : {truncated, huge}) {
    CBezier c = Straight(point2d(0, 0), point2d(1, 1));
    const CBezier before = c;
    // The data has to prove complete before the existing nodes are replaced, otherwise a failed
    // load would leave a half-read curve.
    EXPECT_THROW(LoadInto(c, bytes), CArchiveException);
    ExpectSameNodes(c, before);
  }
}

TEST(CBezierArchive, RefusesMoreNodesThanTheCountCanHold) {
  CBezier c;
  // One more than a 16-bit count can express; stored anyway, it would wrap to 0.
  c.SetSize(65536);
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  try {
    c.Serialize(ar);
    ADD_FAILURE() << "stored";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::tooLarge);
  }
  EXPECT_EQ(file.GetLength(), 0u);
}

// ---- mapping ----

TEST(CBezierMapping, MapsNodesAndKeepsHandlesRelative) {
  CBezier c = Quarter();
  tfm2d t;
  t.SetRTS(kPi / 2, 1.0, 2.0, 2.0, -3.0);  // rotate, move, scale unevenly
  const CBezier before = c;
  t.P2P(c);
  for (int i = 0; i < 2; ++i) {
    point2d pt, h0, h1;
    t.P2P(before[i].point, pt);
    // A handle is an offset, so its tip is mapped as a point and the mapped node subtracted.
    // Mapping the handle directly would add the shift of (1, 2), scaled to (2, -6), to it.
    t.P2P(before[i].point + before[i].V0, h0);
    t.P2P(before[i].point + before[i].V1, h1);
    ExpectNear(c[i].point, pt, 1e-12);
    ExpectNear(c[i].V0, h0 - pt, 1e-12);
    ExpectNear(c[i].V1, h1 - pt, 1e-12);
  }
  // Rotated a quarter turn then scaled (2, -3): (1, 0) -> (0, 1) + (1, 2) -> (2, -9).
  ExpectNear(c[0].point, point2d(2, -9), 1e-9);
}

}  // namespace test_bezier
