/*
 * Tests CPoly, an array of points used as an open or closed outline: how it is stored in an
 * archive, how its storage behaves, what it measures and how it is edited. Poly builds a polygon
 * from a list and Points copies one back into a vector, so results are compared point by point.
 * The tolerances and limits are static members shared by all polygons, so a test that changes them
 * puts the old values back. Closed outlines repeat their first point at the end, and many edge
 * cases come from keeping that pair in step.
 */
#include "geometry/cpoly.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "geometry/line.h"
#include "geometry/tests/geomsupport.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/hooks.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_cpoly {
namespace {

using testsupport::LoadInto;
using testsupport::Store;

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

template <class T>
void Put(std::vector<BYTE>& out, T v) {
  // Copies the value's raw bytes in host order, which lets a test build archive data by hand
  // without going through the code it checks.
  BYTE b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.insert(out.end(), b, b + sizeof v);
}

// The unit square's corners in counter-clockwise order, so A, B, C, D has a positive area.
const point2d A(0, 0), B(1, 0), C(1, 1), D(0, 1);

// ---- class and archive ----

TEST(CPolyClass, RuntimeClassIsCreatableByNameWithBaseCObject) {
  const CRuntimeClass* cls = CRuntimeClass::FromName("CPoly");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, RUNTIME_CLASS(CPoly));
  EXPECT_EQ(cls->m_wSchema, 0u);
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));
  // CreateObject passes ownership to the caller, and the unique_ptr frees the object.
  std::unique_ptr<CObject> obj(cls->CreateObject());
  EXPECT_NE(dynamic_cast<CPoly*>(obj.get()), nullptr);
}

TEST(CPolyArchive, ThreePointsAreFiftyBytesAndReadBackEqual) {
  CPoly p = Poly({{0, 0}, {1, 0}, {0, 1}});
  std::vector<BYTE> bytes = Store(p);
  // A two-byte count followed by two doubles per point: 2 + 3 x 16 = 50. The count is stored low
  // byte first.
  ASSERT_EQ(bytes.size(), 50u);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 0);
  double x1;
  std::memcpy(&x1, &bytes[2 + 16], 8);  // x of the second point
  EXPECT_EQ(x1, 1.0);

  // Starts with a point of its own, so loading has to replace the contents and not append to them.
  CPoly q = Poly({{9, 9}});
  LoadInto(q, bytes);
  EXPECT_EQ(Points(q), Points(p));
}

TEST(CPolyArchive, OldListVersionsReadFloatsNewerAndUnknownReadDoubles) {
  std::vector<BYTE> floats;
  Put<WORD>(floats, 2);
  // These values are exact in both float and double, so the loaded points can be compared without
  // a tolerance.
  for (float f : {1.5f, -2.25f, 3.0f, 4.0f}) Put(floats, f);
  std::vector<BYTE> doubles;
  Put<WORD>(doubles, 2);
  for (double d : {1.5, -2.25, 3.0, 4.0}) Put(doubles, d);
  const std::vector<point2d> want{{1.5, -2.25}, {3.0, 4.0}};

  // The version comes from the list that holds the polygon, not from the polygon's data. Only 0
  // and 1 mean floats; -1 and numbers from 2 up are read as doubles.
  for (int version : {0, 1}) {
    CPoly p;
    LoadInto(p, floats, nullptr, nullptr, version);
    EXPECT_EQ(Points(p), want) << "list version " << version;
  }
  for (int version : {-1, 2, 7}) {
    CPoly p;
    LoadInto(p, doubles, nullptr, nullptr, version);
    EXPECT_EQ(Points(p), want) << "list version " << version;
  }
}

TEST(CPolyArchive, LoadingDropsDuplicatePoints) {
  CPoly p = Poly({{0, 0}, {0.005, 0}, {1, 0}});
  CPoly q;
  // The points at 0 and 0.005 are close enough to merge. The limit lies between 0.009 and 0.02, as
  // the DelDupes test further down shows.
  LoadInto(q, Store(p));
  EXPECT_EQ(Points(q), (std::vector<point2d>{{0, 0}, {1, 0}}));
}

TEST(CPolyArchive, TruncatedDataFailsAndLeavesThePolygonAsItWas) {
  CPoly p = Poly({{0, 0}, {1, 0}, {0, 1}});
  const std::vector<BYTE> whole = Store(p);
  std::vector<BYTE> bigCount;
  Put<WORD>(bigCount, 60000);  // a count far beyond the data: refused before sizing
  Put(bigCount, 1.0);
  const std::vector<std::vector<BYTE>> cases{
      {whole.begin(), whole.end() - 1},
      {whole.begin(), whole.begin() + 20},
      {whole.begin(), whole.begin() + 1},
      bigCount,
  };
  // The data ends in the last coordinate, two bytes into the second point, inside the count, and
  // far short of what the count claims. In each case q must keep its old points, so nothing may be
  // stored in it until the read has succeeded.
  for (const auto& bytes : cases) {
    CPoly q = Poly({{5, 5}, {6, 6}});
    try {
      LoadInto(q, bytes);
      ADD_FAILURE() << bytes.size() << " bytes loaded";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(Points(q), (std::vector<point2d>{{5, 5}, {6, 6}}));
  }
}

TEST(CPolyArchive, MoreThan65535PointsAreRefusedNotTruncated) {
  CPoly p;
  // One more than a WORD can hold; cut to 16 bits the count would be 0 and the points would be
  // lost without notice. The check comes before any output, so the file stays empty.
  p.SetSize(65536);
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  try {
    p.Serialize(ar);
    ADD_FAILURE() << "stored";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::tooLarge);
  }
  EXPECT_EQ(file.GetLength(), 0u);

  p.SetSize(65535);
  CMemFile ok;
  CArchive ar2(&ok, CArchive::store);
  p.Serialize(ar2);
  // The length is read while ar2 is still open, so the data has to be in the file by then.
  EXPECT_EQ(ok.GetLength(), 2u + 65535u * 16u);
}

// ---- copy and storage ----

TEST(CPolyStorage, AssignmentCopiesPointsAndGrowthStepAndKeepsTheBlock) {
  CPoly src = Poly({A, B, C});
  src.SetSize(3, 7);
  CPoly dst;
  // Gives dst a larger block than src needs. Copying three points must reuse it, so the data
  // pointer stays the same.
  dst.SetSize(40);
  const point2d* block = dst.GetData();
  dst = src;
  EXPECT_EQ(dst.GetData(), block);
  EXPECT_EQ(Points(dst), Points(src));
  EXPECT_EQ(dst.GetGrowBy(), 7);
  CPoly copy(src);
  EXPECT_EQ(Points(copy), Points(src));
  EXPECT_EQ(copy.GetGrowBy(), 7);
}

TEST(CPolyStorage, InsertPolygonOverwritesFromIndexAndDropsTheRest) {
  // Joining: the other polygon's first point replaces this one's last.
  CPoly p = Poly({{0, 0}, {1, 0}, {2, 0}});
  CPoly q = Poly({{2, 0.001}, {3, 0}, {4, 0}});
  // Copying starts on the last point, so the joint appears once: 2 points kept plus 3 copied make
  // 5. The joint takes the other polygon's value, (2, 0.001).
  p.InsertAt(p.GetSize() - 1, &q, 0);
  EXPECT_EQ(Points(p), (std::vector<point2d>{{0, 0}, {1, 0}, {2, 0.001}, {3, 0}, {4, 0}}));

  // From a later start, into the middle: everything past the copy is gone.
  CPoly r = Poly({A, B, C, D, A});
  r.InsertAt(1, &q, 2);
  EXPECT_EQ(Points(r), (std::vector<point2d>{A, {4, 0}}));

  // Nothing to copy, or nothing there: unchanged.
  CPoly s = Poly({A, B});
  // Start index 3 is past the end of q. With nothing to copy the tail is kept as well, unlike in
  // the case above.
  s.InsertAt(1, &q, 3);
  CPoly empty;
  s.InsertAt(0, &empty, 0);
  EXPECT_EQ(Points(s), (std::vector<point2d>{A, B}));

  // Onto itself.
  CPoly t = Poly({A, B, C});
  // Source and target overlap: the copy overwrites C at index 2 before C is due to be read. The
  // source points must be saved first for C to come out last.
  t.InsertAt(2, &t, 0);
  EXPECT_EQ(Points(t), (std::vector<point2d>{A, B, A, B, C}));

  // The plain array insert is still there.
  CPoly u = Poly({A, C});
  u.InsertAt(1, B, 2);
  EXPECT_EQ(Points(u), (std::vector<point2d>{A, B, B, C}));
}

TEST(CPolyStorage, SetEndAndSetEmpty) {
  CPoly p;
  p.SetEnd(A);
  // On an empty polygon SetEnd adds the point; after that it replaces the last one, so the size
  // stays 1.
  p.SetEnd(B);
  EXPECT_EQ(Points(p), (std::vector<point2d>{B}));
  p.SetSize(4, 3);
  // Without an argument the growth step of 3 is kept; with one it is replaced.
  p.SetEmpty();
  EXPECT_EQ(p.GetSize(), 0);
  EXPECT_EQ(p.GetGrowBy(), 3);
  p.SetEmpty(5);
  EXPECT_EQ(p.GetGrowBy(), 5);
}

// ---- measures ----

struct AreaCase {
  const char* name;
  std::vector<point2d> pts;
  double area;
};

TEST(CPolyMeasure, CalcAreaIsTheSignedAreaAsIfClosed) {
  const std::vector<AreaCase> cases{
      {"closed unit square, counter-clockwise", {A, B, C, D, A}, 1.0},
      {"closed unit square, clockwise", {A, D, C, B, A}, -1.0},
      {"open unit square", {A, B, C, D}, 1.0},
      {"first vertex at origin", {{0, 0}, {2, 0}, {0, 2}, {0, 0}}, 2.0},
      {"triangle away from origin, ccw", {{10, 10}, {13, 10}, {10, 14}}, 6.0},
      {"triangle away from origin, cw", {{10, 10}, {10, 14}, {13, 10}, {10, 10}}, -6.0},
      // Near the first vertex's direction the polar method went wrong.
      {"triangle along the first vertex's ray", {{1, 1}, {3, 3}, {2, 4}, {1, 1}}, 2.0},
      {"concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}, 3.0},
      {"far from the origin", {{1e6, 1e6}, {1e6 + 1, 1e6}, {1e6 + 1, 1e6 + 1}, {1e6, 1e6 + 1}}, 1.0},
      {"two points", {{1, 1}, {5, 3}}, 0.0},
      {"one point", {{1, 1}}, 0.0},
      {"empty", {}, 0.0},
  };
  for (const AreaCase& c : cases) {
    CPoly p;
    for (const point2d& q : c.pts) p.Add(q);
    // The sign gives the direction, positive for counter-clockwise, and the closing edge is
    // implied, so the open and closed squares agree. Fewer than three points give 0.
    EXPECT_NEAR(p.CalcArea(), c.area, 1e-9) << c.name;
  }
}

TEST(CPolyMeasure, LengthCentroidAndBox) {
  CPoly p = Poly({A, B, C, D, A});
  EXPECT_DOUBLE_EQ(p.Length(), 4.0);
  const point2d c = p.Centroid();
  EXPECT_DOUBLE_EQ(c.x, 0.5);
  EXPECT_DOUBLE_EQ(c.y, 0.5);
  // The outline's centroid, not the area's: the long edge weighs more.
  CPoly t = Poly({{0, 0}, {4, 0}, {0, 0.001}});
  // Each edge counts by its length at its midpoint. Two edges of about 4 with midpoints at y = 0
  // and 0.0005 average to 0.00025, while the area's centroid would be at 0.00033.
  EXPECT_NEAR(t.Centroid().y, 0.0005 * 0.5, 1e-6);
  // The total length is 0 here, so the weighted mean can't be formed and the point itself is
  // returned.
  EXPECT_EQ(Poly({{3, 3}, {3, 3}}).Centroid(), point2d(3, 3));

  point2d mn, mx;
  Poly({{2, 5}, {-1, 7}, {4, -3}}).MinMaxPts(mn, mx);
  EXPECT_EQ(mn, point2d(-1, -3));
  EXPECT_EQ(mx, point2d(4, 7));
  EXPECT_TRUE(Poly({A, B, A}).IsClose());
  // Two equal points enclose nothing and do not count as closed. For longer outlines even a gap of
  // 1e-12 means open, which is stricter than the test Shift uses.
  EXPECT_FALSE(Poly({A, A}).IsClose());
  EXPECT_FALSE(Poly({A, B, C, {0, 1e-12}}).IsClose());
}

TEST(CPolyMeasure, ClosestHandleSkipsTheFirstVertexAndLowestWinsTies) {
  CPoly p = Poly({{0, 0}, {5, 0}, {10, 0}});
  EXPECT_EQ(p.ClosestHandle({0, 0}), 1);     // the first vertex is nearest, still not 0
  EXPECT_EQ(p.ClosestHandle({7.5, 1}), 1);   // equally near 1 and 2
  EXPECT_EQ(p.ClosestHandle({9, 0}), 2);
  EXPECT_EQ(Poly({A}).ClosestHandle(B), 0);
  // Index 0 also stands for "none found": the only candidate is vertex 1, and it is 2e6 away.
  EXPECT_EQ(Poly({{0, 0}, {2e6, 0}}).ClosestHandle({0, 0}), 0);  // nothing within 1e6
}

TEST(CPolyMeasure, ClosestSegEarliestWinsTies) {
  CPoly p = Poly({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(p.ClosestSeg({11, -1}), 0);  // both segments are sqrt(2) away
  EXPECT_EQ(p.ClosestSeg({9, 5}), 1);
  // An empty polygon gives -1, as does a point further than 1e6 from every segment, so callers
  // must check before using the result as an index. A single point gives 0.
  EXPECT_EQ(CPoly().ClosestSeg(A), -1);
  EXPECT_EQ(Poly({A}).ClosestSeg(C), 0);
  EXPECT_EQ(Poly({{0, 0}, {1, 0}}).ClosestSeg({2e6, 0}), -1);
}

TEST(CPolyMeasure, DistancesAlongAndToThePolyline) {
  CPoly p = Poly({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_DOUBLE_EQ(p.DistanceTo({5, 3}), 3.0);
  EXPECT_DOUBLE_EQ(p.DistanceTo({12, 5}), 2.0);
  EXPECT_DOUBLE_EQ(Poly({A}).DistanceTo({3, 4}), 5.0);
  // With no points the search limit of 1000000 comes back unchanged, which reads as very far away.
  EXPECT_DOUBLE_EQ(CPoly().DistanceTo(A), 1000000.0);

  double d = -1;
  p.GetDistanceFromStart({4, 3}, d);  // on segment 0: straight to the start
  EXPECT_DOUBLE_EQ(d, 5.0);
  p.GetDistanceFromStart({11, 4}, d);  // segment 1: 10 + straight from its start, unprojected
  // The second part is the square root of 17, about 4.12, and not the 4 that projecting the point
  // onto the segment would give. The result is thus not a true length along the outline.
  EXPECT_DOUBLE_EQ(d, 10.0 + point2d(1, 4).DistanceToOrigin());
  CPoly().GetDistanceFromStart(C, d);
  EXPECT_EQ(d, 0.0);
}

TEST(CPolyMeasure, PointAtFracEndsAndInterior) {
  CPoly p = Poly({{0, 0}, {10, 0}, {10, 10}});
  // Fractions this close to 0 or 1 go straight to the end points. Otherwise the length is walked:
  // 0.75 of 20 is 15, so 5 into the second segment, at (10, 5).
  EXPECT_EQ(p.PointAtFrac(0.00005), point2d(0, 0));
  EXPECT_EQ(p.PointAtFrac(0.99995), point2d(10, 10));
  EXPECT_EQ(p.PointAtFrac(0.25), point2d(5, 0));
  EXPECT_EQ(p.PointAtFrac(0.75), point2d(10, 5));
  EXPECT_EQ(p.PointAtFrac(0.5), point2d(10, 0));
  CPoly dup = Poly({{1, 1}, {1, 1}, {3, 1}});
  // The repeated point makes a segment of length zero, which has to be passed over without
  // dividing by it. Half of the remaining length 2 leads to (2, 1).
  EXPECT_EQ(dup.PointAtFrac(0.5), point2d(2, 1));
  CPoly flat = Poly({{1, 1}, {1, 1}});
  EXPECT_EQ(flat.PointAtFrac(0.5), point2d(1, 1));
}

TEST(CPolyMeasure, PtIndexPlaceProjectsOntoTheNearestSegment) {
  CPoly p = Poly({{0, 0}, {10, 0}, {10, 10}});
  point2d q(4, 0.5);
  // The argument is changed: q comes back as its projection on the segment whose index is
  // returned.
  EXPECT_EQ(p.PtIndexPlace(q), 0);
  EXPECT_EQ(q, point2d(4, 0));
  q.Set(10.5, 7);
  EXPECT_EQ(p.PtIndexPlace(q), 1);
  EXPECT_EQ(q, point2d(10, 7));
  CPoly deg = Poly({{2, 2}, {2, 2}});
  q.Set(3, 3);
  // A segment of length zero has no direction to project on, so its point is the answer.
  EXPECT_EQ(deg.PtIndexPlace(q), 0);
  EXPECT_EQ(q, point2d(2, 2));
}

TEST(CPolyMeasure, StartAndEndLinesAndNotchPlacement) {
  CPoly p = Poly({A, B, C, D});
  line l;
  p.GetStartLine(l);
  EXPECT_TRUE(l == line(A, B));
  p.GetEndLine(l);
  EXPECT_TRUE(l == line(C, D));
  // Odd starting values show that both results are really written: the first vertex, and the unit
  // direction of the first segment.
  point2d pos(7, 7), dir(7, 7);
  p.GetNotchPlacement(0.5, true, pos, dir);
  EXPECT_EQ(pos, point2d(0, 0));
  EXPECT_EQ(dir, point2d(1, 0));
}

// ---- editing ----

TEST(CPolyEdit, MoveRotateScaleReverse) {
  CPoly p = Poly({{1, 0}, {0, 2}});
  p.Move({1, 1});
  EXPECT_EQ(Points(p), (std::vector<point2d>{{2, 1}, {1, 3}}));
  p.Scale(2, -1);
  EXPECT_EQ(Points(p), (std::vector<point2d>{{4, -1}, {2, -3}}));
  p.Reverse();
  EXPECT_EQ(Points(p), (std::vector<point2d>{{2, -3}, {4, -1}}));
  angle quarter;
  quarter.rads = 1.0;  // fields that disagree show which ones are used
  quarter.cosine = 0.0;
  quarter.sine = 1.0;
  // Uses the stored cosine and sine, so (x, y) becomes (-y, x) and (2, -3) becomes (3, 2). The
  // radians only decide whether to rotate at all, so all three fields must be set together.
  p.Rotate(quarter);
  EXPECT_EQ(Points(p), (std::vector<point2d>{{3, 2}, {1, 4}}));
  angle zero;
  zero.cosine = 0.0;  // zero radians: skipped whatever the cosine says
  p.Rotate(zero);
  EXPECT_EQ(Points(p), (std::vector<point2d>{{3, 2}, {1, 4}}));
}

TEST(CPolyEdit, DelDupesCollapsesRunsOntoTheirFirstPoint) {
  // The whole run goes onto (0, 0), including the point 0.015 away from it. The survivor is the
  // first point of a run, not an average.
  CPoly close = Poly({{0, 0}, {0.005, 0}, {0.010, 0}, {0.015, 0}, {1, 0}, {1, 0.009}});
  close.DelDupes();
  EXPECT_EQ(Points(close), (std::vector<point2d>{{0, 0}, {1, 0}}));
  CPoly apart = Poly({{0, 0}, {0.02, 0}, {0.04, 0}});
  apart.DelDupes();
  EXPECT_EQ(apart.GetSize(), 3);
}

struct WeedCase {
  const char* name;
  std::vector<point2d> pts;
  double tol;
  std::vector<point2d> want;
  int result;
};

TEST(CPolyEdit, WeedPoints) {
  const std::vector<WeedCase> cases{
      {"tolerance beyond the extent", {{0, 0}, {0.3, 0.2}, {0.6, -0.1}, {1, 0.1}}, 5.0, {{0, 0}, {1, 0.1}}, 1},
      {"small wiggle", {{0, 0}, {1, 0.01}, {2, -0.01}, {3, 0}}, 0.05, {{0, 0}, {3, 0}}, 1},
      // The window cut at (2,1) keeps it, although it is on the line (2,0)-(2,2).
      {"corner", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 0.05, {{0, 0}, {2, 0}, {2, 1}, {2, 2}}, 1},
      {"nothing to thin", {{0, 0}, {1, 1}, {2, 0}}, 0.05, {{0, 0}, {1, 1}, {2, 0}}, 0},
      {"two points", {{0, 0}, {1, 0}}, 0.05, {{0, 0}, {1, 0}}, 0},
      // Ends nearer than the tolerance: the far point must not go untested.
      {"narrow dart", {{0, 0}, {1, 5}, {0.02, 0}}, 0.05, {{0, 0}, {1, 5}, {0.02, 0}}, 0},
      {"short hook", {{0, 0}, {0.01, 0.01}, {0.02, 0}}, 0.05, {{0, 0}, {0.02, 0}}, 1},
      // Closed: point 0 is no window start, so the window from point 1 keeps both.
      {"closed", {{0, 0}, {1, 0}, {2, 0.01}, {3, 0}, {3, 3}, {0, 0}}, 0.05, {{0, 0}, {1, 0}, {3, 0}, {3, 3}, {0, 0}}, 1},
      {"open", {{0, 0}, {1, 0}, {2, 0.01}, {3, 0}}, 0.05, {{0, 0}, {3, 0}}, 1},
  };
  for (const WeedCase& c : cases) {
    CPoly p;
    for (const point2d& q : c.pts) p.Add(q);
    // The result tells whether a point was removed: 1 if so, 0 if the outline is unchanged. The
    // end points are kept in each case, even when the tolerance exceeds the whole outline.
    EXPECT_EQ(p.WeedPoints(c.tol), c.result) << c.name;
    EXPECT_EQ(Points(p), c.want) << c.name;
  }
}

TEST(CPolyEdit, SetClose) {
  // JOIN_TOL is shared by all polygons, so its value is kept here and put back at the end.
  const double saved = CPoly::JOIN_TOL;
  CPoly::JOIN_TOL = 0.02;
  CPoly three = Poly({{0, 0}, {1, 0}, {0.01, 0}});
  EXPECT_TRUE(three.SetClose(true));  // too few points to move one: appended
  EXPECT_EQ(Points(three), (std::vector<point2d>{{0, 0}, {1, 0}, {0.01, 0}, {0, 0}}));

  // Measured straight, the gap is about 0.021 and beyond 0.02, but x and y are compared separately
  // and 0.015 passes. The last point is moved onto the first and the size stays 4.
  CPoly near = Poly({A, B, C, {0.015, 0.015}});  // each coordinate within JOIN_TOL
  EXPECT_TRUE(near.SetClose(true));
  EXPECT_EQ(Points(near), (std::vector<point2d>{A, B, C, A}));

  CPoly far = Poly({A, B, C, {0.03, 0}});
  EXPECT_TRUE(far.SetClose(true));
  EXPECT_EQ(Points(far), (std::vector<point2d>{A, B, C, {0.03, 0}, A}));

  CPoly two = Poly({A, B});
  // False means that nothing was closed: two points are too few, and SetClose(false) does not open
  // a closed outline.
  EXPECT_FALSE(two.SetClose(true));
  EXPECT_FALSE(far.SetClose(false));
  EXPECT_EQ(two.GetSize(), 2);
  EXPECT_EQ(far.GetSize(), 5);
  CPoly::JOIN_TOL = saved;
}

TEST(CPolyEdit, Shift) {
  CPoly closed = Poly({A, B, C, D, A});
  closed.Shift(2);
  // The pair that closes the outline counts as one vertex: it is merged, the rest is turned round,
  // and the new first point is repeated at the end. The size stays 5.
  EXPECT_EQ(Points(closed), (std::vector<point2d>{C, D, A, B, C}));
  // Nearly closed counts as closed, and comes out exactly closed.
  CPoly nearly = Poly({A, B, C, D, {0.000005, 0}});
  nearly.Shift(1);
  // Of the two nearly equal points the last one is kept and the old first one is dropped.
  EXPECT_EQ(Points(nearly), (std::vector<point2d>{B, C, D, {0.000005, 0}, B}));

  CPoly open = Poly({A, B, C, D});
  open.Shift(2);
  EXPECT_EQ(Points(open), (std::vector<point2d>{C, D, A, B}));
  open.Shift(0);
  // Valid shifts run from 1 to the last index but one, so 3 of 4 points, 9 and -1 change nothing.
  open.Shift(3);  // the last point: left alone
  open.Shift(9);
  open.Shift(-1);
  EXPECT_EQ(Points(open), (std::vector<point2d>{C, D, A, B}));
}

TEST(CPolyEdit, RemoveMinMax) {
  const point2d lo(0.5, 0.5), hi(2.5, 2.5);
  // First point stays: scanned from the end.
  CPoly p = Poly({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  // The last argument picks the side: 1 removes the points inside the box, 0 those outside it. The
  // one before it says whether the outline is closed.
  EXPECT_EQ(p.RemoveMinMax(lo, hi, 0, 1), 1);
  EXPECT_EQ(Points(p), (std::vector<point2d>{{0, 0}, {3, 3}, {4, 4}}));
  // First point goes: scanned from the start, down to the floor of 2.
  CPoly q = Poly({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  EXPECT_EQ(q.RemoveMinMax(lo, hi, 0, 0), 1);
  // (0, 0), (3, 3) and (4, 4) are outside the box and go. The two left are also the fewest an open
  // outline may have.
  EXPECT_EQ(Points(q), (std::vector<point2d>{{1, 1}, {2, 2}}));
  // All inside: the floor decides which remain.
  CPoly all = Poly({{1, 1}, {1.5, 1}, {2, 1}, {2, 2}});
  EXPECT_EQ(all.RemoveMinMax(lo, hi, 0, 1), 1);
  // Scanning from the start removes the first two points and then stops at the floor, so the last
  // two remain although they are in the box too.
  EXPECT_EQ(Points(all), (std::vector<point2d>{{2, 1}, {2, 2}}));
  CPoly none = Poly({{0, 0}, {3, 3}});
  EXPECT_EQ(none.RemoveMinMax(lo, hi, 0, 1), 0);

  // Closed, first point in the box: start and closing point go, then it is closed again.
  const point2d clo(-1, -1), chi(1, 1);
  CPoly ring = Poly({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  EXPECT_EQ(ring.RemoveMinMax(clo, chi, 1, 1), 1);
  EXPECT_EQ(Points(ring), (std::vector<point2d>{{2, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}}));
  CPoly small = Poly({{0, 0}, {4, 0}, {4, 4}, {0, 0}});
  // Without its start this triangle would have two distinct points left, too few for a closed
  // outline, so it is refused as a whole and stays as it was.
  EXPECT_EQ(small.RemoveMinMax(clo, chi, 1, 1), 0);
  EXPECT_EQ(small.GetSize(), 4);
}

TEST(CPolyEdit, ExtendToRefusesEndsWithinATenthWithABeep) {
  std::vector<int> beeps;
  // The hook writes to beeps by reference, so beeps is declared first and outlives the hooks.
  platform::Hooks hooks;
  hooks.beep = [&](int type) { beeps.push_back(type); };
  platform::ScopedHooks scoped(hooks);

  CPoly p = Poly({{0, 0}, {1, 0}, {1, 1}});
  const point2d nearStart(0.05, 0);
  // The second argument picks the end to move, 1 for the last point and 0 for the first. The
  // target is compared with the opposite end: 0.05 from the start is under a tenth, so the outline
  // would nearly close on itself.
  EXPECT_EQ(p.ExtendTo(&nearStart, 1), 0);
  EXPECT_EQ(Points(p), (std::vector<point2d>{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(beeps, std::vector<int>{-1});

  const point2d nearEnd(1, 0.95);
  EXPECT_EQ(p.ExtendTo(&nearEnd, 0), 0);
  EXPECT_EQ(beeps.size(), 2u);

  const point2d target(2, 2);
  // The end point is moved, not appended: (1, 1) becomes (2, 2) and the polygon keeps three
  // points.
  EXPECT_EQ(p.ExtendTo(&target, 1), 1);
  const point2d start(-1, 0);
  EXPECT_EQ(p.ExtendTo(&start, 0), 1);
  EXPECT_EQ(Points(p), (std::vector<point2d>{{-1, 0}, {1, 0}, {2, 2}}));
  EXPECT_EQ(beeps.size(), 2u);
}

// ---- profile defaults ----

class CPolyDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown restores by position, so the order here must match the indexes there.
    saved_ = {CPoly::OPT_ERR, CPoly::JOIN_TOL, CPoly::TRUNCATE_AFTER_SEAMWIDTHS};
    settings_ = std::make_shared<MemorySettings>();
    SetProfile(settings_);
  }
  void TearDown() override {
    CPoly::OPT_ERR = saved_[0];
    CPoly::JOIN_TOL = saved_[1];
    CPoly::TRUNCATE_AFTER_SEAMWIDTHS = saved_[2];
    SetProfile(std::make_shared<MemorySettings>());
  }
  std::vector<double> saved_;
  std::shared_ptr<MemorySettings> settings_;
};

TEST_F(CPolyDefaults, ReadsTheUserSection) {
  settings_->WriteString("User", "thin points", "0.125");
  settings_->WriteString("User", "join tol", "0.03");
  settings_->WriteString("User", "truncate seams", "4");
  CPoly::ReadDefaults();
  EXPECT_EQ(CPoly::OPT_ERR, 0.125);
  EXPECT_EQ(CPoly::JOIN_TOL, 0.03);
  EXPECT_EQ(CPoly::TRUNCATE_AFTER_SEAMWIDTHS, 4.0);
}

TEST_F(CPolyDefaults, MissingKeysGiveTheDefaults) {
  // None of these equals the expected default, so a member that ReadDefaults skipped would be
  // noticed. Only the join tolerance should keep its value.
  CPoly::OPT_ERR = 0.7;
  CPoly::JOIN_TOL = 0.04;  // the default of "join tol" is the value in force
  CPoly::TRUNCATE_AFTER_SEAMWIDTHS = 6.0;
  CPoly::ReadDefaults();
  EXPECT_EQ(CPoly::OPT_ERR, 0.05);
  EXPECT_EQ(CPoly::JOIN_TOL, 0.04);
  EXPECT_EQ(CPoly::TRUNCATE_AFTER_SEAMWIDTHS, 1.0);
}

TEST_F(CPolyDefaults, TruncateSeamsIsClampedToOneThroughTen) {
  const std::vector<std::pair<const char*, double>> cases{
      {"25", 10.0}, {"10", 10.0}, {"9", 9.0}, {"2", 2.0}, {"1", 1.0}, {"0", 1.0}, {"-4", 1.0}, {"3.9", 3.0},
  };
  // The text is read as a whole number, so "3.9" gives 3, and the result is then limited to 1
  // through 10: "25" gives 10 and "-4" gives 1.
  for (const auto& [text, want] : cases) {
    settings_->WriteString("User", "truncate seams", text);
    CPoly::ReadDefaults();
    EXPECT_EQ(CPoly::TRUNCATE_AFTER_SEAMWIDTHS, want) << text;
  }
}

}  // namespace

}  // namespace test_cpoly
