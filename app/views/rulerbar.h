// The horizontal ruler along the bottom of a table window. It follows the table view:
// its scale is the view's zoom, it scrolls with the view, its zero is the view's left
// edge when the view is not scrolled, and a red line marks where the copies of the
// current table end. Ticks and numbers are in the user's unit. Display only.
//
// Lengths along the ruler are twips, 1440 to the inch. Where the ticks and numbers go
// is a pure function of the unit, zoom and visible width (LayoutRuler); painting only
// draws that layout.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/qt/controlbar.h"

class CDocument;
class CView;

constexpr UINT IDW_RULER_BAR = 59397;  // the bar's id and the frame's R&uler command
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;

constexpr double kTwipsPerInch = 1440.0;
// The fixed ruler page: 96 inches with margins of 1.25 inches.
constexpr int kRulerPageLength = 138240;
constexpr int kRulerMargin = 1800;
constexpr int kRulerTextEnd = kRulerPageLength - 2 * kRulerMargin;  // 134640
constexpr int kRulerPageEnd = kRulerPageLength - kRulerMargin;      // 136440
constexpr int kRulerHeight = 17;

// One unit's scale. The metric rows hold the exact metre, 1440 / 0.0254 twips
// (56692.9), and tenths and halves of it (5669.3, 28346.5); ticks are counted, not
// measured, so every tenth (or fifth) lands exactly on the full line it belongs to.
struct RulerUnitRow {
  double unitTwips;   // twips per numbered unit
  double smallStep;
  double mediumStep;
  double largeStep;
  UINT nameId;        // the name drawn at the left
  int multiplier;     // a number is units passed times this
};
// The row of a unit index; null outside 0 to 4.
const RulerUnitRow* RulerRowOf(int unit);

struct RulerTick {
  int x;
  int top;
  int bottom;  // the line runs from top to bottom, the end not drawn
};
struct RulerNumber {
  int x;  // the full line it counts
  CString text;
};
// What the ruler draws, in drawing coordinates: x 0 is the table's x 0; add origin for
// the ruler's client coordinates.
struct RulerLayout {
  int origin = 0;
  std::vector<RulerTick> ticks;
  std::vector<RulerNumber> numbers;
  int tableEndX = 0;
  UINT nameId = 0;  // 0: nothing at all is drawn
};
// The layout for a unit, zoom (pixels per inch), scroll position and view offset (x of
// the view's left edge in the ruler), the ruler's client width and the table end in
// inches. Ticks run to the visible right edge and at least to the page end. A zoom
// that is not positive draws nothing.
RulerLayout LayoutRuler(int unit, double zoom, int scrollPos, int viewOffset, int clientWidth, double tableEnd);

// What the ruler takes from the table view at each idle update.
struct RulerSource {
  double zoom = 1.0;   // the first element of the view's transform
  int scrollPos = 0;   // the view's horizontal scroll position
  CRect viewRect;      // the view's client rectangle
  int viewOffset = 0;  // the view's client left edge in the ruler's client coordinates
  double tableEnd = 0; // x of the current table's far corner, inches
};

// How a ruler finds and reads the table view; the table view's side fills read (it
// knows its transform and scroll position). find: the frame's table view, or null;
// the default takes the frame's active view's document and its first visible
// MaterialView. read: false when the view gives nothing.
struct TableViewReader {
  std::function<CView*(CFrameWnd* frame)> find;
  std::function<bool(CView* view, double& zoom, int& scrollPos)> read;
};

class CRulerBar : public CControlBar {
  DECLARE_DYNAMIC(CRulerBar)
 public:
  // boxedBand: a boxed bottom band; otherwise two plain lines.
  explicit CRulerBar(bool boxedBand = true);
  ~CRulerBar() override;

  // A child bar of the frame with the id; false when the window cannot be made.
  BOOL Create(CWnd* parent, DWORD style, UINT id);
  void SetBorders(int left, int top, int right, int bottom);
  // The bar stretches across its frame; its height is 17 plus the top and bottom borders.
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) const;

  // The idle update: the table view's zoom, scroll, place and the table end.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  // Takes what the view shows; invalidates and returns true only on a change.
  bool TakeSource(const RulerSource& source);
  // The view's scroll position; true when it moved.
  bool SyncScrollPos(CView* view);
  bool SyncScrollPos(int scrollPos);

  // The bar's picture is its face: what invalidates the bar repaints the face.
  void Invalidate(BOOL erase = TRUE) override;
  void InvalidateRect(const tagRECT* r, BOOL erase = TRUE) override;
  void UpdateWindow() override;

  void DoPaint(CDC* dc);
  // What DoPaint draws now.
  RulerLayout GetLayout() const;
  // The system colours changed: pens and brushes again.
  void OnSysColorChange();

  int GetUnit() const { return m_nUnit; }
  double GetZoom() const { return m_dZoom; }
  int GetScrollPos() const { return m_nScrollPos; }
  int GetViewOffset() const { return m_nViewOffset; }
  double GetTableEnd() const { return m_dTableEnd; }
  // The ruler's client area (the face it paints).
  QWidget* GetFace() const;

  static TableViewReader& Reader();
  // The unit's name as drawn: "Inches", "Meters", "mm", "Feet", "Yards".
  static CString UnitName(UINT nameId);

 private:
  class Face;
  void MakeDrawingObjects();
  void DrawPageFace(CDC* dc, const CRect& visible);
  // The source of the frame's table view; false when there is none to follow.
  bool ReadSource(CFrameWnd* frame, RulerSource& source);

  bool m_bBoxed;
  int m_nUnit;
  const RulerUnitRow* m_pRow = nullptr;  // none until the first update
  double m_dZoom = 1.0;
  double m_dTableEnd = 0.0;
  int m_nScrollPos = 0;
  int m_nViewOffset = 0;
  CRect m_rcView;
  int m_nResolution = 96;
  CRect m_rcBorders;
  CFont m_NumberFont;
  CPen m_penRed, m_penHighlight, m_penShadow, m_penFrame, m_penFace, m_penText, m_penWindow;
  CBrush m_brWindow, m_brFace;
  QPointer<QWidget> m_pFace;  // a Face, owned by the bar's widget
};
