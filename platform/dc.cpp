/*
 * Implements drawing objects (pens, brushes, bitmaps, fonts, regions) and a device context that
 * keeps its settings in state_. Objects are plain descriptions, and selecting a pen, brush or font
 * copies its description into state_. Drawing methods pack their arguments into a DCCall and pass
 * it to Render; changes of state are stored first and then reported through Noted. Calls carry
 * logical coordinates, while the clip list is kept in device coordinates, the two differing by a
 * shift between origins. Pointers inside a DCCall refer to locals, caller memory or live state, so
 * they are meant for the duration of the call.
 */
#include "platform/dc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

CRect Intersect(const CRect& a, const CRect& b) {
  CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom));
  // Disjoint inputs give inverted edges: 0..10 and 20..30 yield left 20 and right 10. These are
  // reset to one plain empty rectangle.
  if (r.IsRectEmpty()) r.SetRectEmpty();
  return r;
}

// Rectangles that merely touch do not overlap: 0..10 and 10..20 meet in a strip of width zero.
bool Overlap(const CRect& a, const CRect& b) { return !Intersect(a, b).IsRectEmpty(); }

// Judges by the number of entries, not by shape, so two rectangles that together form one larger
// rectangle still count as complex.
int TypeOf(const std::vector<CRect>& rects) {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Raster operations not listed here count as needing no source, which lets BitBlt accept a null
// source context for them.
bool NeedsSource(DWORD rop) {
  switch (rop) {
    case SRCCOPY: case SRCPAINT: case SRCAND: case SRCINVERT: case NOTSRCCOPY:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Objects

BOOL CGdiObject::DeleteObject() {
  // Stock objects are shared by the whole program, so they refuse deletion, as does an object that
  // was never created or is already deleted.
  if (stock_ || !created_) return FALSE;
  Clear();
  created_ = false;
  return TRUE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  if (!BeginCreate() || style < PS_SOLID || style > PS_NULL) return FALSE;
  // A negative width becomes 0, and the mask keeps the three colour bytes while dropping the top
  // one.
  info_ = PenInfo{style, std::max(width, 0), color & 0x00FFFFFF};
  Created();
  return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  if (!BeginCreate()) return FALSE;
  info_ = BrushInfo{BS_SOLID, color & 0x00FFFFFF};
  Created();
  return TRUE;
}

BOOL CBrush::CreateHollowBrush() {
  if (!BeginCreate()) return FALSE;
  // FillRect tests for BS_NULL and returns without drawing, so a hollow brush leaves the area
  // untouched.
  info_ = BrushInfo{BS_NULL, 0};
  Created();
  return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
  if (!BeginCreate() || hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return FALSE;
  info_ = BrushInfo{BS_HATCHED, color & 0x00FFFFFF, hatch};
  Created();
  return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, COLORREF fill) {
  // A picture is never larger than a screen's worth many times over.
  if (!BeginCreate() || width <= 0 || height <= 0 || width > 16384 || height > 16384) return FALSE;
  width_ = width;
  height_ = height;
  // Pixels are stored row by row. The cast comes before the multiplication, so the product is
  // formed in size_t rather than int.
  pixels_.assign(static_cast<std::size_t>(width) * height, fill & 0x00FFFFFF);
  Created();
  return TRUE;
}

DWORD CBitmap::GetPixel(int x, int y) const {
  // Outside the bitmap the answer is kTransparent, so a caller cannot tell an outside point from a
  // transparent pixel. Inside, with a width of 10, the point (3, 2) is entry 2 * 10 + 3 = 23.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kTransparent;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void CBitmap::SetPixel(int x, int y, DWORD value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // The transparent marker is stored whole so that GetPixel returns exactly that value; other
  // values lose their top byte.
  pixels_[static_cast<std::size_t>(y) * width_ + x] = value == kTransparent ? value : (value & 0x00FFFFFF);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                       BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceName) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  // strncpy adds no terminator when the name fills the space given; CreateFontIndirect sets the
  // last byte to zero in its copy.
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
  if (!lf || !BeginCreate()) return FALSE;
  info_ = *lf;
  info_.lfFaceName[LF_FACESIZE - 1] = '\0';
  Created();
  return TRUE;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  if (!BeginCreate()) return FALSE;
  CRect r(left, top, right, bottom);
  // Corners may come in any order. A rectangle without area still creates a valid region, one with
  // no entries that reports NULLREGION.
  r.NormalizeRect();
  rects_.clear();
  if (!r.IsRectEmpty()) rects_.push_back(r);
  Created();
  return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const tagRECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : FALSE;
}

// The target must already be created, and its old content is replaced. Modes other than copy, OR
// and AND return RGN_ERROR and leave it unchanged.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!GetSafeHandle() || !a || !a->GetSafeHandle()) return RGN_ERROR;
  // A copy needs just the first operand, so b may be null here.
  if (mode == RGN_COPY) {
    rects_ = a->rects_;
    return GetRegionType();
  }
  if (!b || !b->GetSafeHandle()) return RGN_ERROR;
  // The result is built aside because the target may also be one of the operands.
  std::vector<CRect> out;
  if (mode == RGN_OR) {
    // OR joins the two lists without merging, so entries may overlap. Point and rectangle tests
    // are unaffected, since one matching entry is enough.
    out = a->rects_;
    out.insert(out.end(), b->rects_.begin(), b->rects_.end());
  } else if (mode == RGN_AND) {
    // The intersection of two unions is the union of the pairwise intersections: 2 entries against
    // 3 give at most 6.
    for (const CRect& p : a->rects_)
      for (const CRect& q : b->rects_) {
        const CRect r = Intersect(p, q);
        if (!r.IsRectEmpty()) out.push_back(r);
      }
  } else {
    return RGN_ERROR;
  }
  rects_ = std::move(out);
  return GetRegionType();
}

int CRgn::OffsetRgn(int dx, int dy) {
  if (!GetSafeHandle()) return RGN_ERROR;
  for (CRect& r : rects_) r.OffsetRect(dx, dy);
  return GetRegionType();
}

int CRgn::GetRgnBox(tagRECT* box) const {
  if (!GetSafeHandle() || !box) return RGN_ERROR;
  CRect b;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const CRect& r = rects_[i];
    // The first rectangle seeds the box; otherwise the starting value of b would be drawn into the
    // union.
    if (i == 0) {
      b = r;
    } else {
      b.SetRect(std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                std::max(b.bottom, r.bottom));
    }
  }
  *box = b;
  return GetRegionType();
}

// PtInRect counts the left and top edges as inside and the right and bottom edges as outside.
BOOL CRgn::PtInRegion(int x, int y) const {
  for (const CRect& r : rects_)
    if (r.PtInRect(POINT{x, y})) return TRUE;
  return FALSE;
}

BOOL CRgn::RectInRegion(const tagRECT* rect) const {
  if (!rect) return FALSE;
  CRect q(*rect);
  q.NormalizeRect();
  for (const CRect& r : rects_)
    if (Overlap(r, q)) return TRUE;
  return FALSE;
}

int CRgn::GetRegionType() const {
  // Tells a region that does not exist (RGN_ERROR) from one that exists but is empty (NULLREGION).
  if (!GetSafeHandle()) return RGN_ERROR;
  return TypeOf(rects_);
}

// Returns a pointer to a shared object that the caller must not delete, or null for an unknown
// index. Callers cast the result by the kind of index they asked for.
CGdiObject* GetStockObject(int index) {
  struct Stock {
    CBrush white, ltgray, gray, dkgray, black, hollow;
    CPen whitePen, blackPen, nullPen;
    CFont oemFixed, ansiFixed, ansiVar, system, deviceDefault, systemFixed, gui;
    Stock() {
      white.CreateSolidBrush(RGB(255, 255, 255));
      ltgray.CreateSolidBrush(RGB(192, 192, 192));
      gray.CreateSolidBrush(RGB(128, 128, 128));
      dkgray.CreateSolidBrush(RGB(64, 64, 64));
      black.CreateSolidBrush(RGB(0, 0, 0));
      hollow.CreateHollowBrush();
      whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
      blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
      nullPen.CreatePen(PS_NULL, 1, RGB(0, 0, 0));
      const BYTE fixed = FIXED_PITCH | FF_MODERN;
      const BYTE var = VARIABLE_PITCH | FF_SWISS;
      oemFixed.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, OEM_CHARSET, 0, 0, 0, fixed, "Terminal");
      ansiFixed.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, fixed, "Courier");
      ansiVar.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, var, "");
      system.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, var, "System");
      deviceDefault.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, var, "System");
      systemFixed.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, fixed, "Fixedsys");
      // A negative height asks for the character height without internal leading, whereas the
      // positive heights above give the full cell height.
      gui.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, var, "");
    }
    CGdiObject* Get(int i) {
      switch (i) {
        case WHITE_BRUSH: return &white;
        case LTGRAY_BRUSH: return &ltgray;
        case GRAY_BRUSH: return &gray;
        case DKGRAY_BRUSH: return &dkgray;
        case BLACK_BRUSH: return &black;
        case NULL_BRUSH: return &hollow;
        case WHITE_PEN: return &whitePen;
        case BLACK_PEN: return &blackPen;
        case NULL_PEN: return &nullPen;
        case OEM_FIXED_FONT: return &oemFixed;
        case ANSI_FIXED_FONT: return &ansiFixed;
        case ANSI_VAR_FONT: return &ansiVar;
        case SYSTEM_FONT: return &system;
        case DEVICE_DEFAULT_FONT: return &deviceDefault;
        case SYSTEM_FIXED_FONT: return &systemFixed;
        case DEFAULT_GUI_FONT: return &gui;
        default: return nullptr;
      }
    }
  };
  // Built on the first call and kept until the program ends, so the pointers handed out stay valid
  // while contexts use them.
  static Stock stock;
  CGdiObject* obj = stock.Get(index);
  // The mark is what makes DeleteObject refuse the object.
  if (obj) obj->stock_ = true;
  return obj;
}

// Context

CDC::CDC()
    : pen_(static_cast<CPen*>(GetStockObject(BLACK_PEN))),
      brush_(static_cast<CBrush*>(GetStockObject(WHITE_BRUSH))),
      font_(static_cast<CFont*>(GetStockObject(SYSTEM_FONT))) {
  // state_ must match the stock objects from the start. They also give the first SelectObject call
  // an earlier object to return, so null can signal failure.
  state_.pen = pen_->GetInfo();
  state_.brush = brush_->GetInfo();
  state_.font = font_->GetInfo();
}

CDC::~CDC() = default;

void CDC::Note(DCOp op, DWORD value, const CGdiObject* obj) {
  DCCall c{op};
  c.value = value;
  c.object = obj;
  Noted(c);
}

// Returns the previous pen so the caller can select it back. The context does not own the pen, and
// it copies the description now, so recreating the pen later has no effect on state_ until it is
// selected again.
CPen* CDC::SelectObject(CPen* pen) {
  if (!pen || !pen->GetSafeHandle()) return nullptr;
  CPen* old = pen_;
  pen_ = pen;
  state_.pen = pen->GetInfo();
  Note(DCOp::SelectPen, 0, pen);
  return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  if (!brush || !brush->GetSafeHandle()) return nullptr;
  CBrush* old = brush_;
  brush_ = brush;
  state_.brush = brush->GetInfo();
  Note(DCOp::SelectBrush, 0, brush);
  return old;
}

CFont* CDC::SelectObject(CFont* font) {
  if (!font || !font->GetSafeHandle()) return nullptr;
  CFont* old = font_;
  font_ = font;
  state_.font = font->GetInfo();
  Note(DCOp::SelectFont, 0, font);
  return old;
}

// Picks the typed overload from the object's own type. Bitmaps and regions are not selected this
// way and give null; clipping regions go through SelectClipRgn.
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
  if (!obj) return nullptr;
  switch (obj->GetObjectType()) {
    case OBJ_PEN: return SelectObject(static_cast<CPen*>(obj));
    case OBJ_BRUSH: return SelectObject(static_cast<CBrush*>(obj));
    case OBJ_FONT: return SelectObject(static_cast<CFont*>(obj));
    default: return nullptr;
  }
}

CGdiObject* CDC::SelectStockObject(int index) { return SelectObject(GetStockObject(index)); }

int CDC::SetROP2(int rop) {
  // An invalid mode changes nothing and returns 0, which is not a valid mode and so cannot be
  // mistaken for a previous one.
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  const int old = state_.rop;
  state_.rop = rop;
  Note(DCOp::SetROP2, static_cast<DWORD>(rop));
  return old;
}

int CDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  const int old = state_.bkMode;
  state_.bkMode = mode;
  Note(DCOp::SetBkMode, static_cast<DWORD>(mode));
  return old;
}

COLORREF CDC::SetBkColor(COLORREF c) {
  const COLORREF old = state_.bkColor;
  state_.bkColor = c & 0x00FFFFFF;
  // Reports the masked colour, so the receiver sees the same value that state_ holds.
  Note(DCOp::SetBkColor, state_.bkColor);
  return old;
}

COLORREF CDC::SetTextColor(COLORREF c) {
  const COLORREF old = state_.textColor;
  state_.textColor = c & 0x00FFFFFF;
  Note(DCOp::SetTextColor, state_.textColor);
  return old;
}

UINT CDC::SetTextAlign(UINT flags) {
  const UINT old = state_.textAlign;
  state_.textAlign = flags;
  Note(DCOp::SetTextAlign, flags);
  return old;
}

int CDC::SetMapMode(int mode) {
  // MM_TEXT alone is accepted, so one logical unit is one device unit and the conversions below
  // need no scaling.
  if (mode != MM_TEXT) return 0;
  const int old = state_.mapMode;
  state_.mapMode = mode;
  Note(DCOp::SetMapMode, static_cast<DWORD>(mode));
  return old;
}

CPoint CDC::SetOrigin(CPoint& origin, DCOp op, int x, int y) {
  // origin refers to a member of state_, so the old value has to be copied before it is
  // overwritten. The call then points at the live member, which already holds the new origin.
  const CPoint old = origin;
  origin = CPoint(x, y);
  DCCall c{op};
  c.points = &origin;
  c.count = 1;
  Noted(c);
  return old;
}

CPoint CDC::SetWindowOrg(int x, int y) { return SetOrigin(state_.windowOrg, DCOp::SetWindowOrg, x, y); }

CPoint CDC::SetViewportOrg(int x, int y) { return SetOrigin(state_.viewportOrg, DCOp::SetViewportOrg, x, y); }

CPoint CDC::SetBrushOrg(int x, int y) { return SetOrigin(state_.brushOrg, DCOp::SetBrushOrg, x, y); }

void CDC::LPtoDP(POINT* pts, int count) const {
  if (!pts) return;
  // Device is logical minus window origin plus viewport origin. With a window origin of (100, 50)
  // and a viewport origin of (10, 10), the shift is (-90, -40) and (120, 60) becomes (30, 20).
  const LONG dx = state_.viewportOrg.x - state_.windowOrg.x;
  const LONG dy = state_.viewportOrg.y - state_.windowOrg.y;
  for (int i = 0; i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
}

void CDC::DPtoLP(POINT* pts, int count) const {
  if (!pts) return;
  // The exact negative of the shift in LPtoDP, so converting there and back restores the point.
  const LONG dx = state_.windowOrg.x - state_.viewportOrg.x;
  const LONG dy = state_.windowOrg.y - state_.viewportOrg.y;
  for (int i = 0; i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
}

void CDC::LPtoDP(tagRECT* r) const {
  if (r) *r = ToDevice(*r);
}

void CDC::DPtoLP(tagRECT* r) const {
  if (r) *r = ToLogical(*r);
}

// Shifts both corners without sorting them; callers that need ordered edges normalize the result
// themselves.
CRect CDC::ToDevice(const tagRECT& r) const {
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(p, 2);
  return CRect(p[0], p[1]);
}

CRect CDC::ToLogical(const tagRECT& r) const {
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  DPtoLP(p, 2);
  return CRect(p[0], p[1]);
}

// The region is taken as device coordinates and copied, so later changes to it do not affect the
// clip. Null removes clipping, while an empty region clips away everything.
int CDC::SelectClipRgn(const CRgn* rgn) {
  if (!rgn) {
    state_.hasClip = false;
    state_.clip.clear();
  } else {
    if (!rgn->GetSafeHandle()) return RGN_ERROR;
    state_.hasClip = true;
    state_.clip = rgn->GetRects();
  }
  Note(DCOp::SelectClipRgn, 0, rgn);
  return state_.hasClip ? TypeOf(state_.clip) : SIMPLEREGION;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  // Unlike SelectClipRgn, the arguments are logical. They are converted once here, so moving an
  // origin later does not move the clip.
  CRect d = ToDevice(CRect(left, top, right, bottom));
  d.NormalizeRect();
  std::vector<CRect> out;
  if (!state_.hasClip) {
    // Without a clip the whole device area is visible, so that is what gets narrowed.
    const CRect r = Intersect(GetDeviceBounds(), d);
    if (!r.IsRectEmpty()) out.push_back(r);
  } else {
    for (const CRect& c : state_.clip) {
      const CRect r = Intersect(c, d);
      if (!r.IsRectEmpty()) out.push_back(r);
    }
  }
  // Set even when nothing is left: an empty list with hasClip true means nothing is visible, not
  // that clipping is off.
  state_.hasClip = true;
  state_.clip = std::move(out);
  DCCall c{DCOp::IntersectClipRect};
  // The call carries the logical rectangle as given, not the converted one.
  c.rect = CRect(left, top, right, bottom);
  Noted(c);
  return TypeOf(state_.clip);
}

int CDC::IntersectClipRect(const tagRECT* r) {
  return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : RGN_ERROR;
}

int CDC::GetClipBox(tagRECT* box) const {
  if (!box) return RGN_ERROR;
  const CRect bounds = GetDeviceBounds();
  if (!state_.hasClip) {
    *box = ToLogical(bounds);
    return SIMPLEREGION;
  }
  CRect b;
  bool any = false;
  for (const CRect& c : state_.clip) {
    // A selected region may reach beyond the device, so each entry is cut to the bounds before it
    // joins the box.
    const CRect r = Intersect(c, bounds);
    if (r.IsRectEmpty()) continue;
    if (!any) {
      b = r;
      any = true;
    } else {
      b.SetRect(std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                std::max(b.bottom, r.bottom));
    }
  }
  *box = ToLogical(b);
  return any ? TypeOf(state_.clip) : NULLREGION;
}

BOOL CDC::RectVisible(const tagRECT* r) const {
  if (!r) return FALSE;
  CRect d = ToDevice(*r);
  d.NormalizeRect();
  // Cutting to the device first means that an area off the device is invisible even if the clip
  // covers it.
  d = Intersect(d, GetDeviceBounds());
  if (d.IsRectEmpty()) return FALSE;
  if (!state_.hasClip) return TRUE;
  for (const CRect& c : state_.clip)
    if (Overlap(c, d)) return TRUE;
  return FALSE;
}

BOOL CDC::PtVisible(int x, int y) const {
  // The point is tested as a rectangle of one by one, because an empty rectangle is never visible.
  const CRect r(x, y, x + 1, y + 1);
  return RectVisible(&r);
}

CPoint CDC::MoveTo(int x, int y) {
  const CPoint old = state_.currentPos;
  state_.currentPos = CPoint(x, y);
  DCCall c{DCOp::MoveTo};
  c.points = &state_.currentPos;
  c.count = 1;
  Noted(c);
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  // The start is copied from the current position, which moves only after Render and does so
  // whether or not drawing succeeded. Render therefore still finds the line's start in state_.
  const POINT p[2] = {state_.currentPos, {x, y}};
  DCCall c{DCOp::LineTo};
  c.points = p;
  c.count = 2;
  const BOOL ok = Render(c);
  state_.currentPos = CPoint(x, y);
  return ok;
}

BOOL CDC::Polyline(const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  DCCall c{DCOp::Polyline};
  c.points = pts;
  c.count = count;
  return Render(c);
}

BOOL CDC::Polygon(const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  DCCall c{DCOp::Polygon};
  c.points = pts;
  c.count = count;
  return Render(c);
}

BOOL CDC::PolyBezier(const POINT* pts, int count) {
  // A curve needs a start point plus three points for each segment, so counts of 4 and 7 pass
  // while 5 fails, as 4 % 3 is 1.
  if (!pts || count < 1 || (count - 1) % 3 != 0) return FALSE;
  DCCall c{DCOp::PolyBezier};
  c.points = pts;
  c.count = count;
  return Render(c);
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  // The two points give the directions from the centre at which the arc starts and ends; they need
  // not lie on the ellipse bounded by rect.
  const POINT p[2] = {{x3, y3}, {x4, y4}};
  DCCall c{DCOp::Arc};
  c.rect = CRect(x1, y1, x2, y2);
  c.points = p;
  c.count = 2;
  return Render(c);
}

BOOL CDC::Arc(const tagRECT* r, POINT start, POINT end) {
  if (!r) return FALSE;
  return Arc(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
  DCCall c{DCOp::Ellipse};
  c.rect = CRect(x1, y1, x2, y2);
  return Render(c);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
  DCCall c{DCOp::Rectangle};
  c.rect = CRect(x1, y1, x2, y2);
  return Render(c);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  // This entry holds the width and height of the corner ellipse, not a position, so it must not be
  // shifted by the origins.
  const POINT corner{w, h};
  DCCall c{DCOp::RoundRect};
  c.rect = CRect(x1, y1, x2, y2);
  c.points = &corner;
  c.count = 1;
  return Render(c);
}

BOOL CDC::RoundRect(const tagRECT* r, POINT corner) {
  if (!r) return FALSE;
  return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y);
}

void CDC::FillRect(const tagRECT* r, CBrush* brush) {
  if (!r || !brush || !brush->GetSafeHandle()) return;
  if (brush->GetInfo().style == BS_NULL) return;
  DCCall c{DCOp::FillRect};
  c.rect = *r;
  // The receiver gets the brush as well as its colour, since the colour alone does not show a
  // hatch pattern.
  c.object = brush;
  c.value = brush->GetInfo().color;
  Render(c);
}

void CDC::FillSolidRect(const tagRECT* r, COLORREF color) {
  if (!r) return;
  // Uses the same operation as FillRect but sets no brush object; the colour in value is all there
  // is.
  DCCall c{DCOp::FillRect};
  c.rect = *r;
  c.value = color & 0x00FFFFFF;
  Render(c);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
  if (NeedsSource(rop) && !src) return FALSE;
  // points carries the upper left corner in the source, while rect is the destination; both have
  // the same size.
  const POINT from{xSrc, ySrc};
  DCCall c{DCOp::BitBlt};
  c.rect = CRect(x, y, x + width, y + height);
  c.points = &from;
  c.count = 1;
  c.value = rop;
  c.source = src;
  return Render(c);
}

BOOL CDC::TextOut(int x, int y, const char* text, int length) {
  if (!text || length < 0) return FALSE;
  const bool updateCP = (state_.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP set, x and y are ignored and the text starts at the current position.
  const POINT at = updateCP ? POINT(state_.currentPos) : POINT{x, y};
  DCCall c{DCOp::TextOut};
  c.points = &at;
  c.count = 1;
  c.text = text;
  c.length = length;
  const BOOL ok = Render(c);
  // Moves on by the measured width so that the next call continues the line: from (10, 20), text
  // 30 wide leaves the position at (40, 20). This happens even if Render failed.
  if (updateCP) state_.currentPos.x += MeasureText(text, length).cx;
  return ok;
}

BOOL CDC::TextOut(int x, int y, const char* text) {
  return text ? TextOut(x, y, text, static_cast<int>(std::strlen(text))) : FALSE;
}

CSize CDC::GetTextExtent(const char* text, int length) const {
  // A length of zero still reports the line height with no width, which lets a caller lay out
  // empty lines. A negative length, or null text with a positive length, gives zero for both.
  if (!text || length <= 0) return CSize(0, length == 0 ? MeasureText("", 0).cy : 0);
  return MeasureText(text, length);
}

CSize CDC::GetTextExtent(const char* text) const {
  return GetTextExtent(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

// Gives null whatever the size, so a caller must test the result before drawing into it.
std::unique_ptr<CDC> CDC::CreateCompatibleDC(int, int) const { return nullptr; }
