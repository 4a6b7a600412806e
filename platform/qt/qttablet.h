// The tablet service on Qt: the windowing system hands tablet input to Qt as tablet
// events, which arrive here from the window a context is open on and become packets.
// A tablet pointer Qt knows of (a stylus, an airbrush or a puck) is the device; its
// axes span the virtual desktop the tablet is mapped onto, in hundredths of a pixel,
// with the screens' physical density as resolution, so a tablet mapped 1:1 onto the
// screen area digitizes true lengths.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <utility>

#include "platform/tablet.h"

namespace qt {

class QtTablet : public QObject, public platform::TabletService {
 public:
  // Counts per pixel.
  static constexpr long COUNTS_PER_PIXEL = 100;

  bool Load(std::string& error) override;
  void Unload() override;
  bool IsLoaded() const override { return loaded_; }
  bool DefaultContext(platform::TabletContext& out) override;
  int DefaultDevice() override;
  bool Axes(int device, platform::TabletAxis& x, platform::TabletAxis& y) override;
  platform::TabletInfo Info() override;
  int Open(CWnd* window, const platform::TabletContext& context, bool enable) override;
  bool Close(int context) override;
  bool Enable(int context, bool on) override;
  bool Packet(int context, unsigned serial, platform::TabletPacket& out) override;

  // A Qt mouse button as the tablet's button number.
  static std::uint32_t ButtonNumber(Qt::MouseButton button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool loaded_ = false;
  bool enabled_ = false;
  CWnd* window_ = nullptr;
  QPointer<QWidget> widget_;
  platform::TabletContext context_;
  std::deque<std::pair<unsigned, platform::TabletPacket>> queue_;
  unsigned serial_ = 0;
};

}  // namespace qt
