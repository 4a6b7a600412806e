// The arc element: records (archive, DXF, native text), division at the slicer's cut,
// the element operations, and drawing through the recording context.
#include <sstream>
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
#include "entities/notch.h"
#include "entities/seamarc.h"
#include "entities/tests/elementsupport.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_earc {
namespace {

using testsupport::AddNotch;
using testsupport::Arc;
using testsupport::Dir;
using testsupport::ExpectPt;
using testsupport::Load;
using testsupport::LoadObject;
using testsupport::NotchDistances;
using testsupport::ReadAll;
using testsupport::Store;
using testsupport::StoreObject;

using Bytes = std::vector<BYTE>;

const EArc* AsArc(const entity* e) {
  EXPECT_NE(e, nullptr);
  const EArc* a = dynamic_cast<const EArc*>(e);
  EXPECT_NE(a, nullptr);
  return a;
}

void ExpectArc(const entity* e, point2d start, point2d end, double sweepDeg,
               double tol = 1e-9) {
  const EArc* a = AsArc(e);
  if (!a) return;
  ExpectPt(a->arc::GetStartPt(), start.x, start.y, tol);
  ExpectPt(a->arc::GetEndPt(), end.x, end.y, tol);
  EXPECT_NEAR(a->sweep.rads * 180.0 / M_PI, sweepDeg, 1e-6);
  EXPECT_FALSE(a->IsClosed());
}

std::string Dxf(const EArc& a, const tfm2d& t, bool layered) {
  const std::string path = testing::TempDir() + "earc_dxf.txt";
  {
    CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    a.WriteDXF(file, t, layered);
  }
  std::string text = ReadAll(path);
  std::remove(path.c_str());
  return text;
}

struct Pieces {
  entity *o1 = nullptr, *o2 = nullptr, *o3 = nullptr;
  int result = -1;
  Pieces(const entity& e, double x) { result = e.Divide(o1, o2, o3, x); }
  ~Pieces() {
    delete o1;
    delete o2;
    delete o3;
  }
};

}  // namespace

// ---- kind, construction, settings ----

TEST(EArc, KindRuntimeClassAndClosedFlag) {
  const CRuntimeClass* cls = CRuntimeClass::FromName("EArc");
  ASSERT_EQ(cls, RUNTIME_CLASS(EArc));
  EXPECT_EQ(cls->m_wSchema, 0u);
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));
  std::unique_ptr<CObject> made(cls->CreateObject());
  ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(EArc)));
  EXPECT_EQ(static_cast<EArc*>(made.get())->GetEntType(), 4u);

  // Only the circle constructor sets the closed flag, even for a closed geometry.
  EXPECT_TRUE(EArc(point2d(1, 1), 2.0).IsClosed());
  EXPECT_FALSE(EArc(arc(point2d(1, 1), 2.0)).IsClosed());
  EXPECT_FALSE(EArc(point2d(0, 0), point2d(2, 0), 1.0).IsClosed());
  EXPECT_FALSE(EArc(point2d(0, 0), 1.0, 0.0, 1.0).IsClosed());
  EXPECT_EQ(EArc().GetEntType(), 4u);
}

TEST(EArc, ReadDefaultsKeepsBothSettingsAtLeastATenth) {
  auto settings = std::make_shared<MemorySettings>();
  SetProfile(settings);
  arc::DEF_OFFSET = 0.00001;  // the built-in value
  arc::DEF_RADIUS = 1.0;
  EArc::ReadDefaults();
  EXPECT_EQ(arc::DEF_OFFSET, 0.1);
  EXPECT_EQ(arc::DEF_RADIUS, 1.0);

  // The offset's fallback is its current value.
  arc::DEF_OFFSET = 0.3;
  EArc::ReadDefaults();
  EXPECT_EQ(arc::DEF_OFFSET, 0.3);

  settings->WriteString("User", "Arc Offset", "0.05");
  settings->WriteString("User", "Arc Fillet radius", "2.5");
  EArc::ReadDefaults();
  EXPECT_EQ(arc::DEF_OFFSET, 0.1);
  EXPECT_EQ(arc::DEF_RADIUS, 2.5);
  settings->WriteString("User", "Arc Offset", "0.75");
  settings->WriteString("User", "Arc Fillet radius", "0.01");
  EArc::ReadDefaults();
  EXPECT_EQ(arc::DEF_OFFSET, 0.75);
  EXPECT_EQ(arc::DEF_RADIUS, 0.1);

  arc::DEF_OFFSET = 0.00001;
  arc::DEF_RADIUS = 1.0;
  SetProfile(std::make_shared<MemorySettings>());
}

TEST(EArc, CopyAndAssignmentOwnTheirSeam) {
  EArc src = Arc(point2d(0, 0), 2, 0, 90);
  src.CreateSeam(0.5, 0);
  src.SetHitCode(2);
  EArc copy(src);
  ASSERT_NE(copy.GetSeamArc(), nullptr);
  EXPECT_NE(copy.GetSeamArc(), src.GetSeamArc());
  EXPECT_EQ(copy.GetSeamArc()->GetOwner(), &copy);
  EXPECT_EQ(copy.GetHitCode(), -1);

  EArc plain(point2d(5, 5), 1.0);
  copy = plain;  // frees the outline (checked by the leak checker)
  EXPECT_FALSE(copy.HasSeam());
  EXPECT_EQ(copy.GetSeam(), nullptr);
  EXPECT_TRUE(copy.IsClosed());
  copy = src;
  ASSERT_NE(copy.GetSeamArc(), nullptr);
  EXPECT_EQ(copy.GetSeamArc()->GetOwner(), &copy);
  EXPECT_NEAR(copy.GetSeamArc()->radius, 2.5, 1e-12);
  EXPECT_EQ(copy.GetHitCode(), -1);
}

TEST(EArc, CreateSeamTurnsCutIntoReference) {
  struct Case { unsigned before, after; };
  for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 2}, Case{3, 3}}) {
    EArc a = Arc(point2d(0, 0), 2, 0, 90);
    a.SetPlotType(c.before, false);
    a.CreateSeam(0.25, 0);
    EXPECT_EQ(a.GetPlotType(), c.after) << c.before;
  }
}

// ---- archive record ----

TEST(EArc, RecordLayout) {
  EArc a = Arc(point2d(1, 2), 3, 0, 90);
  const Bytes bytes = Store(a, "a.pat");
  // Common header of 39 bytes and an empty attached list (2), then eight doubles.
  ASSERT_EQ(bytes.size(), 41u + 64u);
  EXPECT_EQ(bytes[0], 2);
  double d[8];
  std::memcpy(d, bytes.data() + 41, sizeof d);
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], 2.0);
  EXPECT_EQ(d[2], 3.0);
  EXPECT_EQ(d[3], a.startVect.x);
  EXPECT_EQ(d[4], a.startVect.y);
  EXPECT_EQ(d[5], a.sweep.rads);
  EXPECT_EQ(d[6], a.sweep.cosine);
  EXPECT_EQ(d[7], a.sweep.sine);
  // The old layout: version, flag word, seam value, the doubles.
  EXPECT_EQ(Store(a, "a.PUT").size(), 5u + 64u);
}

TEST(EArc, RecordRoundTripStoresAgainIdentically) {
  for (const char* path : {"piece.pat", "piece.put"}) {
    for (bool circle : {false, true}) {
      for (bool withSeam : {false, true}) {
        SCOPED_TRACE(std::string(path) + (circle ? " circle" : " arc") +
                     (withSeam ? " seam" : " plain"));
        EArc a = circle ? EArc(point2d(-1.5, 2.25), 3.0) : Arc(point2d(-1.5, 2.25), 3, 30, -200);
        a.SetPlotType(3, false);
        a.SetSelected(true);
        a.SetRoundTrip(true);
        if (withSeam) a.CreateSeam(0.375, seam::SEAM_CONNECTS);
        const Bytes first = Store(a, path);
        // As read from a list of the version that stores the seam width as a double.
        std::unique_ptr<EArc> back = Load<EArc>(first, path, 2);
        EXPECT_EQ(back->center, a.center);
        EXPECT_EQ(back->radius, a.radius);
        EXPECT_EQ(back->startVect, a.startVect);
        EXPECT_EQ(back->sweep.rads, a.sweep.rads);
        EXPECT_EQ(back->IsClosed(), circle);
        EXPECT_EQ(back->GetPlotType(), 3u);
        EXPECT_EQ(back->IsSelected(), std::string(path) == "piece.put");
        EXPECT_EQ(back->HasSeam(), withSeam);
        EXPECT_EQ(Store(*back, path), first);
        if (!withSeam) {
          EXPECT_EQ(back->GetSeam(), nullptr);
          continue;
        }
        SeamArc* s = back->GetSeamArc();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetOwner(), back.get());
        EXPECT_EQ(s->GetWidth(), 0.375);
        EXPECT_EQ(s->IsSeamClosed() != 0, circle);
        EXPECT_EQ(s->GetConnects() != 0, !circle);  // closing drops the neighbour bits
        EXPECT_NEAR(s->radius, 3.0 + (circle ? 0.375 : -0.375), 1e-12);
      }
    }
  }
}

TEST(EArc, LoadingSetsTheSeamsClosedBitFromTheElement) {
  for (bool circle : {false, true}) {
    EArc a = circle ? EArc(point2d(0, 0), 1.0) : Arc(point2d(0, 0), 1, 0, 90);
    a.CreateSeam(0.5, 0);
    Bytes bytes = Store(a, "x.pat");
    // The seam flags stand just before the eight doubles: store the wrong closed bit.
    BYTE& flags = bytes[bytes.size() - 64 - 2];
    flags = static_cast<BYTE>(flags ^ seam::SEAM_CLOSED);
    std::unique_ptr<EArc> back = Load<EArc>(bytes, "x.pat");
    ASSERT_NE(back->GetSeam(), nullptr);
    EXPECT_EQ(back->GetSeam()->IsSeamClosed() != 0, circle);
    EXPECT_EQ(back->GetSeamFlags() & seam::SEAM_CLOSED, circle ? seam::SEAM_CLOSED : 0);
  }
}

TEST(EArc, LoadedFullSweepComesBackClosed) {
  EArc a = Arc(point2d(0, 0), 1, 0, 90);
  a.SetSweep(6.283185);
  ASSERT_FALSE(a.IsClosed());
  std::unique_ptr<EArc> back = Load<EArc>(Store(a, "c.pat"), "c.pat");
  EXPECT_TRUE(back->IsClosed());
  CString text;
  EXPECT_EQ(back->GetNativeData(text), 'C');
  // Below the tolerance the arc stays open.
  a.SetSweep(6.2831);
  EXPECT_FALSE(Load<EArc>(Store(a, "c.pat"), "c.pat")->IsClosed());
}

TEST(EArc, LoadedObjectThroughItsClass) {
  EArc a = Arc(point2d(0, 0), 1, 0, 90);
  a.CreateSeam(0.5, 0);
  std::unique_ptr<CObject> obj = LoadObject(StoreObject(a, "x.pat"), "x.pat", RUNTIME_CLASS(EArc));
  ASSERT_NE(obj, nullptr);
  EArc* back = static_cast<EArc*>(obj.get());
  ExpectPt(back->arc::GetEndPt(), 0, 1);
  ASSERT_NE(back->GetSeamArc(), nullptr);
}

// ---- DXF and native text ----

TEST(EArc, DxfCircleAndArc) {
  const tfm2d shift(0.0, 1.0, 2.0, 1.0, 1.0);
  EArc circle(point2d(1, 2), 1.5);
  EXPECT_EQ(Dxf(circle, shift, false),
            "  0\nCIRCLE\n8\n1\n 62\n3\n 10\n2\n 20\n4\n 40\n1.5\n");

  EArc ccw = Arc(point2d(1, 2), 3, 30, 90);
  EXPECT_EQ(Dxf(ccw, shift, false),
            "  0\nARC\n8\n1\n 62\n3\n 10\n2\n 20\n4\n 40\n3\n 50\n30\n 51\n120\n");
  // Clockwise: group 50 takes the end angle, so the DXF arc still runs counter-clockwise.
  EArc cw(ccw);
  cw.Reverse();
  EXPECT_EQ(Dxf(cw, shift, false),
            "  0\nARC\n8\n1\n 62\n3\n 10\n2\n 20\n4\n 40\n3\n 50\n30\n 51\n120\n");
  // The transform's rotation turns the angles; the radius is written as it is.
  const tfm2d turn(GEOM_PI / 2, 0.0, 0.0, 2.0, 2.0);
  EXPECT_EQ(Dxf(ccw, turn, false),
            "  0\nARC\n8\n1\n 62\n3\n 10\n-4\n 20\n2\n 40\n3\n 50\n120\n 51\n-150\n");
}

TEST(EArc, DxfLayers) {
  struct Case { unsigned plot; bool roundTrip, layered; const char* layer; int color; };
  const Case cases[] = {
      {1, true, false, "8\n1\n", 1}, {1, false, true, "8\n11\n", 1}, {0, false, true, "8\n8\n", 3},
      {2, false, true, "8\n7\n", 2}, {3, false, true, "8\n8\n", 3},
  };
  const tfm2d unity;
  for (const Case& c : cases) {
    EArc circle(point2d(0, 0), 2.0);
    circle.SetPlotType(c.plot, false);
    circle.SetRoundTrip(c.roundTrip);
    EXPECT_EQ(Dxf(circle, unity, c.layered), std::string("  0\nCIRCLE\n") + c.layer + " 62\n" +
                                                 std::to_string(c.color) +
                                                 "\n 10\n0\n 20\n0\n 40\n2\n")
        << c.plot << c.roundTrip << c.layered;
  }
}

// On the cut line an arc is the points along it: its ends turn points, the points
// between curve points.
TEST(EArc, DxfCutLineArcAsItsPoints) {
  EArc a = Arc(point2d(0, 0), 2, 0, 90);
  a.SetPlotType(1, false);
  a.SetRoundTrip(true);
  const tfm2d shift(0.0, 1.0, 0.0, 1.0, 1.0);
  std::istringstream in(Dxf(a, shift, true));
  std::vector<std::pair<int, point2d>> points;
  std::string code, value;
  int layer = 0;
  point2d p;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::atoi(code.c_str());
    if (c == 8) layer = std::atoi(value.c_str());
    if (c == 10) p.x = std::atof(value.c_str());
    if (c == 20) {
      p.y = std::atof(value.c_str());
      points.push_back({layer, p});
    }
  }
  ASSERT_GT(points.size(), 3u);
  EXPECT_EQ(points.front().first, 2);
  EXPECT_EQ(points.back().first, 2);
  ExpectPt(points.front().second, 3, 0, 1e-5);
  ExpectPt(points.back().second, 1, 2, 1e-5);
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    EXPECT_EQ(points[i].first, 3) << i;
    EXPECT_NEAR(points[i].second.DistanceTo(point2d(1, 0)), 2.0, 1e-5) << i;
  }
  // Unlayered, the same arc is an ARC.
  EXPECT_EQ(Dxf(a, shift, false).rfind("  0\nARC\n8\n1\n", 0), 0u);
}

TEST(EArc, NativeText) {
  CString out;
  EXPECT_EQ(EArc(point2d(1, 2), 1.5).GetNativeData(out), 'C');
  EXPECT_EQ(out, "A (1,2) 1.5 0 0");
  EArc a = Arc(point2d(1, 2), 3, 30, 90);
  EXPECT_EQ(a.GetNativeData(out), 'A');
  EXPECT_EQ(out, "A (1,2) 3 30 120 0 0");
  a.Reverse();  // the same span, counter-clockwise order, flagged clockwise
  EXPECT_EQ(a.GetNativeData(out), 'A');
  EXPECT_EQ(out, "A (1,2) 3 30 120 1 0");
  EXPECT_EQ(Arc(point2d(0.1, -1e-7), 12345.678, 170, 20).GetNativeData(out), 'A');
  EXPECT_EQ(out, "A (0.1,-1e-07) 12345.7 170 -170 0 0");
}

// ---- division at the slicer's cut ----

TEST(EArcDivide, FullCircleInHalves) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    EArc c(point2d(0, 0), 1.0);
    if (clockwise) c.Reverse();
    AddNotch(c, 0.5);
    Pieces p(c, 0.0);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.o3, nullptr);
    const double sweep = clockwise ? -180 : 180;
    // Left half from the top down, right half from the bottom up (reversed when clockwise).
    if (clockwise) {
      ExpectArc(p.o1, point2d(0, -1), point2d(0, 1), sweep);
      ExpectArc(p.o2, point2d(0, 1), point2d(0, -1), sweep);
    } else {
      ExpectArc(p.o1, point2d(0, 1), point2d(0, -1), sweep);
      ExpectArc(p.o2, point2d(0, -1), point2d(0, 1), sweep);
    }
    ExpectPt(AsArc(p.o1)->arc::GetMidPt(), -1, 0);
    ExpectPt(AsArc(p.o2)->arc::GetMidPt(), 1, 0);
    EXPECT_EQ(NotchDistances(p.o1), std::vector<double>{0.5});
    EXPECT_EQ(NotchDistances(p.o2), std::vector<double>{0.5});
  }
}

TEST(EArcDivide, OpenArcs) {
  const double s3 = std::sqrt(3.0) / 2.0;
  struct Case {
    const char* what;
    double startDeg, sweepDeg, d;
    int result;
    point2d l1, l2, r1, r2, t1, t2;  // left piece, right piece, remainder (from, to)
    double lSweep, rSweep, tSweep;
  };
  const point2d none;
  const Case cases[] = {
      {"half circle, start right", 0, 180, 0.5, 0,
       point2d(0.5, s3), point2d(-1, 0), point2d(1, 0), point2d(0.5, s3), none, none, 120, 60, 0},
      {"half circle backwards, start left", 180, -180, 0.5, 0,
       point2d(-1, 0), point2d(0.5, s3), point2d(0.5, s3), point2d(1, 0), none, none, -120, -60, 0},
      {"start and end right: remainder", -60, 340, 0, 1,
       point2d(0, 1), point2d(0, -1), Dir(-60), point2d(0, 1), point2d(0, -1), Dir(280), 180, 150, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EArc a = Arc(point2d(0, 0), 1, c.startDeg, c.sweepDeg);
    Pieces p(a, c.d);
    EXPECT_EQ(p.result, c.result);
    ExpectArc(p.o1, c.l1, c.l2, c.lSweep);
    ExpectArc(p.o2, c.r1, c.r2, c.rSweep);
    if (c.result)
      ExpectArc(p.o3, c.t1, c.t2, c.tSweep);
    else
      EXPECT_EQ(p.o3, nullptr);
  }
}

TEST(EArcDivide, StartAndEndLeftShiftsTheMiddlePiecesEnd) {
  // From 120 round the bottom and back over the top to 100 degrees: the right piece
  // ends a quarter of the perimeter tolerance right of the cut.
  EArc a = Arc(point2d(0, 0), 1, 120, 340);
  Pieces p(a, 0.0);
  ASSERT_EQ(p.result, 1);
  ExpectArc(p.o1, Dir(120), point2d(0, -1), 150);
  const point2d shifted = point2d(0.25 * CEntityList::PERIM_PT_TOL, 1.0);
  const point2d onCircle = shifted / shifted.DistanceToOrigin();
  const EArc* right = AsArc(p.o2);
  ExpectPt(right->arc::GetStartPt(), 0, -1);
  ExpectPt(right->arc::GetEndPt(), onCircle.x, onCircle.y);
  ExpectArc(p.o3, point2d(0, 1), Dir(100), 10);
}

TEST(EArcDivide, NotchesFollowTheirPlace) {
  // Half circle of length pi cut at 60 degrees from its start: the right piece runs
  // start -> cut and keeps the near notch; the far one moves on, measured anew.
  EArc a = Arc(point2d(0, 0), 1, 0, 180);
  AddNotch(a, 0.5);
  AddNotch(a, 2.0);
  Pieces p(a, 0.5);
  ASSERT_NE(p.o1, nullptr);
  ASSERT_NE(p.o2, nullptr);
  const std::vector<double> right = NotchDistances(p.o2);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_NEAR(right[0], 0.5, 1e-9);
  const std::vector<double> left = NotchDistances(p.o1);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NEAR(left[0], 2.0 - M_PI / 3.0, 1e-9);
  EXPECT_EQ(a.GetDynEntList().GetCount(), 2);
}

TEST(EArcDivide, PiecesKeepTheirOwnSeams) {
  EArc a = Arc(point2d(0, 0), 1, 0, 180);
  a.CreateSeam(0.25, 0);
  a.SetPlotType(1, false);
  Pieces p(a, 0.5);
  for (entity* piece : {p.o1, p.o2}) {
    const EArc* e = AsArc(piece);
    ASSERT_NE(e->GetSeamArc(), nullptr);
    EXPECT_EQ(e->GetSeamArc()->GetOwner(), e);
    EXPECT_EQ(e->GetPlotType(), 1u);
    e->GetSeamArc()->Validate();
    ExpectPt(e->GetSeamArc()->arc::GetStartPt(), e->arc::GetStartPt().x * 1.25,
             e->arc::GetStartPt().y * 1.25);
  }
}

// Regression: an arc of a sweep below 0.001 that reached across the cut came back as
// no piece at all and was lost.
TEST(EArcDivide, TinySweepAcrossTheCutIsDivided) {
  // Radius 100 centred below the origin: a nearly straight arc from x = 0.025 to -0.025.
  const double half = std::asin(0.00025) * 180 / M_PI;
  EArc a = Arc(point2d(0, -100), 100, 90 - half, 2 * half);
  ASSERT_LT(std::fabs(a.sweep.rads), 0.001);
  Pieces p(a, 0.0);
  EXPECT_EQ(p.result, 0);
  ASSERT_NE(p.o1, nullptr);
  ASSERT_NE(p.o2, nullptr);
  EXPECT_EQ(p.o3, nullptr);
  ExpectPt(AsArc(p.o2)->arc::GetEndPt(), 0, 0, 1e-9);
  ExpectPt(AsArc(p.o1)->arc::GetStartPt(), 0, 0, 1e-9);
  EXPECT_NEAR(p.o1->GetLength() + p.o2->GetLength(), a.GetLength(), 1e-9);
}

namespace {

// An attached element whose extent reaches far to the right of its owner.
class FarTag : public CDynamicEntity {
 public:
  void MinMaxPts(point2d& mn, point2d& mx) const override {
    point2d(5, 0).MinMaxPts(mn, mx);
  }
};

}  // namespace

// Regression: the extent that decides whether to cut includes the seam and the attached
// elements, so an arc whose seam alone crossed the cut was divided at a circle that
// misses the cut (the square root of a negative number).
TEST(EArcDivide, AttachedElementAloneAcrossTheCutKeepsTheArcWhole) {
  EArc a = Arc(point2d(0, 0), 1, 0, 90);
  FarTag* tag = new FarTag;
  a.GetDynEntList().AddTail(tag);
  Pieces p(a, 2.0);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.o2, nullptr);
  EXPECT_EQ(p.o3, nullptr);
  ExpectArc(p.o1, point2d(1, 0), point2d(0, 1), 90);
}

TEST(EArcDivide, SeamAloneAcrossTheCutKeepsTheArcWhole) {
  struct Case { double startDeg, sweepDeg, d; bool left, roundTrip; };
  for (Case c : {Case{0, 90, 1.2, true, false}, Case{0, 180, 1.2, true, true},
                 Case{90, 90, -1.2, false, false}}) {
    EArc a = Arc(point2d(0, 0), 1, c.startDeg, c.sweepDeg);
    a.SetRoundTrip(c.roundTrip);
    a.CreateSeam(0.5, 0);
    point2d lo, hi;
    a.MinMaxPts(lo, hi);
    ASSERT_TRUE(lo.x < c.d - 0.01 && c.d + 0.01 < hi.x);  // the seam straddles
    Pieces p(a, c.d);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.o3, nullptr);
    entity* whole = c.left ? p.o1 : p.o2;
    EXPECT_EQ(c.left ? p.o2 : p.o1, nullptr);
    ExpectArc(whole, a.arc::GetStartPt(), a.arc::GetEndPt(), c.sweepDeg);
    EXPECT_NE(AsArc(whole)->GetSeamArc(), nullptr);
  }
}

// Regression: an arc starting on the cut at the crossing it leaves from made a piece
// of no length, which closed itself into a whole circle.
TEST(EArcDivide, StartOnTheCutMakesNoCircle) {
  // From the bottom of the circle round the right side to (-1, 0).
  EArc a = Arc(point2d(0, 0), 1, -90, 270);
  a.startVect.Set(0, -1);  // exactly on the cut
  ASSERT_EQ(a.arc::GetStartPt().x, 0.0);
  Pieces p(a, 0.0);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.o3, nullptr);
  ExpectArc(p.o2, point2d(0, -1), point2d(0, 1), 180);
  ExpectArc(p.o1, point2d(0, 1), point2d(-1, 0), 90);
  // An end on the second crossing leaves no remainder piece either.
  EArc b = Arc(point2d(0, 0), 1, -60, 330);
  ASSERT_GT(b.arc::GetEndPt().x, -1e-12);  // the end lies (barely) right of this cut
  Pieces q(b, -1e-12);
  EXPECT_EQ(q.result, 0);
  EXPECT_EQ(q.o3, nullptr);
  ExpectArc(q.o2, Dir(-60), point2d(0, 1), 150);
  ExpectArc(q.o1, point2d(0, 1), point2d(0, -1), 180);
}

TEST(EArcDivide, WhollyOnOneSide) {
  EArc a = Arc(point2d(0, 0), 1, 0, 90);
  Pieces left(a, 1.005);
  EXPECT_EQ(left.result, 0);
  EXPECT_NE(left.o1, nullptr);
  EXPECT_EQ(left.o2, nullptr);
  Pieces right(a, -0.5);
  EXPECT_EQ(right.o1, nullptr);
  ExpectArc(right.o2, point2d(1, 0), point2d(0, 1), 90);
}

// ---- element operations ----

TEST(EArc, OffsetIsReversedConcentricWithoutSeam) {
  EArc a = Arc(point2d(0, 0), 2, 0, 90);
  a.CreateSeam(0.5, 0);
  std::unique_ptr<entity> o(a.Offset(0.25));
  ExpectArc(o.get(), point2d(0, 2.25), point2d(2.25, 0), -90);
  EXPECT_NEAR(AsArc(o.get())->radius, 2.25, 1e-12);
  EXPECT_FALSE(o->HasSeam());
  EXPECT_EQ(o->GetSeam(), nullptr);
}

TEST(EArc, TangentLinesRunAlongTravel) {
  EArc a = Arc(point2d(1, 1), 2, 0, 90);
  line l;
  a.GetStartLine(l);
  ExpectPt(l.start, 3, 1);
  ExpectPt(l.end, 3, 3);
  a.GetEndLine(l);
  ExpectPt(l.start, 3, 3);
  ExpectPt(l.end, 1, 3);
  a.Reverse();
  a.GetStartLine(l);
  ExpectPt(l.start, 1, 3);
  ExpectPt(l.end, 3, 3);
  a.GetEndLine(l);
  ExpectPt(l.start, 3, 3);
  ExpectPt(l.end, 3, 1);
}

TEST(EArc, SnapPointsAndDistanceAlong) {
  EArc a = Arc(point2d(1, 1), 2, 0, 90);
  EXPECT_EQ(a.GetSnapBound(), 11);
  const unsigned types[] = {1, 4, 2, 8, 1, 1, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i <= 11; ++i) EXPECT_EQ(a.GetSnapPtType(i), types[i]) << i;
  ExpectPt(a.GetSnapPt(0), 1 + std::sqrt(2.0), 1 + std::sqrt(2.0));
  ExpectPt(a.GetSnapPt(1), 3, 1);
  ExpectPt(a.GetSnapPt(2), 1, 3);
  ExpectPt(a.GetSnapPt(3), 1, 1);
  for (int i = 4; i <= 11; ++i) {
    const point2d p = point2d(1, 1) + Dir(45.0 * (i - 4), 2.0);
    ExpectPt(a.GetSnapPt(i), p.x, p.y);  // also off the arc
  }

  double d = 0;
  a.GetDistanceFromStart(point2d(1, 1) + Dir(45, 5), d);
  EXPECT_NEAR(d, 2 * M_PI / 4, 1e-9);
  a.GetDistanceFromStart(point2d(1, 1) + Dir(-45), d);
  EXPECT_NEAR(d, 2 * 7 * M_PI / 4, 1e-9);
  a.Reverse();  // measured clockwise from (1, 3)
  a.GetDistanceFromStart(point2d(1, 1) + Dir(45), d);
  EXPECT_NEAR(d, 2 * M_PI / 4, 1e-9);
  a.GetDistanceFromStart(point2d(1, 1) + Dir(0), d);
  EXPECT_NEAR(d, M_PI, 1e-9);
}

TEST(EArc, NotchAndButtonPlacement) {
  const double r2 = std::sqrt(2.0);
  point2d pos, normal;
  EArc a = Arc(point2d(0, 0), 2, 0, 90);
  a.GetNotchPlacement(M_PI / 2, false, false, pos, normal);
  ExpectPt(pos, r2, r2);
  ExpectPt(normal, r2 / 2, r2 / 2);  // right of counter-clockwise travel: outwards
  a.GetNotchPlacement(M_PI / 4, true, true, pos, normal);
  ExpectPt(pos, 2 * std::cos(3 * M_PI / 8), 2 * std::sin(3 * M_PI / 8));
  ExpectPt(normal, -std::cos(3 * M_PI / 8), -std::sin(3 * M_PI / 8));
  EArc cw(a);
  cw.Reverse();
  cw.GetNotchPlacement(M_PI / 2, false, false, pos, normal);
  ExpectPt(normal, -r2 / 2, -r2 / 2);  // clockwise: inwards
  a.CreateSeam(0.5, 0);  // a shown seam carries the notch onto it
  a.GetNotchPlacement(M_PI / 2, false, false, pos, normal);
  ExpectPt(pos, 2.5 * r2 / 2, 2.5 * r2 / 2);
  a.GetNotchPlacement(M_PI / 2, false, true, pos, normal);
  ExpectPt(pos, 2.5 * r2 / 2, 2.5 * r2 / 2);
  a.SetShowSeam(false);
  a.GetNotchPlacement(M_PI / 2, false, false, pos, normal);
  ExpectPt(pos, r2, r2);

  angle dir;
  a.GetButtonPlacement(1, 0, pos, dir, 0, 0);
  ExpectPt(pos, r2, r2);
  EXPECT_NEAR(dir.rads, 7 * M_PI / 4, 1e-9);  // across the arc
  a.GetButtonPlacement(3, 2, pos, dir, 0.5, 0.5);
  ExpectPt(pos, 2 * std::cos(M_PI / 2 - 0.25), 2 * std::sin(M_PI / 2 - 0.25));
  // A whole circle with no end distances spaces its buttons evenly round it.
  EArc circle(point2d(0, 0), 2.0);
  for (int i = 0; i < 4; ++i) {
    circle.GetButtonPlacement(4, i, pos, dir, 0, 0);
    ExpectPt(pos, 2 * std::cos(i * M_PI / 2), 2 * std::sin(i * M_PI / 2));
  }
  circle.GetButtonPlacement(4, 1, pos, dir, 0.5, 0);  // an end distance: spaced from it
  const double s = 0.5 + (4 * M_PI - 0.5) / 3;
  ExpectPt(pos, 2 * std::cos(s / 2), 2 * std::sin(s / 2));
}

TEST(EArc, TangentPointsFromALineVertex) {
  EArc a = Arc(point2d(0, 0), 1, 0, 90);
  ELine other(point2d(2, 0), point2d(9, 9));
  other.SetHitCode(1);  // vertex 0: (2, 0)
  CPoly out;
  out.Add(point2d(-9, -9));  // appended, not cleared
  a.GetTangentPts(&other, &out);
  ASSERT_EQ(out.GetSize(), 3);
  // Tangent points from (2, 0) on the unit circle: at +-60 degrees (the whole circle).
  for (int i = 1; i < 3; ++i) {
    EXPECT_NEAR(out[i].x, 0.5, 1e-9);
    EXPECT_NEAR(std::fabs(out[i].y), std::sqrt(3.0) / 2, 1e-9);
  }
  other.SetHitCode(-1);  // no vertex
  a.GetTangentPts(&other, &out);
  EXPECT_EQ(out.GetSize(), 3);
}

TEST(EArc, BreakAtPoint) {
  EArc a = Arc(point2d(0, 0), 1, 0, 180);
  entity* out = nullptr;
  EXPECT_FALSE(a.BreakAtPoint(point2d(0, 1.00002), out));
  EXPECT_EQ(out, nullptr);
  ASSERT_TRUE(a.BreakAtPoint(point2d(0, 1), out));
  std::unique_ptr<entity> k(out);
  ExpectArc(&a, point2d(1, 0), point2d(0, 1), 90);
  ExpectArc(out, point2d(0, 1), point2d(-1, 0), 90);

  // Regression: both parts of a broken circle kept the circle's flag and went on
  // answering as whole circles.
  EArc c(point2d(0, 0), 1.0);
  c.CreateSeam(0.5, 0);
  ASSERT_TRUE(c.BreakAtPoint(point2d(0, 1), out));
  std::unique_ptr<entity> k2(out);
  ExpectArc(&c, point2d(1, 0), point2d(0, 1), 90);
  ExpectArc(out, point2d(0, 1), point2d(1, 0), 270);
  EXPECT_FALSE(c.GetSeam()->IsSeamClosed());
  CPoly poly;
  c.GetPoly(poly, false);
  ExpectPt(poly[poly.GetUpperBound()], 0, 1);
}

TEST(EArc, ExtendOpensACircleAndMovesTheSeam) {
  EArc c(point2d(0, 0), 1.0);
  c.CreateSeam(0.5, 0);
  point2d p(0, 1);
  EXPECT_EQ(c.ExtendTo(&p, 1), 1);
  EXPECT_FALSE(c.IsClosed());
  EXPECT_FALSE(c.GetSeam()->IsValid());
  ExpectPt(c.arc::GetEndPt(), 0, 1);
}

TEST(EArc, HitHandle) {
  tfm2d unity;
  EArc a = Arc(point2d(100, 100), 20, 0, 90);
  EXPECT_EQ(a.HitHandle(CPoint(120, 100), unity), -1);  // not selected
  a.SetSelected(true);
  const CPoint mid = unity.P2P(a.arc::GetMidPt());
  struct Case { int x, y, hit; };
  for (Case c : {Case{120, 100, 1}, Case{118, 98, 1}, Case{123, 100, -1}, Case{100, 120, 2},
                 Case{mid.x, mid.y, 0}, Case{100, 100, 3}, Case{102, 102, 3}, Case{110, 110, -1}}) {
    EXPECT_EQ(a.HitHandle(CPoint(c.x, c.y), unity), c.hit) << c.x << "," << c.y;
  }
  EArc circle(point2d(100, 100), 20.0);
  circle.SetSelected(true);
  EXPECT_EQ(circle.HitHandle(CPoint(120, 100), unity), 0);  // the middle point
  EXPECT_EQ(circle.HitHandle(CPoint(100, 120), unity), -1);
  // The centre wins over the ends of a small arc.
  EArc small = Arc(point2d(100, 100), 1, 0, 90);
  small.SetSelected(true);
  EXPECT_EQ(small.HitHandle(CPoint(101, 100), unity), 3);
}

TEST(EArc, MoveByHandleOrWhole) {
  point2d none(0, 0);
  EArc still = Arc(point2d(0, 0), 1, 0, 90);
  still.CreateSeam(0.5, 0);
  still.Move(none, 0);
  EXPECT_TRUE(still.GetSeam()->IsValid());  // a null move changes nothing

  // Middle handle of a circle: the radius follows the dragged middle point.
  EArc c(point2d(0, 0), 1.0);
  c.SetHitCode(0);
  point2d delta(2, 0);
  c.Move(delta, 0);
  EXPECT_NEAR(c.radius, 3.0, 1e-12);
  ExpectPt(c.center, 0, 0);

  // Middle handle of a half circle from (2, 0) to (0, 0): the height follows.
  EArc h = Arc(point2d(1, 0), 1, 0, 180);
  h.CreateSeam(0.5, 0);
  h.SetHitCode(0);
  delta = point2d(0, 1);
  h.Move(delta, 0);
  ExpectPt(h.arc::GetStartPt(), 2, 0);
  ExpectPt(h.arc::GetEndPt(), 0, 0);
  ExpectPt(h.arc::GetMidPt(), 1, 2);
  EXPECT_FALSE(h.GetSeam()->IsValid());
  // With 0x400 the delta is the new middle point itself.
  delta = point2d(1, 0.5);
  h.Move(delta, 0x400);
  ExpectPt(h.arc::GetMidPt(), 1, 0.5);

  // End handles keep the bulge.
  EArc e = Arc(point2d(1, 0), 1, 0, 180);
  e.SetHitCode(2);
  delta = point2d(-2, 0);
  e.Move(delta, 0);
  ExpectPt(e.arc::GetEndPt(), -2, 0);
  ExpectPt(e.arc::GetStartPt(), 2, 0);
  EXPECT_NEAR(e.sweep.rads, M_PI, 1e-9);

  // No handle, the centre handle or 0x100: the arc and its outline's arc move.
  for (int hit : {-1, 3, 1}) {
    EArc w = Arc(point2d(0, 0), 1, 0, 90);
    w.CreateSeam(0.5, 0);
    w.SetHitCode(hit);
    delta = point2d(1, 2);
    w.Move(delta, hit == 1 ? 0x100 : 0);
    ExpectArc(&w, point2d(2, 2), point2d(1, 3), 90);
    ExpectPt(w.GetSeamArc()->center, 1, 2);
    EXPECT_FALSE(w.GetSeam()->IsValid());
  }
}

TEST(EArc, RotateByHandle) {
  angle quarter(GEOM_PI / 2);
  EArc whole = Arc(point2d(0, 0), 1, 0, 90);
  whole.Rotate(quarter, 0);
  ExpectArc(&whole, point2d(0, 1), point2d(-1, 0), 90);
  EArc start = Arc(point2d(0, 0), 1, 0, 180);
  start.SetHitCode(1);
  start.Rotate(quarter, 0);
  ExpectArc(&start, point2d(0, 1), point2d(-1, 0), 90);
  EArc sweep = Arc(point2d(0, 0), 1, 0, 90);
  sweep.CreateSeam(0.5, 0);
  sweep.SetHitCode(2);
  sweep.Rotate(quarter, 0);
  ExpectArc(&sweep, point2d(1, 0), point2d(-1, 0), 180);
  EXPECT_FALSE(sweep.GetSeam()->IsValid());
}

TEST(EArc, TransformsAndFlips) {
  EArc a = Arc(point2d(0, 0), 1, 0, 90);
  a.CreateSeam(0.25, 0);
  AddNotch(a, 0.5);
  tfm2d twice(0.0, 1.0, 0.0, 2.0, 2.0);
  a.XForm(twice, 0x100);  // the seam width scales with the arc
  ExpectArc(&a, point2d(4, 0), point2d(2, 2), 90);
  EXPECT_EQ(a.GetSeam()->GetWidth(), 0.5);
  EXPECT_DOUBLE_EQ(NotchDistances(&a)[0], 1.0);  // attached elements get the length ratio
  // Mended: whatever the width, the outline follows the arc it belongs to.
  a.GetSeam()->Validate();
  tfm2d shift(0.0, 1.0, 0.0, 1.0, 1.0);
  a.XForm(shift, 0x100);
  EXPECT_FALSE(a.GetSeam()->IsValid());
  a.GetSeam()->Validate();
  ExpectPt(a.GetSeamArc()->center, 3, 0);

  // A mirror reverses an open arc's turn; a circle keeps its own.
  tfm2d mirror(0.0, 0.0, 0.0, 1.0, -1.0);
  EArc m = Arc(point2d(0, 1), 1, 0, 90);
  m.XForm(mirror, 0);
  ExpectArc(&m, point2d(1, -1), point2d(0, -2), -90);
  EArc c(point2d(0, 1), 1.0);
  c.XForm(mirror, 0);
  ExpectPt(c.center, 0, -1);
  EXPECT_GT(c.sweep.rads, 0);
  EXPECT_TRUE(c.IsClosed());

  EArc f = Arc(point2d(0, 1), 1, 0, 90);
  AddNotch(f, 0.25);
  f.HFlip(0, 0);
  ExpectArc(&f, point2d(0, -2), point2d(1, -1), 90);
  auto* n = static_cast<ENotch*>(f.GetDynEntList().GetHead());
  EXPECT_TRUE(n->IsFromEnd());

  EArc p = Arc(point2d(1, 2), 1, 0, 90);
  p.CreateSeam(0.5, 0);
  tfm2d(0.0, 1.0, 1.0, 3.0, 3.0).P2P(p);
  ExpectPt(p.center, 6, 9);
  EXPECT_NEAR(p.radius, 1.0, 1e-12);  // the element form maps the centre only
  EXPECT_TRUE(p.GetSeam()->IsValid());
}

TEST(EArc, SetClosedOpensAndClosesGeometryAndSeam) {
  EArc a = Arc(point2d(0, 0), 1, 0, 90);
  a.CreateSeam(0.5, seam::SEAM_MET);
  a.SetClosed(true);
  EXPECT_TRUE(a.IsClosed());
  EXPECT_TRUE(a.IsClose());
  EXPECT_TRUE(a.GetSeam()->IsSeamClosed());
  EXPECT_FALSE(a.GetSeam()->GetMet());
  a.SetClosed(false);
  EXPECT_FALSE(a.IsClose());
  EXPECT_NEAR(a.sweep.rads, 0.9 * GEOM_2PI, 1e-12);
  EXPECT_FALSE(a.GetSeam()->IsSeamClosed());
}

TEST(EArc, ExtentCountsTheSeam) {
  EArc a = Arc(point2d(0, 0), 2, 0, 90);
  point2d lo, hi;
  a.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, 0);
  ExpectPt(hi, 2, 2);
  a.CreateSeam(0.5, 0);  // valid outline: its own arc
  a.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, 0);
  ExpectPt(hi, 2.5, 2.5);
  a.SetEndPt(point2d(-2, 0));  // invalid: the arc expanded by the width
  a.MinMaxPts(lo, hi);
  ExpectPt(lo, -2.5, 0);
  ExpectPt(hi, 2.5, 2.5);
}

TEST(EArc, PolygonsAndCentre) {
  EArc c(point2d(0, 0), 1.0);
  CPoly poly;
  c.GetPoly(poly, false);
  circle plain(point2d(0, 0), 1.0);
  CPoly expected;
  plain.GetPoly(expected);
  EXPECT_EQ(poly.GetSize(), expected.GetSize());
  c.GetPoly(poly, true);
  plain.GenOutsidePoly(expected);
  EXPECT_EQ(poly.GetSize(), expected.GetSize());
  EArc a = Arc(point2d(0, 0), 1, 0, 90);
  a.GetPoly(poly, false);
  ExpectPt(poly[0], 1, 0);
  ExpectPt(poly[poly.GetUpperBound()], 0, 1);
  ExpectPt(a.GetCenterPt(), 0.5, 0.5);  // of the box, not the circle
  tfm2d unity;
  EXPECT_EQ(a.InRect(CRect(0, 0, 2, 2), unity, 0), 1);
  EXPECT_EQ(a.InRect(CRect(0, 0, 2, 2), unity, 8), 1);
  EXPECT_EQ(a.InRect(CRect(0, 0, 1, 2), unity, 8), 0);
}

TEST(EArc, IntersectWithLinesAndArcs) {
  EArc a = Arc(point2d(0, 0), 1, 0, 180);
  ELine across(point2d(-2, 0.5), point2d(2, 0.5));
  CPoly out;
  EXPECT_EQ(a.Intersect(&across, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 2);
  CPoly back;
  EXPECT_EQ(across.Intersect(&a, 1, back), 2);
  ASSERT_EQ(back.GetSize(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(std::fabs(out[i].x), std::sqrt(0.75), 1e-9);
    EXPECT_NEAR(back[i].y, 0.5, 1e-9);
  }
  EArc other = Arc(point2d(1, 0), 1, 90, 180);
  out.SetSize(0);
  EXPECT_EQ(a.Intersect(&other, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 1);
  ExpectPt(out[0], 0.5, std::sqrt(0.75));
  CPoly zigzag;
  zigzag.Add(point2d(-2, 0.5));
  zigzag.Add(point2d(0, 0.5));
  zigzag.Add(point2d(0, 2));
  EPoly poly(zigzag);
  out.SetSize(0);
  EXPECT_EQ(a.Intersect(&poly, 1, out), 2);
  ASSERT_EQ(out.GetSize(), 2);
  ExpectPt(out[0], -std::sqrt(0.75), 0.5);
  ExpectPt(out[1], 0, 1);
  EXPECT_EQ(a.Intersect(nullptr, 1, out), 0);
}

// ---- drawing ----

namespace {

struct Drawing {
  tfm2d unity;
  ColorDC dc{&unity};
  CRecordDC rec;
  Drawing() { dc.PrepDC(nullptr, nullptr, &rec, false); }
  ~Drawing() { dc.FinishDC(nullptr); }
};

}  // namespace

TEST(EArcDisplay, ArcEllipseLineOrPolyline) {
  Drawing d;
  EArc a = Arc(point2d(100, 100), 20, 0, 90);
  EXPECT_EQ(EArc::Display(&a, d.dc), 1);
  ASSERT_EQ(d.rec.Count(DCOp::Arc), 1);
  const DCRecord* r = d.rec.Last(DCOp::Arc);
  EXPECT_EQ(r->rect, CRect(80, 80, 121, 121));
  ASSERT_EQ(r->points.size(), 2u);
  EXPECT_EQ(r->points[0], CPoint(120, 100));  // counter-clockwise: from the start
  EXPECT_EQ(r->points[1], CPoint(100, 120));
  a.Reverse();
  EArc::Display(&a, d.dc);
  EXPECT_EQ(d.rec.Last(DCOp::Arc)->points[0], CPoint(120, 100));  // clockwise: from the end

  d.rec.Clear();
  EArc circle(point2d(100, 100), 20.0);
  EXPECT_EQ(EArc::Display(&circle, d.dc), 1);
  ASSERT_EQ(d.rec.Count(DCOp::Ellipse), 1);
  EXPECT_EQ(d.rec.Last(DCOp::Ellipse)->rect, CRect(80, 80, 121, 121));
  EXPECT_EQ(d.rec.Last(DCOp::Ellipse)->state.brush.style, BS_NULL);

  // Ends on one device point: a line for a small turn, the whole circle for a large one.
  d.rec.Clear();
  EArc sliver = Arc(point2d(0, 0), 100, 0, 0.1);
  EArc::Display(&sliver, d.dc);
  EXPECT_EQ(d.rec.Count(DCOp::LineTo), 1);
  EArc most = Arc(point2d(0, 0), 100, 0.1, 359.8);
  EArc::Display(&most, d.dc);
  EXPECT_EQ(d.rec.Count(DCOp::Ellipse), 1);
  EXPECT_EQ(d.rec.Count(DCOp::Arc), 0);

  // Below two device units: a diagonal line across the box.
  d.rec.Clear();
  EArc dot(point2d(10, 10), 0.4);
  EXPECT_EQ(EArc::Display(&dot, d.dc), 1);
  ASSERT_EQ(d.rec.Count(DCOp::LineTo), 1);
  EXPECT_EQ(d.rec.Last(DCOp::LineTo)->points.back(), CPoint(11, 11));

  // Far outside the device range: device points, drawn only when visible.
  d.rec.Clear();
  EArc far(point2d(9000, 0), 10.0);
  EXPECT_EQ(EArc::Display(&far, d.dc), 1);
  EXPECT_EQ(d.rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(d.rec.Count(DCOp::Ellipse), 0);
  d.rec.Clear();
  d.rec.SetBounds(CRect(0, 0, 100, 100));
  EXPECT_EQ(EArc::Display(&far, d.dc), 0);
  EXPECT_EQ(d.rec.OutputCount(), 0);
  // A box no device coordinate holds is never converted: still device points.
  d.rec.SetBounds(CRect(-32768, -32768, 32768, 32768));
  EArc huge(point2d(0, 0), 5e8);
  EXPECT_EQ(EArc::Display(&huge, d.dc), 1);
  EXPECT_EQ(d.rec.Count(DCOp::Polyline), 1);
}

TEST(EArcDisplay, ShowHandlesAndSeam) {
  Drawing d;
  EArc a = Arc(point2d(100, 100), 20, 0, 90);
  a.Show(d.dc, true);
  EXPECT_EQ(d.rec.Count(DCOp::Arc), 1);
  EXPECT_EQ(d.rec.Count(DCOp::Rectangle), 0);

  d.rec.Clear();
  a.SetSelected(true);
  a.Show(d.dc, true);
  // Handle squares at the start and the centre, control marks at the end and middle.
  EXPECT_EQ(d.rec.Count(DCOp::Rectangle), 2);
  EXPECT_EQ(d.rec.Count(DCOp::Ellipse), 2);

  d.rec.Clear();
  a.CreateSeam(5, 0);
  a.Show(d.dc, true);
  // The seam's arc and the two lines to the unconnected ends.
  EXPECT_EQ(d.rec.Count(DCOp::Arc), 2);
  EXPECT_EQ(d.rec.Count(DCOp::LineTo), 2);
  d.rec.Clear();
  a.Show(d.dc, false);
  EXPECT_EQ(d.rec.Count(DCOp::Arc), 1);
  EXPECT_EQ(d.rec.OutputCount(), 1);

  d.rec.Clear();
  EArc circle(point2d(100, 100), 20.0);
  circle.CreateSeam(5, 0);
  circle.SetSelected(true);
  circle.Show(d.dc, true);
  // Circle, seam circle and the middle's control mark; only the centre's handle; no
  // lines to a seam that closes on itself.
  EXPECT_EQ(d.rec.Count(DCOp::Ellipse), 3);
  EXPECT_EQ(d.rec.Count(DCOp::Rectangle), 1);
  EXPECT_EQ(d.rec.Count(DCOp::LineTo), 0);

  // The pattern's mirror draws a second arc.
  d.rec.Clear();
  tfm2d mirror(0.0, 0.0, 0.0, -1.0, 1.0);
  mirror.Translate(400, 0);
  d.dc.mirrorTfm = &mirror;
  EArc m = Arc(point2d(100, 100), 20, 0, 90);
  m.Show(d.dc, false);
  ASSERT_EQ(d.rec.Count(DCOp::Arc), 2);
  const DCRecord* image = d.rec.Last(DCOp::Arc);
  EXPECT_EQ(image->rect, CRect(280, 80, 321, 121));
  d.dc.mirrorTfm = nullptr;
}

TEST(EArcDisplay, PrimitiveOfACircleThroughATransform) {
  Drawing d;
  EArc c(point2d(10, 10), 5.0);
  tfm2d shift(0.0, 5.0, 0.0, 1.0, 1.0);
  c.ShowPrimitive(d.dc, shift);
  ASSERT_EQ(d.rec.Count(DCOp::Ellipse), 1);
  EXPECT_EQ(d.rec.Last(DCOp::Ellipse)->rect, CRect(10, 5, 21, 16));
  EArc a = Arc(point2d(100, 100), 20, 0, 90);
  a.ShowPrimitive(d.dc, shift);
  ASSERT_EQ(d.rec.Count(DCOp::Arc), 1);
  EXPECT_NEAR(d.rec.Last(DCOp::Arc)->rect.left, 85, 1);
  EXPECT_NEAR(d.rec.Last(DCOp::Arc)->rect.top, 80, 1);
}

}  // namespace test_earc
