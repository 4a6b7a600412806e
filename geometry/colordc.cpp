/*
 * Draws figures given in inches or device units on whichever device context the current pass has
 * put in force. PrepDC opens a pass and FinishDC closes it; a pass on a foreign context can run
 * inside one on the window's own context, whose flags are then kept aside. Within a pass,
 * SetColors turns an element's index and the flags into a palette pen and text colour, and the
 * Show functions map points through the transform, skip what is not visible and call the context.
 * The cached pen index spares repeated selection, so code that changes the context's pen must keep
 * that index true.
 */
#include "geometry/colordc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/arc.h"
#include "geometry/bezier.h"
#include "geometry/cpoly.h"
#include "geometry/ellipse.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "platform/cformat.h"
#include "platform/settings.h"
#include "platform/wnd.h"

namespace {

// In palette index order. Entries 5 to 9 are the selected partners of 0 to 4, which is what lets
// SetColors add 5. The constructor writes the chosen background over entry 11 afterwards.
constexpr COLORREF kDefaultColors[ColorDC::NUM_COLORS] = {
    RGB(0, 165, 0),     RGB(192, 0, 0),     RGB(165, 165, 0),   RGB(165, 0, 192),
    RGB(192, 192, 192), RGB(0, 255, 0),     RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(192, 0, 255),   RGB(255, 255, 255), RGB(0, 255, 255),   RGB(0, 0, 0),
    RGB(96, 96, 96),    RGB(128, 128, 192), RGB(192, 192, 255), RGB(255, 128, 255),
    RGB(0, 128, 128),   RGB(0, 0, 0)};

constexpr COLORREF kGradeColors[7] = {RGB(0, 0, 255),     RGB(0, 128, 255), RGB(0, 255, 255),
                                      RGB(128, 255, 128), RGB(255, 255, 0), RGB(255, 128, 0),
                                      RGB(255, 0, 128)};

// Radians to the platform's tenths of a degree.
constexpr double kTenthsPerRad = 572.9577951308;

// GDI draws the broken styles only with pens 1 unit wide and makes wider ones solid. The guide
// pen, which ReAllocPens holds at width 1, therefore keeps its pattern at every width.
int PenStyle(int i) {
  switch (i) {
    case ColorDC::PEN_RNDTRP:
    case ColorDC::PEN_RNDTRP_SEL: return PS_DASH;
    case ColorDC::PEN_DOTTED: return PS_DOT;
    case ColorDC::PEN_GUIDE: return PS_DASHDOTDOT;
    default: return PS_SOLID;
  }
}

// Truncates towards zero like a cast, but keeps absurd device values representable.
LONG Trunc(double v) {
  constexpr double kLimit = 1 << 30;
  // Written as a negated comparison so that a NaN, which fails every comparison, also ends here
  // and never reaches the cast.
  if (!(v > -kLimit)) return static_cast<LONG>(-kLimit);
  if (v > kLimit) return static_cast<LONG>(kLimit);
  return static_cast<LONG>(v);
}

std::unique_ptr<CFont> PlainDspFont(int height, int width, int escapement, int orientation) {
  auto font = std::make_unique<CFont>();
  // A negative height asks GDI to match the height of the characters rather than of the cell,
  // which includes the internal leading.
  if (!font->CreateFont(-height, width, escapement, orientation, FW_NORMAL, 0, 0, 0,
                        ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, ""))
    return nullptr;
  return font;
}

// Shared by all contexts in the process; while it is null, GetDspFontMaker hands out PlainDspFont.
ColorDC::DspFontMaker dspFontMaker = nullptr;

}  // namespace

void ColorDC::SetDspFontMaker(DspFontMaker maker) { dspFontMaker = maker; }

ColorDC::DspFontMaker ColorDC::GetDspFontMaker() {
  return dspFontMaker ? dspFontMaker : &PlainDspFont;
}

// Life and passes

ColorDC::ColorDC(tfm2d* transform) : tfm_(transform) {
  // The order counts. Cleared flags are saved so that a first pass on a foreign context has clean
  // flags to restore, the default palette is laid down before the background choice overwrites one
  // entry, and the pens come last because each takes its colour when created.
  ClearFlags();
  SaveFlags();
  GetDefaultColors();
  background_ = GetProfileInt("Colours", "BKGND", 0);
  ApplyBackground(background_);
  for (int i = 0; i < NUM_COLORS; ++i) pens_[i].CreatePen(PenStyle(i), i == PEN_THICK ? 2 : 1, colors_[i]);
}

// A pass left open keeps its client context: the window may already be half gone
// when its view's context is destroyed, so it is not asked to take it back here.
ColorDC::~ColorDC() = default;

// Both mixes undo themselves when repeated; they differ in what they leave of the pen colour. On
// black, xor gives the pen colour itself; on white it would give the inverse, so not-xor is used
// there. On choice 1, the pen (0,165,0) over (0,0,64) shows as (0,165,64).
int ColorDC::XorMode() const { return background_ == 2 ? R2_NOTXORPEN : R2_XORPEN; }

void ColorDC::PrepDC(CWnd* wnd, const CRect* clip, CDC* dc, bool capture) {
  if (!dc) {
    // A second pass on the client context reuses it instead of losing it.
    if (!ownDC_) {
      if (!wnd) return;
      if (capture) wnd->SetCapture();
      ownDC_ = wnd->GetDC();
      ownWnd_ = ownDC_ ? wnd : nullptr;
      if (!ownDC_) return;
    }
    dc = ownDC_;
  }
  dc_ = dc;
  passWnd_ = dc_ == ownDC_ ? ownWnd_ : wnd;
  // Must come before ClearFlags, which wipes the flags of the surrounding pass. There is one saved
  // set, so this covers one foreign pass inside the own one.
  if (ownDC_ && ownDC_ != dc_) SaveFlags();
  ClearFlags();
  // The clip box is read in the mapping the context arrives with, since the map mode and origins
  // are changed only afterwards.
  if (clip) dc_->IntersectClipRect(clip);
  dc_->SetMapMode(MM_TEXT);
  dc_->SetROP2(XorMode());
  // A printing context keeps the origins its caller gave it.
  if (!dc_->IsPrinting()) {
    dc_->SetWindowOrg(0, 0);
    dc_->SetViewportOrg(vpX_, vpY_);
  }
  dc_->SetBkColor(colors_[PEN_BKGND]);
  dc_->SetBkMode(TRANSPARENT);
  if (wnd) RealizeBrush(wnd, nullptr);
}

void ColorDC::FinishDC(CWnd* wnd) {
  if (!dc_ && !ownDC_) return;
  if (dc_) {
    // GDI cannot delete a font while it is selected, so a stock font replaces it before dspFont_
    // is freed.
    dc_->SelectStockObject(SYSTEM_FONT);
    dspFont_.reset();
  }
  // End of a pass on a foreign context: drawing falls back to the own context, or to none. Repaint
  // requests are left pending here, because they are handed to a window only when the pass on the
  // own context ends.
  if (dc_ != ownDC_) {
    dc_ = ownDC_;
    passWnd_ = ownWnd_;
    RestoreFlags();
    if (ownDC_) {
      ownDC_->SetROP2(XorMode());
      ownDC_->SetViewportOrg(vpX_, vpY_);
    }
    return;
  }
  // Looked up before ReleaseCapture, after which there would be no captured window to find. A null
  // wnd thus means both "repaint the captured window" and "give up the capture"; with a window
  // given, the capture is left alone.
  CWnd* target = wnd ? wnd : CWnd::GetCapture();
  if (target) {
    if (repaintAll_)
      target->Invalidate(TRUE);
    else if (pendingRgn_)
      target->InvalidateRgn(pendingRgn_.get(), TRUE);
  }
  // Reset before UpdateWindow, which has the window painted at once: a request made during that
  // painting is kept instead of being wiped here.
  repaintAll_ = false;
  pendingRgn_.reset();
  if (target) target->UpdateWindow();
  if (!wnd) ReleaseCapture();
  ClipCursor(nullptr);
  // A client context has to be released through the window it came from, which may differ from the
  // wnd passed in.
  if (ownDC_ && ownWnd_) ownWnd_->ReleaseDC(ownDC_);
  dc_ = ownDC_ = nullptr;
  ownWnd_ = passWnd_ = nullptr;
  ClearFlags();
  SaveFlags();
}

// Anchors the 8 by 8 brush pattern to the screen position of the logical origin, so that fills
// from separate passes line up; an origin at screen x 21 gives an offset of 5. GDI applies the
// offset to the next brush selected, so the brush goes in last. With no brush given, the black
// stock brush stays selected.
void ColorDC::RealizeBrush(CWnd* wnd, CBrush* brush) {
  if (!dc_ || !wnd) return;
  POINT p{0, 0};
  dc_->LPtoDP(&p, 1);
  wnd->ClientToScreen(&p);
  dc_->SelectStockObject(BLACK_BRUSH);
  dc_->SetBrushOrg(p.x % 8, p.y % 8);
  if (brush) dc_->SelectObject(brush);
}

void ColorDC::ReAllocPens(int width) {
  for (int i = 0; i < NUM_COLORS; ++i) {
    pens_[i].DeleteObject();
    pens_[i].CreatePen(PenStyle(i), i == PEN_GUIDE ? 1 : width, colors_[i]);
  }
  // The context still draws with the old pen it holds; the next SelectPen must
  // select the new one even for the same index.
  curPen_ = PEN_NONE;
}

// Flags

void ColorDC::Background() {
  // In this mode SetColors returns at once, so the pen chosen here stays in force for every
  // element drawn until the mode changes.
  mode_ = MODE_BACKGROUND;
  SelectPen(PEN_BKGND);
}

void ColorDC::BackLines() {
  mode_ = MODE_BACKGROUND;
  SelectPen(PEN_BKLINES);
}

// Forgetting the pen index makes the next SelectPen really select, which a newly adopted context
// needs. The dashed setting is not a pass flag and survives.
void ColorDC::ClearFlags() {
  curPen_ = PEN_NONE;
  mode_ = MODE_DRAWING;
  fast_ = false;
  inMotion_ = false;
  selectedOverride_ = false;
  colorOverride_ = NO_OVERRIDE;
}

void ColorDC::SaveFlags() {
  saved_ = Flags{curPen_, mode_, fast_, inMotion_, colorOverride_, selectedOverride_};
}

void ColorDC::RestoreFlags() {
  // Only the index is put back, without selecting: the foreign pass drew on another context, so
  // the own one still holds this pen.
  curPen_ = saved_.pen;
  mode_ = saved_.mode;
  fast_ = saved_.fast;
  inMotion_ = saved_.inMotion;
  colorOverride_ = saved_.colorOverride;
  selectedOverride_ = saved_.selectedOverride;
}

// Each call makes a separate copy, so unlike the single saved set these can be nested.
ColorDCFlags* ColorDC::GetFlags() const {
  return new ColorDCFlags{curPen_, mode_, fast_, inMotion_, colorOverride_, selectedOverride_};
}

// Consumes the flags: they are freed and the caller's pointer is nulled, so a second call with it
// does nothing.
void ColorDC::SetFlags(ColorDCFlags*& flags) {
  if (!flags) return;
  mode_ = flags->mode;
  fast_ = flags->fast != 0;
  inMotion_ = flags->inMotion != 0;
  colorOverride_ = flags->colorOverride;
  selectedOverride_ = flags->selectedOverride != 0;
  // The task may have selected other pens meanwhile: put the kept one back in the
  // context, so the cached index tells the truth.
  if (flags->pen != curPen_) {
    // Stays so when the kept index is PEN_NONE or there is no context; the next SelectPen then
    // selects afresh.
    curPen_ = PEN_NONE;
    if (dc_ && flags->pen >= 0 && flags->pen < NUM_COLORS) SelectPen(flags->pen);
  }
  delete flags;
  flags = nullptr;
}

// Colours and pens

COLORREF ColorDC::GetColor(int index) const {
  return index >= 0 && index < NUM_COLORS ? colors_[index] : 0;
}

void ColorDC::GetColors(COLORREF* out) const {
  if (out) std::copy(colors_, colors_ + NUM_COLORS, out);
}

void ColorDC::GetDefaultColors() { GetDefaultColors(colors_); }

void ColorDC::GetDefaultColors(COLORREF* out) {
  if (out) std::copy(kDefaultColors, kDefaultColors + NUM_COLORS, out);
}

void ColorDC::ApplyBackground(int choice) {
  switch (choice) {
    case 0: colors_[PEN_BKGND] = RGB(0, 0, 0); break;
    case 1: colors_[PEN_BKGND] = RGB(0, 0, 64); break;
    case 2: colors_[PEN_BKGND] = RGB(255, 255, 255); break;
    default: break;
  }
}

// Changes the palette entry and, through background_, the mix that PrepDC and FinishDC set. The
// existing background pen keeps its colour until ReAllocPens builds the pens again. An unknown
// choice leaves the colour as it was but is still stored.
void ColorDC::SetBackgroundColor(int choice) {
  ApplyBackground(choice);
  if (choice != background_) {
    background_ = choice;
    WriteProfileInt("Colours", "BKGND", choice);
  }
}

void ColorDC::SetColors(int index, bool roundTrip, bool hasSeam, bool selected) {
  if (mode_ == MODE_BACKGROUND || !dc_) return;
  int pen;
  // Fast drawing takes precedence over selection, colour override and dashes alike.
  if (fast_) {
    index = PEN_FAST;
    pen = index;
    dc_->SetBkMode(TRANSPARENT);
  } else {
    // Selection shifts only the five element colours: index 2 selected becomes 7, and an override
    // of 1 becomes 6. Other indexes, such as PEN_GUIDE, pass through unchanged.
    const int sel = selected || selectedOverride_ ? 1 : 0;
    if (colorOverride_ != NO_OVERRIDE)
      index = colorOverride_ + 5 * sel;
    else if (index >= 0 && index <= 4)
      index += 5 * sel;
    pen = index;
    dc_->SetBkMode(TRANSPARENT);
    if (dashedRndTrp_ && roundTrip && !hasSeam) {
      // The dashes' gaps take the element's own colour.
      dc_->SetBkColor(GetColor(index));
      pen = sel ? PEN_RNDTRP_SEL : PEN_RNDTRP;
      dc_->SetBkMode(OPAQUE);
    }
  }
  // Uses index rather than pen, so text of an element drawn with a dashed pen keeps the element's
  // own colour.
  dc_->SetTextColor(mode_ == MODE_ERASING ? RGB(0, 0, 0) : GetColor(index));
  SelectPen(pen);
}

void ColorDC::SelectPen(PEN_NAME pen) {
  // The dotted pen is selected every time: its callers draw it over other contexts.
  if (pen == curPen_ && pen != PEN_DOTTED) return;
  // A failed selection records PEN_NONE, so the cache does not claim a pen the context lacks and
  // the next call tries again.
  if (pen < 0 || pen >= NUM_COLORS || !dc_ || !dc_->SelectObject(&pens_[pen])) {
    curPen_ = PEN_NONE;
    return;
  }
  curPen_ = pen;
}

CPen* ColorDC::SelectObject(CPen* pen) {
  if (!dc_) return nullptr;
  // The context now holds a pen from outside the palette, so the cached index would be wrong.
  curPen_ = PEN_NONE;
  return dc_->SelectObject(pen);
}

CBrush* ColorDC::SelectObject(CBrush* brush) { return dc_ ? dc_->SelectObject(brush) : nullptr; }

CFont* ColorDC::SelectObject(CFont* font) { return dc_ ? dc_->SelectObject(font) : nullptr; }

CGdiObject* ColorDC::SelectStockObject(int index) {
  if (!dc_) return nullptr;
  // The stock object may be a pen. Code in this class that needs only a stock brush calls the
  // context directly and so keeps the index.
  curPen_ = PEN_NONE;
  return dc_->SelectStockObject(index);
}

// The doubled remainder keeps negative differences in range, since C++ remainders take the sign of
// the dividend. Size 6 with base 8 gives -2, then 5; size 15 with base 8 gives 7, then 0.
COLORREF ColorDC::GetGradeColor(int size, int baseSize) {
  // Sizes below the base count down from the end of the cycle.
  const int d = ((size - baseSize) % 7 + 7) % 7;
  return kGradeColors[d];
}

// Coordinates

void ColorDC::SetOrigin(int x, int y) {
  vpX_ = x;
  vpY_ = y;
  if (dc_) dc_->SetViewportOrg(x, y);
}

void ColorDC::LPtoDP(POINT* pts, int count) const {
  if (dc_) dc_->LPtoDP(pts, count);
}

void ColorDC::DPtoLP(POINT* pts, int count) const {
  if (dc_) dc_->DPtoLP(pts, count);
}

// Device-unit primitives

void ColorDC::Line(const CPoint& a, const CPoint& b) {
  if (!dc_) return;
  CRect box(a.x, a.y, b.x, b.y);
  // A box without width or height is empty and would count as invisible, which would lose every
  // vertical or horizontal line.
  if (a.x == b.x) ++box.right;
  if (a.y == b.y) ++box.bottom;
  if (!dc_->RectVisible(&box)) return;
  dc_->MoveTo(a);
  // LineTo leaves out the end point, so segments joined end to end do not mix their shared point
  // twice and cancel it. It also means that equal ends draw nothing.
  dc_->LineTo(b);
}

// The end point is not drawn, so this marks the single pixel p. Polyline has checked the context
// before calling.
void ColorDC::Dot(const CPoint& p) {
  dc_->MoveTo(p);
  dc_->LineTo(p.x + 1, p.y + 1);
}

void ColorDC::Polyline(const POINT* pts, int count) {
  if (!dc_ || !pts || count < 1) return;
  if (count == 1)
    Dot(pts[0]);
  else
    dc_->Polyline(pts, count);
}

void ColorDC::Polygon(const POINT* pts, int count) {
  if (dc_ && pts && count >= 3) dc_->Polygon(pts, count);
}

void ColorDC::Bezline(const POINT* pts, int count) {
  if (dc_) dc_->PolyBezier(pts, count);
}

void ColorDC::Arc(const CPoint& topLeft, const CPoint& bottomRight, const CPoint& start,
                  const CPoint& end) {
  if (dc_)
    dc_->Arc(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, start.x, start.y, end.x, end.y);
}

void ColorDC::Ellipse(const CPoint& a, const CPoint& b) {
  if (dc_) dc_->Ellipse(a.x, a.y, b.x, b.y);
}

void ColorDC::Circle(const CPoint& c, int radius) {
  if (!dc_) return;
  // Ellipse fills with the current brush; the null brush leaves just the outline.
  dc_->SelectStockObject(NULL_BRUSH);
  dc_->Ellipse(c.x - radius, c.y - radius, c.x + radius, c.y + radius);
}

void ColorDC::Rectangle(const CRect& r) {
  if (dc_) dc_->Rectangle(&r);
}

void ColorDC::RoundRect(const CRect& r, const CPoint& corner) {
  if (dc_) dc_->RoundRect(&r, corner);
}

BOOL ColorDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                     DWORD rop) {
  return dc_ ? dc_->BitBlt(x, y, width, height, src, xSrc, ySrc, rop) : FALSE;
}

// FALSE without a context; ShowControl and ShowHandle rely on this test before they use dc_
// directly.
BOOL ColorDC::RectVisible(const CRect& r) const { return dc_ ? dc_->RectVisible(&r) : FALSE; }

int ColorDC::SetROP2(int rop) { return dc_ ? dc_->SetROP2(rop) : 0; }

int ColorDC::SetBkMode(int mode) { return dc_ ? dc_->SetBkMode(mode) : 0; }

COLORREF ColorDC::SetBkColor(COLORREF c) { return dc_ ? dc_->SetBkColor(c) : 0; }

UINT ColorDC::SetTextAlign(UINT flags) { return dc_ ? dc_->SetTextAlign(flags) : 0; }

// Taken as client coordinates when the region reaches the window: the viewport origin is not added
// here.
void ColorDC::InvalidateRect(const CRect& r) {
  CRgn piece;
  piece.CreateRectRgnIndirect(&r);
  InvalidateRgn(&piece);
}

void ColorDC::InvalidateRgn(const CRgn* rgn) {
  if (!rgn) return;
  // CombineRgn needs an existing region as its target, so the collection starts from an empty one.
  if (!pendingRgn_) {
    pendingRgn_ = std::make_unique<CRgn>();
    pendingRgn_->CreateRectRgn(0, 0, 0, 0);
  }
  pendingRgn_->CombineRgn(pendingRgn_.get(), rgn, RGN_OR);
}

// Inch primitives

void ColorDC::Line(const line& l) { Line(tfm_->P2P(l.start), tfm_->P2P(l.end)); }

void ColorDC::LineWithMirror(const point2d& a, const point2d& b) {
  Line(line(a, b));
  if (!mirrorTfm || !dc_) return;
  // Mirror images are never drawn selected.
  const int pen = curPen_;
  if (pen >= PEN_SELECTED && pen <= PEN_SELECTED + 3)
    SelectPen(pen - PEN_SELECTED);
  else if (pen == PEN_RNDTRP_SEL)
    SelectPen(PEN_RNDTRP);
  point2d ma, mb;
  mirrorTfm->P2P(a, ma);
  mirrorTfm->P2P(b, mb);
  Line(line(ma, mb));
  // The next line of the same element is drawn selected again.
  if (curPen_ != pen) SelectPen(pen);
}

void ColorDC::PolylineIfVisible(const CPointArray& pts, bool arcRule) {
  if (pts.GetSize() == 0) return;
  CPoint min = pts[0], max = pts[0];
  pts.MinMaxPts(min, max);
  CRect box(min, max);
  if (arcRule) {
    if (box.Height() <= 2) {
      box.top -= 2;
      box.bottom += 2;
    }
    if (box.Width() <= 2) {
      box.left -= 2;
      box.right += 2;
    }
  } else {
    if (box.Width() == 0) ++box.right;
    if (box.Height() == 0) ++box.bottom;
  }
  if (dc_->RectVisible(&box)) Polyline(pts.GetData(), pts.GetSize());
}

void ColorDC::ShowArc(const arc& a) {
  if (!dc_) return;
  const long d = std::min(tfm_->D2D(2.0 * a.radius), 1L << 30);
  double k;
  tfm_->D2D(1.0, k);
  point2d c;
  tfm_->P2P(a.center, c);
  // The box is d + 1 units wide because GDI leaves out the right and bottom edges. With the centre
  // at 100 and a device radius of 10, it runs from 90 to 111 and the curve spans 90 to 110.
  const LONG left = Trunc(c.x - a.radius * k);
  const LONG top = Trunc(c.y - a.radius * k);
  const CRect box(left, top, Trunc(static_cast<double>(left) + d + 1),
                  Trunc(static_cast<double>(top) + d + 1));

  // Boxes reaching beyond these device limits are drawn as a polyline from the arc's own points
  // instead of by the platform's arc call.
  if (box.left < -8192 || box.right > 8192 || box.top < -8192 || box.bottom > 8192 || d > 16384) {
    CPointArray pts;
    a.GetiPoly(pts, *tfm_);
    PolylineIfVisible(pts, true);
    return;
  }

  // Whether the transform turns the plane over; a view's y flip does, so that an
  // arc counter-clockwise in inches is counter-clockwise on the screen too.
  const double* m = tfm_->GetMatrix();
  const bool flips = m[0] * m[3] - m[1] * m[2] < 0;
  const bool full = a.IsClose();
  CRect vis = box;
  if (!full) {
    // Tests the box of the visible piece rather than of the whole circle, on a copy in device
    // units. A transform that turns the plane over reverses the direction of travel, hence the
    // negated sweep.
    arc dev(a);
    dev.XForm(*tfm_, true);
    if (flips) dev.SetSweep(-a.sweep.rads);
    point2d lo, hi;
    dev.MinMaxPts(lo, hi);
    vis.SetRect(Trunc(lo.x), Trunc(lo.y), Trunc(hi.x), Trunc(hi.y));
  }
  if (vis.left == vis.right) ++vis.right;
  if (vis.top == vis.bottom) ++vis.bottom;
  if (!dc_->RectVisible(&vis)) return;

  // Too small to have a shape: a short diagonal leaves a visible mark instead.
  if (d <= 1) {
    dc_->MoveTo(box.left, box.top);
    dc_->LineTo(box.right, box.bottom);
    return;
  }
  if (!full) {
    const CPoint s = tfm_->P2P(a.GetStartPt());
    const CPoint e = tfm_->P2P(a.GetEndPt());
    // GDI draws a complete ellipse when both ends coincide, so the arc call is kept for ends that
    // differ in device units.
    if (s != e) {
      // GDI arcs run counter-clockwise from the first point to the second by default. A sweep that
      // is clockwise on the screen therefore has its ends swapped, which traces the same curve
      // from the other side.
      const bool ccwOnScreen = flips ? a.sweep.rads > 0 : a.sweep.rads < 0;
      if (ccwOnScreen)
        dc_->Arc(&box, s, e);
      else
        dc_->Arc(&box, e, s);
      return;
    }
    // Ends on the same device point mean either a tiny arc or one almost closed. Up to half a turn
    // counts as tiny; a sweep of 6.28 falls through to the full ellipse.
    if (std::fabs(a.sweep.rads) <= GEOM_PI) {
      dc_->MoveTo(s);
      dc_->LineTo(e);
      return;
    }
  }
  dc_->SelectStockObject(NULL_BRUSH);
  dc_->Ellipse(&box);
}

// The radius adjustment is made on the caller's object and remains there after drawing.
void ColorDC::ShowEllipse(ellipse& e) {
  if (!dc_) return;
  // The outline of an exact circle degenerates; keep it an ellipse.
  if (e.radius1 == e.radius2) e.radius1 = e.radius2 * 1.00000001;
  CPointArray pts;
  e.GetiPoly(pts, *tfm_);
  PolylineIfVisible(pts, false);
}

void ColorDC::ShowBezier(const CBezier& b) {
  const int n = b.GetSize();
  if (!dc_ || n == 0) return;
  // Every control point is kept, even where neighbours coincide, so the count stays
  // 3 per segment plus one.
  std::vector<POINT> pts;
  // PolyBezier takes a start point and then two controls and an end for each segment, so 3 nodes
  // give 2 segments and 7 points.
  pts.reserve(static_cast<size_t>(3 * (n - 1) + 1));
  pts.push_back(tfm_->P2P(b[0].point));
  for (int i = 1; i < n; ++i) {
    // A segment is shaped by handle 1 of the node it leaves and handle 0 of the node it reaches.
    pts.push_back(tfm_->P2P(b[i - 1].GetVectorPt(1)));
    pts.push_back(tfm_->P2P(b[i].GetVectorPt(0)));
    pts.push_back(tfm_->P2P(b[i].point));
  }
  dc_->PolyBezier(pts.data(), static_cast<int>(pts.size()));
}

// With smooth set and more than 3 points, the caller's polygon is itself replaced by the generated
// curve, so pass a copy where the original points are still needed.
void ColorDC::ShowPoly(CPoly& poly, bool smooth) {
  if (!dc_ || poly.GetSize() < 2) return;
  if (smooth && poly.GetSize() > 3) {
    CPoly curve;
    {
      CSplinePoly spline(&poly, poly.IsClose(), 0.3 * tfm_->D2D(1));
      spline.GenCurve(curve);
    }
    poly = curve;
  }
  CPointArray pts;
  tfm_->QP2P(poly, pts, true);
  PolylineIfVisible(pts, false);
}

void ColorDC::ShowPoint(const point2d& p, double rads, double halfSize) {
  const double c = std::cos(rads);
  const double s = std::sin(rads);
  line across(-halfSize, 0.0, halfSize, 0.0);
  line up(0.0, -halfSize, 0.0, halfSize);
  // The cross is built about the origin and turned before it is moved, so turning leaves its
  // centre on p.
  across.Rotate(c, s);
  up.Rotate(c, s);
  across.Move(p);
  up.Move(p);
  Line(across);
  Line(up);
}

void ColorDC::ShowControl(const point2d& p) { ShowControl(tfm_->P2P(p)); }

void ColorDC::ShowControl(const CPoint& p) {
  // Fixed in device units, so the mark keeps its size at any zoom.
  const CRect r(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
  if (!RectVisible(r)) return;
  SelectPen(PEN_FIFTH);
  dc_->SelectStockObject(WHITE_BRUSH);
  dc_->Ellipse(&r);
}

void ColorDC::ShowControl(const CRect& r) {
  if (!RectVisible(r)) return;
  SelectPen(PEN_FIFTH);
  dc_->SelectStockObject(WHITE_BRUSH);
  dc_->RoundRect(&r, POINT{3, 3});
}

void ColorDC::ShowHandle(const point2d& p) {
  const CPoint q = tfm_->P2P(p);
  // The extra unit at the right and bottom makes up for the edges GDI leaves out: around 100 the
  // box runs from 98 to 103 and covers 98 to 102, centred on the point.
  ShowHandle(CRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3));
}

void ColorDC::ShowHandle(const CRect& r) {
  if (!RectVisible(r)) return;
  SelectPen(PEN_FIFTH);
  dc_->SelectStockObject(NULL_BRUSH);
  dc_->Rectangle(&r);
}

CRect ColorDC::ShowGroupHandle(const point2d& p, int n) {
  const CPoint q = tfm_->P2P(p);
  const CRect r(q.x - 6, q.y - 6, q.x + 7, q.y + 7);
  // The caller receives the box even when nothing is drawn.
  if (!RectVisible(r)) return r;
  ShowHandle(r);
  const std::string text = cformat::Format("%d", n);
  const int len = static_cast<int>(text.size());
  const CSize ext = dc_->GetTextExtent(text.c_str(), len);
  const COLORREF oldColor =
      dc_->SetTextColor(mode_ == MODE_ERASING ? RGB(0, 0, 0) : RGB(255, 255, 255));
  const UINT oldAlign = dc_->SetTextAlign(TA_LEFT | TA_TOP);
  const int oldMode = dc_->SetBkMode(TRANSPARENT);
  // Centres the number in the 13-unit box; a wider number gives a negative offset and sticks out
  // on both sides.
  dc_->TextOut(r.left + (r.Width() - ext.cx) / 2, r.top + (r.Height() - ext.cy) / 2, text.c_str(),
               len);
  dc_->SetBkMode(oldMode);
  dc_->SetTextAlign(oldAlign);
  dc_->SetTextColor(oldColor);
  return r;
}

void ColorDC::TextDspFont(int height, double width, int escapement, int orientation) {
  if (!dc_) return;
  if (width > 16383) width = 16384;
  std::unique_ptr<CFont> font = GetDspFontMaker()(height, static_cast<int>(width), escapement,
                                                 orientation);
  // The new font is selected before the assignment below frees the old one, which must no longer
  // be in the context by then. If making or selecting it fails, the previous font stays in use.
  if (!font || !dc_->SelectObject(font.get())) return;
  dspFont_ = std::move(font);
}

void ColorDC::TextOutA(const CPoint* q, const char* text, double height, double width,
                       double escapement, double orientation) {
  if (!dc_ || !q || !text) return;
  double esc, orient, h, w;
  tfm_->A2A(escapement, esc);
  tfm_->A2A(orientation, orient);
  tfm_->D2D(height, h);
  tfm_->D2D(width, w);
  // Compares device heights, so zooming out drops the text; the negated form also turns away a
  // NaN.
  if (!(h >= minTextHeight)) return;
  // Sizes are capped before the casts so that they fit an int. Angles become whole tenths of a
  // degree: 0.5 rad is 286.
  TextDspFont(static_cast<int>(std::min(h, 1e6)), std::min(w, 1e6),
              static_cast<int>(esc * kTenthsPerRad), static_cast<int>(orient * kTenthsPerRad));
  const int oldMode = dc_->SetBkMode(TRANSPARENT);
  dc_->TextOut(q[3].x, q[3].y, text);
  if (oldMode) dc_->SetBkMode(oldMode);
  // Text is not mixed, so drawing it again does not take it away: its box is
  // repainted instead.
  if (mode_ == MODE_ERASING && !fast_ && dc_ == ownDC_) {
    CWnd* wnd = CWnd::GetCapture();
    if (!wnd) return;
    // Turned text has no fixed leftmost or topmost corner, so the box is taken over all four.
    LONG x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (int i = 1; i < 4; ++i) {
      x0 = std::min(x0, q[i].x);
      x1 = std::max(x1, q[i].x);
      y0 = std::min(y0, q[i].y);
      y1 = std::max(y1, q[i].y);
    }
    CRect box(x0, y0, x1, y1);
    // The corners are relative to the viewport origin while the window expects client coordinates:
    // a corner at x 40 with vpX_ at 100 lies at 140.
    box.OffsetRect(vpX_, vpY_);
    wnd->InvalidateRect(&box, TRUE);
  }
}

// Measures at a fixed height of 18 device units and scales, so the result does not depend on the
// zoom: 90 units wide at a height of 2 inches gives 10 inches. The measuring font stays selected
// afterwards.
double ColorDC::TextWidth(const char* text, double height) {
  if (!dc_ || !text) return 0.0;
  TextDspFont(18, 0.0, 0, 0);
  const CSize ext = dc_->GetTextExtent(text);
  return height * ext.cx / 18.0;
}
