// The Qt tablet service: tablet events that reach the window a context is open on
// become packets announced to that window, in the context's output coordinates.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointingDevice>
#include <QTabletEvent>

#include <vector>

#include "platform/qt/dialog.h"
#include "platform/qt/qttablet.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/uires.h"

namespace test_qttablet {

namespace {

constexpr UINT kPacket = 0x7FF0;

// A window that keeps the packet messages it is sent.
class PacketWindow : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  std::vector<std::pair<WPARAM, LPARAM>> got;
  LRESULT OnPacket(WPARAM serial, LPARAM context) {
    got.push_back({serial, context});
    return 0;
  }
};
BEGIN_MESSAGE_MAP(PacketWindow, CDialog)
  ON_MESSAGE(kPacket, OnPacket)
END_MESSAGE_MAP()

void SendTablet(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button) {
  // Made once and kept for the whole run, since the events hold a pointer to their device.
  static const QPointingDevice pen("test pen", 4711, QInputDevice::DeviceType::Stylus,
                                   QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 3);
  const QPointF global = w->mapToGlobal(at);
  // The button argument names the one that changed, the last argument those still held. On release
  // nothing is held any more, although the left button is still named as the one that changed.
  QTabletEvent e(type, &pen, at, global, 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                 type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(button));
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(QtTablet, EventsOnTheOpenWindowBecomePacketsInOutputCoordinates) {
  qt::QtTablet tablet;
  std::string error;
  ASSERT_TRUE(tablet.Load(error));
  PacketWindow window;
  ASSERT_TRUE(window.Create(DialogRes{"Tablet", {DlgStatic("x")}}));
  window.ShowWindow(SW_SHOW);
  QWidget* w = CWidgetWnd::WidgetOf(&window);
  ASSERT_NE(w, nullptr);
  platform::TabletContext c;
  ASSERT_TRUE(tablet.DefaultContext(c));
  // Packets are announced with this message number, the one the message map above listens for.
  c.msgBase = kPacket;
  // Output at half the input: packets carry half the counts.
  c.outExtX = c.inExtX / 2;
  c.outExtY = c.inExtY / 2;
  const int context = tablet.Open(&window, c, true);
  ASSERT_EQ(context, 1);
  SendTablet(w, QEvent::TabletMove, QPointF(10, 20), Qt::NoButton);
  SendTablet(w, QEvent::TabletPress, QPointF(10, 20), Qt::LeftButton);
  SendTablet(w, QEvent::TabletRelease, QPointF(10, 20), Qt::LeftButton);
  qttest::Settle();
  ASSERT_EQ(window.got.size(), 3u);
  platform::TabletPacket move, press, release;
  // The message carries only the serial, and the packet is fetched from the service with it. Each
  // event sent above gave one message, so got holds move, press and release in that order.
  ASSERT_TRUE(tablet.Packet(context, static_cast<unsigned>(window.got[0].first), move));
  ASSERT_TRUE(tablet.Packet(context, static_cast<unsigned>(window.got[1].first), press));
  ASSERT_TRUE(tablet.Packet(context, static_cast<unsigned>(window.got[2].first), release));
  EXPECT_EQ(move.buttons, 0u);
  // The field encodes a change and not a held state: pressing and releasing button 0 each give a
  // value of their own, and a plain move gives 0.
  EXPECT_EQ(press.buttons, platform::TabletPacket::Button(platform::TabletPacket::PRESSED, 0));
  EXPECT_EQ(release.buttons, platform::TabletPacket::Button(platform::TabletPacket::RELEASED, 0));
  const QPoint global = w->mapToGlobal(QPoint(10, 20));
  const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
  // Output x is the distance from the desktop's left edge in pixels times COUNTS_PER_PIXEL, halved
  // by the output extent.
  EXPECT_EQ(move.x, (global.x() - desk.left()) * qt::QtTablet::COUNTS_PER_PIXEL / 2);
  // The y axis runs up from the bottom of the desktop: with a height of 600, a point 20 below the
  // top is at 580 before scaling.
  EXPECT_EQ(move.y, (desk.height() - (global.y() - desk.top())) * qt::QtTablet::COUNTS_PER_PIXEL / 2);
  // A serial that was not issued yields no packet.
  EXPECT_FALSE(tablet.Packet(context, 999, move));
  // Closed, the window hears no more.
  ASSERT_TRUE(tablet.Close(context));
  SendTablet(w, QEvent::TabletMove, QPointF(30, 30), Qt::NoButton);
  qttest::Settle();
  // Still the three from before Close; the move sent after it added none.
  EXPECT_EQ(window.got.size(), 3u);
  window.DestroyWindow();
}

// Qt's button constants are single bits and the tablet wants the index of the bit: left 1 gives 0,
// right 2 gives 1, middle 4 gives 2, back 8 gives 3.
TEST(QtTablet, AQtButtonIsTheTabletsButtonNumber) {
  EXPECT_EQ(qt::QtTablet::ButtonNumber(Qt::LeftButton), 0u);
  EXPECT_EQ(qt::QtTablet::ButtonNumber(Qt::RightButton), 1u);
  EXPECT_EQ(qt::QtTablet::ButtonNumber(Qt::MiddleButton), 2u);
  EXPECT_EQ(qt::QtTablet::ButtonNumber(Qt::BackButton), 3u);
}

}  // namespace test_qttablet
