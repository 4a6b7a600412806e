#include <gtest/gtest.h>

#include <memory>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/seampoly.h"
#include "geometry/cpoly.h"

namespace test_seampoly {
namespace {

CPoly Pts(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  return p;
}

void ExpectPts(const CPoly& p, std::initializer_list<point2d> want, double tol = 1e-12) {
  ASSERT_EQ(p.GetSize(), static_cast<int>(want.size()));
  int i = 0;
  for (const point2d& q : want) {
    EXPECT_NEAR(p[i].x, q.x, tol) << "point " << i;
    EXPECT_NEAR(p[i].y, q.y, tol) << "point " << i;
    ++i;
  }
}

// Right angle, left turn: along +x, then up.
EPoly Corner() { return EPoly(Pts({{0, 0}, {2, 0}, {2, 2}})); }

}  // namespace

TEST(SeamPoly, OutlineOfAnOpenPolyline) {
  EPoly p = Corner();
  p.CreateSeam(0.5, seam::SEAM_CONNECTS | seam::SEAM_MET);
  SeamPoly* s = p.GetSeamPoly();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetOwner(), &p);
  s->Validate();
  // To the right of travel, mitred at the inside corner.
  ExpectPts(s->GetCPoly(), {{0, -0.5}, {2.5, -0.5}, {2.5, 2}});
  EXPECT_EQ(s->StartPt(), point2d(0, -0.5));
  EXPECT_EQ(s->EndPt(), point2d(2.5, 2));
  EXPECT_FALSE(s->IsSeamClosed());
  EXPECT_TRUE(s->GetConnects());
  EXPECT_TRUE(s->GetMet());
}

TEST(SeamPoly, OutlineOfAClosedPolyline) {
  EPoly p(Pts({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
  p.SetClosed(true);
  p.CreateSeam(0.5, seam::SEAM_CONNECTS | seam::SEAM_MET);
  SeamPoly* s = p.GetSeamPoly();
  s->Validate();
  // Counter-clockwise, so the right-hand side is outside; the outline closes too.
  ExpectPts(s->GetCPoly(), {{-0.5, -0.5}, {2.5, -0.5}, {2.5, 2.5}, {-0.5, 2.5}, {-0.5, -0.5}});
  EXPECT_TRUE(s->IsSeamClosed());
  EXPECT_FALSE(s->GetConnects());
  EXPECT_FALSE(s->GetMet());
  // A rebuild keeps a closed outline free of neighbours.
  s->SetConnects(1);
  s->SetMet(1);
  s->Invalidate();
  s->Validate();
  EXPECT_FALSE(s->GetConnects());
  EXPECT_FALSE(s->GetMet());
}

TEST(SeamPoly, OutlineOfACurveFollowsItsSpline) {
  EPoly p;
  for (int i = 0; i < 6; ++i) p.Add(point2d(i, i % 2 ? 1.0 : 0.0));
  p.SetCurve(true);
  p.CreateSeam(0.25, 0);
  SeamPoly* s = p.GetSeamPoly();
  s->Validate();
  // One point per vertex, each a seam width off along the curve's normal.
  ASSERT_EQ(s->GetCPoly().GetSize(), p.GetSize());
  for (int i = 0; i < p.GetSize(); ++i)
    EXPECT_NEAR(s->GetCPoly()[i].DistanceTo(p.GetAt(i)), 0.25, 1e-9) << i;
  EXPECT_TRUE(s->IsCurve());
}

TEST(SeamPoly, ConnectsToTheNextElementAtTheCorner) {
  EPoly p = Corner();
  p.CreateSeam(0.5, 0);
  ELine next(point2d(2, 2), point2d(0, 2));
  next.CreateSeam(0.5, 0);
  SeamPoly* s = p.GetSeamPoly();
  s->Validate();
  p.ValidateConnectSeam(nullptr, &next);
  EXPECT_FALSE(s->GetMet());
  EXPECT_TRUE(s->GetConnects());
  // A left-turning right angle: the mitre point.
  ExpectPts(s->GetCPoly(), {{0, -0.5}, {2.5, -0.5}, {2.5, 2.5}});

  // A neighbour without a seam leaves the plain offset end.
  ELine bare(point2d(2, 2), point2d(0, 2));
  p.ValidateConnectSeam(nullptr, &bare);
  EXPECT_FALSE(s->GetConnects());
  EXPECT_EQ(s->EndPt(), point2d(2.5, 2));
}

TEST(SeamPoly, MeetSeamTakesTheOtherOutlinesMetBit) {
  EPoly p = Corner();
  p.CreateSeam(0.5, seam::SEAM_CONNECTS);
  SeamPoly* s = p.GetSeamPoly();
  s->Validate();
  ELine next(point2d(2, 2), point2d(0, 2));
  next.CreateSeam(0.5, seam::SEAM_MET);
  EXPECT_EQ(s->MeetSeam(next.GetSeam()), 1);
  // The end line's offset, carried on by one seam width.
  EXPECT_EQ(s->EndPt(), point2d(2.5, 2.5));

  next.GetSeam()->SetMet(0);
  EXPECT_EQ(s->MeetSeam(next.GetSeam()), 0);
  EXPECT_EQ(s->EndPt(), point2d(2.5, 2));

  // Not connecting: the other outline loses its met bit.
  next.GetSeam()->SetMet(1);
  EXPECT_EQ(s->MeetSeam(next.GetSeam()), 0);
  EXPECT_FALSE(next.GetSeam()->GetMet());
}

TEST(SeamPoly, CopiesAndAssignment) {
  EPoly p = Corner();
  p.CreateSeam(0.5, seam::SEAM_MET);
  SeamPoly* s = p.GetSeamPoly();
  s->Validate();
  s->GetCPoly()[0] = point2d(-7, -7);  // a connection point a rebuild would lose

  EPoly owner = Corner();
  SeamPoly copy(&owner, *s);
  EXPECT_EQ(copy.GetOwner(), &owner);
  EXPECT_EQ(copy.GetWidth(), 0.5);
  EXPECT_TRUE(copy.GetMet());
  EXPECT_EQ(copy.StartPt(), point2d(-7, -7));  // taken, not rebuilt

  ELine l(point2d(0, 0), point2d(0, 3));
  l.CreateSeam(0.25, seam::SEAM_CONNECTS);
  EPoly other = Corner();
  SeamPoly fromLine(&other, *l.GetSeam());
  EXPECT_EQ(fromLine.GetWidth(), 0.25);
  EXPECT_TRUE(fromLine.GetConnects());
  ExpectPts(fromLine.GetCPoly(), {{0, -0.25}, {2.25, -0.25}, {2.25, 2}});

  fromLine = copy;
  EXPECT_EQ(fromLine.GetOwner(), &owner);
  EXPECT_EQ(fromLine.GetWidth(), 0.5);
  EXPECT_EQ(fromLine.StartPt(), point2d(-7, -7));
  EXPECT_TRUE(fromLine.GetMet());
  EXPECT_FALSE(fromLine.GetConnects());
}

TEST(SeamPoly, SeamElementAndInterconnects) {
  EPoly p = Corner();
  p.SetPlotType(3, false);
  p.SetRoundTrip(true);
  p.CreateSeam(0.5, 0);
  p.GetSeamPoly()->Validate();
  std::unique_ptr<entity> e(p.CreateSeamEntity());
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(EPoly)));
  ExpectPts(static_cast<EPoly*>(e.get())->GetCPoly(), {{0, -0.5}, {2.5, -0.5}, {2.5, 2}});
  EXPECT_FALSE(e->HasSeam());
  EXPECT_EQ(e->GetPlotType(), 1u);
  EXPECT_TRUE(e->IsRoundTrip());

  CEntityList list;
  p.GetSeamInterconnects(list);
  ASSERT_EQ(list.GetCount(), 2);
  const ELine* a = static_cast<const ELine*>(list.GetHeadEntity());
  const ELine* b = static_cast<const ELine*>(list.GetTailEntity());
  EXPECT_EQ(a->start, point2d(0, 0));
  EXPECT_EQ(a->end, point2d(0, -0.5));
  EXPECT_EQ(b->start, point2d(2.5, 2));
  EXPECT_EQ(b->end, point2d(2, 2));
  EXPECT_EQ(a->GetPlotType(), 1u);
  EXPECT_EQ(b->GetPlotType(), 1u);
  list.DestroyAll();

  // Met and connected at both ends: no connectors.
  p.GetSeamPoly()->SetMet(1);
  p.GetSeamPoly()->SetConnects(1);
  p.GetSeamInterconnects(list);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(EPoly(Pts({{0, 0}, {1, 0}})).CreateSeamEntity(), nullptr);
}

}  // namespace test_seampoly
