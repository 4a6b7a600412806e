/*
 * Runs a window's messages through a chain of hooks and uses one such hook to draw a frame's
 * caption. Dispatch starts at the newest hook, each hook may pass the message to the next older
 * one, and the oldest hands it to the window itself. For the caption, Filter turns a Qt paint
 * event into WM_NCPAINT; CCaptionPainter then has the frame draw into an image and copies that
 * onto the sub-window. Drawing happens only inside such a paint event; at other times PaintCaption
 * asks Qt for one.
 */
#include "app/views/captionpainter.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "platform/qt/qpainterdc.h"
#include "platform/qt/qtconv.h"
#include "platform/qt/widgetwnd.h"

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)
IMPLEMENT_DYNAMIC(CCaptionPainter, CSubclassWnd)

namespace {

// The message being processed, as the class library keeps it per thread for Default.
struct CurrentMessage {
  CWnd* wnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
thread_local CurrentMessage current;

// Each hooked window's newest hook; made on first use, gone at exit.
std::unordered_map<HWND, CSubclassWnd*>& HookMap() {
  static std::unordered_map<HWND, CSubclassWnd*> map;
  return map;
}

// Windows whose next WindowProc call is the chain's end reaching the window itself.
std::unordered_set<HWND>& PassingThrough() {
  static std::unordered_set<HWND> windows;
  return windows;
}

// Captures the handle and looks the window up on each call, so a window that is gone gives 0
// instead of a call through a stale pointer.
CSubclassWnd::WindowProcFn OwnHandlingOf(HWND hwnd) {
  return [hwnd](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (!wnd) return 0;
    // The window's WindowProc asks Dispatch first. This mark makes Dispatch answer false once;
    // without it the message would go round the hooks again without end.
    PassingThrough().insert(hwnd);
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // A window that does not ask Dispatch leaves no mark behind.
    PassingThrough().erase(hwnd);
    return result;
  };
}

QMdiSubWindow* SubWindowOf(CWnd* wnd) { return qobject_cast<QMdiSubWindow*>(CWidgetWnd::WidgetOf(wnd)); }

// Without a sub-window the option describes an ordinary one with a menu and all its buttons, so
// GetParts still has a layout to measure.
QStyleOptionTitleBar TitleBarOption(const QWidget* sub, int width, int height) {
  QStyleOptionTitleBar opt;
  if (sub) {
    opt.initFrom(sub);
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = static_cast<int>(sub->windowState());
    opt.text = sub->windowTitle();
    opt.icon = sub->windowIcon();
  } else {
    opt.titleBarFlags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  }
  opt.rect = QRect(0, 0, width, height);
  opt.subControls = QStyle::SC_All;
  return opt;
}

}  // namespace

// CSubclassWnd

CSubclassWnd::CSubclassWnd() = default;

// Unlinks the hook, so that neither the map nor a newer hook keeps a pointer to it.
CSubclassWnd::~CSubclassWnd() { HookWindow(nullptr); }

// Looks the handle up again and compares, so a window that is gone, or a handle that now belongs
// to another object, gives null.
CWnd* CSubclassWnd::GetHookedWindow() const {
  return m_pWndHooked && CWnd::FromHandle(m_hWndHooked) == m_pWndHooked ? m_pWndHooked : nullptr;
}

// The chain is a list from newest to oldest. After hooking A and then B the map holds B, and B's
// next is A; taking A out walks from B and leaves B with no next.
BOOL CSubclassWnd::HookWindow(CWnd* wnd) {
  auto& map = HookMap();
  if (wnd) {
    // A hook sits in one chain at a time. Leaving before the lookup below also keeps a hook that
    // takes the same window again from becoming its own next.
    if (m_pWndHooked) HookWindow(nullptr);
    const HWND hwnd = wnd->GetSafeHwnd();
    const auto it = map.find(hwnd);
    CSubclassWnd* first = it != map.end() ? it->second : nullptr;
    m_pNext = first;
    m_pWndHooked = wnd;
    m_hWndHooked = hwnd;
    // Every hook of a window ends at the same place: the window's own handling.
    m_pOldWndProc = first ? first->m_pOldWndProc : OwnHandlingOf(hwnd);
    map[hwnd] = this;
    return TRUE;
  }
  // Letting go twice, or without ever having hooked, does nothing and still succeeds.
  if (!m_pWndHooked) return TRUE;
  if (const auto it = map.find(m_hWndHooked); it != map.end()) {
    if (it->second == this) {
      // The next older hook becomes the first; with none left the entry goes, and Dispatch then
      // leaves the window alone.
      if (m_pNext) it->second = m_pNext;
      else map.erase(it);
    } else {
      for (CSubclassWnd* h = it->second; h; h = h->m_pNext)
        if (h->m_pNext == this) {
          h->m_pNext = m_pNext;
          break;
        }
    }
  }
  m_pWndHooked = nullptr;
  m_hWndHooked = HWND{};
  m_pOldWndProc = nullptr;
  m_pNext = nullptr;
  return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pNext) return m_pNext->WindowProc(message, wParam, lParam);
  // Only the oldest hook gets here, so the window's own handling runs once however many hooks
  // there are.
  return m_pOldWndProc ? m_pOldWndProc(message, wParam, lParam) : 0;
}

// The pass-on of the base, not the virtual: a hook's own WindowProc calls Default.
LRESULT CSubclassWnd::Default() { return CSubclassWnd::WindowProc(current.message, current.wParam, current.lParam); }

CSubclassWnd* CSubclassWnd::FirstHook(const CWnd* wnd) {
  if (!wnd) return nullptr;
  const auto it = HookMap().find(wnd->GetSafeHwnd());
  return it != HookMap().end() ? it->second : nullptr;
}

bool CSubclassWnd::Dispatch(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!wnd) return false;
  const HWND hwnd = wnd->GetSafeHwnd();
  // Uses up the mark set by OwnHandlingOf: false sends the window on to its own handling, and the
  // next message meets the hooks again.
  if (PassingThrough().erase(hwnd)) return false;
  CSubclassWnd* first = FirstHook(wnd);
  if (!first) return false;
  // Handling a message can send another, as WM_NCACTIVATE sends WM_NCPAINT. The outer message is
  // put back afterwards so that a later Default still passes on the right one.
  const CurrentMessage saved = current;
  current = CurrentMessage{wnd, message, wParam, lParam};
  // Letting go clears m_pOldWndProc, so the window's handling is copied out beforehand. The hooks'
  // own WindowProc never sees this message.
  if (message == WM_NCDESTROY) {
    // The window goes: every hook lets go first, then the window has the message.
    const WindowProcFn own = first->m_pOldWndProc;
    while (CSubclassWnd* h = FirstHook(wnd)) h->HookWindow(nullptr);
    result = own ? own(message, wParam, lParam) : 0;
  } else {
    result = first->WindowProc(message, wParam, lParam);
  }
  current = saved;
  return true;
}

// The caption's pure parts

std::vector<CaptionStrip> CaptionGradient(int width, COLORREF base) {
  // A width of 384 gives e = 320 and d = 5: the base colour covers 320 to 384, then strips of 5
  // start at 315, 310 and so on down to 5, and black covers 0 to 5. A component of 200 is still
  // 200 in the first strip and 7 in the last.
  std::vector<CaptionStrip> strips;
  if (width <= 0) return strips;
  const int e = width * 5 / 6;
  // Below a width of 77 the division gives 0, and with d = 0 the loop would never move left; hence
  // at least 1.
  const int d = std::max(1, width * 5 / 384);
  strips.push_back({e, width - e, base});
  // 64-bit: (k d)^2 c overflows an int on a wide screen's caption.
  const std::int64_t e2 = static_cast<std::int64_t>(e) * e;
  auto darken = [e2](int c, std::int64_t kd) { return static_cast<int>(c - kd * kd * c / e2); };
  int last = e;
  for (int k = 1;; ++k) {
    const int x = e - k * d;
    // Also ends the loop for a width of 1, where e is 0, before darken could divide by zero.
    if (x < 0) break;
    const std::int64_t kd = static_cast<std::int64_t>(k) * d;
    strips.push_back({x, d, RGB(darken(GetRValue(base), kd), darken(GetGValue(base), kd), darken(GetBValue(base), kd))});
    last = x;
    if (x <= d) break;
  }
  if (last > 0) strips.push_back({0, last, RGB(0, 0, 0)});
  return strips;
}

int ColorLightness(COLORREF color) {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  // Adding 255, half of the divisor, rounds to the nearest step: black gives 0 and white 240.
  return ((hi + lo) * 240 + 255) / 510;
}

// The limit falls between two greys: RGB(95, 95, 95) has lightness 89 and turns white, RGB(96, 96,
// 96) has 90 and stays.
COLORREF ActiveCaptionTextColor(COLORREF systemText) {
  return ColorLightness(systemText) < 90 ? RGB(255, 255, 255) : systemText;
}

CString FitWithEllipsis(CDC& dc, const CString& text, int width) {
  if (dc.GetTextExtent(text.c_str(), text.GetLength()).cx <= width) return text;
  // Shortens by one character at a time. At n = 0 the dots stand alone, and if even they are too
  // wide the result is empty.
  for (int n = text.GetLength() - 1; n >= 0; --n) {
    const CString cut = text.Left(n) + "...";
    if (dc.GetTextExtent(cut.c_str(), cut.GetLength()).cx <= width) return cut;
  }
  return CString();
}

// CCaptionPainter

// The frame window's own events in the painter's terms: its painting becomes
// WM_NCPAINT (after the desktop drew the frame), theme changes WM_SYSCOLORCHANGE.
class CCaptionPainter::Filter : public QObject {
 public:
  // The sub-window is the filter's parent and deletes it, while the painter may go earlier; Forget
  // covers that case.
  Filter(QWidget* sub, CCaptionPainter* painter, HWND frame) : QObject(sub), painter_(painter), frame_(frame) {}
  void Forget() { painter_ = nullptr; }

  bool eventFilter(QObject* obj, QEvent* e) override {
    CWnd* frame = CWnd::FromHandle(frame_);
    if (!frame || !painter_ || obj != parent()) return false;
    switch (e->type()) {
      case QEvent::Paint: {
        auto* sub = static_cast<QWidget*>(obj);
        // The desktop's own drawing of the frame and its title first (not the filters').
        static_cast<QObject*>(sub)->event(e);
        // The region is built in screen coordinates, as WM_NCPAINT expects; WindowProc shifts the
        // caption to match.
        CRgn region;
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) {
          const QPoint at = sub->mapToGlobal(r.topLeft());
          CRgn part;
          part.CreateRectRgn(at.x(), at.y(), at.x() + r.width(), at.y() + r.height());
          if (region.GetSafeHandle()) region.CombineRgn(&region, &part, RGN_OR);
          else region.CreateRectRgn(at.x(), at.y(), at.x() + r.width(), at.y() + r.height());
        }
        CCaptionPainter* painter = painter_;
        // Only while this is set may PaintCaption open a painter on the sub-window, since Qt
        // allows that just within its paint event.
        painter->m_bPainting = true;
        frame->SendMessage(WM_NCPAINT, region.GetSafeHandle() ? reinterpret_cast<WPARAM>(&region) : 1, 0);
        painter->m_bPainting = false;
        // The sub-window has already handled the event above, so Qt must not deliver it a second
        // time.
        return true;
      }
      case QEvent::PaletteChange:
      case QEvent::StyleChange:
        frame->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
        return false;
      case QEvent::FontChange:
        frame->SendMessage(WM_WININICHANGE, 0, 0);
        return false;
      default:
        return false;
    }
  }

 private:
  CCaptionPainter* painter_;
  HWND frame_;
};

CCaptionPainter::CCaptionPainter() = default;

CCaptionPainter::~CCaptionPainter() {
  // The QPointer is null if the sub-window was destroyed first and took the filter along;
  // otherwise the filter is removed here.
  if (auto* f = static_cast<Filter*>(m_pFilter.data())) {
    f->Forget();
    delete f;
  }
}

void CCaptionPainter::Install(CWnd* frame, UINT paintMessage) {
  m_nPaintMsg = paintMessage;
  HookWindow(frame);
  // A frame that is not an MDI sub-window is hooked but gets no filter, so its paint events do not
  // become WM_NCPAINT. Installing again while the filter lives adds no second one.
  if (QMdiSubWindow* sub = SubWindowOf(frame); sub && !m_pFilter) {
    auto* f = new Filter(sub, this, frame->GetSafeHwnd());
    sub->installEventFilter(f);
    m_pFilter = f;
  }
}

LRESULT CCaptionPainter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* frame = GetHookedWindow();
  switch (message) {
    case WM_SETTEXT: {
      // The desktop never draws a caption of its own over ours, so the visible style
      // needs no taking away here.
      const LRESULT result = Default();
      // A zero size matches no caption that can be drawn, so the next RenderCaption makes both
      // pictures anew.
      m_szCaption = CSize();
      PaintCaption();
      return result;
    }
    case WM_SYSCOLORCHANGE:
    case WM_WININICHANGE:
      m_szCaption = CSize();
      // This one carries no PAINTCAP: the frame has to check lParam for null before drawing.
      if (frame) frame->SendMessage(m_nPaintMsg, 0, 0);
      PaintCaption();
      return 0;
    case WM_NCPAINT: {
      // A wParam of 1 stands for the whole frame; anything larger is a region pointer. If that
      // region misses the caption, the message is only passed on.
      if (wParam > 1 && frame) {
        CRect window;
        frame->GetWindowRect(&window);
        CRect caption = GetCaptionRect();
        caption.OffsetRect(window.left, window.top);
        if (!reinterpret_cast<const CRgn*>(wParam)->RectInRegion(&caption)) return Default();
      }
      Default();
      PaintCaption();
      return 0;
    }
    case WM_NCACTIVATE: {
      // A disabled frame counts as inactive even when the message says active.
      const int state = frame && !frame->IsWindowEnabled() ? 0 : (wParam ? 1 : 0);
      if (state == m_bActive) return TRUE;
      // Passes on the adjusted state. Default would send the original wParam instead.
      CSubclassWnd::WindowProc(message, static_cast<WPARAM>(state), lParam);
      // Set before the repaint is asked for, because RenderCaption picks the picture and the
      // frame's wParam by it.
      m_bActive = state;
      if (frame) frame->SendMessage(WM_NCPAINT, 1, 0);
      return TRUE;
    }
    default:
      return CSubclassWnd::WindowProc(message, wParam, lParam);
  }
}

CRect CCaptionPainter::GetCaptionRect() const {
  QMdiSubWindow* sub = SubWindowOf(GetHookedWindow());
  if (!sub || sub->isMaximized() || !(sub->windowFlags() & Qt::WindowTitleHint)) return CRect();
  // The height is what is being asked for, so the option is built with 0.
  const QStyleOptionTitleBar opt = TitleBarOption(sub, sub->width(), 0);
  const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
  // Where the desktop paints a sub-window's title: inside a frame of 4 on three sides.
  const int border = (sub->windowFlags() & Qt::FramelessWindowHint) ? 0 : 4;
  if (sub->width() <= 2 * border || height <= 0) return CRect();
  // A sub-window 400 wide with a title height of 24 and a border of 4 gives 4, 4, 396, 28.
  return CRect(border, border, sub->width() - border, border + height);
}

CaptionParts CCaptionPainter::GetParts(int width, int height) const {
  CaptionParts parts;
  const QWidget* sub = SubWindowOf(GetHookedWindow());
  QStyle* style = sub ? sub->style() : QApplication::style();
  const QStyleOptionTitleBar opt = TitleBarOption(sub, width, height);
  int leftmost = width;
  int iconRight = 0;
  for (QStyle::SubControl sc :
       {QStyle::SC_TitleBarSysMenu, QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarMaxButton,
        QStyle::SC_TitleBarNormalButton, QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarContextHelpButton,
        QStyle::SC_TitleBarShadeButton, QStyle::SC_TitleBarUnshadeButton}) {
    const QRect r = style->subControlRect(QStyle::CC_TitleBar, &opt, sc, sub);
    // Controls that the style or the window's flags leave out come back empty and must not narrow
    // the text.
    if (!r.isValid() || r.isEmpty()) continue;
    parts.desktopDrawn.push_back(FromQRect(r));
    // QRect::right is the last pixel inside, so the first free one is one further.
    if (sc == QStyle::SC_TitleBarSysMenu) iconRight = r.right() + 1;
    else leftmost = std::min(leftmost, static_cast<int>(r.left()));
  }
  // The text starts a caption button's width in, past the icon.
  const int button = style->pixelMetric(QStyle::PM_TitleBarButtonSize, &opt, sub);
  parts.textLeft = std::max(iconRight + 2, button > 0 ? button : height);
  // Never left of textLeft, so a caption crowded with buttons gives a text width of 0 and not a
  // negative one.
  parts.textRight = std::max(parts.textLeft, leftmost - 2);
  return parts;
}

const QImage* CCaptionPainter::RenderCaption() {
  CWnd* frame = GetHookedWindow();
  const CRect caption = GetCaptionRect();
  if (!frame || caption.IsRectEmpty()) return nullptr;
  const CSize size(caption.Width(), caption.Height());
  if (size != m_szCaption) {
    m_bmCaption[0].reset();
    m_bmCaption[1].reset();
    m_szCaption = size;
  }
  // Each state has its own picture. The image is kept while the size stays the same, but the frame
  // draws into it again on every call.
  std::unique_ptr<QImage>& picture = m_bmCaption[m_bActive ? 1 : 0];
  if (!picture) picture = std::make_unique<QImage>(size.cx, size.cy, QImage::Format_RGB32);
  QPainterDC dc(picture.get());
  // The request and its context live on this stack, so the frame may use them only while it
  // handles the message.
  PAINTCAP request{size.cx, size.cy, &dc};
  frame->SendMessage(m_nPaintMsg, static_cast<WPARAM>(m_bActive), reinterpret_cast<LPARAM>(&request));
  dc.End();
  return picture.get();
}

void CCaptionPainter::PaintCaption() {
  QMdiSubWindow* sub = SubWindowOf(GetHookedWindow());
  const CRect caption = GetCaptionRect();
  if (!sub || caption.IsRectEmpty()) return;
  if (!m_bPainting) {
    // Only the window's painting may draw on it: ask for it.
    sub->update(ToQRect(caption));
    return;
  }
  const QImage* picture = RenderCaption();
  if (!picture) return;
  // The clip is in sub-window coordinates, while GetParts counts from the caption's corner, so
  // each part is shifted before it is cut out.
  QRegion clip(ToQRect(caption));
  // The desktop's icon and buttons stay as it drew them.
  for (const CRect& r : GetParts(caption.Width(), caption.Height()).desktopDrawn)
    clip -= QRect(r.left + caption.left, r.top + caption.top, r.Width(), r.Height());
  QPainter p(sub);
  p.setClipRegion(clip);
  p.drawImage(caption.left, caption.top, *picture);
}
