// Point and handle elements: the cross and its handles, dragging, transforms, division,
// intersections, records, DXF and native text, profile defaults and display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/notch.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/line.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_epoint {
namespace {

using testsupport::Hex;
using testsupport::Load;
using testsupport::ReadAll;
using testsupport::Store;

// Tighter than the shared default: these results are exact but for rounding.
void ExpectPt(const point2d& p, double x, double y, double tol = 1e-12) {
  testsupport::ExpectPt(p, x, y, tol);
}

// Each test starts from the built-in defaults and a profile of its own.
class PointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {EPoint::DEF_SIZE, EPoint::DEF_ANGLE, EPoint::DEF_CHARS[0], EPoint::DEF_CHARS[1]};
    EPoint::DEF_SIZE = 0.5;
    EPoint::DEF_ANGLE = 0.0;
    EPoint::DEF_CHARS[0] = EPoint::DEF_CHARS[1] = ' ';
    settings_ = std::make_shared<MemorySettings>();
    SetProfile(settings_);
  }
  void TearDown() override {
    EPoint::DEF_SIZE = saved_.size;
    EPoint::DEF_ANGLE = saved_.rads;
    EPoint::DEF_CHARS[0] = saved_.c0;
    EPoint::DEF_CHARS[1] = saved_.c1;
    SetProfile(std::make_shared<MemorySettings>());
  }

  struct Saved {
    double size, rads;
    char c0, c1;
  } saved_{};
  std::shared_ptr<MemorySettings> settings_;
};

TEST_F(PointTest, RuntimeClassesAndConstruction) {
  for (const char* name : {"EPoint", "CHandle"}) {
    const CRuntimeClass* cls = CRuntimeClass::FromName(name);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(cls->m_wSchema, 0u);
    EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CObject));
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_NE(dynamic_cast<EPoint*>(made.get()), nullptr);
  }

  EPoint::DEF_SIZE = 1.5;
  EPoint::DEF_ANGLE = 0.25;
  EPoint::DEF_CHARS[0] = 'Q';
  EPoint::DEF_CHARS[1] = '7';
  EPoint p(1, 2);
  EXPECT_EQ(p.GetEntType(), 0u);
  EXPECT_DOUBLE_EQ(p.GetHalfSize(), 0.75);
  EXPECT_DOUBLE_EQ(p.GetRads(), 0.25);
  EXPECT_EQ(p.GetName(), "Q7");
  ExpectPt(p.GetPosition(), 1, 2);

  CHandle h(point2d(3, 4), 5);
  EXPECT_EQ(h.GetEntType(), 15u);
  EXPECT_EQ(h.GetPlotType(), 2u);
  EXPECT_EQ(h.GetHandleType(), 5u);
  EXPECT_EQ(h.GetName(), "Q7");
  h.SetPlotType(1, true);
  EXPECT_EQ(h.GetPlotType(), 2u);
  CHandle plain;
  EXPECT_EQ(plain.GetHandleType(), 0u);
  EXPECT_EQ(plain.GetPlotType(), 2u);

  struct { unsigned given, stored; } types[] = {{0, 0}, {7, 7}, {8, 1}, {9, 1}, {0xFFFFFFFF, 1}};
  for (auto t : types) {
    h.SetHandleType(t.given);
    EXPECT_EQ(h.GetHandleType(), t.stored) << t.given;
  }
}

TEST_F(PointTest, CrossSnapsAndExtent) {
  EPoint p(point2d(1, -2));
  p.SetSize(0.5);
  p.SetDegrees(90);
  EXPECT_DOUBLE_EQ(p.GetLength(), 0.5);
  EXPECT_NEAR(p.GetRads(), GEOM_PI / 2, 1e-9);

  line first, second;
  p.MakeCross(first, second);
  ExpectPt(first.start, 1, -2.25, 1e-9);
  ExpectPt(first.end, 1, -1.75, 1e-9);
  ExpectPt(second.start, 1.25, -2, 1e-9);
  ExpectPt(second.end, 0.75, -2, 1e-9);

  CPoly poly;
  poly.Add(point2d(9, 9));
  p.GetPoly(poly, true);
  ASSERT_EQ(poly.GetSize(), 4);
  ExpectPt(poly[0], 1, -2.25, 1e-9);
  ExpectPt(poly[1], 1, -1.75, 1e-9);
  ExpectPt(poly[2], 0.75, -2, 1e-9);
  ExpectPt(poly[3], 1.25, -2, 1e-9);

  ExpectPt(p.GetEndPt(), 1, -1.75, 1e-9);  // the arm end
  ExpectPt(p.GetStartPt(), 1, -2);
  ExpectPt(p.GetCenterPt(), 1, -2);
  ExpectPt(p.PointAtFrac(0.7), 1, -2);
  EXPECT_EQ(p.GetSnapBound(), 1);
  ExpectPt(p.GetSnapPt(0), 1, -1.75, 1e-9);
  ExpectPt(p.GetSnapPt(1), 1, -2);
  EXPECT_EQ(p.GetSnapPtType(0), 2u);
  EXPECT_EQ(p.GetSnapPtType(1), 8u);

  point2d lo, hi;
  p.MinMaxPts(lo, hi);
  ExpectPt(lo, 0.75, -2.25);
  ExpectPt(hi, 1.25, -1.75);
  // Nearest stroke: 0.5 right of the position is 0.25 beyond the horizontal arm's end.
  EXPECT_NEAR(p.DistanceTo(point2d(1.5, -2)), 0.25, 1e-9);
  EXPECT_NEAR(p.DistanceTo(point2d(1.1, -1.9)), 0.1, 1e-9);

  EXPECT_EQ(p.CanClose(), 0);
  EXPECT_EQ(p.CanHaveSeam(), 0);
  EXPECT_EQ(p.ExtendTo(&lo, 1), 0);
  EXPECT_EQ(p.Offset(0.5), nullptr);
  p.SetEndPt(point2d(4, 4));
  ExpectPt(p.GetPosition(), 4, 4);
}

TEST_F(PointTest, DraggingMovesOrResizes) {
  struct Case {
    int hit;
    unsigned mode;
    double dx;
    bool moves;
    double size;
  } cases[] = {
      {0, 0, -1.0, false, 0.15},  // clamped below
      {0, 0, 30.0, false, 24.0},  // clamped above
      {0, 0, 0.2, false, 0.7},
      {-1, 0, 0.2, true, 0.5},
      {1, 0, 0.2, true, 0.5},
      {0, 0x100, 0.2, true, 0.5},
  };
  for (const Case& c : cases) {
    EPoint p(1, 1);
    p.SetHitCode(c.hit);
    point2d delta(c.dx, 0.5);
    p.Move(delta, c.mode);
    EXPECT_DOUBLE_EQ(p.GetLength(), c.size) << c.hit << " " << c.dx;
    if (c.moves)
      ExpectPt(p.GetPosition(), 1 + c.dx, 1.5);
    else
      ExpectPt(p.GetPosition(), 1, 1);
  }
}

TEST_F(PointTest, RotateFlipAndTransform) {
  EPoint p(2, 3);
  angle a(5.0);
  p.Rotate(a, 0);
  p.Rotate(a, 0);
  EXPECT_DOUBLE_EQ(p.GetRads(), NormalizeRads2Pi(10.0));
  ExpectPt(p.GetPosition(), 2, 3);
  p.SetDegrees(-450);  // by whole steps of 720 degrees
  EXPECT_NEAR(p.GetDegrees(), 270, 1e-9);
  p.SetDegrees(-300);
  EXPECT_NEAR(p.GetDegrees(), -300, 1e-9);

  // Flip about y = 1: the position mirrors, the angle is negated, attached elements reversed.
  EPoint f(2, 3);
  f.SetDegrees(30);
  auto* n = new ENotch(0.1, &f);
  f.GetDynEntList().AddTail(n);
  const bool fromEnd = n->IsFromEnd();
  f.HFlip(1.0, 0);
  ExpectPt(f.GetPosition(), 2, -1);
  EXPECT_NEAR(f.GetDegrees(), -30, 1e-9);
  EXPECT_NE(n->IsFromEnd(), fromEnd);

  // A turn of a quarter about the origin, then a shift: the size stays, the
  // attached elements keep their scale.
  EPoint t(1, 0);
  t.SetSize(2);
  t.SetDegrees(10);
  auto* m = new ENotch(0.4, &t);
  t.GetDynEntList().AddTail(m);
  tfm2d tf;
  tf.Rotate(GEOM_PI / 2);
  tf.Translate(5, 0);
  t.XForm(tf, 0);
  ExpectPt(t.GetPosition(), 5, 1, 1e-9);
  EXPECT_NEAR(t.GetRads(), NormalizeRads2Pi(10 * DEG_TO_RAD + GEOM_PI / 2), 1e-12);
  EXPECT_DOUBLE_EQ(t.GetLength(), 2.0);
  EXPECT_DOUBLE_EQ(m->GetDistance(), 0.4);

  // The transform's element form maps the position alone.
  EPoint q(1, 0);
  q.SetDegrees(10);
  tf.P2P(q);
  ExpectPt(q.GetPosition(), 5, 1, 1e-9);
  EXPECT_NEAR(q.GetDegrees(), 10, 1e-9);
}

TEST_F(PointTest, HitHandleBoxes) {
  // 100 device units to the inch; the position at (100, 100), the arm end at (150, 100).
  const tfm2d t(0.0, 0.0, 0.0, 100.0, 100.0);
  EPoint p(1, 1);
  p.SetSize(1.0);
  const CPoint pos = t.P2P(point2d(1, 1));
  const CPoint arm = t.P2P(point2d(1.5, 1));
  EXPECT_EQ(p.HitHandle(tagPOINT{pos.x, pos.y}, t), -1);  // unselected
  p.SetSelected(true);
  struct Case {
    CPoint at;
    int want;
  } cases[] = {
      {pos, 1}, {CPoint(pos.x - 2, pos.y - 2), 1}, {CPoint(pos.x + 2, pos.y + 2), 1},
      {CPoint(pos.x + 3, pos.y), -1}, {CPoint(pos.x, pos.y - 3), -1},
      {arm, 0}, {CPoint(arm.x + 2, arm.y - 2), 0}, {CPoint(arm.x - 3, arm.y), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(p.HitHandle(tagPOINT{c.at.x, c.at.y}, t), c.want) << c.at.x << "," << c.at.y;

  // A handle under both boxes is the position.
  EPoint tiny(1, 1);
  tiny.SetSize(0.02);
  tiny.SetSelected(true);
  EXPECT_EQ(tiny.HitHandle(tagPOINT{pos.x + 1, pos.y}, t), 1);
}

TEST_F(PointTest, DivideSendsThePointWhole) {
  // Position x = 1, extent 0.75 to 1.25.
  struct Case {
    double x;
    int side;  // 1 left, 2 right
  } cases[] = {{1.3, 1}, {1.1, 1}, {1.0, 1}, {0.9, 2}, {0.7, 2}, {1.245, 1}, {0.755, 2}};
  for (const Case& c : cases) {
    EPoint p(1, 0);
    entity *a = nullptr, *b = nullptr, *rest = nullptr;
    EXPECT_EQ(p.Divide(a, b, rest, c.x), 0);
    std::unique_ptr<entity> ua(a), ub(b);
    EXPECT_EQ(rest, nullptr);
    EXPECT_EQ(a != nullptr, c.side == 1) << c.x;
    EXPECT_EQ(b != nullptr, c.side == 2) << c.x;
    entity* got = a ? a : b;
    ASSERT_NE(dynamic_cast<EPoint*>(got), nullptr);
    ExpectPt(static_cast<EPoint*>(got)->GetPosition(), 1, 0);
  }
}

TEST_F(PointTest, IntersectionsOrTheStrokeCodes) {
  // Cross at the origin, arms of 1. The segment on x + y = 0.5 crosses the horizontal
  // stroke inside both and the vertical stroke's line at (0, 0.5), off the segment.
  EPoint p(0, 0);
  p.SetSize(2);
  CPoly seg;
  seg.Add(point2d(0.4, 0.1));
  seg.Add(point2d(0.6, -0.1));

  CPoly out;
  EXPECT_EQ(seg.Intersect(&p, 0, out), 4 | 2);
  ASSERT_EQ(out.GetSize(), 2);
  ExpectPt(out[0], 0.5, 0, 1e-9);
  ExpectPt(out[1], 0, 0.5, 1e-9);
  out.SetSize(0);
  EXPECT_EQ(seg.Intersect(&p, 1, out), 4);
  ASSERT_EQ(out.GetSize(), 1);
  // The polygon may be its own output.
  CPoly self(seg);
  EXPECT_EQ(self.Intersect(&p, 0, self), 6);
  EXPECT_EQ(self.GetSize(), 4);

  // As an element, the strokes come first: off the other line is code 3.
  ELine l(point2d(0.4, 0.1), point2d(0.6, -0.1));
  out.SetSize(0);
  EXPECT_EQ(p.Intersect(&l, 0, out), 4 | 3);
  EXPECT_EQ(out.GetSize(), 2);
  out.SetSize(0);
  EXPECT_EQ(p.Intersect(&l, 1, out), 4);
  EXPECT_EQ(out.GetSize(), 1);

  // A stroke parallel to the line hides nothing the other stroke found.
  ELine level(point2d(-2, 0.5), point2d(2, 0.5));
  out.SetSize(0);
  EXPECT_EQ(p.Intersect(&level, 0, out), 4);
  ASSERT_EQ(out.GetSize(), 1);
  ExpectPt(out[0], 0, 0.5, 1e-9);
  EPoint other(0, 0.5);
  EXPECT_EQ(p.Intersect(&other, 0, out), 0);  // no line kind: nothing
}

// ---- records ----

// Version 2, flags, type, hit code -1, the style bytes, plot type 2, 10001 and an
// empty attached list.
const char kHeaderType0[] =
    "02" "00000000" "00000000" "00000000" "00000000" "FFFFFFFF" "00000000"
    "02000000" "00000000" "00000000" "1127" "0000";
const char kHeaderType15[] =
    "02" "00000000" "00000000" "00000000" "0F000000" "FFFFFFFF" "00000000"
    "02000000" "00000000" "00000000" "1127" "0000";

TEST_F(PointTest, PointRecord) {
  EPoint p(1.0, -2.5);
  p.SetSize(0.5);  // half size 0.25 is what is stored
  angle a(0.5);
  p.Rotate(a, 0);
  p.SetName("P1");
  p.SetPlotType(2, false);
  const std::vector<BYTE> bytes = Store(p, "a.pat");
  EXPECT_EQ(Hex(bytes), std::string(kHeaderType0) +
                            "000000000000F03F" "00000000000004C0"  // x, y
                            "000000000000D03F" "000000000000E03F"  // half size, angle
                            "5031");                               // name
  std::unique_ptr<EPoint> back = Load<EPoint>(bytes, "a.pat");
  ExpectPt(back->GetPosition(), 1.0, -2.5);
  EXPECT_DOUBLE_EQ(back->GetHalfSize(), 0.25);
  EXPECT_DOUBLE_EQ(back->GetRads(), 0.5);
  EXPECT_EQ(back->GetName(), "P1");
  EXPECT_EQ(back->GetPlotType(), 2u);
  EXPECT_EQ(Store(*back, "a.pat"), bytes);

  // A seam flag travels in the header once, and is gone after loading or storing.
  EPoint s(0, 0);
  s.SetSeam(true);
  s.SetSeamWidth(0.5);
  const std::vector<BYTE> seamed = Store(s, "a.pat");
  EXPECT_EQ(seamed.size(), bytes.size() + 10);
  EXPECT_FALSE(s.HasSeam());
  std::unique_ptr<EPoint> plain = Load<EPoint>(seamed, "a.pat");
  EXPECT_FALSE(plain->HasSeam());
  EXPECT_EQ(Store(*plain, "a.pat").size(), bytes.size());
}

TEST_F(PointTest, HandleRecord) {
  CHandle h(3.0, 4.0, 5);
  const std::vector<BYTE> bytes = Store(h, "a.pat");
  EXPECT_EQ(Hex(bytes), std::string(kHeaderType15) +
                            "0000000000000840" "0000000000001040"
                            "000000000000D03F" "0000000000000000" "2020"
                            "0F000000" "05000000");  // type code, handle type
  std::unique_ptr<CHandle> back = Load<CHandle>(bytes, "a.pat");
  EXPECT_EQ(back->GetHandleType(), 5u);
  EXPECT_EQ(back->GetEntType(), 15u);
  EXPECT_EQ(Store(*back, "a.pat"), bytes);

  // The stored type code and handle type are taken as they stand.
  std::vector<BYTE> odd = bytes;
  odd[odd.size() - 8] = 3;
  odd[odd.size() - 4] = 9;
  std::unique_ptr<CHandle> taken = Load<CHandle>(odd, "a.pat");
  EXPECT_EQ(taken->GetEntType(), 3u);
  EXPECT_EQ(taken->GetHandleType(), 9u);
}

TEST_F(PointTest, DxfEntity) {
  const std::string path = testing::TempDir() + "epoint_dxf.txt";
  const tfm2d shift(0.0, 1.0, 2.0, 1.0, 1.0);
  struct Case {
    unsigned plot;
    bool layered;
    bool handle;
    const char* text;
  } cases[] = {
      {0, false, false, "  0\nPOINT\n  8\n1\n 62\n3\n 10\n2\n 20\n4\n"},
      {2, false, false, "  0\nPOINT\n  8\n1\n 62\n2\n 10\n2\n 20\n4\n"},
      {1, false, false, "  0\nPOINT\n  8\n1\n 62\n1\n 10\n2\n 20\n4\n"},
      {1, true, false, "  0\nPOINT\n  8\n13\n 62\n1\n 10\n2\n 20\n4\n"},
      {0, true, false, "  0\nPOINT\n  8\n13\n 62\n3\n 10\n2\n 20\n4\n"},
      {2, true, false, ""},
      {0, false, true, "  0\nPOINT\n  8\n1\n 62\n2\n 10\n2\n 20\n4\n"},
      {0, true, true, ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<EPoint> p(c.handle ? new CHandle(1, 2, 0) : new EPoint(1, 2));
    p->SetPlotType(c.plot, false);
    p->SetRoundTrip(true);
    {
      CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      p->WriteDXF(file, shift, c.layered);
    }
    EXPECT_EQ(ReadAll(path), c.text) << c.plot << c.layered << c.handle;
  }
  std::remove(path.c_str());
}

TEST_F(PointTest, NativeText) {
  CString out;
  EPoint p(1, 2);
  p.SetName("P1");
  EXPECT_EQ(p.GetNativeData(out), '+');
  EXPECT_EQ(out, "A P1 (1,2) 0.5 0 0 0");

  EPoint q(-0.125, 1e-7);
  q.SetName(CString("\0\0", 2));
  q.SetSize(3);
  q.SetDegrees(-90);
  EXPECT_EQ(q.GetName(), "  ");
  q.GetNativeData(out);
  EXPECT_EQ(out, "A    (-0.125,1e-07) 3 -90 0 0");
  q.SetName("%");  // one character: the second is a blank
  q.GetNativeData(out);
  EXPECT_EQ(out, "A %  (-0.125,1e-07) 3 -90 0 0");
  CHandle h(1, 2, 3);  // a handle writes the point's line
  EXPECT_EQ(h.GetNativeData(out), '+');
  EXPECT_EQ(out, "A    (1,2) 0.5 0 0 0");
}

TEST_F(PointTest, ProfileDefaults) {
  // Nothing stored: the built-in fallback keeps the defaults.
  EPoint::ReadDefaults();
  EXPECT_DOUBLE_EQ(EPoint::DEF_SIZE, 0.5);
  EXPECT_DOUBLE_EQ(EPoint::DEF_ANGLE, 0.0);
  EXPECT_EQ(EPoint::DEF_CHARS[0], ' ');
  EXPECT_EQ(EPoint::DEF_CHARS[1], ' ');

  struct Case {
    const char* text;
    double size, degrees;
    const char* name;
  } cases[] = {
      {"1.25,45.000000,AB", 1.25, 45, "AB"},
      {"1.25,45.000000AB", 1.25, 45, "AB"},  // as SetDefaults writes it
      {"0.75,-30.5,  ", 0.75, -30.5, "  "},
      {"2", 2, 0, " 2"},  // no comma: no angle
  };
  for (const Case& c : cases) {
    settings_->WriteString("Defaults", "Plotpoint", c.text);
    EPoint::ReadDefaults();
    EXPECT_DOUBLE_EQ(EPoint::DEF_SIZE, c.size) << c.text;
    EXPECT_DOUBLE_EQ(EPoint::DEF_ANGLE, c.degrees * DEG_TO_RAD) << c.text;
    EXPECT_EQ(std::string(EPoint::DEF_CHARS, 2), c.name) << c.text;
  }

  EPoint::SetDefaults(1.25, 45, "XYZ");
  EXPECT_EQ(settings_->GetString("Defaults", "Plotpoint", ""), "1.25,45.000000XY");
  EXPECT_DOUBLE_EQ(EPoint::DEF_ANGLE, 45 * DEG_TO_RAD);
  EPoint made;
  EXPECT_EQ(made.GetName(), "XY");
  EXPECT_DOUBLE_EQ(made.GetLength(), 1.25);
  EXPECT_NEAR(made.GetDegrees(), 45, 1e-9);
  // A one-letter name is written with its blank, so it reads back as it was meant.
  EPoint::SetDefaults(0.5, 0, "Z");
  EXPECT_EQ(settings_->GetString("Defaults", "Plotpoint", ""), "0.5,0.000000Z ");
  EPoint::DEF_CHARS[0] = '?';
  EPoint::ReadDefaults();
  EXPECT_EQ(std::string(EPoint::DEF_CHARS, 2), "Z ");
}

TEST_F(PointTest, CopiesAndHandleClone) {
  EPoint p(1, 2);
  p.SetName("AB");
  p.SetSize(2);
  p.SetDegrees(20);
  p.SetPlotType(3, false);
  p.SetHitCode(1);
  EPoint copy(p);
  EXPECT_EQ(copy.GetHitCode(), -1);
  std::unique_ptr<entity> c(p.Clone());
  EPoint assigned;
  assigned = p;
  EXPECT_EQ(assigned.GetHitCode(), -1);
  for (const EPoint* e : {&copy, static_cast<EPoint*>(c.get()), &assigned}) {
    ExpectPt(e->GetPosition(), 1, 2);
    EXPECT_EQ(e->GetName(), "AB");
    EXPECT_DOUBLE_EQ(e->GetLength(), 2);
    EXPECT_DOUBLE_EQ(e->GetRads(), p.GetRads());
    EXPECT_EQ(e->GetPlotType(), 3u);
  }

  CHandle h(2.5, -1, 6);
  h.SetSelected(true);
  h.SetName("HH");
  h.SetSize(4);
  std::unique_ptr<entity> hc(h.Clone());
  auto* hh = dynamic_cast<CHandle*>(hc.get());
  ASSERT_NE(hh, nullptr);
  EXPECT_FALSE(hh->IsSelected());
  ExpectPt(hh->GetHandlePt(), 2.5, -1);
  EXPECT_EQ(hh->GetHandleType(), 6u);
  EXPECT_EQ(hh->GetEntType(), 15u);
  EXPECT_EQ(hh->GetPlotType(), 2u);
  EXPECT_EQ(hh->GetName(), "  ");
  EXPECT_DOUBLE_EQ(hh->GetLength(), 0.5);
  CHandle ha;
  ha = h;
  EXPECT_EQ(ha.GetHandleType(), 6u);
  EXPECT_EQ(ha.GetName(), "HH");
  CHandle hcopy(h);
  EXPECT_EQ(hcopy.GetHandleType(), 6u);
  EXPECT_EQ(hcopy.GetEntType(), 15u);

  // Hit test: within 4 join tolerances times the scale on both axes.
  const double reach = 4 * CPoly::JOIN_TOL * 2.0;
  EXPECT_EQ(h.HitTest(point2d(2.5 + reach * 0.99, -1 - reach * 0.99), 2.0), 1);
  EXPECT_EQ(h.HitTest(point2d(2.5 + reach * 1.01, -1), 2.0), 0);
  EXPECT_EQ(h.HitTest(point2d(2.5, -1 + reach * 1.01), 2.0), 0);
  EXPECT_EQ(h.HitTest(point2d(2.5 + reach * 0.99, -1), 1.0), 0);
}

// ---- display ----

class PointShowTest : public PointTest {
 protected:
  PointShowTest() : tfm(0.0, 0.0, 0.0, 100.0, 100.0), dc(&tfm) {}
  void SetUp() override {
    PointTest::SetUp();
    dc.PrepDC(nullptr, nullptr, &rec, false);
    dc.Painting();
  }
  void TearDown() override {
    dc.FinishDC(nullptr);
    PointTest::TearDown();
  }
  std::vector<std::pair<CPoint, CPoint>> Lines() const {
    std::vector<std::pair<CPoint, CPoint>> out;
    for (const DCRecord* r : rec.Find(DCOp::LineTo)) out.push_back({r->points[0], r->points[1]});
    return out;
  }
  std::vector<std::pair<CPoint, CPoint>> Cross(const EPoint& p, const tfm2d* mirror = nullptr) const {
    line a, b;
    p.MakeCross(a, b);
    if (mirror) {
      mirror->L2L(a, a);
      mirror->L2L(b, b);
    }
    return {{tfm.P2P(a.start), tfm.P2P(a.end)}, {tfm.P2P(b.start), tfm.P2P(b.end)}};
  }

  tfm2d tfm;
  CRecordDC rec;
  ColorDC dc;
};

TEST_F(PointShowTest, PlotPointWithName) {
  EPoint p(1, 2);
  p.SetName("P1");
  p.SetDegrees(30);
  p.Show(dc, true);
  EXPECT_EQ(Lines(), Cross(p));
  const DCRecord* text = rec.Last(DCOp::TextOut);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "P1");
  EXPECT_EQ(text->points[0], tfm.P2P(point2d(1, 2)));
  EXPECT_EQ(text->state.textAlign, unsigned(TA_BASELINE));
  EXPECT_NEAR(text->state.font.lfEscapement, 300, 1);  // tenths of a degree
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 0);

  // The name shows from a height of 9 device units (0.9 of the half size, rounded).
  for (double size : {0.19, 0.18}) {
    EPoint small(1, 2);
    small.SetSize(size);
    rec.Clear();
    small.Show(dc, true);
    EXPECT_EQ(rec.Count(DCOp::TextOut), size > 0.185 ? 1 : 0) << size;
    EXPECT_EQ(Lines().size(), 2u);
  }
  dc.SetFast(true);
  rec.Clear();
  p.Show(dc, true);
  EXPECT_EQ(rec.Count(DCOp::TextOut), 0);
  EXPECT_EQ(Lines().size(), 2u);
  dc.SetFast(false);

  // While printing the name is black, and the text colour comes back afterwards.
  rec.SetPrinting(true);
  p.SetPlotType(2, false);
  rec.Clear();
  p.Show(dc, true);
  text = rec.Last(DCOp::TextOut);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->state.textColor, RGB(0, 0, 0));
  EXPECT_EQ(rec.Records().back().state.textColor, dc.GetColor(2));
  rec.SetPrinting(false);
}

TEST_F(PointShowTest, CutPointsGetARingAndMirrors) {
  EPoint p(1, 2);
  p.SetSize(0.5);
  p.SetPlotType(1, false);
  p.SetSelected(true);
  tfm2d mirror(0.0, 0.0, 0.0, -1.0, 1.0);  // about the y axis
  dc.mirrorTfm = &mirror;
  p.Show(dc, true);
  dc.mirrorTfm = nullptr;

  std::vector<std::pair<CPoint, CPoint>> want = Cross(p);
  for (auto& l : Cross(p, &mirror)) want.push_back(l);
  EXPECT_EQ(Lines(), want);
  EXPECT_EQ(rec.Count(DCOp::TextOut), 0);
  std::vector<const DCRecord*> ellipses = rec.Find(DCOp::Ellipse);
  ASSERT_EQ(ellipses.size(), 3u);  // ring, mirrored ring, control mark
  const CPoint c = tfm.P2P(point2d(1, 2)), mc = tfm.P2P(point2d(-1, 2));
  EXPECT_EQ(ellipses[0]->rect, CRect(c.x - 25, c.y - 25, c.x + 25, c.y + 25));
  EXPECT_EQ(ellipses[1]->rect, CRect(mc.x - 25, mc.y - 25, mc.x + 25, mc.y + 25));
  EXPECT_EQ(ellipses[2]->rect, CRect(c.x - 2, c.y - 2, c.x + 2, c.y + 2));

  // Without showControl, or unselected, no control mark.
  rec.Clear();
  p.Show(dc, false);
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 1);
  p.SetSelected(false);
  rec.Clear();
  p.Show(dc, true);
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 1);
  // In fast drawing the ring stays and a held handle shows its mark.
  dc.SetFast(true);
  p.SetHitCode(0);
  rec.Clear();
  p.Show(dc, true);
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 2);
  dc.SetFast(false);
}

TEST_F(PointShowTest, PrimitiveAndHandles) {
  EPoint p(1, 2);
  p.SetSize(1);
  tfm2d shift(0.0, 3.0, 0.0, 1.0, 1.0);
  p.ShowPrimitive(dc, shift);
  EPoint moved(4, 2);
  moved.SetSize(1);
  EXPECT_EQ(Lines(), Cross(moved));
  ExpectPt(p.GetPosition(), 1, 2);

  // A handle is a square while selected and nothing else, attached elements neither.
  CHandle h(1, 2, 3);
  h.GetDynEntList().AddTail(new ENotch(0.1, &h));
  rec.Clear();
  h.Show(dc, true);
  EXPECT_EQ(rec.OutputCount(), 0);
  h.SetSelected(true);
  h.Show(dc, false);
  EXPECT_EQ(rec.OutputCount(), 1);
  const CPoint c = tfm.P2P(point2d(1, 2));
  ASSERT_EQ(rec.Count(DCOp::Rectangle), 1);
  EXPECT_EQ(rec.Last(DCOp::Rectangle)->rect, CRect(c.x - 2, c.y - 2, c.x + 3, c.y + 3));
  dc.SetFast(true);
  rec.Clear();
  h.Show(dc, true);
  EXPECT_EQ(rec.OutputCount(), 0);
  dc.SetFast(false);
}

}  // namespace

}  // namespace test_epoint
