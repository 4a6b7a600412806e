/*
 * Keeps at most one tool per id in drawing order, and searches from the back so that the last
 * drawn wins.
 */
#include "platform/tooltip.h"

#include <algorithm>

void CToolTipCtrl::ReplaceTool(std::uintptr_t id, const CRect& rect, const char* text) {
  DelTool(id);
  CRect r = rect;
  // PtInRect finds nothing between swapped edges, so they are put in order before the tool is
  // stored.
  r.NormalizeRect();
  tools_.push_back({id, r, CString(text)});
}

void CToolTipCtrl::DelTool(std::uintptr_t id) {
  tools_.erase(std::remove_if(tools_.begin(), tools_.end(), [id](const Tool& t) { return t.id == id; }),
               tools_.end());
}

const CToolTipCtrl::Tool* CToolTipCtrl::HitTest(CPoint point) const {
  if (!active_) return nullptr;
  for (auto it = tools_.rbegin(); it != tools_.rend(); ++it)
    if (it->rect.PtInRect(point)) return &*it;
  return nullptr;
}

const CToolTipCtrl::Tool* CToolTipCtrl::Find(std::uintptr_t id) const {
  for (const Tool& t : tools_)
    if (t.id == id) return &t;
  return nullptr;
}
