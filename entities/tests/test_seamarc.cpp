// The arc's seam outline: the offset arc, its connector lines, and the corners it
// makes with neighbouring lines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/seamarc.h"
#include "entities/tests/elementsupport.h"
#include "geometry/line.h"
#include "geometry/tfm2d.h"

namespace test_seamarc {
namespace {

using testsupport::Arc;
using testsupport::Dir;
using testsupport::ExpectPt;

// Direction of p seen from the origin, in degrees.
double DegreesOf(const point2d& p) { return std::atan2(p.y, p.x) * 180.0 / M_PI; }

// A quarter circle about the origin, radius 10, from (10, 0) to (0, 10) counter-
// clockwise, whose outline lies outside it; a line arrives at its start and one leaves
// its end. All three carry seams of width 1.
struct ArcBetweenLines {
  ELine before;
  EArc a;
  ELine after;
  ArcBetweenLines(point2d from, point2d to)
      : before(from, point2d(10, 0)), a(Arc(point2d(0, 0), 10, 0, 90)), after(point2d(0, 10), to) {
    before.CreateSeam(1, 0);
    a.CreateSeam(1, 0);
    after.CreateSeam(1, 0);
  }
  void Connect() {
    before.ValidateConnectSeam(nullptr, &a);
    a.ValidateConnectSeam(&before, &after);
    after.ValidateConnectSeam(&a, nullptr);
  }
  SeamArc& S() { return *a.GetSeamArc(); }
};

}  // namespace

TEST(SeamArcOutline, OffsetToTheRightOfTravel) {
  EArc ccw = Arc(point2d(1, 1), 2, 30, 90);
  ccw.CreateSeam(0.5, seam::SEAM_CONNECTS | seam::SEAM_MET);
  SeamArc* s = ccw.GetSeamArc();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetOwner(), &ccw);
  EXPECT_TRUE(s->IsValid());
  EXPECT_FALSE(s->IsSeamClosed());
  EXPECT_TRUE(s->GetConnects());
  EXPECT_TRUE(s->GetMet());
  ExpectPt(s->center, 1, 1);
  EXPECT_NEAR(s->radius, 2.5, 1e-12);  // outside a counter-clockwise arc
  const point2d st = point2d(1, 1) + Dir(30, 2.5), en = point2d(1, 1) + Dir(120, 2.5);
  ExpectPt(s->StartPt(), st.x, st.y);
  ExpectPt(s->EndPt(), en.x, en.y);
  EXPECT_EQ(s->GetStartConnector(), nullptr);
  EXPECT_EQ(s->GetEndConnector(), nullptr);
  // The neighbour questions answer the stored bits.
  line l;
  arc other;
  EXPECT_EQ(s->MatchLine(l), 1);
  EXPECT_EQ(s->MatchArc(other), 1);
  EXPECT_EQ(s->MeetSeam(nullptr), 1);

  EArc cw(ccw);
  cw.Reverse();
  cw.GetSeam()->Validate();
  EXPECT_NEAR(cw.GetSeamArc()->radius, 1.5, 1e-12);  // inside a clockwise one
  EXPECT_LT(cw.GetSeamArc()->sweep.rads, 0);

  // A circle's outline is closed and has no neighbours.
  EArc circle(point2d(0, 0), 3.0);
  circle.CreateSeam(0.25, seam::SEAM_CONNECTS | seam::SEAM_MET);
  EXPECT_TRUE(circle.GetSeam()->IsSeamClosed());
  EXPECT_FALSE(circle.GetSeam()->GetConnects());
  EXPECT_FALSE(circle.GetSeam()->GetMet());
  EXPECT_TRUE(circle.GetSeamArc()->IsClose());
}

TEST(SeamArcCorner, NoNeighboursGiveThePlainOffset) {
  EArc a = Arc(point2d(0, 0), 10, 0, 90);
  a.CreateSeam(1, 0);
  a.ValidateConnectSeam(nullptr, nullptr);
  SeamArc* s = a.GetSeamArc();
  EXPECT_FALSE(s->GetMet());
  EXPECT_FALSE(s->GetConnects());
  ExpectPt(s->StartPt(), 11, 0);
  ExpectPt(s->EndPt(), 0, 11);
  // The plain ends are the arc's own: no connector of no length.
  EXPECT_EQ(s->GetStartConnector(), nullptr);
  EXPECT_EQ(s->GetEndConnector(), nullptr);
  ExpectPt(s->FindStartConnectPoint(&a, nullptr), 11, 0);
  ExpectPt(s->FindEndConnectPoint(&a, nullptr), 0, 11);
}

TEST(SeamArcCorner, ConvexCornersGetConnectorLines) {
  // A quarter of a disc: from the centre out, round the arc and back to the centre.
  ArcBetweenLines k(point2d(0, 0), point2d(0, 0));
  k.Connect();
  SeamArc& s = k.S();
  EXPECT_TRUE(s.GetMet());
  EXPECT_TRUE(s.GetConnects());
  // The mitre points lie past the arc's span: lines bridge them to its ends.
  ASSERT_NE(s.GetStartConnector(), nullptr);
  ASSERT_NE(s.GetEndConnector(), nullptr);
  ExpectPt(s.GetStartConnector()->start, 11, -1);
  ExpectPt(s.GetStartConnector()->end, 11, 0);
  ExpectPt(s.GetEndConnector()->start, 0, 11);
  ExpectPt(s.GetEndConnector()->end, -1, 11);
  ExpectPt(s.StartPt(), 11, -1);
  ExpectPt(s.EndPt(), -1, 11);
  EXPECT_NEAR(s.radius, 11, 1e-12);
  ExpectPt(s.arc::GetStartPt(), 11, 0);
  ExpectPt(s.arc::GetEndPt(), 0, 11);
  // The lines' outlines meet them there.
  ExpectPt(k.before.GetSeam()->EndPt(), 11, -1);
  ExpectPt(k.after.GetSeam()->StartPt(), -1, 11);

  // Connecting again updates the connectors in place.
  const line* start = s.GetStartConnector();
  k.Connect();
  EXPECT_EQ(s.GetStartConnector(), start);
  ExpectPt(s.StartPt(), 11, -1);

  // A rebuild drops the corners.
  s.Invalidate();
  s.Validate();
  EXPECT_EQ(s.GetStartConnector(), nullptr);
  EXPECT_EQ(s.GetEndConnector(), nullptr);
  ExpectPt(s.StartPt(), 11, 0);
}

TEST(SeamArcCorner, ConcaveCornersTrimTheArc) {
  // The lines turn right at both ends: the offsets overlap and the arc is trimmed to the
  // direction of the crossing with the neighbour's outline.
  ArcBetweenLines k(point2d(20, 0), point2d(0, 20));
  k.Connect();
  SeamArc& s = k.S();
  EXPECT_EQ(s.GetStartConnector(), nullptr);
  EXPECT_EQ(s.GetEndConnector(), nullptr);
  ExpectPt(k.before.GetSeam()->EndPt(), 11, 1);
  ExpectPt(k.after.GetSeam()->StartPt(), 1, 11);
  EXPECT_NEAR(DegreesOf(s.StartPt()), DegreesOf(point2d(11, 1)), 1e-9);
  EXPECT_NEAR(DegreesOf(s.EndPt()), DegreesOf(point2d(1, 11)), 1e-9);
  EXPECT_NEAR(s.radius, 11, 1e-12);
  EXPECT_GT(s.sweep.rads, 0);
  EXPECT_LT(s.sweep.rads, M_PI / 2);
}

TEST(SeamArcCorner, SmoothJointNeedsNoConnector) {
  // Lines that continue the arc's tangents: the outlines join at the plain offsets.
  ArcBetweenLines k(point2d(10, -5), point2d(-5, 10));
  k.Connect();
  SeamArc& s = k.S();
  EXPECT_TRUE(s.GetMet());
  EXPECT_TRUE(s.GetConnects());
  EXPECT_EQ(s.GetStartConnector(), nullptr);
  EXPECT_EQ(s.GetEndConnector(), nullptr);
  ExpectPt(s.StartPt(), 11, 0);
  ExpectPt(s.EndPt(), 0, 11);
  ExpectPt(k.before.GetSeam()->EndPt(), 11, 0);
  ExpectPt(k.after.GetSeam()->StartPt(), 0, 11);
}

TEST(SeamArcCorner, JoiningStylesAtTheArc) {
  struct Case {
    int combined;  // of the corner at the arc's end
    const char* what;
    double ex, ey;  // the arc outline's end
    bool connects;
  };
  // The corner (0, 10) opens at 90 degrees; the arc arrives heading -x, the line
  // leaves heading -y.
  const Case cases[] = {
      {1, "to the other's line", 0, 11, true},    // the arc's outline ends on x = 0
      {2, "square step at the end", -1, 11, true},
      {6, "open", 0, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArcBetweenLines k(point2d(0, 0), point2d(0, 0));
    unsigned char s, e;
    seam::Combined2SE(c.combined, s, e);
    k.after.SetSeamStartStyle(s);
    k.a.SetSeamEndStyle(e);
    k.Connect();
    ExpectPt(k.S().EndPt(), c.ex, c.ey);
    EXPECT_EQ(k.S().GetConnects() != 0, c.connects);
    EXPECT_EQ(k.a.GetSeamEndStyle(), e);
    EXPECT_EQ(k.after.GetSeamStartStyle(), s);
  }
}

// Regression: the span test took the wedge between the end vectors, which for a
// clockwise arc of more than half a turn is its gap: the arc was stretched to a corner
// point beyond its end and left apart from the neighbour's outline.
TEST(SeamArcCorner, ClockwiseMajorArcGetsItsConnector) {
  // Clockwise from (0, 10) three quarters round to (-10, 0), heading +y there; the next
  // line turns left to head -x. The outline lies inside, at radius 9.
  EArc a = Arc(point2d(0, 0), 10, 90, -270);
  ELine next(point2d(-10, 0), point2d(-20, 0));
  a.CreateSeam(1, 0);
  next.CreateSeam(1, 0);
  a.ValidateConnectSeam(nullptr, &next);
  next.ValidateConnectSeam(&a, nullptr);
  SeamArc* s = a.GetSeamArc();
  EXPECT_NEAR(s->radius, 9, 1e-12);
  ASSERT_NE(s->GetEndConnector(), nullptr);
  ExpectPt(s->arc::GetEndPt(), -9, 0);
  ExpectPt(s->EndPt(), -9, 1);
  ExpectPt(next.GetSeam()->StartPt(), -9, 1);

  // The span test itself, from either direction.
  EXPECT_FALSE(seam::WithinArcSpan(*s, Dir(173.66), true));
  EXPECT_TRUE(seam::WithinArcSpan(*s, Dir(-100), true));
  EXPECT_FALSE(seam::WithinArcSpan(*s, Dir(135), false));
  EXPECT_TRUE(seam::WithinArcSpan(*s, Dir(45), false));
  // A counter-clockwise half circle of exactly the rounded half turn.
  arc half(point2d(0, 0), 1.0);
  half.SetStartVect(point2d(1, 0));
  half.SetSweep(GEOM_PI);
  EXPECT_TRUE(seam::WithinArcSpan(half, Dir(10), false));
  EXPECT_TRUE(seam::WithinArcSpan(half, Dir(170), true));
  EXPECT_FALSE(seam::WithinArcSpan(half, Dir(-10), false));
}

TEST(SeamArcCorner, CircleOutlineStaysWhole) {
  EArc c(point2d(0, 0), 10.0);
  ELine l(point2d(10, 0), point2d(20, 0));
  c.CreateSeam(1, 0);
  l.CreateSeam(1, 0);
  c.ValidateConnectSeam(&l, &l);
  SeamArc* s = c.GetSeamArc();
  EXPECT_TRUE(s->IsClose());
  EXPECT_EQ(s->GetStartConnector(), nullptr);
  EXPECT_EQ(s->GetEndConnector(), nullptr);
  ExpectPt(s->StartPt(), 11, 0);
}

TEST(SeamArcCorner, ConnectsAStaleOutlineOnTheMovedArc) {
  ArcBetweenLines k(point2d(0, 0), point2d(0, 0));
  tfm2d up(0.0, 0.0, 0.5, 1.0, 1.0);
  k.a.XForm(up, 0);  // the outline's arc stays behind, marked for a rebuild
  k.before.SetEndPt(point2d(10, 0.5));
  k.after.SetStartPt(point2d(0, 10.5));
  k.Connect();
  ExpectPt(k.S().center, 0, 0.5);
  ExpectPt(k.S().EndPt(), -1, 11.5);
  // Both corners are made on the rebuilt outline and survive.
  EXPECT_NE(k.S().GetStartConnector(), nullptr);
  EXPECT_NE(k.S().GetEndConnector(), nullptr);
}

TEST(SeamArcCopy, KeepsConnectorsAndNamesItsOwner) {
  ArcBetweenLines k(point2d(0, 0), point2d(0, 0));
  k.Connect();
  EArc copy(k.a);
  SeamArc* s = copy.GetSeamArc();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetOwner(), &copy);
  EXPECT_TRUE(s->IsValid());
  ASSERT_NE(s->GetStartConnector(), nullptr);
  EXPECT_NE(s->GetStartConnector(), k.S().GetStartConnector());
  ExpectPt(s->StartPt(), 11, -1);
  ExpectPt(s->EndPt(), -1, 11);
  EXPECT_TRUE(s->GetConnects());
}

TEST(SeamArcEntities, SeamElementsAndInterconnects) {
  ArcBetweenLines k(point2d(0, 0), point2d(0, 0));
  k.a.SetPlotType(3, false);
  k.Connect();
  CEntityList list;
  entity* own = k.a.GetSeamEntities(list);
  ASSERT_EQ(list.GetCount(), 3);
  POSITION pos = list.GetHeadPosition();
  entity* first = list.GetNextEntity(pos);
  entity* middle = list.GetNextEntity(pos);
  entity* last = list.GetNextEntity(pos);
  EXPECT_EQ(middle, own);
  ASSERT_TRUE(first->IsKindOf(RUNTIME_CLASS(ELine)));
  ASSERT_TRUE(middle->IsKindOf(RUNTIME_CLASS(EArc)));
  ASSERT_TRUE(last->IsKindOf(RUNTIME_CLASS(ELine)));
  ExpectPt(first->GetStartPt(), 11, -1);
  ExpectPt(first->GetEndPt(), 11, 0);
  ExpectPt(middle->GetStartPt(), 11, 0);
  ExpectPt(middle->GetEndPt(), 0, 11);
  ExpectPt(last->GetEndPt(), -1, 11);
  for (entity* e : {first, middle, last}) {
    EXPECT_EQ(e->GetPlotType(), 1u);
    EXPECT_FALSE(e->HasSeam());
    EXPECT_EQ(e->GetSeam(), nullptr);
  }
  list.DestroyAll();

  // Joined at both ends: nothing runs back to the arc.
  k.a.GetSeamInterconnects(list);
  EXPECT_EQ(list.GetCount(), 0);
  k.a.ValidateConnectSeam(nullptr, nullptr);
  k.a.GetSeamInterconnects(list);
  ASSERT_EQ(list.GetCount(), 2);
  ExpectPt(list.GetHeadEntity()->GetStartPt(), 10, 0);
  ExpectPt(list.GetHeadEntity()->GetEndPt(), 11, 0);
  ExpectPt(list.GetTailEntity()->GetStartPt(), 0, 11);
  ExpectPt(list.GetTailEntity()->GetEndPt(), 0, 10);
  EXPECT_EQ(list.GetHeadEntity()->GetPlotType(), 1u);
  list.DestroyAll();

  // Regression: a circle's outline is whole; no radial lines join it to the circle.
  EArc circle(point2d(0, 0), 5.0);
  circle.CreateSeam(1, 0);
  circle.GetSeamInterconnects(list);
  EXPECT_EQ(list.GetCount(), 0);
  std::unique_ptr<entity> ring(circle.CreateSeamEntity());
  EXPECT_TRUE(ring->IsClosed());
  EXPECT_NEAR(static_cast<EArc*>(ring.get())->radius, 6, 1e-12);
}

}  // namespace test_seamarc
