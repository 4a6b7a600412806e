/*
 * Exercises the straight line element: its kinds, seam outline, storage, splitting, snapping,
 * transforms and drawing. Each test builds its own small lines with coordinates that can be worked
 * out by hand, runs an operation and compares end points, flags or recorded output, so no test
 * depends on another. Stored records travel as byte vectors from Store to Load, with the file name
 * choosing the layout, and drawing goes to a recording device whose calls are counted. Two
 * conventions run through the numbers: a positive seam or offset lies to the right of the
 * direction of travel, and changing a line can leave its seam outline invalid until it is
 * validated. Elements returned through raw pointers belong to the caller, hence the unique_ptr
 * wrappers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "entities/tests/elementsupport.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/tests/testsupport.h"

namespace test_eline {
namespace {

using testsupport::AddNotch;
using testsupport::ExpectPt;
using testsupport::Load;
using testsupport::LoadObject;
using testsupport::NotchDistances;
using testsupport::ReadAll;
using testsupport::Store;
using testsupport::StoreObject;

// Reaches the protected closed flag, which no line operation sets.
struct ClosableLine : ELine {
  using ELine::ELine;
  void ForceClosed() { m_bClosed = true; }
};

// The dynamic_cast rejects null as well as elements of another kind before any point is read. A
// fatal assertion in a helper returns from the helper only, so the calling test carries on after
// such a failure.
void ExpectLine(const entity* e, double x1, double y1, double x2, double y2) {
  ASSERT_NE(e, nullptr);
  const ELine* l = dynamic_cast<const ELine*>(e);
  ASSERT_NE(l, nullptr);
  ExpectPt(l->start, x1, y1);
  ExpectPt(l->end, x2, y2);
}

}  // namespace

TEST(ELine, KindsAndRuntimeClass) {
  ELine l(point2d(1, 2), point2d(3, 4));
  // The kind codes used here are 3 for a plain line, 12 after MakeSymLine and 13 after
  // MakeMeasLine. The marks exclude each other: switching the second one off gives 3 again, not
  // 12, so the earlier mark is not remembered.
  EXPECT_EQ(l.GetEntType(), 3u);
  l.MakeSymLine(true);
  EXPECT_EQ(l.GetEntType(), 12u);
  l.MakeMeasLine(true);
  EXPECT_EQ(l.GetEntType(), 13u);
  l.MakeMeasLine(false);
  EXPECT_EQ(l.GetEntType(), 3u);

  // The class is looked up by its name string and must be the same object as the compile-time one;
  // an instance created through it has to start as a plain line of kind 3.
  const CRuntimeClass* cls = CRuntimeClass::FromName("ELine");
  ASSERT_EQ(cls, RUNTIME_CLASS(ELine));
  EXPECT_EQ(cls->m_wSchema, 0u);
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));
  std::unique_ptr<CObject> made(cls->CreateObject());
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(ELine)));
  EXPECT_EQ(static_cast<ELine*>(made.get())->GetEntType(), 3u);
}

TEST(ELine, PutFlagsOfSelectedClosedSeamedLine) {
  ClosableLine l(point2d(0, 0), point2d(1, 0));
  l.CreateSeam(0.5, 0);
  l.SetPlotType(2, false);
  l.SetSelected(true);
  l.ForceClosed();
  // The word is compared as a whole, so a change to any single flag it packs makes this fail, not
  // just a change to the three states set above.
  EXPECT_EQ(l.GetPUTFlags(), 0xC303);
}

TEST(ELine, CreateSeamTurnsCutIntoReference) {
  struct Case { unsigned before, after; };
  // Only plot type 1 is changed by adding a seam, to 2; types 0, 2 and 3 pass through untouched.
  for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 2}, Case{3, 3}}) {
    ELine l(point2d(0, 0), point2d(2, 0));
    l.SetPlotType(c.before, false);
    l.CreateSeam(0.25, 0);
    EXPECT_EQ(l.GetPlotType(), c.after) << c.before;
    ASSERT_NE(l.GetSeamLine(), nullptr);
    EXPECT_TRUE(l.HasSeam());
    // Offset to the right of travel: below a line running in +x.
    ExpectPt(l.GetSeamLine()->start, 0, -0.25);
    ExpectPt(l.GetSeamLine()->end, 2, -0.25);
  }
}

TEST(ELine, CopyAndAssignmentOwnTheirSeam) {
  ELine src(point2d(0, 0), point2d(0, 3));
  src.CreateSeam(0.5, 0);
  src.SetHitCode(1);
  ELine copy(src);
  ASSERT_NE(copy.GetSeamLine(), nullptr);
  EXPECT_NE(copy.GetSeamLine(), src.GetSeamLine());
  EXPECT_EQ(copy.GetSeamLine()->GetOwner(), &copy);
  // The hit code is per object: the source holds 1, yet the copy starts at -1, meaning no handle
  // is picked. The assignment further down must reset it in the same way.
  EXPECT_EQ(copy.GetHitCode(), -1);

  // Assigning from a line without a seam has to clear both the flag and the outline. Assigning the
  // seamed line back then has to build a fresh outline owned by the target, since sharing one
  // would leave two lines freeing it.
  ELine sym(point2d(5, 5), point2d(6, 6));
  sym.MakeSymLine(true);
  copy = sym;  // frees the old outline (checked by the leak checker)
  EXPECT_EQ(copy.GetEntType(), 12u);
  EXPECT_FALSE(copy.HasSeam());
  EXPECT_EQ(copy.GetSeam(), nullptr);
  copy = src;
  ASSERT_NE(copy.GetSeamLine(), nullptr);
  EXPECT_EQ(copy.GetSeamLine()->GetOwner(), &copy);
  EXPECT_EQ(copy.GetHitCode(), -1);
  // This line runs in +y, so its right side is +x and the outline starts at (0.5, 0).
  ExpectPt(copy.GetSeamLine()->start, 0.5, 0);
}

// Without layers the output is a LINE on layer 1, even for a round trip line. With layers, a round
// trip line of plot type 0 or 1 becomes two POINTs on layer 2, and otherwise the plot type picks
// the layer: 0 and 3 give 8, 1 gives 11, 2 gives 7. The colour after code 62 follows the plot type
// alone.
TEST(ELine, DxfEntity) {
  struct Case { unsigned plot; bool roundTrip; bool layered; const char* text; };
  const Case cases[] = {
      {0, false, false, "  0\nLINE\n8\n1\n 62\n3\n 10\n2\n 20\n4\n 11\n4.5\n 21\n-2\n"},
      {1, true, false, "  0\nLINE\n8\n1\n 62\n1\n 10\n2\n 20\n4\n 11\n4.5\n 21\n-2\n"},
      // On the cut line: its ends as turn points.
      {1, true, true, "  0\nPOINT\n  8\n2\n 62\n1\n 10\n2\n 20\n4\n  0\nPOINT\n  8\n2\n 62\n1\n 10\n4.5\n 20\n-2\n"},
      {1, false, true, "  0\nLINE\n8\n11\n 62\n1\n 10\n2\n 20\n4\n 11\n4.5\n 21\n-2\n"},
      {0, true, true, "  0\nPOINT\n  8\n2\n 62\n3\n 10\n2\n 20\n4\n  0\nPOINT\n  8\n2\n 62\n3\n 10\n4.5\n 20\n-2\n"},
      {0, false, true, "  0\nLINE\n8\n8\n 62\n3\n 10\n2\n 20\n4\n 11\n4.5\n 21\n-2\n"},
      {2, false, true, "  0\nLINE\n8\n7\n 62\n2\n 10\n2\n 20\n4\n 11\n4.5\n 21\n-2\n"},
      {3, false, true, "  0\nLINE\n8\n8\n 62\n3\n 10\n2\n 20\n4\n 11\n4.5\n 21\n-2\n"},
  };
  const std::string path = testing::TempDir() + "eline_dxf.txt";
  // Shifts by (1, 2) without turning or scaling, so (1, 2) is written as (2, 4) and (3.5, -4) as
  // (4.5, -2). This shows that the transform is applied before writing.
  const tfm2d shift(0.0, 1.0, 2.0, 1.0, 1.0);
  for (const Case& c : cases) {
    ELine l(point2d(1, 2), point2d(3.5, -4));
    l.SetPlotType(c.plot, false);
    l.SetRoundTrip(c.roundTrip);
    {
      // The inner scope ends the file object's life before ReadAll opens the same path, so the
      // complete text is there to compare.
      CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      l.WriteDXF(file, shift, c.layered);
    }
    EXPECT_EQ(ReadAll(path), c.text) << c.plot << c.roundTrip << c.layered;
  }
  std::remove(path.c_str());
}

TEST(ELine, NativeText) {
  CString out;
  EXPECT_EQ(ELine(point2d(1, 2), point2d(3.5, -4)).GetNativeData(out), 'L');
  EXPECT_EQ(out, "A (1,2) (3.5,-4) 0 0");
  // Coordinates keep six significant digits: -12345.678 comes out as -12345.7 and 1e-7 in exponent
  // form. The second call also replaces the earlier text in the string rather than appending to
  // it.
  ELine(point2d(0.1, 1e-7), point2d(-12345.678, 0)).GetNativeData(out);
  EXPECT_EQ(out, "A (0.1,1e-07) (-12345.7,0) 0 0");
}

TEST(ELine, RecordLayout) {
  ELine l(point2d(1, 2), point2d(3, 4));
  std::vector<BYTE> bytes = Store(l, "a.pat");
  // Common header of 39 bytes and an empty attached list (2), then the four doubles.
  ASSERT_EQ(bytes.size(), 41u + 32u);
  EXPECT_EQ(bytes[0], 1);  // record version
  double d[4];
  // Offset 41 is not a multiple of eight, so the doubles are copied out instead of being read
  // through a cast pointer.
  std::memcpy(d, bytes.data() + 41, sizeof d);
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], 2.0);
  EXPECT_EQ(d[2], 3.0);
  EXPECT_EQ(d[3], 4.0);
  // The old layout: version, flag word, seam value, the points.
  EXPECT_EQ(Store(l, "a.PUT").size(), 5u + 32u);
}

TEST(ELine, RecordRoundTrip) {
  for (const char* path : {"piece.pat", "piece.put"}) {
    for (bool withSeam : {false, true}) {
      SCOPED_TRACE(std::string(path) + (withSeam ? " seam" : " plain"));
      ELine l(point2d(1.25, -2), point2d(7, 3.5));
      l.SetPlotType(3, false);
      l.SetSelected(true);
      l.SetRoundTrip(true);
      if (withSeam) l.CreateSeam(0.375, seam::SEAM_CONNECTS);
      std::vector<BYTE> bytes = Store(l, path);
      if (withSeam) {
        // The seam flags stand just before the points; a closed bit stored there is
        // dropped on loading, the other bits stay.
        ASSERT_EQ(bytes[bytes.size() - 34], seam::SEAM_CONNECTS);
        // Counting back from the end, the four doubles take 32 bytes and the flags the two before
        // them, so size - 34 is the first flag byte. This holds in both layouts.
        bytes[bytes.size() - 34] |= seam::SEAM_CLOSED;
      }
      std::unique_ptr<ELine> back = Load<ELine>(bytes, path);
      ExpectPt(back->start, 1.25, -2, 0);
      ExpectPt(back->end, 7, 3.5, 0);
      EXPECT_EQ(back->GetPlotType(), 3u);
      // Only the old layout's flag word carries the selection.
      EXPECT_EQ(back->IsSelected(), std::string(path) == "piece.put");
      EXPECT_TRUE(back->IsRoundTrip());
      EXPECT_EQ(back->HasSeam(), withSeam);
      if (!withSeam) {
        EXPECT_EQ(back->GetSeam(), nullptr);
        continue;
      }
      SeamLine* s = back->GetSeamLine();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->GetOwner(), back.get());
      EXPECT_EQ(s->GetWidth(), 0.375);
      EXPECT_FALSE(s->IsSeamClosed());
      EXPECT_TRUE(s->GetConnects());
      // Validate comes first so that the distances are measured on an outline that matches the
      // loaded points.
      s->Validate();
      EXPECT_NEAR(s->DistanceTo(back->start), 0.375, 1e-12);
      EXPECT_NEAR(s->DistanceTo(back->end), 0.375, 1e-12);
    }
  }
}

TEST(ELine, LoadedObjectThroughItsClass) {
  ELine l(point2d(0, 0), point2d(1, 1));
  l.CreateSeam(0.5, 0);
  // Reads the object back through its runtime class instead of the typed Load helper, and the seam
  // outline must survive that route too.
  std::unique_ptr<CObject> obj = LoadObject(StoreObject(l, "x.pat"), "x.pat", RUNTIME_CLASS(ELine));
  ASSERT_NE(obj, nullptr);
  ELine* back = static_cast<ELine*>(obj.get());
  ExpectPt(back->end, 1, 1, 0);
  ASSERT_NE(back->GetSeamLine(), nullptr);
}

// The first output takes what lies left of x = d and the second what lies right, whichever way the
// line runs. Each piece keeps the original direction: (2,2) to (0,0) cut at 1 gives (1,1) to (0,0)
// on the left and (2,2) to (1,1) on the right. A cut that misses the line hands a whole copy to
// one side.
TEST(ELine, DivideAtVerticalLine) {
  struct Case {
    point2d a, b;
    double d;
    bool left, right;  // which outputs are filled
    double l[4], r[4];
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, 1, true, true, {0, 0, 1, 1}, {1, 1, 2, 2}},
      {{2, 2}, {0, 0}, 1, true, true, {1, 1, 0, 0}, {2, 2, 1, 1}},
      {{0, 0}, {2, 2}, 5, true, false, {0, 0, 2, 2}, {}},
      {{0, 0}, {2, 2}, 2.005, true, false, {0, 0, 2, 2}, {}},
      {{0, 0}, {2, 2}, -1, false, true, {}, {0, 0, 2, 2}},
      {{0, 3}, {4, -1}, 3, true, true, {0, 3, 3, 0}, {3, 0, 4, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    ELine l(c.a, c.b);
    // The outputs start as a non-null dummy, which proves that Divide writes all three, including
    // the ones it leaves empty. The return value is 0 in every case, so only the pointers tell
    // which sides were filled.
    entity *o1 = reinterpret_cast<entity*>(1), *o2 = o1, *o3 = o1;
    EXPECT_EQ(l.Divide(o1, o2, o3, c.d), 0);
    std::unique_ptr<entity> k1(o1), k2(o2);
    EXPECT_EQ(o3, nullptr);
    if (c.left) ExpectLine(o1, c.l[0], c.l[1], c.l[2], c.l[3]); else EXPECT_EQ(o1, nullptr);
    if (c.right) ExpectLine(o2, c.r[0], c.r[1], c.r[2], c.r[3]); else EXPECT_EQ(o2, nullptr);
  }
}

// Regression: pieces kept the seam flag without an outline, and storing them crashed.
TEST(ELine, DividedSeamedLineStoresAndReadsBack) {
  ELine l(point2d(0, 0), point2d(4, 2));
  l.SetPlotType(1, false);
  l.CreateSeam(0.5, seam::SEAM_MET);
  // CreateSeam has just turned plot type 1 into 2, so the type must be set once more to get a
  // seamed line of type 1.
  l.SetPlotType(1, false);  // a cut line that already has its seam
  l.SetSelected(true);
  entity *o1, *o2, *o3;
  ASSERT_EQ(l.Divide(o1, o2, o3, 2), 0);
  std::unique_ptr<entity> k1(o1), k2(o2);
  ExpectLine(o1, 0, 0, 2, 1);
  ExpectLine(o2, 2, 1, 4, 2);
  for (entity* piece : {o1, o2}) {
    ASSERT_TRUE(piece->HasSeam());
    ELine* p = static_cast<ELine*>(piece);
    ASSERT_NE(p->GetSeamLine(), nullptr);
    EXPECT_EQ(p->GetSeamLine()->GetOwner(), p);
    EXPECT_EQ(p->GetSeamWidth(), 0.5);
    EXPECT_EQ(p->GetPlotType(), 1u);
    EXPECT_TRUE(p->IsSelected());
    // Both layouts are tried, since each has to write the seam of a piece from a real outline with
    // its width.
    for (const char* path : {"cut.pat", "cut.put"}) {
      std::unique_ptr<ELine> back = Load<ELine>(Store(*p, path), path);
      ASSERT_NE(back->GetSeamLine(), nullptr);
      EXPECT_EQ(back->GetSeamLine()->GetWidth(), 0.5);
      ExpectPt(back->start, p->start.x, p->start.y, 0);
      ExpectPt(back->end, p->end.x, p->end.y, 0);
    }
  }
}

// The extent includes the seam; a seam that crosses the cut must not split a line
// that does not reach it (no cut point extrapolated beyond the segment).
TEST(ELine, DivideWhereOnlyTheSeamCrosses) {
  struct Case { point2d a, b; double d; bool left; };
  // In the first case the line stops at x = 0.95 while its outline, shifted by about 0.35, reaches
  // 1.30 and crosses the cut at 1. In the second the line stands at x = 0 with its seam at 0.5 and
  // the cut at 0.2 between them. The third runs downwards, so its seam lies at 0.5, left of the
  // cut at 0.8, and the line itself goes to the right side.
  for (Case c : {Case{{0, 0}, {0.95, 0.95}, 1, true}, Case{{0, 0}, {0, 2}, 0.2, true},
                 Case{{1, 2}, {1, 0}, 0.8, false}}) {
    ELine l(c.a, c.b);
    l.CreateSeam(0.5, 0);
    entity *o1, *o2, *o3;
    EXPECT_EQ(l.Divide(o1, o2, o3, c.d), 0);
    std::unique_ptr<entity> k1(o1), k2(o2);
    entity* whole = c.left ? o1 : o2;
    EXPECT_EQ(c.left ? o2 : o1, nullptr);
    ExpectLine(whole, c.a.x, c.a.y, c.b.x, c.b.y);
    EXPECT_NE(static_cast<ELine*>(whole)->GetSeamLine(), nullptr);
  }
}

TEST(ELine, DivideHandsNotchesToThePieceTheyLieOn) {
  // Notches at 1 (from the start), at the cut (2) and at 3 (kept from the end).
  ELine l(point2d(0, 0), point2d(4, 0));
  AddNotch(l, 1);
  AddNotch(l, 2);
  AddNotch(l, 3);
  entity *o1, *o2, *o3;
  ASSERT_EQ(l.Divide(o1, o2, o3, 2), 0);
  std::unique_ptr<entity> k1(o1), k2(o2);
  // A notch exactly on the cut goes to the piece that ends there and is not duplicated: the left
  // piece lists 1 and 2, the right piece only the one from 3, now at 3 - 2 = 1.
  EXPECT_EQ(NotchDistances(o1), (std::vector<double>{1, 2}));
  EXPECT_EQ(NotchDistances(o2), (std::vector<double>{1}));
  // The source still holds its three notches, so the pieces received copies.
  EXPECT_EQ(l.GetDynEntList().GetCount(), 3);

  // Running right to left: start->cut is the right piece.
  ELine r(point2d(4, 0), point2d(0, 0));
  AddNotch(r, 0.5);
  AddNotch(r, 3);
  ASSERT_EQ(r.Divide(o1, o2, o3, 3), 0);
  std::unique_ptr<entity> k3(o1), k4(o2);
  ExpectLine(o2, 4, 0, 3, 0);
  EXPECT_EQ(NotchDistances(o2), (std::vector<double>{0.5}));
  // The notch 3 from the start lies at x = 1. The left piece starts at the cut x = 3, so its
  // distance there is 2.
  EXPECT_EQ(NotchDistances(o1), (std::vector<double>{2}));
}

TEST(ELine, OffsetIsReversedParallelWithoutSeam) {
  ELine l(point2d(0, 0), point2d(1, 0));
  l.CreateSeam(0.5, 0);
  std::unique_ptr<entity> o(l.Offset(1));
  ExpectLine(o.get(), 1, -1, 0, -1);
  EXPECT_FALSE(o->HasSeam());
  EXPECT_EQ(o->GetSeam(), nullptr);

  // The line is a temporary destroyed at the end of this statement, so the returned element must
  // not refer to it. The negative distance goes to the left of travel, here x = -0.5.
  std::unique_ptr<entity> up(ELine(point2d(0, 0), point2d(0, 2)).Offset(-0.5));
  ExpectLine(up.get(), -0.5, 2, -0.5, 0);
}

TEST(ELine, BreakAtPoint) {
  ELine l(point2d(0, 0), point2d(4, 0));
  entity* out = nullptr;
  // A point 0.00002 off the line is already too far. A refused break must leave both the line and
  // the output pointer as they were.
  EXPECT_FALSE(l.BreakAtPoint(point2d(1, 0.00002), out));
  EXPECT_EQ(out, nullptr);
  ExpectLine(&l, 0, 0, 4, 0);
  // On success the line itself shrinks to the part from its start to the point, and the rest comes
  // back as a new element.
  ASSERT_TRUE(l.BreakAtPoint(point2d(1, 0), out));
  std::unique_ptr<entity> k(out);
  ExpectLine(&l, 0, 0, 1, 0);
  ExpectLine(out, 1, 0, 4, 0);
}

TEST(ELine, HitHandleAndSymmetryLine) {
  tfm2d unity;
  ELine l(point2d(10, 10), point2d(20, 10));
  EXPECT_EQ(l.HitHandle(CPoint(10, 10), unity), -1);  // not selected
  l.SetSelected(true);
  struct Case { int x, y, hit; };
  // A handle is hit within 2 units on each axis, limits included: 8 and 12 hit the start at 10,
  // while 7 and 13 miss. Code 0 is the start, 1 the end, and the middle has no handle.
  for (Case c : {Case{8, 8, 0}, Case{12, 12, 0}, Case{13, 10, -1}, Case{10, 7, -1},
                 Case{22, 12, 1}, Case{18, 8, 1}, Case{23, 10, -1}, Case{15, 10, -1}}) {
    EXPECT_EQ(l.HitHandle(CPoint(c.x, c.y), unity), c.hit) << c.x << "," << c.y;
  }
  // A symmetry line offers no handles even when selected, and its extent collapses to the origin
  // whatever its end points are. The corners begin at (5, 5) to show that they are overwritten.
  l.MakeSymLine(true);
  EXPECT_EQ(l.HitHandle(CPoint(10, 10), unity), -1);
  point2d lo(5, 5), hi(5, 5);
  l.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, 0, 0);
  ExpectPt(hi, 0, 0, 0);
}

TEST(ELine, ExtentCountsTheSeam) {
  ELine l(point2d(0, 0), point2d(2, 0));
  point2d lo, hi;
  l.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, 0, 0);
  ExpectPt(hi, 2, 0, 0);
  l.CreateSeam(0.5, 0);  // valid outline: its own line
  l.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, -0.5);
  ExpectPt(hi, 2, 0);
  l.SetEndPt(point2d(4, 0));  // invalid outline: the offset line, extended at both ends
  // The outline is not rebuilt for this. The bounds follow from the line and the seam width: x
  // from 0 - 0.5 to 4 + 0.5, y from -0.5 to 0.
  l.MinMaxPts(lo, hi);
  ExpectPt(lo, -0.5, -0.5);
  ExpectPt(hi, 4.5, 0);
}

TEST(ELine, SnapPoints) {
  ELine l(point2d(0, 0), point2d(2, 4));
  // Indexes 0, 1 and 2 are the start, the end and the midpoint. Index 3 lies past the bound of 2
  // and answers with the midpoint again.
  EXPECT_EQ(l.GetSnapBound(), 2);
  const unsigned types[] = {4, 2, 8, 8};
  const point2d pts[] = {{0, 0}, {2, 4}, {1, 2}, {1, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(l.GetSnapPtType(i), types[i]);
    ExpectPt(l.GetSnapPt(i), pts[i].x, pts[i].y);
  }
}

TEST(ELine, PerpendicularFeet) {
  // The picked handle of the other line decides which of its vertices is dropped onto this line.
  // For the vertical case, vertex (3, 2) lands on x = 1 at (1, 2). In the last case (7, 7) would
  // land at (7, 1), past the end at x = 5, so nothing is added.
  struct Case { point2d a, b; int hit; point2d other0, other1; bool found; point2d foot; };
  const Case cases[] = {
      {{0, 0}, {4, 4}, 0, {4, 0}, {0, 4}, true, {2, 2}},    // hit 0: vertex 1
      {{0, 0}, {4, 4}, 1, {4, 0}, {0, 4}, true, {2, 2}},    // hit 1: vertex 0
      {{0, 0}, {4, 4}, 2, {4, 0}, {0, 4}, true, {2, 2}},    // hit 2: vertex 1
      {{0, 0}, {4, 4}, -1, {4, 0}, {0, 4}, false, {}},      // no vertex
      {{1, 0}, {1, 5}, 1, {3, 2}, {9, 9}, true, {1, 2}},    // vertical
      {{0, 1}, {5, 1}, 1, {3, 7}, {9, 9}, true, {3, 1}},    // horizontal
      {{0, 1}, {5, 1}, 1, {7, 7}, {9, 9}, false, {}},       // foot beyond the end
  };
  for (const Case& c : cases) {
    ELine l(c.a, c.b);
    ELine other(c.other0, c.other1);
    other.SetHitCode(c.hit);
    CPoly out;
    out.Add(point2d(-9, -9));  // appended, not cleared
    l.GetPerpPts(&other, &out);
    ASSERT_EQ(out.GetSize(), c.found ? 2 : 1) << c.hit;
    if (c.found) ExpectPt(out[1], c.foot.x, c.foot.y);
  }
}

// The line is stretched along its own direction to the borders of the box. From (1, 0) with slope
// 1 it meets y = 3 at x = 4, before the right border at 10. The vertical line shows that both ends
// may move.
TEST(ELine, FitInRect) {
  ELine l(point2d(1, 0), point2d(2, 1));
  l.FitInRect(point2d(0, 0), point2d(10, 3));
  ExpectLine(&l, 1, 0, 4, 3);
  ELine v(point2d(2, 1), point2d(2, 2));
  v.FitInRect(point2d(0, -1), point2d(10, 3));
  ExpectLine(&v, 2, -1, 2, 3);
  v.FitInRect(point2d(0, 0), point2d(0.005, 0.005));  // degenerate box
  ExpectLine(&v, 2, -1, 2, 3);
}

TEST(ELine, PlacementsAlongTheLine) {
  ELine l(point2d(0, 0), point2d(4, 0));
  point2d pos, normal;
  l.GetNotchPlacement(1, false, false, pos, normal);
  ExpectPt(pos, 1, 0);
  ExpectPt(normal, 0, -1);
  l.GetNotchPlacement(1, true, true, pos, normal);
  // Measured from the end, distance 1 lands at 4 - 1 = 3, and the normal here points to the left
  // of travel instead of the right.
  ExpectPt(pos, 3, 0);
  ExpectPt(normal, 0, 1);
  l.CreateSeam(0.5, 0);  // a shown seam carries the notch onto it
  l.GetNotchPlacement(1, false, false, pos, normal);
  ExpectPt(pos, 1, -0.5);
  l.SetShowSeam(false);
  l.GetNotchPlacement(1, false, false, pos, normal);
  ExpectPt(pos, 1, 0);

  angle dir;
  struct Case { int count, index; double first, last, s; };
  // Buttons spread evenly between the two margins: three buttons with margins of 0.5 leave 3 units
  // in two gaps, so index 1 sits at 0.5 + 1.5 = 2. A single button takes the first margin if there
  // is one, else the last one (4 - 1 = 3), else the middle.
  for (Case c : {Case{3, 1, 0.5, 0.5, 2}, Case{3, 2, 0.5, 1.5, 2.5}, Case{1, 0, 1, 1, 1},
                 Case{1, 0, 0, 1, 3}, Case{1, 0, 0, 0, 2}}) {
    l.GetButtonPlacement(c.count, c.index, pos, dir, c.first, c.last);
    ExpectPt(pos, c.s, 0);
    EXPECT_NEAR(dir.rads, 0, 1e-12);
  }
  ELine dot(point2d(1, 1), point2d(1, 1));  // no length: nothing to divide by
  dot.GetNotchPlacement(0.5, false, false, pos, normal);
  ExpectPt(pos, 1, 1, 0);
  dot.GetButtonPlacement(1, 0, pos, dir, 0, 0);
  ExpectPt(pos, 1, 1, 0);
}

TEST(ELine, MoveByHandleOrWhole) {
  struct Case { int hit; unsigned mode; double x1, y1, x2, y2; };
  // Hit code -1 moves the whole line, 0 the start, 1 the end, and an unknown code such as 5 moves
  // nothing. Mode 0x100 moves the whole line even with a handle picked.
  for (Case c : {Case{-1, 0, 1, 1, 3, 1}, Case{0, 0, 1, 1, 2, 0}, Case{1, 0, 0, 0, 3, 1},
                 Case{1, 0x100, 1, 1, 3, 1}, Case{5, 0, 0, 0, 2, 0}}) {
    ELine l(point2d(0, 0), point2d(2, 0));
    l.CreateSeam(0.5, 0);
    l.SetHitCode(c.hit);
    point2d delta(1, 1);
    l.Move(delta, c.mode);
    ExpectLine(&l, c.x1, c.y1, c.x2, c.y2);
    // The outline is marked invalid in every case, even for hit code 5 where no point changed.
    EXPECT_FALSE(l.GetSeamLine()->IsValid());
  }
  ELine l(point2d(0, 0), point2d(2, 0));
  l.CreateSeam(0.5, 0);
  point2d delta(1, 1);
  l.Move(delta, 0);
  ExpectPt(l.GetSeamLine()->start, 1, 0.5);  // the outline travels along
}

TEST(ELine, TransformsAndFlips) {
  ELine l(point2d(0, 0), point2d(2, 0));
  l.CreateSeam(0.5, 0);
  ENotch* n = AddNotch(l, 0.5);
  tfm2d twice(0.0, 0.0, 0.0, 2.0, 2.0);
  l.XForm(twice, 0x100);  // the seam width scales with the line
  ExpectLine(&l, 0, 0, 4, 0);
  EXPECT_EQ(l.GetSeamLine()->GetWidth(), 1.0);
  EXPECT_DOUBLE_EQ(n->GetDistance(), 1.0);  // attached elements get the length ratio
  // Without 0x100 the line doubles again but the seam keeps its width of 1.0, so the old outline
  // no longer fits and is marked invalid.
  l.XForm(twice, 0);
  EXPECT_EQ(l.GetSeamLine()->GetWidth(), 1.0);
  EXPECT_FALSE(l.GetSeamLine()->IsValid());

  ELine f(point2d(0, 0), point2d(1, 1));
  ENotch* fn = AddNotch(f, 0.25);
  // Mirrors about y = 1, so (0, 0) goes to (0, 2), and then swaps the ends. Mirroring alone would
  // exchange the left and right of travel; the swap keeps the right-hand side, where the seam
  // lies, on the matching side of the shape.
  f.HFlip(1, 0);
  ExpectLine(&f, 1, 1, 0, 2);
  EXPECT_TRUE(fn->IsFromEnd());  // reversed, so measured from the other end

  ELine v(point2d(0, 0), point2d(1, 1));
  v.VFlip(point2d(2, 0), 0);
  ExpectLine(&v, 3, 1, 4, 0);

  ELine r(point2d(0, 0), point2d(2, 0));
  angle quarter(GEOM_PI / 2);
  // No centre is passed: the line turns about its own midpoint (1, 0), which is why the start
  // lands at (1, -1).
  r.Rotate(quarter, 0);
  ExpectLine(&r, 1, -1, 1, 1);

  ELine m(point2d(1, 2), point2d(3, 4));
  m.CreateSeam(0.5, 0);
  tfm2d(0.0, 1.0, 1.0, 1.0, 1.0).P2P(m);
  ExpectLine(&m, 2, 3, 4, 5);
  EXPECT_TRUE(m.GetSeamLine()->IsValid());  // the element form maps the points only
}

TEST(ELine, ElementOperationsThroughTheBase) {
  ELine g(point2d(0, 0), point2d(1, 0));
  EXPECT_EQ(g.Geosim(point2d(0, 2), 1), 1);
  ExpectLine(&g, 0, 0, 0, 2);
  // At 0.005 from the fixed start the line would nearly vanish, so the call returns 0 and changes
  // nothing.
  EXPECT_EQ(g.Geosim(point2d(0.005, 0), 1), 0);  // too near the fixed end
  ExpectLine(&g, 0, 0, 0, 2);
  EXPECT_EQ(g.Geosim(point2d(3, 2), 0), 1);  // the start moves
  ExpectLine(&g, 3, 2, 0, 2);

  ELine s(point2d(1, 1), point2d(4, 5));
  // The start stays fixed and the end moves along the line: length 5 with offset (3, 4) becomes
  // length 10 with offset (6, 8). A line of no length has no direction to grow in, so the next
  // call returns 0.
  EXPECT_NE(s.SetLength(10), 0);
  ExpectLine(&s, 1, 1, 7, 9);
  ELine zero(point2d(1, 1), point2d(1, 1));
  EXPECT_EQ(zero.SetLength(2), 0);
  ExpectLine(&zero, 1, 1, 1, 1);

  // Two lines meeting at (2, 0): lengthening one keeps the joint.
  ELine a(point2d(0, 0), point2d(2, 0));
  ELine b(point2d(2, 0), point2d(2, 2));
  // With a neighbour given, the joint moves for both lines: the first reaches 2.5 while the second
  // turns but keeps its length of 2.
  ASSERT_EQ(a.SetLength(2.5, &b), 1);
  EXPECT_NEAR(a.GetLength(), 2.5, 1e-9);
  EXPECT_NEAR(b.GetLength(), 2.0, 1e-9);
  ExpectPt(a.end, b.start.x, b.start.y);
}

TEST(ELine, IntersectWithLine) {
  ELine a(point2d(0, 0), point2d(2, 2));
  ELine b(point2d(0, 2), point2d(2, 0));
  CPoly out;
  EXPECT_GT(a.Intersect(&b, 1, out), 0);
  ASSERT_EQ(out.GetSize(), 1);
  ExpectPt(out[0], 1, 1);
}

TEST(ELine, InRectByEndsOrMiddle) {
  tfm2d unity;
  ELine l(point2d(0, 0), point2d(10, 0));
  CRect box(-1, -1, 6, 2);
  // With flags 0 it is enough that the start at 0 or the middle at 5 falls inside the box. Flag 8
  // demands more: the end at 10 lies outside this box, and the line counts only once the box
  // reaches to 11.
  EXPECT_EQ(l.InRect(box, unity, 0), 1);
  EXPECT_EQ(l.InRect(box, unity, 8), 0);
  EXPECT_EQ(l.InRect(CRect(-1, -1, 11, 1), unity, 8), 1);
}

TEST(ELine, SeamEntityAndInterconnects) {
  ELine l(point2d(0, 0), point2d(3, 0));
  // Type 3 is not altered by CreateSeam, so the type 1 found on the seam entity and on the first
  // connector below cannot come from the line.
  l.SetPlotType(3, false);
  l.CreateSeam(0.5, 0);
  std::unique_ptr<entity> e(l.CreateSeamEntity());
  ExpectLine(e.get(), 0, -0.5, 3, -0.5);
  EXPECT_FALSE(e->HasSeam());
  EXPECT_EQ(e->GetPlotType(), 1u);

  CEntityList list;
  l.GetSeamInterconnects(list);
  ASSERT_EQ(list.GetCount(), 2);
  // The connectors are directed so that first connector, seam and second connector form one
  // continuous path from the line's start to its end.
  ExpectLine(list.GetHeadEntity(), 0, 0, 0, -0.5);
  ExpectLine(list.GetTailEntity(), 3, -0.5, 3, 0);
  EXPECT_EQ(list.GetHeadEntity()->GetPlotType(), 1u);
  list.DestroyAll();
}

TEST(ELine, ShowDrawsLineHandlesAndSeam) {
  tfm2d unity;
  ColorDC dc(&unity);
  CRecordDC rec;
  // PrepDC attaches the recorder and has to precede the first Show; FinishDC closes the pair at
  // the end. The recorder is cleared before each new count.
  dc.PrepDC(nullptr, nullptr, &rec, false);

  ELine l(point2d(10, 10), point2d(50, 10));
  l.Show(dc, true);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 1);
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 0);

  rec.Clear();
  l.SetSelected(true);
  l.CreateSeam(2, 0);
  l.Show(dc, true);
  // The line, the seam line and its two connectors; handle square and control mark.
  EXPECT_EQ(rec.Count(DCOp::LineTo), 4);
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 1);
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 1);

  rec.Clear();
  // With false only the line itself is drawn, although it is still selected and still has a seam.
  l.Show(dc, false);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 1);

  rec.Clear();
  l.MakeSymLine(true);
  l.Show(dc, true);
  ASSERT_EQ(rec.Count(DCOp::LineTo), 1);
  const DCRecord* line = rec.Last(DCOp::LineTo);
  EXPECT_EQ(line->state.pen.style, PS_DASHDOTDOT);
  EXPECT_EQ(line->state.pen.color, RGB(255, 255, 0));
  EXPECT_EQ(line->state.bkMode, TRANSPARENT);
  EXPECT_NE(rec.GetCurrentPen()->GetInfo().style, PS_DASHDOTDOT);  // not left selected
  l.SetSelected(false);
  l.Show(dc, true);
  // An unselected symmetry line uses the dimmer yellow, whereas the measuring line below is bright
  // and solid even when unselected.
  EXPECT_EQ(rec.Last(DCOp::LineTo)->state.pen.color, RGB(165, 165, 0));
  l.MakeMeasLine(true);
  l.Show(dc, true);
  EXPECT_EQ(rec.Last(DCOp::LineTo)->state.pen.style, PS_SOLID);
  EXPECT_EQ(rec.Last(DCOp::LineTo)->state.pen.color, RGB(255, 255, 0));
  dc.FinishDC(nullptr);
}

}  // namespace test_eline
