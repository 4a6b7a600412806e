// ptypeer: a cutting table on a pseudo-terminal, for tests of the serial side.
//
// It opens a pseudo-terminal pair, prints the device path of the terminal side on the
// first line of its standard output (a host opens that path as its port) and answers
// what it receives: echo, scripted byte replies, and the reply lines of a cutting table.
// Run "ptypeer --help" for the options.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Printed to standard output by --help and to standard error by Fail. An option added to main
// needs its text here, and a new stdin command needs it under --stdin.
const char kUsage[] =
    "usage: ptypeer [options]\n"
    "Opens a pseudo-terminal pair, prints its terminal device path on the first line of\n"
    "standard output and answers like a cutting table.\n"
    "  --path-file FILE      also write the device path (and a line end) to FILE\n"
    "  --log-received FILE   write every byte received to FILE as it arrives\n"
    "  --log-sent FILE       write every byte sent to FILE\n"
    "  --echo                send every byte received back\n"
    "  --on MATCH=REPLY      when the bytes received end with MATCH, send REPLY (both in\n"
    "                        hex, e.g. --on FF=8A; REPLY may be empty); the first rule that\n"
    "                        matches wins; may be given several times; REPLY may be\n"
    "                        parts with pauses between, e.g. 01,+50,59 (01, then 59\n"
    "                        50 ms later); a part N*HEX is the bytes N times\n"
    "  --once MATCH=REPLY    the same, used up after one match; tried before --on rules\n"
    "  --table               answer the table's command lines (each ends at LF):\n"
    "                          the first bytes received (the host's probe): PLOT\n"
    "                          #Start: START      #GetXY: XY 1 (X,Y,0,0,0)\n"
    "                          #EndTable: ENDTABLE\n"
    "                        every reply line ends with CR LF\n"
    "  --xy X,Y              the position #GetXY reports, in steps (default 0,0)\n"
    "  --auto-start          also send START after PLOT and after each ENDTABLE\n"
    "  --endtable-delay MS   wait MS milliseconds before ENDTABLE (default 0)\n"
    "  --mute-after N        send no table reply after the first N\n"
    "  --silent              answer nothing (receive and log only)\n"
    "  --timeout SECONDS     end after SECONDS (default 120)\n"
    "  --stdin               take commands from standard input, end at its end:\n"
    "                          send HEX | repeat N HEX (N times) | line TEXT |\n"
    "                          silent on | silent off |\n"
    "                          hold on | hold off (stop and go on reading, as a table\n"
    "                          that takes no more data) | quit\n";

using Clock = std::chrono::steady_clock;
using Bytes = std::string;

// A reply in parts, each sent delayMs after the one before (the first after the match).
struct ReplyPart {
  // Counted from the previous part, so 01,+50,59 is kept as byte 01 with delay 0 and byte 59 with
  // delay 50.
  int delayMs = 0;
  Bytes bytes;
};

struct Rule {
  // Never empty once ParseRule has accepted it; Received compares it with the tail of the bytes
  // seen so far.
  Bytes match;
  std::vector<ReplyPart> reply;
  bool once = false;
};

struct Options {
  std::string pathFile, logReceived, logSent;
  bool echo = false, table = false, autoStart = false, silent = false, useStdin = false;
  // Rules used once stand first, then the standing ones, each group in command-line order;
  // Received takes the first that matches.
  std::vector<Rule> rules;
  long x = 0, y = 0;
  int endTableDelayMs = 0;
  // -1 sets no limit, while 0 drops every table reply.
  long muteAfter = -1;
  int timeoutS = 120;
};

// Turns pairs of hex digits into bytes and skips blanks, so "FF 8A" gives two bytes. An odd number
// of digits fails. Empty text succeeds with no bytes, which lets a rule have an empty reply.
bool ParseHex(const char* text, Bytes& out) {
  out.clear();
  std::string digits;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') digits += *p;
  if (digits.size() % 2) return false;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = digits.substr(i, 2);
    const long v = std::strtol(pair.c_str(), &end, 16);
    if (*end) return false;
    out += static_cast<char>(v);
  }
  return true;
}

// MATCH=REPLY; REPLY is hex parts separated by commas, "+MS" a pause between them.
bool ParseRule(const char* text, bool once, Rule& rule) {
  const char* eq = std::strchr(text, '=');
  if (!eq) return false;
  rule.once = once;
  // An empty match would equal the tail of any input and fire on every byte.
  if (!ParseHex(std::string(text, eq).c_str(), rule.match) || rule.match.empty()) return false;
  const std::string reply = eq + 1;
  int delay = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = reply.find(',', start);
    const std::string part = reply.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty() && part[0] == '+') {
      char* end = nullptr;
      const long ms = std::strtol(part.c_str() + 1, &end, 10);
      if (*end || ms < 0 || ms > 600000) return false;
      // Pauses in a row add up: +20,+30,59 sends 59 after 50 ms.
      delay += static_cast<int>(ms);
    } else {
      // "N*HEX": the bytes N times.
      ReplyPart p{delay, {}};
      const std::size_t star = part.find('*');
      long times = 1;
      if (star != std::string::npos) {
        char* end = nullptr;
        times = std::strtol(part.c_str(), &end, 10);
        // The number must end right at the star: 3*FF is three bytes, 3x*FF is refused.
        if (end != part.c_str() + star || times < 1) return false;
      }
      Bytes once;
      if (!ParseHex(part.c_str() + (star == std::string::npos ? 0 : star + 1), once)) return false;
      if (times * static_cast<long>(once.size()) > 100000000L) return false;
      for (long i = 0; i < times; ++i) p.bytes += once;
      rule.reply.push_back(p);
      // A pause counts for one part only; the next part follows at once unless it has its own.
      delay = 0;
    }
    // "FF=" still passes through the loop once and leaves one part without bytes, so the rule
    // matches and uses up its input but sends nothing.
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Accepts only text that is a number as a whole. errno is cleared first because strtol sets it on
// overflow but does not reset it on success.
bool ParseLong(const char* text, long& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtol(text, &end, 10);
  return end != text && !*end && errno == 0;
}

// Returns the exit status for bad usage, so main can return its result directly.
int Fail(const char* what, const char* arg = "") {
  std::fprintf(stderr, "ptypeer: %s%s\n%s", what, arg, kUsage);
  return 2;
}

// Runs on one thread around the poll loop in Run. Bytes from the terminal go to Received and lines
// from standard input to Command; what they send lands in out_ at once or waits in delayed_ until
// due, and Flush moves out_ to the terminal.
class Peer {
 public:
  // o_ is declared before silent_ and so is set first; silent_ must read from o_, since o has been
  // moved from by then.
  explicit Peer(Options o) : o_(std::move(o)), silent_(o_.silent) {}

  int Run();

 private:
  void Received(const char* data, std::size_t n);
  void TableLine(const std::string& line);
  void TableReply(const std::string& text, int delayMs = 0);
  // Sends bytes after delayMs, behind every reply that still waits.
  void SendAfter(const Bytes& bytes, int delayMs);
  void Send(const Bytes& bytes);
  void Command(const std::string& line);
  void Flush();
  int OpenLog(const std::string& path);

  Options o_;
  bool silent_;
  // -1 means not open. WriteAll ignores such a descriptor, so the logs need no test where they are
  // written.
  int master_ = -1, slave_ = -1, logIn_ = -1, logOut_ = -1;
  bool seenAny_ = false, quit_ = false, hold_ = false;
  // Replies let through so far, compared with muteAfter; those dropped by silence or by the limit
  // are not counted.
  long tableReplies_ = 0;
  // window_ holds the latest input for the rules, out_ the bytes the terminal has not taken yet.
  Bytes window_, out_;
  std::string line_, stdinLine_;
  struct Delayed {
    Clock::time_point due;
    Bytes bytes;
  };
  // Due times never decrease from front to back, so Run needs to look only at the front.
  std::deque<Delayed> delayed_;
};

// Empties an existing file. Gives -1 both for an empty path and for a failed open, and the run
// goes on without that log.
int Peer::OpenLog(const std::string& path) {
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::fprintf(stderr, "ptypeer: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return fd;
}

// Goes on after partial writes and interrupted calls; on any other error the rest is dropped.
void WriteAll(int fd, const char* data, std::size_t n) {
  while (fd >= 0 && n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Appends behind bytes still unsent, so the order holds even while the terminal side is full.
void Peer::Send(const Bytes& bytes) {
  out_ += bytes;
  Flush();
}

void Peer::Flush() {
  while (!out_.empty()) {
    // The descriptor is non-blocking: a full terminal makes this fail instead of stalling the
    // loop, and the rest stays in out_ until poll reports room.
    const ssize_t w = ::write(master_, out_.data(), out_.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // the terminal side is full; poll tells when it drains
    // Logs only what the terminal took. If 4096 of 5000 bytes go out, 4096 are logged and 904 stay
    // queued.
    WriteAll(logOut_, out_.data(), static_cast<std::size_t>(w));
    out_.erase(0, static_cast<std::size_t>(w));
  }
}

void Peer::TableReply(const std::string& text, int delayMs) {
  if (silent_) return;
  // With a limit of 2, PLOT and START go out and each later table reply is dropped; echo and rule
  // replies are not affected.
  if (o_.muteAfter >= 0 && tableReplies_ >= o_.muteAfter) return;
  ++tableReplies_;
  SendAfter(text + "\r\n", delayMs);
}

void Peer::SendAfter(const Bytes& bytes, int delayMs) {
  if (delayMs <= 0 && delayed_.empty()) {
    Send(bytes);
    return;
  }
  // Replies keep their order: one that waits holds back the ones after it.
  const auto due = Clock::now() + std::chrono::milliseconds(delayMs);
  // A reply due sooner than the last one queued takes over its time: with one due in 300 ms, a new
  // one with a delay of 100 ms also goes out in 300 ms, behind it.
  delayed_.push_back({delayed_.empty() || due > delayed_.back().due ? due : delayed_.back().due, bytes});
}

// The line comes without its line end and must match exactly; any other line gets no answer.
void Peer::TableLine(const std::string& line) {
  if (line == "#Start") {
    TableReply("START");
  } else if (line == "#GetXY") {
    TableReply("XY 1 (" + std::to_string(o_.x) + "," + std::to_string(o_.y) + ",0,0,0)");
  } else if (line == "#EndTable") {
    TableReply("ENDTABLE", o_.endTableDelayMs);
    // Takes the same delay as ENDTABLE, so it is queued right behind it.
    if (o_.autoStart) TableReply("START", o_.endTableDelayMs);
  }
}

void Peer::Received(const char* data, std::size_t n) {
  WriteAll(logIn_, data, n);
  // The log above is written even in silence, but nothing else sees these bytes: they reach
  // neither the rules nor the table lines, and they do not count as the probe.
  if (silent_) return;
  if (o_.echo) Send(Bytes(data, n));
  // What the probe contains does not matter. Its bytes still run through the rules and the line
  // collector below.
  if (o_.table && !seenAny_) {
    seenAny_ = true;
    TableReply("PLOT");
    if (o_.autoStart) TableReply("START");
  }
  for (std::size_t i = 0; i < n; ++i) {
    const char c = data[i];
    if (!o_.rules.empty()) {
      window_ += c;
      // Keeps the last 256 bytes, so a long stream without a match does not grow the window.
      if (window_.size() > 256) window_.erase(0, window_.size() - 256);
      for (std::size_t r = 0; r < o_.rules.size(); ++r) {
        const Rule& rule = o_.rules[r];
        if (window_.size() < rule.match.size() ||
            window_.compare(window_.size() - rule.match.size(), rule.match.size(), rule.match) != 0)
          continue;
        // Copied because the erase below destroys the rule that the reference points to.
        const std::vector<ReplyPart> reply = rule.reply;
        if (rule.once) o_.rules.erase(o_.rules.begin() + static_cast<std::ptrdiff_t>(r));
        // Matched bytes count once: with a match of FFFF, three FF bytes give one reply and the
        // third starts a new window.
        window_.clear();
        int at = 0;
        for (const ReplyPart& part : reply) {
          // Part delays are relative but SendAfter counts from now, so they are summed: 0, 50 and
          // 20 become 0, 50 and 70 ms.
          at += part.delayMs;
          SendAfter(part.bytes, at);
        }
        break;
      }
    }
    if (o_.table) {
      if (c == '\n') {
        if (!line_.empty()) TableLine(line_);
        line_.clear();
      } else if (c != '\r' && line_.size() < 4096) {
        // CR is dropped wherever it stands, so lines ending in LF or CR LF read the same. Past
        // 4096 characters the rest of a line is ignored.
        line_ += c;
      }
    }
  }
}

// Bytes sent from here go straight to out_: they ignore silence and the reply limit, and overtake
// replies waiting in delayed_.
void Peer::Command(const std::string& line) {
  Bytes bytes;
  if (line.rfind("send ", 0) == 0) {
    if (ParseHex(line.c_str() + 5, bytes))
      Send(bytes);
    else
      std::fprintf(stderr, "ptypeer: bad hex: %s\n", line.c_str());
  } else if (line.rfind("repeat ", 0) == 0) {
    char* end = nullptr;
    const long n = std::strtol(line.c_str() + 7, &end, 10);
    // strtol leaves end at the blank before the hex digits: "repeat 3 0A0B" queues 6 bytes.
    if (n > 0 && *end == ' ' && ParseHex(end + 1, bytes) && n * static_cast<long>(bytes.size()) <= 100000000L) {
      for (long i = 0; i < n; ++i) out_ += bytes;
      Flush();
    } else {
      std::fprintf(stderr, "ptypeer: bad repeat: %s\n", line.c_str());
    }
  } else if (line.rfind("line ", 0) == 0) {
    Send(line.substr(5) + "\r\n");
  } else if (line == "silent on") {
    silent_ = true;
  } else if (line == "silent off") {
    silent_ = false;
  } else if (line == "hold on") {
    hold_ = true;
  } else if (line == "hold off") {
    hold_ = false;
  } else if (line == "quit") {
    // Only sets the flag: further lines from the same read are still carried out before the loop
    // in Run ends.
    quit_ = true;
  } else if (!line.empty()) {
    std::fprintf(stderr, "ptypeer: unknown command: %s\n", line.c_str());
  }
}

int Peer::Run() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    std::fprintf(stderr, "ptypeer: no pseudo-terminal: %s\n", std::strerror(errno));
    return 1;
  }
  const char* name = ::ptsname(master_);
  if (!name) return 1;
  const std::string path = name;
  // The peer keeps the terminal side open itself, so a host that closes and opens the
  // port again finds the pair still there; raw, so nothing is echoed before it opens.
  slave_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) {
    std::fprintf(stderr, "ptypeer: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  termios t{};
  if (::tcgetattr(slave_, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  logIn_ = OpenLog(o_.logReceived);
  logOut_ = OpenLog(o_.logSent);
  if (!o_.pathFile.empty()) {
    // Written under another name and then renamed, so a process waiting for FILE never finds it
    // half written.
    const std::string tmp = o_.pathFile + ".tmp";
    const int fd = OpenLog(tmp);
    WriteAll(fd, (path + "\n").c_str(), path.size() + 1);
    if (fd >= 0) ::close(fd);
    std::rename(tmp.c_str(), o_.pathFile.c_str());
  }
  std::printf("%s\n", path.c_str());
  // Standard output to a pipe is buffered, and a caller waiting for the path would otherwise not
  // get it.
  std::fflush(stdout);

  // A fixed end for the whole run; traffic does not extend it.
  const auto end = Clock::now() + std::chrono::seconds(o_.timeoutS);
  bool stdinOpen = o_.useStdin;
  while (!quit_) {
    const auto now = Clock::now();
    if (now >= end) break;
    while (!delayed_.empty() && delayed_.front().due <= now) {
      Send(delayed_.front().bytes);
      delayed_.pop_front();
    }
    long waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    // The cast cuts off fractions, so 1 is added: with 2.7 ms left, poll waits 3 ms instead of
    // waking early and spinning.
    if (!delayed_.empty())
      waitMs = std::min<long>(
          waitMs, std::chrono::duration_cast<std::chrono::milliseconds>(delayed_.front().due - now).count() + 1);
    if (waitMs > 1000) waitMs = 1000;
    // While held, input is not asked for and piles up in the terminal. POLLOUT is asked for only
    // with bytes queued, else poll would return at once each time. A descriptor of -1 makes poll
    // skip the entry.
    pollfd fds[2] = {{master_, static_cast<short>((hold_ ? 0 : POLLIN) | (out_.empty() ? 0 : POLLOUT)), 0},
                     {stdinOpen ? 0 : -1, POLLIN, 0}};
    // After an interrupted poll revents is still zero, so the checks below do nothing and the loop
    // starts over.
    if (::poll(fds, 2, static_cast<int>(waitMs)) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLOUT) Flush();
    if (fds[0].revents & POLLIN) {
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) Received(buf, static_cast<std::size_t>(n));
    }
    // A closed pipe may report POLLHUP alone; the read then returns 0 and ends the run.
    if (stdinOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
      char buf[1024];
      const ssize_t n = ::read(0, buf, sizeof buf);
      if (n <= 0) break;  // the caller has gone
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == '\n') {
          Command(stdinLine_);
          stdinLine_.clear();
        } else if (stdinLine_.size() < 65536) {
          stdinLine_ += buf[i];
        }
      }
    }
  }
  // Whatever is still queued goes out before the pair closes.
  for (int i = 0; i < 100 && !out_.empty(); ++i) {
    Flush();
    // At most 100 rounds of 10 ms, so a host that does not read holds up the exit for about a
    // second.
    if (!out_.empty()) ::usleep(10000);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it. If there is none, the branch fails and the
    // option ends up reported as unknown.
    const auto value = [&](const char*& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    long n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--echo") {
      o.echo = true;
    } else if (a == "--table") {
      o.table = true;
    } else if (a == "--auto-start") {
      o.autoStart = true;
    } else if (a == "--silent") {
      o.silent = true;
    } else if (a == "--stdin") {
      o.useStdin = true;
    } else if (a == "--path-file" && value(v)) {
      o.pathFile = v;
    } else if (a == "--log-received" && value(v)) {
      o.logReceived = v;
    } else if (a == "--log-sent" && value(v)) {
      o.logSent = v;
    } else if ((a == "--on" || a == "--once") && value(v)) {
      Rule r;
      if (!ParseRule(v, a == "--once", r)) return Fail("bad rule: ", v);
      // Rules used once are tried before the standing ones.
      if (r.once) {
        // Goes behind the once rules already there, so --once A, --on B, --once C are tried as A,
        // C, B.
        auto at = o.rules.begin();
        while (at != o.rules.end() && at->once) ++at;
        o.rules.insert(at, r);
      } else {
        o.rules.push_back(r);
      }
    } else if (a == "--xy" && value(v)) {
      const char* comma = std::strchr(v, ',');
      if (!comma || !ParseLong(std::string(v, comma).c_str(), o.x) || !ParseLong(comma + 1, o.y))
        return Fail("bad position: ", v);
    } else if (a == "--endtable-delay" && value(v)) {
      // The range is checked before the value is narrowed to int.
      if (!ParseLong(v, n) || n < 0 || n > 600000) return Fail("bad delay: ", v);
      o.endTableDelayMs = static_cast<int>(n);
    } else if (a == "--mute-after" && value(v)) {
      if (!ParseLong(v, n) || n < 0) return Fail("bad count: ", v);
      o.muteAfter = n;
    } else if (a == "--timeout" && value(v)) {
      if (!ParseLong(v, n) || n <= 0 || n > 86400) return Fail("bad timeout: ", v);
      o.timeoutS = static_cast<int>(n);
    } else {
      return Fail("unknown option: ", a.c_str());
    }
  }
  return Peer(std::move(o)).Run();
}
