/*
 * Holds the pointer to the tablet service in force, a fallback that reports no tablet, and a
 * scripted service for tests. The scripted one installs itself when constructed and puts the
 * former service back when destroyed, so nested ones must end in reverse order. Its Send maps the
 * point through the open context, queues the packet under a new serial and sends the window a
 * message; the packet can then be fetched by that serial.
 */
#include "platform/tablet.h"

#include "platform/wnd.h"

namespace platform {

namespace {

// The service of a system without tablets.
class NoTablet : public TabletService {
 public:
  bool Load(std::string& error) override {
    error = "No tablet service is available.";
    return false;
  }
  void Unload() override {}
  bool IsLoaded() const override { return false; }
  bool DefaultContext(TabletContext&) override { return false; }
  int DefaultDevice() override { return -1; }
  bool Axes(int, TabletAxis&, TabletAxis&) override { return false; }
  TabletInfo Info() override { return {}; }
  int Open(CWnd*, const TabletContext&, bool) override { return 0; }
  bool Close(int) override { return false; }
  bool Enable(int, bool) override { return false; }
  bool Packet(int, unsigned, TabletPacket&) override { return false; }
};

TabletService*& Installed() {
  static TabletService* service = nullptr;
  return service;
}

// Packets kept for fetching by serial, as a tablet queue holds a few.
constexpr std::size_t kQueued = 128;

}  // namespace

void TabletContext::ToOutput(long& x, long& y) const {
  // The difference is widened before it is multiplied, so the product does not overflow a 32-bit
  // long. An input extent of 0 leaves the coordinate as it is. With origins 0, inExtX 12000 and
  // outExtX 6000, x = 3000 becomes 3000 * 6000 / 12000 = 1500.
  if (inExtX) x = static_cast<long>(static_cast<long long>(x - inOrgX) * outExtX / inExtX) + outOrgX;
  if (inExtY) y = static_cast<long>(static_cast<long long>(y - inOrgY) * outExtY / inExtY) + outOrgY;
}

TabletService& Tablet() {
  static NoTablet none;
  return Installed() ? *Installed() : none;
}

TabletService* SetTablet(TabletService* service) {
  TabletService* old = Installed();
  Installed() = service;
  return old;
}

ScriptedTablet::ScriptedTablet() {
  axisX.max = 12000;
  // 1000 counts per inch in 16.16 fixed point, so 12000 by 9000 counts make a tablet of 12 by 9
  // inches.
  axisX.resolution = 1000u << 16;
  axisY = axisX;
  axisY.max = 9000;
  info.interfaceId = "Scripted tablet";
  info.specVersion = 257;
  info.implVersion = 1;
  info.packetRate = 100;
  defaults.inExtX = axisX.max;
  defaults.inExtY = axisY.max;
  previous_ = SetTablet(this);
}

ScriptedTablet::~ScriptedTablet() { SetTablet(previous_); }

bool ScriptedTablet::Load(std::string& error) {
  if (!loadable) {
    error = loadError;
    return false;
  }
  loaded = true;
  return true;
}

bool ScriptedTablet::DefaultContext(TabletContext& out) {
  if (!loaded) return false;
  out = defaults;
  return true;
}

bool ScriptedTablet::Axes(int which, TabletAxis& x, TabletAxis& y) {
  if (!loaded || which != device || device < 0) return false;
  x = axisX;
  y = axisY;
  return true;
}

int ScriptedTablet::Open(CWnd* wnd, const TabletContext& c, bool) {
  if (!loaded || !openable) return 0;
  context = c;
  window = wnd;
  ++opened;
  return 1;
}

bool ScriptedTablet::Close(int c) {
  if (c != 1 || !window) return false;
  window = nullptr;
  ++closed;
  queue_.clear();
  return true;
}

bool ScriptedTablet::Enable(int c, bool) { return c == 1 && window; }

bool ScriptedTablet::Packet(int c, unsigned serial, TabletPacket& out) {
  if (c != 1) return false;
  for (const auto& [s, p] : queue_)
    if (s == serial) {
      out = p;
      return true;
    }
  return false;
}

bool ScriptedTablet::Send(std::uint32_t buttons, long x, long y) {
  if (!window) return false;
  context.ToOutput(x, y);
  queue_.push_back({++serial_, TabletPacket{buttons, x, y}});
  // The oldest packet goes once more than 128 are held; its serial can then no longer be fetched.
  if (queue_.size() > kQueued) queue_.pop_front();
  // Comes after the queueing, so that the window can fetch the packet while it handles the
  // message.
  window->SendMessage(context.msgBase, serial_, 1);
  return true;
}

bool ScriptedTablet::Click(std::uint32_t number, long x, long y) {
  return Send(TabletPacket::Button(TabletPacket::PRESSED, number), x, y) &&
         Send(TabletPacket::Button(TabletPacket::RELEASED, number), x, y);
}

}  // namespace platform
