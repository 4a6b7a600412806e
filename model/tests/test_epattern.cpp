// Pattern pieces: perimeter rules, symmetry, copying and who owns the placed copies,
// hit tests, display, the pattern record in both layouts, and the grading sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/tests/elementsupport.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/grsizes.h"
#include "model/revision.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/tests/testsupport.h"

namespace test_epattern {
namespace {

using testsupport::L;
using testsupport::LoadInto;
using testsupport::Store;

// Four lines round the square (0, 0) - (4, 4).
void Square(CEntityList& out, bool clockwise) {
  // Each set runs end to start and returns to (0, 0), so it can be ordered into one closed loop.
  // This one goes up the left side first, which is clockwise with y pointing up.
  if (clockwise) {
    out.AddTail(L(0, 0, 0, 4));
    out.AddTail(L(0, 4, 4, 4));
    out.AddTail(L(4, 4, 4, 0));
    out.AddTail(L(4, 0, 0, 0));
  } else {
    out.AddTail(L(0, 0, 4, 0));
    out.AddTail(L(4, 0, 4, 4));
    out.AddTail(L(4, 4, 0, 4));
    out.AddTail(L(0, 4, 0, 0));
  }
}

// The constructor takes the lines out of the local list, so nothing is left there to free.
// SetClosed only states the wish: MakePerim confirms it when the lines join and clears it when
// they do not.
std::unique_ptr<EPattern> ClosedSquare(bool clockwise) {
  CEntityList l;
  Square(l, clockwise);
  auto p = std::make_unique<EPattern>(l);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// Expects the corners counter-clockwise from the minimum, with the first repeated to close the
// box. A failed ASSERT leaves only this helper, not the calling test, but it does keep the loop
// from indexing past a shorter perimeter.
void ExpectBox(const CPoly& perim, point2d min, point2d max) {
  ASSERT_EQ(perim.GetSize(), 5);
  const point2d want[5] = {min, point2d(max.x, min.y), max, point2d(min.x, max.y), min};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(perim[i].x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(perim[i].y, want[i].y) << i;
  }
}

// Little-endian writer for expected bytes.
struct Bytes {
  std::vector<BYTE> v;
  // Keeps the low eight bits only. Every other writer ends up here, so the byte order is settled
  // by the order of these calls.
  Bytes& u8(unsigned x) { v.push_back(static_cast<BYTE>(x)); return *this; }
  Bytes& u16(unsigned x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  Bytes& u32(std::uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
  // Copies the bit pattern rather than converting the value, so 90.0f is written as its four IEEE
  // bytes.
  Bytes& f32(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u32(u); }
  Bytes& f64(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    // The low half goes first, continuing the order within u32.
    return u32(static_cast<std::uint32_t>(u)).u32(static_cast<std::uint32_t>(u >> 32));
  }
  // The length takes a single byte, so this suits only short strings: a size of 256 would be
  // written as 0.
  Bytes& str(const std::string& s) {
    u8(static_cast<unsigned>(s.size()));
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
};

int Count(const CEntityList& l) { return l.GetCount(); }

// Perimeter rules.

TEST(EPatternPerimeter, ClockwiseSquareEndsCounterClockwise) {
  // Both windings must lead to the same perimeter and the same measures.
  for (bool clockwise : {true, false}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    auto p = ClosedSquare(clockwise);
    EXPECT_TRUE(p->IsClosed());
    EXPECT_TRUE(p->GetPerim().IsClose());
    EXPECT_GE(p->GetPerim().GetSize(), 5);
    EXPECT_NEAR(p->GetPerim().CalcArea(), 16.0, 1e-9);
    EXPECT_NEAR(p->GetStoredArea(), 16.0, 1e-9);
    // The radius is half the diagonal of the box: the sides are 4 and 4, so the diagonal is the
    // root of 32 and the radius about 2.83.
    EXPECT_NEAR(p->GetRadius(), std::sqrt(32.0) / 2.0, 1e-9);
    EXPECT_NEAR(p->GetLength(), 16.0, 1e-9);
    // Already counter-clockwise: the check has nothing to turn.
    EXPECT_FALSE(p->PerimDirectionCheck());
  }
}

TEST(EPatternPerimeter, OpenSetGetsAFivePointBox) {
  CEntityList l;
  l.AddTail(L(0, 0, 3, 0));
  l.AddTail(L(3, 0, 3, 2));
  EPattern p(l);
  EXPECT_TRUE(l.IsEmpty());  // taken over
  // The flag is set although the lines leave a gap from (3, 2) back to (0, 0). MakePerim finds the
  // gap, clears the flag and uses the bounding box, whose area is 3 * 2 = 6 and whose half
  // diagonal is the root of 13 over 2.
  p.SetClosed(true);
  p.MakePerim();
  EXPECT_FALSE(p.IsClosed());
  ExpectBox(p.GetPerim(), point2d(0, 0), point2d(3, 2));
  EXPECT_DOUBLE_EQ(p.GetStoredArea(), 6.0);
  EXPECT_DOUBLE_EQ(p.GetRadius(), std::sqrt(13.0) / 2.0);
}

TEST(EPatternPerimeter, EmptyPatternGetsTheUnitBox) {
  CEntityList none;
  // The constructor already builds the perimeter, so no MakePerim is needed. The box is 2 by 2,
  // which gives the area 4 and a half diagonal of the root of 2.
  EPattern p(none);
  ExpectBox(p.GetPerim(), point2d(-1, -1), point2d(1, 1));
  EXPECT_DOUBLE_EQ(p.GetStoredArea(), 4.0);
  EXPECT_DOUBLE_EQ(p.GetRadius(), std::sqrt(2.0));
}

TEST(EPatternPerimeter, ConstructedFromAListKeepsTheSourceAndPlaces) {
  CEntityList l;
  Square(l, false);
  // With a position and a rotation the constructor clones the elements instead of taking them
  // over, so both lists hold four lines of their own.
  EPattern p(l, point2d(5, 6), 0.5);
  EXPECT_EQ(Count(l), 4);
  ASSERT_EQ(Count(p.GetEntList()), 4);
  EXPECT_NE(p.GetEntList().GetHead(), l.GetHead());
  EXPECT_TRUE(p.GetPosition() == point2d(5, 6));
  EXPECT_DOUBLE_EQ(p.GetRotation().rads, 0.5);
  // The source list still has its lines, and nobody else will delete them.
  l.DestroyAll();
}

// Symmetry.

class EPatternSymmetry : public ::testing::Test {
 protected:
  // Half a piece, open towards the axis x = 0. Its two loose ends miss the axis by 0.03 and 0.02,
  // which is within the snapping tolerance, and the symmetry line overshoots the piece by one inch
  // at both ends.
  void SetUp() override {
    CEntityList l;
    l.AddTail(L(0.03, 0, 2, 0));
    l.AddTail(L(2, 0, 2, 4));
    l.AddTail(L(2, 4, -0.02, 4));
    sym = L(0, -1, 0, 5);
    sym->MakeSymLine(true);
    l.AddTail(sym);
    pattern = std::make_unique<EPattern>(l);
    pattern->SetHasSymmetry(true);
  }
  // Only a borrowed pointer: the line belongs to the pattern's list, and DestroyAll on that list
  // leaves this dangling until a test sets it again.
  ELine* sym = nullptr;
  std::unique_ptr<EPattern> pattern;
};

TEST_F(EPatternSymmetry, EndsNearTheAxisSnapOntoIt) {
  pattern->UpdateSeamClosures();
  // GetNextEntity returns the element at pos and then advances, so the bare call below skips the
  // second line, which does not touch the axis.
  POSITION pos = pattern->GetEntList().GetHeadPosition();
  auto* first = static_cast<ELine*>(pattern->GetEntList().GetNextEntity(pos));
  pattern->GetEntList().GetNextEntity(pos);
  auto* third = static_cast<ELine*>(pattern->GetEntList().GetNextEntity(pos));
  EXPECT_NEAR(first->start.x, 0.0, 1e-9);
  EXPECT_NEAR(first->start.y, 0.0, 1e-9);
  EXPECT_NEAR(third->end.x, 0.0, 1e-9);
  EXPECT_NEAR(third->end.y, 4.0, 1e-9);
  // The line now runs between the snapped ends, from the one nearer its start.
  EXPECT_NEAR(sym->start.y, 0.0, 1e-9);
  // The line is cut back from (0, -1) - (0, 5) to (0, 0) - (0, 4), the stretch the piece really
  // spans.
  EXPECT_NEAR(sym->end.y, 4.0, 1e-9);
  EXPECT_NEAR(sym->start.x, 0.0, 1e-9);
}

TEST_F(EPatternSymmetry, LineKeepsItsEndsWhenNothingReachesIt) {
  // This deletes the fixture's symmetry line too, so sym has to be pointed at a new one before it
  // is used.
  pattern->GetEntList().DestroyAll();
  sym = L(0, -1, 0, 5);
  sym->MakeSymLine(true);
  pattern->GetEntList().AddTail(sym);
  pattern->GetEntList().AddTail(L(0.06, 0, 2, 0));  // just outside the tolerance
  pattern->UpdateSeamClosures();
  EXPECT_TRUE(sym->start == point2d(0, -1));
  EXPECT_TRUE(sym->end == point2d(0, 5));
  auto* other = static_cast<ELine*>(pattern->GetEntList().GetTailEntity());
  EXPECT_TRUE(other->start == point2d(0.06, 0));
}

// A damaged file can hold a symmetry line that is not a number: no end snaps onto
// it, so nothing takes its NaN.
TEST_F(EPatternSymmetry, LineThatIsNotANumberSnapsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One line has only a bad y, the other has no usable coordinate at all, so a check of x alone
  // would let the first through.
  for (const point2d bad : {point2d(0, nan), point2d(nan, nan)}) {
    SCOPED_TRACE(bad.x);
    pattern->GetEntList().DestroyAll();
    sym = L(0, -1, 0, 5);
    sym->start = bad;
    sym->MakeSymLine(true);
    pattern->GetEntList().AddTail(sym);
    // Beyond the geometry's range, where every distance measures huge, so the arc
    // itself would take any end it was given.
    auto* a = new EArc();
    a->center.Set(-1e39, 0.0);
    a->SetRadius(0.5);
    a->SetSweep(GEOM_PI / 2);
    const point2d start = a->GetStartPt();
    pattern->GetEntList().AddTail(a);
    pattern->UpdateSeamClosures();
    // A NaN equals nothing, not even itself, so this comparison also fails if the end has taken
    // one on.
    EXPECT_TRUE(a->GetStartPt() == start);
    EXPECT_DOUBLE_EQ(a->sweep.rads, GEOM_PI / 2);
  }
}

TEST_F(EPatternSymmetry, BoxIncludesTheMirrorImage) {
  pattern->MakePerim();
  point2d min, max;
  pattern->MinMaxPts(min, max);
  // The drawn half reaches x = 2, so its mirror image reaches -2. In y the box stays at 0 to 4
  // although the symmetry line was drawn from -1 to 5.
  EXPECT_NEAR(min.x, -2.0, 1e-9);
  EXPECT_NEAR(max.x, 2.0, 1e-9);
  EXPECT_NEAR(min.y, 0.0, 1e-9);
  EXPECT_NEAR(max.y, 4.0, 1e-9);
  // The open piece's box covers both halves too.
  EXPECT_NEAR(pattern->GetPerim()[0].x, -2.0, 1e-9);
  EXPECT_NEAR(pattern->GetPerim()[2].x, 2.0, 1e-9);
}

TEST_F(EPatternSymmetry, LostLineClearsTheFlag) {
  // The list is searched by CObject pointer, so the line is converted by way of entity. RemoveAt
  // only unlinks the element, which is why it is deleted by hand afterwards.
  pattern->GetEntList().RemoveAt(pattern->GetEntList().Find(static_cast<CObject*>(static_cast<entity*>(sym))));
  delete sym;
  // With no symmetry line left in the list the flag cannot stand, so the update itself takes it
  // back.
  EXPECT_EQ(pattern->UpdateSeamClosures(), 0);
  EXPECT_FALSE(pattern->HasSymmetry());
  EXPECT_EQ(pattern->GetSymLine(), nullptr);
}

// Copying and ownership of placed copies.

TEST(EPatternCopy, CopyStartsWithoutTheSourcesPlacedCopies) {
  auto src = ClosedSquare(false);
  src->SetName("Front");
  src->SetNestNumber(7);
  src->SetCopiesRequired(3);
  src->SetGroup(2);
  auto* rev = new CRevisionInfo;
  rev->SetVersion(4);
  src->GetRevisionList().AddTail(rev);
  // A Copy enters itself in the list of the pattern it is given, which is how the count reaches 2
  // without any further call.
  auto c1 = std::make_unique<Copy>(point2d(0, 0), angle(0.0), src.get(), false);
  auto c2 = std::make_unique<Copy>(point2d(9, 0), angle(0.0), src.get(), false);
  ASSERT_EQ(src->GetCopiesMade(), 2);

  std::unique_ptr<EPattern> clone(src->Clone());
  // Placement belongs to the source alone, so the clone starts with no copies, none made and the
  // nest number back at -1. Name, quota and group come across, and elements and revisions are
  // duplicated as objects of their own.
  EXPECT_TRUE(clone->GetCopyList().IsEmpty());
  EXPECT_EQ(clone->GetCopiesMade(), 0);
  EXPECT_EQ(clone->GetNestNumber(), -1);
  EXPECT_EQ(clone->GetName(), "Front");
  EXPECT_EQ(clone->GetCopiesRequired(), 3);
  EXPECT_EQ(clone->GetGroup(), 2);
  ASSERT_EQ(Count(clone->GetEntList()), 4);
  EXPECT_NE(clone->GetEntList().GetHead(), src->GetEntList().GetHead());
  ASSERT_EQ(clone->GetRevisionList().GetCount(), 1);
  EXPECT_NE(clone->GetRevisionList().GetHead(), rev);
  EXPECT_EQ(clone->GetRevisionList().GetLastVersion(), 4u);
  EXPECT_EQ(src->GetCopyList().GetCount(), 2);

  // Deleting the clone leaves the source's copies pointing at the source.
  clone.reset();
  EXPECT_EQ(c1->GetPattern(), src.get());
  // Deleting a copy takes it off its pattern's list, so only c2 is left there.
  c1.reset();
  EXPECT_EQ(src->GetCopyList().GetCount(), 1);
}

TEST(EPatternCopy, AssignmentKeepsTheTargetsOwnCopies) {
  auto src = ClosedSquare(false);
  Copy onSource(point2d(0, 0), angle(0.0), src.get(), false);
  EPattern target;
  // Declared after its pattern, so it is destroyed first and can still take itself off the
  // pattern's list.
  Copy onTarget(point2d(0, 0), angle(0.0), &target, false);
  // A nest number other than -1 and two revisions are set up so that the assignment has something
  // visible to reset.
  target.SetNestNumber(3);
  target.GetRevisionList().AddTail(new CRevisionInfo);
  target.GetRevisionList().AddTail(new CRevisionInfo);

  // Elements, settings and revisions are replaced by those of the source. The list of placed
  // copies is not, because those copies point back at this very object.
  target = *src;
  EXPECT_EQ(target.GetCopyList().GetCount(), 1);
  EXPECT_EQ(target.GetCopyList().GetHead(), &onTarget);
  EXPECT_EQ(target.GetCopiesMade(), 1);
  EXPECT_EQ(target.GetNestNumber(), -1);
  EXPECT_EQ(target.GetRevisionList().GetCount(), 0);
  EXPECT_EQ(Count(target.GetEntList()), 4);
  EXPECT_TRUE(target.IsClosed());
}

TEST(EPatternCopy, CopyOutlivingItsPatternNoLongerReachesIt) {
  auto p = ClosedSquare(false);
  auto c = std::make_unique<Copy>(point2d(0, 0), angle(0.0), p.get(), false);
  // The pattern's destructor clears the back pointer in each copy still listed. Without that, the
  // copy's own destructor would try to leave a list that no longer exists.
  p.reset();
  EXPECT_EQ(c->GetPattern(), nullptr);
  c.reset();  // must not touch the deleted pattern
}

TEST(EPatternCopy, TransferredCopiesBelongToTheNewPattern) {
  auto from = ClosedSquare(false);
  auto to = ClosedSquare(false);
  to->SetPosition(point2d(50, 50));
  EXPECT_FALSE(from->HasCopies());
  auto c1 = std::make_unique<Copy>(point2d(10, 0), angle(0.0), from.get(), false);
  auto c2 = std::make_unique<Copy>(point2d(20, 0), angle(0.0), from.get(), false);
  EXPECT_TRUE(from->HasCopies());

  // The move has to change both sides: each copy's back pointer, and the list and count of both
  // patterns.
  EPattern::TransferCopies(from.get(), to.get());
  EXPECT_EQ(c1->GetPattern(), to.get());
  EXPECT_EQ(c2->GetPattern(), to.get());
  EXPECT_EQ(to->GetCopyList().GetCount(), 2);
  EXPECT_EQ(to->GetCopiesMade(), 2);
  EXPECT_TRUE(from->GetCopyList().IsEmpty());
  EXPECT_FALSE(from->HasCopies());
  // Placed again from the new pattern.
  EXPECT_EQ(c1->GetOutline().GetSize(), to->GetPerim().GetSize());

  // The old pattern can go without touching them; deleting one unlists it from the new.
  from.reset();
  EXPECT_EQ(c1->GetPattern(), to.get());
  c1.reset();
  EXPECT_EQ(to->GetCopyList().GetCount(), 1);
  EXPECT_EQ(to->GetCopyList().GetHead(), c2.get());
}

// Placement.

TEST(EPatternPlacement, BalanceOfAnEmptyPatternHalvesAndNegatesTheOffset) {
  EPattern p;
  // None of these start values is zero, so the zeros expected below can only come from the call.
  // For an empty pattern the result depends on the incoming offset: (2, -4) returns false and
  // becomes (-1, 2), while (0, 0) returns true.
  point2d min(5, 5), max(6, 6), offset(2, -4);
  EXPECT_FALSE(p.Balance(min, max, offset, nullptr));
  EXPECT_TRUE(offset == point2d(-1, 2));
  EXPECT_TRUE(min == point2d(0, 0));
  EXPECT_TRUE(max == point2d(0, 0));
  point2d none(0, 0);
  EXPECT_TRUE(p.Balance(min, max, none, nullptr));
}

TEST(EPatternPlacement, BalanceAndCenterMoveTheElementsNotThePosition) {
  auto p = ClosedSquare(false);
  p->SetPosition(point2d(10, 10));
  point2d min, max, offset;
  // The square's centre is (2, 2), so the elements move by (-2, -2) and the call reports a change.
  // The second call below finds them centred and returns false.
  EXPECT_TRUE(p->Balance(min, max, offset, nullptr));
  EXPECT_TRUE(offset == point2d(-2, -2));
  EXPECT_TRUE(min == point2d(-2, -2));
  EXPECT_TRUE(max == point2d(2, 2));
  EXPECT_TRUE(p->GetPosition() == point2d(10, 10));
  EXPECT_FALSE(p->Balance(min, max, offset, nullptr));

  auto q = ClosedSquare(false);
  const point2d moved = q->CenterPat();
  EXPECT_TRUE(moved == point2d(-2, -2));
  point2d lo, hi;
  // Read from the perimeter rather than the elements, which shows that it moved along with them.
  q->GetPerim().MinMaxPts(lo, hi);
  EXPECT_TRUE(lo == point2d(-2, -2));
  EXPECT_TRUE(q->CenterPat() == point2d(0, 0));
}

TEST(EPatternPlacement, PlacementTransformLeavesTheElements) {
  auto p = ClosedSquare(false);
  tfm2d t(0.25, 1.0, 2.0, 1.0, 1.0);
  // With this flag the transform goes into position and rotation only. With 0, as further down,
  // the elements and the perimeter themselves are shifted.
  p->XForm(t, 0x200);
  EXPECT_TRUE(p->GetPosition() == point2d(1, 2));
  EXPECT_NEAR(p->GetRotation().rads, 0.25, 1e-12);
  point2d lo, hi;
  p->GetEntList().MinMaxPts(lo, hi, false);
  EXPECT_TRUE(lo == point2d(0, 0));

  tfm2d shift(0.0, 1.0, 0.0, 1.0, 1.0);
  p->XForm(shift, 0);
  p->GetEntList().MinMaxPts(lo, hi, false);
  EXPECT_NEAR(lo.x, 1.0, 1e-12);
  p->GetPerim().MinMaxPts(lo, hi);
  EXPECT_NEAR(lo.x, 1.0, 1e-12);
}

// Hit tests, ten device units to the inch.

class EPatternHits : public ::testing::Test {
 protected:
  void SetUp() override {
    // The square is 40 device units wide at this zoom.
    tfm.Zoom(10.0);
    pattern = ClosedSquare(false);
  }
  tfm2d tfm;
  std::unique_ptr<EPattern> pattern;
};

TEST_F(EPatternHits, ClickInsideAnswersBySelectionOutsideByDistance) {
  // The placed square covers 100 to 140 across and 0 to 40 down, so (120, 20) lies inside it.
  // Inside, the answer is 1 when unselected and 0 when selected.
  pattern->SetPosition(point2d(10, 0));
  EXPECT_EQ(pattern->ClickDist(CPoint(120, 20), tfm), 1);
  pattern->SetSelected(true);
  EXPECT_EQ(pattern->ClickDist(CPoint(120, 20), tfm), 0);
  // Outside, the distance is taken from the pattern's position, not from its nearest edge: 200 -
  // 100 = 100, where the edge would give 60.
  EXPECT_EQ(pattern->ClickDist(CPoint(200, 0), tfm), 100);
  // Placement counts: the unplaced square's spot is outside.
  EXPECT_EQ(pattern->ClickDist(CPoint(20, 20), tfm), 82);  // 8.25 inches
}

TEST_F(EPatternHits, InRectByPerimeterOrByPosition) {
  pattern->SetPosition(point2d(10, 0));
  // With 8 the whole perimeter has to lie in the rectangle. The right and bottom edges are
  // exclusive, so a corner at 140 needs 141, and the next case with 140 fails.
  EXPECT_TRUE(pattern->InRect(CRect(100, 0, 141, 41), tfm, 8));
  EXPECT_FALSE(pattern->InRect(CRect(100, 0, 140, 41), tfm, 8));
  // With 0 the position alone decides, so a tiny rectangle round (100, 0) is enough. The same
  // rectangle fails with 8.
  EXPECT_TRUE(pattern->InRect(CRect(99, -1, 101, 1), tfm, 0));
  EXPECT_FALSE(pattern->InRect(CRect(99, -1, 101, 1), tfm, 8));
}

TEST_F(EPatternHits, OnEntityWithinSixDeviceUnits) {
  // Five units off the edge is a hit and six is a miss, so the limit itself is excluded.
  EXPECT_NE(pattern->OnEntity(CPoint(20, -5), tfm), nullptr);
  EXPECT_EQ(pattern->OnEntity(CPoint(20, -6), tfm), nullptr);
  EXPECT_EQ(pattern->CornerHitTest(CPoint(0, 0), tfm), nullptr);
  EXPECT_EQ(pattern->HitHandle(CPoint(0, 0), tfm), -1);
  // Starts at a value that is not the answer, so the -1 below proves that the code is written even
  // when nothing is hit.
  int code = 5;
  CPoint at(0, 0);
  EXPECT_EQ(pattern->HandleHitTest(at, tfm, code), nullptr);  // nothing selected
  EXPECT_EQ(code, -1);
}

// Selection statistics and alignment elements.

TEST(EPatternSelection, StatsCountSelectedKinds) {
  auto p = ClosedSquare(false);
  POSITION pos = p->GetEntList().GetHeadPosition();
  p->GetEntList().GetNextEntity(pos)->SetSelected(true);
  p->GetEntList().GetNextEntity(pos)->SetSelected(true);
  // The counts are compiled on request and not kept up by SetSelected, so this has to come before
  // they are read.
  p->CompileStats();
  EXPECT_EQ(p->GetNumSel(), 2);
  EXPECT_EQ(p->GetNumSelLines(), 2);
  // The selected lines are included in the count of curves as well as in that of lines. The
  // current element is the first one selected.
  EXPECT_EQ(p->GetNumSelCurves(), 2);
  EXPECT_EQ(p->GetNumSelPolysArcs(), 0);
  EXPECT_EQ(p->GetCurEnt(), p->GetEntList().GetHeadEntity());
}

TEST(EPatternSelection, AlignEntitiesCycleThroughTheList) {
  auto p = ClosedSquare(false);
  std::vector<entity*> e;
  for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;)
    e.push_back(p->GetEntList().GetNextEntity(pos));
  // Only the elements at 1 and 3 carry the mark, with unmarked ones before and between them.
  e[1]->SetAlign(1);
  e[3]->SetAlign(1);
  EXPECT_TRUE(p->HasAlignEnt());
  // Each call goes on from the element returned last and wraps at the end of the list, so the
  // answers run e[1], e[3], e[1]. The calls therefore depend on their order. A mark that no
  // element carries gives null.
  EXPECT_EQ(p->GetAlignEntity(1), e[1]);
  EXPECT_EQ(p->GetAlignEntity(1), e[3]);
  EXPECT_EQ(p->GetAlignEntity(1), e[1]);
  EXPECT_EQ(p->GetAlignEntity(2), nullptr);
}

// Display.

class EPatternShow : public ::testing::Test {
 protected:
  void SetUp() override {
    tfm.Zoom(10.0);
    dc = std::make_unique<ColorDC>(&tfm);
    // No window is passed: the drawing goes to the recorder alone.
    dc->PrepDC(nullptr, nullptr, &rec, false);
    dc->Drawing();
  }
  // The switch is static and would still be on for the next test.
  void TearDown() override { EPattern::bShowInfoBox = false; }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const DCRecord* r : rec.Find(DCOp::TextOut)) out.push_back(r->text);
    return out;
  }
  // The order matters: members are destroyed in reverse, so dc goes before the transform and the
  // recorder it was set up with.
  tfm2d tfm;
  CRecordDC rec;
  std::unique_ptr<ColorDC> dc;
};

TEST_F(EPatternShow, InfoBoxCountsCopiesAgainstCopiesDue) {
  EPattern::bShowInfoBox = true;
  auto p = ClosedSquare(false);
  p->SetName("Front");
  Copy c(point2d(0, 0), angle(0.0), p.get(), false);
  p->Show(*dc, true);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Front", "1 of 1 Copy"}));
  // The height is a static that drawing the box brings up to date, so it is read only after Show.
  EXPECT_GT(EPattern::InfoBoxHeight, 4);
  rec.Clear();
  p->SetQuotaMultiplier(2);
  p->Show(*dc, true);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Front", "1 of 2 Copies"}));
  // Origins pushed while drawing must all have been popped again, or later drawing through the
  // same transform would be displaced.
  EXPECT_EQ(tfm.GetOriginCount(), 0);
}

TEST_F(EPatternShow, FillTakesTheColourOfTheLastCopy) {
  auto p = ClosedSquare(false);
  // Named variables because SetColor takes a pointer to the colour.
  COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
  Copy a(point2d(0, 0), angle(0.0), p.get(), false);
  Copy b(point2d(0, 0), angle(0.0), p.get(), false);
  a.SetColor(&red);
  b.SetColor(&blue);
  p->Show(*dc, false);
  const DCRecord* fill = rec.Last(DCOp::Polygon);
  ASSERT_NE(fill, nullptr);
  // b was placed after a and so comes last in the pattern's list.
  EXPECT_EQ(fill->state.brush.color, blue);
  EXPECT_EQ(fill->state.rop, R2_COPYPEN);
  // A selected pattern is not filled.
  rec.Clear();
  p->SetSelected(true);
  p->Show(*dc, false);
  EXPECT_EQ(rec.Count(DCOp::Polygon), 0);
}

TEST_F(EPatternShow, OpenPatternDrawsItsBoxOutline) {
  CEntityList l;
  l.AddTail(L(0, 0, 3, 0));
  l.AddTail(L(3, 0, 3, 2));
  EPattern p(l);
  // MakePerim is not called: the constructor has already boxed the two lines. The corner (3, 2)
  // becomes (30, 20) at ten units to the inch.
  p.Show(*dc, false);
  const DCRecord* outline = rec.Last(DCOp::Polyline);
  ASSERT_NE(outline, nullptr);
  ASSERT_EQ(outline->points.size(), 5u);
  EXPECT_EQ(outline->points[0], CPoint(0, 0));
  EXPECT_EQ(outline->points[2], CPoint(30, 20));
}

// The current record.

class EPatternRecord : public ::testing::Test {
 protected:
  // Every archived member away from its default; no elements, so the record can be
  // written out by hand.
  static void Fill(EPattern& p) {
    p.SetName("Front");
    p.SetSelected(true);
    p.SetRotation(angle(0.5));
    p.SetPosition(point2d(3, -2));
    p.SetInverted(true);
    p.SetClosed(true);
    p.SetFlag3(true);
    p.SetPerimOrderOption(true);
    p.SetFlag5(false);
    p.SetInitRotFromPattern(true);
    p.SetRotConstraint(2);
    p.SetRotStep(90.0f);
    // Set although Header has no place for it, so a tilt that slipped into the record would break
    // the byte comparison.
    p.SetTilt(12.0f);
    p.SetReserved(77);
    p.SetCopiesRequired(3);
    p.SetQuotaMultiplier(2);
    p.SetDoNotExceed(1);
    p.SetPatFillStyle(1);
    p.SetCopyFillStyle(1);
    p.SetPatFillColor(0x00112233);
    p.SetCopyFillColor(0x00445566);
    p.SetGroup(5);
    p.SetGradeName("Rules\nStyle");
    p.GetSizes().Add("S");
    p.GetSizes().Add("M");
    p.GetSizes().Add("L");
    p.GetSizes().SetBaseSize(1);
    // A default-constructed pattern has no perimeter points, so these four are all there is: a
    // right triangle with legs of 2 and the area 2.
    CPoly& perim = p.GetPerim();
    perim.Add(point2d(0, 0));
    perim.Add(point2d(2, 0));
    perim.Add(point2d(0, 2));
    perim.Add(point2d(0, 0));
    // Called for its side effect: it refreshes the stored area, which is what the record writes.
    // The radius is never computed here and stays 0.
    p.GetArea();  // 2
  }

  static Bytes Header(unsigned version, bool grading) {
    const angle r(0.5);
    Bytes b;
    b.u8(version).str("Front").u16(1);
    // The angle is stored with its cosine and sine, followed by the position, all as doubles.
    b.f64(r.rads).f64(r.cosine).f64(r.sine).f64(3).f64(-2);
    // Every flag takes a 16-bit word, not a byte.
    for (unsigned flag : {1, 1, 0, 1, 1, 0, 1, 1}) b.u16(flag);
    b.u32(2).f32(90.0f).u32(77).u32(3).u32(2).u16(1).u32(1).u32(1);
    b.u32(0x00112233).u32(0x00445566).f64(2.0).f64(0.0).u32(5);
    // The grading block sits between the group and the element list. Leaving it out gives the
    // layout expected under the other version byte.
    if (grading) b.str("Rules\nStyle").u16(3).str("S").str("M").str("L").u32(1);
    b.u16(2).u16(0);  // element list: version 2, no elements
    // The perimeter closes the record: a 16-bit count, then x and y of each point.
    b.u16(4).f64(0).f64(0).f64(2).f64(0).f64(0).f64(2).f64(0).f64(0);
    return b;
  }
};

TEST_F(EPatternRecord, ThirtyFieldsInOrder) {
  EPattern p;
  Fill(p);
  // Compared byte for byte, so a field that is moved, widened or added shows up here even when
  // store and load still agree with each other.
  EXPECT_EQ(Store(p, "front.pat"), Header(8, true).v);
}

TEST_F(EPatternRecord, RoundTripRestoresEveryArchivedMember) {
  auto src = ClosedSquare(true);
  Fill(*src);
  // Fill has appended its triangle to the square's perimeter, so the points are dropped and built
  // anew. That also brings area and radius back to those of the square.
  src->GetPerim().RemoveAll();
  src->MakePerim();
  const std::vector<BYTE> bytes = Store(*src, "front.pat");

  EPattern back;
  // Differs from the 12 that Fill gives the source, so the check below can tell a tilt left alone
  // from one that was loaded.
  back.SetTilt(33.0f);
  EXPECT_EQ(LoadInto(back, bytes, "front.pat"), 0u);
  EXPECT_EQ(back.GetName(), "Front");
  EXPECT_TRUE(back.IsSelected());
  EXPECT_DOUBLE_EQ(back.GetRotation().rads, 0.5);
  EXPECT_DOUBLE_EQ(back.GetRotation().sine, std::sin(0.5));
  EXPECT_TRUE(back.GetPosition() == point2d(3, -2));
  EXPECT_TRUE(back.IsInverted());
  EXPECT_TRUE(back.IsClosed());
  EXPECT_TRUE(back.GetFlag3());
  EXPECT_TRUE(back.GetPerimOrderOption());
  EXPECT_FALSE(back.GetFlag5());
  EXPECT_TRUE(back.GetFlag6());
  EXPECT_TRUE(back.GetInitRotFromPattern());
  EXPECT_EQ(back.GetRotConstraint(), 2);
  EXPECT_EQ(back.GetRotStep(), 90.0f);
  EXPECT_EQ(back.GetTilt(), 33.0f);  // not archived
  EXPECT_EQ(back.GetReserved(), 77);
  EXPECT_EQ(back.GetCopiesRequired(), 3);
  EXPECT_EQ(back.GetQuotaMultiplier(), 2);
  EXPECT_EQ(back.GetDoNotExceed(), 1);
  EXPECT_EQ(back.GetPatFillStyle(), 1);
  EXPECT_EQ(back.GetCopyFillStyle(), 1);
  EXPECT_EQ(back.GetPatFillColor(), 0x00112233u);
  EXPECT_EQ(back.GetCopyFillColor(), 0x00445566u);
  EXPECT_EQ(back.GetGroup(), 5);
  EXPECT_EQ(back.GetGradeName(), "Rules\nStyle");
  ASSERT_EQ(back.GetSizes().GetSize(), 3);
  EXPECT_EQ(back.GetSizes()[2], "L");
  EXPECT_EQ(back.GetSizes().GetBaseSize(), 1);
  EXPECT_EQ(Count(back.GetEntList()), 4);
  EXPECT_NEAR(back.GetStoredArea(), 16.0, 1e-9);
  EXPECT_NEAR(back.GetRadius(), src->GetRadius(), 1e-12);
  ASSERT_EQ(back.GetPerim().GetSize(), src->GetPerim().GetSize());
  for (int i = 0; i < back.GetPerim().GetSize(); ++i)
    EXPECT_TRUE(back.GetPerim()[i] == src->GetPerim()[i]) << i;
  // Placed copies and the nest number do not travel with the record.
  EXPECT_EQ(back.GetCopiesMade(), 0);
  EXPECT_EQ(back.GetNestNumber(), -1);
}

TEST_F(EPatternRecord, OtherVersionByteReadsWithoutGrading) {
  EPattern back;
  back.SetGradeName("Kept");
  back.GetSizes().Add("XL");
  // The grading fields are read only under version 8. Here the reader must go straight from the
  // group to the element list, and the grade name and sizes set above stay as they were.
  EXPECT_EQ(LoadInto(back, Header(7, false).v, "front.pat"), 0u);
  EXPECT_EQ(back.GetName(), "Front");
  EXPECT_EQ(back.GetGroup(), 5);
  EXPECT_EQ(back.GetGradeName(), "Kept");
  ASSERT_EQ(back.GetSizes().GetSize(), 1);
  EXPECT_EQ(back.GetSizes()[0], "XL");
}

TEST_F(EPatternRecord, SymmetryLineSetsTheFlagOnLoad) {
  auto src = ClosedSquare(false);
  // The line is added without SetHasSymmetry, so the flag is out of step with the list until the
  // record is written.
  ELine* sym = L(2, -1, 2, 5);
  sym->MakeSymLine(true);
  src->GetEntList().AddTail(sym);
  ASSERT_FALSE(src->HasSymmetry());
  const std::vector<BYTE> bytes = Store(*src, "front.pat");
  EXPECT_TRUE(src->HasSymmetry());  // recomputed while writing as well
  EPattern back;
  LoadInto(back, bytes, "front.pat");
  EXPECT_TRUE(back.HasSymmetry());
}

TEST_F(EPatternRecord, ExtensionPutChoosesTheOldLayout) {
  struct Case {
    const char* name;
    BYTE version;
  } cases[] = {{"a.put", 4}, {"A.PuT", 4}, {"/dir/x.PUT", 4}, {"a.pat", 8}, {"noext", 8},
               {"a.put.pat", 8}};
  // The case of the letters does not matter and only the last extension counts, so a.put.pat gets
  // the current layout. The first byte of the record is its version.
  for (const Case& c : cases) {
    EPattern p;
    EXPECT_EQ(Store(p, c.name)[0], c.version) << c.name;
  }
}

TEST_F(EPatternRecord, ArchiveObjectEntryIsNamedEPattern) {
  EPattern p;
  CMemFile f;
  f.SetFilePath("x.pat");
  {
    // The inner scope destroys the archive, which flushes it, before the file's bytes are looked
    // at.
    CArchive ar(&f, CArchive::store);
    ar.WriteObject(&p);
  }
  const std::vector<BYTE>& d = f.Data();
  // The name fills bytes 6 to 13, after the new-class tag, the schema word and the name's length
  // word. A fifteenth byte means that the object's own data has begun.
  ASSERT_GE(d.size(), 15u);
  EXPECT_EQ(d[0], 0xFF);
  EXPECT_EQ(d[1], 0xFF);
  EXPECT_EQ(d[2] | (d[3] << 8), 0);  // schema
  EXPECT_EQ(std::string(d.begin() + 6, d.begin() + 14), "EPattern");
}

// The old pattern-file record.

class EPatternPutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source is given values the old layout holds as well as some it does not, such as the
    // fill style and the number of copies required, so the tests can tell which are lost.
    src = ClosedSquare(false);
    src->SetName("Back");
    src->SetRotation(angle(0.25));
    src->SetPosition(point2d(1, 2));
    src->SetInitRotFromPattern(true);
    src->SetFlag5(false);
    src->SetInverted(true);
    src->SetPatFillStyle(1);
    src->SetCopiesRequired(4);
    bytes = Store(*src, "back.put");
  }
  // The record as an older writer made it: the version byte and the words it knew.
  std::vector<BYTE> OlderRecord(BYTE version, size_t dropped) const {
    // dropped counts bytes, two for each trailing word: 8 removes all four words and 2 removes
    // only the inverted word.
    std::vector<BYTE> v(bytes.begin(), bytes.end() - static_cast<long>(dropped));
    v[0] = version;
    return v;
  }
  std::unique_ptr<EPattern> src;
  std::vector<BYTE> bytes;
};

TEST_F(EPatternPutFile, WrittenFieldsAsTheOldLayout) {
  ASSERT_GT(bytes.size(), 30u);
  const std::vector<BYTE> head(bytes.begin(), bytes.begin() + 10);
  EXPECT_EQ(head, (std::vector<BYTE>{4, 0, 0, 0x11, 0x27, 4, 'B', 'a', 'c', 'k'}));
  // The elements and the perimeter lie between head and tail, so the tail is matched from the end
  // of the record backwards.
  Bytes tail;
  tail.f64(0.25).f64(std::cos(0.25)).f64(std::sin(0.25)).f64(1).f64(2);
  tail.u16(0).u16(1).u16(0).u16(1);  // nothing after the inverted word
  const std::vector<BYTE> end(bytes.end() - static_cast<long>(tail.v.size()), bytes.end());
  EXPECT_EQ(end, tail.v);
}

TEST_F(EPatternPutFile, Version4ReadsBack) {
  EPattern back;
  // Read to its last byte: the fill style and copies required are not part of it.
  EXPECT_EQ(LoadInto(back, bytes, "back.put"), 0u);
  EXPECT_EQ(back.GetName(), "Back");
  EXPECT_DOUBLE_EQ(back.GetRotation().rads, 0.25);
  EXPECT_TRUE(back.GetPosition() == point2d(1, 2));
  EXPECT_TRUE(back.IsClosed());
  EXPECT_TRUE(back.GetInitRotFromPattern());
  EXPECT_TRUE(back.IsInverted());
  // The source had this flag off and 4 copies required. Neither is in the record, so the loaded
  // pattern shows true and 1.
  EXPECT_TRUE(back.GetFlag5());
  EXPECT_EQ(back.GetCopiesRequired(), 1);
  EXPECT_EQ(Count(back.GetEntList()), 4);
  EXPECT_NEAR(back.GetStoredArea(), 16.0, 1e-9);
  EXPECT_NEAR(back.GetRadius(), std::sqrt(32.0) / 2.0, 1e-12);
}

TEST_F(EPatternPutFile, Version1TakesItsClosedStateFromOrdering) {
  EPattern back;
  // Without the four words the record says nothing of being closed, so the loader orders the lines
  // and sees whether they join. The inverted flag is off although the source had it on.
  EXPECT_EQ(LoadInto(back, OlderRecord(1, 8), "back.put"), 0u);
  EXPECT_TRUE(back.IsClosed());
  EXPECT_FALSE(back.IsInverted());
  EXPECT_NEAR(back.GetPerim().CalcArea(), 16.0, 1e-9);

  CEntityList open;
  open.AddTail(L(0, 0, 3, 0));
  open.AddTail(L(3, 0, 3, 2));
  EPattern piece(open);
  piece.SetClosed(false);
  std::vector<BYTE> v = Store(piece, "piece.put");
  // The same cut as OlderRecord(1, 8), made by hand because this record comes from another
  // pattern.
  v.resize(v.size() - 8);
  v[0] = 1;
  EPattern openBack;
  // Set to the opposite of the expected result, so the load has to clear it.
  openBack.SetClosed(true);
  EXPECT_EQ(LoadInto(openBack, v, "piece.put"), 0u);
  EXPECT_FALSE(openBack.IsClosed());
  ExpectBox(openBack.GetPerim(), point2d(0, 0), point2d(3, 2));
}

TEST_F(EPatternPutFile, Version3KeepsItsStoredPerimeter) {
  // The perimeter is made to disagree with the elements, which still form the square, so it shows
  // which of the two the loader uses.
  CPoly& perim = src->GetPerim();
  perim.RemoveAll();
  for (point2d q : {point2d(0, 0), point2d(3, 0), point2d(0, 3), point2d(0, 0)}) perim.Add(q);
  bytes = Store(*src, "back.put");
  EPattern back;
  // Only the inverted word is missing here, so the closed state is still read from the record.
  EXPECT_EQ(LoadInto(back, OlderRecord(3, 2), "back.put"), 0u);
  ASSERT_EQ(back.GetPerim().GetSize(), 4);
  EXPECT_TRUE(back.GetPerim()[1] == point2d(3, 0));
  // The area follows the stored triangle, 3 * 3 / 2 = 4.5. The radius comes from the elements' box
  // instead: the triangle's own would be about 2.12, not 2.83.
  EXPECT_NEAR(back.GetStoredArea(), 4.5, 1e-12);
  EXPECT_NEAR(back.GetRadius(), std::sqrt(32.0) / 2.0, 1e-12);
  EXPECT_TRUE(back.IsClosed());
  EXPECT_FALSE(back.IsInverted());
}

// Grading sizes.

TEST(GRSizes, RecordIsTheStringsThenTheBaseIndex) {
  GRSizes s;
  s.Add("S");
  s.Add("M");
  // A negative base is legal and is written as a signed 32-bit value, so -1 becomes four 0xFF
  // bytes.
  s.SetBaseSize(-1);
  CMemFile f;
  f.SetFilePath("s.pat");
  {
    CArchive ar(&f, CArchive::store);
    s.Serialize(ar);
  }
  Bytes want;
  want.u16(2).str("S").str("M").u32(0xFFFFFFFFu);
  EXPECT_EQ(f.Data(), want.v);

  GRSizes back;
  // Loading replaces the list, so this entry must be gone afterwards.
  back.Add("old");
  // Detach hands the buffer over to the new file, so f's contents have to be compared before this
  // point.
  CMemFile in(f.Detach());
  in.SetFilePath("s.pat");
  CArchive ar(&in, CArchive::load);
  back.Serialize(ar);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back[1], "M");
  EXPECT_EQ(back.GetBaseSize(), -1);
}

TEST(GRSizes, BaseIndexFollowsItsSize) {
  struct Case {
    const char* what;
    bool insert;
    int index;
    int count;
    int base;  // base index after, from 1 ("M") in S M L
  } cases[] = {
      {"insert before", true, 0, 2, 2},  {"insert at base", true, 1, 1, 2},
      {"insert after", true, 2, 1, 1},   {"remove before", false, 0, 1, 0},
      {"remove base", false, 1, 1, 1},   {"remove after", false, 2, 1, 1},
      {"remove nothing", false, 5, 1, 1}, {"remove two before", false, 0, 2, 0},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, because both calls change the sizes and the base. Index 5 lies
    // past the end, and removing there leaves the base alone.
    GRSizes s;
    for (const char* n : {"S", "M", "L"}) s.Add(n);
    s.SetBaseSize(1);
    if (c.insert)
      s.InsertAt(c.index, "X", c.count);
    else
      s.RemoveAt(c.index, c.count);
    EXPECT_EQ(s.GetBaseSize(), c.base) << c.what;
  }
}

TEST(GRSizes, ListShowsEverySizeWithTheBaseTicked) {
  // Stands in for the list control and logs each call as text, so that contents and order can be
  // compared in one go.
  struct Recorder : GRSizeListCtrl {
    std::vector<std::string> log;
    void DeleteAllItems() override { log.push_back("clear"); }
    void SetColumnWidth(int column, int width) override {
      log.push_back("width " + std::to_string(column) + " " + std::to_string(width));
    }
    int AppendItem(const CString& text, GRSizes* data, int stateImage) override {
      // A row whose data pointer is not the expected sizes object is marked, which makes the
      // comparison fail.
      log.push_back(std::string(text.c_str()) + " " + std::to_string(stateImage) +
                    (data == owner ? "" : " foreign"));
      return static_cast<int>(log.size());
    }
    GRSizes* owner = nullptr;
  } list;
  GRSizes s;
  for (const char* n : {"S", "M", "L"}) s.Add(n);
  s.SetBaseSize(1);
  // Has to be set before FillList, or every row would be logged as foreign.
  list.owner = &s;
  s.FillList(&list);
  // The old rows are cleared before new ones are added. State image 2 is the ticked box and 1 the
  // empty one, so only M, the base, gets 2.
  EXPECT_EQ(list.log, (std::vector<std::string>{"clear", "width 0 100", "S 1", "M 2", "L 1"}));
}

TEST(GRSizes, CopiesAndCompatibility) {
  GRSizes a;
  a.Add("S");
  a.Add("M");
  a.SetBaseSize(1);
  GRSizes b(a);
  EXPECT_EQ(b.GetBaseSize(), 1);
  EXPECT_TRUE(a.IsCompatible(b));
  // The names still match, so the difference in base size alone makes the two incompatible.
  b.SetBaseSize(0);
  EXPECT_FALSE(a.IsCompatible(b));
  GRSizes c;
  c = a;
  // Adding at the end leaves the base index alone. Only c grows, since the assignment gave it a
  // list of its own, and the extra size makes it incompatible with a.
  c.Add("L");
  EXPECT_EQ(c.GetBaseSize(), 1);
  EXPECT_FALSE(a.IsCompatible(c));
}

}  // namespace

}  // namespace test_epattern
