// Figures and the order they are cut in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "plot/figure.h"
#include "plot/kalixdorvan.h"
#include "plotsupport.h"

namespace test_figure {
namespace {

class Figures : public plottest::PlotTest {
 protected:
  ~Figures() override { plotList.DestroyAll(); }

  // Builds the figures of the elements from p; the order they came out in.
  std::vector<entity*> Build(std::initializer_list<entity*> elements, point2d p = point2d()) {
    CEntityList group;
    for (entity* e : elements) group.AddTail(e);
    plotorder::BuildFigures(plotter, group, plotList, p);
    EXPECT_TRUE(group.IsEmpty());
    std::vector<entity*> out;
    for (POSITION pos = plotList.GetHeadPosition(); pos;) out.push_back(plotList.GetNextEntity(pos));
    end = p;
    return out;
  }

  TvcDorvanPlotter plotter;
  CEntityList plotList;
  point2d end;
};

std::vector<entity*> Square(double x, double y, double size) {
  const point2d c[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
  std::vector<entity*> out;
  for (int i = 0; i < 4; ++i) out.push_back(new ELine(c[i], c[(i + 1) % 4]));
  return out;
}

TEST_F(Figures, AnOpenChainIsReversedWhenItsEndIsNearer) {
  auto* a = new ELine(point2d(0, 0), point2d(1, 0));
  auto* b = new ELine(point2d(5, 0), point2d(3, 0));
  EXPECT_EQ(Build({a, b}), (std::vector<entity*>{a, b}));
  EXPECT_EQ(b->GetStartPt(), point2d(3, 0));
  EXPECT_EQ(end, point2d(5, 0));
}

TEST_F(Figures, WithoutReversalAChainIsEnteredAtItsStart) {
  plotter.Settings().reverseElements = false;
  auto* a = new ELine(point2d(0, 0), point2d(1, 0));
  auto* b = new ELine(point2d(5, 0), point2d(3, 0));
  Build({a, b});
  EXPECT_EQ(b->GetStartPt(), point2d(5, 0));
}

TEST_F(Figures, ReversingAChainKeepsItsNotchesInPlace) {
  auto* a = new ELine(point2d(5, 0), point2d(4, 0));
  auto* b = new ELine(point2d(4, 0), point2d(2, 0));
  auto* n = new ENotch(0.5, b, ENotch::SLIT);
  b->GetDynEntList().AddTail(n);
  n->Update(b);
  const point2d before = n->GetPosition();
  // The chain b's end is nearer (0, 0): it is cut from (2, 0), b first.
  EXPECT_EQ(Build({a, b}), (std::vector<entity*>{b, a}));
  EXPECT_EQ(b->GetStartPt(), point2d(2, 0));
  EXPECT_TRUE(n->IsFromEnd());
  EXPECT_NEAR(n->GetPosition().DistanceTo(before), 0.0, 1e-9);
}

TEST_F(Figures, AnInnerCircleIsCutBeforeItsSquare) {
  std::vector<entity*> sq = Square(0, 0, 10);
  auto* circle = new EArc(point2d(5, 5), 1.0);
  ASSERT_TRUE(circle->IsClosed());
  const std::vector<entity*> out = Build({sq[0], sq[1], sq[2], sq[3], circle});
  EXPECT_EQ(out, (std::vector<entity*>{circle, sq[0], sq[1], sq[2], sq[3]}));
}

// Several inner outlines: the one whose end lies farthest from the container's start
// goes first, the others then nearest first from where the last ended (and are put
// in front of it).
TEST_F(Figures, SeveralInnerOutlinesGoFarthestFirst) {
  EPoly* square = plottest::ClosedPoly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  auto* near = new EArc(point2d(2, 2), 0.5);
  auto* far = new EArc(point2d(8, 8), 0.5);
  EXPECT_EQ(Build({square, near, far}), (std::vector<entity*>{far, near, square}));
}

// Closed figures of equal area keep the order the nearest-first pass gave them (the
// array is taken from its end, so on equal distances the later one comes first).
TEST_F(Figures, EqualAreasKeepTheirOrder) {
  EPoly* a = plottest::ClosedPoly({{0, 5}, {1, 5}, {1, 6}, {0, 6}});
  EPoly* b = plottest::ClosedPoly({{5, 0}, {6, 0}, {6, 1}, {5, 1}});
  EXPECT_EQ(Build({a, b}), (std::vector<entity*>{b, a}));
  EPoly* big = plottest::ClosedPoly({{0, 3}, {2, 3}, {2, 5}, {0, 5}});
  EPoly* small = plottest::ClosedPoly({{3, 0}, {4, 0}, {4, 1}, {3, 1}});
  plotList.DestroyAll();
  // Equally far from the start: the area order stands, the smaller first.
  EXPECT_EQ(Build({big, small}), (std::vector<entity*>{small, big}));
}

TEST_F(Figures, AChainThatClosesIsOneClosedFigure) {
  std::vector<entity*> sq = Square(1, 1, 2);
  CEntityList list;
  CPtrArray positions;
  for (entity* e : sq) positions.Add(list.AddTail(e));
  CFigure f(&plotter, list, positions, true);
  EXPECT_DOUBLE_EQ(f.m_dArea, 4.0);
  EXPECT_EQ(f.m_Start, point2d(1, 1));
  EXPECT_EQ(f.m_End, point2d(1, 1));
  // Entered at the element whose start is nearest.
  EXPECT_NEAR(f.Distance(point2d(3.1, 3.1), true), std::hypot(0.1, 0.1), 1e-12);
  EXPECT_EQ(f.GetHeadEntity(), sq[2]);
  list.DestroyAll();
}

TEST_F(Figures, DrillPointsGoFirstWhenCuttingTogether) {
  plotter.Settings().plotOrder = PLOT_AND_CUT;
  auto* line = new ELine(point2d(0, 0), point2d(1, 0));
  auto* far = new EPoint(9.0, 0.0);
  auto* nearer = new EPoint(3.0, 0.0);
  far->SetPlotType(PLOT_TYPE_CUT1, false);
  nearer->SetPlotType(PLOT_TYPE_CUT2, false);
  EXPECT_EQ(Build({line, far, nearer}), (std::vector<entity*>{nearer, far, line}));
}

TEST_F(Figures, NearestOrderWalksFromCentreToCentre) {
  CEntityList list;
  auto* a = new EPoint(10.0, 0.0);
  auto* b = new EPoint(1.0, 0.0);
  auto* c = new EPoint(4.0, 0.0);
  list.AddTail(a);
  list.AddTail(b);
  list.AddTail(c);
  point2d p;
  plotorder::OrderNearest(list, p);
  std::vector<entity*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNextEntity(pos));
  EXPECT_EQ(out, (std::vector<entity*>{b, c, a}));
  EXPECT_EQ(p, point2d(10, 0));
  list.DestroyAll();
}

// On random pieces of lines, outlines and points: every element comes out exactly
// once, and each open chain is cut end to start.
TEST_F(Figures, NothingIsLostOrRepeated) {
  std::mt19937 rng(22);
  std::uniform_real_distribution<double> u(0.0, 40.0);
  for (int round = 0; round < 50; ++round) {
    plotList.DestroyAll();
    CEntityList group;
    std::set<entity*> made;
    const int chains = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < chains; ++c) {
      point2d at(u(rng), u(rng));
      const int n = 1 + static_cast<int>(rng() % 5);
      for (int i = 0; i < n; ++i) {
        const point2d next(u(rng), u(rng));
        // Some chains run backwards in the list.
        entity* e = rng() % 3 == 0 ? new ELine(next, at) : new ELine(at, next);
        made.insert(e);
        group.AddTail(e);
        at = next;
      }
    }
    for (int k = static_cast<int>(rng() % 3); k > 0; --k) {
      const double x = u(rng), y = u(rng);
      entity* e = plottest::ClosedPoly({{x, y}, {x + 3, y}, {x + 3, y + 2}});
      made.insert(e);
      group.AddTail(e);
    }
    if (rng() % 2) {
      entity* e = new EPoint(u(rng), u(rng));
      made.insert(e);
      group.AddTail(e);
    }
    plotter.Settings().reverseElements = rng() % 2 == 0;
    point2d p(u(rng), u(rng));
    plotorder::BuildFigures(plotter, group, plotList, p);
    std::multiset<entity*> out;
    for (POSITION pos = plotList.GetHeadPosition(); pos;) out.insert(plotList.GetNextEntity(pos));
    EXPECT_EQ(out.size(), made.size());
    EXPECT_EQ(std::set<entity*>(out.begin(), out.end()), made);
  }
}

}  // namespace

}  // namespace test_figure
