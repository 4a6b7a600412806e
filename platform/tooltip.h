// A view's tool tips: rectangles of its client area, each with a text, identified by
// whoever put them there (a pattern, a grade point). Drawing code replaces them as it
// draws; the desktop shows the text of the tool under the resting mouse.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CWnd;

class CToolTipCtrl {
 public:
  struct Tool {
    std::uintptr_t id;
    CRect rect;  // client coordinates of the window
    CString text;
  };

  CToolTipCtrl() = default;
  explicit CToolTipCtrl(CWnd* wnd) : wnd_(wnd) {}
  CToolTipCtrl(const CToolTipCtrl&) = delete;
  CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

  // The window whose client area the rectangles lie in.
  CWnd* GetOwner() const { return wnd_; }
  void SetOwner(CWnd* wnd) { wnd_ = wnd; }

  // Puts the tool of that id over the rectangle with the text, in place of the one it
  // had; a tool drawn last lies on top.
  void ReplaceTool(std::uintptr_t id, const CRect& rect, const char* text);
  void ReplaceTool(const void* owner, const CRect& rect, const char* text) {
    ReplaceTool(reinterpret_cast<std::uintptr_t>(owner), rect, text);
  }
  void DelTool(std::uintptr_t id);
  void DelAll() { tools_.clear(); }
  // The topmost tool whose rectangle holds the point, or null.
  const Tool* HitTest(CPoint point) const;
  const Tool* Find(std::uintptr_t id) const;
  int GetToolCount() const { return static_cast<int>(tools_.size()); }

  void Activate(bool on) { active_ = on; }
  bool IsActive() const { return active_; }

 private:
  CWnd* wnd_ = nullptr;
  std::vector<Tool> tools_;
  bool active_ = true;
};
