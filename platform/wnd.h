// A window of the program: a command target with a handle that messages and timers
// reach, the mouse capture, and the window operations the class library offers. The
// desktop side implements the operations on a toolkit window; the defaults do nothing,
// so a window without one (a message-only window, a test fake) still works.
#pragma once

#include <functional>

#include "platform/cmdtarget.h"
#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/types.h"
#include "platform/winmsg.h"

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd();
  // Gives the capture up, stops the window's timers and drops the messages still
  // queued for it, so nothing reaches a window that is gone.
  ~CWnd() override;

  HWND GetSafeHwnd() const { return hwnd_; }
  // The window of a handle while it exists (UI thread).
  static CWnd* FromHandle(HWND wnd) { return platform::WindowFromHandle(wnd); }

  // Synchronous on the UI thread; from another thread it waits for the UI thread.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queued; safe from any thread.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // WM_TIMER with id every ms milliseconds until killed; setting it again restarts it.
  UINT_PTR SetTimer(UINT_PTR id, UINT ms);
  BOOL KillTimer(UINT_PTR id);

  // Every message reaches the window here: first the ON_MESSAGE entries of its maps,
  // then WM_COMMAND (OnCommand), WM_TIMER (OnTimer), WM_CLOSE (OnClose), else
  // DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // LOWORD(wParam) the command or control id; from a control (its handle in lParam),
  // HIWORD the notification code.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnTimer(UINT_PTR /*id*/) {}
  // The default destroys the window.
  virtual void OnClose();

  // Window operations of the desktop.
  virtual void SetWindowText(const char* /*text*/) {}
  virtual void GetWindowText(CString& text) const { text.Empty(); }
  CString GetWindowTextString() const {
    CString s;
    GetWindowText(s);
    return s;
  }
  virtual BOOL ShowWindow(int /*command*/) { return FALSE; }
  virtual BOOL IsWindowVisible() const { return FALSE; }
  virtual BOOL EnableWindow(BOOL /*enable*/ = TRUE) { return FALSE; }
  virtual BOOL IsWindowEnabled() const { return TRUE; }
  // Returns the window that had the focus.
  virtual CWnd* SetFocus() { return nullptr; }
  virtual void MoveWindow(int /*x*/, int /*y*/, int /*width*/, int /*height*/, BOOL /*repaint*/ = TRUE) {}
  virtual BOOL SetWindowPos(const CWnd* /*after*/, int /*x*/, int /*y*/, int /*cx*/, int /*cy*/, UINT /*flags*/) {
    return FALSE;
  }
  // Screen coordinates.
  virtual void GetWindowRect(tagRECT* r) const { *r = CRect(); }
  virtual void ScreenToClient(POINT* /*p*/) const {}
  virtual CWnd* GetParent() const { return nullptr; }
  // The frame window holding this one (for a view, its child frame), or null.
  virtual CWnd* GetParentFrame() const { return nullptr; }
  virtual CWnd* GetDlgItem(int /*id*/) const { return nullptr; }
  virtual int GetDlgCtrlID() const { return 0; }
  // Ends the window; the C++ object stays unless the class deletes itself.
  virtual BOOL DestroyWindow() { return FALSE; }

  // Drawing and repainting. A context on the client area is handed back with
  // ReleaseDC, which deletes it; null when the window has none.
  virtual CDC* GetDC() { return nullptr; }
  virtual int ReleaseDC(CDC* dc) {
    delete dc;
    return dc ? 1 : 0;
  }
  // Repainting is collected and done by UpdateWindow or the event loop. A null
  // rectangle or region means the whole client area.
  virtual void Invalidate(BOOL /*erase*/ = TRUE) {}
  virtual void InvalidateRect(const tagRECT* /*r*/, BOOL /*erase*/ = TRUE) {}
  virtual void InvalidateRgn(const CRgn* /*rgn*/, BOOL /*erase*/ = TRUE) {}
  virtual void UpdateWindow() {}
  virtual void ClientToScreen(POINT* /*p*/) const {}
  void ClientToScreen(tagRECT* r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = tagRECT{a.x, a.y, b.x, b.y};
  }
  virtual void GetClientRect(tagRECT* r) const { *r = CRect(); }

  // Returns the window that had the capture before.
  CWnd* SetCapture() {
    CWnd* old = capture_;
    if (old == this) return old;
    capture_ = this;
    if (old) old->CaptureChanged(false);
    CaptureChanged(true);
    return old;
  }
  static CWnd* GetCapture() { return capture_; }
  static BOOL ReleaseCapture() {
    CWnd* old = capture_;
    if (!old) return FALSE;
    capture_ = nullptr;
    old->CaptureChanged(false);
    return TRUE;
  }

  // The window with the keyboard focus, as the desktop tells (null without one).
  static CWnd* GetFocus() { return focusFn_ ? focusFn_() : nullptr; }
  static void SetFocusFn(std::function<CWnd*()> fn) { focusFn_ = std::move(fn); }

 protected:
  // The backend grabs or lets go of the mouse.
  virtual void CaptureChanged(bool /*captured*/) {}

 private:
  HWND hwnd_;
  static inline CWnd* capture_ = nullptr;
  static inline std::function<CWnd*()> focusFn_;
};

inline BOOL ReleaseCapture() { return CWnd::ReleaseCapture(); }

// The cursor clip, in screen coordinates; null removes it. The desktop side reads it
// while it moves the cursor.
namespace platform {
inline bool cursorClipped = false;
inline CRect cursorClip;
}  // namespace platform

inline BOOL ClipCursor(const tagRECT* r) {
  platform::cursorClipped = r != nullptr;
  platform::cursorClip = r ? CRect(*r) : CRect();
  return TRUE;
}

inline BOOL GetClipCursor(tagRECT* r) {
  if (!r) return FALSE;
  *r = platform::cursorClip;
  return platform::cursorClipped ? TRUE : FALSE;
}
