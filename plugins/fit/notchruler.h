// A notch ruler: a small strip floating in the fit view that shows one seam element as
// a straight scale at the view's zoom, with its notches as markers. Notches are dragged
// along it (each drag one "Move Notch" step), its right-click menu offers the notch
// commands, and two rulers laid one above the other face each other (the upper one
// reversed) so that the notches of one snap onto the notch places of the other.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class ENotch;
class entity;
class EPattern;
class FitView;
class point2d;

class CNotchRulerDlg {
 public:
  static constexpr int HEIGHT = 44;
  static constexpr int BAR_TOP = 17;         // the range bar's band, below the title band
  static constexpr int STRIP_TOP = 26;       // the ruler strip's band, below the range bar
  static constexpr int HANDLE_PIXELS = 3;    // a range-bar handle is grabbed this near
  // An ease is offered only for an excess below this share of the element's length.
  static constexpr double MAX_EASE_SHARE = 0.3;
  static constexpr int PICK_PIXELS = 3;      // a notch is grabbed this near its marker
  static constexpr int SNAP_PIXELS = 10;     // a dragged notch snaps to a place nearer than this
  static constexpr int LINK_PIXELS = 20;     // rulers dropped this near pair up
  static constexpr int CLOSE_BOX = 14;

  // Opens the ruler at the view's client point (x, y) and shows it; the caller lists it
  // in the view.
  CNotchRulerDlg(EPattern* pattern, entity* element, CPoint at, FitView* view);
  ~CNotchRulerDlg();
  CNotchRulerDlg(const CNotchRulerDlg&) = delete;
  CNotchRulerDlg& operator=(const CNotchRulerDlg&) = delete;

  EPattern* GetPattern() const { return m_pPattern; }
  entity* GetElement() const { return m_pElement; }
  void SetElement(entity* e);
  FitView* GetView() const { return m_pView; }
  CNotchRulerDlg* GetPartner() const { return m_pPartner; }
  bool IsReversed() const { return m_bReversed; }
  QWidget* GetWidget() const { return m_pWidget; }

  // The element's length, the strip's width at the view's zoom (the length less the
  // ease) and the zoom in pixels an inch.
  double Length() const;
  int Width() const;
  double PixelsPerInch() const;
  void Layout();
  // "%.3f" of the length, with " (-%.2f)" of the ease when there is one.
  CString LengthText() const;

  // The ease: the excess of this seam over the facing one, gathered into the region
  // [low, high] along the element and drawn compressed onto [low, high - ease], so that
  // the places after it line up with the facing seam's. low + ease <= high.
  void SetEase(double ease, double low, double high);
  void ResetRangeBar();
  double GetEase() const { return m_dEase; }
  double GetEaseLow() const { return m_dLow; }
  double GetEaseHigh() const { return m_dHigh; }
  // Mouse on the range bar, in the ruler's own pixels: a handle or the region is held,
  // or, on a paired ruler whose seam is the longer by less than MAX_EASE_SHARE, the
  // ease is set from the difference.
  void BarPress(int x);
  void BarDrag(int x);
  void BarRelease();
  // Along the element (inches from its start) to a pixel of the strip and back; a
  // reversed ruler shows the element from its end.
  int DistanceToPixel(double d) const;
  double PixelToDistance(int x) const;
  // Where a notch stands along the element.
  static double NotchPlace(const ENotch& n, double length);
  // The pixels of the element's notches, in list order.
  std::vector<int> NotchPixels() const;
  // The notch whose marker is nearest the pixel, nearer than PICK_PIXELS, or null.
  ENotch* NotchAtPixel(int x) const;
  // The places a notch dragged on this ruler snaps to: the partner's notches and ends.
  std::vector<int> SnapPositions() const;
  // x moved onto the nearest position less than SNAP_PIXELS away, or x.
  static int Snap(int x, const std::vector<int>& positions);

  // Mouse on the ruler strip, in the ruler's own pixels.
  void Press(CPoint at);
  void Drag(CPoint at);
  void Release(CPoint at);
  void RightRelease(CPoint at);
  // Dragging the ruler itself by its title band.
  void MoveTo(CPoint topLeft);
  void Dropped();

  // Pairs this ruler with other, one above the other facing it (this one reversed).
  void Pair(CNotchRulerDlg* other);
  void Unpair();
  void Raise();
  // Closes the ruler and its partner: each leaves the view's list and is deleted.
  void Close();
  void Repaint();

 private:
  enum class BarHold { none, lower, upper, region };

  EPattern* m_pPattern;
  entity* m_pElement;
  double m_dEase = 0.0;
  double m_dLow = 0.0;
  double m_dHigh = 0.0;
  BarHold m_BarHold = BarHold::none;
  double m_dBarLast = 0.0;
  FitView* m_pView;
  CNotchRulerDlg* m_pPartner = nullptr;
  bool m_bReversed = false;
  // Null when the view has no window; gone when the view's window went first.
  QPointer<QWidget> m_pWidget;
  ENotch* m_pHeld = nullptr;
};

namespace notchruler {

// The view's ruler of an element, or null.
CNotchRulerDlg* Find(FitView& view, const entity* element);
// Lays every open ruler out again at the view's zoom and repaints it.
void RefreshAll(FitView& view);
// Closes every open ruler.
void CloseAll(FitView& view);

}  // namespace notchruler
