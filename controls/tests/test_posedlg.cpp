/*
 * Opens a small CPosEDlg dialog again and again to pin down where it appears and what it
 * remembers. Each test queues a lambda on ScriptedModals and then calls DoModal; the lambda acts
 * on the open dialog. The position passes from one dialog to the next as "x, y" text in the
 * profile section "Dialogs", under the key that GetDlgPrefsName returns. The fixture empties that
 * section around each test, so no position leaks into the next.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

#include "controls/posedlg.h"
#include "controls/tests/controlsupport.h"
#include "platform/settings.h"

namespace test_posedlg {
namespace {

class XDlg : public CPosEDlg {
 public:
  explicit XDlg(bool release = true) : CPosEDlg(DialogRes{"X", {DlgEdit(941), DlgOK(), DlgCancel()}}, nullptr, release) {}
  const char* GetDlgPrefsName() override { return "X"; }
};

// Whether a dialog is centred on the screen, give or take its window frame (which the
// window system adds when the dialog shows).
bool IsCentred(QWidget* w) {
  const QPoint c = QGuiApplication::primaryScreen()->availableGeometry().center() - w->frameGeometry().center();
  return std::abs(c.x()) <= 3 && std::abs(c.y()) <= 3;
}

// A window that can hold the mouse capture.
class Holder : public CWnd {};

class PosDialogs : public ::testing::Test {
 protected:
  void SetUp() override { Profile().DeleteSection("Dialogs"); }
  void TearDown() override { Profile().DeleteSection("Dialogs"); }
};

}  // namespace

TEST_F(PosDialogs, OpensCentredFirstThenWhereItWasLastMoved) {
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    QWidget* w = d.GetWidget();
    EXPECT_TRUE(IsCentred(w));
    // The move is stored although the dialog is then closed with Cancel, which does not undo it.
    d.MoveWindow(120, 80, w->width(), w->height());
    qt::ClickButton(d, IDCANCEL);
  });
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWidget()->pos(), QPoint(120, 80));
    qt::ClickButton(d, IDOK);
  });
  XDlg first;
  EXPECT_EQ(first.DoModal(), IDCANCEL);
  EXPECT_EQ(GetProfileString("Dialogs", "X", ""), "120, 80");
  XDlg second;  // the position belongs to the class, not to an object
  EXPECT_EQ(second.DoModal(), IDOK);
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(PosDialogs, StoredPositionsOnlyZeroCentresAndOffEveryScreenComesBack) {
  // point counts only for the at case. A stored 0,0 is not used as a position but leads to
  // centring, while a negative x such as -5 is taken as it stands.
  enum Where { at, centred, onScreen };
  struct Case {
    const char* stored;
    Where where;
    QPoint point;
  } cases[] = {
      {"-5, 40", at, QPoint(-5, 40)},  // partly off: kept
      {"0,0", centred, QPoint()},
      {"junk", centred, QPoint()},     // unreadable: centred
      {"30000, 30000", onScreen, QPoint()},  // wholly off: back on the screen
  };
  for (const Case& c : cases) {
    WriteProfileString("Dialogs", "X", c.stored);
    qt::ScriptedModals modals;
    modals.Then([&](CWidgetWnd& d) {
      QWidget* w = d.GetWidget();
      if (c.where == centred) {
        EXPECT_TRUE(IsCentred(w)) << c.stored;
      } else if (c.where == at) {
        EXPECT_EQ(w->pos(), c.point) << c.stored;
      } else {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The top-left corner itself has to land on the primary screen; a mere overlap of the
        // frame is not enough.
        EXPECT_TRUE(screen.contains(w->pos())) << c.stored;
        EXPECT_TRUE(screen.intersects(w->frameGeometry())) << c.stored;
      }
    });
    XDlg dlg;
    dlg.DoModal();
  }
}

TEST_F(PosDialogs, AMoveToTheSamePlaceWritesNothing) {
  WriteProfileString("Dialogs", "X", "50, 60");
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    // With the key gone, a write of the unchanged 50, 60 would bring it back and show. One pixel
    // more, 51, does write.
    Profile().DeleteKey("Dialogs", "X");
    d.MoveWindow(50, 60, d.GetWidget()->width(), d.GetWidget()->height());
    EXPECT_FALSE(Profile().HasKey("Dialogs", "X"));
    d.MoveWindow(51, 60, d.GetWidget()->width(), d.GetWidget()->height());
    EXPECT_EQ(GetProfileString("Dialogs", "X", ""), "51, 60");
  });
  XDlg dlg;
  dlg.DoModal();
}

TEST_F(PosDialogs, OpeningTakesTheMouseCaptureOnlyWhenAsked) {
  Holder view;
  for (bool release : {true, false}) {
    view.SetCapture();
    qt::ScriptedModals modals;
    // With release true the view has lost the capture (false == false); with release false it
    // still holds it (true == true).
    modals.Then([&](CWidgetWnd&) { EXPECT_EQ(CWnd::GetCapture() == &view, !release); });
    XDlg dlg(release);
    dlg.DoModal();
  }
  // The last pass leaves the capture with view, which is about to go out of scope.
  ReleaseCapture();
}

}  // namespace test_posedlg
