// Stand-ins for what a view stands on in the model tests: a window whose client
// contexts record what is drawn, and a host that notes cursors, scrolls, menus and
// measuring dialogs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/point2d.h"
#include "model/tool.h"
#include "model/viewbase.h"
#include "platform/recorddc.h"
#include "platform/wnd.h"

namespace viewtest {

using Log = std::vector<std::string>;

inline std::string Pt(const CPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

inline bool Has(const Log& log, const std::string& entry) {
  for (const auto& e : log)
    if (e == entry) return true;
  return false;
}

// A client area of the given size whose origin lies at screen on the screen.
class FakeWnd : public CWnd {
 public:
  explicit FakeWnd(CRect client = CRect(0, 0, 800, 600), CPoint screen = CPoint(0, 0))
      : client_(client), screen_(screen) {}
  ~FakeWnd() override { EXPECT_EQ(openDCs, 0) << "a client context was not handed back"; }
  CDC* GetDC() override {
    ++openDCs;
    return last = new CRecordDC(client_);
  }
  int ReleaseDC(CDC* dc) override {
    --openDCs;
    if (dc == last) last = nullptr;
    delete dc;
    return 1;
  }
  void Invalidate(BOOL) override { ++invalidated; }
  void InvalidateRect(const tagRECT* r, BOOL) override {
    ++invalidated;
    invalidatedRects.push_back(r ? CRect(*r) : CRect());
  }
  void InvalidateRgn(const CRgn*, BOOL) override { ++invalidated; }
  void UpdateWindow() override { ++updates; }
  void ClientToScreen(POINT* p) const override {
    p->x += screen_.x;
    p->y += screen_.y;
  }
  void GetClientRect(tagRECT* r) const override { *r = client_; }

  CRecordDC* last = nullptr;  // the client context handed out last, while it is out
  int openDCs = 0;
  int invalidated = 0;
  int updates = 0;
  std::vector<CRect> invalidatedRects;

 private:
  CRect client_;
  CPoint screen_;
};

// The measuring dialog as a probe: it keeps the distance from its first point to each
// point it is told.
class MeasProbe : public CMeasDlgBase {
 public:
  MeasProbe(point2d from, std::vector<double>& told, int& deleted)
      : from_(from), told_(told), deleted_(deleted) {}
  ~MeasProbe() override { ++deleted_; }
  void UpdateInfo(const point2d& p) override { told_.push_back(from_.DistanceTo(p)); }

 private:
  point2d from_;
  std::vector<double>& told_;
  int& deleted_;
};

struct Popup {
  UINT menu;
  CPoint at;
  bool withPlugIns;
};

// An 800 x 600 view at (1000, 500) on the screen, in a frame at (900, 400).
class FakeHost : public CViewHost {
 public:
  CWnd* GetWnd() override { return &wnd; }
  CRect GetWindowRect() override { return CRect(1000, 500, 1800, 1100); }
  CRect GetParentWindowRect() override { return CRect(900, 400, 1900, 1200); }
  void SetCursor(UINT id) override { cursors.push_back(id); }
  CPoint GetCursorPos() override { return cursorPos; }
  bool IsKeyDown(UINT vk) override { return vk == VK_LBUTTON && leftDown; }
  void ScrollWindow(int dx, int dy) override { scrolls.push_back(Pt(CPoint(dx, dy))); }
  void TrackPopupMenu(UINT menu, CPoint at, bool withPlugIns) override {
    popups.push_back({menu, at, withPlugIns});
  }
  CMeasDlgBase* CreateMeasDlg(const point2d& a, const point2d& b) override {
    EXPECT_EQ(a, b);
    if (!makeDialogs) return nullptr;
    ++dialogsMade;
    return new MeasProbe(a, told, dialogsDeleted);
  }

  FakeWnd wnd{CRect(0, 0, 800, 600), CPoint(1000, 500)};
  std::vector<UINT> cursors;
  CPoint cursorPos;
  bool leftDown = false;
  Log scrolls;
  std::vector<Popup> popups;
  bool makeDialogs = true;
  int dialogsMade = 0;
  int dialogsDeleted = 0;
  std::vector<double> told;
};

}  // namespace viewtest
