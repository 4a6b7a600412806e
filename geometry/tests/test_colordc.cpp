/*
 * Tests ColorDC by letting it draw into a CRecordDC and then reading back the recorded calls and
 * the pen, brush, font and text state kept with them. The fixture supplies the transform, the
 * profile settings and one recording context. Its Begin opens a pass on that context and clears
 * the setup records, so later counts cover just the drawing under test. Passes on a window go
 * through FakeWnd, which hands out the contexts and notes repaint requests and updates. PrepDC
 * opens a pass and FinishDC closes it, and passes can nest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/arc.h"
#include "geometry/bezier.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/ellipse.h"
#include "geometry/line.h"
#include "geometry/tfm2d.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/wnd.h"

namespace test_colordc {
namespace {

// A window that hands out recording contexts and remembers what it was asked.
class FakeWnd : public CWnd {
 public:
  // The context lives on the heap, so the raw pointer handed out stays valid when live grows and
  // when ownership later moves to released.
  CDC* GetDC() override {
    live.push_back(std::make_unique<CRecordDC>());
    return live.back().get();
  }
  int ReleaseDC(CDC* dc) override {
    for (auto it = live.begin(); it != live.end(); ++it)
      if (it->get() == dc) {
        // Ownership moves to released instead of ending here, so a test can still read a context's
        // records and final state after FinishDC. The erase invalidates the iterator, which is why
        // the loop returns at once.
        released.push_back(std::move(*it));
        live.erase(it);
        return 1;
      }
    return 0;
  }
  void Invalidate(BOOL erase) override {
    ++wholes;
    lastErase = erase;
  }
  void InvalidateRect(const tagRECT* r, BOOL erase) override {
    // A null rectangle is stored as an empty CRect, so the request still counts.
    rects.push_back(r ? CRect(*r) : CRect());
    lastErase = erase;
  }
  void InvalidateRgn(const CRgn* rgn, BOOL erase) override {
    regions.push_back(rgn ? rgn->GetRects() : std::vector<CRect>());
    lastErase = erase;
  }
  void UpdateWindow() override { ++updates; }
  void ClientToScreen(POINT* p) const override {
    // Adds the made-up window position: with screen at (13, -21), the client point (30, 40)
    // becomes (43, 19).
    p->x += screen.x;
    p->y += screen.y;
  }
  void GetClientRect(tagRECT* r) const override { *r = CRect(0, 0, 640, 480); }

  // Gives the newest context not yet returned, or null once they have all been released.
  CRecordDC* Current() const { return live.empty() ? nullptr : live.back().get(); }

  CPoint screen{13, -21};
  std::vector<std::unique_ptr<CRecordDC>> live, released;
  int wholes = 0, updates = 0;
  BOOL lastErase = FALSE;
  std::vector<CRect> rects;
  std::vector<std::vector<CRect>> regions;
};

// A view's transform: s device units per inch, y upwards.
tfm2d View(double s) {
  tfm2d t;
  // The negative y scale turns upward inches into downward device units: with s = 100 the point
  // (1, 1) lands on (100, -100).
  t.SetRTS(0.0, 0.0, 0.0, s, -s);
  t.InvTfm();
  return t;
}

// Every test gets empty in-memory settings, a view of 100 units per inch and its own ColorDC. The
// ColorDC is given the address of tfm, so a test that assigns a new View to tfm changes the scale
// of the existing object.
class ColorDCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<MemorySettings>();
    // The settings go in before the ColorDC is made, because a new ColorDC takes its background
    // from the profile. A BKGND value left by another test would otherwise change the colours.
    SetProfile(settings);
    tfm = View(100.0);
    dc = std::make_unique<ColorDC>(&tfm);
  }
  void TearDown() override {
    // Many tests leave their pass open, so the ColorDC is destroyed first, while rec, tfm and the
    // test's own settings still exist.
    dc.reset();
    SetProfile(std::make_shared<MemorySettings>());
  }
  // A pass on a given recording context.
  void Begin() {
    dc->PrepDC(nullptr, nullptr, &rec, false);
    // Clear drops the records but keeps the state, including the clip. The visibility tests depend
    // on this when they set a clip and then clear.
    rec.Clear();
  }
  const PenInfo& Pen() const { return rec.GetState().pen; }

  std::shared_ptr<MemorySettings> settings;
  tfm2d tfm;
  std::unique_ptr<ColorDC> dc;
  CRecordDC rec;
};

// Inside an EXPECT macro a bare braced list would be split at its commas; the parentheses of this
// call keep it in one piece.
std::vector<CPoint> Pts(std::initializer_list<CPoint> l) { return std::vector<CPoint>(l); }

}  // namespace

// Palette and background

TEST_F(ColorDCTest, DefaultPaletteAndPens) {
  COLORREF def[ColorDC::NUM_COLORS];
  ColorDC::GetDefaultColors(def);
  EXPECT_EQ(def[0], RGB(0, 165, 0));
  EXPECT_EQ(def[9], RGB(255, 255, 255));
  EXPECT_EQ(def[13], RGB(128, 128, 192));
  EXPECT_EQ(def[16], RGB(0, 128, 128));
  COLORREF got[ColorDC::NUM_COLORS];
  dc->GetColors(got);
  for (int i = 0; i < ColorDC::NUM_COLORS; ++i) EXPECT_EQ(got[i], def[i]) << i;

  struct Case {
    int pen, style, width;
  } cases[] = {{0, PS_SOLID, 1},  {12, PS_SOLID, 1}, {13, PS_DASH, 1},      {14, PS_DASH, 1},
               {15, PS_DOT, 1},   {16, PS_DASHDOTDOT, 1}, {17, PS_SOLID, 2}};
  Begin();
  for (const Case& c : cases) {
    // The pen is read from the state of the recording context, so this tests what was really
    // selected and not just the stored index.
    dc->SelectPen(c.pen);
    EXPECT_EQ(Pen().style, c.style) << c.pen;
    EXPECT_EQ(Pen().width, c.width) << c.pen;
    EXPECT_EQ(Pen().color, dc->GetColor(c.pen)) << c.pen;
  }
}

TEST_F(ColorDCTest, BackgroundChoiceSetsColourMixAndProfile) {
  EXPECT_EQ(dc->GetBkColor(), RGB(0, 0, 0));
  EXPECT_FALSE(settings->HasKey("Colours", "BKGND"));  // reading it writes nothing
  dc->PrepDC(nullptr, nullptr, &rec, false);
  // XOR with black, all zero bits, gives the pen's own colour, and drawing the same line again
  // restores the background.
  EXPECT_EQ(rec.GetROP2(), R2_XORPEN);
  EXPECT_EQ(rec.GetBkColor(), RGB(0, 0, 0));
  EXPECT_EQ(rec.GetBkMode(), TRANSPARENT);
  dc->FinishDC(nullptr);

  dc->SetBackgroundColor(2);
  EXPECT_EQ(dc->GetBkColor(), RGB(255, 255, 255));
  EXPECT_EQ(GetProfileInt("Colours", "BKGND", -1), 2);
  CRecordDC next;
  dc->PrepDC(nullptr, nullptr, &next, false);
  // On white, all one bits, plain XOR would show the inverted pen colour. NOT XOR gives the pen
  // colour itself and still undoes itself on a second drawing.
  EXPECT_EQ(next.GetROP2(), R2_NOTXORPEN);
  EXPECT_EQ(next.GetBkColor(), RGB(255, 255, 255));
  dc->FinishDC(nullptr);

  dc->SetBackgroundColor(3);  // unknown: colour stays, the choice is kept
  EXPECT_EQ(dc->GetBkColor(), RGB(255, 255, 255));
  EXPECT_EQ(dc->GetBackground(), 3);
  EXPECT_EQ(GetProfileInt("Colours", "BKGND", -1), 3);

  // Writes the choice straight to the profile, so the new object below can only have it from
  // there. The existing dc is not involved.
  WriteProfileInt("Colours", "BKGND", 1);
  ColorDC blue(&tfm);
  EXPECT_EQ(blue.GetBkColor(), RGB(0, 0, 64));
}

TEST_F(ColorDCTest, PenNotRecreatedByBackgroundUntilReAlloc) {
  // This changes the colour that GetBkColor reports, but the pen objects already exist and stay
  // black until ReAllocPens builds them again.
  dc->SetBackgroundColor(2);
  Begin();
  dc->SelectPen(ColorDC::PEN_BKGND);
  EXPECT_EQ(Pen().color, RGB(0, 0, 0));
  // Rebuilding must also forget the cached selection. PEN_BKGND is already the current index, so a
  // skipped selection would leave the old black pen in the context.
  dc->ReAllocPens(2);
  dc->SelectPen(ColorDC::PEN_BKGND);  // same index: must select the new pen
  EXPECT_EQ(Pen().color, RGB(255, 255, 255));
  EXPECT_EQ(Pen().width, 2);
  dc->SelectPen(ColorDC::PEN_GUIDE);
  // The width passed to ReAllocPens reaches the background and thick pens, while the guide pen
  // stays one unit wide.
  EXPECT_EQ(Pen().width, 1);
  dc->SelectPen(ColorDC::PEN_THICK);
  EXPECT_EQ(Pen().width, 2);
  dc->ReAllocPens(1);
  dc->SelectPen(ColorDC::PEN_THICK);
  EXPECT_EQ(Pen().width, 1);
}

TEST(ColorDCGrade, CycleOfSevenFromTheBaseSize) {
  struct Case {
    int size, base;
    COLORREF want;
  } cases[] = {{5, 5, RGB(0, 0, 255)},    {4, 5, RGB(255, 0, 128)}, {10, 5, RGB(255, 128, 0)},
               {12, 5, RGB(0, 0, 255)},   {6, 5, RGB(0, 128, 255)}, {0, 5, RGB(0, 255, 255)},
               {-9, 5, RGB(0, 0, 255)},   {-10, 5, RGB(255, 0, 128)}};
  // The colour depends on size - base modulo 7, with negative remainders lifted into 0 to 6. Size
  // 12 on base 5 gives 7, so step 0 again. Size -10 gives -15, whose C++ remainder is -1, and that
  // must become step 6, the same colour as size 4.
  for (const Case& c : cases)
    EXPECT_EQ(ColorDC::GetGradeColor(c.size, c.base), c.want) << c.size << " " << c.base;
}

// Choosing pens

TEST_F(ColorDCTest, SetColorsChoosesThePen) {
  // In the table a selected index from 0 to 4 moves up by 5, so 2 becomes 7, and an override of 4
  // becomes 9. Fast drawing wins over this and over dashing. A dashed pen needs the round trip
  // flag, no seam and dashing switched on; it changes the pen to 13 or 14 but leaves the text
  // colour at the solid index.
  struct Case {
    const char* name;
    int index;
    bool roundTrip, seam, selected;
    bool fast = false;
    int override = ColorDC::NO_OVERRIDE;
    bool selOverride = false;
    int dashed = 0;
    int pen;
    int colour;  // the text colour's palette index
    int bkMode = TRANSPARENT;
  } cases[] = {
      {"selected reference", 2, false, false, true, false, ColorDC::NO_OVERRIDE, false, 0, 7, 7},
      {"override unselected", 0, false, false, false, false, 4, false, 0, 4, 4},
      {"override selected", 1, false, false, true, false, 4, false, 0, 9, 9},
      {"fast", 3, true, false, true, true, ColorDC::NO_OVERRIDE, false, 1, 10, 10},
      {"above 4 stays", 12, false, false, true, false, ColorDC::NO_OVERRIDE, false, 0, 12, 12},
      {"selected override", 1, false, false, false, false, ColorDC::NO_OVERRIDE, true, 0, 6, 6},
      {"dashed selected", 2, true, false, true, false, ColorDC::NO_OVERRIDE, false, 1, 14, 7, OPAQUE},
      {"dashed plain", 2, true, false, false, false, ColorDC::NO_OVERRIDE, false, 1, 13, 2, OPAQUE},
      {"dashed but seamed", 2, true, true, true, false, ColorDC::NO_OVERRIDE, false, 1, 7, 7},
      {"dashed off", 2, true, false, true, false, ColorDC::NO_OVERRIDE, false, 0, 7, 7},
  };
  for (const Case& c : cases) {
    Begin();
    // Each case sets all four options itself, so no result depends on what the case before it left
    // behind.
    dc->SetFast(c.fast);
    dc->SetColorOverride(c.override);
    dc->SetSelectedOverride(c.selOverride);
    dc->SetDashedRndTrp(c.dashed);
    dc->SetColors(c.index, c.roundTrip, c.seam, c.selected);
    EXPECT_EQ(dc->GetCurrentPen(), c.pen) << c.name;
    EXPECT_EQ(Pen().color, dc->GetColor(c.pen)) << c.name;
    EXPECT_EQ(rec.GetTextColor(), dc->GetColor(c.colour)) << c.name;
    EXPECT_EQ(rec.GetBkMode(), c.bkMode) << c.name;
    // Dashed pens draw with an opaque background in the solid pen's colour, which fills the gaps
    // between the dashes. The other rows leave the background transparent.
    if (c.bkMode == OPAQUE) {
      EXPECT_EQ(rec.GetBkColor(), dc->GetColor(c.colour)) << c.name;
    }
    dc->FinishDC(nullptr);
  }
}

TEST_F(ColorDCTest, ErasingGivesBlackTextAndBackgroundModeChangesNothing) {
  Begin();
  dc->Erasing();
  // Erasing alters the text colour only: the pen is still chosen by index, so lines are drawn
  // again with the pen that made them.
  dc->SetColors(0, false, false, false);
  EXPECT_EQ(dc->GetCurrentPen(), 0);
  EXPECT_EQ(rec.GetTextColor(), RGB(0, 0, 0));

  dc->BackLines();
  EXPECT_EQ(dc->GetDrawMode(), ColorDC::MODE_BACKGROUND);
  EXPECT_EQ(dc->GetCurrentPen(), ColorDC::PEN_BKLINES);
  rec.Clear();
  // In background mode SetColors returns without touching the context. Even a selected index
  // leaves the background line pen in place, and the empty record list proves that nothing was
  // sent.
  dc->SetColors(2, false, false, true);
  EXPECT_EQ(dc->GetCurrentPen(), ColorDC::PEN_BKLINES);
  EXPECT_TRUE(rec.Records().empty());
}

TEST_F(ColorDCTest, SelectPenCachesAllButTheDottedPen) {
  Begin();
  dc->SelectPen(15);
  // Pen 15 is selected anew on each request, giving two records, while the repeated request for
  // pen 3 below is answered from the cache and gives one.
  dc->SelectPen(15);
  EXPECT_EQ(rec.Count(DCOp::SelectPen), 2);
  EXPECT_EQ(Pen().style, PS_DOT);
  rec.Clear();
  dc->SelectPen(3);
  dc->SelectPen(3);
  EXPECT_EQ(rec.Count(DCOp::SelectPen), 1);

  // A pen selected past the palette makes the next palette selection real again.
  CPen own(PS_SOLID, 3, RGB(1, 2, 3));
  // SelectObject goes round the cache, so it must reset the current index. Otherwise SelectPen(3)
  // would take pen 3 as already selected and draw with the caller's pen.
  dc->SelectObject(&own);
  EXPECT_EQ(dc->GetCurrentPen(), ColorDC::PEN_NONE);
  dc->SelectPen(3);
  EXPECT_EQ(Pen().color, dc->GetColor(3));
  // Even a stock brush resets the index, so the next palette pen is selected for real.
  dc->SelectStockObject(NULL_BRUSH);
  EXPECT_EQ(dc->GetCurrentPen(), ColorDC::PEN_NONE);

  dc->SelectPen(25);  // no such pen
  EXPECT_EQ(dc->GetCurrentPen(), ColorDC::PEN_NONE);
}

TEST_F(ColorDCTest, FlagsCopyComesBackAndReselectsItsPen) {
  Begin();
  dc->SetColors(1, false, false, true);  // pen 6
  dc->SetInMotion(true);
  // The copy is taken while pen 6 is current, the drawing mode is normal and motion is on. The
  // steps after it change the speed, pen, mode and override, so that each has to come back.
  ColorDCFlags* kept = dc->GetFlags();
  dc->SetFast(true);
  dc->SetColors(1, false, false, true);  // pen 10
  dc->Erasing();
  dc->SetColorOverride(2);
  // SetFlags takes the pointer by reference and sets it to null, so the same copy can't be
  // restored twice. It also selects the saved pen in the context, not just its index.
  dc->SetFlags(kept);
  EXPECT_EQ(kept, nullptr);
  EXPECT_FALSE(dc->GetFast());
  EXPECT_TRUE(dc->IsInMotion());
  EXPECT_EQ(dc->GetDrawMode(), ColorDC::MODE_DRAWING);
  EXPECT_EQ(dc->GetColorOverride(), ColorDC::NO_OVERRIDE);
  EXPECT_EQ(dc->GetCurrentPen(), 6);
  EXPECT_EQ(Pen().color, dc->GetColor(6));
  ColorDCFlags* none = nullptr;
  dc->SetFlags(none);  // nothing to restore
  EXPECT_EQ(dc->GetCurrentPen(), 6);
}

// Passes

TEST_F(ColorDCTest, PassOnTheWindowPreparesAndRepaintsThePendingRegion) {
  FakeWnd wnd;
  dc->SetOrigin(30, 40);
  const CRect clip(0, 0, 200, 100);
  // The last argument asks for the mouse capture, and the context comes from the window because
  // none is passed in.
  dc->PrepDC(&wnd, &clip, nullptr, true);
  ASSERT_TRUE(dc->IsDCValid());
  EXPECT_EQ(CWnd::GetCapture(), &wnd);
  CRecordDC* own = wnd.Current();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(dc->GetDC(), own);
  const DCState& s = own->GetState();
  EXPECT_EQ(s.mapMode, MM_TEXT);
  EXPECT_EQ(s.rop, R2_XORPEN);
  EXPECT_EQ(s.windowOrg, CPoint(0, 0));
  EXPECT_EQ(s.viewportOrg, CPoint(30, 40));
  EXPECT_EQ(s.bkMode, TRANSPARENT);
  // The brush origin: logical (0, 0) on the screen, each coordinate modulo 8.
  EXPECT_EQ(s.brushOrg, CPoint((30 + 13) % 8, (40 - 21) % 8));
  EXPECT_EQ(own->GetCurrentBrush(), GetStockObject(BLACK_BRUSH));
  ASSERT_NE(own->Last(DCOp::IntersectClipRect), nullptr);
  EXPECT_EQ(own->Last(DCOp::IntersectClipRect)->rect, clip);

  const CRect cursor(1, 1, 50, 50);
  ClipCursor(&cursor);
  // The two rectangles are gathered and sent as one region at the end of the pass, so the window
  // sees a single InvalidateRgn call with both of them.
  dc->InvalidateRect(CRect(1, 2, 3, 4));
  dc->InvalidateRect(CRect(10, 10, 20, 20));
  EXPECT_TRUE(wnd.regions.empty());  // only when the pass ends
  // No window is passed: the pass finds it through the capture. Ending it repaints the pending
  // region, updates the window, frees the capture and the cursor clip, and returns the context.
  dc->FinishDC(nullptr);

  ASSERT_EQ(wnd.regions.size(), 1u);
  EXPECT_EQ(wnd.regions[0], (std::vector<CRect>{CRect(1, 2, 3, 4), CRect(10, 10, 20, 20)}));
  EXPECT_TRUE(wnd.lastErase);
  EXPECT_EQ(wnd.wholes, 0);
  EXPECT_EQ(wnd.updates, 1);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  tagRECT r;
  EXPECT_FALSE(GetClipCursor(&r));
  EXPECT_TRUE(wnd.live.empty());
  ASSERT_EQ(wnd.released.size(), 1u);
  EXPECT_FALSE(dc->IsDCValid());
  // The display font goes back to the system font before the context is released.
  EXPECT_EQ(wnd.released[0]->GetCurrentFont(), GetStockObject(SYSTEM_FONT));

  // The region does not outlive its pass; repaint-all wins over it.
  dc->PrepDC(&wnd, nullptr, nullptr, false);
  dc->InvalidateRect(CRect(0, 0, 5, 5));
  // A request for the whole window replaces the rectangle noted just before, so wholes rises to 1
  // and regions stays at 1.
  dc->Invalidate();
  dc->FinishDC(&wnd);
  EXPECT_EQ(wnd.wholes, 1);
  EXPECT_EQ(wnd.regions.size(), 1u);
  // An empty third pass shows that the repaint-all request was cleared too. The window is still
  // updated, once per pass, which makes three.
  dc->PrepDC(&wnd, nullptr, nullptr, false);
  dc->FinishDC(&wnd);
  EXPECT_EQ(wnd.wholes, 1);
  EXPECT_EQ(wnd.regions.size(), 1u);
  EXPECT_EQ(wnd.updates, 3);
}

TEST_F(ColorDCTest, PassOnAnOuterContextKeepsTheOwnPassFlags) {
  FakeWnd wnd;
  dc->PrepDC(&wnd, nullptr, nullptr, false);
  CRecordDC* own = wnd.Current();
  dc->SetFast(true);
  dc->SetColors(0, false, false, false);  // pen 10

  CRecordDC outer;
  outer.SetPrinting(true);
  // A second PrepDC before FinishDC nests: the outer context takes over with fresh flags and no
  // current pen, while the window pass waits underneath.
  dc->PrepDC(nullptr, nullptr, &outer, false);
  EXPECT_EQ(dc->GetDC(), &outer);
  EXPECT_FALSE(dc->GetFast());
  EXPECT_EQ(dc->GetCurrentPen(), ColorDC::PEN_NONE);
  EXPECT_EQ(outer.Count(DCOp::SetViewportOrg), 0);  // printing keeps its origins
  EXPECT_EQ(outer.Count(DCOp::SetWindowOrg), 0);
  // The same call that chose pen 10 in the window pass now chooses pen 0, since the fast flag did
  // not carry over.
  dc->SetColors(0, false, false, false);
  EXPECT_EQ(dc->GetCurrentPen(), 0);

  // Cleared so that the counts below hold just what FinishDC does to set up the window's context
  // again.
  own->Clear();
  dc->FinishDC(nullptr);
  EXPECT_EQ(dc->GetDC(), own);
  EXPECT_TRUE(dc->GetFast());
  EXPECT_EQ(dc->GetCurrentPen(), ColorDC::PEN_FAST);
  EXPECT_EQ(own->Count(DCOp::SetROP2), 1);
  EXPECT_EQ(own->Count(DCOp::SetViewportOrg), 1);
  // Ending the inner pass leaves the window alone; the update comes when the window's own pass
  // ends.
  EXPECT_EQ(wnd.updates, 0);
  // This pass took no capture, so the window must be named here.
  dc->FinishDC(&wnd);
  EXPECT_FALSE(dc->IsDCValid());
  EXPECT_EQ(wnd.updates, 1);
}

// Device primitives

TEST_F(ColorDCTest, LineIsDrawnOnlyWhenItsBoxIsVisible) {
  Begin();
  // Right and bottom edges lie outside a rectangle, so the visible units run from 0 to 9. That is
  // why x = 9 is drawn and x = 10 is not.
  rec.IntersectClipRect(0, 0, 10, 10);
  struct Case {
    CPoint a, b;
    bool drawn;
  } cases[] = {
      {{9, 2}, {9, 8}, true},    // vertical: its box is one unit wide
      {{10, 2}, {10, 8}, false},
      {{2, 9}, {8, 9}, true},    // horizontal
      {{2, 10}, {8, 10}, false},
      {{8, 8}, {-3, -3}, true},  // either direction
      {{11, 0}, {20, 5}, false},
  };
  for (const Case& c : cases) {
    rec.Clear();
    // A vertical or horizontal line has a box of zero width or height, which would intersect
    // nothing, so the box is widened by one unit. It is also put in order first, or the line from
    // (8, 8) to (-3, -3) would be lost.
    dc->Line(c.a, c.b);
    const DCRecord* l = rec.Last(DCOp::LineTo);
    EXPECT_EQ(l != nullptr, c.drawn) << c.a.x << "," << c.a.y;
    if (l) {
      EXPECT_EQ(l->points, Pts({c.a, c.b}));
    }
  }
}

TEST_F(ColorDCTest, PolylineOfOnePointIsADotAndPolygonNeedsThree) {
  Begin();
  const POINT p[3] = {{5, 6}, {9, 6}, {7, 9}};
  dc->Polyline(p, 1);
  ASSERT_EQ(rec.Count(DCOp::LineTo), 1);
  // LineTo leaves out its end point, so a dot needs an end one unit further on: (5, 6) to (6, 7)
  // sets just the first point.
  EXPECT_EQ(rec.Last(DCOp::LineTo)->points, Pts({{5, 6}, {6, 7}}));
  rec.Clear();
  dc->Polyline(p, 0);
  dc->Polygon(p, 2);
  EXPECT_EQ(rec.OutputCount(), 0);
  dc->Polygon(p, 3);
  dc->Polyline(p, 3);
  EXPECT_EQ(rec.Count(DCOp::Polygon), 1);
  EXPECT_EQ(rec.Count(DCOp::Polyline), 1);
}

TEST_F(ColorDCTest, MarkersUseTheFifthPenAndTheirBoxes) {
  Begin();
  const point2d at(1.0, 1.0);  // device (100, -100)
  dc->ShowHandle(at);
  const DCRecord* h = rec.Last(DCOp::Rectangle);
  ASSERT_NE(h, nullptr);
  // Two units either side of (100, -100), plus one because the right and bottom edges are
  // exclusive: 98 to 103 covers five units.
  EXPECT_EQ(h->rect, CRect(98, -102, 103, -97));
  EXPECT_EQ(h->state.brush.style, BS_NULL);
  EXPECT_EQ(h->state.pen.color, dc->GetColor(4));

  dc->ShowControl(at);
  const DCRecord* c = rec.Last(DCOp::Ellipse);
  ASSERT_NE(c, nullptr);
  // The control marker is one unit smaller than the handle, 98 to 102, and is filled white where
  // the handle is hollow.
  EXPECT_EQ(c->rect, CRect(98, -102, 102, -98));
  EXPECT_EQ(c->state.brush.color, RGB(255, 255, 255));
  EXPECT_EQ(c->state.brush.style, BS_SOLID);

  dc->ShowControl(CRect(0, 0, 8, 8));
  ASSERT_NE(rec.Last(DCOp::RoundRect), nullptr);
  EXPECT_EQ(rec.Last(DCOp::RoundRect)->points, Pts({{3, 3}}));

  const CRect g = dc->ShowGroupHandle(at, 12);
  // The box reaches six units to each side of the centre, again with one added on the far edges:
  // 94 to 107 and -106 to -93. The method returns it, so a caller can test hits against what was
  // drawn.
  EXPECT_EQ(g, CRect(94, -106, 107, -93));
  EXPECT_EQ(rec.Last(DCOp::Rectangle)->rect, g);
  const DCRecord* t = rec.Last(DCOp::TextOut);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "12");
  EXPECT_EQ(t->state.textColor, RGB(255, 255, 255));
  dc->Erasing();
  dc->ShowGroupHandle(at, 3);
  EXPECT_EQ(rec.Last(DCOp::TextOut)->state.textColor, RGB(0, 0, 0));

  rec.Clear();
  rec.IntersectClipRect(0, 0, 10, 10);
  // Removes the record of the clip call itself; the clip stays in force for the two calls below.
  rec.Clear();
  dc->ShowHandle(at);  // outside the clip
  dc->ShowControl(at);
  EXPECT_EQ(rec.OutputCount(), 0);
}

// Inch primitives

TEST_F(ColorDCTest, ShowArcChoosesEllipseArcLineOrPolyline) {
  Begin();
  // A full circle: the hollow ellipse in its device box.
  dc->ShowArc(arc(point2d(1, 1), 0.5));
  const DCRecord* e = rec.Last(DCOp::Ellipse);
  ASSERT_NE(e, nullptr);
  // The circle spans 50 to 150 and -150 to -50 in device units, and the far edges gain one because
  // they are exclusive.
  EXPECT_EQ(e->rect, CRect(50, -150, 151, -49));
  EXPECT_EQ(e->state.brush.style, BS_NULL);

  // A quarter either way round: the same radial points, counter-clockwise as seen.
  arc ccw(point2d(1, 1), 0.5);
  ccw.SetStartPt(point2d(1.5, 1));
  ccw.SetSweep(GEOM_PI / 2);
  arc cw(point2d(1, 1), 0.5);
  cw.SetStartPt(point2d(1, 1.5));
  cw.SetSweep(-GEOM_PI / 2);
  // The device Arc runs counter-clockwise from its first radial point to its second, so a
  // clockwise arc must pass its ends swapped. Both quarters therefore start at (150, -100) and end
  // at (100, -150).
  for (const arc* a : {&ccw, &cw}) {
    rec.Clear();
    dc->ShowArc(*a);
    const DCRecord* r = rec.Last(DCOp::Arc);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect, CRect(50, -150, 151, -49));
    EXPECT_EQ(r->points, Pts({{150, -100}, {100, -150}}));
  }

  // Ends that meet in device units: a long arc is a whole ellipse, a short one a line.
  arc nearlyFull(point2d(1, 1), 0.5);
  nearlyFull.SetStartPt(point2d(1.5, 1));
  // The gap is about 0.5 x 0.001 inch, or 0.05 device units, so both ends round to the same point
  // and only the sweep tells a full turn from a tiny one.
  nearlyFull.SetSweep(GEOM_2PI - 0.001);
  rec.Clear();
  dc->ShowArc(nearlyFull);
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 1);
  EXPECT_EQ(rec.Count(DCOp::Arc), 0);
  arc sliver(point2d(1, 1), 0.5);
  sliver.SetStartPt(point2d(1.5, 1));
  // Passed to Arc, two equal radial points would draw the whole ellipse, so the sliver has to go
  // out as a line.
  sliver.SetSweep(0.001);
  rec.Clear();
  dc->ShowArc(sliver);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 1);
  EXPECT_EQ(rec.OutputCount(), 1);

  // A device box reaching x = 9000 goes as a polyline.
  rec.Clear();
  // Centre 85 and radius 5 give a box from x = 8000 to 9000. The check below holds each vertex to
  // within one unit of the true circle.
  dc->ShowArc(arc(point2d(85, 0), 5));
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 0);
  const DCRecord* p = rec.Last(DCOp::Polyline);
  ASSERT_NE(p, nullptr);
  EXPECT_GT(p->points.size(), 20u);
  for (const CPoint& q : p->points) EXPECT_NEAR(std::hypot(q.x - 8500.0, q.y), 500.0, 1.0);

  // Below one device unit across: a line along the box.
  rec.Clear();
  // A radius of 0.004 inch is 0.4 units, so the whole circle is 0.8 units across.
  dc->ShowArc(arc(point2d(1, 1), 0.004));
  const DCRecord* l = rec.Last(DCOp::LineTo);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(rec.OutputCount(), 1);

  // Invisible arcs draw nothing.
  rec.Clear();
  rec.IntersectClipRect(0, 0, 10, 10);
  rec.Clear();
  dc->ShowArc(ccw);
  dc->ShowArc(arc(point2d(1, 1), 0.5));
  EXPECT_EQ(rec.OutputCount(), 0);
}

TEST_F(ColorDCTest, PartialArcIsTestedByItsOwnBox) {
  Begin();
  // The lower-left quarter of a circle whose upper right part is in view.
  rec.IntersectClipRect(100, -150, 200, -100);
  arc lowerLeft(point2d(1, 1), 0.5);
  lowerLeft.SetStartPt(point2d(0.5, 1));
  lowerLeft.SetSweep(GEOM_PI / 2);
  rec.Clear();
  // This quarter's own box covers y from -100 downwards and just misses the clip, which ends
  // before -100. The full circle's box does reach into the clip, so testing with that would draw
  // an arc nobody can see.
  dc->ShowArc(lowerLeft);
  EXPECT_EQ(rec.OutputCount(), 0);
  arc upperRight(point2d(1, 1), 0.5);
  upperRight.SetStartPt(point2d(1.5, 1));
  upperRight.SetSweep(GEOM_PI / 2);
  dc->ShowArc(upperRight);
  EXPECT_EQ(rec.Count(DCOp::Arc), 1);
}

TEST_F(ColorDCTest, LineWithMirrorDrawsTheMirrorImageUnselected) {
  tfm2d mirror;
  mirror.SetRTS(0.0, 0.0, 0.0, -1.0, 1.0);  // about the y axis
  dc->mirrorTfm = &mirror;
  Begin();
  dc->SetColors(0, false, false, true);  // pen 5
  dc->LineWithMirror(point2d(1, 1), point2d(2, 1));
  const auto lines = rec.Find(DCOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->points, Pts({{100, -100}, {200, -100}}));
  EXPECT_EQ(lines[0]->state.pen.color, dc->GetColor(5));
  // Mirroring turns x = 1 and 2 into -1 and -2. The copy uses the unselected pen 0 in place of 5,
  // and pen 5 is current again afterwards.
  EXPECT_EQ(lines[1]->points, Pts({{-100, -100}, {-200, -100}}));
  EXPECT_EQ(lines[1]->state.pen.color, dc->GetColor(0));
  EXPECT_EQ(dc->GetCurrentPen(), 5);

  dc->SetDashedRndTrp(1);
  dc->SetColors(2, true, false, true);  // pen 14
  rec.Clear();
  dc->LineWithMirror(point2d(1, 1), point2d(2, 1));
  // The same rule holds for dashed pens: selected 14 becomes plain 13 for the mirror image.
  EXPECT_EQ(rec.Find(DCOp::LineTo)[1]->state.pen.color, dc->GetColor(13));
  // ColorDC only borrows this transform. It is a local, while dc lives on until TearDown, so the
  // pointer is cleared here.
  dc->mirrorTfm = nullptr;
}

TEST_F(ColorDCTest, ShowPointDrawsARotatedCross) {
  Begin();
  // The size is the length of each arm, 0.1 inch or 10 units. Turned by a quarter, the arm that
  // ran left to right now runs upwards from (100, -90) to (100, -110).
  dc->ShowPoint(point2d(1, 1), GEOM_PI / 2, 0.1);
  const auto lines = rec.Find(DCOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->points, Pts({{100, -90}, {100, -110}}));
  EXPECT_EQ(lines[1]->points, Pts({{110, -100}, {90, -100}}));
}

TEST_F(ColorDCTest, ShowPolyDropsRepeatsAndSmoothsIntoTheCallersPolygon) {
  Begin();
  CPoly one;
  one.Add(point2d(1, 1));
  dc->ShowPoly(one, false);
  EXPECT_EQ(rec.OutputCount(), 0);

  CPoly poly;
  for (point2d p : {point2d(1, 1), point2d(1.001, 1), point2d(2, 1), point2d(2, 2)}) poly.Add(p);
  dc->ShowPoly(poly, false);
  ASSERT_NE(rec.Last(DCOp::Polyline), nullptr);
  // 1.001 inches rounds to 100, the same device point as its neighbour, so it is left out of the
  // drawing. The caller's polygon keeps all four points.
  EXPECT_EQ(rec.Last(DCOp::Polyline)->points, Pts({{100, -100}, {200, -100}, {200, -200}}));
  EXPECT_EQ(poly.GetSize(), 4);

  // Points that all meet in one device point still show as a dot.
  CPoly tiny;
  tiny.Add(point2d(1, 1));
  tiny.Add(point2d(1.001, 1.001));
  rec.Clear();
  dc->ShowPoly(tiny, false);
  EXPECT_EQ(rec.Last(DCOp::LineTo)->points, Pts({{100, -100}, {101, -99}}));

  CPoly wave;
  for (int i = 0; i <= 4; ++i) wave.Add(point2d(i, i % 2));
  rec.Clear();
  // With smoothing on, the argument is output as well as input: pass a copy if the original
  // vertices are still needed. The two end points survive unchanged.
  dc->ShowPoly(wave, true);
  EXPECT_GT(wave.GetSize(), 5);  // replaced by the generated curve
  EXPECT_EQ(wave[0], point2d(0, 0));
  EXPECT_EQ(wave[wave.GetUpperBound()], point2d(4, 0));
  ASSERT_NE(rec.Last(DCOp::Polyline), nullptr);
  EXPECT_GT(rec.Last(DCOp::Polyline)->points.size(), 5u);
}

TEST_F(ColorDCTest, ShowEllipseSeparatesEqualRadiiAndDrawsItsOutline) {
  Begin();
  ellipse e(point2d(1, 1), 0.5, 0.5, 0.0, 0);
  dc->ShowEllipse(e);
  // ShowEllipse changes its argument: the first radius grows by one part in 10^8 so that the two
  // are never equal, too little to see in the drawing.
  EXPECT_EQ(e.radius1, 0.5 * 1.00000001);
  EXPECT_EQ(e.radius2, 0.5);
  const DCRecord* p = rec.Last(DCOp::Polyline);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->points.size(), size_t(ellipse::OUTLINE_POINTS));
  for (const CPoint& q : p->points) EXPECT_NEAR(std::hypot(q.x - 100.0, q.y + 100.0), 50.0, 1.0);
}

TEST_F(ColorDCTest, ShowBezierPassesEveryControlPoint) {
  Begin();
  CBezier b;
  dc->ShowBezier(b);
  EXPECT_EQ(rec.OutputCount(), 0);
  // The second and third values are offsets from the node, not positions. The node (2, 0) with
  // offsets (0, 1) and (0, -1) gives control points (2, 1) and (2, -1).
  b.Add(bezpoint(point2d(0, 0), point2d(-1, 0), point2d(1, 0)));
  b.Add(bezpoint(point2d(2, 0), point2d(0, 1), point2d(0, -1)));
  b.Add(bezpoint(point2d(2, 0), point2d(-1, 0), point2d(1, 0)));  // on the node before
  dc->ShowBezier(b);
  const DCRecord* r = rec.Last(DCOp::PolyBezier);
  ASSERT_NE(r, nullptr);
  // PolyBezier needs one start point and three more per segment, here 1 + 2 x 3 = 7. Dropping the
  // repeated node as a duplicate would break that count. The first node's incoming and the last
  // node's outgoing control are not sent.
  EXPECT_EQ(r->points, Pts({{0, 0}, {100, 0}, {200, -100}, {200, 0},
                            {200, 100}, {100, 0}, {200, 0}}));
}

// Text

TEST_F(ColorDCTest, TextBelowTheMinimumHeightIsNotDrawn) {
  // At one unit per inch the text heights below are also device heights, so 8 falls under the
  // limit and 9 is just enough.
  tfm = View(1.0);
  const CPoint q[4] = {{0, 0}, {40, 0}, {40, -9}, {3, -9}};
  Begin();
  dc->TextOutA(q, "AB", 8.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(rec.OutputCount(), 0);
  EXPECT_EQ(rec.Count(DCOp::SelectFont), 0);
  dc->TextOutA(q, "AB", 9.0, 4.0, 0.5, 0.25);
  const DCRecord* t = rec.Last(DCOp::TextOut);
  ASSERT_NE(t, nullptr);
  // The text starts at the fourth corner of the quad; the other three do not affect its position.
  EXPECT_EQ(t->points, Pts({{3, -9}}));
  EXPECT_EQ(t->text, "AB");
  EXPECT_EQ(t->state.bkMode, TRANSPARENT);
  EXPECT_EQ(t->state.font.lfHeight, -9);
  EXPECT_EQ(t->state.font.lfWidth, 4);
  // 0.5 rad is 28.648 degrees, so 286 tenths after rounding; 0.25 rad gives 143 in the same way.
  EXPECT_EQ(t->state.font.lfEscapement, 286);  // 0.5 rad in tenths of a degree
  EXPECT_EQ(t->state.font.lfOrientation, 143);
}

namespace {
// The font maker is a plain function pointer and can't capture anything, so the arguments it
// receives are kept in a static member.
struct Seen {
  static std::unique_ptr<CFont> Make(int h, int w, int e, int o) {
    args = {h, w, e, o};
    auto f = std::make_unique<CFont>();
    f->CreateFont(-h, w, e, o, FW_THIN, 0, 0, 0, OEM_CHARSET, 3, 2, 2, 0x32, "Modern");
    return f;
  }
  static inline std::vector<int> args;
};
}  // namespace

TEST_F(ColorDCTest, TextUsesTheInstalledFontMaker) {
  tfm = View(1.0);
  ColorDC::SetDspFontMaker(&Seen::Make);
  const CPoint q[4] = {};
  Begin();
  dc->TextOutA(q, "x", 12.0, 30000.0, 0.0, 0.0);
  // The maker is shared by the whole class, so it is taken out straight after the call, before
  // other tests draw text.
  ColorDC::SetDspFontMaker(nullptr);
  EXPECT_EQ(Seen::args, (std::vector<int>{12, 16384, 0, 0}));  // widths are limited
  EXPECT_EQ(rec.GetState().font.lfWeight, FW_THIN);
  EXPECT_NE(ColorDC::GetDspFontMaker(), &Seen::Make);
}

TEST_F(ColorDCTest, ErasedTextIsRepaintedOnTheCaptureWindow) {
  tfm = View(1.0);
  FakeWnd wnd;
  dc->SetOrigin(5, 7);
  dc->PrepDC(&wnd, nullptr, nullptr, true);
  const CPoint q[4] = {{10, 20}, {50, 20}, {50, 8}, {10, 8}};
  dc->TextOutA(q, "AB", 12.0, 0.0, 0.0, 0.0);
  EXPECT_TRUE(wnd.rects.empty());
  dc->Erasing();
  dc->TextOutA(q, "AB", 12.0, 0.0, 0.0, 0.0);
  ASSERT_EQ(wnd.rects.size(), 1u);
  // The quad spans x 10 to 50 and y 8 to 20 in logical units. The origin (5, 7) is added because
  // the window is invalidated in client coordinates, giving 15 to 55 and 15 to 27.
  EXPECT_EQ(wnd.rects[0], CRect(15, 15, 55, 27));
  EXPECT_TRUE(wnd.lastErase);
  dc->SetFast(true);  // fast drawing leaves it
  dc->TextOutA(q, "AB", 12.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(wnd.rects.size(), 1u);
  dc->FinishDC(nullptr);
}

TEST_F(ColorDCTest, TextWidthMeasuresInTheReferenceFont) {
  EXPECT_EQ(dc->TextWidth("abcd", 0.5), 0.0);  // no context
  Begin();
  // Four characters of the height-18 font are 36 units wide.
  EXPECT_DOUBLE_EQ(dc->TextWidth("abcd", 0.5), 1.0);
  EXPECT_EQ(rec.GetState().font.lfHeight, -18);
}

}  // namespace test_colordc
