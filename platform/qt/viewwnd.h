// The window of a view: a widget that paints from a back buffer (a QImage the view
// draws into through the drawing interface, XOR included) and delivers its mouse,
// key, focus and size messages to the view's handlers. For the model's views it is
// also their CViewHost: capture, cursor and its clip, scrolling, key state, pop-up
// menus with the plug-ins' items, tool tips and the measuring dialog.
#pragma once

#include <QImage>
#include <QRegion>

#include <functional>
#include <set>

#include "platform/qt/widgetwnd.h"
#include "platform/tooltip.h"

class CMeasDlgBase;
class QScrollBar;
class CView;
class point2d;

// Sent to the view when its horizontal scroll position changed: wParam holds the code
// 4 (the position set) in its low word and the new position in its high word.
constexpr UINT WM_HSCROLL = 0x0114;

class CViewWnd : public CWidgetWnd {
  DECLARE_DYNAMIC(CViewWnd)
 public:
  // A window for view inside parent; the view is not owned.
  CViewWnd(CView* view, QWidget* parent);
  // The view forgets its window.
  ~CViewWnd() override;

  CView* GetView() const { return view_; }

  // A context on the back buffer; ReleaseDC shows what was drawn on it.
  CDC* GetDC() override;
  int ReleaseDC(CDC* dc) override;
  // What is invalidated is drawn again by the view (OnEraseBkgnd, then its drawing).
  void Invalidate(BOOL erase = TRUE) override;
  void InvalidateRect(const tagRECT* r, BOOL erase = TRUE) override;
  void InvalidateRgn(const CRgn* rgn, BOOL erase = TRUE) override;
  // Draws what is invalid now, also without an event loop.
  void UpdateWindow() override;
  // The view's ON_MESSAGE maps first; commands go to the view and its document.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The picture the window shows.
  const QImage& GetBackBuffer() const { return buffer_; }
  CToolTipCtrl& GetToolTips() { return tips_; }

  // The window side the model's views ask (CViewHost).
  void SetCursorId(UINT cursorId);
  bool IsKeyDown(UINT virtualKey) const;
  void ScrollWindow(int dx, int dy);
  // Horizontal scrolling of a picture wider than the window: the extent in device
  // units and the position where the client area starts (0 to extent less the client
  // width). A position that changes moves the picture and tells the view WM_HSCROLL.
  void SetScrollExtentX(int extent);
  int GetScrollExtentX() const { return scrollExtentX_; }
  int GetScrollPosX() const { return scrollX_; }
  // Moves the position by dx, held within the extent; false when it did not move.
  bool ScrollByX(int dx);
  // A horizontal scroll bar along the bottom edge, as the platform's scroll views have
  // it: it is not part of the client area, and it moves the position.
  void ShowScrollBarX(bool show);
  QScrollBar* GetScrollBarX() const { return scrollBar_; }
  // The area the view draws in: the widget less the scroll bar.
  void GetClientRect(tagRECT* r) const override;
  void TrackPopupMenu(UINT menuId, CPoint screenPoint, bool withPlugIns);
  // Who makes measuring dialogs for the project views (the dialogs' helper installs
  // it); without one none is made.
  using MeasDlgFactory = std::function<CMeasDlgBase*(CViewWnd* wnd, const point2d& a, const point2d& b)>;
  static void SetMeasDlgFactory(MeasDlgFactory factory);
  CMeasDlgBase* CreateMeasDlg(const point2d& a, const point2d& b);

  // The widget's own events (paint, size, wheel, tool tips, cursor clip).
  void Paint(const QRegion& region);
  void Resized(int width, int height);
  bool Wheel(int delta, UINT flags, CPoint screen);
  bool ToolTip(CPoint point, CPoint screen);

 protected:
  void CaptureChanged(bool captured) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }

 private:
  class Host;
  void DrawDirty();
  void Activate();
  // The position held within the extent, scrolled to and told.
  void ScrollToX(int position);
  // The bar's place, range and position after a size or extent change.
  void PlaceScrollBar();
  int ClientHeight() const;
  // While the view holds a context (a drag draws on the picture between events), what
  // it drew is shown after each event.
  void ShowHeldDrawing();

  CView* view_;
  QImage buffer_;
  QRegion dirty_;
  int dcsOut_ = 0;
  int scrollX_ = 0;
  int scrollExtentX_ = 0;
  QScrollBar* scrollBar_ = nullptr;  // a child of the widget
  std::set<UINT> keysDown_;
  CToolTipCtrl tips_;
  Host* host_;
};
