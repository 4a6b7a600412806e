// The device context every drawer paints through: drawing objects (pens, brushes,
// fonts, regions), the attributes in force, and the output calls, in the class
// library's names. CDC keeps the attributes and the clip itself; a backend (the
// recorder for tests, QPainter on a view's image) only renders finished calls.
#pragma once

#include <memory>
#include <vector>

#include "platform/types.h"

// Arrays of CPoint are passed where POINT arrays are asked for.
static_assert(sizeof(CPoint) == sizeof(POINT));

// Colours: 0x00BBGGRR.
using COLORREF = DWORD;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Pen styles. Styled pens wider than one unit draw solid, as the platform's do.
enum { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };

// Brush styles, and the hatches of a hatched brush (lines in the brush's colour over
// the background colour when the background mode is OPAQUE).
enum { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2 };
enum { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };

// Mix modes of pens and brushes (text is never mixed).
enum {
  R2_BLACK = 1, R2_NOTMERGEPEN, R2_MASKNOTPEN, R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT,
  R2_XORPEN, R2_NOTMASKPEN, R2_MASKPEN, R2_NOTXORPEN, R2_NOP, R2_MERGENOTPEN,
  R2_COPYPEN, R2_MERGEPENNOT, R2_MERGEPEN, R2_WHITE
};

// Background modes.
enum { TRANSPARENT = 1, OPAQUE = 2 };

// Text alignment flags.
enum : UINT {
  TA_NOUPDATECP = 0, TA_UPDATECP = 1,
  TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
  TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24
};

enum { MM_TEXT = 1 };

// Block transfer raster operations.
enum : DWORD {
  SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
  NOTSRCCOPY = 0x00330008, DSTINVERT = 0x00550009, PATCOPY = 0x00F00021,
  PATINVERT = 0x005A0049, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062
};

// Region results and combine modes.
enum { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// Stock objects.
enum {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
  NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
  OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17
};

// Font fields.
enum { FW_DONTCARE = 0, FW_THIN = 100, FW_NORMAL = 400, FW_BOLD = 700 };
enum { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, OEM_CHARSET = 255 };
enum {
  DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2,
  FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30
};
enum { DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3 };
enum { LF_FACESIZE = 32 };

enum { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_FONT = 6, OBJ_BITMAP = 7, OBJ_REGION = 8 };

struct PenInfo {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct BrushInfo {
  int style = BS_SOLID;
  COLORREF color = RGB(255, 255, 255);
  int hatch = 0;  // BS_HATCHED: the HS_ pattern
};

struct LOGFONT {
  LONG lfHeight = 0;  // > 0 cell height, < 0 character height, 0 the default
  LONG lfWidth = 0;   // average character width, 0 for the natural one
  LONG lfEscapement = 0;   // tenths of a degree, counter-clockwise
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = ANSI_CHARSET;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = DEFAULT_QUALITY;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

// A drawing object is a description: a context copies it when it is selected and
// keeps the pointer only to hand it back, so deleting or re-creating an object that
// is still selected changes nothing that was drawn or will be drawn.
class CGdiObject {
 public:
  virtual ~CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  int GetObjectType() const { return type_; }
  // Non-null once created: the class library's handle test.
  const void* GetSafeHandle() const { return created_ ? this : nullptr; }
  bool IsStock() const { return stock_; }
  // Stock objects cannot be deleted.
  BOOL DeleteObject();

 protected:
  explicit CGdiObject(int type) : type_(type) {}
  // Fails on an object that already exists, as the class library's Create calls do.
  bool BeginCreate() const { return !created_; }
  void Created() { created_ = true; }
  virtual void Clear() {}

 private:
  friend CGdiObject* GetStockObject(int index);
  int type_;
  bool created_ = false;
  bool stock_ = false;
};

class CPen : public CGdiObject {
 public:
  CPen() : CGdiObject(OBJ_PEN) {}
  CPen(int style, int width, COLORREF color) : CPen() { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  const PenInfo& GetInfo() const { return info_; }

 private:
  void Clear() override { info_ = PenInfo{}; }
  PenInfo info_;
};

class CBrush : public CGdiObject {
 public:
  CBrush() : CGdiObject(OBJ_BRUSH) {}
  explicit CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }
  CBrush(int hatch, COLORREF color) : CBrush() { CreateHatchBrush(hatch, color); }
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHollowBrush();
  BOOL CreateHatchBrush(int hatch, COLORREF color);
  const BrushInfo& GetInfo() const { return info_; }

 private:
  void Clear() override { info_ = BrushInfo{}; }
  BrushInfo info_;
};

class CFont : public CGdiObject {
 public:
  CFont() : CGdiObject(OBJ_FONT) {}
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight,
                  BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                  BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* faceName);
  BOOL CreateFontIndirect(const LOGFONT* lf);
  const LOGFONT& GetInfo() const { return info_; }

 private:
  void Clear() override { info_ = LOGFONT{}; }
  LOGFONT info_;
};

class CDC;

// A picture of width x height pixels, each 0x00BBGGRR, or kTransparent where nothing
// is drawn. The desktop shows it on buttons, bars and windows.
class CBitmap : public CGdiObject {
 public:
  static constexpr DWORD kTransparent = 0xFF000000u;

  CBitmap() : CGdiObject(OBJ_BITMAP) {}
  BOOL CreateBitmap(int width, int height, COLORREF fill = RGB(255, 255, 255));
  BOOL CreateCompatibleBitmap(CDC* /*dc*/, int width, int height) {
    return CreateBitmap(width, height, RGB(0, 0, 0));
  }
  // From a bitmap picture resource (platform/uires.h) found along the chain.
  BOOL LoadBitmap(UINT resourceId);
  CSize GetSize() const { return CSize(width_, height_); }
  // kTransparent outside the picture.
  DWORD GetPixel(int x, int y) const;
  void SetPixel(int x, int y, DWORD value);

 private:
  void Clear() override {
    width_ = height_ = 0;
    pixels_.clear();
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<DWORD> pixels_;
};

// A union of device rectangles, kept as the list of its pieces (which may overlap).
class CRgn : public CGdiObject {
 public:
  CRgn() : CGdiObject(OBJ_REGION) {}
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const tagRECT* r);
  // RGN_OR, RGN_AND and RGN_COPY; either source may be this region.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int OffsetRgn(int dx, int dy);
  int GetRgnBox(tagRECT* box) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL RectInRegion(const tagRECT* r) const;
  const std::vector<CRect>& GetRects() const { return rects_; }
  int GetRegionType() const;

 private:
  void Clear() override { rects_.clear(); }
  std::vector<CRect> rects_;
};

// Stock objects live for the whole run; null for an unknown index.
CGdiObject* GetStockObject(int index);

class CDC;

// One call a context passes to its backend, in logical coordinates as the caller gave
// them. The pointed-to data lives only for the call.
enum class DCOp {
  // output
  MoveTo, LineTo, Polyline, Polygon, PolyBezier, Arc, Ellipse, Rectangle, RoundRect,
  FillRect, BitBlt, TextOut,
  // attributes
  SelectPen, SelectBrush, SelectFont, SelectClipRgn, IntersectClipRect, SetROP2,
  SetBkMode, SetBkColor, SetTextColor, SetTextAlign, SetMapMode, SetWindowOrg,
  SetViewportOrg, SetBrushOrg
};

struct DCCall {
  explicit DCCall(DCOp o) : op(o) {}
  DCOp op;
  // LineTo: from, to. Arc: the two radial points. RoundRect: the corner ellipse size.
  // BitBlt: the source point. MoveTo and the origins: the new point.
  const POINT* points = nullptr;
  int count = 0;
  CRect rect;  // figure box, BitBlt destination, clip rectangle
  const char* text = nullptr;
  int length = 0;
  DWORD value = 0;  // the new attribute value, the raster operation of BitBlt
  const CGdiObject* object = nullptr;  // the object selected, the brush of FillRect
  CDC* source = nullptr;  // BitBlt
};

// Everything a drawing call depends on.
struct DCState {
  PenInfo pen{PS_SOLID, 1, RGB(0, 0, 0)};
  BrushInfo brush{BS_SOLID, RGB(255, 255, 255)};
  LOGFONT font;  // the system font until another is selected
  int rop = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  UINT textAlign = TA_LEFT | TA_TOP;
  int mapMode = MM_TEXT;
  CPoint windowOrg;
  CPoint viewportOrg;
  CPoint brushOrg;
  CPoint currentPos;
  bool hasClip = false;
  std::vector<CRect> clip;  // device rectangles, meaningful with hasClip
};

class CDC {
 public:
  CDC();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Objects. Each returns the object selected before, null when the object does not
  // exist (nothing changes then).
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  // A region is copied into the clip: the region's type, RGN_ERROR on failure.
  int SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }
  CGdiObject* SelectObject(CGdiObject* obj);
  CGdiObject* SelectStockObject(int index);
  CPen* GetCurrentPen() const { return pen_; }
  CBrush* GetCurrentBrush() const { return brush_; }
  CFont* GetCurrentFont() const { return font_; }

  // Attributes; each setter returns the previous value.
  int SetROP2(int rop);
  int GetROP2() const { return state_.rop; }
  int SetBkMode(int mode);
  int GetBkMode() const { return state_.bkMode; }
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const { return state_.bkColor; }
  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const { return state_.textColor; }
  UINT SetTextAlign(UINT flags);
  UINT GetTextAlign() const { return state_.textAlign; }
  // Only MM_TEXT is offered; any other mode is refused (0).
  int SetMapMode(int mode);
  int GetMapMode() const { return state_.mapMode; }
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const { return state_.windowOrg; }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const { return state_.viewportOrg; }
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  CPoint GetBrushOrg() const { return state_.brushOrg; }
  const DCState& GetState() const { return state_; }

  // Logical to device: minus the window origin, plus the viewport origin.
  void LPtoDP(POINT* pts, int count = 1) const;
  void LPtoDP(tagRECT* r) const;
  void DPtoLP(POINT* pts, int count = 1) const;
  void DPtoLP(tagRECT* r) const;

  // Clip, kept in device units. A null region removes the clip.
  int SelectClipRgn(const CRgn* rgn);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const tagRECT* r);
  int GetClipBox(tagRECT* box) const;
  // True when some of the rectangle (ordered first; empty is never visible) lies
  // inside the clip and the surface.
  BOOL RectVisible(const tagRECT* r) const;
  BOOL PtVisible(int x, int y) const;

  virtual BOOL IsPrinting() const { return FALSE; }

  // Output.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { return state_.currentPos; }
  // The end point itself is not drawn, as with the platform's lines.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  // At least 2 points.
  BOOL Polyline(const POINT* pts, int count);
  // At least 2 points; filled with the brush (alternate rule), outlined with the pen.
  BOOL Polygon(const POINT* pts, int count);
  // 1 + 3k points: each curve starts at the end of the one before.
  BOOL PolyBezier(const POINT* pts, int count);
  // Counter-clockwise (as seen) from the radial through (x3, y3) to the radial
  // through (x4, y4) on the ellipse in the box; equal radials give the whole ellipse.
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Arc(const tagRECT* r, POINT start, POINT end);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(const tagRECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(const tagRECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int x1, int y1, int x2, int y2, int w, int h);
  BOOL RoundRect(const tagRECT* r, POINT corner);
  // Fills with the brush, ignoring the mix mode; a null brush fills nothing.
  void FillRect(const tagRECT* r, CBrush* brush);
  void FillSolidRect(const tagRECT* r, COLORREF c);
  // src may be null for operations without a source (PATCOPY, DSTINVERT ...).
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
  BOOL TextOut(int x, int y, const char* text, int length);
  BOOL TextOut(int x, int y, const char* text);
  CSize GetTextExtent(const char* text, int length) const;
  CSize GetTextExtent(const char* text) const;

  // A memory context of the same kind holding a width x height picture, for
  // drawing off screen and copying in with BitBlt; null when the backend has none.
  virtual std::unique_ptr<CDC> CreateCompatibleDC(int width, int height) const;

 protected:
  // The surface in device units; nothing outside it is visible.
  virtual CRect GetDeviceBounds() const = 0;
  // Output calls, already checked, with the state in force.
  virtual BOOL Render(const DCCall& call) = 0;
  virtual CSize MeasureText(const char* text, int length) const = 0;
  // Every attribute call, after the state changed; the recorder keeps them.
  virtual void Noted(const DCCall& /*call*/) {}

 private:
  void Note(DCOp op, DWORD value, const CGdiObject* obj = nullptr);
  // Sets one of the origins and notes it; answers the old one.
  CPoint SetOrigin(CPoint& origin, DCOp op, int x, int y);
  CRect ToDevice(const tagRECT& r) const;
  CRect ToLogical(const tagRECT& r) const;

  DCState state_;
  CPen* pen_;
  CBrush* brush_;
  CFont* font_;
};
