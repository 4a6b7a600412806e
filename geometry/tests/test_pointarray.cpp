// CPointArray: growth, insertion and removal, and the device-point queries.
#include <gtest/gtest.h>

#include "geometry/pointarray.h"

namespace test_pointarray {
namespace {

// Points go in one by one with no growth step set, so the result has the list's order and a block
// of exactly its size.
CPointArray Make(std::initializer_list<CPoint> pts) {
  CPointArray a;
  for (const CPoint& p : pts) a.Add(p);
  return a;
}

void ExpectPoints(const CPointArray& a, std::initializer_list<CPoint> want) {
  // A size mismatch returns from this helper before the loop can index past the end, but the
  // calling test carries on.
  ASSERT_EQ(a.GetSize(), static_cast<int>(want.size()));
  int i = 0;
  for (const CPoint& p : want) {
    EXPECT_EQ(a[i].x, p.x) << "index " << i;
    EXPECT_EQ(a[i].y, p.y) << "index " << i;
    ++i;
  }
}

TEST(PointArrayRuntime, DynamicClass) {
  CPointArray a;
  EXPECT_STREQ(a.GetRuntimeClass()->m_lpszClassName, "CPointArray");
  EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(a.IsSerializable());
}

TEST(PointArrayGrowth, GrowthStepAppliesAfterTheFirstAllocation) {
  CPointArray a;
  // Sets the step while the array is still empty. The first Add then allocates just one point, and
  // the step counts only from the next: 1 + 16 = 17, then 17 + 16 = 33.
  a.SetSize(0, 16);
  a.Add(CPoint(1, 1));
  EXPECT_EQ(a.maxSize, 1);
  a.Add(CPoint(2, 2));
  EXPECT_EQ(a.maxSize, 17);
  for (int i = 3; i <= 17; ++i) a.Add(CPoint(i, i));
  EXPECT_EQ(a.maxSize, 17);
  EXPECT_EQ(a.GetSize(), 17);
  a.Add(CPoint(18, 18));
  EXPECT_EQ(a.maxSize, 33);
  EXPECT_EQ(a[17].x, 18);
  EXPECT_EQ(a[0].x, 1);
}

TEST(PointArrayGrowth, NoStepGrowsExactly) {
  CPointArray a;
  for (int i = 1; i <= 3; ++i) {
    a.Add(CPoint(i, 0));
    EXPECT_EQ(a.maxSize, i);
  }
  a.SetSize(10);
  EXPECT_EQ(a.maxSize, 10);
  EXPECT_EQ(a[9].x, 0);  // new points are zero
  a.SetSize(2);
  EXPECT_EQ(a.maxSize, 10);  // shrinking keeps the block
  a[0] = CPoint(7, 7);
  // Index 2 last held (3, 0) from the loop above, so growing within the kept block has to clear
  // it.
  a.SetSize(4);
  EXPECT_EQ(a[0].x, 7);
  EXPECT_EQ(a[2].x, 0);  // the stale point is zeroed again
  a.FreeExtra();
  EXPECT_EQ(a.maxSize, 4);
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.maxSize, 0);
  EXPECT_EQ(a.data, nullptr);
}

TEST(PointArrayEdit, SetAtGrowFillsTheGap) {
  CPointArray a;
  a.SetAtGrow(3, CPoint(4, 4));
  ExpectPoints(a, {{0, 0}, {0, 0}, {0, 0}, {4, 4}});
  a.SetAtGrow(1, CPoint(2, 2));
  ExpectPoints(a, {{0, 0}, {2, 2}, {0, 0}, {4, 4}});
  // Index 4 equals the size, so this call grows the array. The value (2, 2) must be read before
  // the old block goes.
  a.SetAtGrow(4, a[1]);  // the source lives in the array being grown
  EXPECT_EQ(a[4].x, 2);
}

TEST(PointArrayEdit, InsertCopies) {
  CPointArray a = Make({{1, 1}, {2, 2}});
  a.InsertAt(1, CPoint(9, 9), 2);
  ExpectPoints(a, {{1, 1}, {9, 9}, {9, 9}, {2, 2}});
  a.InsertAt(6, CPoint(5, 5), 1);  // beyond the end: the gap is zero
  ExpectPoints(a, {{1, 1}, {9, 9}, {9, 9}, {2, 2}, {0, 0}, {0, 0}, {5, 5}});
  // Opening the gap at 0 shifts (5, 5) from index 6 to 7, so the value has to be taken before the
  // shift.
  a.InsertAt(0, a[6], 1);
  EXPECT_EQ(a[0].x, 5);
}

TEST(PointArrayEdit, InsertArray) {
  CPointArray a = Make({{1, 1}, {4, 4}});
  CPointArray b = Make({{2, 2}, {3, 3}});
  a.InsertAt(1, &b);
  ExpectPoints(a, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  CPointArray empty;
  a.InsertAt(0, &empty);
  EXPECT_EQ(a.GetSize(), 4);
  CPointArray c = Make({{1, 1}, {2, 2}});
  // The source must be read as it was before the gap opened: 1, then the whole of 1, 2, then the
  // old tail 2.
  c.InsertAt(1, &c);  // into itself
  ExpectPoints(c, {{1, 1}, {1, 1}, {2, 2}, {2, 2}});
}

TEST(PointArrayEdit, RemoveAndMove) {
  CPointArray a = Make({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  a.RemoveAt(1, 2);
  ExpectPoints(a, {{1, 1}, {4, 4}});
  a.RemoveAt(1, 5);  // more than there are: the rest goes
  ExpectPoints(a, {{1, 1}});
  a.Add(CPoint(-1, 3));
  a.Move(2, -1);
  ExpectPoints(a, {{3, 0}, {1, 2}});
}

TEST(PointArrayEdit, AssignmentResetsGrowthStep) {
  CPointArray a = Make({{1, 2}, {3, 4}});
  CPointArray b;
  // A nonzero step here means the 0 checked below can only come from the assignment.
  b.SetSize(0, 50);
  b = a;
  ExpectPoints(b, {{1, 2}, {3, 4}});
  EXPECT_EQ(b.growBy, 0);
  a[0] = CPoint(0, 0);
  EXPECT_EQ(b[0].x, 1);  // a deep copy
  CPointArray c(b);
  ExpectPoints(c, {{1, 2}, {3, 4}});
}

TEST(PointArrayQuery, MinMaxPts) {
  CPointArray a = Make({{3, -1}, {-2, 5}, {0, 0}});
  CPoint min(99, 99), max(-99, -99);
  // Each coordinate is taken separately, so a result need not be one of the points: min is x from
  // (-2, 5) and y from (3, -1).
  a.MinMaxPts(min, max);
  EXPECT_EQ(min, CPoint(-2, -1));
  EXPECT_EQ(max, CPoint(3, 5));
  CPointArray empty;
  CPoint keepMin(7, 7), keepMax(8, 8);
  // With no points the arguments stay untouched, so a caller must set them beforehand.
  empty.MinMaxPts(keepMin, keepMax);
  EXPECT_EQ(keepMin, CPoint(7, 7));
  EXPECT_EQ(keepMax, CPoint(8, 8));
}

TEST(PointArrayQuery, PtsInRectExcludesRightAndBottom) {
  CRect r(0, 0, 10, 10);
  EXPECT_EQ(Make({{0, 0}, {9, 9}}).PtsInRect(r), 1);
  EXPECT_EQ(Make({{0, 0}, {10, 5}}).PtsInRect(r), 0);
  EXPECT_EQ(Make({{5, 10}}).PtsInRect(r), 0);
  EXPECT_EQ(Make({{-1, 5}}).PtsInRect(r), 0);
  // The answer is 1 unless some point lies outside, so an empty array counts as inside.
  EXPECT_EQ(CPointArray().PtsInRect(r), 1);
}

TEST(PointArrayQuery, HitHandlePrefersTheLastPoint) {
  CPointArray a = Make({{10, 10}, {12, 11}, {40, 40}});
  EXPECT_EQ(a.HitHandle(POINT{11, 11}, 2), 1);   // both squares hold it
  EXPECT_EQ(a.HitHandle(POINT{8, 8}, 2), 0);     // corner of the square, inclusive
  // The x distance is 3, over the tolerance of 2, though y matches exactly.
  EXPECT_EQ(a.HitHandle(POINT{7, 10}, 2), -1);
  EXPECT_EQ(a.HitHandle(40, 43, 3), 2);
  EXPECT_EQ(CPointArray().HitHandle(POINT{0, 0}, 5), -1);
}

}  // namespace

}  // namespace test_pointarray
