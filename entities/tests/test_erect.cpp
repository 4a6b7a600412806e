/*
 * Exercises the rectangle element by building it from two opposite corners, running one operation
 * and comparing the corners, seam outline, record bytes, DXF text or recorded drawing calls with
 * literal values. Corner order matters throughout, because the outline starts at corner1, runs
 * vertically to corner2's height and goes round to corner1 again. The seam keeps its own polygon
 * beside the rectangle: Move and XForm mark it invalid, and Validate builds it anew from the
 * current corners and width. Tests therefore call Validate before they check an outline calculated
 * for the new place.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/erect.h"
#include "entities/seamrect.h"
#include "geometry/angle.h"
#include "geometry/arc.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/tests/testsupport.h"

namespace test_erect {
namespace {

using testsupport::ExpectPt;
using testsupport::Hex;
using testsupport::Load;
using testsupport::ReadAll;
using testsupport::Store;

// The ASSERT on the size returns from this helper alone, so the calling test carries on after a
// mismatch. It comes first because the loop indexes want by the polygon's size.
void ExpectPoly(const CPoly& poly, const std::vector<point2d>& want) {
  ASSERT_EQ(poly.GetSize(), static_cast<int>(want.size()));
  for (int i = 0; i < poly.GetSize(); ++i) {
    SCOPED_TRACE(i);
    ExpectPt(poly[i], want[i].x, want[i].y);
  }
}

// The common header of the current layout for a rectangle without attached elements;
// plot type and seam flag vary.
std::string PatHeader(const char* plot, bool seam) {
  // Numbers are little-endian hex: 07000000 is the element type 7, FFFFFFFF is -1 and 1127 is the
  // word 0x2711, decimal 10001. The plot argument must have eight hex digits, such as "02000000"
  // for 2, or the later fields shift. The header comes to 41 bytes.
  return std::string("01") + "00000000" + "00000000" + "00000000" + "07000000" + "FFFFFFFF" +
         "00000000" + plot + "00000000" + (seam ? "01000000" : "00000000") + "1127" + "0000";
}

// (1, 4) - (3, 2) as doubles: a rectangle running counter-clockwise, seam outside.
const char* kCorners =
    "000000000000F03F" "0000000000001040" "0000000000000840" "0000000000000040";

ERect GoldenRect() { return ERect(point2d(1, 4), point2d(3, 2)); }

// A rectangle running counter-clockwise, so its seam lies outside.
ERect OutwardRect() { return ERect(point2d(0, 2), point2d(2, 0)); }

// The outline of GoldenRect offset by a seam of 0.5: 1 - 0.5 and 4 + 0.5 give the first point,
// then it runs down, right, up and back. The first point is repeated at the end, so four corners
// make five points.
const std::vector<point2d> kGoldenSeam = {
    {0.5, 4.5}, {0.5, 1.5}, {3.5, 1.5}, {3.5, 4.5}, {0.5, 4.5}};

}  // namespace

TEST(ERect, KindAndMeasures) {
  ERect r(point2d(2, 3), point2d(0, 0));
  EXPECT_EQ(r.GetEntType(), 7u);
  EXPECT_EQ(ERect().GetEntType(), 7u);
  const CRuntimeClass* cls = CRuntimeClass::FromName("ERect");
  ASSERT_EQ(cls, RUNTIME_CLASS(ERect));
  EXPECT_EQ(cls->m_wSchema, 0u);
  // The registered base is CObject itself, although the rectangle is used as an entity below. A
  // runtime class check therefore sees no step between the two.
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));
  std::unique_ptr<CObject> made(cls->CreateObject());
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(ERect)));

  entity& e = r;
  EXPECT_EQ(e.GetSnapBound(), 4);
  // The order is corner1, (corner1.x, corner2.y), corner2, (corner2.x, corner1.y), then the
  // centre. Index 5 lies past GetSnapBound and still yields the centre. The type is 1 for the
  // corners and 8 for the other indices tried, -1 included.
  const point2d snaps[] = {{2, 3}, {2, 0}, {0, 0}, {0, 3}, {1, 1.5}, {1, 1.5}};
  for (int i = 0; i <= 5; ++i) {
    SCOPED_TRACE(i);
    ExpectPt(e.GetSnapPt(i), snaps[i].x, snaps[i].y);
    EXPECT_EQ(e.GetSnapPtType(i), i <= 3 ? 1u : 8u);
  }
  EXPECT_EQ(e.GetSnapPtType(-1), 8u);
  ExpectPt(e.GetCenterPt(), 1, 1.5);
  ExpectPt(e.GetStartPt(), 2, 3);
  ExpectPt(e.GetEndPt(), 2, 3);
  EXPECT_DOUBLE_EQ(e.GetLength(), 10.0);
  EXPECT_EQ(e.GetSize(), 2);
  EXPECT_EQ(e.CanClose(), 0);
  EXPECT_EQ(e.CanHaveSeam(), 1);
  const point2d p(5, 5);
  EXPECT_EQ(r.ExtendTo(&p), 0);
  EXPECT_EQ(e.ExtendTo(&p, 0), 1);
  // To the outline, not to the centre.
  EXPECT_DOUBLE_EQ(e.DistanceTo(point2d(1, 1.5)), 1.0);
  EXPECT_DOUBLE_EQ(e.DistanceTo(point2d(4, 1)), 2.0);
  // A quarter of the perimeter of 10 is 2.5. Walking that far from (2, 3) down the side of length
  // 3 stops 0.5 above its end, at (2, 0.5).
  ExpectPt(e.PointAtFrac(0.25), 2, 0.5);

  // The outline's box only, seam or not.
  point2d lo, hi;
  r.CreateSeam(0.5, 0);
  e.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, 0);
  ExpectPt(hi, 2, 3);
}

TEST(ERect, RecordGoldenAndRoundTrip) {
  struct Case { const char* path; bool seam; std::string bytes; };
  const Case cases[] = {
      {"a.pat", false, PatHeader("02000000", false) + kCorners},
      // Width 0.5; the outline's ends meet, so it connects and is met (0x0C).
      {"a.pat", true, PatHeader("02000000", true) + "000000000000E03F" "0C00" + kCorners},
      // Old layout: the flag word (type 7, seam, plot type 2) and the seam value 10001.
      {"A.PUT", true, std::string("01") + "0742" "1127" "000000000000E03F" "0C00" + kCorners},
      {"b.Put", false, std::string("01") + "0740" "1127" + kCorners},
  };
  // The extension in the path selects the layout, whatever its case. In the old layout 0742 is the
  // word 0x4207 and 0740 is 0x4007, so a seam adds 0x0200.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.seam ? " seam" : ""));
    ERect r = GoldenRect();
    r.SetPlotType(c.seam ? 1 : 2, false);  // the seam turns 1 into 2
    if (c.seam) r.CreateSeam(0.5, 0);
    const std::vector<BYTE> bytes = Store(r, c.path);
    EXPECT_EQ(Hex(bytes), c.bytes);

    // As read from a list of the version that stores the seam width as a double.
    std::unique_ptr<ERect> back = Load<ERect>(bytes, c.path, 2);
    ExpectPt(back->corner1, 1, 4);
    ExpectPt(back->corner2, 3, 2);
    EXPECT_EQ(back->GetPlotType(), 2u);
    EXPECT_EQ(back->HasSeam(), c.seam);
    ASSERT_EQ(back->GetSeamRect() != nullptr, c.seam);
    if (c.seam) {
      EXPECT_EQ(back->GetSeamRect()->GetWidth(), 0.5);
      // The record holds the seam's width and flags but none of its five outline points. Loading
      // has to calculate them from the corners, which is what this comparison covers.
      ExpectPoly(back->GetSeamRect()->GetPoly(), kGoldenSeam);
    }
    // Storing the loaded rectangle must give the same bytes again, so neither layout loses or
    // alters a field on the way.
    EXPECT_EQ(Hex(Store(*back, c.path)), c.bytes);
  }
}

TEST(ERect, LoadRebuildsSeamWithClosedBitCleared) {
  ERect r = GoldenRect();
  r.CreateSeam(0.75, 0);
  std::vector<BYTE> bytes = Store(r, "a.pat");
  // The seam flags sit just before the corners: store them as closed (2) and curve-free.
  const size_t flagsAt = bytes.size() - 32 - 2;
  // Stops the test before a wrong byte is patched if the layout has shifted. The record has 41
  // header bytes, 8 for the width, 2 for the flags and 32 for the corners, 83 in all, so the flags
  // start at 49.
  ASSERT_EQ(bytes[flagsAt], 0x0C);
  bytes[flagsAt] = 0x02;
  std::unique_ptr<ERect> back = Load<ERect>(bytes, "a.pat");
  ASSERT_NE(back->GetSeamRect(), nullptr);
  EXPECT_FALSE(back->GetSeamRect()->IsSeamClosed());
  EXPECT_EQ(back->GetSeamRect()->GetWidth(), 0.75);
  EXPECT_TRUE(back->GetSeamRect()->IsValid());
  // A seam width of 0 means no seam at all.
  std::vector<BYTE> zero = Store(r, "a.pat");
  // The width is the double in the eight bytes before the flags, and zero bytes encode 0.0. The
  // seam flag in the header remains 1, so the width has to decide.
  std::memset(zero.data() + flagsAt - 8, 0, 8);
  EXPECT_FALSE(Load<ERect>(zero, "a.pat")->HasSeam());
}

TEST(ERect, NativeText) {
  CString out;
  // The returned letter tells the kind and is not part of the text. Coordinates are printed in
  // their shortest form, so 2.5 keeps one decimal and 1e-7 becomes 1e-07.
  EXPECT_EQ(ERect(point2d(1, 2.5), point2d(-3, 1e-7)).GetNativeData(out), 'R');
  EXPECT_EQ(out, "A (1,2.5) (-3,1e-07) 0 0");
}

// The outline's points, with the rectangle's own plot type and place on the cut line.
TEST(ERect, DxfIsItsOutline) {
  const std::string path = testing::TempDir() + "erect_dxf.txt";
  const tfm2d shift(0.0, 1.0, 2.0, 1.0, 1.0);
  // The transform adds (1, 2), so (0, 1) - (1.5, 2) becomes (1, 3) - (2.5, 4). The entries follow
  // the outline and repeat its start, and each holds x, the group code 20 and y.
  const char* const corners[] = {"1\n 20\n3\n", "1\n 20\n4\n", "2.5\n 20\n4\n", "2.5\n 20\n3\n", "1\n 20\n3\n"};
  auto polyline = [&](const char* layer, const char* color) {
    std::string s = std::string("  0\nPOLYLINE\n  8\n") + layer + "\n  66\n 1\n 62\n" + color + "\n";
    for (const char* xy : corners) s += std::string("  0\nVERTEX\n  8\n") + layer + "\n 10\n" + xy;
    return s + "  0\nSEQEND\n";
  };
  // Layered output of a round-trip rectangle has five POINT records on layer 2 in place of the
  // polyline, with the starting corner written twice.
  auto turnPoints = [&](const char* color) {
    std::string s;
    for (const char* xy : corners) s += std::string("  0\nPOINT\n  8\n2\n 62\n") + color + "\n 10\n" + xy;
    return s;
  };
  struct Case {
    unsigned plot;
    bool roundTrip, layered;
    std::string text;
  };
  // Without layering the polyline stays on layer 1. The last case sets round trip but no layering
  // and still expects a polyline, so the flag alone does not produce points.
  for (const Case& c : {Case{0, false, false, polyline("1", "3")}, Case{1, true, true, turnPoints("1")},
                        Case{1, false, true, polyline("11", "1")}, Case{2, false, true, polyline("7", "2")},
                        Case{3, true, false, polyline("1", "3")}}) {
    SCOPED_TRACE(c.plot);
    ERect r(point2d(0, 1), point2d(1.5, 2));
    r.SetPlotType(c.plot, false);
    r.SetRoundTrip(c.roundTrip);
    {
      // The inner block destroys the file object, and so closes the file, before ReadAll opens the
      // same path. Text still buffered would otherwise be missing from the comparison.
      CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      r.WriteDXF(file, shift, c.layered);
    }
    EXPECT_EQ(ReadAll(path), c.text);
  }
  std::remove(path.c_str());
}

TEST(ERect, MoveByHitCode) {
  struct Case { int hit; unsigned mode; point2d a, b; };
  // Hits 1 and 3 change one coordinate of each stored corner: hit 1 is (corner1.x, corner2.y), so
  // moving by (1, 1) gives (1, 0) and (2, 3). Hit 4, the centre, changes nothing. Mode 0x100
  // shifts both corners even while a handle is held.
  const Case cases[] = {
      {-1, 0, {1, 1}, {3, 3}},     {0, 0, {1, 1}, {2, 2}},  {1, 0, {1, 0}, {2, 3}},
      {2, 0, {0, 0}, {3, 3}},      {3, 0, {0, 1}, {3, 2}},  {4, 0, {0, 0}, {2, 2}},
      {3, 0x100, {1, 1}, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    ERect r(point2d(0, 0), point2d(2, 2));
    r.SetHitCode(c.hit);
    point2d d(1, 1);
    r.Move(d, c.mode);
    ExpectPt(r.corner1, c.a.x, c.a.y);
    ExpectPt(r.corner2, c.b.x, c.b.y);
  }
}

TEST(ERect, ClickNeverPicksAHandleAndDragMovesTheSeam) {
  tfm2d unity;
  ERect r = OutwardRect();
  r.CreateSeam(0.5, 0);
  r.SetSelected(true);
  // Right on a corner: still no handle.
  EXPECT_EQ(r.ClickDist(tagPOINT{0, 0}, unity), 0);
  // The hit code has to stay -1, because the Move below then shifts the whole rectangle instead of
  // stretching it from the clicked corner.
  EXPECT_EQ(r.GetHitCode(), -1);
  point2d d(10, 1);
  r.Move(d, 0);
  ExpectPt(r.corner1, 10, 3);
  ExpectPt(r.corner2, 12, 1);
  // Move carries the existing outline along at once, -0.5 + 10 and 2.5 + 1, and also marks it
  // invalid. Until Validate runs, the points are a shifted copy rather than a calculated outline.
  ExpectPt(r.GetSeamRect()->GetPoly()[0], 9.5, 3.5);
  EXPECT_FALSE(r.GetSeamRect()->IsValid());
  // The rebuild follows the moved rectangle, where the drag left the outline.
  r.GetSeamRect()->Validate();
  ExpectPoly(r.GetSeamRect()->GetPoly(),
             {{9.5, 3.5}, {9.5, 0.5}, {12.5, 0.5}, {12.5, 3.5}, {9.5, 3.5}});
}

TEST(ERect, SeamOutlineAndSeamElement) {
  ERect r = OutwardRect();
  r.SetPlotType(1, false);
  r.SetSeamStartStyle(3);
  r.CreateSeam(0.5, 0);
  EXPECT_EQ(r.GetPlotType(), 2u);
  const SeamRect* s = r.GetSeamRect();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsValid());
  EXPECT_TRUE(s->GetMet());
  EXPECT_TRUE(s->GetConnects());
  ExpectPoly(s->GetPoly(), {{-0.5, 2.5}, {-0.5, -0.5}, {2.5, -0.5}, {2.5, 2.5}, {-0.5, 2.5}});
  ExpectPt(s->StartPt(), -0.5, 2.5);
  ExpectPt(s->EndPt(), -0.5, 2.5);
  // A rebuild of an unchanged rectangle gives the same outline.
  r.GetSeam()->Invalidate();
  r.GetSeam()->Validate();
  ExpectPoly(s->GetPoly(), {{-0.5, 2.5}, {-0.5, -0.5}, {2.5, -0.5}, {2.5, 2.5}, {-0.5, 2.5}});

  // Nothing to join: the neighbours leave the outline alone.
  ELine before(point2d(5, 5), point2d(0, 2));
  before.CreateSeam(0.5, 0);
  r.ValidateConnectSeam(&before, nullptr);
  EXPECT_TRUE(s->GetMet());
  // The outline still meets itself but no longer connects, although the line ends exactly at
  // corner1. The seam object is updated in place, so the pointer taken earlier sees the change.
  EXPECT_FALSE(s->GetConnects());
  ExpectPt(s->StartPt(), -0.5, 2.5);
  line l;
  arc a;
  EXPECT_EQ(r.GetSeam()->MatchLine(l), 0);
  EXPECT_EQ(r.GetSeam()->MatchArc(a), 0);
  EXPECT_EQ(r.GetSeam()->MeetSeam(before.GetSeam()), 0);

  // The new element spans outline points 0 and 2, which are opposite corners, and belongs to the
  // caller. It has plot type 1 where its source has 2, and no seam of its own. A rectangle without
  // a seam yields null.
  std::unique_ptr<entity> e(r.CreateSeamEntity());
  ERect* se = dynamic_cast<ERect*>(e.get());
  ASSERT_NE(se, nullptr);
  ExpectPt(se->corner1, -0.5, 2.5);
  ExpectPt(se->corner2, 2.5, -0.5);
  EXPECT_FALSE(se->HasSeam());
  EXPECT_EQ(se->GetPlotType(), 1u);
  EXPECT_EQ(ERect().CreateSeamEntity(), nullptr);
}

TEST(ERect, CopiesOwnTheirSeam) {
  ERect src = OutwardRect();
  src.CreateSeam(0.25, 0);
  // A held handle is set on the source so that the -1 expected in the copies can be told from a
  // copied value.
  src.SetHitCode(2);
  ERect copy(src);
  ASSERT_NE(copy.GetSeamRect(), nullptr);
  EXPECT_NE(copy.GetSeamRect(), src.GetSeamRect());
  EXPECT_EQ(copy.GetHitCode(), -1);
  ExpectPoly(copy.GetSeamRect()->GetPoly(),
             {{-0.25, 2.25}, {-0.25, -0.25}, {2.25, -0.25}, {2.25, 2.25}, {-0.25, 2.25}});

  ERect other(point2d(5, 5), point2d(6, 6));
  other.SetHitCode(1);
  // Assignment works both ways: a source without a seam removes the target's, and a source with
  // one gives the target a separate object. With a shared object, moving one rectangle would
  // disturb the other's outline.
  copy = other;
  EXPECT_FALSE(copy.HasSeam());
  EXPECT_EQ(copy.GetSeam(), nullptr);
  ExpectPt(copy.corner2, 6, 6);
  other = src;
  ASSERT_NE(other.GetSeamRect(), nullptr);
  EXPECT_NE(other.GetSeamRect(), src.GetSeamRect());
  EXPECT_EQ(other.GetHitCode(), -1);
  // The copy's outline is rebuilt from the copy, not from the source.
  point2d d(1, 0);
  other.Move(d, 0x100);
  other.GetSeam()->Validate();
  ExpectPt(other.GetSeamRect()->GetPoly()[0], 0.75, 2.25);
  ExpectPt(src.GetSeamRect()->GetPoly()[0], -0.25, 2.25);

  std::unique_ptr<entity> clone(src.Clone());
  ASSERT_NE(dynamic_cast<ERect*>(clone.get()), nullptr);
  EXPECT_TRUE(clone->HasSeam());
  EXPECT_NE(clone->GetSeam(), src.GetSeam());
}

TEST(ERect, RotateAndTransform) {
  ERect r(point2d(0, 0), point2d(2, 4));
  angle quarter(GEOM_PI / 2);
  r.Rotate(quarter, 0);
  // The turn is about the centre (1, 2). corner1 lies at (-1, -2) from it, a quarter turn makes
  // that (2, -1), and the result is (3, 1).
  ExpectPt(r.corner1, 3, 1);
  ExpectPt(r.corner2, -1, 3);

  ERect t(point2d(0, 4), point2d(2, 0));
  t.CreateSeam(0.5, 0);
  tfm2d twice(0.0, 0.0, 0.0, 2.0, 2.0);
  // Mode 0x100 scales the seam width with the corners, from 0.5 to 1.0. The later call with mode 0
  // doubles the corners again but leaves the width at 1.0. The outline is invalid after both.
  t.XForm(twice, 0x100);
  ExpectPt(t.corner1, 0, 8);
  ExpectPt(t.corner2, 4, 0);
  EXPECT_DOUBLE_EQ(t.GetSeam()->GetWidth(), 1.0);
  EXPECT_FALSE(t.GetSeam()->IsValid());
  // Rebuilt on the new corners at the new width.
  t.GetSeam()->Validate();
  point2d lo, hi;
  t.GetSeamRect()->GetPoly().MinMaxPts(lo, hi);
  ExpectPt(lo, -1, -1);
  ExpectPt(hi, 5, 9);
  t.XForm(twice, 0);
  EXPECT_DOUBLE_EQ(t.GetSeam()->GetWidth(), 1.0);
  EXPECT_FALSE(t.GetSeam()->IsValid());

  // Flipping and reversing leave a rectangle as it is.
  t.HFlip(100.0, 0);
  t.Reverse();
  ExpectPt(t.corner1, 0, 16);
  ExpectPt(t.corner2, 8, 0);
  t.SetStartPt(point2d(-1, -1));
  ExpectPt(t.corner1, -1, -1);
  // The closed outline starts and ends at corner1, so either setter moves that corner and leaves
  // corner2 where it is.
  t.SetEndPt(point2d(-2, -2));
  ExpectPt(t.corner1, -2, -2);
  ExpectPt(t.corner2, 8, 0);
}

TEST(ERect, IntersectByKind) {
  ERect r(point2d(0, 0), point2d(2, 2));
  CPoly out;
  ELine across(point2d(-1, 1), point2d(3, 1));
  // The return value is 4 although two points are found, so it is no point count. The number of
  // crossings has to be read from the output polygon.
  EXPECT_EQ(r.Intersect(&across, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 2);
  ERect overlap(point2d(1, 1), point2d(3, 3));
  out.SetSize(0);
  EXPECT_EQ(r.Intersect(&overlap, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 2);
  EPoly poly;
  poly.Add(point2d(1, -1));
  poly.Add(point2d(1, 3));
  out.SetSize(0);
  EXPECT_EQ(r.Intersect(&poly, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 2);
  // The radius 1.2 lies between the half side, 1, and the half diagonal, about 1.41. The circle
  // therefore cuts each of the four sides twice, which gives eight points.
  EArc circle(point2d(1, 1), 1.2);
  out.SetSize(0);
  EXPECT_GT(r.Intersect(&circle, 1, out), 0);
  EXPECT_EQ(out.GetSize(), 8);
  const ELine straight(point2d(1.5, -1), point2d(1.5, 3));
  EBezier curve(&straight);
  out.SetSize(0);
  EXPECT_EQ(r.Intersect(&curve, 1, out), 4);
  EXPECT_EQ(out.GetSize(), 2);
  // An ellipse is not one of the kinds a rectangle meets.
  EEllipse e(point2d(1, 1), 2, 0.5, 0, 0);
  out.SetSize(0);
  EXPECT_EQ(r.Intersect(&e, 1, out), 0);
  EXPECT_EQ(out.GetSize(), 0);
  EXPECT_EQ(r.Intersect(nullptr, 1, out), 0);
}

TEST(ERect, DivideGivesDefaultPolylines) {
  ERect r(point2d(0, 0), point2d(2, 2));
  r.SetPlotType(1, false);
  r.CreateSeam(0.25, 0);
  r.SetRoundTrip(true);
  entity *a = nullptr, *b = nullptr, *c = nullptr;
  int more = r.Divide(a, b, c, 1.0);
  std::vector<std::unique_ptr<entity>> pieces;
  // The remainder crossing the line again is divided in turn, as the slicer does.
  while (true) {
    for (entity* p : {a, b}) if (p) pieces.emplace_back(p);
    if (!more) break;
    // The remainder gets its owner before the call, because Divide writes the next remainder into
    // the same pointer. In the other order the old one would be leaked.
    std::unique_ptr<entity> rest(c);
    more = rest->Divide(a, b, c, 1.0);
  }
  ASSERT_GE(pieces.size(), 2u);
  for (const auto& p : pieces) {
    ASSERT_NE(dynamic_cast<EPoly*>(p.get()), nullptr);
    // The source has plot type 1, a seam and the round-trip flag, so these checks show that the
    // pieces inherit none of the three.
    EXPECT_EQ(p->GetPlotType(), 0u);
    EXPECT_FALSE(p->HasSeam());
    EXPECT_FALSE(p->IsRoundTrip());
  }
}

TEST(ERect, ShowDrawsTheOutlineAndShowSeamItsOutline) {
  tfm2d unity;
  ColorDC dc(&unity);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  ERect r(point2d(10, 20), point2d(50, 60));
  r.SetSelected(true);
  r.CreateSeam(5, 0);
  r.Show(dc, true);
  // Only the outline: no handles, no seam.
  ASSERT_EQ(rec.Count(DCOp::MoveTo), 1);
  EXPECT_EQ(rec.Find(DCOp::MoveTo)[0]->points[0], CPoint(10, 20));
  const std::vector<const DCRecord*> lines = rec.Find(DCOp::LineTo);
  ASSERT_EQ(lines.size(), 4u);
  // MoveTo has already put the pen on (10, 20), so the list begins with the second corner and
  // finishes at the start.
  const CPoint corners[] = {{10, 60}, {50, 60}, {50, 20}, {10, 20}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i]->points.back(), corners[i]) << i;
  EXPECT_EQ(rec.Count(DCOp::Polyline), 0);
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 0);

  rec.Clear();
  r.ShowSeam(dc);
  ASSERT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(rec.Last(DCOp::Polyline)->points.size(), 5u);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 0);  // the outline meets itself: no connectors

  rec.Clear();
  // With both flags cleared by hand the outline counts as joined to nothing. ShowSeam then adds
  // two connecting lines to the same single polyline.
  r.GetSeam()->SetMet(0);
  r.GetSeam()->SetConnects(0);
  r.ShowSeam(dc);
  EXPECT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 2);

  rec.Clear();
  // In fast mode the seam is left out altogether, so the recorder holds no output at all.
  dc.SetFast(true);
  r.ShowSeam(dc);
  EXPECT_EQ(rec.OutputCount(), 0);
  dc.FinishDC(nullptr);
}

}  // namespace test_erect
