/*
 * Exercises Copy, a placed instance of an EPattern, and its list class CCopyList: listing and
 * counting, placement, hit tests, overlap, drawing, archive records and sorting. The tests build
 * small polygon patterns, put copies on them at a position and angle, and call UpdateData before
 * asking for boxes or outlines, since placed geometry exists only after a placing step. Pattern
 * and copy share state: the pattern lists its copies and counts those made, so the order in which
 * the two are destroyed matters throughout. Record tests write to a memory file and read the bytes
 * back through a second archive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"

namespace test_copy {
namespace {

using testsupport::ExpectPt;

// A closed piece of straight lines through the points (counter-clockwise) without
// seams: its perimeter is exactly that polygon, its origin (0, 0).
EPattern* PolyPattern(std::initializer_list<point2d> pts) {
  // The points go into a vector because an initializer_list has no index operator, and each edge
  // needs the point after its own.
  const std::vector<point2d> v(pts);
  CEntityList list;
  // The modulo joins the last point back to the first: with four points, i = 3 gives the edge from
  // v[3] to v[0], so the outline closes without the caller repeating a point.
  for (size_t i = 0; i < v.size(); ++i) list.AddTail(new ELine(v[i], v[(i + 1) % v.size()]));
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// w x h, centred on its origin.
EPattern* RectPattern(double w, double h) {
  // Centring puts the copy's position in the middle of the placed rectangle, so a 2 x 2 piece at
  // (10, -10) covers 9 to 11 in x and -11 to -9 in y.
  return PolyPattern({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
}

// Patterns of a project: a list that deletes them, after the copies made here.
struct Patterns {
  PatternList list;
  std::vector<std::unique_ptr<Copy>> copies;
  ~Patterns() {
    // A destructor body runs before the members are destroyed, so the copies must be cleared by
    // hand here. Left to the members' own order, they would go only after DestroyAll had deleted
    // the patterns they refer to.
    copies.clear();
    list.DestroyAll();
  }
  EPattern* Add(EPattern* p) {
    list.AddTail(p);
    return p;
  }
  // The returned pointer stays owned by the vector and is good until this struct is destroyed;
  // callers must not delete it. The copy is already placed when it is handed out.
  Copy* Make(EPattern* p, point2d at, double rads = 0.0) {
    copies.emplace_back(new Copy(at, angle(rads), p, false));
    copies.back()->UpdateData();
    return copies.back().get();
  }
};

// Returns the raw record of one copy. The bytes are taken while the archive is still open, so this
// relies on the archive passing its writes straight through to the file. An exception from
// Serialize reaches the caller, which the refusal test below uses.
std::vector<BYTE> Store(Copy& c, PatternList* list, bool byPointer) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  c.Serialize(ar, list, byPointer);
  return file.Data();
}

// Device units of 10 per inch, y down.
tfm2d View() {
  // With scales of 10 and -10, the table point (10.5, -10.5) lands on device point (105, 105); the
  // pixel frames in the hit tests are worked out this way.
  tfm2d t(0.0, 0.0, 0.0, 10.0, -10.0);
  t.InvTfm();
  return t;
}

// Guards the helper that the other tests build on. The L shape has six edges but seven perimeter
// points, as the first is repeated at the end. Its area is 4 x 1 plus 1 x 2, that is 6, and the
// radius is half the diagonal of its 4 x 3 box, 2.5.
TEST(CopyPattern, TheTestPiecesHaveTheirPolygonAsPerimeter) {
  std::unique_ptr<EPattern> p(PolyPattern({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}));
  ASSERT_TRUE(p->IsClosed());
  EXPECT_EQ(p->GetPerim().GetSize(), 7);
  EXPECT_NEAR(p->GetArea(), 6.0, 1e-9);
  EXPECT_NEAR(p->GetRadius(), 2.5, 1e-9);
}

// Ownership: a copy made for a pattern is listed and counted; destroying it unlists it
// and leaves the count to the table.
TEST(CopyOwnership, MadeForAPatternIsListedAndCounted) {
  std::unique_ptr<EPattern> p(RectPattern(2, 2));
  auto* a = new Copy(point2d(5, -5), angle(0.0), p.get(), false);
  auto* b = new Copy(point2d(9, -5), angle(0.0), p.get(), false);
  EXPECT_EQ(p->GetCopiesMade(), 2);
  ASSERT_EQ(p->GetCopyList().GetCount(), 2);
  EXPECT_EQ(p->GetCopyList().GetHead(), a);
  delete a;
  EXPECT_EQ(p->GetCopyList().GetCount(), 1);
  EXPECT_EQ(p->GetCopyList().GetHead(), b);
  // The list has shrunk to one entry, yet the count of copies made still stands at 2: the
  // destructor does not lower it.
  EXPECT_EQ(p->GetCopiesMade(), 2);
  delete b;
  EXPECT_TRUE(p->GetCopyList().IsEmpty());
}

// Contrasts the two ways to duplicate a copy. Construction from a pointer carries over the placed
// elements as a separate set, while assignment leaves the target unplaced until UpdateData is
// called.
TEST(CopyOwnership, ACopiedCopyIsNotListedAndKeepsItsPlacement) {
  std::unique_ptr<EPattern> p(RectPattern(2, 4));
  Copy src(point2d(5, -5), angle(0.5), p.get(), false);
  src.SetHFlip(true);
  src.SetGroup(3);
  src.SetSelected(true);
  src.GetAuxPoly().Add(point2d(1, 2));
  src.UpdateData();
  {
    Copy dup(&src);
    EXPECT_EQ(p->GetCopyList().GetCount(), 1);
    EXPECT_EQ(p->GetCopiesMade(), 1);
    EXPECT_EQ(dup.GetPattern(), p.get());
    EXPECT_TRUE(dup.GetHFlip());
    EXPECT_EQ(dup.GetGroup(), 3);
    EXPECT_TRUE(dup.IsSelected());
    EXPECT_EQ(dup.GetAuxPoly().GetSize(), 1);
    ASSERT_NE(dup.GetPlacedEntities(), nullptr);
    // Different pointers mean that each copy has its own placed elements, so one can be destroyed
    // or placed again without disturbing the other.
    EXPECT_NE(dup.GetPlacedEntities(), src.GetPlacedEntities());
    ExpectPt(dup.GetBoxMin(), src.GetBoxMin().x, src.GetBoxMin().y);
    // The box comes across but the placed outline does not, so code that needs the outline of such
    // a duplicate has to call UpdateData first.
    EXPECT_EQ(dup.GetOutline().GetSize(), 0);
    // Assignment drops the placed elements: the owner recomputes.
    Copy other;
    other = src;
    EXPECT_EQ(other.GetPlacedEntities(), nullptr);
    EXPECT_EQ(other.GetPattern(), p.get());
  }
  // Both duplicates are gone by now. A count of one shows that neither left a dangling entry in
  // the pattern's list nor took the source's entry away with it.
  EXPECT_EQ(p->GetCopyList().GetCount(), 1);
}

TEST(CopyOwnership, AssigningAnotherPatternsCopyMovesTheListing) {
  std::unique_ptr<EPattern> p(RectPattern(2, 2)), q(RectPattern(3, 3));
  Copy listed(point2d(5, -5), angle(0.0), p.get(), false);
  Copy source(point2d(9, -9), angle(0.0), q.get(), false);
  // Assignment changes which pattern the target belongs to, so it must leave p's list and join
  // q's. A stale entry in p would point at a copy that no longer belongs to it.
  listed = source;
  EXPECT_EQ(listed.GetPattern(), q.get());
  EXPECT_TRUE(p->GetCopyList().IsEmpty());
  EXPECT_EQ(q->GetCopyList().GetCount(), 2);
  EXPECT_EQ(p->GetCopiesMade(), 1);  // counts are the tables' business
}

TEST(CopyOwnership, ACopyOutlivingItsPatternIsLeftWithoutOne) {
  auto* p = RectPattern(2, 2);
  Copy c(point2d(5, -5), angle(0.0), p, false);
  // Placing the copy first gives it elements derived from the pattern, so the null at the end
  // shows that they do not outlast it.
  c.UpdateData();
  delete p;
  EXPECT_EQ(c.GetPattern(), nullptr);
  c.UpdateData();  // nothing to place from
  EXPECT_EQ(c.GetPlacedEntities(), nullptr);
}

// Placement: the perimeter turned by the rotation, moved to the position, then flipped
// about the position.
TEST(CopyPlacement, OutlineAndBoxFollowRotationPositionAndFlips) {
  // A quarter turn takes (x, y) to (-y, x), so the 4 x 1 piece spans -1 to 0 in x and 0 to 4 in y.
  // Moved to (10, -20), it covers 9 to 10 and -20 to -16, as expected below.
  std::unique_ptr<EPattern> p(PolyPattern({{0, 0}, {4, 0}, {4, 1}, {0, 1}}));
  Copy c(point2d(10, -20), angle(GEOM_PI / 2), p.get(), false);
  c.UpdateData();
  ExpectPt(c.GetBoxMin(), 9, -20);
  ExpectPt(c.GetBoxMax(), 10, -16);
  ASSERT_EQ(c.GetOutline().GetSize(), 5);
  point2d lo, hi;
  c.GetOutline().MinMaxPts(lo, hi);
  ExpectPt(lo, 9, -20);
  ExpectPt(hi, 10, -16);

  c.SetHFlip(true);  // about y = -20
  c.UpdateData();
  ExpectPt(c.GetBoxMin(), 9, -24);
  ExpectPt(c.GetBoxMax(), 10, -20);

  c.SetHFlip(false);
  c.SetVFlip(true);  // about x = 10
  c.UpdateData();
  ExpectPt(c.GetBoxMin(), 10, -20);
  ExpectPt(c.GetBoxMax(), 11, -16);

  // Move and Rotate bring the box up to date themselves, whereas the flip setters above are
  // followed by UpdateData before the box is read.
  c.Move(point2d(1, 1));
  ExpectPt(c.GetBoxMin(), 11, -19);
  angle quarter(-GEOM_PI / 2);
  // At angle 0 the piece would reach from x = 11 to 15. The vertical flip about x = 11 turns that
  // into 7 to 11, while y runs from -19 to -18.
  c.Rotate(quarter);  // back to 0, still mirrored in x
  ExpectPt(c.GetBoxMin(), 7, -19);
  ExpectPt(c.GetBoxMax(), 11, -18);
}

// The fallback box is in the pattern's own coordinates, not the table's. At x = -50 the placed box
// ends at -46, so MinMaxPts gives the pattern's 0 to 4 even though the copy has been placed.
TEST(CopyPlacement, AnUnplacedCopyReportsItsPatternsOwnBox) {
  std::unique_ptr<EPattern> p(PolyPattern({{0, 0}, {4, 0}, {4, 1}, {0, 1}}));
  Copy c(point2d(-50, -5), angle(0.0), p.get(), false);
  point2d lo, hi;
  c.MinMaxPts(lo, hi);  // never placed
  ExpectPt(lo, 0, 0);
  ExpectPt(hi, 4, 1);
  c.UpdateData();  // placed left of the table: max.x is not above 0
  c.MinMaxPts(lo, hi);
  ExpectPt(hi, 4, 1);
  c.SetPosition(point2d(5, -5));
  c.UpdateData();
  c.MinMaxPts(lo, hi);
  ExpectPt(lo, 5, -5);
  ExpectPt(hi, 9, -4);
}

// Inside the outline the answer is 1, or 0 for a selected copy, so a selected copy ranks nearer
// than an unselected one under the same point.
TEST(CopyHitTest, InsideCountsByTheSelectionOutsideIsTheDistanceInDeviceUnits) {
  std::unique_ptr<EPattern> p(RectPattern(2, 2));
  Copy c(point2d(10, -10), angle(0.0), p.get(), false);
  c.UpdateData();
  tfm2d view = View();
  const CPoint inside = view.P2P(point2d(10.5, -10.5));
  EXPECT_EQ(c.ClickDist(inside, view), 1);
  c.SetSelected(true);
  EXPECT_EQ(c.ClickDist(inside, view), 0);
  // The offset is 3 across and 4 down, so 5 inches, which at 10 units per inch gives 50. The
  // distance runs to the copy's position, not to the nearest edge of its outline.
  const CPoint away = view.P2P(point2d(13, -14));  // 5 inches from the position
  EXPECT_EQ(c.ClickDist(away, view), 50);

  EXPECT_TRUE(c.InRect(CRect(95, 95, 106, 106), view, 0));
  // The position maps to (100, 100), and a CRect does not contain its right and bottom edges, so a
  // frame ending at 100 misses it.
  EXPECT_FALSE(c.InRect(CRect(95, 95, 100, 100), view, 0));
}

// Flag 8 asks for the whole copy inside the frame, where the copy lies.
TEST(CopyHitTest, WhollyInsideTheFrameTestsThePlacedOutline) {
  std::unique_ptr<EPattern> p(RectPattern(2, 2));
  Copy here(point2d(10, -10), angle(0.0), p.get(), false);
  Copy there(point2d(30, -10), angle(0.0), p.get(), false);
  here.UpdateData();
  there.UpdateData();
  tfm2d view = View();
  const CRect frame(85, 85, 116, 116);  // (8.5, -8.5) to (11.5, -11.5)
  EXPECT_TRUE(here.InRect(frame, view, 8));
  EXPECT_FALSE(there.InRect(frame, view, 8));
  // The outline begins at device x = 90, left of the frame's edge at 95. With flag 0 only the
  // position at 100 has to be inside, so the same frame succeeds on the next line.
  EXPECT_FALSE(here.InRect(CRect(95, 85, 116, 116), view, 8));  // position in, outline not
  EXPECT_TRUE(here.InRect(CRect(95, 85, 116, 116), view, 0));
}

// The overlap rule: the placed outlines share area, in inches, either way round.
TEST(CopyOverlap, OutlinesThatShareAreaOverlapEitherWayRound) {
  std::unique_ptr<EPattern> big(RectPattern(6, 6)), small(RectPattern(1, 1)), bar(RectPattern(8, 1)),
      post(RectPattern(1, 8));
  tfm2d view = View();
  // The pairs cover one piece within another, a cross, a distant piece and a shared edge. The
  // cross is the hard one: the bars share a 1 x 1 square in the middle, yet neither has a corner
  // inside the other, so testing corners alone would miss it.
  Copy a(point2d(10, -10), angle(0.0), big.get(), false);
  Copy b(point2d(10, -10), angle(0.0), small.get(), false);
  Copy across(point2d(10, -10), angle(0.0), bar.get(), false);
  Copy down(point2d(10, -10), angle(0.0), post.get(), false);
  Copy apart(point2d(30, -10), angle(0.0), small.get(), false);
  Copy beside(point2d(16, -10), angle(0.0), big.get(), false);  // edge to edge with a
  for (Copy* c : {&a, &b, &across, &down, &apart, &beside}) c->UpdateData();

  EXPECT_EQ(a.CopyOverlaps(&b, view), 1);
  EXPECT_EQ(b.CopyOverlaps(&a, view), 1);            // inside the other
  EXPECT_EQ(across.CopyOverlaps(&down, view), 1);    // a cross: no point inside either
  EXPECT_EQ(down.CopyOverlaps(&across, view), 1);
  EXPECT_EQ(a.CopyOverlaps(&apart, view), 0);
  // The first piece spans 7 to 13 in x and its neighbour 13 to 19, so they share a line but no
  // area.
  EXPECT_EQ(a.CopyOverlaps(&beside, view), 0);       // touching is no overlap
  EXPECT_EQ(b.ReCheckCopyOverlaps(&a, view), 1);
  EXPECT_EQ(down.ReCheckCopyOverlaps(&across, view), 1);
  EXPECT_EQ(a.ReCheckCopyOverlaps(&beside, view), 0);
}

TEST(CopyOverlap, TheAnswerDoesNotDependOnTheZoom) {
  // At one device unit per inch the small piece covers no pixel; it overlaps all the same.
  std::unique_ptr<EPattern> big(RectPattern(6, 6)), tiny(PolyPattern({{0, 0}, {0.4, 0}, {0.4, 0.3}}));
  Copy a(point2d(10, -10), angle(0.0), big.get(), false);
  Copy t(point2d(10.05, -10.05), angle(0.0), tiny.get(), false);
  a.UpdateData();
  t.UpdateData();
  // Overlap works on the placed outline, so this makes sure there is a real polygon before the
  // answers are judged.
  ASSERT_GE(t.GetOutline().GetSize(), 3);
  tfm2d coarse(0.0, 0.0, 0.0, 1.0, -1.0);
  tfm2d view = View();
  for (tfm2d* tfm : {&coarse, &view}) {
    EXPECT_EQ(a.CopyOverlaps(&t, *tfm), 1);
    EXPECT_EQ(t.CopyOverlaps(&a, *tfm), 1);
  }
}

// The limit is 5 + 5 = 10 and the comparison is strict: 9.99 is near, exactly 10 is not. No
// UpdateData is needed, as the test rests on positions and pattern radii rather than placed
// outlines.
TEST(CopyProximity, PositionsCloserThanTheRadiiSum) {
  std::unique_ptr<EPattern> p(RectPattern(6, 8));  // radius 5
  Copy a(point2d(0, 0), angle(0.0), p.get(), false);
  Copy b(point2d(9.99, 0), angle(0.0), p.get(), false);
  Copy c(point2d(10, 0), angle(0.0), p.get(), false);
  EXPECT_TRUE(a.InProximity(&b));
  EXPECT_FALSE(a.InProximity(&c));
}

// Display: the fill in the material's colour (white without one) or the pattern's copy
// fill colour, never for a selected copy; dragging draws the outline only.
TEST(CopyDisplay, FillAndDragOutline) {
  std::unique_ptr<EPattern> p(RectPattern(2, 2));
  Copy c(point2d(10, -10), angle(0.0), p.get(), false);
  tfm2d view = View();
  ColorDC dc(&view);
  // The recorder stands in for a screen and keeps each drawing call with its pen, brush and raster
  // state, so the test can count and inspect them.
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  dc.Drawing();
  COLORREF material = RGB(10, 20, 30);
  // Style 0 gives no fill, 1 takes the pattern's copy fill colour and 2 the material's, with white
  // for a null colour pointer. The last row shows that selection suppresses a fill which style 2
  // would otherwise draw.
  const struct {
    int style;
    COLORREF* colour;
    bool selected;
    int fills;
    COLORREF expected;
  } cases[] = {
      {0, &material, false, 0, 0},
      {2, &material, false, 1, RGB(10, 20, 30)},
      {2, nullptr, false, 1, RGB(255, 255, 255)},
      {1, &material, false, 1, RGB(1, 2, 3)},
      {2, &material, true, 0, 0},
  };
  p->SetCopyFillColor(RGB(1, 2, 3));
  for (const auto& k : cases) {
    // Clearing for each case keeps the counts to a single draw.
    rec.Clear();
    p->SetCopyFillStyle(k.style);
    c.SetColor(k.colour);
    c.SetSelected(k.selected);
    c.Show(dc);  // the first draw places the copy
    // Fatal on a mismatch, because the lines below dereference the last recorded polygon.
    ASSERT_EQ(rec.Count(DCOp::Polygon), k.fills) << k.style;
    if (k.fills) {
      const DCRecord* fill = rec.Last(DCOp::Polygon);
      EXPECT_EQ(fill->state.brush.color, k.expected) << k.style;
      // Four corners plus the repeated first point.
      EXPECT_EQ(fill->points.size(), 5u);
    }
    EXPECT_GT(rec.Count(DCOp::Polyline) + rec.Count(DCOp::LineTo), 0);  // the placed outline
  }
  rec.Clear();
  dc.SetFast(true);
  c.Show(dc);
  EXPECT_EQ(rec.Count(DCOp::Polygon), 0);
  ASSERT_EQ(rec.Count(DCOp::Polyline), 1);
  // An XOR pen restores the pixels when the same line is drawn a second time, so a dragged outline
  // can be erased without repainting what lies under it.
  EXPECT_EQ(rec.Last(DCOp::Polyline)->state.rop, R2_XORPEN);
  dc.FinishDC(nullptr);
}

// The copy record: pattern index, auxiliary polygon, group, flips, position and
// rotation, byte for byte.
TEST(CopyRecord, WritesTheFieldsInOrderAndReadsThemBack) {
  Patterns pats;
  pats.Add(RectPattern(1, 1));
  EPattern* second = pats.Add(RectPattern(2, 3));
  Copy* c = pats.Make(second, point2d(12.5, -7.25), 1.25);
  c->SetHFlip(true);
  c->SetGroup(7);
  c->GetAuxPoly().Add(point2d(1, 2));
  c->GetAuxPoly().Add(point2d(3, 4));

  const std::vector<BYTE> bytes = Store(*c, &pats.list, false);
  // In order: a 4-byte index, a 2-byte point count, two points of 16 bytes, group and both flips
  // at 4 bytes each, a 16-byte position, and 24 bytes for the angle with its cosine and sine. That
  // makes 90 bytes; changing any width or the order breaks existing records.
  ASSERT_EQ(bytes.size(), 4u + 2u + 32u + 4u + 4u + 4u + 16u + 24u);
  {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    int index, group, hflip, vflip;
    WORD points;
    double x1, y1, x2, y2, px, py, rads, cs, sn;
    // The variable types select how many bytes each extraction takes, so points has to be a WORD
    // and the flips int, or the later fields would be read from the wrong place.
    ar >> index >> points >> x1 >> y1 >> x2 >> y2 >> group >> hflip >> vflip >> px >> py >> rads >> cs >> sn;
    EXPECT_EQ(index, 1);
    EXPECT_EQ(points, 2);
    EXPECT_EQ(group, 7);
    EXPECT_EQ(hflip, 1);
    EXPECT_EQ(vflip, 0);
    EXPECT_EQ(px, 12.5);
    EXPECT_EQ(py, -7.25);
    EXPECT_EQ(rads, angle(1.25).rads);
    EXPECT_EQ(cs, angle(1.25).cosine);
    EXPECT_EQ(sn, angle(1.25).sine);
  }

  // Loading by index counts as making a copy, so the number is noted first and must be one higher
  // afterwards. The loaded copy is entered in the pattern's list as well.
  const int made = second->GetCopiesMade();
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  Copy back;
  back.Serialize(ar, &pats.list, false);
  EXPECT_EQ(back.GetPattern(), second);
  EXPECT_EQ(second->GetCopiesMade(), made + 1);
  EXPECT_TRUE(second->GetCopyList().Find(&back));
  EXPECT_TRUE(back.GetHFlip());
  EXPECT_FALSE(back.GetVFlip());
  EXPECT_EQ(back.GetGroup(), 7);
  ExpectPt(back.GetPosition(), 12.5, -7.25);
  EXPECT_EQ(back.GetRotation().rads, angle(1.25).rads);
  ASSERT_EQ(back.GetAuxPoly().GetSize(), 2);
  ExpectPt(back.GetAuxPoly()[1], 3, 4);
  EXPECT_EQ(back.GetPlacedEntities(), nullptr);  // the owner recomputes
}

// Builds a minimal record by hand, so that indexes a writer would not produce can be tried. It has
// no auxiliary points, group 0, only the vertical flip set, position (1, -1) and angle 0. The
// literal types matter: 0 is written as 4 bytes and 1.0 as 8.
std::vector<BYTE> RecordWithIndex(int index) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar << index << static_cast<WORD>(0) << 0 << 0 << 1 << 1.0 << -1.0 << 0.0 << 1.0 << 0.0;
  return file.Data();
}

TEST(CopyRecord, IndexesAtOrBelowZeroNameTheFirstPatternBeyondTheListFail) {
  Patterns pats;
  EPattern* first = pats.Add(RectPattern(1, 1));
  pats.Add(RectPattern(2, 2));
  for (int index : {0, -3}) {
    CMemFile file(RecordWithIndex(index));
    CArchive ar(&file, CArchive::load);
    Copy c;
    c.Serialize(ar, &pats.list, false);
    EXPECT_EQ(c.GetPattern(), first) << index;
    EXPECT_TRUE(c.GetVFlip());
  }
  // With two patterns the valid indexes are 0 and 1, so 2 is the first one past the end. The copy
  // must be left without a pattern when the load throws.
  for (int index : {2, 1000}) {
    CMemFile file(RecordWithIndex(index));
    CArchive ar(&file, CArchive::load);
    Copy c;
    try {
      c.Serialize(ar, &pats.list, false);
      ADD_FAILURE() << "index " << index << " was accepted";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
    EXPECT_EQ(c.GetPattern(), nullptr);
  }
  // One for each of the two loads that succeeded. The copies are gone, but the count stays, and
  // the refused records added nothing to it.
  EXPECT_EQ(first->GetCopiesMade(), 2);
  // Without a pattern list no index names a pattern.
  CMemFile file(RecordWithIndex(0));
  CArchive ar(&file, CArchive::load);
  Copy c;
  EXPECT_THROW(c.Serialize(ar, nullptr, false), CArchiveException);
}

TEST(CopyRecord, AWriterRefusesACopyWhosePatternIsNotInTheList) {
  Patterns pats;
  pats.Add(RectPattern(1, 1));
  std::unique_ptr<EPattern> stray(RectPattern(1, 1));
  // The pattern is valid but has no index in this list, so there is nothing correct to write and
  // the store has to throw.
  Copy c(point2d(1, -1), angle(0.0), stray.get(), false);
  try {
    Store(c, &pats.list, false);
    ADD_FAILURE() << "stored";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
  }
}

// Payloads inside the program name patterns by address; a copy whose pattern is not in
// the receiving list is dropped and the next record is read whole.
TEST(CopyListRecord, ByPointerDropsCopiesOfPatternsNotInTheList) {
  Patterns pats;
  EPattern* known = pats.Add(RectPattern(1, 1));
  std::unique_ptr<EPattern> stray(RectPattern(1, 1));
  CCopyList out;
  Copy a(point2d(1, -1), angle(0.0), known, false);
  Copy b(point2d(2, -1), angle(0.0), stray.get(), false);
  Copy c(point2d(3, -1), angle(0.0), known, false);
  c.SetGroup(4);
  out.AddTail(&a);
  // The stray goes in the middle on purpose: if its record were not consumed to the end, the third
  // copy's position and group would come out wrong.
  out.AddTail(&b);
  out.AddTail(&c);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    out.Serialize(ar, &pats.list, true);
  }
  // Takes the local copies out of the list without deleting them. The copies in the list read back
  // were allocated by the load, so that one is emptied with DestroyAll instead.
  out.RemoveAll();

  CMemFile in(file.Data());
  CArchive ar(&in, CArchive::load);
  CCopyList back;
  back.Serialize(ar, &pats.list, true);
  ASSERT_EQ(back.GetCount(), 2);
  Copy* first = back.GetCopyAt(back.GetHeadPosition());
  Copy* last = back.GetCopyAt(back.GetTailPosition());
  ExpectPt(first->GetPosition(), 1, -1);
  ExpectPt(last->GetPosition(), 3, -1);
  EXPECT_EQ(last->GetGroup(), 4);
  EXPECT_EQ(ar.BytesLeft(), 0u);
  EXPECT_EQ(stray->GetCopiesMade(), 1);
  back.DestroyAll();
  EXPECT_EQ(known->GetCopyList().GetCount(), 2);  // a and c
}

// The count at the head of a list record is a WORD, so an empty list is just two zero bytes. 65536
// would wrap round to 0 in that width and read back as an empty list.
TEST(CopyListRecord, SixteenBitCountZeroAndTheLimit) {
  {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    CCopyList empty;
    empty.Serialize(ar, nullptr, false);
    ASSERT_EQ(file.Data(), (std::vector<BYTE>{0, 0}));
    CMemFile in(file.Data());
    CArchive rd(&in, CArchive::load);
    CCopyList back;
    back.Serialize(rd, nullptr, false);
    EXPECT_TRUE(back.IsEmpty());
  }
  // 65536 copies cannot be counted in 16 bits: refused before anything is written.
  std::vector<std::unique_ptr<Copy>> many;
  CCopyList list;
  for (int i = 0; i < 65536; ++i) {
    many.emplace_back(new Copy);
    list.AddTail(many.back().get());
  }
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  try {
    list.Serialize(ar, nullptr, false);
    ADD_FAILURE() << "stored";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::tooLarge);
  }
  // The size is checked before the count goes out, so a refused store leaves no partial record
  // behind.
  EXPECT_TRUE(file.Data().empty());
  list.RemoveAll();
}

TEST(CopyListRecord, ACountLargerThanTheDataIsRefused) {
  // The first two bytes are a low-byte-first count of 5, with only three bytes after it. A single
  // record without auxiliary points already takes 58, so the load must throw and leave the list
  // empty.
  CMemFile file(std::vector<BYTE>{5, 0, 1, 2, 3});
  CArchive ar(&file, CArchive::load);
  CCopyList back;
  EXPECT_THROW(back.Serialize(ar, nullptr, false), CArchiveException);
  EXPECT_TRUE(back.IsEmpty());
}

// Sorting by position, and the plot order.
class CopySort : public ::testing::Test {
 protected:
  // The copies have no pattern, as sorting needs only their positions. The x values are all
  // different and serve to identify each copy in the results.
  void SetUp() override {
    const point2d at[] = {{3, -2}, {1, -5}, {4, -1}, {2, -3}};
    for (const point2d& p : at) {
      copies_.emplace_back(new Copy(p, angle(0.0), nullptr, false));
      list_.AddTail(copies_.back().get());
    }
  }
  // The list only borrows the copies, which the vector owns, so it is emptied without deleting
  // them.
  void TearDown() override { list_.RemoveAll(); }
  std::vector<double> Xs() const {
    std::vector<double> v;
    for (POSITION pos = list_.GetHeadPosition(); pos;) v.push_back(list_.GetNextCopy(pos)->GetPosition().x);
    return v;
  }
  std::vector<std::unique_ptr<Copy>> copies_;
  CCopyList list_;
};

TEST_F(CopySort, ByDirection) {
  const struct {
    int dir;
    std::vector<double> xs;
  } cases[] = {
      {0, {4, 3, 2, 1}},  // y descending
      {1, {1, 2, 3, 4}},  // y ascending
      {2, {4, 3, 2, 1}},  // x descending
      {3, {1, 2, 3, 4}},  // x ascending
      {5, {3, 1, 4, 2}},  // unchanged
      {-1, {3, 1, 4, 2}},
  };
  for (const auto& c : cases) {
    // Refilling restores the order 3, 1, 4, 2 before each case; otherwise the directions that
    // leave the list unchanged would show the previous sort's result.
    list_.RemoveAll();
    for (auto& p : copies_) list_.AddTail(p.get());
    list_.Sort(c.dir);
    EXPECT_EQ(Xs(), c.xs) << "dir " << c.dir;
  }
}

TEST_F(CopySort, PlotOrderTakesTheCheapestNextCopy) {
  CCopyArray order;
  list_.SortByCopy(0.0, order);
  ASSERT_EQ(order.GetSize(), 4);
  // From (0, 0): costs are distance + x; (4, -1) costs 8.12, (3, -2) 6.61, (2, -3) 5.61,
  // (1, -5) 6.10.
  ExpectPt(order[0]->GetPosition(), 2, -3);
  // Measured from (2, -3), the same sum gives 3.24 for (1, -5), 4.41 for (3, -2) and 6.83 for (4,
  // -1). From (1, -5) it is 6.61 against 9, which leaves (4, -1) for last.
  ExpectPt(order[1]->GetPosition(), 1, -5);
  ExpectPt(order[2]->GetPosition(), 3, -2);
  ExpectPt(order[3]->GetPosition(), 4, -1);

  CCopyList empty;
  CCopyArray untouched;
  untouched.Add(order[0]);
  empty.SortByCopy(0.0, untouched);
  // An empty list returns without touching the output array: it is neither cleared nor extended.
  EXPECT_EQ(untouched.GetSize(), 1);
}

TEST(CopyListBox, ExtendsByEveryCopyOrTheSelectedOnes) {
  std::unique_ptr<EPattern> p(RectPattern(2, 2));
  Copy a(point2d(5, -5), angle(0.0), p.get(), false);
  Copy b(point2d(20, -30), angle(0.0), p.get(), false);
  a.UpdateData();
  b.UpdateData();
  b.SetSelected(true);
  CCopyList list;
  list.AddTail(&a);
  list.AddTail(&b);
  point2d lo, hi;
  list.MinMaxPts(lo, hi, 0);
  ExpectPt(lo, 4, -31);
  ExpectPt(hi, 21, -4);
  // The lower x goes from 4 up to 19, so each call starts a new box instead of extending the one
  // passed in.
  list.MinMaxPts(lo, hi, 1);
  ExpectPt(lo, 19, -31);
  CObList sel;
  // The unselected copy is put in beforehand to show that GetSelectedCopies empties the target
  // list before filling it.
  sel.AddTail(&a);
  list.GetSelectedCopies(&sel);
  ASSERT_EQ(sel.GetCount(), 1);
  EXPECT_EQ(sel.GetHead(), &b);
  list.RemoveAll();
  CCopyList none;
  none.MinMaxPts(lo, hi, 0);
  // With no copies the box stays inverted, its minimum above its maximum, so a caller has to allow
  // for that before using it as an extent.
  ExpectPt(lo, 10000, 10000);
  ExpectPt(hi, -10000, -10000);
}

}  // namespace

}  // namespace test_copy
