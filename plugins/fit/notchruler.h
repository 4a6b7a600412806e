// A notch ruler: a small strip floating in the fit view that shows one seam element as
// a straight scale at the view's zoom, with its notches as markers. Notches are dragged
// along it (each drag one "Move Notch" step), its right-click menu offers the notch
// commands. Rulers dropped end to end chain into one longer seam, and two chains laid
// one above the other, facing each other (the lower one reversed), pair up so that the
// notches of one snap onto the notch places of the other.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "geometry/point2d.h"
#include "platform/types.h"
#include "plugins/fit/fitelementreplace.h"

class CDynamicEntityList;
class ENotch;
class entity;
class EPattern;
class FitView;
class point2d;

class CNotchRulerDlg {
 public:
  static constexpr int HEIGHT = 44;
  static constexpr int BAND = 16;            // the title band with the buttons
  static constexpr int BAR_HEIGHT = 9;       // the range bar, between band and strip
  static constexpr int HANDLE_PIXELS = 3;    // a range-bar handle is grabbed this near
  // An ease is offered only for an excess below this share of the element's length.
  static constexpr double MAX_EASE_SHARE = 0.3;
  static constexpr int PICK_PIXELS = 3;      // a notch is grabbed this near its marker
  static constexpr int SNAP_PIXELS = 10;     // a dragged notch snaps to a place nearer than this
  static constexpr int LINK_PIXELS = 20;     // rulers dropped this near link up
  static constexpr int BUTTON = 14;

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
  CNotchRulerDlg* GetNext() const { return m_pNext; }
  CNotchRulerDlg* GetPrev() const { return m_pPrev; }
  CNotchRulerDlg* First();
  CNotchRulerDlg* Last();
  // The chain from its first ruler.
  std::vector<CNotchRulerDlg*> Chain();
  // The chain with the partner chain of its first ruler.
  std::vector<CNotchRulerDlg*> Group();
  bool IsReversed() const { return m_bReversed; }
  QWidget* GetWidget() const { return m_pWidget; }
  // The ruler's place in the view's client area, and the drawing point that place
  // stays over when the view zooms or scrolls.
  CRect GetRect() const;
  point2d GetAnchor() const { return m_Anchor; }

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
  // or, on a paired chain longer than its partner by less than MAX_EASE_SHARE of this
  // seam, the ease is set from the difference.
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
  // The places a notch dragged on this ruler snaps to: the notches and ends of the
  // partner chain's rulers that face this one.
  std::vector<int> SnapPositions() const;
  // x moved onto the nearest position less than SNAP_PIXELS away, or x.
  static int Snap(int x, const std::vector<int>& positions);

  // Mouse on the ruler strip, in the ruler's own pixels.
  void Press(CPoint at);
  void Drag(CPoint at);
  void Release(CPoint at);
  void RightRelease(CPoint at);

  // Dragging the ruler by its title band, the cursor in the view's client points: a
  // linked ruler stays until the cursor leaves LINK_PIXELS of where the drag began; a
  // ruler dropped near the end of a chain of the same orientation chains on, near the
  // first of a chain facing it pairs up, and one moved away from all is unlinked.
  void BeginMove(CPoint cursor);
  void MoveWith(CPoint cursor);
  void EndMove() { m_bMoving = false; }
  // The ruler at the view's client point (x, y), storing the anchor, with the rest of
  // its chain beside it and its partner chain beneath it.
  void PlaceAt(CPoint topLeft, bool storeAnchor = true);

  // n after this ruler, which ends its chain.
  void ChainAfter(CNotchRulerDlg* n);
  void Unchain();
  // Pairs this ruler's chain with other's, facing each other: this one turned to face
  // other's when both show their seams the same way round.
  void Pair(CNotchRulerDlg* other);
  void Unpair();
  // Turns the whole chain round: the old last ruler becomes the first, at the old
  // first ruler's place. Only while the chain has no partner.
  bool CanFlip();
  void Flip();
  // Which buttons the ruler shows: the close button at the chain's right end and the
  // flip button at its left (the other way round on a reversed ruler).
  bool ShowsClose() const { return m_bReversed ? !m_pPrev : !m_pNext; }
  bool ShowsFlip() const { return m_bReversed ? !m_pNext : !m_pPrev; }
  // Where the parts lie inside the ruler; a reversed ruler is mirrored top to bottom,
  // its buttons also left to right.
  CRect BandRect() const;
  CRect BarRect() const;
  CRect StripRect() const;
  CRect CloseRect() const;
  CRect FlipRect() const;

  void Raise();
  // The mouse went down on the ruler: it becomes the view's active ruler (the rulers
  // whose frame changes colour are repainted and this group comes to the top), and
  // the view shows every ruler's seam plain but this one's highlighted, and, when a
  // ruler follows this one, its whole group's.
  void Activate();
  // Closes the ruler's group: each leaves the view's list and is deleted.
  void Close();
  void Repaint();

 private:
  enum class BarHold { none, lower, upper, region };

  void Unlink();
  void Reverse();
  // The ease of the chain from this ruler's first, and of the whole group, back to none.
  void ClearChainEase();
  void ClearGroupEase();
  // The sum over the chain of each strip's width (or length less ease) before this one.
  int WidthBefore();
  double ChainLength();
  // The link tests of a move; true when the ruler was linked. jump: how far the ruler
  // went from the proposed place onto the one it snapped to.
  bool LinkTo(CRect proposed, CPoint& jump);

  EPattern* m_pPattern;
  entity* m_pElement;
  double m_dEase = 0.0;
  double m_dLow = 0.0;
  double m_dHigh = 0.0;
  BarHold m_BarHold = BarHold::none;
  double m_dBarLast = 0.0;
  FitView* m_pView;
  CNotchRulerDlg* m_pPartner = nullptr;
  CNotchRulerDlg* m_pNext = nullptr;
  CNotchRulerDlg* m_pPrev = nullptr;
  bool m_bReversed = false;
  point2d m_Anchor;
  bool m_bMoving = false;
  CPoint m_DragStart;
  // After a snap moved the cursor: moves still reported near where it left are old.
  bool m_bDropMoves = false;
  CPoint m_JumpedFrom;
  // Null when the view has no window; gone when the view's window went first.
  QPointer<QWidget> m_pWidget;
  ENotch* m_pHeld = nullptr;
};

namespace notchruler {

// The view's ruler of an element, or null.
CNotchRulerDlg* Find(FitView& view, const entity* element);
// Lays every open ruler out again at the view's zoom and puts each chain back over its
// anchor.
void RefreshAll(FitView& view);
// Closes every open ruler.
void CloseAll(FitView& view);
// Draws rulers' seams in the view through their selection display, in their patterns'
// frames: highlighted (selected) or plain.
void ShowElements(FitView& view, const std::vector<CNotchRulerDlg*>& rulers, bool highlight);
// The elements of the ruler's chain, from its first ruler, for a task that replaces them.
std::vector<FitElementReplace::Replacement> ChainElements(CNotchRulerDlg& ruler);
// Clones of the notches of the elements laid end to end, each at its place along the
// whole as the rulers show it (from the element's end where reversed), from-end flags
// cleared; answers the total length.
double CopyAlongChain(const std::vector<entity*>& elements, const std::vector<bool>& reversed,
                      CDynamicEntityList& out);

}  // namespace notchruler
