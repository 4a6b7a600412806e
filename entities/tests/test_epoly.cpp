#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/seampoly.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/hooks.h"
#include "platform/recorddc.h"
#include "platform/tests/testsupport.h"

namespace test_epoly {
namespace {

using testsupport::ExpectPt;
using testsupport::Hex;
using testsupport::Load;
using testsupport::LoadObject;
using testsupport::ReadAll;
using testsupport::Store;
using testsupport::StoreObject;

CPoly Pts(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  return p;
}

void ExpectPts(const CPoly& p, std::initializer_list<point2d> want, double tol = 1e-9) {
  ASSERT_EQ(p.GetSize(), static_cast<int>(want.size()));
  int i = 0;
  for (const point2d& q : want) {
    EXPECT_NEAR(p[i].x, q.x, tol) << "point " << i;
    EXPECT_NEAR(p[i].y, q.y, tol) << "point " << i;
    ++i;
  }
}

// The open polyline of the examples: three sides of a 2-inch square.
EPoly OpenSquare() { return EPoly(Pts({{0, 0}, {2, 0}, {2, 2}, {0, 2}})); }

// A closed square, counter-clockwise, with its closing point.
EPoly ClosedSquare() {
  EPoly p(Pts({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
  p.SetClosed(true);
  return p;
}

// A wave that the spline bends well away from its chords.
EPoly Wave(int n = 6) {
  EPoly p;
  for (int i = 0; i < n; ++i) p.Add(point2d(i, i % 2 ? 1.0 : 0.0));
  p.SetCurve(true);
  return p;
}

template <class T>
void Put(std::vector<BYTE>& b, T v) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&v);
  b.insert(b.end(), p, p + sizeof v);
}

}  // namespace

TEST(EPoly, RuntimeClassAndType) {
  const CRuntimeClass* cls = CRuntimeClass::FromName("EPoly");
  ASSERT_EQ(cls, RUNTIME_CLASS(EPoly));
  EXPECT_EQ(cls, &EPoly::classEPoly);
  EXPECT_EQ(cls->m_wSchema, 0u);
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));
  std::unique_ptr<CObject> made(cls->CreateObject());
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(EPoly)));
  EPoly* p = static_cast<EPoly*>(made.get());
  EXPECT_EQ(p->GetEntType(), 5u);
  EXPECT_EQ(p->GetHitCode(), -1);
  EXPECT_EQ(p->GetSize(), 0);
}

// Removing the current vertex from the end of a closed polyline makes the new last
// vertex the shared first one; any other removal at an end must not leave it open.
TEST(EPoly, RemoveAtKeepsClosedOutlineClosed) {
  struct Case {
    int at, count, hit;
    std::initializer_list<point2d> want;
    int wantHit;
  };
  const Case cases[] = {
      // The closing point and the vertex before it, the current one the last: the new
      // last vertex is copied to vertex 0.
      {3, 2, 4, {{2, 2}, {2, 0}, {2, 2}}, 2},
      // Only the closing point, current: the corner there goes.
      {4, 1, 4, {{0, 2}, {2, 0}, {2, 2}, {0, 2}}, 3},
      // Only the closing point, no current vertex: the closing point comes back.
      {4, 1, -1, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, -1},
      // The first vertex: the closing point follows the new first vertex.
      {0, 1, -1, {{2, 0}, {2, 2}, {0, 2}, {2, 0}}, -1},
      // An inner vertex: the closure is untouched.
      {2, 1, 1, {{0, 0}, {2, 0}, {0, 2}, {0, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at << " hit " << c.hit);
    EPoly p = ClosedSquare();
    ASSERT_EQ(p.GetSize(), 5);
    p.SetHitCode(c.hit);
    p.RemoveAt(c.at, c.count);
    ExpectPts(p.GetCPoly(), c.want, 0);
    EXPECT_TRUE(p.IsClosed());
    EXPECT_EQ(p.GetAt(0), p.GetAt(p.GetUpperBound()));
    EXPECT_EQ(p.GetHitCode(), c.wantHit);
  }
  // An open polyline: the hit code follows the shortened list, nothing is added.
  EPoly open = OpenSquare();
  open.SetHitCode(3);
  open.RemoveAt(2, 2);
  ExpectPts(open.GetCPoly(), {{0, 0}, {2, 0}}, 0);
  EXPECT_EQ(open.GetHitCode(), 1);
}

TEST(EPoly, VertexOperations) {
  EPoly p = OpenSquare();
  p.SetAt(4, point2d(9, 9));  // the count itself is out of range
  p.SetAt(-1, point2d(9, 9));
  ExpectPts(p.GetCPoly(), {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0);
  p.SetAt(1, point2d(3, 0));
  EXPECT_EQ(p.GetAt(1), point2d(3, 0));
  EXPECT_EQ(p.Add(point2d(0, 3)), 4);
  p.InsertAt(1, point2d(1, -1), 2);
  EXPECT_EQ(p.GetSize(), 7);
  EXPECT_EQ(p.GetUpperBound(), 6);
  EXPECT_EQ(p.GetAt(2), point2d(1, -1));

  p.SetHitCode(3);
  p.InsertAt(1, point2d(1, -1.005));  // within 0.01 of its neighbour
  p.DelDupes();
  EXPECT_EQ(p.GetHitCode(), -1);
  EXPECT_EQ(p.GetSize(), 6);

  p.SetCurve(true);
  p.InitEmpty();
  EXPECT_EQ(p.GetSize(), 0);
  EXPECT_FALSE(p.IsCurve());
}

TEST(EPoly, SetClosedAddsTheClosingPointAndClosesTheSeam) {
  EPoly p = OpenSquare();
  p.CreateSeam(0.25, seam::SEAM_CONNECTS | seam::SEAM_MET);
  EXPECT_FALSE(p.GetSeamPoly()->IsSeamClosed());
  p.SetClosed(true);
  EXPECT_TRUE(p.IsClosed());
  ExpectPts(p.GetCPoly(), {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 0);
  EXPECT_TRUE(p.GetSeamPoly()->IsSeamClosed());
  EXPECT_FALSE(p.GetSeamPoly()->GetConnects());
  EXPECT_FALSE(p.GetSeamPoly()->IsValid());
  p.SetClosed(false);
  EXPECT_FALSE(p.IsClosed());
  EXPECT_EQ(p.GetSize(), 5);  // opening keeps the points
  EXPECT_FALSE(p.GetSeamPoly()->IsSeamClosed());

  EPoly two(Pts({{0, 0}, {1, 0}}));
  two.SetClosed(true);  // too few points to close
  EXPECT_FALSE(two.IsClosed());
  EXPECT_EQ(two.GetSize(), 2);
}

TEST(EPoly, CopyKeepsHitCodeAssignmentResetsIt) {
  EPoly src = OpenSquare();
  src.SetPlotType(1, false);
  src.CreateSeam(0.5, 0);
  src.SetHitCode(2);
  src.SetSeamEndStyle(3);

  EPoly copy(src);
  EXPECT_EQ(copy.GetHitCode(), 2);
  ASSERT_NE(copy.GetSeamPoly(), nullptr);
  EXPECT_NE(copy.GetSeamPoly(), src.GetSeamPoly());
  EXPECT_EQ(copy.GetSeamPoly()->GetOwner(), &copy);
  EXPECT_EQ(copy.GetSeamEndStyle(), 3);

  EPoly assigned;
  assigned.SetSeamEndStyle(1);
  assigned = src;
  EXPECT_EQ(assigned.GetHitCode(), -1);
  ExpectPts(assigned.GetCPoly(), {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0);
  ASSERT_NE(assigned.GetSeamPoly(), nullptr);
  EXPECT_EQ(assigned.GetSeamPoly()->GetOwner(), &assigned);
  EXPECT_EQ(assigned.GetPlotType(), 2u);
  // Only the flag word is assigned, not the corner styles.
  EXPECT_EQ(assigned.GetSeamEndStyle(), 1);

  // A seamed source of one vertex gives no outline to copy.
  EPoly dot(Pts({{1, 1}}));
  dot.CreateSeam(0.5, 0);
  EPoly dotCopy(dot);
  EXPECT_FALSE(dotCopy.HasSeam());
  EXPECT_EQ(dotCopy.GetSeam(), nullptr);
  assigned = dot;
  EXPECT_FALSE(assigned.HasSeam());
  EXPECT_EQ(assigned.GetSeam(), nullptr);
}

TEST(EPoly, FromLine) {
  ELine l(point2d(1, 1), point2d(4, 5));
  l.SetPlotType(3, false);
  l.CreateSeam(0.5, seam::SEAM_MET);
  l.SetHitCode(1);
  EPoly p(l);
  EXPECT_EQ(p.GetEntType(), 5u);
  EXPECT_EQ(p.GetHitCode(), 1);
  EXPECT_EQ(p.GetPlotType(), 3u);
  ExpectPts(p.GetCPoly(), {{1, 1}, {4, 5}}, 0);
  ASSERT_NE(p.GetSeamPoly(), nullptr);
  EXPECT_EQ(p.GetSeamPoly()->GetWidth(), 0.5);
  EXPECT_TRUE(p.GetSeamPoly()->GetMet());
  EXPECT_FALSE(p.GetSeamPoly()->IsValid());
  p.GetSeamPoly()->Validate();
  EXPECT_NEAR(p.GetSeamPoly()->GetCPoly().DistanceTo(point2d(1, 1)), 0.5, 1e-12);
}

TEST(EPoly, CreateSeamFlagsAndPlotType) {
  struct Case { unsigned before, after; };
  for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 2}, Case{3, 3}}) {
    EPoly p = OpenSquare();
    p.SetPlotType(c.before, false);
    p.CreateSeam(0.25, seam::SEAM_CLOSED | seam::SEAM_CONNECTS);
    EXPECT_EQ(p.GetPlotType(), c.after);
    ASSERT_NE(p.GetSeamPoly(), nullptr);
    EXPECT_FALSE(p.GetSeamPoly()->IsSeamClosed());  // an open polyline
    EXPECT_TRUE(p.GetSeamPoly()->GetConnects());
    EXPECT_FALSE(p.GetSeamPoly()->IsCurve());
  }
  EPoly closed = ClosedSquare();
  closed.SetCurve(true);
  closed.SetHitCode(2);
  closed.CreateSeam(0.25, seam::SEAM_CONNECTS);
  EXPECT_EQ(closed.GetHitCode(), -1);  // through DelDupes
  EXPECT_TRUE(closed.GetSeamPoly()->IsSeamClosed());
  EXPECT_FALSE(closed.GetSeamPoly()->GetConnects());
  EXPECT_TRUE(closed.GetSeamPoly()->IsCurve());
  EXPECT_FALSE(closed.GetSeamPoly()->IsValid());
}

TEST(EPoly, NativeText) {
  CString out;
  EPoly p = OpenSquare();
  EXPECT_EQ(p.GetNativeData(out), 'P');
  EXPECT_EQ(out, "A 4 (0,0) (2,0) (2,2) (0,2) 0 0");
  p.SetCurve(true);
  EXPECT_EQ(p.GetNativeData(out), 'S');
  EXPECT_EQ(out, "A 4 (0,0) (2,0) (2,2) (0,2) 0 0");

  EPoly longer;
  for (int i = 0; i < 12; ++i) longer.Add(point2d(1234.5678 + i * 111.111, -2345.6789 - i * 7.25));
  longer.GetNativeData(out);
  EXPECT_EQ(out,
            "A 12 (1234.57,-2345.68) (1345.68,-2352.93) (1456.79,-2360.18) (1567.9,-2367.43)\n"
            " (1679.01,-2374.68) (1790.12,-2381.93) (1901.23,-2389.18) (2012.34,-2396.43)\n"
            " (2123.46,-2403.68) (2234.57,-2410.93) (2345.68,-2418.18) (2456.79,-2425.43) 0 0");
  EXPECT_EQ(EPoly().GetNativeData(out), 'P');
  EXPECT_EQ(out, "A 0 0 0");
}

TEST(EPoly, DxfEntity) {
  auto polyline = [](const char* layer, const char* color) {
    return std::string("  0\nPOLYLINE\n  ") + layer + "  66\n 1\n 62\n" + color + "\n" +
           "  0\nVERTEX\n  " + layer + " 10\n2\n 20\n4\n" + "  0\nVERTEX\n  " + layer +
           " 10\n4.5\n 20\n-2\n  0\nSEQEND\n";
  };
  // On the cut line: a turn point at each end.
  auto points = [](const char* color) {
    return std::string("  0\nPOINT\n  8\n2\n 62\n") + color + "\n 10\n2\n 20\n4\n" + "  0\nPOINT\n  8\n2\n 62\n" +
           color + "\n 10\n4.5\n 20\n-2\n";
  };
  struct Case {
    unsigned plot;
    bool roundTrip, curve, layered, boundary;
    std::string text;
  };
  const Case cases[] = {
      {0, false, false, false, false, polyline("8\n1\n", "3")},
      {1, true, false, false, false, polyline("8\n1\n", "1")},
      {1, true, false, true, false, points("1")},
      {1, true, true, true, false, points("1")},
      {1, true, false, true, true, polyline("8\n1\n", "1")},
      {1, false, false, true, false, polyline("8\n11\n", "1")},
      {0, true, true, true, false, points("3")},
      {0, false, false, true, false, polyline("8\n8\n", "3")},
      {2, false, false, true, false, polyline("8\n7\n", "2")},
      {3, false, false, true, false, polyline("8\n8\n", "3")},
  };
  const std::string path = testing::TempDir() + "epoly_dxf.txt";
  const tfm2d shift(0.0, 1.0, 2.0, 1.0, 1.0);
  for (const Case& c : cases) {
    EPoly p(Pts({{1, 2}, {3.5, -4}}));
    p.SetPlotType(c.plot, false);
    p.SetRoundTrip(c.roundTrip);
    p.SetCurve(c.curve);
    {
      CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      if (c.boundary)
        p.WriteDXFEx(file, shift, c.layered, true);
      else
        p.WriteDXF(file, shift, c.layered);
    }
    EXPECT_EQ(ReadAll(path), c.text)
        << c.plot << c.roundTrip << c.curve << c.layered << c.boundary;
  }
  std::remove(path.c_str());
}

TEST(EPoly, RecordLayout) {
  EPoly p(Pts({{1, 2}, {3, 4}}));
  p.SetHitCode(1);
  std::vector<BYTE> bytes = Store(p, "a.pat");
  // Common header (39 bytes) and an empty attached list (2), then the record.
  ASSERT_EQ(bytes.size(), 41u + 2u + 32u + 4u);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(Hex(bytes, 41),
            "0200"
            "000000000000F03F" "0000000000000040" "0000000000000840" "0000000000001040"
            "0100" "0000");
  // The old layout: version, flag word, seam value, then the same record.
  std::vector<BYTE> put = Store(p, "a.PUT");
  ASSERT_EQ(put.size(), 5u + 38u);
  EXPECT_EQ(Hex(put, 5), Hex(bytes, 41));
  p.SetHitCode(-1);
  EXPECT_EQ(Hex(Store(p, "a.pat"), 41 + 34), "FFFF0000");
}

TEST(EPoly, RecordRoundTrip) {
  for (const char* path : {"piece.pat", "piece.put"}) {
    for (bool withSeam : {false, true}) {
      for (bool closed : {false, true}) {
        SCOPED_TRACE(std::string(path) + (withSeam ? " seam" : " plain") +
                     (closed ? " closed" : " open"));
        EPoly p(Pts({{0.5, -1}, {3.25, 0}, {4, 2.75}, {1, 3}, {-1, 1.5}}));
        p.SetPlotType(3, false);
        p.SetRoundTrip(true);
        p.SetCurve(true);
        if (closed) p.SetClosed(true);
        if (withSeam) p.CreateSeam(0.375, seam::SEAM_MET);
        p.SetHitCode(2);
        const std::vector<BYTE> first = Store(p, path);
        // As read from a list of the version that stores the seam width as a double.
        std::unique_ptr<EPoly> back = Load<EPoly>(first, path, 2);
        ExpectPts(back->GetCPoly(),
                  closed ? std::initializer_list<point2d>{{0.5, -1}, {3.25, 0}, {4, 2.75},
                                                          {1, 3}, {-1, 1.5}, {0.5, -1}}
                         : std::initializer_list<point2d>{{0.5, -1}, {3.25, 0}, {4, 2.75},
                                                          {1, 3}, {-1, 1.5}},
                  0);
        EXPECT_TRUE(back->IsCurve());
        EXPECT_EQ(back->IsClosed(), closed);
        EXPECT_EQ(back->GetPlotType(), 3u);
        EXPECT_TRUE(back->IsRoundTrip());
        EXPECT_EQ(back->HasSeam(), withSeam);
        // Rebuilding the seam goes through DelDupes, which forgets the current vertex.
        EXPECT_EQ(back->GetHitCode(), withSeam ? -1 : 2);
        if (withSeam) {
          SeamPoly* s = back->GetSeamPoly();
          ASSERT_NE(s, nullptr);
          EXPECT_EQ(s->GetOwner(), back.get());
          EXPECT_EQ(s->GetWidth(), 0.375);
          EXPECT_EQ(s->IsSeamClosed(), closed);
          EXPECT_EQ(s->GetMet(), closed ? 0 : 1);
          EXPECT_TRUE(s->IsCurve());
        } else {
          EXPECT_EQ(back->GetSeam(), nullptr);
        }
        // A second store of what was loaded gives the same bytes again.
        const std::vector<BYTE> second = Store(*back, path);
        if (!withSeam) {
          EXPECT_EQ(second, first);
        }
        EXPECT_EQ(Store(*Load<EPoly>(second, path, 2), path), second);
      }
    }
  }
}

TEST(EPoly, OldLayoutReadsFloatsWhenTheListVersionIsOne) {
  for (bool withSeam : {false, true}) {
    SCOPED_TRACE(withSeam);
    std::vector<BYTE> b;
    Put<BYTE>(b, 3);
    // Type 5, plot type 2, with or without the seam bit.
    Put<WORD>(b, static_cast<WORD>(0x4005 | (withSeam ? 0x0200 : 0)));
    Put<WORD>(b, 10001);  // an explicit width follows
    if (withSeam) {
      Put<float>(b, 0.25f);
      Put<WORD>(b, seam::SEAM_CONNECTS);
    }
    Put<WORD>(b, 2);
    for (float f : {1.5f, -2.25f, 3.0f, 4.5f}) Put<float>(b, f);
    Put<short>(b, 1);
    Put<WORD>(b, 0);
    std::unique_ptr<EPoly> p = Load<EPoly>(b, "old.put", 1);
    ExpectPts(p->GetCPoly(), {{1.5, -2.25}, {3, 4.5}}, 0);
    EXPECT_EQ(p->GetPlotType(), 2u);
    EXPECT_EQ(p->HasSeam(), withSeam);
    if (withSeam) {
      ASSERT_NE(p->GetSeamPoly(), nullptr);
      EXPECT_EQ(p->GetSeamPoly()->GetWidth(), 0.25);
      EXPECT_TRUE(p->GetSeamPoly()->GetConnects());
    } else {
      EXPECT_EQ(p->GetHitCode(), 1);
    }
  }
}

TEST(EPoly, VersionOneRecordAndTooFewPointsForASeam) {
  EPoly p = OpenSquare();
  p.SetCurve(true);
  p.SetHitCode(2);
  std::vector<BYTE> b = Store(p, "v1.pat");
  b[0] = 1;
  b.resize(b.size() - 4);  // version 1 had neither word
  std::unique_ptr<EPoly> back = Load<EPoly>(b, "v1.pat");
  EXPECT_FALSE(back->IsCurve());
  EXPECT_EQ(back->GetHitCode(), -1);
  EXPECT_EQ(back->GetSize(), 4);

  // An open polyline of one vertex whose header carries a seam comes back without.
  EPoly dot(Pts({{1, 1}}));
  dot.CreateSeam(0.5, 0);
  ASSERT_TRUE(dot.HasSeam());
  for (const char* path : {"dot.pat", "dot.put"}) {
    std::unique_ptr<EPoly> d = Load<EPoly>(Store(dot, path), path, 2);
    EXPECT_FALSE(d->HasSeam());
    EXPECT_EQ(d->GetSeam(), nullptr);
    EXPECT_EQ(d->GetSize(), 1);
  }
}

TEST(EPoly, LoadedThroughItsClass) {
  EPoly p = ClosedSquare();
  p.CreateSeam(0.5, 0);
  std::unique_ptr<CObject> obj = LoadObject(StoreObject(p, "x.pat"), "x.pat", RUNTIME_CLASS(EPoly));
  ASSERT_NE(obj, nullptr);
  EPoly* back = static_cast<EPoly*>(obj.get());
  EXPECT_EQ(back->GetSize(), 5);
  ASSERT_NE(back->GetSeamPoly(), nullptr);
  EXPECT_TRUE(back->GetSeamPoly()->IsSeamClosed());
}

TEST(EPoly, CurveCacheFollowsChanges) {
  EPoly p = Wave();
  p.CreateSeam(0.25, 0);
  EXPECT_FALSE(p.HasSpline());
  // Without a built curve the smoothed points are empty and measure as far away.
  EXPECT_EQ(p.DistanceTo(point2d(0, 0)), 1000000.0);
  p.Validate(CSplinePoly::CURV_DEV_CVT);
  ASSERT_TRUE(p.HasSpline());
  EXPECT_GT(p.GetSmoothPts().GetSize(), p.GetSize());
  EXPECT_TRUE(p.GetSeamPoly()->IsValid());
  EXPECT_NEAR(p.DistanceTo(point2d(0, 0)), 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(p.GetLength(), p.GetSmoothPts().Length());
  // The spline bends beyond the chords, so the curve is longer than the vertices.
  EXPECT_GT(p.GetLength(), p.GetCPoly().Length());

  // A coarser request keeps the finer cache; a finer one rebuilds it.
  const int points = p.GetSmoothPts().GetSize();
  p.Validate(0.2);
  EXPECT_EQ(p.GetSmoothPts().GetSize(), points);
  p.Validate(0.001);
  EXPECT_GT(p.GetSmoothPts().GetSize(), points);

  for (int step = 0; step < 4; ++step) {
    p.Validate(CSplinePoly::CURV_DEV_CVT);
    ASSERT_TRUE(p.HasSpline());
    switch (step) {
      case 0: p.SetAt(2, point2d(2, 0.5)); break;
      case 1: p.Reverse(); break;
      case 2: p.SetCurve(false); break;
      case 3: {
        tfm2d t(0.0, 1.0, 0.0, 1.0, 1.0);
        t.P2P(p);
        EXPECT_EQ(p.GetAt(0), point2d(6, 1));  // reversed above
        break;
      }
    }
    SCOPED_TRACE(step);
    EXPECT_FALSE(p.HasSpline());
    EXPECT_EQ(p.GetSmoothPts().GetSize(), 0);
    EXPECT_FALSE(p.GetSeamPoly()->IsValid());
    if (step == 2) p.SetCurve(true);
  }
}

// Three vertices with the curve flag measure as straight segments, but GetPoly and
// the end tangents already go through the spline.
TEST(EPoly, CurveOfThreeVerticesIsStraight) {
  EPoly p(Pts({{0, 0}, {2, 0}, {2, 2}}));
  p.SetCurve(true);
  EXPECT_DOUBLE_EQ(p.GetLength(), 4.0);
  line start, end;
  p.GetStartLine(start);
  EXPECT_EQ(start.end, point2d(2, 0));
  ExpectPt(p.GetMidPt(), 2, 0);

  line t;
  p.EndPointTangent(0, t);
  EXPECT_EQ(t.start, point2d(0, 0));
  EXPECT_GT(std::fabs(t.end.y), 1e-6);  // the spline leaves the start at an angle
  EXPECT_LT(t.end.x, 0.0);              // and the tangent points out of it
  p.SetCurve(false);
  p.EndPointTangent(0, t);
  EXPECT_EQ(t.end, point2d(2, 0));
  p.EndPointTangent(1, t);
  EXPECT_EQ(t.start, point2d(2, 0));
  EXPECT_EQ(t.end, point2d(2, 2));

  CPoly outside;
  Wave().GetPoly(outside, false);
  EXPECT_GT(outside.GetSize(), 6);
  CPoly plain;
  OpenSquare().GetPoly(plain, true);
  EXPECT_EQ(plain.GetSize(), 4);
}

TEST(EPoly, SnapPoints) {
  EPoly p = OpenSquare();
  EXPECT_EQ(p.GetSnapBound(), 4);
  const unsigned want[] = {4, 1, 1, 2, 8};
  for (int i = 0; i <= p.GetSnapBound(); ++i) EXPECT_EQ(p.GetSnapPtType(i), want[i]) << i;
  EXPECT_EQ(p.GetSnapPtType(-1), 8u);
  EXPECT_EQ(p.GetSnapPt(2), point2d(2, 2));
  ExpectPt(p.GetSnapPt(4), 2, 1);  // the middle point, half of 6 along
  EPoly dot(Pts({{1, 1}}));
  EXPECT_EQ(dot.GetSnapPtType(0), 4u);
}

TEST(EPoly, NotchAndButtonPlacement) {
  EPoly p(Pts({{0, 0}, {2, 0}, {2, 2}}));
  point2d pos, normal;
  p.GetNotchPlacement(3, false, false, pos, normal);
  ExpectPt(pos, 2, 1);
  ExpectPt(normal, 1, 0);  // right of travel
  p.GetNotchPlacement(1, true, true, pos, normal);
  ExpectPt(pos, 2, 1);
  ExpectPt(normal, -1, 0);
  p.CreateSeam(0.5, 0);
  for (bool reversed : {false, true}) {
    p.GetNotchPlacement(3, false, reversed, pos, normal);
    ExpectPt(pos, 2.5, 1);  // on the seam line either way
  }

  angle dir;
  p.GetButtonPlacement(3, 1, pos, dir, 0, 0);
  ExpectPt(pos, 2, 0);  // exactly one segment along stays on the first segment
  EXPECT_NEAR(dir.rads, 0.0, 1e-12);
  p.GetButtonPlacement(3, 2, pos, dir, 0, 0);
  ExpectPt(pos, 2, 2);
  EXPECT_NEAR(dir.rads, GEOM_PI / 2, 1e-9);
  p.GetButtonPlacement(1, 0, pos, dir, 0, 1);
  ExpectPt(pos, 2, 1);

  EPoly closed = ClosedSquare();
  closed.GetButtonPlacement(4, 1, pos, dir, 0, 0);
  ExpectPt(pos, 2, 0);  // a quarter of the way round
  closed.GetButtonPlacement(4, 3, pos, dir, 0, 0);
  ExpectPt(pos, 0, 2);
}

TEST(EPoly, MoveVertexOrWhole) {
  EPoly p = ClosedSquare();
  p.CreateSeam(0.5, 0);
  p.GetSeamPoly()->Validate();
  point2d d(1, 1);
  p.SetHitCode(p.GetUpperBound());
  p.Move(d, 0);
  EXPECT_EQ(p.GetAt(0), point2d(1, 1));
  EXPECT_EQ(p.GetAt(4), point2d(1, 1));
  EXPECT_EQ(p.GetAt(1), point2d(2, 0));

  p.SetHitCode(-1);
  const point2d seamStart = p.GetSeamPoly()->StartPt();
  p.Move(d, 0);
  EXPECT_EQ(p.GetAt(1), point2d(3, 1));
  EXPECT_EQ(p.GetSeamPoly()->StartPt(), seamStart + d);

  p.SetHitCode(2);
  p.Move(d, 0x100);  // the whole element, whatever the hit code
  EXPECT_EQ(p.GetAt(1), point2d(4, 2));
}

TEST(EPoly, OffsetRunsAgainstTheDirection) {
  EPoly p(Pts({{0, 0}, {2, 0}, {2, 2}}));
  p.CreateSeam(0.25, 0);
  std::unique_ptr<entity> right(p.Offset(0.5));
  std::unique_ptr<EPoly> left(p.OffsetEPoly(-0.5, true));
  ExpectPts(static_cast<EPoly*>(right.get())->GetCPoly(), {{2.5, 2}, {2.5, -0.5}, {0, -0.5}});
  ExpectPts(left->GetCPoly(), {{1.5, 2}, {1.5, 0.5}, {0, 0.5}});
  EXPECT_FALSE(right->HasSeam());
  EXPECT_EQ(left->GetSeam(), nullptr);
}

TEST(EPoly, FlipRotateAndTransform) {
  EPoly p(Pts({{0, 0}, {2, 0}, {2, 2}}));
  p.HFlip(1.0, 0);
  ExpectPts(p.GetCPoly(), {{2, 0}, {2, 2}, {0, 2}}, 0);

  EPoly r(Pts({{0, 0}, {2, 0}}));
  angle quarter(GEOM_PI / 2);
  r.Rotate(quarter, 0);
  ExpectPts(r.GetCPoly(), {{1, -1}, {1, 1}}, 1e-9);

  EPoly s(Pts({{0, 0}, {2, 0}}));
  s.CreateSeam(0.5, 0);
  tfm2d twice(0.0, 0.0, 0.0, 2.0, 2.0);
  s.XForm(twice, 0x100);
  ExpectPts(s.GetCPoly(), {{0, 0}, {4, 0}}, 0);
  EXPECT_EQ(s.GetSeamPoly()->GetWidth(), 1.0);
  s.XForm(twice, 0);
  EXPECT_EQ(s.GetSeamPoly()->GetWidth(), 1.0);
}

TEST(EPoly, HitHandleAndCtrlOnTheClosingVertex) {
  EPoly p(Pts({{10, 10}, {50, 10}, {50, 50}, {10, 50}}));
  p.SetClosed(true);
  const tfm2d unity;
  EXPECT_EQ(p.HitHandle(tagPOINT{10, 10}, unity), -1);  // not selected
  p.SetSelected(true);
  EXPECT_EQ(p.HitHandle(tagPOINT{11, 9}, unity), 4);
  EXPECT_EQ(p.HitHandle(tagPOINT{50, 51}, unity), 2);
  EXPECT_EQ(p.HitHandle(tagPOINT{30, 30}, unity), -1);
  platform::Hooks hooks;
  hooks.ctrlDown = [] { return true; };
  platform::ScopedHooks scoped(hooks);
  EXPECT_EQ(p.HitHandle(tagPOINT{11, 9}, unity), 0);
  EXPECT_EQ(p.HitHandle(tagPOINT{50, 51}, unity), 2);
}

TEST(EPoly, FindCornerInRect) {
  tfm2d unity;
  unity.InvTfm();  // the rectangle's centre is mapped back
  struct Case { CRect rect; int want; };
  const Case cases[] = {
      {CRect(28, 3, 33, 8), 3},     // one vertex
      {CRect(-2, -2, 3, 3), -1},    // only the first
      {CRect(48, -2, 53, 3), -1},   // only the last: never searched
      {CRect(8, -2, 23, 3), 2},     // two, equally far from the centre: the later
      {CRect(8, -2, 21, 3), 1},     // two, the earlier nearer
      {CRect(18, -2, 43, 8), 3},    // three: farthest from the chord
      {CRect(100, 100, 110, 110), -1},
  };
  for (const Case& c : cases) {
    EPoly p(Pts({{0, 0}, {10, 0}, {20, 0}, {30, 5}, {40, 0}, {50, 0}}));
    CRect r = c.rect;
    EXPECT_EQ(p.FindCornerInRect(r, unity), c.want) << c.rect.left;
    EXPECT_EQ(p.GetHitCode(), c.want);
  }
}

TEST(EPoly, IntersectWithLinesAndPolylines) {
  EPoly square = ClosedSquare();
  ELine across(point2d(-1, 1), point2d(3, 1));
  CPoly out;
  EXPECT_GT(square.Intersect(&across, 1, out), 0);
  ASSERT_EQ(out.GetSize(), 2);
  CPoly back;
  EXPECT_GT(across.Intersect(&square, 1, back), 0);
  EXPECT_EQ(back.GetSize(), 2);

  EPoly other(Pts({{1, -1}, {1, 3}}));
  out.SetEmpty();
  EXPECT_GT(square.Intersect(&other, 1, out), 0);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_NEAR(out[0].x, 1, 1e-12);

  EArc circle(point2d(1, 1), 1.2);  // crosses each side twice
  out.SetEmpty();
  EXPECT_GT(square.Intersect(&circle, 1, out), 0);
  EXPECT_EQ(out.GetSize(), 8);

  ELine far(point2d(10, 10), point2d(11, 11));
  out.SetEmpty();
  EXPECT_EQ(square.Intersect(&far, 1, out), 0);
  EXPECT_EQ(out.GetSize(), 0);
}

TEST(EPoly, ExtentsIncludeSeamAndCurve) {
  EPoly p = OpenSquare();
  point2d lo, hi;
  p.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, 0);
  ExpectPt(hi, 2, 2);
  p.CreateSeam(0.5, 0);
  p.GetSeamPoly()->Validate();
  p.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, -0.5);
  ExpectPt(hi, 2.5, 2.5);

  EPoly w(Pts({{0, 0}, {10, 10}, {20, 10}, {30, 0}}));
  w.MinMaxPts(lo, hi);
  EXPECT_EQ(hi.y, 10.0);
  w.SetCurve(true);
  w.MinMaxPts(lo, hi);
  EXPECT_GT(hi.y, 10.1);  // the spline bulges above its top vertices
}

TEST(EPoly, ShowDrawsLineHandlesAndSeam) {
  tfm2d unity;
  ColorDC dc(&unity);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);

  EPoly p(Pts({{10, 10}, {50, 10}, {50, 50}}));
  p.Show(dc, true);
  ASSERT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(rec.Last(DCOp::Polyline)->points.size(), 3u);
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 0);

  rec.Clear();
  p.SetSelected(true);
  p.CreateSeam(2, 0);
  p.Show(dc, true);
  // The polyline and its seam; two connectors; handles at all vertices but the last
  // and a control mark there.
  EXPECT_EQ(rec.Count(DCOp::Polyline), 2);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 2);
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 2);
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 1);

  rec.Clear();
  p.Show(dc, false);
  EXPECT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 0);

  rec.Clear();
  EPoly w;
  for (int i = 0; i < 6; ++i) w.Add(point2d(10 + 10 * i, i % 2 ? 20 : 10));
  w.SetCurve(true);
  w.Show(dc, false);
  ASSERT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_GT(rec.Last(DCOp::Polyline)->points.size(), 6u);
  EXPECT_TRUE(w.HasSpline());
  dc.FinishDC(nullptr);
}

TEST(EPoly, CompactEPolysTrimsStorage) {
  CEntityList list;
  EPoly* dot = new EPoly(Pts({{1, 1}}));
  EPoly* p = new EPoly;
  for (int i = 0; i < 9; ++i) p->Add(point2d(i, 0));
  p->RemoveAt(3, 6);
  ASSERT_GT(p->GetCPoly().GetAllocated(), 3);
  list.AddTail(dot);
  list.AddTail(p);
  list.CompactEPolys();
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetHeadEntity(), p);
  EXPECT_EQ(p->GetCPoly().GetAllocated(), 3);
  ExpectPts(p->GetCPoly(), {{0, 0}, {1, 0}, {2, 0}}, 0);
  list.DestroyAll();
}

}  // namespace test_epoly
