// The little of a window the drawing context needs: a client context, the mouse
// capture, repainting and the client-to-screen mapping. Views implement it on the
// desktop side; tests use a fake.
#pragma once

#include "platform/dc.h"
#include "platform/types.h"

class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // A window going away gives the capture up, so GetCapture never names a dead one.
  virtual ~CWnd() {
    if (capture_ == this) capture_ = nullptr;
  }

  // A context on the client area; hand it back with ReleaseDC, which deletes it.
  virtual CDC* GetDC() = 0;
  virtual int ReleaseDC(CDC* dc) = 0;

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

  // Repainting is collected and done by UpdateWindow or the event loop. A null
  // rectangle or region means the whole client area.
  virtual void Invalidate(BOOL erase = TRUE) = 0;
  virtual void InvalidateRect(const tagRECT* r, BOOL erase = TRUE) = 0;
  virtual void InvalidateRgn(const CRgn* rgn, BOOL erase = TRUE) = 0;
  virtual void UpdateWindow() = 0;

  virtual void ClientToScreen(POINT* p) const = 0;
  void ClientToScreen(tagRECT* r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = tagRECT{a.x, a.y, b.x, b.y};
  }
  virtual void GetClientRect(tagRECT* r) const = 0;

 protected:
  // The backend grabs or lets go of the mouse.
  virtual void CaptureChanged(bool /*captured*/) {}

 private:
  static inline CWnd* capture_ = nullptr;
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
