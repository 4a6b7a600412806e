/*
 * Exercises the ellipse element from its stored bytes through geometry, editing, DXF output and
 * drawing. The tests build small ellipses from a centre, two radii, a rotation and a direction,
 * act on them and compare the results with points worked out by hand. Much of it turns on the seam
 * ellipse: CreateSeam builds it beside its owner, some changes to the owner leave it invalid, and
 * Validate or a drawing pass brings it up to date. Direction decides its side, outside for
 * counter-clockwise and inside for clockwise. DXF, drawing and division work from the same
 * 65-point outline.
 */
#include <gtest/gtest.h>

#include <cmath>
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
#include "entities/notch.h"
#include "entities/seamellipse.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/tests/testsupport.h"

namespace test_eellipse {
namespace {

using testsupport::ExpectPt;
using testsupport::Hex;
using testsupport::Load;
using testsupport::ReadAll;
using testsupport::Store;

// Gives the hex text expected ahead of the shape in a .pat record. The plot argument is already
// eight hex digits in little-endian order, so "02000000" stands for plot type 2. The seam flag
// changes one 32-bit field from 0 to 1; the seam's own width and flags are added by the caller.
std::string PatHeader(const char* plot, bool seam) {
  return std::string("01") + "00000000" + "00000000" + "00000000" + "08000000" + "FFFFFFFF" +
         "00000000" + plot + "00000000" + (seam ? "01000000" : "00000000") + "1127" + "0000";
}

// Centre (1, 2), radii 4 and 0.5, rotation 0.25, clockwise.
const char* kShape =
    "000000000000F03F" "0000000000000040" "0000000000001040" "000000000000E03F"
    "000000000000D03F" "01000000";

// Holds the same values as kShape, so a stored record can be compared with that text digit by
// digit.
EEllipse GoldenEllipse() { return EEllipse(point2d(1, 2), 4, 0.5, 0.25, 1); }

// Takes the element by its base class, so MinMaxPts is reached just as callers that hold an entity
// would reach it.
void ExpectBox(const entity& e, double x0, double y0, double x1, double y1, double tol) {
  point2d lo, hi;
  e.MinMaxPts(lo, hi);
  ExpectPt(lo, x0, y0, tol);
  ExpectPt(hi, x1, y1, tol);
}

}  // namespace

TEST(EEllipse, KindSnapsAndMeasures) {
  // The quarter turn swaps the axes: radius 4 points up and ends at (1, 5), radius 2 points left
  // and ends at (-1, 1). Points that ignored the rotation would land at (5, 1) and (1, 3) instead.
  EEllipse e(point2d(1, 1), 4, 2, GEOM_PI / 2, 0);
  EXPECT_EQ(e.GetEntType(), 8u);
  EXPECT_EQ(EEllipse().GetEntType(), 8u);
  const CRuntimeClass* cls = CRuntimeClass::FromName("EEllipse");
  ASSERT_EQ(cls, RUNTIME_CLASS(EEllipse));
  EXPECT_EQ(cls->m_wSchema, 0u);
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));
  // The class must be creatable by name through its runtime class, because that is how an archive
  // makes an object before reading it.
  std::unique_ptr<CObject> made(cls->CreateObject());
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(EEllipse)));

  entity& en = e;
  EXPECT_EQ(en.GetSnapBound(), 4);
  // Snap point 0 is the centre, 1 and 2 are the axis ends. Indexes 3 and 4 are past GetSize and
  // fall back to the centre, with the centre's type 8 rather than 1.
  const point2d snaps[] = {{1, 1}, {1, 5}, {-1, 1}, {1, 1}, {1, 1}};
  for (int i = 0; i <= 4; ++i) {
    SCOPED_TRACE(i);
    ExpectPt(en.GetSnapPt(i), snaps[i].x, snaps[i].y);
    EXPECT_EQ(en.GetSnapPtType(i), i == 1 || i == 2 ? 1u : 8u);
  }
  // Start and end coincide at the tip of the first axis, where the outline begins and finishes.
  ExpectPt(en.GetStartPt(), 1, 5);
  ExpectPt(en.GetEndPt(), 1, 5);
  ExpectPt(en.GetCenterPt(), 1, 1);
  EXPECT_EQ(en.GetSize(), 2);
  EXPECT_EQ(en.CanClose(), 0);
  EXPECT_EQ(en.CanHaveSeam(), 1);
  // An ellipse refuses the closed state. The call is accepted but leaves IsClosed false, in line
  // with CanClose giving 0.
  en.SetClosed(true);
  EXPECT_FALSE(en.IsClosed());
  entity* piece = nullptr;
  // A refused break must also leave the output pointer alone, so a caller can test it without risk
  // of using a stray piece.
  EXPECT_FALSE(en.BreakAtPoint(point2d(1, 5), piece));
  EXPECT_EQ(piece, nullptr);
  const point2d p(9, 9);
  // The one-argument form is called on the ellipse and the two-argument form through the base
  // reference. They are separate overloads with different answers, 0 and 1.
  EXPECT_EQ(e.ExtendTo(&p), 0);
  EXPECT_EQ(en.ExtendTo(&p, 0), 1);
  EXPECT_DOUBLE_EQ(en.GetLength(), e.Length());
  // The nearest outline point to (1, 8) is the tip at (1, 5), hence 3.
  EXPECT_NEAR(en.DistanceTo(point2d(1, 8)), 3.0, 1e-9);
  double d = -1;
  // Travel starts at (1, 5) and runs counter-clockwise, so the tip at (-1, 1) lies one quarter of
  // the way round. By symmetry that is a quarter of the length.
  en.GetDistanceFromStart(point2d(-1, 1), d);
  EXPECT_NEAR(d, e.Length() / 4, 1e-9);
  // The outline's box, turned with the ellipse.
  ExpectBox(e, -1, -3, 3, 5, 1e-9);
}

TEST(EEllipse, RecordGoldenAndRoundTrip) {
  struct Case { const char* path; bool seam; std::string bytes; };
  // The file extension picks the layout, without regard to case: .pat has the long header, .put a
  // short one. With a seam, both carry the width 0.25 as a double and a two-byte flags word before
  // the shape. In the .put form the seam also shows in the second header byte, 42 against 40.
  const Case cases[] = {
      {"a.pat", false, PatHeader("02000000", false) + kShape},
      {"a.pat", true, PatHeader("02000000", true) + "000000000000D03F" "0C00" + kShape},
      {"x.PuT", true, std::string("01") + "0842" "1127" "000000000000D03F" "0C00" + kShape},
      {"x.put", false, std::string("01") + "0840" "1127" + kShape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.seam ? " seam" : ""));
    EEllipse e = GoldenEllipse();
    // Both settings end as plot type 2. The seam case starts from 1, and CreateSeam turns that
    // into 2, which is why both .pat headers expect "02000000".
    e.SetPlotType(c.seam ? 1 : 2, false);
    if (c.seam) e.CreateSeam(0.25, 0);
    const std::vector<BYTE> bytes = Store(e, c.path);
    EXPECT_EQ(Hex(bytes), c.bytes);

    // As read from a list of the version that stores the seam width as a double.
    std::unique_ptr<EEllipse> back = Load<EEllipse>(bytes, c.path, 2);
    ExpectPt(back->center, 1, 2);
    EXPECT_EQ(back->radius1, 4.0);
    EXPECT_EQ(back->radius2, 0.5);
    EXPECT_EQ(back->rotation, 0.25);
    EXPECT_EQ(back->clockwise, 1);
    EXPECT_EQ(back->GetPlotType(), 2u);
    ASSERT_EQ(back->GetSeamEllipse() != nullptr, c.seam);
    if (c.seam) {
      // Clockwise: the seam lies inside.
      EXPECT_EQ(back->GetSeamEllipse()->radius1, 3.75);
      EXPECT_EQ(back->GetSeamEllipse()->radius2, 0.25);
      EXPECT_EQ(back->GetSeamEllipse()->GetPoly().GetSize(), 65);
    }
    // Storing the loaded ellipse again must give the same bytes, which catches a field that was
    // read but dropped or altered.
    EXPECT_EQ(Hex(Store(*back, c.path)), c.bytes);
  }
}

TEST(EEllipse, LoadClearsTheClosedSeamBit) {
  EEllipse e = GoldenEllipse();
  e.CreateSeam(0.25, 0);
  std::vector<BYTE> bytes = Store(e, "a.pat");
  // The shape ends the record and takes 44 bytes: five doubles and one 32-bit integer. The
  // two-byte flags word sits just before it, so it starts 46 bytes from the end. The assertion
  // below guards this offset if the layout changes.
  const size_t flagsAt = bytes.size() - 44 - 2;
  ASSERT_EQ(bytes[flagsAt], 0x0C);
  bytes[flagsAt] = 0x02;
  std::unique_ptr<EEllipse> back = Load<EEllipse>(bytes, "a.pat");
  ASSERT_NE(back->GetSeamEllipse(), nullptr);
  // The patched flag must not survive loading, while the width stored next to it is read as usual.
  EXPECT_FALSE(back->GetSeam()->IsSeamClosed());
  EXPECT_EQ(back->GetSeam()->GetWidth(), 0.25);
}

TEST(EEllipse, NativeText) {
  CString out;
  // The return value is the letter for the element kind; the text itself goes to the argument.
  EXPECT_EQ(EEllipse(point2d(1, -2.5), 4, 1.5, 0.5, 1).GetNativeData(out), 'E');
  EXPECT_EQ(out, "A (1,-2.5) 4, 1.5, 0.5 1 0 0");
  // The same string is passed again, so the expected text also proves that old content is
  // replaced. Small numbers go to exponent form and a negative radius is written as it stands.
  EEllipse(point2d(1e-7, 0), -2, 3, -0.125, 0).GetNativeData(out);
  EXPECT_EQ(out, "A (1e-07,0) -2, 3, -0.125 0 0 0");
}

// The outline's points, marked as a curve, with the ellipse's own plot type and place
// on the cut line.
TEST(EEllipse, DxfIsItsOutline) {
  const std::string path = testing::TempDir() + "eellipse_dxf.txt";
  // A plain shift by (1, 2). The outline starts at (4, 0), so the first vertex in the file must be
  // (5, 2).
  const tfm2d shift(0.0, 1.0, 2.0, 1.0, 1.0);
  auto write = [&](unsigned plot, bool roundTrip, bool layered) {
    EEllipse e(point2d(0, 0), 4, 2, 0, 0);
    e.SetPlotType(plot, false);
    e.SetRoundTrip(roundTrip);
    {
      // The inner block closes the file before ReadAll opens it, so that buffered text has reached
      // the disk.
      CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      e.WriteDXF(file, shift, layered);
    }
    return ReadAll(path);
  };
  // Counts occurrences by searching on from one character past the last hit.
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  struct Case {
    unsigned plot;
    bool layered;
    const char* layer;
    const char* color;
  };
  // Without layering the layer is 1. With it, plot types 0, 2 and 1 go to layers 8, 7 and 11. The
  // colour follows the plot type alone: type 0 gives 3 on either layer.
  for (const Case& c : {Case{0, false, "1", "3"}, Case{0, true, "8", "3"}, Case{2, true, "7", "2"}, Case{1, true, "11", "1"}}) {
    SCOPED_TRACE(c.layer);
    const std::string text = write(c.plot, false, c.layered);
    const std::string layer = std::string("8\n") + c.layer + "\n";
    // In DXF group 8 is the layer, 66 says that vertices follow, 62 is the colour and 70 holds the
    // polyline flags, where 2 marks a fitted curve. The blanks before the codes are part of the
    // comparison.
    const std::string head = "  0\nPOLYLINE\n  " + layer + "  66\n 1\n 62\n" + c.color + "\n 70\n2\n";
    const std::string first = "  0\nVERTEX\n  " + layer + " 10\n5\n 20\n2\n";
    EXPECT_EQ(text.substr(0, head.size() + first.size()), head + first);
    // The closing record is 11 characters long, newlines included. Without it a reader would not
    // know where the vertices end.
    EXPECT_EQ(text.substr(text.size() - 11), "  0\nSEQEND\n");
    // The 65 vertices make 64 segments, with the start point repeated at the end.
    EXPECT_EQ(count(text, "VERTEX"), 65u);
  }
  // On the cut line: a turn point at each end of the outline, curve points between.
  const std::string cut = write(1, true, true);
  // In this mode each outline point is followed up with a POINT record, on layer 2 for the two
  // ends and layer 3 for the rest: 2 + 63 = 65.
  EXPECT_EQ(count(cut, "  0\nPOINT\n  8\n2\n"), 2u);
  EXPECT_EQ(count(cut, "  0\nPOINT\n  8\n3\n"), 63u);
  std::remove(path.c_str());
}

TEST(EEllipse, HandleDragsFollowTheRotationSectors) {
  // Drag (0.25, 0.75): which signed component lands on each radius.
  const double a = 0.7853981633975, b = 2.3561944901925, c = 3.9269908169875,
               d = 5.4977871437825, eps = 1e-9;
  struct Case { double rot; double one, two; };
  // An axis takes the drag component that points along it most nearly. Near a quarter turn the
  // first axis points up and the second left, so they receive 0.75 and -0.25. A limit belongs to
  // the sector below it: a is still in the first, a + eps in the second. Negative rotations act as
  // if a full turn were added, so -a behaves like d and -d like a.
  const Case cases[] = {
      {0.0, 0.25, 0.75},       {a, 0.25, 0.75},        {a + eps, 0.75, -0.25},
      {b, 0.75, -0.25},        {b + eps, -0.25, -0.75}, {c, -0.25, -0.75},
      {c + eps, -0.75, 0.25},  {d, -0.75, 0.25},       {d + eps, 0.25, 0.75},
      {7.0, 0.25, 0.75},       {-a, -0.75, 0.25},      {-a + eps, 0.25, 0.75},
      {-b, -0.25, -0.75},      {-c, 0.75, -0.25},      {-d, 0.25, 0.75},
      {-d + eps, 0.75, -0.25}, {-7.0, 0.25, 0.75},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rot);
    // Hit code 1 drags the first radius and 2 the second. The other radius and the centre must
    // stay as they were.
    for (int hit : {1, 2}) {
      EEllipse e(point2d(0, 0), 4, 2, k.rot, 0);
      e.SetHitCode(hit);
      point2d drag(0.25, 0.75);
      e.Move(drag, 0);
      EXPECT_DOUBLE_EQ(e.radius1, hit == 1 ? 4 + k.one : 4.0);
      EXPECT_DOUBLE_EQ(e.radius2, hit == 2 ? 2 + k.two : 2.0);
      ExpectPt(e.center, 0, 0);
    }
  }
}

TEST(EEllipse, MoveByHitCode) {
  struct Case { int hit; unsigned mode; point2d centre; };
  // -1 moves the whole ellipse, 0 drags the centre handle and 3 matches no handle, so nothing
  // moves. Mode 0x100 overrides the hit code: with 2 held, the centre moves and the radius does
  // not grow.
  for (Case c : {Case{-1, 0, {1, 2}}, Case{0, 0, {1, 2}}, Case{3, 0, {0, 0}},
                 Case{2, 0x100, {1, 2}}}) {
    SCOPED_TRACE(c.hit);
    EEllipse e(point2d(0, 0), 4, 2, 0, 0);
    e.CreateSeam(0.5, 0);
    e.SetHitCode(c.hit);
    point2d d(1, 2);
    e.Move(d, c.mode);
    ExpectPt(e.center, c.centre.x, c.centre.y);
    EXPECT_EQ(e.radius1, 4.0);
    // The seam is marked for rebuilding in all four cases, even for code 3 where the shape is
    // unchanged.
    EXPECT_FALSE(e.GetSeam()->IsValid());
    // A whole move carries the outline along; otherwise it waits for its rebuild.
    const bool whole = c.hit == -1 || c.mode == 0x100;
    // The seam outline starts at 4 + 0.5 = 4.5 on the x axis. Carried along by (1, 2) it starts at
    // (5.5, 2). After a centre drag it still shows (4.5, 0), although the centre has moved.
    ExpectPt(e.GetSeamEllipse()->GetPoly()[0], whole ? 5.5 : 4.5, whole ? 2 : 0);
  }
}

TEST(EEllipse, HitHandleOnlyWhenSelected) {
  tfm2d unity;
  EEllipse e(point2d(100, 100), 40, 20, 0, 0);
  // The point is exactly on the centre, so the miss is due to the missing selection alone.
  EXPECT_EQ(e.HitHandle(tagPOINT{100, 100}, unity), -1);
  e.SetSelected(true);
  struct Case { LONG x, y; int hit; };
  // A handle is hit within two device units in both directions: 98 and 102 still count for the
  // centre at 100, 103 does not. Likewise 117 is three short of the handle at 120. (120, 110) lies
  // inside the ellipse but near no handle.
  for (Case c : {Case{100, 100, 0}, Case{98, 98, 0}, Case{102, 102, 0}, Case{103, 100, -1},
                 Case{140, 100, 1}, Case{142, 98, 1}, Case{100, 120, 2}, Case{100, 117, -1},
                 Case{120, 110, -1}}) {
    SCOPED_TRACE(c.x * 1000 + c.y);
    EXPECT_EQ(e.HitHandle(tagPOINT{c.x, c.y}, unity), c.hit);
  }
  // The centre is tested first.
  EEllipse tiny(point2d(100, 100), 1, 1, 0, 0);
  tiny.SetSelected(true);
  // (101, 100) is the exact tip of the first axis but also within reach of the centre, so the
  // order of the tests decides. On a very small ellipse this keeps it movable.
  EXPECT_EQ(tiny.HitHandle(tagPOINT{101, 100}, unity), 0);
  EXPECT_EQ(tiny.ClickDist(tagPOINT{101, 101}, unity), 0);
  // ClickDist leaves the handle it found in the hit code, which a following Move then uses.
  EXPECT_EQ(tiny.GetHitCode(), 0);
}

TEST(EEllipse, SeamOutlineAndSeamElement) {
  EEllipse e(point2d(1, 1), 4, 2, 0, 0);
  e.SetPlotType(1, false);
  e.CreateSeam(0.5, 0);
  // Creating the seam changes the ellipse from plot type 1 to 2. The element made from the seam
  // further down carries type 1.
  EXPECT_EQ(e.GetPlotType(), 2u);
  const SeamEllipse* s = e.GetSeamEllipse();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetOwner(), &e);
  EXPECT_TRUE(s->IsValid());
  EXPECT_TRUE(s->GetMet());
  EXPECT_TRUE(s->GetConnects());
  EXPECT_EQ(s->radius1, 4.5);
  EXPECT_EQ(s->radius2, 2.5);
  ASSERT_EQ(s->GetPoly().GetSize(), 65);
  ExpectPt(s->StartPt(), 5.5, 1);
  // The seam outline is closed by repeating its first point, so both ends are the tip 1 + 4.5 =
  // 5.5.
  ExpectPt(s->EndPt(), 5.5, 1);
  // Outside a counter-clockwise ellipse: the seam sets the extent.
  ExpectBox(e, -3.5, -1.5, 5.5, 3.5, 1e-9);

  // Connecting only rebuilds; the neighbours change nothing.
  e.GetSeam()->Invalidate();
  // Null neighbours are allowed, because an ellipse has no open end to join to another seam.
  e.ValidateConnectSeam(nullptr, nullptr);
  EXPECT_TRUE(s->IsValid());
  EXPECT_TRUE(s->GetMet());
  EXPECT_TRUE(s->GetConnects());

  // The caller owns the returned element. It is a free ellipse with the seam's radii and no seam
  // of its own. An ellipse without a seam gives null.
  std::unique_ptr<entity> se(e.CreateSeamEntity());
  EEllipse* ee = dynamic_cast<EEllipse*>(se.get());
  ASSERT_NE(ee, nullptr);
  EXPECT_EQ(ee->radius1, 4.5);
  EXPECT_EQ(ee->radius2, 2.5);
  ExpectPt(ee->center, 1, 1);
  EXPECT_FALSE(ee->HasSeam());
  EXPECT_EQ(ee->GetSeam(), nullptr);
  EXPECT_EQ(ee->GetPlotType(), 1u);
  EXPECT_EQ(EEllipse().CreateSeamEntity(), nullptr);

  // Inside a clockwise one: the ellipse itself sets the extent.
  EEllipse cw(point2d(1, 1), 4, 2, 0, 1);
  cw.CreateSeam(0.5, 0);
  EXPECT_EQ(cw.GetSeamEllipse()->radius1, 3.5);
  EXPECT_EQ(cw.GetSeamEllipse()->radius2, 1.5);
  // The seam's radii 3.5 and 1.5 fit within 4 and 2, so the box is the centre plus and minus the
  // outer radii.
  ExpectBox(cw, -3, -1, 5, 3, 1e-9);
}

TEST(EEllipse, ExtentFollowsAnOutlineNotYetRebuilt) {
  EEllipse e(point2d(0, 0), 4, 2, 0, 0);
  e.CreateSeam(0.5, 0);
  angle quarter(GEOM_PI / 2);
  // The turn leaves the seam invalid, yet the extent asked for next must already be the turned
  // one: the half widths 4.5 and 2.5 have changed places.
  e.Rotate(quarter, 0);
  EXPECT_EQ(e.rotation, GEOM_PI / 2);
  EXPECT_FALSE(e.GetSeam()->IsValid());
  ExpectBox(e, -2.5, -4.5, 2.5, 4.5, 1e-9);
}

TEST(EEllipse, ReverseRebuildsTheSeamWithItsWidth) {
  EEllipse e(point2d(0, 0), 4, 2, 0, 0);
  e.CreateSeam(0.5, seam::SEAM_CURVE);
  e.GetSeam()->SetConnects(0);
  ASSERT_TRUE(e.GetSeam()->IsCurve());
  e.Reverse();
  EXPECT_EQ(e.clockwise, 1);
  // Rebuilt, not kept: the curve flag the old seam carried is gone, the width stays.
  ASSERT_NE(e.GetSeamEllipse(), nullptr);
  EXPECT_EQ(e.GetSeam()->GetWidth(), 0.5);
  EXPECT_EQ(e.GetSeamFlags(), 0);
  EXPECT_FALSE(e.GetSeam()->IsCurve());
  // Reverse leaves the new seam unbuilt. Its radii may be read once Validate has run, and then
  // show the other side: 4 - 0.5 = 3.5, and 4.5 again after the second reversal.
  EXPECT_FALSE(e.GetSeam()->IsValid());
  e.GetSeam()->Validate();
  EXPECT_EQ(e.GetSeamEllipse()->radius1, 3.5);
  e.Reverse();
  EXPECT_EQ(e.clockwise, 0);
  e.GetSeam()->Validate();
  EXPECT_EQ(e.GetSeamEllipse()->radius1, 4.5);

  // A seam that has not followed a change of the radii keeps its own width.
  e.SetHitCode(1);
  point2d grow(2, 0);
  // The first radius grows to 6 while the seam still has 4.5 from before. A width taken from the
  // difference of the radii would come out as 1.5, so Reverse has to use the stored width, 0.5.
  e.Move(grow, 0);
  e.Reverse();
  EXPECT_EQ(e.GetSeam()->GetWidth(), 0.5);

  EEllipse bare(point2d(0, 0), 4, 2, 0, 1);
  // Without a seam, reversing just switches the direction and must not create one.
  bare.Reverse();
  EXPECT_EQ(bare.clockwise, 0);
  EXPECT_EQ(bare.GetSeam(), nullptr);
  EXPECT_FALSE(bare.HasSeam());
}

TEST(EEllipse, TransformScalesAttachedButLeavesTheSeam) {
  EEllipse e(point2d(1, 0), 4, 2, 0, 0);
  e.CreateSeam(0.5, 0);
  ENotch* n = new ENotch(3.0, &e);
  e.GetDynEntList().AddTail(n);
  // A copy of the outline is needed here, since a reference would follow any change and make the
  // comparison below meaningless.
  const CPoly before = e.GetSeamEllipse()->GetPoly();
  tfm2d twice(0.0, 0.0, 0.0, 2.0, 2.0);
  e.XForm(twice, 0);
  ExpectPt(e.center, 2, 0);
  EXPECT_DOUBLE_EQ(e.radius1, 8);
  EXPECT_DOUBLE_EQ(e.radius2, 4);
  // The notch is placed by its distance along the outline, so it must grow with the scale, from 3
  // to 6. The seam is not scaled: it stays valid with its old points and width.
  EXPECT_NEAR(n->GetDistance(), 6.0, 1e-9);
  EXPECT_TRUE(e.GetSeam()->IsValid());
  ASSERT_EQ(e.GetSeamEllipse()->GetPoly().GetSize(), before.GetSize());
  for (int i = 0; i < before.GetSize(); ++i) EXPECT_EQ(e.GetSeamEllipse()->GetPoly()[i], before[i]);
  EXPECT_EQ(e.GetSeam()->GetWidth(), 0.5);
}

TEST(EEllipse, FlipsAndEndPoints) {
  EEllipse e(point2d(1, 3), 4, 2, 0.5, 0);
  e.CreateSeam(0.5, 0);
  e.HFlip(1.0, 0);
  // The flip is about the line y = 1, so the centre goes from 3 to 2 * 1 - 3 = -1. The rotation
  // changes sign and the direction does not.
  ExpectPt(e.center, 1, -1);
  EXPECT_EQ(e.rotation, -0.5);
  EXPECT_EQ(e.clockwise, 0);
  EXPECT_TRUE(e.GetSeam()->IsValid());

  EEllipse m(point2d(0, 0), 4, 2, 0, 0);
  m.CreateSeam(0.5, 0);
  // Setting an end point moves the ellipse without resizing it. The start is the tip at centre +
  // (4, 0), so a start at (10, 10) puts the centre at (6, 10). The end is the same tip, so (0, 0)
  // gives (-4, 0).
  m.SetStartPt(point2d(10, 10));
  ExpectPt(m.center, 6, 10);
  EXPECT_FALSE(m.GetSeam()->IsValid());
  m.SetEndPt(point2d(0, 0));
  ExpectPt(m.center, -4, 0);
  EXPECT_EQ(m.radius1, 4.0);
}

TEST(EEllipse, CopiesOwnTheirSeam) {
  EEllipse src(point2d(0, 0), 4, 2, 0, 0);
  src.CreateSeam(0.5, 0);
  src.SetHitCode(2);
  EEllipse copy(src);
  ASSERT_NE(copy.GetSeamEllipse(), nullptr);
  EXPECT_NE(copy.GetSeam(), src.GetSeam());
  // The copied seam must point back to its new owner. If it kept the old one, rebuilding it would
  // follow the wrong ellipse.
  EXPECT_EQ(copy.GetSeamEllipse()->GetOwner(), &copy);
  EXPECT_EQ(copy.GetSeamEllipse()->radius1, 4.5);
  EXPECT_EQ(copy.GetSeamEllipse()->GetPoly().GetSize(), 65);
  // A held handle belongs to the interaction with the source and is not copied, neither here nor
  // by assignment.
  EXPECT_EQ(copy.GetHitCode(), -1);

  EEllipse plain(point2d(5, 5), 1, 2, 0, 1);
  // Assigning from an ellipse without a seam must drop the seam the target had.
  copy = plain;
  EXPECT_FALSE(copy.HasSeam());
  EXPECT_EQ(copy.GetSeam(), nullptr);
  EXPECT_EQ(copy.clockwise, 1);
  plain = src;
  ASSERT_NE(plain.GetSeamEllipse(), nullptr);
  EXPECT_EQ(plain.GetSeamEllipse()->GetOwner(), &plain);
  EXPECT_EQ(plain.GetHitCode(), -1);
  // The copy's outline follows the copy.
  plain.SetHitCode(1);
  point2d d(1, 0);
  plain.Move(d, 0);
  plain.GetSeam()->Validate();
  // The radius is now 4 + 1 = 5 and the seam 5 + 0.5 = 5.5. The source keeps 4.5, so nothing is
  // shared.
  EXPECT_EQ(plain.GetSeamEllipse()->radius1, 5.5);
  EXPECT_EQ(src.GetSeamEllipse()->radius1, 4.5);

  std::unique_ptr<entity> clone(src.Clone());
  ASSERT_NE(dynamic_cast<EEllipse*>(clone.get()), nullptr);
  EXPECT_NE(clone->GetSeam(), src.GetSeam());
}

TEST(EEllipse, IntersectByKind) {
  EEllipse e(point2d(0, 0), 4, 2, 0, 0);
  CPoly out;
  ELine across(point2d(-5, 0.5), point2d(5, 0.5));
  // The return value is not the number of points: it is 4 here while two points are added.
  EXPECT_EQ(e.Intersect(&across, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 2);
  // At y = 0.5 the ellipse has x = 4 * sqrt(1 - (0.5 / 2)^2), about 3.87. The loose tolerance
  // allows for crossing the straight pieces of the outline.
  EXPECT_NEAR(std::fabs(out[0].x), 4 * std::sqrt(1 - 0.0625), 0.05);
  struct Other { entity* other; int points; };
  // The ellipse crosses x = 1 and x = -1 at y of about 1.94 and -1.94. The box reaches from -1 to
  // 3, so just the upper two crossings fall on its sides.
  ERect box(point2d(-1, -1), point2d(1, 3));
  EEllipse tall(point2d(0, 0), 1, 5, 0, 0);
  EPoly poly;
  poly.Add(point2d(1, -5));
  poly.Add(point2d(1, 5));
  EArc circle(point2d(0, 0), 3);
  const ELine straight(point2d(-1, -5), point2d(-1, 5));
  EBezier curve(&straight);
  for (Other o : {Other{&box, 2}, Other{&tall, 4}, Other{&poly, 2}, Other{&circle, 4},
                  Other{&curve, 2}}) {
    // Emptied for each partner so that the size counts the points of this pair alone.
    out.SetSize(0);
    EXPECT_GT(e.Intersect(o.other, 1, out), 0) << o.points;
    EXPECT_EQ(out.GetSize(), o.points);
  }
  EXPECT_EQ(e.Intersect(nullptr, 1, out), 0);
}

TEST(EEllipse, DivideGivesDefaultPolylines) {
  EEllipse e(point2d(0, 0), 4, 2, 0, 0);
  e.SetPlotType(1, false);
  e.CreateSeam(0.5, 0);
  entity *a = nullptr, *b = nullptr, *c = nullptr;
  // A nonzero result means that c holds a remainder still to be divided. Finished pieces come back
  // in a and b, either of which may be null.
  int more = e.Divide(a, b, c, 0.5);
  std::vector<std::unique_ptr<entity>> pieces;
  while (true) {
    for (entity* p : {a, b}) if (p) pieces.emplace_back(p);
    if (!more) break;
    // The remainder is taken over before the call, because Divide writes the next one into c. It
    // is released at the end of the pass, after it has been divided.
    std::unique_ptr<entity> rest(c);
    more = rest->Divide(a, b, c, 0.5);
  }
  ASSERT_GE(pieces.size(), 2u);
  for (const auto& p : pieces) {
    ASSERT_NE(dynamic_cast<EPoly*>(p.get()), nullptr);
    // The ellipse's plot type and seam do not pass to the pieces, which start out as plain
    // polylines.
    EXPECT_EQ(p->GetPlotType(), 0u);
    EXPECT_FALSE(p->HasSeam());
  }
  // Wholly on one side: one polyline of the ellipse's outline.
  EXPECT_EQ(e.Divide(a, b, c, 20.0), 0);
  std::unique_ptr<entity> left(a);
  ASSERT_NE(dynamic_cast<EPoly*>(left.get()), nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(left->GetSize(), 65);
}

TEST(EEllipse, NotchesSitOnTheSeamSide) {
  // Nearly a circle of radius 4: the tangent over 0.1 inch turns by little.
  EEllipse e(point2d(0, 0), 4, 4.0000001, 0, 0);
  point2d pos, normal;
  e.GetNotchPlacement(0.0, false, false, pos, normal);
  ExpectPt(pos, 4, 0, 1e-6);
  ExpectPt(normal, 1, 0, 0.06);  // right of the counter-clockwise travel: outward
  // The third argument turns the notch to the other side: the position stays and the normal is
  // reversed.
  e.GetNotchPlacement(0.0, false, true, pos, normal);
  ExpectPt(normal, -1, 0, 0.06);
  e.CreateSeam(0.5, 0);
  for (bool flag : {false, true}) {
    e.GetNotchPlacement(0.0, false, flag, pos, normal);
    // With a visible seam the notch moves out to it, at 4 + 0.5, whichever side the flag asks for.
    // Hiding the seam brings it back to the ellipse.
    ExpectPt(pos, 4.5, 0, 0.03);
  }
  e.SetShowSeam(false);
  e.GetNotchPlacement(0.0, false, false, pos, normal);
  ExpectPt(pos, 4, 0, 1e-6);
  // From the end, and at the very end, where nothing lies further on.
  point2d fromEnd, atEnd, n2;
  e.GetNotchPlacement(0.0, true, false, fromEnd, normal);
  e.GetNotchPlacement(e.GetLength(), false, false, atEnd, n2);
  ExpectPt(fromEnd, atEnd.x, atEnd.y, 1e-9);
  ExpectPt(atEnd, 4, 0, 1e-3);
  ASSERT_TRUE(std::isfinite(n2.x) && std::isfinite(n2.y));
  // At the end the tangent cannot be taken from points ahead. The normal must still be finite and
  // of length one rather than the result of dividing by zero.
  EXPECT_NEAR(n2.DistanceToOrigin(), 1.0, 1e-9);
  ExpectPt(n2, 1, 0, 0.06);
}

TEST(EEllipse, ButtonsAlongTheOutline) {
  EEllipse e(point2d(0, 0), 4, 4.0000001, 0, 0);
  const double len = e.GetLength();
  point2d pos;
  angle dir;
  e.GetButtonPlacement(4, 0, pos, dir, 0, 0);
  ExpectPt(pos, 4, 0, 1e-6);
  EXPECT_NEAR(dir.GetDegrees(), 90, 5.0);
  // Without offsets the buttons share the whole length: the second at a quarter.
  e.GetButtonPlacement(4, 1, pos, dir, 0, 0);
  // Dividing by the count rather than by count - 1 keeps the fourth button off the first, since
  // the outline ends where it starts. Index 1 of 4 is thus a quarter of the way round, at (0, 4).
  ExpectPt(pos, 0, 4, 0.01);
  EXPECT_NEAR(dir.GetDegrees(), 180, 5.0);
  // The last one sits a little short of its place, turned back along the outline.
  e.GetButtonPlacement(4, 3, pos, dir, 0, 0);
  ExpectPt(pos, 0, -4, 0.05);
  EXPECT_LT(pos.x, 0);
  // With offsets: first + index * (len - first - last) / (count - 1).
  e.GetButtonPlacement(3, 1, pos, dir, len / 8, 5 * len / 8);
  // With offsets of 1/8 and 5/8 of the length, index 1 of 3 lies at 1/8 + (1 - 6/8) / 2 = 1/4.
  ExpectPt(pos, 0, 4, 0.01);
  // One button: the start offset, else the end offset back from the end, else halfway.
  e.GetButtonPlacement(1, 0, pos, dir, 0, 0);
  ExpectPt(pos, -4, 0, 0.01);
  e.GetButtonPlacement(1, 0, pos, dir, 0, len / 4);
  // An end offset of a quarter puts the single button at three quarters of the way round.
  ExpectPt(pos, 0, -4, 0.01);
}

TEST(EEllipse, ShowDrawsOutlineHandlesAndSeam) {
  tfm2d unity;
  ColorDC dc(&unity);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  EEllipse e(point2d(100, 100), 40, 20, 0, 0);
  e.Show(dc, true);
  ASSERT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(rec.Last(DCOp::Polyline)->points.size(), 65u);
  // The transform changes nothing, so device points equal the geometry: 100 + 40 for the ellipse,
  // and 100 + 40 + 5 for the seam below.
  EXPECT_EQ(rec.Last(DCOp::Polyline)->points[0], CPoint(140, 100));
  EXPECT_EQ(rec.Count(DCOp::Rectangle) + rec.Count(DCOp::Ellipse), 0);

  rec.Clear();
  e.SetSelected(true);
  e.CreateSeam(5, 0);
  e.Show(dc, true);
  // Outline and seam, a handle at the centre and a control mark at each axis end.
  EXPECT_EQ(rec.Count(DCOp::Polyline), 2);
  EXPECT_EQ(rec.Find(DCOp::Polyline)[1]->points[0], CPoint(145, 100));
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 1);
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 2);

  rec.Clear();
  e.Show(dc, false);
  // A false second argument leaves out both the seam and the handles, although the ellipse is
  // still selected.
  EXPECT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(rec.Count(DCOp::Rectangle) + rec.Count(DCOp::Ellipse), 0);

  // Drawing rebuilds a changed seam before showing it; erasing shows what was there.
  point2d d(10, 0);
  e.Move(d, 0x100);
  rec.Clear();
  dc.Erasing();
  e.Show(dc, false);
  e.Show(dc, true);
  // Neither erasing pass may rebuild the seam, as the old lines have to be drawn again exactly
  // where they are in order to vanish.
  EXPECT_FALSE(e.GetSeam()->IsValid());
  dc.Drawing();
  e.Show(dc, true);
  EXPECT_TRUE(e.GetSeam()->IsValid());

  // A circle is drawn a hair stretched and left as it was.
  rec.Clear();
  EEllipse round(point2d(100, 100), 30, 30, 0, 0);
  round.Show(dc, false);
  EXPECT_EQ(rec.Count(DCOp::Polyline), 1);
  // Whatever stretching is used for drawing must not reach the element, or repeated drawing would
  // change its size.
  EXPECT_EQ(round.radius1, 30.0);

  // Off the surface nothing is drawn, not even the handles.
  CRecordDC small(CRect(0, 0, 50, 50));
  // The context is finished before it is prepared for another surface. The ellipse now spans x
  // from 70 to 150, outside the 50 by 50 area.
  dc.FinishDC(nullptr);
  dc.PrepDC(nullptr, nullptr, &small, false);
  e.Show(dc, true);
  EXPECT_EQ(small.OutputCount(), 0);

  // In fast mode: no seam; handles only while a handle is held.
  dc.FinishDC(nullptr);
  rec.Clear();
  dc.PrepDC(nullptr, nullptr, &rec, false);
  dc.SetFast(true);
  e.Show(dc, true);
  EXPECT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(rec.Count(DCOp::Rectangle) + rec.Count(DCOp::Ellipse), 0);
  e.SetHitCode(1);
  rec.Clear();
  e.Show(dc, false);
  // One rectangle and two control marks, drawn even though the second argument is false: in this
  // mode a held handle is what counts.
  EXPECT_EQ(rec.Count(DCOp::Rectangle) + rec.Count(DCOp::Ellipse), 3);
  dc.SetFast(false);
  dc.FinishDC(nullptr);
}

TEST(EEllipse, MirrorImageIsDrawnUnselected) {
  tfm2d unity;
  ColorDC dc(&unity);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  // Negates x, so the tip at 140 appears at -140 and the seam's at -145.
  tfm2d mirror(0.0, 0.0, 0.0, -1.0, 1.0);
  dc.mirrorTfm = &mirror;
  EEllipse e(point2d(100, 100), 40, 20, 0, 0);
  e.SetSelected(true);
  e.CreateSeam(5, 0);
  e.Show(dc, true);
  // Outline, seam and seam mirror, then the outline's mirror.
  const std::vector<const DCRecord*> polys = rec.Find(DCOp::Polyline);
  ASSERT_EQ(polys.size(), 4u);
  EXPECT_EQ(polys[2]->points[0], CPoint(-145, 100));
  EXPECT_EQ(polys[3]->points[0], CPoint(-140, 100));
  // The originals have the pens of a selected element. The mirror images must differ from them,
  // for both outline and seam.
  EXPECT_NE(polys[0]->state.pen.color, polys[3]->state.pen.color);
  EXPECT_NE(polys[1]->state.pen.color, polys[2]->state.pen.color);
  // Cleared while the transform still exists, so the context is not left with a pointer to a
  // local.
  dc.mirrorTfm = nullptr;
  dc.FinishDC(nullptr);
}

TEST(EEllipse, ShowPrimitiveDrawsThroughTheTransform) {
  tfm2d unity;
  ColorDC dc(&unity);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  const EEllipse e(point2d(10, 10), 20, 20, 0, 0);
  tfm2d shift(0.0, 100.0, 0.0, 1.0, 1.0);
  e.ShowPrimitive(dc, shift);
  ASSERT_EQ(rec.Count(DCOp::Polyline), 1);
  const CPoint first = rec.Last(DCOp::Polyline)->points[0];
  // The first outline point is 10 + 20 = 30, shifted by 100. The circle is const, so its radius
  // must be unchanged after drawing.
  EXPECT_EQ(first, CPoint(130, 10));
  EXPECT_EQ(e.radius1, 20.0);
  dc.FinishDC(nullptr);
}

}  // namespace test_eellipse
