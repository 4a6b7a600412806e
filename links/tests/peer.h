// The tests' cutting table: the ptypeer program on a pseudo-terminal, started with the
// test's options, its received and sent bytes logged to files the test reads, commands
// on its standard input. The profile maps COM1 to its device.
#pragma once

#include <gtest/gtest.h>

#include <mutex>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "links/nwccomxctrl.h"
#include "links/timerhost.h"
#include "platform/settings.h"

namespace peertest {

class PeerProcess {
 public:
  // Starts ptypeer with args; the device path is known once the constructor returns.
  explicit PeerProcess(std::vector<std::string> args = {});
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  const std::string& Path() const { return path_; }
  bool Started() const { return !path_.empty(); }
  // Everything the peer has received (sent) so far.
  std::string Received() const;
  std::string Sent() const;
  // Waits until the peer has received at least n bytes; what it has then.
  std::string WaitReceived(std::size_t n, int ms = 3000) const;
  // A command line on the peer's standard input ("send 414243", "hold on").
  void Command(const std::string& line);

 private:
  std::string dir_, path_;
  int pid_ = -1, stdin_ = -1;
};

// Bytes from hex ("4142" -> "AB") and back.
std::string Bytes(const char* hex);
std::string Hex(const std::string& bytes);

// A control on COM1 of a fresh profile, driven by a manual timer host.
struct ControlRig {
  // A rig of its own profile, or of another rig's (two controls on one machine).
  explicit ControlRig(std::shared_ptr<MemorySettings> shared = nullptr);
  ~ControlRig();
  // Maps COM1 to the peer's device.
  void Use(const PeerProcess& peer);
  // Runs the read ticks until done() holds or ms have passed.
  bool Run(const std::function<bool()>& done, unsigned ms = 3000) { return timer->RunFor(ms, done); }

  std::shared_ptr<MemorySettings> profile;
  std::unique_ptr<CNWCComXCtrl> control;
  ManualTimerHost* timer = nullptr;
};

// Records the control's events as text: "RXChars(AB,2)", "RXNull", "Progress(5)",
// "PortClosed(5)".
class EventLog : public INWCComXEvents {
 public:
  void RXChars(const char* Data, LONG Size) override;
  void ProgressUpdate(short PercentComplete) override;
  void RXNull() override;
  void PortClosed(LONG Error) override;
  std::vector<std::string> events;
  std::vector<LONG> sizes;  // of each RXChars
  std::string text;         // every received character in order
};

// A control on COM1 with the peer behind it, its events logged; opened unless open is false.
struct PeerRig : ControlRig {
  explicit PeerRig(std::vector<std::string> args = {}, bool open = true);
  PeerProcess peer;
  EventLog log;
};

// Runs f and returns the code of the control's exception (0 when none was raised).
UINT ErrorOf(const std::function<void()>& f, CString* description = nullptr);

long long MsSince(std::chrono::steady_clock::time_point start);

// --- file transfers ---

// A folder of the test's own, removed with it; File writes a file there.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string File(const std::string& name, const std::string& content) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A file of the tests' data folder.
std::string Fixture(const char* name);
std::string ReadBytes(const std::string& path);

// The threads of this process now.
int ThreadCount();

// The controller's side of a translation: it runs the native interpreter and answers
// the pre-job table with table (the text between 0x01 and 0x04); more rules follow.
std::vector<std::string> ControllerArgs(const std::string& table, std::vector<std::string> more = {});
// The bytes a translation's start sends: the interpreter queries and the two table queries.
std::string TranslateStart();

// Messages the control showed, while the object lives.
struct ShownMessages {
  ShownMessages();
  ~ShownMessages();
  std::vector<std::string> texts;
};

// Runs the rig's ticks until the transfer has ended and its last progress (100) came;
// false when it had not within ms.
bool WaitTransfer(PeerRig& rig, unsigned ms = 10000);
// The progress events of a log, in order.
std::vector<int> Progress(const EventLog& log);

}  // namespace peertest
