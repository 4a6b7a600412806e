// The dart: apex, anchor and angle from the opening, its record, handles and moves,
// and the legs that fold a neighbour over it for the seam allowance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_edart {
namespace {

using testsupport::ExpectPt;
using testsupport::Load;
using testsupport::Store;

double ReadDouble(const std::vector<BYTE>& bytes, size_t at) {
  double d;
  std::memcpy(&d, bytes.data() + at, sizeof d);
  return d;
}

// A fresh profile for every test: the dart reads its defaults from it.
class DartTest : public testing::Test {
 protected:
  void SetUp() override { SetProfile(std::make_shared<MemorySettings>()); }
  void TearDown() override { SetProfile(std::make_shared<MemorySettings>()); }

  // The dart of the examples: opening (0, 0) to (2, 0), depth 5, back-off 1.
  static std::unique_ptr<EDart> Example() {
    auto d = std::make_unique<EDart>();
    d->SetStartPt(point2d(0, 0));
    d->SetEndPt(point2d(2, 0));
    return d;
  }

  // The dart set between two seamed lines along the x axis.
  struct Chain {
    std::unique_ptr<ELine> previous, next;
    std::unique_ptr<EDart> dart;
  };
  static Chain Seamed(double previousStart, double nextEnd, bool foldTowardsNext) {
    Chain c;
    c.previous = std::make_unique<ELine>(point2d(previousStart, 0), point2d(0, 0));
    c.next = std::make_unique<ELine>(point2d(2, 0), point2d(nextEnd, 0));
    c.previous->CreateSeam(0.5, 0);
    c.next->CreateSeam(0.5, 0);
    c.dart = Example();
    c.dart->SetFoldDir(foldTowardsNext);
    c.dart->ValidateConnectSeam(c.previous.get(), c.next.get());
    return c;
  }
};

// Where the next line (2, 0)-(5, 0), folded over the dart's leg from (1, 5) to (2, 0),
// meets the dart's axis x = 1.
const point2d kFoldCross(1.0, -5.0 / 12.0);

}  // namespace

TEST_F(DartTest, KindRuntimeClassAndSeamOutline) {
  auto d = Example();
  EXPECT_EQ(d->GetEntType(), 10u);
  EXPECT_EQ(d->CanHaveSeam(), 1);
  const CRuntimeClass* cls = CRuntimeClass::FromName("EDart");
  ASSERT_EQ(cls, RUNTIME_CLASS(EDart));
  EXPECT_EQ(cls->m_wSchema, 1u);  // the only element class with schema 1
  // A dart always carries its own outline; without legs it ends at the opening.
  EXPECT_TRUE(d->HasSeam());
  ASSERT_NE(d->GetSeam(), nullptr);
  d->DestroySeam();
  ASSERT_NE(d->GetSeam(), nullptr);
  ExpectPt(d->GetSeam()->StartPt(), 0, 0);
  ExpectPt(d->GetSeam()->EndPt(), 2, 0);
  d->GetSeam()->Validate();
  EXPECT_TRUE(d->GetSeam()->GetConnects());
  EXPECT_TRUE(d->GetSeam()->GetMet());
  CString text = "kept";
  EXPECT_EQ(d->GetNativeData(text), 'P');
  EXPECT_EQ(text, "kept");
}

TEST_F(DartTest, ApexAnchorAndAngle) {
  auto d = Example();
  EXPECT_EQ(d->GetDepth(), 5.0);
  EXPECT_EQ(d->GetAnchorDepth(), 1.0);
  EXPECT_TRUE(d->GetFoldDir());
  EXPECT_EQ(d->GetBackoffPt(), point2d(1, 5));
  ExpectPt(d->GetAnchorPt(), 1, 6, 1e-15);
  EXPECT_EQ(d->GetMidPt(), d->GetAnchorPt());
  EXPECT_NEAR(d->GetAngle(), 0.33029735482925, 1e-13);
  EXPECT_NEAR(d->GetAngle(), 2.0 * std::atan(1.0 / 6.0), 1e-15);
  EXPECT_EQ(d->GetLength(), 2.0);
  // The apex lies to the left of the opening's direction.
  d->SetStartPt(point2d(2, 0));
  d->SetEndPt(point2d(0, 0));
  EXPECT_EQ(d->GetBackoffPt(), point2d(1, -5));
  d->SetDepth(3.0);
  EXPECT_EQ(d->GetBackoffPt(), point2d(1, -3));
  d->SetBackoffDepth(2.0);
  ExpectPt(d->GetAnchorPt(), 1, -5, 1e-15);
}

TEST_F(DartTest, DefaultsComeFromTheProfile) {
  WriteProfileString("User", "DartDepth", "2.5");
  WriteProfileString("User", "DartBackoffDepth", "0.75");
  WriteProfileInt("User", "DartFoldDir", 0);
  EDart d;
  EXPECT_EQ(d.GetDepth(), 2.5);
  EXPECT_EQ(d.GetAnchorDepth(), 0.75);
  EXPECT_FALSE(d.GetFoldDir());
  EXPECT_EQ(d.GetApexMark(), 0u);
  EXPECT_EQ(d.GetApexPoint(), nullptr);
}

TEST_F(DartTest, RecordLayout) {
  auto d = Example();
  const std::vector<BYTE> bytes = Store(*d, "a.pat");
  // Header of 41 bytes, the seam width and flags (a dart always has its outline),
  // the three points, the fold direction, depth, back-off and the opening again.
  ASSERT_EQ(bytes.size(), 41u + 10u + 2u + 48u + 1u + 16u + 32u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[13], 10);  // type code
  EXPECT_EQ(ReadDouble(bytes, 41), 0.0);  // never connected: no width yet
  size_t at = 51;
  EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, 3);
  const double pts[] = {0, 0, 1, 5, 2, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ReadDouble(bytes, at + 2 + 8 * i), pts[i]) << i;
  at += 50;
  EXPECT_EQ(bytes[at], 1);
  const double tail[] = {5, 1, 0, 0, 2, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ReadDouble(bytes, at + 1 + 8 * i), tail[i]) << i;
}

TEST_F(DartTest, RecordReadsBackEqualAndStoresAgainToTheSameBytes) {
  auto d = Example();
  d->SetFoldDir(false);
  d->SetDepth(4.25);
  d->SetBackoffDepth(0.5);
  d->AddPtatApex(1);
  const std::vector<BYTE> first = Store(*d, "a.pat");
  std::unique_ptr<EDart> loaded = Load<EDart>(first, "a.pat");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->GetPoints()[i], d->GetPoints()[i]) << i;
  EXPECT_EQ(loaded->GetDepth(), 4.25);
  EXPECT_EQ(loaded->GetAnchorDepth(), 0.5);
  EXPECT_FALSE(loaded->GetFoldDir());
  EXPECT_EQ(loaded->GetAnchorPt(), d->GetAnchorPt());
  EXPECT_TRUE(loaded->HasSeam());
  ASSERT_NE(loaded->GetSeam(), nullptr);
  EXPECT_EQ(loaded->GetSeam()->GetWidth(), 0.0);
  // Apex mark 1: a point of plot type 1 marks the apex again.
  EXPECT_EQ(loaded->GetApexMark(), 1u);
  ASSERT_NE(loaded->GetApexPoint(), nullptr);
  EXPECT_EQ(loaded->GetApexPoint()->GetPlotType(), 1u);
  EXPECT_EQ(loaded->GetApexPoint()->GetPosition(), d->GetBackoffPt());
  EXPECT_EQ(Store(*loaded, "a.pat"), first);

  // Apex mark 4: no point.
  d->AddPtatApex(4);
  EXPECT_EQ(d->GetApexPoint(), nullptr);
  const std::vector<BYTE> none = Store(*d, "a.pat");
  loaded = Load<EDart>(none, "a.pat");
  EXPECT_EQ(loaded->GetApexPoint(), nullptr);
  EXPECT_EQ(Store(*loaded, "a.pat"), none);
}

TEST_F(DartTest, ConnectedSeamWidthSurvivesTheRecord) {
  Chain c = Seamed(-3, 5, true);
  ASSERT_EQ(c.dart->GetSeam()->GetWidth(), 0.5);
  const std::vector<BYTE> first = Store(*c.dart, "a.pat");
  std::unique_ptr<EDart> loaded = Load<EDart>(first, "a.pat");
  EXPECT_EQ(loaded->GetSeam()->GetWidth(), 0.5);
  EXPECT_EQ(loaded->GetFirstLeg(), nullptr);  // legs come back with the next connection
  EXPECT_EQ(Store(*loaded, "a.pat"), first);
}

TEST_F(DartTest, HandlesAndMoves) {
  auto d = Example();
  tfm2d view(0.0, 0.0, 0.0, 10.0, 10.0);
  auto at = [&](const point2d& p) {
    const CPoint q = view.P2P(p);
    return tagPOINT{q.x, q.y};
  };
  EXPECT_EQ(d->HitHandle(at(point2d(0, 0)), view), -1);  // not selected
  d->SetSelected(true);
  EXPECT_EQ(d->HitHandle(at(point2d(0, 0)), view), 0);
  EXPECT_EQ(d->HitHandle(at(point2d(2, 0)), view), 2);
  EXPECT_EQ(d->HitHandle(at(point2d(1, 5)), view), -1);  // the apex is no handle
  EXPECT_EQ(d->HitHandle(at(point2d(1, 6)), view), 3);
  const CPoint a = view.P2P(point2d(1, 6));
  EXPECT_EQ(d->HitHandle(tagPOINT{a.x + 3, a.y}, view), -1);

  // Dragging the apex sideways keeps it on the axis; only the depth changes.
  d->SetHitCode(1);
  point2d drag(0.7, 1.0);
  d->Move(drag, 0);
  ExpectPt(d->GetBackoffPt(), 1, 6);
  EXPECT_NEAR(d->GetDepth(), 6.0, 1e-12);
  EXPECT_EQ(d->GetAnchorDepth(), 1.0);
  ExpectPt(d->GetMidPt(), 1, 7);

  // The anchor handle carries the apex with it.
  d->SetHitCode(3);
  point2d down(0.3, -2.0);
  d->Move(down, 0);
  ExpectPt(d->GetBackoffPt(), 1, 4);
  ExpectPt(d->GetMidPt(), 1, 5);
  EXPECT_NEAR(d->GetDepth(), 4.0, 1e-12);

  // An opening end moves alone and the apex follows.
  d->SetHitCode(2);
  point2d right(2, 0);
  d->Move(right, 0);
  ExpectPt(d->GetEndPt(), 4, 0);
  ExpectPt(d->GetBackoffPt(), 2, 4);

  d->AddPtatApex(2);
  d->SetHitCode(-1);
  point2d all(1, 1);
  d->Move(all, 0);
  ExpectPt(d->GetStartPt(), 1, 1);
  ExpectPt(d->GetBackoffPt(), 3, 5);
  ExpectPt(d->GetApexPoint()->GetPosition(), 3, 5);
}

TEST_F(DartTest, XFormScalesDepthAndBackoff) {
  auto d = Example();
  tfm2d twice(0.0, 0.0, 0.0, 2.0, 2.0);
  d->XForm(twice, 0);
  EXPECT_NEAR(d->GetDepth(), 10.0, 1e-12);
  EXPECT_NEAR(d->GetAnchorDepth(), 2.0, 1e-12);
  ExpectPt(d->GetBackoffPt(), 2, 10);
  tfm2d shift(0.0, 3.0, -1.0, 1.0, 1.0);
  d->XForm(shift, 0);
  EXPECT_NEAR(d->GetDepth(), 10.0, 1e-12);
  EXPECT_NEAR(d->GetAnchorDepth(), 2.0, 1e-12);
  ExpectPt(d->GetStartPt(), 3, -1);
  ExpectPt(d->GetMidPt(), 5, 11);

  angle quarter(GEOM_PI / 2);
  auto r = Example();
  r->Rotate(quarter, 0);
  EXPECT_NEAR(r->GetStartPt().DistanceTo(r->GetEndPt()), 2.0, 1e-9);
  EXPECT_NEAR(r->GetBackoffPt().DistanceTo(r->GetStartPt().Center(r->GetEndPt())), 5.0, 1e-9);
  EXPECT_NEAR(r->GetMidPt().DistanceTo(r->GetBackoffPt()), 1.0, 1e-9);
}

TEST_F(DartTest, CopiesHaveNoLegsButTheirOwnApexPoint) {
  Chain c = Seamed(-3, 5, true);
  c.dart->AddPtatApex(0);
  ASSERT_NE(c.dart->GetFirstLeg(), nullptr);
  std::unique_ptr<entity> copy(c.dart->Clone());
  auto* d = static_cast<EDart*>(copy.get());
  EXPECT_EQ(d->GetFirstLeg(), nullptr);
  EXPECT_EQ(d->GetSecondLeg(), nullptr);
  ASSERT_NE(d->GetApexPoint(), nullptr);
  EXPECT_NE(d->GetApexPoint(), c.dart->GetApexPoint());
  EXPECT_EQ(d->GetApexPoint()->GetPosition(), point2d(1, 5));
  ASSERT_NE(d->GetSeam(), nullptr);
  EXPECT_NE(d->GetSeam(), c.dart->GetSeam());
  EXPECT_EQ(d->GetHitCode(), -1);
}

// ---- legs ----

TEST_F(DartTest, LegsFoldTheNextElementOverTheDart) {
  Chain c = Seamed(-3, 5, true);
  entity* leg1 = c.dart->GetFirstLeg();
  entity* leg2 = c.dart->GetSecondLeg();
  ASSERT_NE(leg1, nullptr);
  ASSERT_NE(leg2, nullptr);
  // Along the outline: previous, second leg, first leg, next.
  ExpectPt(leg2->GetStartPt(), 0, 0);
  ExpectPt(leg2->GetEndPt(), kFoldCross.x, kFoldCross.y, 1e-9);
  ExpectPt(leg1->GetStartPt(), kFoldCross.x, kFoldCross.y, 1e-9);
  ExpectPt(leg1->GetEndPt(), 2, 0);
  ASSERT_NE(leg1->GetSeam(), nullptr);
  ASSERT_NE(leg2->GetSeam(), nullptr);
  EXPECT_EQ(c.dart->GetSeam()->GetWidth(), 0.5);
  EXPECT_TRUE(leg1->GetSeam()->GetMet());
  EXPECT_TRUE(leg1->GetSeam()->GetConnects());
  // The dart's outline runs from the second leg's outline to the first one's.
  EXPECT_EQ(c.dart->GetSeam()->StartPt(), leg2->GetSeam()->StartPt());
  EXPECT_EQ(c.dart->GetSeam()->EndPt(), leg1->GetSeam()->EndPt());
  // The lines meet their neighbours' outlines at the corners.
  const point2d corner = leg1->GetSeam()->StartPt();
  ExpectPt(leg2->GetSeam()->EndPt(), corner.x, corner.y, 1e-12);
  line l, s;
  c.dart->GetStartLine(s);
  c.dart->GetEndLine(l);
  ExpectPt(s.start, 0, 0);
  ExpectPt(l.end, 2, 0);
  ExpectPt(c.dart->GetSnapPt(4), 2, 0);

  CEntityList ents;
  c.dart->GetDartEnts(ents);
  ASSERT_EQ(ents.GetCount(), 2);
  ExpectPt(ents.GetHeadEntity()->GetStartPt(), 0, 0);  // the fold side first
  ents.DestroyAll();

  CPoly poly;
  c.dart->GetPoly(poly, false);
  ASSERT_EQ(poly.GetSize(), 4);
  ExpectPt(poly[0], kFoldCross.x, kFoldCross.y);
  ExpectPt(poly[3], 0, 0);  // the first leg's points mirrored across the axis
}

TEST_F(DartTest, LegsFoldThePreviousElementTheOtherWay) {
  Chain c = Seamed(-3, 5, false);
  entity* leg1 = c.dart->GetFirstLeg();
  entity* leg2 = c.dart->GetSecondLeg();
  ASSERT_NE(leg1, nullptr);
  ASSERT_NE(leg2, nullptr);
  // Along the outline: previous, first leg, second leg, next.
  ExpectPt(leg1->GetStartPt(), 0, 0);
  ExpectPt(leg1->GetEndPt(), kFoldCross.x, kFoldCross.y, 1e-9);
  ExpectPt(leg2->GetStartPt(), kFoldCross.x, kFoldCross.y, 1e-9);
  ExpectPt(leg2->GetEndPt(), 2, 0);
  EXPECT_EQ(c.dart->GetSeam()->StartPt(), leg1->GetSeam()->StartPt());
  EXPECT_EQ(c.dart->GetSeam()->EndPt(), leg2->GetSeam()->EndPt());
  ExpectPt(c.dart->GetSnapPt(4), 0, 0);
}

// Regression: a previous element too short to reach the axis gave a straight leg that
// started at the folded element's far end, off the opening; the leg must run from the
// opening point on the fold side, as it does when folding towards the next element.
TEST_F(DartTest, ShortNeighboursGetAStraightLegFromTheOpening) {
  for (bool towardsNext : {true, false}) {
    Chain c = Seamed(-0.3, 2.3, towardsNext);
    entity* leg1 = c.dart->GetFirstLeg();
    entity* leg2 = c.dart->GetSecondLeg();
    ASSERT_NE(leg1, nullptr) << towardsNext;
    ASSERT_NE(leg2, nullptr) << towardsNext;
    entity* fromStart = towardsNext ? leg2 : leg1;
    entity* toEnd = towardsNext ? leg1 : leg2;
    ExpectPt(fromStart->GetStartPt(), 0, 0);
    ExpectPt(fromStart->GetEndPt(), kFoldCross.x, kFoldCross.y, 1e-9);
    ExpectPt(toEnd->GetStartPt(), kFoldCross.x, kFoldCross.y, 1e-9);
    ExpectPt(toEnd->GetEndPt(), 2, 0);
    EXPECT_TRUE(leg1->IsKindOf(RUNTIME_CLASS(ELine)));
    ASSERT_NE(leg1->GetSeam(), nullptr);
    EXPECT_EQ(leg1->GetSeam()->GetWidth(), 0.5);
  }
}

TEST_F(DartTest, NoLegsWithoutAFoldableNeighbour) {
  auto d = Example();
  ELine next(point2d(2, 0), point2d(5, 0));
  d->ValidateConnectSeam(nullptr, nullptr);
  EXPECT_EQ(d->GetFirstLeg(), nullptr);
  EDart other;
  d->ValidateConnectSeam(nullptr, &other);  // a dart does not fold over a dart
  EXPECT_EQ(d->GetFirstLeg(), nullptr);
  CPoly square;
  for (const point2d& p : {point2d(2, 0), point2d(3, 0), point2d(3, 1), point2d(2, 0)})
    square.Add(p);
  EPoly closed(square);
  closed.SetClosed(true);
  d->ValidateConnectSeam(nullptr, &closed);
  EXPECT_EQ(d->GetFirstLeg(), nullptr);
  d->SetFoldDir(false);
  d->ValidateConnectSeam(nullptr, &next);  // folds towards the missing previous one
  EXPECT_EQ(d->GetFirstLeg(), nullptr);
  CEntityList list;
  EXPECT_EQ(d->GetSeamEntities(list), nullptr);
  EXPECT_EQ(d->GetRoundTripSeamEntities(list), nullptr);
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(DartTest, CutLineOfSeamedLegs) {
  Chain c = Seamed(-3, 5, true);
  CEntityList list;
  entity* last = c.dart->GetRoundTripSeamEntities(list);
  // The second leg's seam line, then the first leg's: they meet, so no line between.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(last, list.GetTailEntity());
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    EXPECT_TRUE(e->IsRoundTrip());
    EXPECT_FALSE(e->HasSeam());
  }
  EXPECT_EQ(list.GetHeadEntity()->GetStartPt(), c.dart->GetSecondLeg()->GetSeam()->StartPt());
  EXPECT_EQ(list.GetTailEntity()->GetEndPt(), c.dart->GetFirstLeg()->GetSeam()->EndPt());
  list.DestroyAll();

  // The seam elements: the cut line, both legs without seams and three fold lines;
  // the first comes back out of the list.
  std::unique_ptr<entity> first(c.dart->GetSeamEntities(list));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(list.GetCount(), 1 + 2 + 3);
  entity* fold = list.GetTailEntity();
  EXPECT_EQ(fold->GetPlotType(), 2u);
  ExpectPt(fold->GetStartPt(), 1, 5);
  ExpectPt(fold->GetEndPt(), kFoldCross.x, kFoldCross.y, 1e-9);
  list.DestroyAll();
}

TEST_F(DartTest, CutLineOfLegsWithoutSeamsTakesTheLegs) {
  ELine previous(point2d(-3, 0), point2d(0, 0));
  ELine next(point2d(2, 0), point2d(5, 0));
  auto d = Example();
  d->ValidateConnectSeam(&previous, &next);
  ASSERT_NE(d->GetFirstLeg(), nullptr);
  CEntityList list;
  d->GetRoundTripSeamEntities(list);
  ASSERT_EQ(list.GetCount(), 2);
  ExpectPt(list.GetHeadEntity()->GetStartPt(), 0, 0);
  ExpectPt(list.GetTailEntity()->GetEndPt(), 2, 0);
  EXPECT_FALSE(list.GetHeadEntity()->IsRoundTrip());
  list.DestroyAll();
}

// ---- display ----

TEST_F(DartTest, ShowDrawsTheFoldLinesPointsAndHandles) {
  tfm2d view(0.0, 0.0, 0.0, 10.0, 10.0);
  ColorDC dc(&view);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  auto d = Example();
  d->Show(dc, true);
  // Two dash-dot-dot lines to the anchor, the three points as one polyline.
  ASSERT_EQ(rec.Count(DCOp::LineTo), 2);
  EXPECT_EQ(rec.Last(DCOp::LineTo)->state.pen.style, PS_DASHDOTDOT);
  EXPECT_EQ(rec.Last(DCOp::LineTo)->state.pen.color, RGB(165, 165, 0));
  ASSERT_EQ(rec.Count(DCOp::Polyline), 1);
  EXPECT_EQ(rec.Last(DCOp::Polyline)->points.size(), 3u);
  EXPECT_EQ(rec.Last(DCOp::Polyline)->state.bkMode, OPAQUE);
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 0);

  rec.Clear();
  d->SetSelected(true);
  d->Show(dc, true);
  EXPECT_EQ(rec.Last(DCOp::LineTo)->state.pen.color, RGB(255, 255, 0));
  EXPECT_EQ(rec.Count(DCOp::Rectangle), 3);  // start, apex, anchor
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 1);    // the opening end
  dc.FinishDC(nullptr);
}

}  // namespace test_edart
