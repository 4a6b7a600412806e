// A window's messages seen before the window's own handling (CSubclassWnd), and the
// painter that draws a table frame's caption over a colour gradient (CCaptionPainter).
//
// There is no window procedure to replace on this desktop, so a hook chain is kept
// per window: a map from the window to its newest hook, each hook holding the next
// older one and the window's own handling as "the previous procedure". A window that
// may be hooked asks CSubclassWnd::Dispatch first thing in its WindowProc.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/object.h"
#include "platform/wnd.h"

class QImage;
class QObject;

// Window messages of the caption that the platform does not name.
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;

class CSubclassWnd : public CObject {
  DECLARE_DYNAMIC(CSubclassWnd)
 public:
  // The window's own handling of a message, past every hook.
  using WindowProcFn = std::function<LRESULT(UINT, WPARAM, LPARAM)>;

  CSubclassWnd();
  // A hook still installed takes itself out.
  ~CSubclassWnd() override;
  CSubclassWnd(const CSubclassWnd&) = delete;
  CSubclassWnd& operator=(const CSubclassWnd&) = delete;

  // With a window: this hook becomes the window's first, the one that was first its
  // next. With null: this hook leaves its window's chain. True.
  BOOL HookWindow(CWnd* wnd);
  BOOL IsHooked() const { return m_pWndHooked != nullptr; }
  // The window hooked, while it exists.
  CWnd* GetHookedWindow() const;

  // The default passes the message on: to the next hook, or to the window itself.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being processed, passed on as the default does.
  LRESULT Default();

  // The hooked window's dispatch: true when hooks took the message (result set);
  // false for a window without hooks, or when the chain hands the message back to
  // the window's own handling.
  static bool Dispatch(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The window's newest hook, or null.
  static CSubclassWnd* FirstHook(const CWnd* wnd);

 private:
  CWnd* m_pWndHooked = nullptr;
  HWND m_hWndHooked{};
  WindowProcFn m_pOldWndProc;
  CSubclassWnd* m_pNext = nullptr;
};

// One band of the caption's ground.
struct CaptionStrip {
  int x;
  int width;
  COLORREF color;
};
// The active caption's ground for a caption width and a base colour: the base colour
// from e = width * 5 / 6 to the right edge, strips of d = max(1, width * 5 / 384)
// leftwards, the k-th with each component c made c - (k d)^2 c / e^2, down to the
// first strip at or left of d; black from 0 to the last strip.
std::vector<CaptionStrip> CaptionGradient(int width, COLORREF base);
// Lightness on the desktop's 0 to 240 scale.
int ColorLightness(COLORREF color);
// The active caption's text colour: the system's, or white on a dark caption.
COLORREF ActiveCaptionTextColor(COLORREF systemText);
// The longest head of text that fits width with "..." after it, or text when it fits.
CString FitWithEllipsis(CDC& dc, const CString& text, int width);

// WM_PAINT_CAPTION's lParam: the caption's size and a memory context of that size.
struct PAINTCAP {
  int m_nWidth;
  int m_nHeight;
  CDC* m_pDC;
};

// Where the caption's text may go and what the desktop itself draws on the caption
// (the window icon and the buttons), in caption coordinates.
struct CaptionParts {
  int textLeft = 0;
  int textRight = 0;
  std::vector<CRect> desktopDrawn;
};

class CCaptionPainter : public CSubclassWnd {
  DECLARE_DYNAMIC(CCaptionPainter)
 public:
  CCaptionPainter();
  ~CCaptionPainter() override;

  // Hooks the frame; its caption is painted by sending it paintMessage.
  void Install(CWnd* frame, UINT paintMessage);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The caption on the frame's title area: drawn now while the window paints,
  // otherwise asked for.
  void PaintCaption();
  // The caption of the current state drawn by the frame into the state's picture;
  // null when the frame shows no title area (maximised, hidden, not hooked).
  const QImage* RenderCaption();
  // The title area in the frame window's coordinates; empty when there is none.
  CRect GetCaptionRect() const;
  // The caption's parts for a caption of that size on the hooked frame.
  CaptionParts GetParts(int width, int height) const;
  int IsActive() const { return m_bActive; }

 private:
  class Filter;

  std::unique_ptr<QImage> m_bmCaption[2];  // inactive, active
  CSize m_szCaption;                        // what the pictures were made for; 0 none
  int m_bActive = 0;
  UINT m_nPaintMsg = 0;
  bool m_bPainting = false;
  QPointer<QObject> m_pFilter;  // owned by the frame's window
};
