// The digitizing tablet as the program reaches it: the system's tablet service is
// loaded when digitizing starts, asked for its default context, its device and the
// device's axes, and opened on a window; while open, each packet (buttons and position
// in tablet counts) is announced to that window as the context's message, with the
// packet's serial number and the context, and fetched by serial. The desktop platform
// installs the service of its windowing system; tests install a scripted one.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/types.h"

class CWnd;

namespace platform {

// One axis of the device: counts from min to max; resolution in counts per unit as
// 16.16 fixed point; unit 1 inches, 2 centimetres.
struct TabletAxis {
  static constexpr unsigned INCHES = 1;
  static constexpr unsigned CENTIMETERS = 2;
  long min = 0;
  long max = 0;
  unsigned unit = INCHES;
  std::uint32_t resolution = 0;
};

// The logical context a window opens: what the packets carry and where they go.
struct TabletContext {
  static constexpr unsigned OPTION_MESSAGES = 4;  // packets announced as messages
  static constexpr unsigned PACKET_BUTTONS = 0x40, PACKET_X = 0x80, PACKET_Y = 0x100;
  static constexpr unsigned MODE_BUTTON_EVENTS = 0x40;  // presses and releases, not states
  std::string name;
  unsigned options = 0;
  unsigned msgBase = 0;
  unsigned packetData = 0;
  unsigned packetMode = 0;
  unsigned moveMask = 0;
  unsigned buttonDownMask = 0;
  unsigned buttonUpMask = 0;
  long inOrgX = 0, inOrgY = 0, inExtX = 0, inExtY = 0;
  long outOrgX = 0, outOrgY = 0, outExtX = 0, outExtY = 0;
  unsigned packetRate = 0;

  // Input counts as the context's output coordinates, as packets carry them.
  void ToOutput(long& x, long& y) const;
};

// One packet: the button word holds the event in its high half (2 a press, 1 a
// release, 0 none) and the button number in its low half.
struct TabletPacket {
  static constexpr std::uint32_t PRESSED = 2, RELEASED = 1;
  static std::uint32_t Button(std::uint32_t event, std::uint32_t number) { return (event << 16) | number; }
  std::uint32_t buttons = 0;
  long x = 0;
  long y = 0;
};

// What the service tells about itself and its device.
struct TabletInfo {
  std::string interfaceId;
  int specVersion = 0;
  int implVersion = 0;
  // The device's current packet rate (per second).
  unsigned packetRate = 0;
};

class TabletService {
 public:
  virtual ~TabletService() = default;
  // Makes the service ready; false with the system's reason when there is none.
  virtual bool Load(std::string& error) = 0;
  virtual void Unload() = 0;
  virtual bool IsLoaded() const = 0;
  // The default context; false when the service cannot give one.
  virtual bool DefaultContext(TabletContext& out) = 0;
  // The default context's device, -1 when there is none.
  virtual int DefaultDevice() = 0;
  // The device's X and Y axes; false when the device has none.
  virtual bool Axes(int device, TabletAxis& x, TabletAxis& y) = 0;
  virtual TabletInfo Info() = 0;
  // The context opened on the window (0 when it could not be opened).
  virtual int Open(CWnd* window, const TabletContext& context, bool enable) = 0;
  virtual bool Close(int context) = 0;
  virtual bool Enable(int context, bool on) = 0;
  // The packet of that serial number; false when it is gone or never was.
  virtual bool Packet(int context, unsigned serial, TabletPacket& out) = 0;
};

// The service in force; without one installed, a service with no tablet.
TabletService& Tablet();
// Installs a service (not owned); null goes back to the default. The one before.
TabletService* SetTablet(TabletService* service);

// A tablet for tests: a device with the axes given (or none), and packets sent by the
// test to the open context's window as the service would.
class ScriptedTablet : public TabletService {
 public:
  ScriptedTablet();
  ~ScriptedTablet() override;
  ScriptedTablet(const ScriptedTablet&) = delete;
  ScriptedTablet& operator=(const ScriptedTablet&) = delete;

  bool Load(std::string& error) override;
  void Unload() override { loaded = false; }
  bool IsLoaded() const override { return loaded; }
  bool DefaultContext(TabletContext& out) override;
  int DefaultDevice() override { return device; }
  bool Axes(int device, TabletAxis& x, TabletAxis& y) override;
  TabletInfo Info() override { return info; }
  int Open(CWnd* window, const TabletContext& context, bool enable) override;
  bool Close(int context) override;
  bool Enable(int context, bool on) override;
  bool Packet(int context, unsigned serial, TabletPacket& out) override;

  // Sends one packet to the open context's window; false when no context is open.
  bool Send(std::uint32_t buttons, long x, long y);
  // A press and a release of the button at the point.
  bool Click(std::uint32_t number, long x, long y);

  // The set-up, as the test wants it.
  bool loadable = true;
  std::string loadError = "The specified module could not be found.";
  int device = 0;
  TabletAxis axisX, axisY;
  TabletContext defaults;
  TabletInfo info;
  bool openable = true;
  // What the program did.
  bool loaded = false;
  int opened = 0;
  int closed = 0;
  TabletContext context;
  CWnd* window = nullptr;

 private:
  std::deque<std::pair<unsigned, TabletPacket>> queue_;
  unsigned serial_ = 0;
  TabletService* previous_ = nullptr;
};

}  // namespace platform
