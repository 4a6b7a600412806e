/*
 * Exchanges commands, status and texts between processes through one fixed-size record in a file.
 * Each access opens the file, locks the record, reads or writes it whole and closes the file
 * again, so no lock outlasts a call. A counter in the record goes up with each write through
 * NstCtrlWrite or NstCtrlUpdate, and the channel remembers the value it last saw; comparing the
 * two shows that somebody else has written. One side sets the record up with NstCtrlCreate, and
 * another joins it with NstCtrlAttach.
 */
#include "nestio/nestctrl.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

#include "platform/cformat.h"

namespace {

// Stores the low byte first whatever the host's byte order, so -2 becomes FE FF FF FF. The shifts
// work on the unsigned value to stay well defined for negative numbers.
void PutI32(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16);
  p[3] = static_cast<unsigned char>(u >> 24);
}

std::int32_t GetI32(const unsigned char* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would
  // overflow when shifted by 24.
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) |
                          (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

// The first 1752 bytes locked for the whole of one access, with an open file
// description lock (so two channels of one process exclude each other as well).
class LockedRecord {
 public:
  // Check ok() before using the record; the reason for a failure is in the channel's lastError.
  // openFlags must allow writing even for a mere read, because a write lock needs a writable
  // descriptor. The mode 0600 applies only when O_CREAT makes the file, and O_NOFOLLOW refuses a
  // path whose last part is a symbolic link.
  LockedRecord(NstCtrlChannel& ch, int openFlags) : ch_(ch) {
    fd_ = open(ch.path.c_str(), openFlags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      ch_.lastError = NstCtrlChannel::kOpenFailed;
      return;
    }
    if (!Lock()) {
      ch_.lastError = NstCtrlChannel::kLockFailed;
      close(fd_);
      fd_ = -1;
    }
  }
  // The unlock must use the same kind of lock that was taken, which ofd_ remembers.
  ~LockedRecord() {
    if (fd_ < 0) return;
    struct flock fl = Range(F_UNLCK);
    (void)fcntl(fd_, ofd_ ? F_OFD_SETLK : F_SETLK, &fl);
    close(fd_);
  }
  LockedRecord(const LockedRecord&) = delete;
  LockedRecord& operator=(const LockedRecord&) = delete;

  bool ok() const { return fd_ >= 0; }

  bool Read(NstCtrlRecord& rec) {
    unsigned char buf[kNstCtrlRecordSize];
    ssize_t n = pread(fd_, buf, sizeof buf, 0);
    if (n < 0) {
      ch_.lastError = NstCtrlChannel::kBadDescriptor;
      return false;
    }
    // A file just created is empty and ends up here. rec is filled only after this test, so a
    // failed read leaves it unchanged.
    if (n != kNstCtrlRecordSize) {
      ch_.lastError = NstCtrlChannel::kShortRead;
      return false;
    }
    rec.FromBytes(buf);
    return true;
  }

  bool Write(const NstCtrlRecord& rec) {
    unsigned char buf[kNstCtrlRecordSize];
    rec.ToBytes(buf);
    ssize_t n = pwrite(fd_, buf, sizeof buf, 0);
    if (n < 0) {
      ch_.lastError = NstCtrlChannel::kBadDescriptor;
      return false;
    }
    if (n != kNstCtrlRecordSize) {
      ch_.lastError = NstCtrlChannel::kShortWrite;
      return false;
    }
    return true;
  }

 private:
  static struct flock Range(short type) {
    struct flock fl;
    // Clearing the structure also sets l_pid to 0, which open file description locks require.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = kNstCtrlRecordSize;
    return fl;
  }

  bool TryLock() {
    struct flock fl = Range(F_WRLCK);
    if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
      ofd_ = true;
      return true;
    }
    if (errno == EINVAL) {  // no open file description locks: the process-wide kind
      fl = Range(F_WRLCK);
      return fcntl(fd_, F_SETLK, &fl) == 0;
    }
    return false;
  }

  // The lock calls do not block, so waiting means trying again every 2 ms until lockWaitMs has
  // passed; with 0 there is just the first try. The steady clock keeps the wait independent of
  // changes to the system time.
  bool Lock() {
    if (TryLock()) return true;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(ch_.lockWaitMs);
    while (Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (TryLock()) return true;
    }
    return false;
  }

  NstCtrlChannel& ch_;
  int fd_ = -1;
  bool ofd_ = false;
};

}  // namespace

// Writes each field at a fixed offset, so the file does not depend on how the compiler lays out
// the struct. The three texts start at 24, 280 and 536 and end at 792, where the counter follows.
// Any byte no field covers is zero. FromBytes must use the same offsets.
void NstCtrlRecord::ToBytes(unsigned char* out) const {
  std::memset(out, 0, kNstCtrlRecordSize);
  PutI32(out + 0, pid);
  PutI32(out + 4, enginePid);
  PutI32(out + 8, reserved);
  out[12] = static_cast<unsigned char>(progress);
  std::memcpy(out + 13, pad, 3);
  PutI32(out + 16, command);
  PutI32(out + 20, status);
  for (int i = 0; i < 3; ++i) std::memcpy(out + 24 + 256 * i, text[i], 256);
  PutI32(out + 792, counter);
  std::memcpy(out + 796, engine, sizeof engine);
}

void NstCtrlRecord::FromBytes(const unsigned char* in) {
  pid = GetI32(in + 0);
  enginePid = GetI32(in + 4);
  reserved = GetI32(in + 8);
  progress = static_cast<std::int8_t>(in[12]);
  std::memcpy(pad, in + 13, 3);
  command = GetI32(in + 16);
  status = GetI32(in + 20);
  for (int i = 0; i < 3; ++i) std::memcpy(text[i], in + 24 + 256 * i, 256);
  counter = GetI32(in + 792);
  std::memcpy(engine, in + 796, sizeof engine);
}

void NstCtrlRecord::SetText(int i, std::string_view s) {
  if (i < 0 || i > 2) return;
  std::memset(text[i], 0, 256);
  // At most 255 bytes are copied into the cleared 256, so a terminating zero remains; a text of
  // 300 bytes loses its last 45.
  std::memcpy(text[i], s.data(), std::min<std::size_t>(s.size(), 255));
}

std::string NstCtrlRecord::Text(int i) const {
  if (i < 0 || i > 2) return {};
  // The length is bounded because bytes read from the file need not contain a terminating zero.
  return std::string(text[i], strnlen(text[i], 256));
}

// Numbers without a case, such as 2 and 3, give "Unknown nesting status 2." and the like, while
// the grouped ones give two blanks.
std::string NstStatusText(int status) {
  switch (status) {
    case 0: return "Task terminated successfully.";
    case 1: return "Auto nest in progress...";
    case 4: return "Failed retrieving nest.";
    case 5: return "Nest doesn't match constraints.";
    case 6: return "Bad nest file.";
    case 7: return "Failed saving nest file.";
    case 8: return "Impossible expected efficiency.";
    case 9: return "This is my best.";
    case 10: return "Can't get expected efficiency.";
    case 11: case 12: case 13: case 14: case 20: case 21: case 22: case 23: case 27: case 29:
    case 30:
      return "  ";
    case 15: return "No piece can fill these holes.";
    case 16: return "There are no holes.";
    case 17: return "No piece can fill this hole.";
    case 18: return "Front is already flat.";
    case 19: return "Stopped by user!";
    case 24: return "There are no large pieces";
    case 25: return "There are no small pieces";
    case 26: return "There are no marked pieces";
    case 28: return "Copies won't fit on table!";
    case 31: return "Failed retrieving marker.";
    default: return cformat::Format("Unknown nesting status %d.", status);
  }
}

// Signal 0 delivers nothing and only tests whether the process exists; EPERM means that it does
// but belongs to another user. Zero and negative numbers are turned away first because kill takes
// them as process groups.
bool NstProcessAlive(std::int32_t pid) {
  if (pid <= 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Reuses the folder's last separator, so "a\b" is extended with a backslash and "a/b" with a
// slash; a folder without any gets a slash.
std::string NstCtrlPath(const std::string& folder) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + kNstCtrlFileName;
  const std::size_t sep = folder.find_last_of("/\\");
  if (sep != std::string::npos) return folder + folder[sep] + kNstCtrlFileName;
  return folder + "/" + kNstCtrlFileName;
}

// folder must be an absolute path. The lock is held from reading the old record to writing the new
// one, so two processes cannot both find it free. Each failure leaves ch.path empty, so a later
// NstCtrlRemove cannot delete a file that another process owns.
bool NstCtrlCreate(NstCtrlChannel& ch, const std::string& folder) {
  ch.path.clear();
  ch.counter = 0;
  ch.lastError = NstCtrlChannel::kNone;
  if (folder.empty() || folder[0] != '/') {
    ch.lastError = NstCtrlChannel::kOpenFailed;
    return false;
  }
  ch.path = NstCtrlPath(folder);
  LockedRecord file(ch, O_RDWR | O_CREAT);
  if (!file.ok()) {
    ch.path.clear();
    return false;
  }
  // A record of this process, or of one that still runs, belongs to a nesting in
  // progress; a short record is what a crash during creation leaves.
  NstCtrlRecord old;
  if (file.Read(old) && (old.pid == static_cast<std::int32_t>(getpid()) || NstProcessAlive(old.pid))) {
    ch.lastError = NstCtrlChannel::kOwnedByLiveProcess;
    ch.path.clear();
    return false;
  }
  // Reading a new or short file has set kShortRead, which is no failure here.
  ch.lastError = NstCtrlChannel::kNone;
  NstCtrlRecord rec;
  rec.pid = static_cast<std::int32_t>(getpid());
  rec.counter = 0;
  // Written through the open record: NstCtrlWrite would open the file a second time and wait for
  // the lock held here.
  if (!file.Write(rec)) {
    ch.path.clear();
    return false;
  }
  ch.counter = 0;
  return true;
}

// Takes the path of the file itself, not its folder, and does not create it. Taking over the
// counter means that only later writes count as changes.
bool NstCtrlAttach(NstCtrlChannel& ch, const std::string& path) {
  ch.path = path;
  ch.lastError = NstCtrlChannel::kNone;
  NstCtrlRecord rec;
  LockedRecord file(ch, O_RDWR);
  if (!file.ok() || !file.Read(rec)) return false;
  ch.counter = rec.counter;
  return true;
}

void NstCtrlRemove(NstCtrlChannel& ch) {
  if (!ch.path.empty()) unlink(ch.path.c_str());
  ch.path.clear();
}

int NstCtrlRead(NstCtrlChannel& ch, NstCtrlRecord& rec) {
  LockedRecord file(ch, O_RDWR | O_CREAT);
  if (!file.ok() || !file.Read(rec)) return -1;
  ch.counter = rec.counter;
  return 0;
}

// Replaces the whole record with rec, including fields another process may have set since;
// NstCtrlUpdate keeps those. The unsigned addition lets the counter wrap from 2147483647 to
// -2147483648 without signed overflow, which is harmless as counters are compared only for
// equality.
int NstCtrlWrite(NstCtrlChannel& ch, NstCtrlRecord& rec) {
  LockedRecord file(ch, O_RDWR | O_CREAT);
  if (!file.ok()) return -1;
  rec.counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(ch.counter) + 1u);
  if (!file.Write(rec)) return -1;
  ch.counter = rec.counter;
  return 0;
}

// Gives 1 for a change, 0 for none and -1 for a failure, so the result must not be tested as a
// plain truth value. The channel's counter stays as it is, so a change is reported again until the
// record is read or written.
int NstCtrlChanged(NstCtrlChannel& ch) {
  NstCtrlRecord rec;
  LockedRecord file(ch, O_RDWR | O_CREAT);
  if (!file.ok() || !file.Read(rec)) return -1;
  return rec.counter != ch.counter ? 1 : 0;
}

// One lock covers reading, change and writing, so no other write falls between them. change must
// therefore be short and must not access the same record through these functions, which would wait
// for this lock. With 7 in the channel and 9 in the file, both become 10, so NstCtrlChanged will
// not report the write that made it 9.
int NstCtrlUpdate(NstCtrlChannel& ch, const std::function<void(NstCtrlRecord&)>& change) {
  NstCtrlRecord rec;
  LockedRecord file(ch, O_RDWR);
  if (!file.ok() || !file.Read(rec)) return -1;
  change(rec);
  rec.counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(rec.counter) + 1u);
  if (!file.Write(rec)) return -1;
  ch.counter = rec.counter;
  return 0;
}

int NstCtrlSetCommand(NstCtrlChannel& ch, int command) {
  return NstCtrlUpdate(ch, [command](NstCtrlRecord& rec) { rec.command = command; });
}
