/*
 * Tests the view window from both sides: what it draws and scrolls in its back buffer, and what it
 * passes on to the view it shows. Probe views record the calls they get and paint a blue square at
 * the origin, so a single pixel tells whether the picture was drawn or moved. Events are sent
 * straight to the widget, and pixels are read from the back buffer, not from the screen. The views
 * outlive their windows, because the window's destructor still calls the view.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <vector>

#include "model/pattask.h"
#include "model/tool.h"
#include "model/viewbase.h"
#include "platform/errorlog.h"
#include "platform/qt/menu.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/qt/viewwnd.h"
#include "platform/uires.h"
#include "platform/winapp.h"

namespace test_viewwnd {
namespace {

// A project view that keeps what its window tells it.
class ProbeView : public CProjectView {
 public:
  std::vector<CPoint> presses, moves;
  std::vector<UINT> flags;
  bool shiftSeen = false;
  int draws = 0;
  void OnDraw(CDC* dc) override {
    ++draws;
    CBrush blue(RGB(0, 0, 255));
    const CRect r(0, 0, 8, 8);
    dc->FillRect(&r, &blue);
  }
  void OnLButtonDown(UINT f, CPoint p) override {
    presses.push_back(p);
    flags.push_back(f);
    // Asked inside the handler, since the modifier of a sent event counts as down only while that
    // event is handled.
    shiftSeen = GetHost().IsKeyDown(VK_SHIFT);
  }
  void OnMouseMove(UINT, CPoint p) override { moves.push_back(p); }
};

class MainProbe : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM w, LPARAM) override {
    commands.push_back(LOWORD(w));
    return TRUE;
  }
};

void Mouse(QWidget* w, QEvent::Type t, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // The held buttons are b for a press and none for a move, so a move sent from here is not part
  // of a drag.
  QMouseEvent e(t, QPointF(at), QPointF(w->mapToGlobal(at)), b, t == QEvent::MouseMove ? Qt::NoButton : b, mods);
  QCoreApplication::sendEvent(w, &e);
}

// Fixture with a view, its window in a 120 by 80 widget, and an application whose main window
// records commands. TearDown undoes the cursor clip and the capture, which don't belong to one
// window object, before the window goes.
class ViewWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.resize(120, 80);
    wnd = std::make_unique<CViewWnd>(&view, &parent);
    wnd->GetWidget()->resize(120, 80);
    app.m_pMainWnd = &main;
  }
  void TearDown() override {
    ClipCursor(nullptr);
    ReleaseCapture();
    wnd.reset();
  }
  QWidget parent;
  ProbeView view;
  std::unique_ptr<CViewWnd> wnd;
  CWinApp app;
  MainProbe main;
};

}  // namespace

TEST_F(ViewWindows, TheViewsHostIsItsWindow) {
  CViewHost& host = view.GetHost();
  EXPECT_EQ(host.GetWnd(), wnd.get());
  EXPECT_EQ(view.GetViewWnd(), wnd.get());
  host.SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), wnd.get());
  EXPECT_TRUE(host.HasCapture());
  host.ReleaseCapture();
  EXPECT_FALSE(host.HasCapture());
  EXPECT_EQ(host.GetClientRect(), CRect(0, 0, 120, 80));
  // The hand is a picture of its own, so Qt reports a bitmap cursor; the arrow maps to a stock
  // shape.
  host.SetCursor(IDC_TOOL_HAND);
  EXPECT_EQ(wnd->GetWidget()->cursor().shape(), Qt::BitmapCursor);
  host.SetCursor(IDC_TOOL_ARROW);
  EXPECT_EQ(wnd->GetWidget()->cursor().shape(), Qt::ArrowCursor);
  // The window goes: the view has no host left.
  wnd.reset();
  // GetHost still returns an object after the window has gone, so the view can go on asking it;
  // its window is null.
  EXPECT_EQ(view.GetHost().GetWnd(), nullptr);
  EXPECT_EQ(view.GetViewWnd(), nullptr);
}

TEST_F(ViewWindows, DrawingOutsideThePaintIsExclusiveOrOnTheBackBuffer) {
  wnd->Invalidate();
  wnd->UpdateWindow();
  // This copy keeps its pixels while the window goes on drawing, as QImage shares data only until
  // one side changes.
  const QImage before = wnd->GetBackBuffer();
  EXPECT_EQ(before.pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
  // Drawing the same line twice with XOR restores the pixels: after the first pass the buffer must
  // differ from the copy, after the second it must equal it.
  for (int pass = 0; pass < 2; ++pass) {
    CDC* dc = wnd->GetDC();
    ASSERT_NE(dc, nullptr);
    dc->SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
    dc->SelectObject(&pen);
    dc->MoveTo(0, 0);
    dc->LineTo(100, 60);
    wnd->ReleaseDC(dc);
    if (pass == 0) {
      EXPECT_NE(wnd->GetBackBuffer(), before);
    }
  }
  EXPECT_EQ(wnd->GetBackBuffer(), before);
  // Scrolling moves the picture and draws what it uncovers.
  const int draws = view.draws;
  view.GetHost().ScrollWindow(20, 0);
  // The pixel from (2, 2) has moved 20 to the right. Nothing was redrawn yet, so this is the
  // shifted picture itself.
  EXPECT_EQ(wnd->GetBackBuffer().pixel(22, 2) & 0xFFFFFF, 0x0000FFu);
  wnd->UpdateWindow();
  // One draw fills the uncovered strip of 20 columns and brings the square back at the origin.
  EXPECT_EQ(view.draws, draws + 1);
  EXPECT_EQ(wnd->GetBackBuffer().pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ViewWindows, MouseAndKeysReachTheViewWithTheirFlagsAndState) {
  QWidget* w = wnd->GetWidget();
  Mouse(w, QEvent::MouseButtonPress, QPoint(30, 40), Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(view.presses.size(), 1u);
  EXPECT_EQ(view.presses[0], CPoint(30, 40));
  EXPECT_EQ(view.flags[0], MK_LBUTTON | MK_SHIFT);
  EXPECT_TRUE(view.shiftSeen);
  EXPECT_FALSE(view.GetHost().IsKeyDown(VK_SHIFT));  // after the event: as the system says
  qttest::Key(w, Qt::Key_A, Qt::NoModifier, "a");
  // Press and release are sent one by one so that the key can be asked for while it is held.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
  QCoreApplication::sendEvent(w, &press);
  EXPECT_TRUE(view.GetHost().IsKeyDown('B'));
  EXPECT_FALSE(view.GetHost().IsKeyDown('A'));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b");
  QCoreApplication::sendEvent(w, &release);
  EXPECT_FALSE(view.GetHost().IsKeyDown('B'));
  // A clipped cursor reaches the view inside its clip.
  POINT origin{0, 0};
  wnd->ClientToScreen(&origin);
  // Clip rectangles are in screen coordinates, hence the mapped origin.
  const CRect clip(origin.x + 10, origin.y + 10, origin.x + 50, origin.y + 50);
  ClipCursor(&clip);
  Mouse(w, QEvent::MouseMove, QPoint(90, 5), Qt::NoButton);
  ASSERT_FALSE(view.moves.empty());
  // The x of 90 is past the clip and becomes 49, since the right edge 50 lies outside it; the y of
  // 5 is raised to 10.
  EXPECT_EQ(view.moves.back(), CPoint(49, 10));
}

TEST_F(ViewWindows, PopupMenusGoToTheMainWindowAndTipsShowOverTheirTools) {
  CUiResourceModule res("popup");
  res.AddMenu(7400, MenuRes{{MenuPopup("", {MenuCommand("&Edit", 32818), MenuCommand("&Rename", 32819)})}});
  std::vector<UINT> offered;
  // The hook stands in for the user: it lists what the menu offers and returns the chosen command.
  CMenu::TrackHook old = CMenu::SetTrackHook([&](CMenu& m, CPoint) {
    for (int i = 0; i < m.GetMenuItemCount(); ++i) offered.push_back(m.GetMenuItemID(i));
    return 32819u;
  });
  view.GetHost().TrackPopupMenu(7400, CPoint(10, 10), true);
  CMenu::SetTrackHook(old);
  EXPECT_EQ(offered, (std::vector<UINT>{32818, 32819}));
  EXPECT_EQ(main.commands, std::vector<UINT>{32819});

  int owner = 0;
  wnd->GetToolTips().ReplaceTool(&owner, CRect(5, 5, 20, 20), "Front, 1 of 1 Copy");
  // (10, 10) lies within the tool's rectangle from 5 to 20, (50, 50) outside it.
  EXPECT_TRUE(wnd->ToolTip(CPoint(10, 10), CPoint(10, 10)));
  EXPECT_FALSE(wnd->ToolTip(CPoint(50, 50), CPoint(50, 50)));
  EXPECT_EQ(view.m_DC.toolTip, &wnd->GetToolTips());
}

TEST_F(ViewWindows, APopupMenuTheResourcesLackIsALoggedErrorAndShowsNothing) {
  // Empties the log of what earlier tests left, because the check below compares the whole list.
  platform::TakeLoggedErrors();
  bool shown = false;
  CMenu::TrackHook old = CMenu::SetTrackHook([&](CMenu&, CPoint) {
    shown = true;
    return 0u;
  });
  view.GetHost().TrackPopupMenu(7499, CPoint(10, 10), false);
  CUiResourceModule res("popup without pop-up");
  // A command stands at the top level where a pop-up is expected, so the menu loads but has no
  // submenu to show.
  res.AddMenu(7498, MenuRes{{MenuCommand("&Edit", 32818)}});
  view.GetHost().TrackPopupMenu(7498, CPoint(10, 10), false);
  CMenu::SetTrackHook(old);
  EXPECT_FALSE(shown);
  EXPECT_EQ(platform::TakeLoggedErrors(), (std::vector<std::string>{"pop-up menu 7499 is not among the resources",
                                                                     "menu 7498 holds no pop-up"}));
  EXPECT_TRUE(main.commands.empty());
}

TEST_F(ViewWindows, TheCursorsTasksAskForShowOnTheWindowHoldingTheMouse) {
  view.GetHost().SetCapture();
  // ShowCursor is given no window; the capture set above decides which one shows the cursor.
  PatTask::ShowCursor(PatTask::CURSOR_MOVE);
  EXPECT_EQ(wnd->GetWidget()->cursor().shape(), Qt::BitmapCursor);
  {
    // The wait cursor overrides the others while this object lives, and leaving the block must
    // take it away.
    PatTask::WaitCursor wait;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ReleaseCapture();
}

namespace {

// A view that notes the scroll positions its window tells it.
class ScrollProbe : public ProbeView {
  DECLARE_MESSAGE_MAP()
 public:
  std::vector<int> told;

 protected:
  LRESULT OnScrolled(WPARAM w, LPARAM) {
    // The low word is the fixed code 4 that the window sends, the high word the new position.
    EXPECT_EQ(LOWORD(w), 4);
    told.push_back(HIWORD(w));
    return 0;
  }
};

BEGIN_MESSAGE_MAP(ScrollProbe, ProbeView)
  ON_MESSAGE(WM_HSCROLL, OnScrolled)
END_MESSAGE_MAP()

}  // namespace

TEST(ViewScrolling, ThePositionStaysWithinTheExtentAndEveryChangeIsToldAndShown) {
  QWidget parent;
  ScrollProbe view;
  CViewWnd wnd(&view, &parent);
  parent.resize(200, 100);
  wnd.GetWidget()->resize(120, 80);
  parent.show();
  // Qt withholds the resize event from a hidden widget, so the buffer is sure of its final size
  // only after showing and settling.
  qttest::Settle();
  ASSERT_EQ(wnd.GetBackBuffer().width(), 120);
  wnd.Invalidate();
  wnd.UpdateWindow();
  const int draws = view.draws;
  // Narrower than the window: nothing to scroll.
  wnd.SetScrollExtentX(100);
  EXPECT_FALSE(wnd.ScrollByX(30));
  EXPECT_EQ(wnd.GetScrollPosX(), 0);
  // The furthest position is the extent less the width of the window: 300 - 120 = 180.
  wnd.SetScrollExtentX(300);
  EXPECT_TRUE(wnd.ScrollByX(50));
  EXPECT_EQ(wnd.GetScrollPosX(), 50);
  // The picture moved left by the step; what it uncovered is drawn again.
  EXPECT_NE(wnd.GetBackBuffer().pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
  wnd.UpdateWindow();
  EXPECT_EQ(view.draws, draws + 1);
  // 50 + 1000 is held at 180, which is still a move; the next step of 5 starts at the end and
  // changes nothing.
  EXPECT_TRUE(wnd.ScrollByX(1000));
  EXPECT_EQ(wnd.GetScrollPosX(), 180);
  EXPECT_FALSE(wnd.ScrollByX(5));
  EXPECT_TRUE(wnd.ScrollByX(-500));
  EXPECT_EQ(wnd.GetScrollPosX(), 0);
  wnd.ScrollByX(150);
  // A shorter extent, or a wider window, pulls the position back.
  wnd.SetScrollExtentX(200);
  EXPECT_EQ(wnd.GetScrollPosX(), 80);
  wnd.GetWidget()->resize(180, 80);
  qttest::Settle();
  EXPECT_EQ(wnd.GetScrollPosX(), 20);
  // One entry for each real change; the steps that returned false are absent.
  EXPECT_EQ(view.told, (std::vector<int>{50, 180, 0, 150, 80, 20}));
}

namespace {

// A view that keeps a context between events, as a drag does, and draws on it.
class HoldingView : public ProbeView {
 public:
  CDC* held = nullptr;
  // Draws on the held context without invalidating anything, so the window itself has to ask for
  // the repaint.
  void OnMouseMove(UINT, CPoint p) override {
    if (!held) return;
    CBrush red(RGB(255, 0, 0));
    const CRect r(p.x, p.y, p.x + 4, p.y + 4);
    held->FillRect(&r, &red);
  }
};

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

TEST(ViewDrawing, WhatADragDrawsOnAHeldContextIsShownAfterEachEvent) {
  QWidget parent;
  HoldingView view;
  CViewWnd wnd(&view, &parent);
  parent.resize(200, 100);
  wnd.GetWidget()->resize(120, 80);
  parent.show();
  qttest::Settle();
  // Made after settling, so the paints of showing the window are not counted.
  PaintCounter counter;
  wnd.GetWidget()->installEventFilter(&counter);
  view.held = wnd.GetDC();
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 30), QPointF(wnd.GetWidget()->mapToGlobal(QPoint(30, 30))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(wnd.GetWidget(), &move);
  qttest::Settle();
  EXPECT_GT(counter.paints, 0);
  // Inside the 4 by 4 red square that the view drew at (30, 30).
  EXPECT_EQ(wnd.GetBackBuffer().pixel(31, 31) & 0xFFFFFF, 0xFF0000u);
  wnd.ReleaseDC(view.held);
}

}  // namespace test_viewwnd
