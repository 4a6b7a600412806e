/*
 * Checks that a toolbar subclass sees a mouse press before the button under it does, and that
 * holding the press back there stops the command. A frame owns the toolbar, a dialog bar and a log
 * of commands arriving through its message map. The test sends Qt press and release events to the
 * first button, then compares the bar's hit log with the frame's command log.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <vector>

#include "controls/framebases.h"
#include "controls/initdialogbar.h"
#include "controls/tests/controlsupport.h"
#include "controls/toolbarex.h"
#include "platform/qt/ddx.h"

namespace test_bars {
namespace {

// A bar that tests each press first, as the editor's bars do, and lets the bar have it
// only when asked.
class TestingBar : public CToolBarEx {
 public:
  std::vector<int> hits;
  bool passOn = true;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override {
    hits.push_back(HitTest(point));
    if (passOn) CToolBarEx::OnLButtonDown(flags, point);
  }
};

class ValueBar : public CInitDialogBar {
 public:
  int count = 4;
  // Links count to edit 500, so the initial 4 should show up in the field without any further
  // call.
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 500, count); }
};

class BarFrame : public CMainFrameBase {
  DECLARE_MESSAGE_MAP()
 public:
  TestingBar bar;
  ValueBar values;
  std::vector<UINT> commands;
  int OnCreate(LPCREATESTRUCT cs) override {
    // The base must create its part first, since both bars are made as children of this window. A
    // result of -1 at any step abandons the creation.
    if (CMainFrameBase::OnCreate(cs) == -1) return -1;
    static const UINT ids[] = {32979, 0, 32980};
    if (!bar.Create(this) || !bar.SetButtons(ids, 3)) return -1;
    return values.Create(this, 7500, WS_CHILD | WS_VISIBLE | CBRS_TOP, 7500) ? 0 : -1;
  }

 protected:
  void OnButton(UINT id) { commands.push_back(id); }
};
BEGIN_MESSAGE_MAP(BarFrame, CMainFrameBase)
  ON_COMMAND_RANGE(32979, 32980, OnButton)
END_MESSAGE_MAP()

void Click(QWidget* w) {
  // Aims at the middle of the widget. The release carries no held button, as Qt reports it, and
  // sendEvent delivers at once, so the logs can be read right after the call.
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, w->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
}

}  // namespace

TEST(Bars, ABarsOwnPressHandlerRunsFirstAndCanKeepThePressFromTheButton) {
  CUiResourceModule res("bars");
  // Template 7500 has to be registered before LoadFrame, because the frame's OnCreate builds the
  // dialog bar from it.
  res.AddDialog(7500, DialogRes{"Values", {DlgStatic("Count"), DlgEdit(500).SameRow()}});
  controltest::EntryApp app;
  auto* frame = new BarFrame;
  ASSERT_TRUE(frame->LoadFrame(0));
  app.m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOW);
  // The dialog bar's step after it is made filled its controls.
  EXPECT_EQ(frame->values.GetDlgItem(500)->GetWindowTextString(), "4");
  QToolBar* tb = frame->bar.GetToolBar();
  auto* first = qobject_cast<QToolButton*>(tb->widgetForAction(tb->actions().at(0)));
  ASSERT_NE(first, nullptr);
  Click(first);
  EXPECT_EQ(frame->bar.hits, std::vector<int>{0});
  EXPECT_EQ(frame->commands, std::vector<UINT>{32979});
  frame->bar.passOn = false;
  Click(first);
  // Both presses hit index 0, so the second one did reach the bar although no second command
  // followed.
  EXPECT_EQ(frame->bar.hits, (std::vector<int>{0, 0}));
  EXPECT_EQ(frame->commands, std::vector<UINT>{32979});  // the press never reached the button
  frame->DestroyWindow();
  qttest::Settle();
}

}  // namespace test_bars
