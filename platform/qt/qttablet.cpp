/*
 * Turns Qt's tablet events into numbered packets that a window fetches after being told of them.
 * Open puts an event filter on the window's widget; the filter converts each pen event to counts,
 * queues it under a new serial and posts a message carrying that serial, with which the window
 * calls Packet. One context can be open at a time, and its handle is the number 1. Load must
 * succeed before Open, and Close or Unload ends the flow.
 */
#include "platform/qt/qttablet.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>

#include <cmath>

#include "platform/qt/widgetwnd.h"
#include "platform/wnd.h"

namespace qt {

namespace {

constexpr std::size_t kQueued = 128;

bool IsTabletPointer(const QInputDevice* d) {
  const auto type = d->type();
  return type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush ||
         type == QInputDevice::DeviceType::Puck;
}

QRect Desktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry() : QRect();
}

// Dots per inch of the primary screen, or 96 when there is no screen.
double Density() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->physicalDotsPerInch() : 96.0;
}

}  // namespace

bool QtTablet::Load(std::string& error) {
  if (!qGuiApp) {
    error = "The windowing system offers no tablet input.";
    return false;
  }
  loaded_ = true;
  return true;
}

void QtTablet::Unload() {
  if (window_) Close(1);
  loaded_ = false;
}

// The result is an index into Qt's current device list, the same list Axes checks its argument
// against; -1 stands for no tablet or not loaded.
int QtTablet::DefaultDevice() {
  if (!loaded_) return -1;
  const QList<const QInputDevice*> devices = QInputDevice::devices();
  for (int i = 0; i < devices.size(); ++i)
    if (IsTabletPointer(devices[i])) return i;
  return -1;
}

bool QtTablet::Axes(int device, platform::TabletAxis& x, platform::TabletAxis& y) {
  if (device < 0 || device >= QInputDevice::devices().size()) return false;
  const QRect desk = Desktop();
  const double density = Density();
  if (desk.isEmpty() || !(density > 0)) return false;
  x.min = y.min = 0;
  x.max = desk.width() * COUNTS_PER_PIXEL;
  y.max = desk.height() * COUNTS_PER_PIXEL;
  x.unit = y.unit = platform::TabletAxis::INCHES;
  // Counts per inch in fixed point with 16 fraction bits: 96 dots per inch at 100 counts a pixel
  // is 9600 counts, stored as 9600 * 65536 = 629145600.
  x.resolution = y.resolution = static_cast<std::uint32_t>(std::lround(density * COUNTS_PER_PIXEL * 65536.0));
  return true;
}

bool QtTablet::DefaultContext(platform::TabletContext& out) {
  if (!loaded_) return false;
  out = platform::TabletContext{};
  const QRect desk = Desktop();
  out.inExtX = desk.width() * COUNTS_PER_PIXEL;
  out.inExtY = desk.height() * COUNTS_PER_PIXEL;
  out.outExtX = out.inExtX;
  out.outExtY = out.inExtY;
  return true;
}

platform::TabletInfo QtTablet::Info() {
  platform::TabletInfo info;
  info.interfaceId = "Qt tablet input";
  const QList<const QInputDevice*> devices = QInputDevice::devices();
  for (const QInputDevice* d : devices)
    if (IsTabletPointer(d)) {
      info.interfaceId += " (" + d->name().toStdString() + ")";
      break;
    }
  info.specVersion = QT_VERSION_MAJOR;
  info.implVersion = QT_VERSION_MINOR;
  info.packetRate = 100;
  return info;
}

// Returns 0 when nothing is loaded, the window has no widget or a context is already open. The
// caller must close the old context before opening another.
int QtTablet::Open(CWnd* window, const platform::TabletContext& context, bool enable) {
  QWidget* widget = loaded_ ? CWidgetWnd::WidgetOf(window) : nullptr;
  if (!widget || window_) return 0;
  window_ = window;
  widget_ = widget;
  context_ = context;
  enabled_ = enable;
  widget->installEventFilter(this);
  return 1;
}

bool QtTablet::Close(int context) {
  if (context != 1 || !window_) return false;
  // The guarded pointer is null if the widget was destroyed first, and then there is no filter
  // left to remove.
  if (widget_) widget_->removeEventFilter(this);
  window_ = nullptr;
  widget_ = nullptr;
  queue_.clear();
  return true;
}

bool QtTablet::Enable(int context, bool on) {
  if (context != 1 || !window_) return false;
  enabled_ = on;
  return true;
}

// A packet stays queued after it is read, so the same serial can be asked for again until newer
// packets push it out or Close clears the queue.
bool QtTablet::Packet(int context, unsigned serial, platform::TabletPacket& out) {
  if (context != 1) return false;
  for (const auto& [s, p] : queue_)
    if (s == serial) {
      out = p;
      return true;
    }
  return false;
}

std::uint32_t QtTablet::ButtonNumber(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return 3;
  }
}

bool QtTablet::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != widget_ || !enabled_ || !window_ ||
      (type != QEvent::TabletMove && type != QEvent::TabletPress && type != QEvent::TabletRelease))
    return QObject::eventFilter(watched, event);
  auto* t = static_cast<QTabletEvent*>(event);
  const QRect desk = Desktop();
  platform::TabletPacket p;
  // Taken from the desktop's corner because a screen left of or above the primary one has negative
  // coordinates. On a desktop 1080 high, a pen 80 pixels from the top gets y = (1080 - 80) * 100 =
  // 100000.
  const QPointF at = t->globalPosition() - QPointF(desk.topLeft());
  p.x = std::lround(at.x() * COUNTS_PER_PIXEL);
  // Tablet counts grow upwards.
  p.y = std::lround((desk.height() - at.y()) * COUNTS_PER_PIXEL);
  context_.ToOutput(p.x, p.y);
  if (type == QEvent::TabletPress)
    p.buttons = platform::TabletPacket::Button(platform::TabletPacket::PRESSED, ButtonNumber(t->button()));
  if (type == QEvent::TabletRelease)
    p.buttons = platform::TabletPacket::Button(platform::TabletPacket::RELEASED, ButtonNumber(t->button()));
  queue_.push_back({++serial_, p});
  // The 129th packet drops the oldest, so a window that falls far behind gets false from Packet
  // for the early serials.
  if (queue_.size() > kQueued) queue_.pop_front();
  // Posted after the packet is queued, so the serial can be found when the message is handled. The
  // last argument is the context handle.
  window_->PostMessage(context_.msgBase, serial_, 1);
  // The pen's own mouse emulation stays out of the editor while the tablet drives it.
  event->accept();
  return true;
}

}  // namespace qt
