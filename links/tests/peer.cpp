/*
 * Starts the peer program with pipes on its standard input and output, takes the device path from
 * its first output line, and reads what it received and sent from two log files in a temporary
 * folder. A rig writes that path into an in-memory profile as COM1, so the control opens the peer,
 * and gives the control a timer that the test drives by hand. Events and shown messages collect in
 * vectors that the wait helpers and the tests inspect. Profile and message box are set through
 * global functions, so rigs and message recorders put a neutral value back when they end.
 */
#include "links/tests/peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "links/comxerror.h"

extern char** environ;

namespace peertest {

namespace {

std::string ReadFile(const std::string& path) {
  // A file that does not exist yet reads as an empty string, so the logs can be asked for before
  // the peer has made them.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

PeerProcess::PeerProcess(std::vector<std::string> args) {
  const char* exe = std::getenv("QM_PTYPEER");
  if (!exe) {
    ADD_FAILURE() << "QM_PTYPEER is not set";
    return;
  }
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char tmpl[] = "/tmp/qm_peer_XXXXXX";
  if (!::mkdtemp(tmpl)) return;
  dir_ = tmpl;
  std::vector<std::string> argv = {exe, "--stdin", "--timeout", "60", "--log-received", dir_ + "/in",
                                   "--log-sent", dir_ + "/out"};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv, which must not grow or change until the peer is
  // spawned.
  std::vector<char*> cargs;
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);

  int in[2], out[2];
  // Close-on-exec keeps the peer from inheriting the write end of its own input pipe; with that
  // copy open it would never see the end of its input. The duplicates made below on 0 and 1 do not
  // carry the flag and stay open.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, exe, &fa, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  ::close(out[1]);
  // Kept before the result is checked, so the destructor closes it after a failed start too.
  stdin_ = in[1];
  if (rc != 0) {
    ::close(out[0]);
    ADD_FAILURE() << "cannot start " << exe;
    return;
  }
  pid_ = pid;
  // The first line of its output is the device path.
  std::string line;
  const auto start = std::chrono::steady_clock::now();
  // The short poll lets the loop notice the 5 second limit while the peer is quiet. Only a
  // finished line counts as the path: output that ends before the newline leaves path_ empty, and
  // Started() is then false.
  while (MsSince(start) < 5000) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c;
    if (::read(out[0], &c, 1) != 1) break;
    if (c == '\n') {
      path_ = line;
      break;
    }
    line += c;
  }
  ::close(out[0]);
  if (path_.empty()) ADD_FAILURE() << "the peer gave no device path";
}

PeerProcess::~PeerProcess() {
  if (stdin_ >= 0) ::close(stdin_);  // the peer ends at the end of its input
  if (pid_ > 0) {
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    // waitpid gives 0 while the peer still runs. After 3 seconds it is killed and waited for
    // without WNOHANG, so no zombie stays behind.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (MsSince(start) > 3000) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (!dir_.empty()) {
    // The error code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

std::string PeerProcess::Received() const { return ReadFile(dir_ + "/in"); }

std::string PeerProcess::Sent() const { return ReadFile(dir_ + "/out"); }

std::string PeerProcess::WaitReceived(std::size_t n, int ms) const {
  const auto start = std::chrono::steady_clock::now();
  std::string got = Received();
  // On a timeout the caller gets whatever has come, which may be shorter than n, and its own
  // comparison then fails showing the bytes.
  while (got.size() < n && MsSince(start) < ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    got = Received();
  }
  return got;
}

void PeerProcess::Command(const std::string& line) {
  const std::string text = line + "\n";
  if (stdin_ >= 0) {
    // The assertion returns from this function only; the calling test goes on.
    ASSERT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
}

std::string Bytes(const char* hex) {
  std::string out;
  // Takes two digits at a time, so a single digit left at the end is dropped: "414" gives "A".
  for (const char* p = hex; p[0] && p[1]; p += 2) out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  // The unsigned type matters: 0xE4 in a signed char would be negative and index outside digits.
  // Here it gives 14 and 4, thus "E4".
  for (unsigned char c : bytes) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

ControlRig::ControlRig(std::shared_ptr<MemorySettings> shared)
    : profile(shared ? shared : std::make_shared<MemorySettings>()), control(std::make_unique<CNWCComXCtrl>()) {
  SetProfile(profile);
  auto host = std::make_unique<ManualTimerHost>();
  // The control owns the host after the move; this plain pointer is good only as long as the
  // control lives.
  timer = host.get();
  control->SetTimerHost(std::move(host));
}

ControlRig::~ControlRig() {
  // The control goes while its own profile is still in place; the empty one then keeps its
  // settings from the next test.
  control.reset();
  SetProfile(std::make_shared<MemorySettings>());
}

void ControlRig::Use(const PeerProcess& peer) {
  profile->WriteString("Serial Ports", "COM1", peer.Path().c_str());
}

PeerRig::PeerRig(std::vector<std::string> args, bool open) : peer(std::move(args)) {
  // COM1 has to be mapped before Open looks for the device.
  Use(peer);
  control->Advise(&log);
  if (!open) return;
  try {
    control->Open();
  } catch (const CNWCComXException& e) {
    ADD_FAILURE() << "the port did not open: " << e.what();
  }
}

void EventLog::RXChars(const char* Data, LONG Size) {
  const std::string s(Data, static_cast<std::size_t>(Size));
  events.push_back("RXChars(" + s + "," + std::to_string(Size) + ")");
  sizes.push_back(Size);
  text += s;
}

void EventLog::ProgressUpdate(short PercentComplete) {
  events.push_back("Progress(" + std::to_string(PercentComplete) + ")");
}

void EventLog::RXNull() { events.push_back("RXNull"); }

void EventLog::PortClosed(LONG Error) { events.push_back("PortClosed(" + std::to_string(Error) + ")"); }

UINT ErrorOf(const std::function<void()>& f, CString* description) {
  try {
    // Other exception types pass through to the test, and description stays untouched when nothing
    // is raised.
    f();
  } catch (const CNWCComXException& e) {
    if (description) *description = e.m_strDescription;
    return e.m_scode;
  }
  return 0;
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/qm_links_XXXXXX";
  if (::mkdtemp(tmpl)) path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name, const std::string& content) const {
  const std::string path = path_ + "/" + name;
  // The unnamed stream closes at the end of this statement, so the file is complete when its path
  // is returned.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string Fixture(const char* name) {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

std::string ReadBytes(const std::string& path) { return ReadFile(path); }

int ThreadCount() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

std::vector<std::string> ControllerArgs(const std::string& table, std::vector<std::string> more) {
  // The rule's key is the query text in hex, and its answer frames the table: table "A" gives
  // "=01,41,04".
  std::vector<std::string> args = {"--on", "E4=0000", "--on", "ED=0000", "--on",
                                   Hex("1 wchar pre_job_table\r") + "=01," + Hex(table) + ",04"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string TranslateStart() {
  return Bytes("E4ED") + "\nifmissing pre_job_table : pre_job_table 4 wchar ;\r" + "1 wchar pre_job_table\r";
}

namespace {
std::mutex shownMutex;
}

ShownMessages::ShownMessages() {
  SetComXMessageBox([this](const char* text) {
    std::lock_guard lock(shownMutex);
    texts.push_back(text);
  });
}

// The handler holds this object's address, so it must be gone before texts is.
ShownMessages::~ShownMessages() { SetComXMessageBox(nullptr); }

bool WaitTransfer(PeerRig& rig, unsigned ms) {
  return rig.Run(
      [&] {
        if (rig.control->IsSendingFile()) return false;
        // The progress is looked at only once sending has stopped; an empty log or a last value
        // below 100 keeps the ticks running.
        const std::vector<int> p = Progress(rig.log);
        return !p.empty() && p.back() == 100;
      },
      ms);
}

std::vector<int> Progress(const EventLog& log) {
  std::vector<int> p;
  for (const std::string& e : log.events)
    if (e.rfind("Progress(", 0) == 0) p.push_back(std::stoi(e.substr(9)));
  return p;
}

long long MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace peertest
