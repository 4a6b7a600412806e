// Element list perimeter work: ordering the loop, chaining, joining, corner breaking,
// conversion, seam closure and the cut line; and the base division test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "entities/dynentity.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "entities/tests/elementsupport.h"
#include "geometry/bezier.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "platform/carray.h"
#include "platform/recorddc.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "plotfont_res.h"

namespace test_perimeter {
namespace {

using testsupport::L;
using testsupport::Near;
using testsupport::SeamedLine;

// Snapshots the element pointers in list order without taking ownership. GetNextEntity moves p on
// to the next position, so the loop ends when p becomes null, and an empty list gives an empty
// vector.
std::vector<entity*> ItemsOf(const CEntityList& l) {
  std::vector<entity*> v;
  for (POSITION p = l.GetHeadPosition(); p;) v.push_back(l.GetNextEntity(p));
  return v;
}

// Owns its elements, as a pattern piece does.
struct OwnedList : CEntityList {
  // Whatever the list holds at the end of a test dies with it, so a test hands over elements made
  // with new and doesn't delete them. An element must not end up in two OwnedLists, or it would be
  // destroyed twice.
  ~OwnedList() override { DestroyAll(); }
  std::vector<entity*> Items() const { return ItemsOf(*this); }
};

// A list handed over by the list operations, with its elements.
struct ListDeleter {
  void operator()(CEntityList* l) const {
    // The elements go first, because deleting the list object alone would lose the only pointers
    // to them.
    l->DestroyAll();
    delete l;
  }
};
using Handed = std::unique_ptr<CEntityList, ListDeleter>;

// The caller gets a new element and must hand it to an owning list. The points are taken as given:
// a repeated first point does not set the closed flag, which the tests do with SetClosed.
EPoly* Poly(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  return new EPoly(p);
}

// Each element starts where the one before it ends (and, for a loop, the first where
// the last ends).
::testing::AssertionResult Chained(const std::vector<entity*>& v, bool loop,
                                   double tol = 1e-9) {
  // Four elements give three pairs when open and a fourth, 3 to 0 through the modulus, when a
  // loop. Adding 1 to i instead of subtracting from the unsigned size keeps an empty vector from
  // wrapping round; it passes as chained. A single element in a loop is compared with itself.
  for (size_t i = 0; i + 1 < v.size() + (loop ? 1 : 0); ++i) {
    entity* a = v[i];
    entity* b = v[(i + 1) % v.size()];
    if (!a->GetEndPt().CloseEnough(b->GetStartPt(), tol))
      return ::testing::AssertionFailure() << "gap after element " << i;
  }
  return ::testing::AssertionSuccess();
}

// CvtToPoly empties the list it converts, so this must be the last use a test makes of l.
double Area(CEntityList& l) {
  CPoly out;
  l.CvtToPoly(out);
  return out.CalcArea();
}

// Every test reads element defaults from an empty profile of its own.
class Perimeter : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProfile(std::make_shared<MemorySettings>());
    // PERIM_PT_TOL is static and shared by every list in the process, so the old value is kept and
    // put back in TearDown. The fixed 0.05 makes the matching of end points independent of what
    // ran before.
    savedTol = CEntityList::PERIM_PT_TOL;
    CEntityList::PERIM_PT_TOL = 0.05;
  }
  void TearDown() override {
    CEntityList::PERIM_PT_TOL = savedTol;
    // A test may install a hook that reports Escape on each poll. Left in place, it would cut
    // short the joins of later tests.
    CEntityList::EscapeWaiting = nullptr;
    SetProfile(std::make_shared<MemorySettings>());
  }
  double savedTol = 0.0;
};

// The unit square, counter-clockwise: bottom, right, top, left.
struct Square {
  // The pointers are plain references for comparing identity after the list has been reordered.
  // Ownership passes to the list the sides are added to.
  ELine* side[4];
  explicit Square(bool seamed, double w = 0.25) {
    // The first corner is repeated as the fifth row so that c[i + 1] needs no wrap: side 3 runs
    // from (0,1) to (0,0).
    const double c[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i)
      side[i] = seamed ? SeamedLine(c[i][0], c[i][1], c[i + 1][0], c[i + 1][1], w)
                       : L(c[i][0], c[i][1], c[i + 1][0], c[i + 1][1]);
  }
  void AddTo(CEntityList& l) const {
    for (ELine* s : side) l.AddTail(s);
  }
};

// Ordering the perimeter loop.

TEST_F(Perimeter, ShuffledSquareWithReversedNotchedSideAndAPointFirst) {
  OwnedList list;
  Square sq(false);
  ELine* left = sq.side[3];
  left->Reverse();  // runs (0,0) to (0,1), against the loop
  // The notch's place depends on which way its element runs. Both flags are set to known values so
  // the test can see them flip when the ordering turns the side, while the notch itself stays
  // where it was.
  ENotch* notch = new ENotch(0.25, left);
  notch->SetInternal(true);
  notch->SetFromEnd(false);
  left->GetDynEntList().AddTail(notch);
  // The position and direction are read only after Update has run on the finished flags, as they
  // serve as the reference for the comparison after the ordering.
  notch->Update(nullptr);
  const point2d notchAt = notch->GetPosition();
  const point2d notchDir = notch->GetDirection();

  EPoint* pt = new EPoint(0.5, 0.5);
  list.AddTail(pt);
  list.AddTail(sq.side[2]);
  list.AddTail(sq.side[0]);
  list.AddTail(left);
  list.AddTail(sq.side[1]);

  POSITION last = nullptr;
  ASSERT_TRUE(list.OrderPerimeter(last, false));
  const std::vector<entity*> got = list.Items();
  // The chain grows from the first element that can carry a seam. The top ends at (0,1), where the
  // left side joins once turned; that leads to (0,0) for the bottom, then (1,0) for the right,
  // which ends at (1,1) where the top starts. The point goes behind the loop.
  const std::vector<entity*> want = {sq.side[2], left, sq.side[0], sq.side[1], pt};
  EXPECT_EQ(got, want);
  // The returned position marks the end of the loop, not of the list: the point still follows it.
  EXPECT_EQ(list.GetEntityAt(last), sq.side[1]);
  EXPECT_TRUE(Chained({got.begin(), got.begin() + 4}, true));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(got[i]->IsRoundTrip()) << i;
  EXPECT_FALSE(pt->IsRoundTrip());

  EXPECT_EQ(left->GetStartPt().y, 1.0);
  EXPECT_FALSE(notch->IsInternal());
  EXPECT_TRUE(notch->IsFromEnd());
  notch->Update(nullptr);
  EXPECT_TRUE(Near(notch->GetPosition(), notchAt));
  EXPECT_TRUE(Near(notch->GetDirection(), notchDir));
}

TEST_F(Perimeter, OrderingCases) {
  {  // One closed polyline is the whole loop, wherever it stands.
    OwnedList list;
    EPoint* pt = new EPoint(0, 0);
    EPoly* ring = Poly({{0, 0}, {2, 0}, {2, 2}, {0, 0}});
    ring->SetClosed(true);
    list.AddTail(pt);
    list.AddTail(ring);
    POSITION last = nullptr;
    EXPECT_TRUE(list.OrderPerimeter(last, false));
    EXPECT_EQ(list.GetEntityAt(last), ring);
    EXPECT_EQ(list.GetHeadEntity(), ring);
    EXPECT_TRUE(ring->IsRoundTrip());
  }
  {  // An element whose end meets the chain's start joins at the head; an open chain
     // reports false and leaves only the chained elements marked.
    OwnedList list;
    // The later part of the chain stands first in the list. The other line ends at (1,0), where
    // this one starts, so it has to be put in front and not behind.
    ELine* second = L(1, 0, 1, 1);
    ELine* first = L(0, 0, 1, 0);
    ELine* apart = L(5, 5, 6, 6);
    // A stale mark, to show that ordering clears the flag on elements it leaves out.
    apart->SetRoundTrip(true);
    list.AddTail(second);
    list.AddTail(apart);
    list.AddTail(first);
    POSITION last = nullptr;
    EXPECT_FALSE(list.OrderPerimeter(last, false));
    EXPECT_EQ(list.Items(), (std::vector<entity*>{first, second, apart}));
    EXPECT_EQ(list.GetEntityAt(last), second);
    EXPECT_TRUE(first->IsRoundTrip() && second->IsRoundTrip());
    EXPECT_FALSE(apart->IsRoundTrip());
  }
  {  // No chain closes: the first closed element becomes the loop by itself.
    OwnedList list;
    // The stray line starts the first attempt at a chain and finds no partner, so the search has
    // to go on to the ring behind it.
    ELine* stray = L(5, 5, 6, 6);
    EPoly* ring = Poly({{0, 0}, {2, 0}, {2, 2}, {0, 0}});
    ring->SetClosed(true);
    list.AddTail(stray);
    list.AddTail(ring);
    POSITION last = nullptr;
    EXPECT_TRUE(list.OrderPerimeter(last, false));
    EXPECT_EQ(list.GetHeadEntity(), ring);
    EXPECT_EQ(list.GetEntityAt(last), ring);
    EXPECT_FALSE(stray->IsRoundTrip());
  }
  {  // Nothing that can carry a seam: no loop, no position, no marks.
    OwnedList list;
    CHandle* h = new CHandle(point2d(0, 0), 0);
    h->SetRoundTrip(true);
    list.AddTail(h);
    // Starts as a real position, so the null below must have been written by the call. An empty
    // list, further down, behaves differently and leaves the argument untouched.
    POSITION last = list.GetHeadPosition();
    EXPECT_FALSE(list.OrderPerimeter(last, false));
    EXPECT_EQ(last, nullptr);
    EXPECT_FALSE(h->IsRoundTrip());
  }
  {  // Reference elements can be kept out of the loop.
    OwnedList list;
    Square sq(false);
    // Lies exactly on the bottom side and stands first, so without the exclusion it could take
    // that side's place in the loop. With the second argument true, its plot type of 2 keeps it
    // out and it ends up at the tail.
    ELine* ref = L(0, 0, 1, 0);
    ref->SetPlotType(2, false);
    list.AddTail(ref);
    sq.AddTo(list);
    POSITION last = nullptr;
    EXPECT_TRUE(list.OrderPerimeter(last, true));
    EXPECT_EQ(list.GetTailEntity(), ref);
    EXPECT_FALSE(ref->IsRoundTrip());
  }
  {  // An empty list leaves the position alone.
    CEntityList empty;
    // An arbitrary non-null marker, used only for comparison to show that the argument is not
    // written.
    POSITION last = reinterpret_cast<POSITION>(&empty);
    EXPECT_FALSE(empty.OrderPerimeter(last, false));
    EXPECT_EQ(last, reinterpret_cast<POSITION>(&empty));
  }
}

// Two failures are told apart: a list with no suitable element returns null and leaves pos as it
// was, while an empty list returns null and also sets pos to null.
TEST_F(Perimeter, FindOuterEntTakesTheFarthestSeamCapableElement) {
  OwnedList points;
  points.AddTail(new EPoint(9, 9));
  POSITION pos = points.GetHeadPosition();
  EXPECT_EQ(points.FindOuterEnt(pos), nullptr);
  EXPECT_EQ(pos, points.GetHeadPosition());

  OwnedList list;
  ELine* a = L(0, 0, 3, 1);
  ELine* b = L(0, 0, 1, 3);  // the same reach: the first wins
  ELine* c = L(0, 0, 4, 0);
  // Farther out than the lines but passed over, because a point cannot carry a seam. Lines a and b
  // both end about 3.16 from the origin, so the earlier one is kept; c reaches 4 and wins once
  // added.
  list.AddTail(new EPoint(20, 20));
  list.AddTail(a);
  list.AddTail(b);
  EXPECT_EQ(list.FindOuterEnt(pos), a);
  EXPECT_EQ(list.GetEntityAt(pos), a);
  list.AddTail(c);
  EXPECT_EQ(list.FindOuterEnt(pos), c);

  CEntityList empty;
  EXPECT_EQ(empty.FindOuterEnt(pos), nullptr);
  EXPECT_EQ(pos, nullptr);
}

// Chaining and grouping.

TEST_F(Perimeter, OrderOtherSeamsChainsSeamedElementsBothWays) {
  OwnedList list;
  ELine* loop = L(10, 10, 11, 10);
  ELine* middle = SeamedLine(1, 0, 2, 0);
  ELine* after = SeamedLine(3, 0, 2, 0);  // must be turned round
  ELine* before = SeamedLine(0, 0, 1, 0);
  ELine* plain = L(7, 7, 8, 8);
  list.AddTail(loop);
  list.AddTail(middle);
  list.AddTail(plain);
  list.AddTail(after);
  list.AddTail(before);
  // The position given is the last element of the loop, and only what follows it is rearranged.
  // From middle, (1,0) to (2,0), the chain takes after at its end, turned to run from (2,0) to
  // (3,0), and before at its start. The unseamed line drops behind the chain.
  list.OrderOtherSeams(list.GetHeadPosition());
  const std::vector<entity*> got = list.Items();
  EXPECT_EQ(got, (std::vector<entity*>{loop, before, middle, after, plain}));
  EXPECT_TRUE(Chained({got.begin() + 1, got.begin() + 4}, false));
}

TEST_F(Perimeter, OrderOtherPlotEntsTurnsOnlyWhenAsked) {
  for (bool reverse : {false, true}) {
    OwnedList list;
    ELine* a = L(0, 0, 1, 0);
    ELine* b = L(2, 0, 1, 0);
    ENotch* n = new ENotch(0.25, b);
    b->GetDynEntList().AddTail(n);
    const bool internal = n->IsInternal();
    list.AddTail(a);
    list.AddTail(b);
    // The end of b touches the end of a at (1,0). With reverse set, b is turned to start there and
    // its notch changes sides with it; without it, b still starts at (2,0) and the notch is
    // untouched.
    list.OrderOtherPlotEnts(nullptr, reverse);
    EXPECT_EQ(b->GetStartPt().x, reverse ? 1.0 : 2.0);
    EXPECT_EQ(n->IsInternal(), reverse ? !internal : internal);
  }
}

TEST_F(Perimeter, SortNodesMakesAChainFromTheStart) {
  OwnedList list;
  ELine* c = L(2, 0, 3, 0);
  ELine* a = L(0, 0, 1, 0);
  ELine* b = L(1, 0, 2, 0);
  list.AddTail(c);
  list.AddTail(a);
  list.AddTail(b);
  CPtrArray nodes;
  // The array holds list positions, not element pointers, which is why each entry is cast to
  // POSITION and looked up with GetEntityAt.
  list.GetNodes(nodes, 0, 0);
  // The result tells whether the order changed: 1 here, where c stood first, then 0 for the second
  // call on the sorted array and 0 for an empty one.
  EXPECT_EQ(list.SortNodes(nodes, point2d(0, 0), 0.01), 1);
  ASSERT_EQ(nodes.GetSize(), 3);
  EXPECT_EQ(list.GetEntityAt(static_cast<POSITION>(nodes[0])), a);
  EXPECT_EQ(list.GetEntityAt(static_cast<POSITION>(nodes[1])), b);
  EXPECT_EQ(list.GetEntityAt(static_cast<POSITION>(nodes[2])), c);
  EXPECT_EQ(list.SortNodes(nodes, point2d(0, 0), 0.01), 0);
  CPtrArray none;
  EXPECT_EQ(list.SortNodes(none, point2d(0, 0), 0.01), 0);
}

// Each call returns the index at which the next one should start. The first three lines form a
// closed triangle, the fourth ends at (6,5) and the fifth starts at (7,5), so the groups start at
// 0, 3 and 4, and the final return of 5 equals the node count.
TEST_F(Perimeter, SeamGroupsEndAtGapsAndRepeatTheFirstWhenClosed) {
  OwnedList list;
  list.AddTail(L(0, 0, 1, 0));
  list.AddTail(L(1, 0, 0, 1));
  list.AddTail(L(0, 1, 0, 0));
  list.AddTail(L(5, 5, 6, 5));
  list.AddTail(L(7, 5, 8, 5));
  CPtrArray nodes, group;
  list.GetNodes(nodes, 0, 0);
  int closed = -1;
  EXPECT_EQ(list.GetNextSeamGroup(nodes, 0, group, closed), 3);
  EXPECT_EQ(closed, 1);
  // Three elements plus the first again, so a caller walking neighbouring pairs also meets the
  // closing corner.
  ASSERT_EQ(group.GetSize(), 4);
  EXPECT_EQ(group[3], nodes[0]);
  EXPECT_EQ(list.GetNextSeamGroup(nodes, 3, group, closed), 4);
  EXPECT_EQ(closed, 0);
  // One entry, not five: the group array is refilled on each call, not appended to.
  EXPECT_EQ(group.GetSize(), 1);
  EXPECT_EQ(list.GetNextSeamGroup(nodes, 4, group, closed), 5);
}

// Seam closure and the cut line.

TEST_F(Perimeter, SeamClosureConnectsTheOutlinesAroundASquare) {
  OwnedList list;
  Square sq(true);
  list.AddTail(sq.side[2]);
  list.AddTail(sq.side[0]);
  list.AddTail(sq.side[3]);
  list.AddTail(sq.side[1]);
  // The first argument asks for the loop to be ordered before the seams are closed. The sides were
  // added as top, bottom, left, right, so without that step neighbours in the list would not share
  // a corner.
  ASSERT_TRUE(list.UpdateSeamClosures(true, false));
  const std::vector<entity*> loop = list.Items();
  EXPECT_TRUE(Chained(loop, true));
  for (size_t i = 0; i < loop.size(); ++i) {
    seam* s = loop[i]->GetSeam();
    seam* next = loop[(i + 1) % loop.size()]->GetSeam();
    ASSERT_TRUE(s && s->IsValid());
    // A joined corner is recorded on both sides of it: Connects on the seam that ends there and
    // Met on the seam that starts there.
    EXPECT_TRUE(s->GetConnects() && next->GetMet()) << i;
    EXPECT_TRUE(Near(s->EndPt(), next->StartPt())) << i;
  }
  // Mitred corners: the outlines meet a seam width out on both axes.
  const seam* bottom = sq.side[0]->GetSeam();
  EXPECT_TRUE(Near(bottom->StartPt(), point2d(-0.25, -0.25)));
  EXPECT_TRUE(Near(bottom->EndPt(), point2d(1.25, -0.25)));

  // The returned list and its elements are new and belong to the caller; Handed destroys both.
  Handed cut(list.GetSeamlessRndTrp(false));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->GetCount(), 4);  // the outlines meet: no connectors
  EXPECT_TRUE(Chained(ItemsOf(*cut), true));
  for (POSITION p = cut->GetHeadPosition(); p;) {
    entity* e = cut->GetNextEntity(p);
    EXPECT_EQ(e->GetPlotType(), 1u);
    EXPECT_FALSE(e->HasSeam());
  }
  // Each side grows by 0.25 at both ends, giving 1.5 by 1.5. This check comes last because Area
  // empties the cut list.
  EXPECT_NEAR(Area(*cut), 1.5 * 1.5, 1e-9);
}

TEST_F(Perimeter, SeamClosureChainsOpenElementsOffTheLoop) {
  OwnedList list;
  Square sq(true);
  sq.AddTo(list);
  // Together with b this forms an open chain from (0.2,0.5) to (0.8,0.5) inside the square. Both
  // lines end at (0.5,0.5), so one must be turned before the outlines can join, and the point
  // between them in the list must not break the chain.
  ELine* a = SeamedLine(0.2, 0.5, 0.5, 0.5, 0.1);
  ELine* b = SeamedLine(0.8, 0.5, 0.5, 0.5, 0.1);  // turned round by the chaining
  list.AddTail(a);
  list.AddTail(new EPoint(0.5, 0.2));
  list.AddTail(b);
  ASSERT_TRUE(list.UpdateSeamClosures(true, false));
  EXPECT_TRUE(Near(b->GetStartPt(), point2d(0.5, 0.5)));
  EXPECT_TRUE(a->GetSeam()->GetConnects() && b->GetSeam()->GetMet());
  // The free ends of the open chain stay unjoined; a loop would have set these flags too.
  EXPECT_FALSE(a->GetSeam()->GetMet() || b->GetSeam()->GetConnects());
  EXPECT_TRUE(Near(a->GetSeam()->EndPt(), b->GetSeam()->StartPt()));

  // Without ordering the loop marks go.
  list.UpdateSeamClosures(false, false);
  for (entity* e : list.Items()) EXPECT_FALSE(e->IsRoundTrip());
}

// A corner whose outlines do not join: the cut line drops to the corner and climbs
// to the next outline, still one chain in the direction of travel.
TEST_F(Perimeter, CutLineAcrossAnOpenCornerStaysOneChain) {
  OwnedList list;
  Square sq(true);
  sq.AddTo(list);
  sq.side[0]->SetSeamEndStyle(seam::CORNER_OPEN);
  ASSERT_TRUE(list.UpdateSeamClosures(true, false));
  EXPECT_FALSE(sq.side[0]->GetSeam()->GetConnects());

  Handed cut(list.GetSeamlessRndTrp(false));
  ASSERT_TRUE(cut);
  const std::vector<entity*> items = ItemsOf(*cut);
  // Four outlines and two connectors at the open corner. Items 1 and 2 are the connectors, so item
  // 0 is the bottom outline and item 3 the right one.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_TRUE(Chained(items, true));
  // The bottom outline stops squarely below the corner at (1,-0.25). The connectors go up to (1,0)
  // and then out to (1.25,0), where the right outline starts.
  EXPECT_TRUE(Near(items[1]->GetStartPt(), point2d(1, -0.25)));
  EXPECT_TRUE(Near(items[1]->GetEndPt(), point2d(1, 0)));
  EXPECT_TRUE(Near(items[2]->GetEndPt(), point2d(1.25, 0)));
  for (entity* e : items) EXPECT_TRUE(e->IsRoundTrip());
  // The corner square between the two plain outline ends is not cut.
  EXPECT_NEAR(Area(*cut), 1.5 * 1.5 - 0.25 * 0.25, 1e-9);
}

TEST_F(Perimeter, CutLineOfAHalfPieceIsMirroredAtTheSymmetryLine) {
  OwnedList list;
  list.AddTail(L(0, 0, 1, 0));
  list.AddTail(L(1, 0, 1, 1));
  list.AddTail(L(1, 1, 0, 1));
  ELine* fold = L(0, 1, 0, 0);
  fold->MakeSymLine(true);
  list.AddTail(fold);
  POSITION last = nullptr;
  // Without seams there are no closures to update, so ordering alone is enough to mark the loop
  // for the cut line.
  ASSERT_TRUE(list.OrderPerimeter(last, false));

  Handed cut(list.GetSeamlessRndTrp(false));
  ASSERT_TRUE(cut);
  const std::vector<entity*> items = ItemsOf(*cut);
  // The fold line itself is not cut: three sides and their three mirror images remain. The top
  // reaches the fold at (0,1), so its image comes first, to (-1,1), then the right side's to
  // (-1,0), and the bottom's returns to (0,0). The area doubles from 1 to 2.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_TRUE(Chained(items, true, 1e-9));
  // The mirror images follow in reverse order.
  EXPECT_TRUE(Near(items[3]->GetEndPt(), point2d(-1, 1)));
  EXPECT_TRUE(Near(items[4]->GetEndPt(), point2d(-1, 0)));
  EXPECT_NEAR(Area(*cut), 2.0, 1e-9);

  CEntityList none;
  // An empty list gives a null pointer and not an empty list, so callers have to test the result.
  EXPECT_EQ(none.GetSeamlessRndTrp(false), nullptr);
}

TEST_F(Perimeter, CutLineConnectsPlainAndSeamedSides) {
  OwnedList list;
  Square sq(false);
  sq.side[1]->CreateSeam(0.25, 0);
  sq.AddTo(list);
  ASSERT_TRUE(list.UpdateSeamClosures(true, false));
  Handed cut(list.GetSeamlessRndTrp(false));
  ASSERT_TRUE(cut);
  const std::vector<entity*> items = ItemsOf(*cut);
  // bottom, up to the outline, the outline, back down, top, left.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_TRUE(Chained(items, true));
  // The plain square gives 1, and the one outline adds a strip 1 long and 0.25 wide. Its ends are
  // square because the neighbours have no outline to meet.
  EXPECT_NEAR(Area(*cut), 1.25, 1e-9);
}

TEST_F(Perimeter, ConnectSelectedSeamsSetsTheConnectBitOfOpenSeamedOnly) {
  OwnedList list;
  ELine* chosen = SeamedLine(0, 0, 1, 0);
  ELine* other = SeamedLine(0, 1, 1, 1);
  chosen->SetSelected(true);
  list.AddTail(chosen);
  list.AddTail(other);
  list.ConnectSelectedSeams();
  EXPECT_TRUE(chosen->GetSeam()->GetConnects());
  EXPECT_FALSE(other->GetSeam()->GetConnects());
}

// Joining.

TEST_F(Perimeter, JoinPolysJoinsWithinTheJoinToleranceAndCloses) {
  OwnedList list;
  list.AddTail(Poly({{0, 0}, {1, 0}}));
  list.AddTail(Poly({{1, 0.01}, {1, 1}}));
  list.AddTail(L(7, 7, 8, 8));
  // The gap of 0.01 between the end at (1,0) and the start at (1,0.01) is within tolerance. The
  // joint keeps the base's point and drops the other, so two and two points make three. The plain
  // line is not a polyline and stays as it is.
  EXPECT_EQ(list.JoinPolys(), 0);
  ASSERT_EQ(list.GetCount(), 2);
  EPoly* joined = static_cast<EPoly*>(list.GetHeadEntity());
  ASSERT_EQ(joined->GetSize(), 3);
  EXPECT_TRUE(Near(joined->GetAt(1), point2d(1, 0)));
  EXPECT_TRUE(Near(joined->GetAt(2), point2d(1, 1)));
  EXPECT_FALSE(joined->IsClosed());

  list.AddTail(Poly({{1, 1}, {0, 0.01}}));
  list.JoinPolys();
  ASSERT_EQ(list.GetCount(), 2);
  // Three points and two, less the shared joint. The new end at (0,0.01) is close enough to the
  // start at (0,0) for the polyline to be closed. The base grows in place, so the joined pointer
  // from before still serves.
  EXPECT_EQ(joined->GetSize(), 4);
  EXPECT_TRUE(joined->IsClosed());
  EXPECT_TRUE(joined->GetCPoly().IsClose());
}

TEST_F(Perimeter, JoinPolysTurnsAndPrepends) {
  OwnedList list;
  EPoly* base = Poly({{1, 0}, {2, 0}});
  list.AddTail(base);
  list.AddTail(Poly({{1, 0}, {0, 0}}));   // its start meets the base's start
  list.AddTail(Poly({{3, 0}, {2, 0}}));   // its end meets the base's end
  list.JoinPolys();
  ASSERT_EQ(list.GetCount(), 1);
  // Each absorbed polyline is turned and loses its point at the joint: the first goes in front as
  // (0,0), the second behind as (3,0). Two points therefore become four, running from x = 0 to x =
  // 3.
  ASSERT_EQ(base->GetSize(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(base->GetAt(i), point2d(i, 0))) << i;
}

TEST_F(Perimeter, InteractiveJoinKeepsOriginalsForUndo) {
  OwnedList list;
  ELine* first = L(0, 0, 1, 0);
  EPoly* second = Poly({{1, 0}, {1, 1}});
  ELine* apart = L(5, 5, 6, 5);
  list.AddTail(first);
  list.AddTail(second);
  list.AddTail(apart);
  CPtrArray nodes;
  list.GetNodes(nodes, 0, 0);
  // Passed by reference: it goes in as the number of nodes and comes back as the number of
  // resulting polylines, with nodes refilled to match.
  int count = nodes.GetSize();
  tfm2d t;
  ColorDC dc(&t);
  // Takes over the elements the join removes from the list. They are kept intact there, so the
  // caller decides whether to restore or destroy them; here the owning list destroys them.
  OwnedList removed;
  EXPECT_EQ(list.JoinPolys(dc, nodes, removed, count), 0);

  // The absorbed polyline, then the originals of the changed bases.
  EXPECT_EQ(removed.Items(), (std::vector<entity*>{second, first, apart}));
  ASSERT_EQ(count, 2);
  ASSERT_EQ(list.GetCount(), 2);
  entity* joined = list.GetEntityAt(static_cast<POSITION>(nodes[0]));
  // Unlike the plain JoinPolys, this one also accepts lines. The base line is replaced by a new
  // polyline, and even the line that found no partner comes back as one.
  ASSERT_TRUE(joined->IsKindOf(RUNTIME_CLASS(EPoly)));
  EXPECT_EQ(joined->GetSize(), 3);
  EXPECT_TRUE(list.GetEntityAt(static_cast<POSITION>(nodes[1]))->IsKindOf(RUNTIME_CLASS(EPoly)));
}

TEST_F(Perimeter, InteractiveJoinStopsOnEscapeBetweenBases) {
  OwnedList list;
  list.AddTail(Poly({{0, 0}, {1, 0}}));
  list.AddTail(Poly({{1, 0}, {2, 0}}));
  list.AddTail(Poly({{5, 5}, {6, 5}}));
  list.AddTail(Poly({{6, 5}, {7, 5}}));
  CPtrArray nodes;
  list.GetNodes(nodes, 0, 0);
  int count = nodes.GetSize();
  // Escape is pending from the start, yet the first base is still finished, because the hook takes
  // effect only between bases. The first pair becomes one polyline, the second keeps its two, and
  // the removed list gets the absorbed polyline and the base's original.
  CEntityList::EscapeWaiting = [] { return true; };
  tfm2d t;
  ColorDC dc(&t);
  OwnedList removed;
  list.JoinPolys(dc, nodes, removed, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(nodes.GetSize(), 1);
  EXPECT_EQ(list.GetCount(), 3);  // the second pair was left alone
  EXPECT_EQ(removed.GetCount(), 2);
}

// Corners and conversion.

TEST_F(Perimeter, BreakCornersSplitsSharpCornersOnly) {
  struct Case {
    const char* name;
    double turnDegrees;
    int pieces;
  } cases[] = {{"right angle", 90, 2}, {"bend of 30", 30, 1}, {"just below 45", 44.9, 1}};
  for (const Case& c : cases) {
    OwnedList list;
    const double a = c.turnDegrees * 0.017453292519944;
    // The second point lies on a straight run and must not split. The turn under test is at (1,0):
    // for 90 degrees the last point is (1,1), so p keeps the three points up to (1,0) and a new
    // piece starts there.
    EPoly* p = Poly({{-1, 0}, {0, 0}, {1, 0}, {1 + std::cos(a), std::sin(a)}});
    p->SetSelected(true);
    list.AddTail(p);
    // Has a right angle of its own at (1,5), so it would raise the count if selection were
    // ignored.
    list.AddTail(Poly({{0, 5}, {1, 5}, {1, 6}}));  // not selected
    list.BreakCorners();
    EXPECT_EQ(list.GetCount(), c.pieces + 1) << c.name;
    if (c.pieces == 2) {
      EXPECT_EQ(p->GetSize(), 3) << c.name;
      EXPECT_TRUE(Chained({list.Items()[0], list.Items()[1]}, false));
    }
  }
}

TEST_F(Perimeter, CvtToPolyClosesAnOpenChainAndEmptiesTheList) {
  // A plain list is enough here, as the conversion leaves it empty.
  CEntityList list;
  list.AddTail(L(0, 0, 2, 0));
  list.AddTail(L(2, 0, 2, 2));
  CPoly out;
  list.CvtToPoly(out);
  EXPECT_TRUE(list.IsEmpty());
  // The points (0,0), (2,0) and (2,2), plus the first again, since the open end at (2,2) has to be
  // led back to the start.
  ASSERT_EQ(out.GetSize(), 4);
  EXPECT_TRUE(out[3] == out[0]);
  // No spare capacity is left behind after the conversion.
  EXPECT_EQ(out.GetAllocated(), out.GetSize());
}

TEST_F(Perimeter, CvtToLinesPolysConvertsPointsAndArcs) {
  OwnedList list;
  EPoint* plotted = new EPoint(1, 1);
  EPoint* cut = new EPoint(5, 5);
  cut->SetPlotType(1, false);
  EArc* a = new EArc(point2d(0, 0), 2.0, 0.0, 1.5);
  a->SetPlotType(3, false);
  a->GetDynEntList().AddTail(new ENotch(0.5, a));
  ELine* kept = L(9, 9, 10, 10);
  list.AddTail(plotted);
  list.AddTail(cut);
  list.AddTail(a);
  list.AddTail(kept);
  CPoly arcPts;
  // Sampled now because the conversion replaces the arc; its polyline must have the same number of
  // points.
  a->GetPoly(arcPts, false);

  list.CvtToLinesPolys();
  const std::vector<entity*> items = list.Items();
  // In place: two crosses' first strokes, the arc's polyline, the line; then the
  // second strokes and the ring of the cutter point.
  ASSERT_EQ(items.size(), 7u);
  EXPECT_TRUE(items[0]->IsKindOf(RUNTIME_CLASS(ELine)));
  EXPECT_TRUE(items[1]->IsKindOf(RUNTIME_CLASS(ELine)));
  ASSERT_TRUE(items[2]->IsKindOf(RUNTIME_CLASS(EPoly)));
  EXPECT_EQ(items[2]->GetSize(), arcPts.GetSize());
  EXPECT_EQ(items[2]->GetPlotType(), 3u);
  // The notch attached to the arc moves on to the polyline that takes its place.
  EXPECT_EQ(items[2]->GetDynEntList().GetCount(), 1);
  EXPECT_EQ(items[3], kept);
  EXPECT_TRUE(items[4]->IsKindOf(RUNTIME_CLASS(ELine)));
  EXPECT_TRUE(items[5]->IsKindOf(RUNTIME_CLASS(ELine)));
  ASSERT_TRUE(items[6]->IsKindOf(RUNTIME_CLASS(EPoly)));
  EXPECT_TRUE(items[6]->IsClosed());
  EXPECT_EQ(items[6]->GetPlotType(), 1u);
}

// Division.

// A line wholly on one side of the cut whose seam allowance reaches across it goes
// whole to its own side.
TEST_F(Perimeter, BaseDivideTestsTheElementsOwnExtent) {
  // The seam lies to the right of the direction of travel, so it reaches from x = 1 out to x =
  // 1.5. A cut at 1.2 passes between the line and its outline, and the line still counts as wholly
  // left.
  ELine up(point2d(1, 0), point2d(1, 1));
  up.CreateSeam(0.5, 0);
  struct Case {
    double x;
    bool left;
  } cases[] = {{1.2, true}, {0.8, false}};
  for (const Case& c : cases) {
    entity *a = nullptr, *b = nullptr, *rest = nullptr;
    // The qualified name calls the base version directly, bypassing any override in ELine. It
    // returns 0 when the element lies on one side and fills only that side's pointer. The result
    // is a separate object to be deleted, as up itself lives on the stack.
    EXPECT_EQ(up.entity::Divide(a, b, rest, c.x), 0) << c.x;
    std::unique_ptr<entity> keepA(a), keepB(b);
    EXPECT_EQ(a != nullptr, c.left) << c.x;
    EXPECT_EQ(b != nullptr, !c.left) << c.x;
    EXPECT_EQ(rest, nullptr);
  }
  // An attached element reaching across the cut does not make the element straddle.
  struct FarMark : CDynamicEntity {
    void MinMaxPts(point2d& mn, point2d& mx) const override { point2d(5, 0).MinMaxPts(mn, mx); }
  };
  ELine marked(point2d(0, 0), point2d(1, 0));
  marked.GetDynEntList().AddTail(new FarMark);
  {
    entity *a = nullptr, *b = nullptr, *rest = nullptr;
    // The line ends at x = 1 and the mark sits at x = 5, on either side of the cut at 2. Had the
    // mark counted towards the extent, the element would straddle the cut.
    EXPECT_EQ(marked.entity::Divide(a, b, rest, 2.0), 0);
    std::unique_ptr<entity> keepA(a), keepB(b);
    EXPECT_TRUE(a && !b && !rest);
  }

  ELine across(point2d(0, 0), point2d(2, 0));
  across.CreateSeam(0.5, 0);
  entity *a = nullptr, *b = nullptr, *rest = nullptr;
  // The line runs from 0 to 2 across the cut at 1. The base version reports 1 and hands back no
  // pieces.
  EXPECT_EQ(across.entity::Divide(a, b, rest, 1.0), 1);
  EXPECT_TRUE(!a && !b && !rest);
}

}  // namespace

namespace {

// A dart in the bottom edge of a seamed square: its legs are folded from the next
// side and the cut line runs round it as one chain.
TEST_F(Perimeter, SeamClosureAndCutLineRunRoundADart) {
  OwnedList list;
  const double w = 0.5;
  ELine* before = SeamedLine(0, 0, 4, 0, w);
  // Fills the gap between the two bottom lines, from (4,0) to (6,0), so the six elements form one
  // closed loop.
  EDart* dart = new EDart;
  dart->SetStartPt(point2d(4, 0));
  dart->SetEndPt(point2d(6, 0));
  dart->SetDepth(3);
  dart->SetFoldDir(true);
  ELine* after = SeamedLine(6, 0, 10, 0, w);
  list.AddTail(before);
  list.AddTail(dart);
  list.AddTail(after);
  list.AddTail(SeamedLine(10, 0, 10, 10, w));
  list.AddTail(SeamedLine(10, 10, 0, 10, w));
  list.AddTail(SeamedLine(0, 10, 0, 0, w));
  ASSERT_TRUE(list.UpdateSeamClosures(true, false));
  ASSERT_NE(dart->GetFirstLeg(), nullptr);
  ASSERT_NE(dart->GetSecondLeg(), nullptr);

  Handed cut(list.GetSeamlessRndTrp(false));
  ASSERT_TRUE(cut);
  // The tolerance is looser than the 1e-9 used for the plain squares. The chain has to be checked
  // before CvtToPoly, which empties the list.
  EXPECT_TRUE(Chained(ItemsOf(*cut), true, 1e-6));
  CPoly outline;
  cut->CvtToPoly(outline);
  // About the square grown by the seam width; the dart's fold adds only a little.
  EXPECT_NEAR(outline.CalcArea(), 11.0 * 11.0, 2.0);
}

}  // namespace

namespace {

// Texts and point labels become stroke-font polylines, one a character.
TEST_F(Perimeter, CvtToLinesPolysWritesTextsAndLabelsInTheStrokeFont) {
  // Supplies the stroke font under the name PLOTFONT for the length of the test.
  CResourceModule font{"Quillomar", {{"PLOTFONT", kPlotFont, kPlotFontSize}}, true};
  OwnedList list;
  EText* text = new EText(point2d(0, 0), "AB C", 1.0, 0.0, 0.0);
  // Four characters in a width of 4 give cells one unit wide. The text is centred on x = 0, so the
  // cells start at -2, -1, 0 and 1, and the C must end by x = 2.
  text->SetWidth(4.0);
  text->SetPlotType(2, false);
  // Spaces draw nothing, so this text disappears without leaving an element, and the space in the
  // other text gives no polyline either.
  EText* blank = new EText(point2d(5, 5), "  ", 1.0, 0.0, 0.0);
  EPoint* named = new EPoint(10, 10);
  named->SetName("P1");
  list.AddTail(text);
  list.AddTail(blank);
  list.AddTail(named);
  list.CvtToLinesPolys();

  const std::vector<entity*> items = list.Items();
  // A, the label's first stroke, B, C, the second stroke, P, 1.
  ASSERT_EQ(items.size(), 7u);
  for (int i : {0, 2, 3, 5, 6}) ASSERT_TRUE(items[i]->IsKindOf(RUNTIME_CLASS(EPoly))) << i;
  for (int i : {1, 4}) EXPECT_TRUE(items[i]->IsKindOf(RUNTIME_CLASS(ELine))) << i;
  // Starts inverted, so the first character's box replaces both corners and the later ones widen
  // it.
  point2d lo(1e9, 1e9), hi(-1e9, -1e9);
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(items[i]->GetPlotType(), 2u);
    point2d a, b;
    items[i]->MinMaxPts(a, b);
    lo = point2d::Min(lo, a);
    hi = point2d::Max(hi, b);
  }
  EXPECT_NEAR(lo.x, -2.0, 1e-9);  // the first cell starts at the text's left end
  EXPECT_LE(hi.x, 2.0);
  EXPECT_NEAR(hi.y, 1.0, 1e-9);
  point2d a, b;
  // Item 5 is the P of the label. It must lie near the point's x of 10 and not below the point.
  items[5]->MinMaxPts(a, b);
  EXPECT_TRUE(a.x > 9.0 && b.x < 11.0 && a.y >= 10.0 - 1e-9);
}

TEST_F(Perimeter, SeamInterconnectsAreDrawnBetweenJoinedOutlinesOnly) {
  for (bool openCorner : {false, true}) {
    OwnedList list;
    Square sq(true);
    sq.AddTo(list);
    if (openCorner) sq.side[0]->SetSeamEndStyle(seam::CORNER_OPEN);
    ASSERT_TRUE(list.UpdateSeamClosures(true, false));
    tfm2d t(0.0, 0.0, 0.0, 100.0, -100.0);
    t.InvTfm();
    ColorDC dc(&t);
    CRecordDC rec;
    // Sends the drawing to the recorder so the strokes can be counted.
    dc.PrepDC(nullptr, nullptr, &rec, false);
    list.ShowSeamInterconnects(dc);
    // One stroke for each corner where two outlines join: four for the closed square, three when
    // the end of the bottom side is left open.
    EXPECT_EQ(rec.Count(DCOp::LineTo), openCorner ? 3 : 4);
    dc.FinishDC(nullptr);
  }
}

}  // namespace

namespace {

// A straight two-node curve from a to b.
EBezier* Curve(point2d a, point2d b) {
  CBezier c;
  // The handles are offsets from the node, one backwards and one forwards along the line, 0.3 of
  // its length each. Everything lies on one line, so the curve is straight and its length is the
  // distance from a to b.
  c.Add(bezpoint(a, (a - b) * 0.3, (b - a) * 0.3));
  c.Add(bezpoint(b, (a - b) * 0.3, (b - a) * 0.3));
  return new EBezier(c);
}

TEST_F(Perimeter, JoinBezierAveragesTheJointNode) {
  OwnedList list;
  EBezier* first = Curve(point2d(0, 0), point2d(1, 0));
  list.AddTail(first);
  list.AddTail(Curve(point2d(1, 0), point2d(2, 0)));
  list.AddTail(Curve(point2d(3, 0), point2d(2, 0)));  // joins turned round
  list.AddTail(Curve(point2d(9, 9), point2d(9, 8)));
  CPtrArray nodes;
  list.GetNodes(nodes, 0, 0);
  tfm2d t;
  ColorDC dc(&t);
  OwnedList removed;
  list.JoinBezier(dc, nodes, removed, 0);

  // Only the joined curve is left in the array. The one at (9,9) found no partner and stays in the
  // list without an entry here, unlike in the polyline join.
  ASSERT_EQ(nodes.GetSize(), 1);
  ASSERT_EQ(list.GetCount(), 2);
  EBezier* joined = static_cast<EBezier*>(list.GetEntityAt(static_cast<POSITION>(nodes[0])));
  // Three curves of two nodes share two joints, so four nodes remain, at x = 0, 1, 2 and 3. The
  // length of 3 shows that turning the third curve kept its handles straight.
  ASSERT_EQ(joined->GetSize(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(joined->GetAt(i), point2d(i, 0))) << i;
  EXPECT_EQ(joined->GetBezPt(1).GetType(), bezpoint::SMOOTH);
  EXPECT_EQ(joined->GetBezPt(2).GetType(), bezpoint::SMOOTH);
  EXPECT_NEAR(joined->GetLength(), 3.0, 0.01);
  // The two absorbed curves, then the base's original.
  ASSERT_EQ(removed.GetCount(), 3);
  EXPECT_EQ(removed.GetTailEntity(), first);
  // The base was joined as a new curve and its original kept unchanged, so it can be put back.
  EXPECT_EQ(first->GetSize(), 2);
}

}  // namespace

namespace {

// Two seamed sides meeting at (1, 0) and a line apart, in a view of 100 device units
// to the inch with y downwards.
struct CornerPick : Perimeter {
  void SetUp() override {
    Perimeter::SetUp();
    // The transform needs its inverse before device points from the mouse can be related to the
    // drawing.
    view.InvTfm();
    for (ELine* l : {a, b, apart}) list.AddTail(l);
  }
  tfm2d view{0.0, 0.0, 0.0, 100.0, -100.0};
  ColorDC dc{&view};
  // Member initialisers run when the fixture is constructed, before SetUp, so the three lines
  // already exist when SetUp adds them to the list.
  ELine* a = SeamedLine(0, 0, 1, 0);
  ELine* b = SeamedLine(1, 0, 1, 1);
  ELine* apart = SeamedLine(5, 5, 6, 5);
  OwnedList list;
  // Deliberately not an OwnedList: it refers to elements that list owns, and destroying them from
  // both would free them twice.
  CEntityList out;
};

TEST_F(CornerPick, EndSquaresPickBothElementsAtTheCorner) {
  // The corner (1,0) maps to device point (100,0), so this click is 2 to the right and 3 below it.
  // The x of 94 used further down is 6 before the corner, just outside the square.
  CPoint corner(102, 3);  // within the square reaching 5 before and 6 after
  EXPECT_EQ(list.SelectSeamEndEnts(dc, corner, &out), b);
  EXPECT_EQ(ItemsOf(out), (std::vector<entity*>{a, b}));
  EXPECT_EQ(b->GetHitCode(), 0);
  CPoint outside(94, 0);
  EXPECT_EQ(list.SelectSeamEndEnts(dc, outside, &out), nullptr);
  // A miss also clears what the previous pick left in out.
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(CornerPick, AddingKeepsOnlyElementsThatMeet) {
  // In drawing units these are (0.5,0), (1,0.5) and (5.5,5), the middle of each line.
  CPoint onA(50, 0), onB(100, -50), onApart(550, -500);
  EXPECT_EQ(list.SelectSeamEntAdd(dc, onA, &out), a);
  EXPECT_EQ(list.SelectSeamEntAdd(dc, onB, &out), b);
  // The newest pick stands first. It joins a because the two meet at (1,0); apart meets neither,
  // so picking it replaces both and deselects them.
  EXPECT_EQ(ItemsOf(out), (std::vector<entity*>{b, a}));
  EXPECT_EQ(list.SelectSeamEntAdd(dc, onApart, &out), apart);
  EXPECT_EQ(ItemsOf(out), (std::vector<entity*>{apart}));
  EXPECT_FALSE(a->IsSelected() || b->IsSelected());
  // A second click takes it away again.
  EXPECT_EQ(list.SelectSeamEntAdd(dc, onApart, &out), nullptr);
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(CornerPick, SelectingOneKeepsItsSelectedPartner) {
  CPoint onA(50, 0), nowhere(300, 300);
  // Already selected but not touching a, so picking a has to drop it. Line b, selected next,
  // shares the corner (1,0) and is kept as the second entry.
  apart->SetSelected(true);
  EXPECT_EQ(list.SelectSeamEnt(dc, onA, &out), a);
  EXPECT_EQ(ItemsOf(out), (std::vector<entity*>{a}));
  EXPECT_FALSE(apart->IsSelected());
  b->SetSelected(true);
  EXPECT_EQ(list.SelectSeamEnt(dc, onA, &out), a);
  EXPECT_EQ(ItemsOf(out), (std::vector<entity*>{a, b}));
  // A click on empty space returns null and clears the whole selection.
  EXPECT_EQ(list.SelectSeamEnt(dc, nowhere, &out), nullptr);
  EXPECT_EQ(list.CountSel(0), 0);
}

}  // namespace

}  // namespace test_perimeter
