// The Bezier element: its hit words, records (archive, DXF, native text), the length
// a loaded curve reports, fitting, editing, division and its seam outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "entities/seambez.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/tests/testsupport.h"

namespace test_ebezier {
namespace {

using testsupport::ExpectPt;
using testsupport::Hex;
using testsupport::Load;
using testsupport::ReadAll;
using testsupport::Store;

// A straight curve from (x0, y) to (x0 + 3, y), handles a third of the way along:
// its points run evenly with the parameter.
CBezier Straight(double x0 = 0.0, double y = 1.0) {
  CBezier c;
  c.Add(bezpoint(point2d(x0, y), point2d(-1, 0), point2d(1, 0)));
  c.Add(bezpoint(point2d(x0 + 3, y), point2d(-1, 0), point2d(1, 0)));
  return c;
}

// A bent curve of three nodes: a flattening of it depends on the cached length.
CBezier Bent() {
  CBezier c;
  c.Add(bezpoint(point2d(0, 0), point2d(0, -1), point2d(0, 2)));
  c.Add(bezpoint(point2d(3, 3), point2d(-2, 0), point2d(2, 0)));
  c.Add(bezpoint(point2d(6, 0), point2d(0, 2), point2d(0, -1)));
  return c;
}

std::string Dxf(const EBezier& b, bool layered, bool boundary) {
  const std::string path = testing::TempDir() + "ebezier_dxf.txt";
  const tfm2d shift(0.0, 1.0, 2.0, 1.0, 1.0);
  {
    CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    b.WriteDXFEx(file, shift, layered, boundary);
  }
  std::string text = ReadAll(path);
  std::remove(path.c_str());
  return text;
}

void ExpectSameNodes(const EBezier& a, const EBezier& b) {
  ASSERT_EQ(a.GetSize(), b.GetSize());
  for (int i = 0; i < a.GetSize(); ++i) {
    const bezpoint p = a.GetBezPt(i), q = b.GetBezPt(i);
    EXPECT_EQ(p.point, q.point) << i;
    EXPECT_EQ(p.V0, q.V0) << i;
    EXPECT_EQ(p.V1, q.V1) << i;
    EXPECT_EQ(p.type, q.type) << i;
  }
}

// The hit a device point at a drawing point gives, on a view of 100 units per inch.
const tfm2d kView = [] {
  tfm2d t(0.0, 0.0, 0.0, 100.0, 100.0);
  t.InvTfm();
  return t;
}();
tagPOINT At(const point2d& p) {
  const CPoint q = kView.P2P(p);
  return tagPOINT{q.x, q.y};
}

}  // namespace

// ---- kind and hit words ----

TEST(EBezier, KindAndRuntimeClass) {
  EBezier b(Straight());
  EXPECT_EQ(b.GetEntType(), 6u);
  EXPECT_EQ(b.CanClose(), 0);
  EXPECT_EQ(b.CanHaveSeam(), 1);
  b.SetClosed(true);
  EXPECT_FALSE(b.IsClosed());
  const CRuntimeClass* cls = CRuntimeClass::FromName("EBezier");
  ASSERT_EQ(cls, RUNTIME_CLASS(EBezier));
  EXPECT_EQ(cls->m_wSchema, 0u);
  std::unique_ptr<CObject> made(cls->CreateObject());
  EXPECT_EQ(static_cast<EBezier*>(made.get())->GetEntType(), 6u);
}

TEST(EBezier, HitCodePacksNodeAndVector) {
  EBezier b(Bent());
  struct Case { int code; int hit; int node; int vector; };
  const Case cases[] = {
      {-1, -1, -1, 0},
      {2 * 4096 + 1, 2 * 4096 + 1, 1, 2},
      {4 * 4096 + 2, 4 * 4096 + 2, 2, 4},
      {0x0FFF, -1, -1, 0},           // the node field is signed: no node
      {7 * 4096 + 1, 4 * 4096 + 1, 1, 7},  // reported clamped to the five codes
      {9 * 4096 + 1, 1, 1, -7},      // the vector field is signed too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(b.SetHitCode(c.code), c.code);
    EXPECT_EQ(b.GetHitCode(), c.hit) << c.code;
    EXPECT_EQ(b.CurHitHandle(), c.node) << c.code;
    EXPECT_EQ(b.CurHitVector(), c.vector) << c.code;
  }
  b.SetHitCode(1);
  b.SetVectorHitCode(9);
  EXPECT_EQ(b.CurHitVector(), 0);  // only the pending word changed
  b.SetPreHitCode();
  EXPECT_EQ(b.GetHitCode(), 4 * 4096 + 1);
}

TEST(EBezier, HandleEndsAreHitBeforeNodesAndOnlyWhenSelected) {
  CBezier c;
  // Node 1's V0 end lies on node 0's point; node 0 has no V0 mark, node 1 no V1 mark.
  c.Add(bezpoint(point2d(0, 0), point2d(0.5, 0.5), point2d(1, 0)));
  c.Add(bezpoint(point2d(3, 0), point2d(-3, 0), point2d(-0.5, 0.5)));
  EBezier b(c);
  EXPECT_EQ(b.HitHandle(At(point2d(0, 0)), kView), -1);
  b.SetSelected(true);
  EXPECT_EQ(b.HitHandle(At(point2d(0, 0)), kView), 1 * 4096 + 1);
  EXPECT_EQ(b.HitHandle(At(point2d(1, 0)), kView), 2 * 4096 + 0);
  EXPECT_EQ(b.HitHandle(At(point2d(0.5, 0.5)), kView), -1);   // node 0's V0 end
  EXPECT_EQ(b.HitHandle(At(point2d(2.5, 0.5)), kView), -1);   // node 1's V1 end
  EXPECT_EQ(b.HitHandle(At(point2d(3, 0)), kView), 1);
  // The box reaches 2 units before and 3 after, the far edges excluded.
  const CPoint n1 = kView.P2P(point2d(3, 0));
  EXPECT_EQ(b.HitHandle(tagPOINT{n1.x + 2, n1.y - 2}, kView), 1);
  EXPECT_EQ(b.HitHandle(tagPOINT{n1.x + 3, n1.y}, kView), -1);
}

// ---- records ----

TEST(EBezier, RecordLayout) {
  EBezier b(Straight());
  const std::vector<BYTE> bytes = Store(b, "a.pat");
  // Common header (41 bytes with its empty attached list), the curve, the hit word.
  ASSERT_EQ(bytes.size(), 41u + 2u + 2u * 50u + 2u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(Hex(bytes, 13, 4), "06000000");  // type code
  EXPECT_EQ(Hex(bytes, 41, 2 + 50 * 2 + 2),
            "0200"
            // node 0: point (0, 1), type 0, V0 (-1, 0), V1 (1, 0)
            "0000000000000000" "000000000000F03F" "0000"
            "000000000000F0BF" "0000000000000000" "000000000000F03F" "0000000000000000"
            // node 1: point (3, 1)
            "0000000000000840" "000000000000F03F" "0000"
            "000000000000F0BF" "0000000000000000" "000000000000F03F" "0000000000000000"
            "FFFF");
}

TEST(EBezier, RoundTripGivesTheSameCurveAndBytes) {
  EBezier b(Bent());
  b.SetPlotType(3, false);
  b.SetRoundTrip(true);
  b.CreateSeam(0.25, seam::SEAM_CONNECTS);
  b.SetHitCode(4096 + 1);
  const std::vector<BYTE> first = Store(b, "a.pat");
  std::unique_ptr<EBezier> loaded = Load<EBezier>(first, "a.pat");
  ExpectSameNodes(*loaded, b);
  EXPECT_EQ(loaded->GetPlotType(), 3u);
  EXPECT_TRUE(loaded->IsRoundTrip());
  ASSERT_NE(loaded->GetSeamBez(), nullptr);
  EXPECT_EQ(loaded->GetSeamBez()->GetWidth(), 0.25);
  EXPECT_TRUE(loaded->GetSeamBez()->GetConnects());
  EXPECT_EQ(loaded->GetSeamBez()->GetOwner(), loaded.get());
  // The stored hit word is always 0xFFFF: the loaded curve has no hit node.
  EXPECT_EQ(loaded->GetHitCode(), -1);
  EXPECT_EQ(Store(*loaded, "a.pat"), first);
}

// Regression: the record holds no length, and loading left it at 0, so a loaded
// curve measured 0 and was flattened coarsely.
TEST(EBezier, LoadedCurveReportsTheLengthItHadBeforeSaving) {
  EBezier b(Bent());
  point2d d(0.25, -0.5);
  b.SetHitCode(1);
  b.Move(d, 0);  // edited the way the editor does: the length recomputed each time
  b.SetHitCode(0);
  b.MoveShape(point2d(0.5, 0.5));
  ASSERT_GT(b.GetLength(), 8.0);
  std::unique_ptr<EBezier> loaded = Load<EBezier>(Store(b, "a.pat"), "a.pat");
  EXPECT_EQ(loaded->GetLength(), b.GetLength());
  CPoly before, after;
  b.GetPoly(before, false);
  loaded->GetPoly(after, false);
  ASSERT_EQ(after.GetSize(), before.GetSize());
  for (int i = 0; i < before.GetSize(); ++i) EXPECT_EQ(after[i], before[i]) << i;
  // A notch placed along the loaded curve lands where it did before.
  point2d p1, n1, p2, n2;
  b.GetNotchPlacement(2.0, true, true, p1, n1);
  loaded->GetNotchPlacement(2.0, true, true, p2, n2);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(n1, n2);
}

TEST(EBezier, LengthDependsOnTheNodesAlone) {
  // The same nodes reached by a copy of the curve and by an edit measure alike.
  EBezier edited(Bent());
  point2d d(1, 1);
  edited.SetHitCode(1);
  edited.Move(d, 0);
  point2d back(-1, -1);
  edited.Move(back, 0);
  EBezier fresh(Bent());
  ExpectSameNodes(edited, fresh);
  EXPECT_EQ(edited.GetLength(), fresh.GetLength());
  EXPECT_GT(fresh.GetLength(), 0.0);
}

TEST(EBezier, NativeText) {
  CString out;
  EBezier b(Straight());
  EXPECT_EQ(b.GetNativeData(out), 'B');
  EXPECT_EQ(out, "A 2 ((-1,0) (0,1) (1,0))\n ((-1,0) (3,1) (1,0)) 0 0");
  CBezier one;
  one.Add(bezpoint(point2d(0.1, 1e-7), point2d(-12345.678, 0.5), point2d(2, -0.25)));
  EBezier(one).GetNativeData(out);
  EXPECT_EQ(out, "A 1 ((-12345.7,0.5) (0.1,1e-07) (2,-0.25)) 0 0");
}

TEST(EBezier, DxfEntity) {
  // The straight curve flattens to five points, every 0.75 inch; the view shifts by
  // (1, 2).
  const std::string vertices[] = {"1\n 20\n3\n", "1.75\n 20\n3\n", "2.5\n 20\n3\n",
                                  "3.25\n 20\n3\n", "4\n 20\n3\n"};
  auto polyline = [&](const char* layer, int colour, bool curve) {
    std::string t = std::string("  0\nPOLYLINE\n  ") + layer + "  66\n 1\n 62\n" +
                    std::to_string(colour) + "\n" + (curve ? " 70\n2\n" : "");
    for (const std::string& v : vertices) t += std::string("  0\nVERTEX\n  ") + layer + " 10\n" + v;
    return t + "  0\nSEQEND\n";
  };
  // On the cut line: turn points at the ends, curve points between.
  auto points = [&](int colour) {
    std::string t;
    for (size_t i = 0; i < std::size(vertices); ++i)
      t += std::string("  0\nPOINT\n  8\n") + (i == 0 || i + 1 == std::size(vertices) ? "2" : "3") + "\n 62\n" +
           std::to_string(colour) + "\n 10\n" + vertices[i];
    return t;
  };
  struct Case { unsigned plot; bool roundTrip; bool layered; bool boundary; std::string text; };
  const Case cases[] = {
      {0, false, false, false, polyline("8\n1\n", 3, true)},
      {1, true, false, false, polyline("8\n1\n", 1, true)},
      {1, false, true, false, polyline("8\n11\n", 1, true)},
      {0, false, true, false, polyline("8\n8\n", 3, true)},
      {2, false, true, false, polyline("8\n7\n", 2, true)},
      {0, true, true, false, points(3)},
      {1, true, true, false, points(1)},
      {1, true, true, true, polyline("8\n1\n", 1, false)},
  };
  for (const Case& c : cases) {
    EBezier b(Straight());
    b.SetPlotType(c.plot, false);
    b.SetRoundTrip(c.roundTrip);
    EXPECT_EQ(Dxf(b, c.layered, c.boundary), c.text)
        << c.plot << c.roundTrip << c.layered << c.boundary;
  }
}

// ---- shape ----

TEST(EBezier, FitOfALineIsStraightAlongIt) {
  ELine l(point2d(1, 1), point2d(6, 1));
  l.CreateSeam(0.5, 0);
  EBezier b(&l);
  ASSERT_EQ(b.GetSize(), 2);
  ExpectPt(b.GetAt(0), 1, 1);
  ExpectPt(b.GetAt(1), 6, 1);
  // The handles point along the line (to its 0.3 and 0.7 points) and get the
  // two-node fit's length of 0.4 of the chord.
  ExpectPt(b.GetBezPt(0).V1, 2, 0);
  ExpectPt(b.GetBezPt(1).V0, -2, 0);
  EXPECT_NEAR(b.GetLength(), 5.0, 1e-12);
  ASSERT_NE(b.GetSeamBez(), nullptr);
  EXPECT_EQ(b.GetSeamBez()->GetWidth(), 0.5);
}

TEST(EBezier, FitFollowsACurvedPolyline) {
  CPoly pts;
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    pts.Add(point2d(4 * t, 4 * t * (1 - t)));
  }
  EPoly p(pts);
  EBezier b(&p);
  ASSERT_EQ(b.GetSize(), 2);
  ExpectPt(b.GetAt(0), 0, 0);
  ExpectPt(b.GetAt(1), 4, 0);
  for (int i = 1; i < 20; ++i) EXPECT_LT(b.DistanceTo(pts[i]), 0.05) << i;
}

TEST(EBezier, MoveDragsTheHitPointOrHandle) {
  EBezier b(Straight());
  point2d d(0.5, 0.5);
  b.Move(d, 0);  // no hit: all of it
  ExpectPt(b.GetAt(0), 0.5, 1.5);
  ExpectPt(b.GetAt(1), 3.5, 1.5);

  b.SetHitCode(2 * 4096 + 0);  // node 0's V1 end; a corner node keeps its V0
  point2d up(0, 1);
  b.Move(up, 0);
  ExpectPt(b.GetBezPt(0).V1, 1, 1);
  ExpectPt(b.GetBezPt(0).V0, -1, 0);
  b.SetHitCode(3 * 4096 + 1);  // the previous node's V1 end, through node 1
  b.Move(up, 0);
  ExpectPt(b.GetBezPt(0).V1, 1, 2);

  // A node dropped exactly onto its neighbour lands just beside it.
  b.SetHitCode(1);
  point2d onto = b.GetAt(0) - b.GetAt(1);
  b.Move(onto, 0);
  ExpectPt(b.GetAt(1), 0.505, 1.505);
  // 0x100 moves everything whatever the hit.
  b.Move(d, 0x100);
  ExpectPt(b.GetAt(0), 1, 2);
}

TEST(EBezier, MoveShapeLengthensTheInnerHandles) {
  EBezier b(Straight());
  b.SetHitCode(1);  // the last node counts as the one before it
  b.MoveShape(point2d(0.5, 3));
  ExpectPt(b.GetBezPt(0).V1, 1.5, 0);   // |V1| + V1.d / |V1|
  ExpectPt(b.GetBezPt(1).V0, -0.5, 0);
  EXPECT_EQ(b.CurHitVector(), 0);  // the pending code is set, not the current one
  b.SetPreHitCode();
  EXPECT_EQ(b.CurHitVector(), 1);
}

TEST(EBezier, SplitAndBreakKeepTheShape) {
  EBezier b(Bent());
  ENotch* n = new ENotch(8.0, &b);
  b.GetDynEntList().AddTail(n);
  const double total = b.GetLength();
  EXPECT_EQ(b.Split(0), nullptr);
  EXPECT_EQ(b.Split(2), nullptr);
  std::unique_ptr<EBezier> rest(b.Split(1));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(b.GetSize(), 2);
  EXPECT_EQ(rest->GetSize(), 2);
  ExpectPt(b.GetEndPt(), 3, 3);
  ExpectPt(rest->GetStartPt(), 3, 3);
  EXPECT_NEAR(b.GetLength() + rest->GetLength(), total, 0.05);
  // The notch beyond the cut went with the second part.
  EXPECT_EQ(b.GetDynEntList().GetCount(), 0);
  EXPECT_EQ(rest->GetDynEntList().GetCount(), 1);

  EBezier s(Straight());
  entity* piece = nullptr;
  ASSERT_TRUE(s.BreakAtPoint(point2d(1.5, 1.2), piece));
  std::unique_ptr<entity> owned(piece);
  ExpectPt(s.GetEndPt(), 1.5, 1, 1e-3);
  ExpectPt(piece->GetStartPt(), 1.5, 1, 1e-3);
  ExpectPt(piece->GetEndPt(), 3, 1);
}

TEST(EBezier, SnapPoints) {
  EBezier b(Bent());
  EXPECT_EQ(b.GetSnapBound(), 2);
  ExpectPt(b.GetSnapPt(1), 3, 3);
  ExpectPt(b.GetSnapPt(1 * 4096 + 1), 1, 3);   // node 1's V0 end
  ExpectPt(b.GetSnapPt(2 * 4096 + 1), 5, 3);   // node 1's V1 end
  ExpectPt(b.GetSnapPt(3 * 4096 + 1), 0, 2);   // node 0's V1 end
  ExpectPt(b.GetSnapPt(4 * 4096 + 1), 6, 2);   // node 2's V0 end
  EXPECT_EQ(b.GetSnapPtType(-1), 8u);
  EXPECT_EQ(b.GetSnapPtType(0), 4u);
  EXPECT_EQ(b.GetSnapPtType(1), 1u);
  EXPECT_EQ(b.GetSnapPtType(2), 2u);
  const line h = b.GetHandleAsLine(1);
  ExpectPt(h.start, 1, 3);
  ExpectPt(h.end, 5, 3);
}

TEST(EBezier, FindCornerInRect) {
  CBezier c;
  const point2d pts[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}};
  for (const point2d& p : pts) c.Add(bezpoint(p, point2d(-0.2, 0), point2d(0.2, 0)));
  EBezier b(c);
  auto rect = [](const point2d& lo, const point2d& hi) {
    const CPoint a = kView.P2P(lo), z = kView.P2P(hi);
    return CRect(std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x) + 1,
                 std::max(a.y, z.y) + 1);
  };
  CRect one = rect(point2d(1.9, 0.9), point2d(2.1, 1.1));
  EXPECT_EQ(b.FindCornerInRect(one, kView), 2);
  EXPECT_EQ(b.CurHitHandle(), 2);
  CRect end = rect(point2d(-0.1, -0.1), point2d(0.1, 0.1));
  EXPECT_EQ(b.FindCornerInRect(end, kView), -1);  // an end node is no corner
  CRect two = rect(point2d(0.95, -0.1), point2d(2.1, 1.1));
  EXPECT_EQ(b.FindCornerInRect(two, kView), 2);  // the one nearer the centre
  CRect three = rect(point2d(0.9, -0.1), point2d(3.1, 1.1));
  EXPECT_EQ(b.FindCornerInRect(three, kView), 2);  // farthest from the chord 0-4
  CRect none = rect(point2d(10, 10), point2d(11, 11));
  EXPECT_EQ(b.FindCornerInRect(none, kView), -1);
}

TEST(EBezier, XFormAndFlip) {
  EBezier b(Straight());
  tfm2d twice(0.0, 0.0, 0.0, 2.0, 2.0);
  b.XForm(twice, 0);
  ExpectPt(b.GetAt(1), 6, 2);
  ExpectPt(b.GetBezPt(1).V0, -2, 0);
  EXPECT_NEAR(b.GetLength(), 6.0, 1e-12);

  EBezier f(Bent());
  f.HFlip(1.0, 0);
  // Mirrored in y = 1 and run the other way.
  ExpectPt(f.GetAt(0), 6, 2);
  ExpectPt(f.GetAt(1), 3, -1);
  ExpectPt(f.GetBezPt(0).V1, 0, -2);
  ExpectPt(f.GetBezPt(2).V0, 0, -2);
}

TEST(EBezier, IntersectsByTheOtherKind) {
  EBezier b(Straight(0.0, 0.0));
  CPoly out;
  ELine across(point2d(1.5, -1), point2d(1.5, 1));
  EXPECT_EQ(b.Intersect(&across, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 1);
  ExpectPt(out[0], 1.5, 0);
  CBezier c;
  c.Add(bezpoint(point2d(2, -1), point2d(0, -1), point2d(0, 1)));
  c.Add(bezpoint(point2d(2, 1), point2d(0, -1), point2d(0, 1)));
  EBezier other(c);
  out.SetSize(0);
  EXPECT_GT(b.Intersect(&other, 1, out), 0);
  ASSERT_EQ(out.GetSize(), 1);
  ExpectPt(out[0], 2, 0);
  CPoly upright;
  for (const point2d& p : {point2d(0.5, -1), point2d(0.5, 1)}) upright.Add(p);
  EPoly poly(upright);
  out.SetSize(0);
  EXPECT_GT(b.Intersect(&poly, 1, out), 0);
  ASSERT_EQ(out.GetSize(), 1);
  ExpectPt(out[0], 0.5, 0);
  out.SetSize(0);
  EXPECT_EQ(b.Intersect(nullptr, 1, out), 0);
}

TEST(EBezier, OffsetAndSelectionBox) {
  EBezier b(Straight(0.0, 0.0));
  b.GetDynEntList().AddTail(new ENotch(1.0, &b));
  std::unique_ptr<entity> o(b.Offset(0.5));
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(EPoly)));
  EXPECT_TRUE(o->IsCurve());
  EXPECT_TRUE(o->IsSelected());
  ASSERT_EQ(o->GetDynEntList().GetCount(), 1);
  EXPECT_EQ(o->GetDynEntList().GetElementAt(o->GetDynEntList().GetHeadPosition())->GetOwner(),
            o.get());
  EXPECT_NEAR(std::fabs(o->GetStartPt().y), 0.5, 1e-9);

  const CPoint lo = kView.P2P(point2d(-0.1, -0.1)), hi = kView.P2P(point2d(3.1, 0.1));
  CRect all(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x),
            std::max(lo.y, hi.y));
  EXPECT_EQ(b.InRect(all, kView, 8), 1);
  const CPoint mid = kView.P2P(point2d(2.0, 0.1));
  CRect part(all.left, all.top, mid.x, all.bottom);
  EXPECT_EQ(b.InRect(part, kView, 8), 0);  // node 1 outside
  EXPECT_EQ(b.InRect(part, kView, 0), 1);  // the centre inside
}

// ---- division ----

TEST(EBezier, DivideAtAVerticalLine) {
  EBezier b(Straight());
  entity *l = nullptr, *r = nullptr, *rest = nullptr;
  EXPECT_EQ(b.Divide(l, r, rest, 1.5), 0);
  std::unique_ptr<entity> lo(l), ro(r), resto(rest);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(rest, nullptr);
  ExpectPt(l->GetStartPt(), 0, 1);
  ExpectPt(l->GetEndPt(), 1.5, 1, 1e-3);
  ExpectPt(r->GetStartPt(), 1.5, 1, 1e-3);
  ExpectPt(r->GetEndPt(), 3, 1);
}

TEST(EBezier, DivideDropsAFirstPieceOfATenthOrLess) {
  EBezier b(Straight());
  entity *l = nullptr, *r = nullptr, *rest = nullptr;
  // The first piece would be 0.05 long: only the rest carries on, off the cut, and
  // the caller divides it again.
  EXPECT_EQ(b.Divide(l, r, rest, 0.05), 1);
  std::unique_ptr<entity> lo(l), ro(r), resto(rest);
  EXPECT_EQ(l, nullptr);
  EXPECT_EQ(r, nullptr);
  ASSERT_NE(rest, nullptr);
  EXPECT_NEAR(rest->GetStartPt().x, 0.05 + CEntityList::PERIM_PT_TOL * 0.25, 0.01);
  ExpectPt(rest->GetEndPt(), 3, 1);
}

TEST(EBezier, DivideACurveThatCrossesTwice) {
  CBezier c;
  c.Add(bezpoint(point2d(0, 0), point2d(-1, 0), point2d(3, 0)));
  c.Add(bezpoint(point2d(0, 3), point2d(3, 0), point2d(-1, 0)));
  EBezier b(c);
  entity *l = nullptr, *r = nullptr, *rest = nullptr;
  EXPECT_EQ(b.Divide(l, r, rest, 1.0), 1);
  std::unique_ptr<entity> lo(l), ro(r), resto(rest);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(r, nullptr);
  ASSERT_NE(rest, nullptr);
  ExpectPt(l->GetStartPt(), 0, 0);
  // The rest starts a quarter of the perimeter tolerance right of where the first
  // piece ends.
  EXPECT_NEAR(l->GetEndPt().x, 1.0, 0.01);
  EXPECT_NEAR(rest->GetStartPt().x - l->GetEndPt().x, CEntityList::PERIM_PT_TOL * 0.25, 1e-12);
  ExpectPt(rest->GetEndPt(), 0, 3);
}

// Regression: when only the seam reached over the cut, no crossing was found and the
// curve was dropped without a piece on either side.
TEST(EBezier, DivideKeepsACurveOnlyItsSeamCrosses) {
  CBezier c;
  c.Add(bezpoint(point2d(0, 0), point2d(0, -1), point2d(0, 1)));
  c.Add(bezpoint(point2d(0, 3), point2d(0, -1), point2d(0, 1)));
  EBezier b(c);
  b.CreateSeam(0.5, 0);  // to the right of travel: x = 0.5
  entity *l = nullptr, *r = nullptr, *rest = nullptr;
  EXPECT_EQ(b.Divide(l, r, rest, 0.3), 0);
  std::unique_ptr<entity> lo(l), ro(r), resto(rest);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(rest, nullptr);
  ExpectPt(l->GetStartPt(), 0, 0);
  ExpectPt(l->GetEndPt(), 0, 3);
}

// ---- seam ----

TEST(EBezier, SeamOutlineAndElements) {
  EBezier b(Straight(0.0, 0.0));
  b.SetPlotType(1, false);
  b.CreateSeam(0.5, seam::SEAM_CLOSED);
  EXPECT_EQ(b.GetPlotType(), 2u);  // a cut element with a seam becomes reference
  SeamBez* s = b.GetSeamBez();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->IsSeamClosed());
  EXPECT_TRUE(s->IsValid());
  ExpectPt(s->StartPt(), 0, -0.5);
  ExpectPt(s->EndPt(), 3, -0.5);
  b.CreateSeam(1.0, 0);  // an outline already there stays
  EXPECT_EQ(b.GetSeamBez(), s);

  std::unique_ptr<entity> e(b.CreateSeamEntity());
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(EPoly)));
  EXPECT_FALSE(e->HasSeam());
  EXPECT_TRUE(e->IsCurve());
  EXPECT_EQ(e->GetPlotType(), 1u);
  ExpectPt(e->GetStartPt(), 0, -0.5);

  CEntityList list;
  b.GetSeamInterconnects(list);
  ASSERT_EQ(list.GetCount(), 2);
  ExpectPt(list.GetHeadEntity()->GetStartPt(), 0, 0);
  ExpectPt(list.GetHeadEntity()->GetEndPt(), 0, -0.5);
  ExpectPt(list.GetTailEntity()->GetStartPt(), 3, -0.5);
  EXPECT_EQ(list.GetTailEntity()->GetPlotType(), 1u);
  list.DestroyAll();

  // A copy has its own outline; moving invalidates it and a rebuild follows.
  EBezier copy(b);
  ASSERT_NE(copy.GetSeamBez(), nullptr);
  EXPECT_NE(copy.GetSeamBez(), s);
  EXPECT_EQ(copy.GetSeamBez()->GetOwner(), &copy);
  point2d up(0, 1);
  copy.Move(up, 0x100);
  EXPECT_FALSE(copy.GetSeamBez()->IsValid());
  copy.GetSeamBez()->Validate();
  ExpectPt(copy.GetSeamBez()->StartPt(), 0, 0.5);
}

TEST(EBezier, SeamJoinsANeighbourAtTheCorner) {
  // A curve along +x, then a line up: a left turn of 90 degrees, style 0.
  EBezier b(Straight(0.0, 0.0));
  b.CreateSeam(0.5, 0);
  ELine up(point2d(3, 0), point2d(3, 3));
  up.CreateSeam(0.5, 0);
  b.ValidateConnectSeam(nullptr, &up);
  EXPECT_TRUE(b.GetSeamBez()->GetConnects());
  ExpectPt(b.GetSeamBez()->EndPt(), 3.5, -0.5);  // the mitre point
  ExpectPt(b.GetSeamBez()->StartPt(), 0, -0.5);
}

TEST(EBezier, NotchAndButtonPlacement) {
  EBezier b(Straight(0.0, 0.0));
  point2d pos, normal;
  b.GetNotchPlacement(1.0, false, false, pos, normal);
  ExpectPt(pos, 1, 0, 1e-6);
  ExpectPt(normal, 0, -1, 1e-6);  // the outside, the seam's side
  b.GetNotchPlacement(1.0, true, true, pos, normal);
  ExpectPt(pos, 2, 0, 1e-6);
  ExpectPt(normal, 0, 1, 1e-6);
  // At the very end the direction is taken from behind.
  b.GetNotchPlacement(0.0, true, false, pos, normal);
  ExpectPt(pos, 3, 0, 1e-6);
  ExpectPt(normal, 0, -1, 1e-6);
  b.CreateSeam(0.5, 0);
  b.GetNotchPlacement(1.0, false, false, pos, normal);
  ExpectPt(pos, 1, -0.5, 1e-6);  // on the seam line
  b.GetNotchPlacement(1.0, false, true, pos, normal);
  ExpectPt(pos, 1, -0.5, 1e-6);

  // Buttons spread between the offsets; the last one, at the very end, looks along
  // the second pass of the doubled polygon, back towards the start.
  point2d at;
  angle dir;
  b.GetButtonPlacement(3, 1, at, dir, 0.5, 0.5);
  ExpectPt(at, 1.5, 0, 0.01);
  EXPECT_NEAR(dir.rads, 0.0, 1e-6);
  b.GetButtonPlacement(2, 1, at, dir, 0.0, 0.0);
  ExpectPt(at, 3, 0, 0.01);
  EXPECT_NEAR(dir.rads, GEOM_PI, 1e-6);
}

// ---- display ----

TEST(EBezier, ShowDrawsTheCurveHandlesAndSeam) {
  tfm2d view(0.0, 0.0, 0.0, 10.0, 10.0);
  ColorDC dc(&view);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  EBezier b(Bent());
  b.Show(dc, true);
  ASSERT_EQ(rec.Count(DCOp::PolyBezier), 1);
  const DCRecord* curve = rec.Last(DCOp::PolyBezier);
  ASSERT_EQ(curve->points.size(), 7u);  // 3 per segment and the first node
  EXPECT_EQ(curve->points[1], view.P2P(point2d(0, 2)));
  EXPECT_EQ(curve->points[2], view.P2P(point2d(1, 3)));
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 0);

  rec.Clear();
  b.SetSelected(true);
  b.CreateSeam(0.5, 0);
  b.Show(dc, true);
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 2);  // handles on all nodes but the last
  // The last node's control mark and one per handle end.
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 1 + 4);
  EXPECT_EQ(rec.Count(DCOp::Polyline), 1);  // the seam outline
  // Four vector lines, drawn exclusive-or, and the seam's two closing lines.
  EXPECT_EQ(rec.Count(DCOp::LineTo), 4 + 2);
  EXPECT_EQ(rec.Find(DCOp::LineTo)[0]->state.rop, R2_XORPEN);
  dc.FinishDC(nullptr);
}

}  // namespace test_ebezier
