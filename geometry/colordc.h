// The drawing context of one view: the device context of the current drawing pass,
// the view's transform, the fixed palette with one pen per colour, and the flags
// that decide which pen an element is drawn with.
//
// Interactive figures are drawn with an exclusive-or mix, so drawing one twice takes
// it away again; what needs a real repaint is collected during a pass and repainted
// when the pass ends.
#pragma once

#include <memory>

#include "geometry/point2d.h"
#include "platform/dc.h"
#include "platform/types.h"

class arc;
class CBezier;
class CPointArray;
class CPoly;
class CToolTipCtrl;
class CWnd;
class ellipse;
class line;
class tfm2d;

// The flags a task keeps while it draws with its own settings (GetFlags / SetFlags).
struct ColorDCFlags {
  int pen;
  int mode;
  BYTE fast;
  BYTE inMotion;
  int colorOverride;
  BYTE selectedOverride;
};

class ColorDC {
 public:
  static constexpr int NUM_COLORS = 18;
  static constexpr int NO_OVERRIDE = 0xFFFF;

  // Palette indexes; an element's colour is its plot type (or 4), plus 5 when selected.
  enum PEN_NAME : int {
    PEN_PLOT = 0, PEN_CUTTER1 = 1, PEN_REFERENCE = 2, PEN_CUTTER2 = 3, PEN_FIFTH = 4,
    PEN_SELECTED = 5,  // 5 to 9: the five colours selected
    PEN_FAST = 10, PEN_BKGND = 11, PEN_BKLINES = 12, PEN_RNDTRP = 13, PEN_RNDTRP_SEL = 14,
    PEN_DOTTED = 15, PEN_GUIDE = 16, PEN_THICK = 17,
    PEN_NONE = 19  // no palette pen is known to be selected
  };

  // Why a drawer is drawing. Modes 1 to 4 behave alike inside the context.
  enum DRAW_MODE : int {
    MODE_ERASING = 0, MODE_DRAWING = 1, MODE_PAINTING = 2, MODE_UPDATING = 3,
    MODE_SELECTING = 4, MODE_BACKGROUND = 5
  };

  // Makes the display font of element text: height, width, escapement, orientation
  // (angles in tenths of a degree), all in device units.
  using DspFontMaker = std::unique_ptr<CFont> (*)(int height, int width, int escapement,
                                                  int orientation);
  // The element base installs its maker; null puts back the plain default.
  static void SetDspFontMaker(DspFontMaker maker);
  static DspFontMaker GetDspFontMaker();

  explicit ColorDC(tfm2d* transform);
  ~ColorDC();
  ColorDC(const ColorDC&) = delete;
  ColorDC& operator=(const ColorDC&) = delete;

  // Passes. Without a context the window's client context is used (and the mouse
  // captured when asked); with one, that context is drawn on and the flags of the
  // pass around it are kept until FinishDC.
  void PrepDC(CWnd* wnd, const CRect* clip, CDC* dc, bool capture);
  void FinishDC(CWnd* wnd);
  bool IsDCValid() const { return dc_ != nullptr; }
  CDC* GetDC() const { return dc_; }
  // The window the pass draws into; null for a picture or a printer.
  CWnd* GetPassWnd() const { return dc_ && !dc_->IsPrinting() ? passWnd_ : nullptr; }
  tfm2d* GetTfm() const { return tfm_; }
  void RealizeBrush(CWnd* wnd, CBrush* brush);
  void ReAllocPens(int width);

  // Modes and flags.
  void Erasing() { mode_ = MODE_ERASING; }
  void Drawing() { mode_ = MODE_DRAWING; }
  void Painting() { mode_ = MODE_PAINTING; }
  void Updating() { mode_ = MODE_UPDATING; }
  void Selecting() { mode_ = MODE_SELECTING; }
  void Background();
  void BackLines();
  DRAW_MODE GetDrawMode() const { return static_cast<DRAW_MODE>(mode_); }
  void SetFast(bool on) { fast_ = on; }
  bool GetFast() const { return fast_; }
  void SetInMotion(bool on) { inMotion_ = on; }
  bool IsInMotion() const { return inMotion_; }
  void SetDashedRndTrp(int on) { dashedRndTrp_ = on; }
  int GetDashedRndTrp() const { return dashedRndTrp_; }
  void SetSelectedOverride(bool on) { selectedOverride_ = on; }
  bool GetSelectedOverride() const { return selectedOverride_; }
  void SetColorOverride(int index) { colorOverride_ = index; }
  int GetColorOverride() const { return colorOverride_; }
  void SaveFlags();
  // A copy for the caller to hold and give back to SetFlags, which frees it.
  ColorDCFlags* GetFlags() const;
  void SetFlags(ColorDCFlags*& flags);
  int GetCurrentPen() const { return curPen_; }

  // Colours and pens.
  COLORREF GetColor(int index) const;
  void GetColor(int index, COLORREF& out) const { out = GetColor(index); }
  void GetColors(COLORREF* out) const;
  COLORREF GetBkColor() const { return colors_[PEN_BKGND]; }
  void GetDefaultColors();
  static void GetDefaultColors(COLORREF* out);
  int GetBackground() const { return background_; }
  void SetBackgroundColor(int choice);
  void SetColors(int index, bool roundTrip, bool hasSeam, bool selected);
  void SelectPen(PEN_NAME pen);
  void SelectPen(int pen) { SelectPen(static_cast<PEN_NAME>(pen)); }
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CGdiObject* SelectStockObject(int index);
  static COLORREF GetGradeColor(int size, int baseSize);

  // Coordinates.
  void SetOrigin(int x, int y);
  CPoint GetOrigin() const { return CPoint(vpX_, vpY_); }
  void SetUsrOrigin(const point2d& p) { usrOrigin_ = p; }
  point2d GetUsrOrigin() const { return usrOrigin_; }
  double GetUsrX(double x) const { return x - usrOrigin_.x; }
  double GetUsrY(double y) const { return y - usrOrigin_.y; }
  double GetInchX(double x) const { return x + usrOrigin_.x; }
  double GetInchY(double y) const { return y + usrOrigin_.y; }
  void LPtoDP(POINT* pts, int count) const;
  void DPtoLP(POINT* pts, int count) const;

  // Device-unit primitives, on the current context.
  void Line(const CPoint& a, const CPoint& b);
  void Polyline(const POINT* pts, int count);
  void Polygon(const POINT* pts, int count);
  void Bezline(const POINT* pts, int count);
  void Arc(const CPoint& topLeft, const CPoint& bottomRight, const CPoint& start,
           const CPoint& end);
  void Ellipse(const CPoint& a, const CPoint& b);
  void Circle(const CPoint& centre, int radius);
  void Rectangle(const CRect& r);
  void RoundRect(const CRect& r, const CPoint& corner);
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
  BOOL RectVisible(const CRect& r) const;
  int SetROP2(int rop);
  int SetBkMode(int mode);
  COLORREF SetBkColor(COLORREF c);
  UINT SetTextAlign(UINT flags);
  // Repainting, collected until the pass ends.
  void Invalidate() { repaintAll_ = true; }
  void InvalidateRect(const CRect& r);
  void InvalidateRgn(const CRgn* rgn);

  // Inch primitives, through the transform.
  void Line(const line& l);
  void ShowLine(const line& l) { Line(l); }
  void LineWithMirror(const point2d& a, const point2d& b);
  void ShowArc(const arc& a);
  void ShowEllipse(ellipse& e);
  void ShowBezier(const CBezier& b);
  void ShowPoly(CPoly& poly, bool smooth);
  void ShowPoint(const point2d& p, double rads, double halfSize);
  void ShowControl(const point2d& p);
  void ShowControl(const CPoint& p);
  void ShowControl(const CRect& r);
  void ShowHandle(const point2d& p);
  void ShowHandle(const CRect& r);
  CRect ShowGroupHandle(const point2d& p, int n);
  // corners: four device points, the text drawn at the fourth; height and width in
  // inches, the angles in radians.
  void TextOutA(const CPoint* corners, const char* text, double height, double width,
                double escapement, double orientation);
  // The width of the text in inches at that height; 0 without a context.
  double TextWidth(const char* text, double height);

  // Read by text elements: text whose device height is below it is not drawn as text.
  int minTextHeight = 9;
  // A pattern-editor task that would open its entry dialog at its end does not.
  bool noDialog = false;
  // A start point the pattern editor leaves for the next creation task.
  bool startPtGiven = false;
  point2d startPt;
  CToolTipCtrl* toolTip = nullptr;
  // The pattern's symmetry transform while a symmetric pattern is shown.
  tfm2d* mirrorTfm = nullptr;

 private:
  struct Flags {
    int pen;
    int mode;
    bool fast;
    bool inMotion;
    int colorOverride;
    bool selectedOverride;
  };

  void ClearFlags();
  void RestoreFlags();
  void ApplyBackground(int choice);
  void CreatePens(int width);
  int XorMode() const;
  void Dot(const CPoint& p);
  // Draws the points when their box is visible; arcRule widens a thin box by 2 units
  // on each side, else an empty box gets one unit.
  void PolylineIfVisible(const CPointArray& pts, bool arcRule);
  void TextDspFont(int height, double width, int escapement, int orientation);

  tfm2d* tfm_;
  CDC* dc_ = nullptr;
  CDC* ownDC_ = nullptr;
  CWnd* ownWnd_ = nullptr;  // the window the own context came from
  CWnd* passWnd_ = nullptr;  // the window of the pass in force
  COLORREF colors_[NUM_COLORS];
  int background_ = 0;
  point2d usrOrigin_;
  CPen pens_[NUM_COLORS];
  int vpX_ = 0;
  int vpY_ = 0;
  int curPen_ = PEN_NONE;
  Flags saved_{};
  int mode_ = MODE_DRAWING;
  bool fast_ = false;
  bool inMotion_ = false;
  int dashedRndTrp_ = 0;
  int colorOverride_ = NO_OVERRIDE;
  bool selectedOverride_ = false;
  bool repaintAll_ = false;
  std::unique_ptr<CRgn> pendingRgn_;
  std::unique_ptr<CFont> dspFont_;  // the display font made last, while selected
};
