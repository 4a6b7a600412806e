#include "links/serialport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "links/comxerror.h"
#include "links/portmap.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Waits at most ms for the line to become readable (or writable); false when the line
// hung up. Such a line answers every poll at once: the wait then sleeps so that no
// caller spins.
bool WaitLine(int fd, short events, int ms) {
  if (ms < 0) ms = 0;
  pollfd p{fd, events, 0};
  if (::poll(&p, 1, ms) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
  return true;
}

// An error that no later call can mend: the device is gone or the line hung up.
bool Ends(int err) { return err != EAGAIN && err != EWOULDBLOCK && err != EINTR; }

constexpr const char* kBinaryRefused =
    "ERROR: Attempting to send binary data while in secure mode.  Packet discarded, file download "
    "(if any) aborted...";

}  // namespace

CSerialPort::~CSerialPort() { Close(); }

BOOL CSerialPort::Open(short port, LONG baud, BYTE parity) {
  std::scoped_lock lock(txMutex_, rxMutex_);
  if (fd_.load() >= 0) {
    Record(ERROR_DEVICE_IN_USE);
    return FALSE;
  }
  DWORD error = 0;
  if (!PortDevicePath(port, path_, error)) {
    Record(error);
    return FALSE;
  }
  const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Record(static_cast<DWORD>(errno));
    return FALSE;
  }
  // Every failure from here on closes the device again: a port that did not open must
  // not count as open, or the next attempt is refused as "already open".
  const auto fail = [&](DWORD e) {
    ::close(fd);
    Record(e);
    return FALSE;
  };
  if (!::isatty(fd)) return fail(ERROR_NOT_SERIAL_DEVICE);
  // No sharing: a second program (or a second control) finds the device in use.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    return fail(errno == EWOULDBLOCK ? ERROR_DEVICE_IN_USE : static_cast<DWORD>(errno));
  TtyLine line;
  if (!TtyRead(fd, line)) return fail(static_cast<DWORD>(errno));

  DCB dcb;
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.Parity = parity;
  dcb.ByteSize = 8;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = 1;
  dcb.fParity = 1;
  dcb.fOutxCtsFlow = 1;
  dcb.fOutxDsrFlow = 1;
  dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
  dcb.fDsrSensitivity = 0;
  dcb.fNull = 1;
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.fAbortOnError = 1;
  // A terminal's own defaults (software flow control on) are not the device's: the
  // link is binary, paced by the hardware lines.
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.XonChar = line.xonChar;
  dcb.XoffChar = line.xoffChar;
  if (!ApplyDcb(fd, dcb)) return fail(static_cast<DWORD>(errno));

  TtyFlush(fd, true, false);
  rx_.clear();
  decoder_.Reset();
  errors_ = 0;
  counts_ = TtyErrorCounts{};
  TtyReadErrorCounts(fd, counts_);
  lost_ = 0;
  fd_ = fd;
  Record(0);
  return TRUE;
}

void CSerialPort::Close() {
  std::scoped_lock lock(txMutex_, rxMutex_);
  const int fd = fd_.exchange(-1);
  if (fd >= 0) ::close(fd);
  rx_.clear();
  decoder_.Reset();
}

void CSerialPort::Lose(DWORD error) {
  Record(error);
  if (error == EIO) errors_ |= CE_IOE;
  DWORD none = 0;
  lost_.compare_exchange_strong(none, error ? error : EIO);
}

BOOL CSerialPort::SetQueues(LONG in, LONG out) {
  if (in <= 0 || out <= 0) {
    Record(EINVAL);
    return FALSE;
  }
  return TRUE;
}

bool CSerialPort::ApplyDcb(int fd, const DCB& dcb) {
  if (dcb.BaudRate == 0 || dcb.BaudRate > 4000000 || dcb.ByteSize < 5 || dcb.ByteSize > 8 ||
      dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS) {
    errno = EINVAL;
    return false;
  }
  TtyLine line;
  line.baud = dcb.BaudRate;
  line.byteSize = dcb.ByteSize;
  line.parity = dcb.Parity;
  line.twoStopBits = dcb.StopBits != ONESTOPBIT;
  line.parityCheck = dcb.fParity;
  line.ctsFlow = dcb.fOutxCtsFlow;
  line.xonOut = dcb.fOutX;
  line.xonIn = dcb.fInX;
  line.xonChar = dcb.XonChar;
  line.xoffChar = dcb.XoffChar;
  if (!TtyApply(fd, line)) return false;
  // The modem lines are best effort: a pseudo-terminal has none.
  TtySetModemLines(fd, kTtyDtr, dcb.fDtrControl != DTR_CONTROL_DISABLE);
  if (!dcb.fOutxCtsFlow) TtySetModemLines(fd, kTtyRts, dcb.fRtsControl != RTS_CONTROL_DISABLE);
  dcb_ = dcb;
  dcb_.DCBlength = sizeof(DCB);
  discardNul_ = dcb.fNull;
  dsrFlow_ = dcb.fOutxDsrFlow;
  return true;
}

bool CSerialPort::SetDcb(const DCB& dcb) {
  std::scoped_lock lock(txMutex_, rxMutex_);
  const int fd = fd_.load();
  if (fd < 0) {
    Record(EBADF);
    return false;
  }
  if (!ApplyDcb(fd, dcb)) {
    Record(static_cast<DWORD>(errno));
    return false;
  }
  return true;
}

bool CSerialPort::DsrHolds(int fd) const {
  int bits = 0;
  return dsrFlow_.load() && TtyModemLines(fd, bits) && !(bits & kTtyDsr);
}

void CSerialPort::Pull(std::size_t want) {
  const int fd = fd_.load();
  if (fd < 0) {
    Record(EBADF);
    return;
  }
  BYTE raw[4096];
  std::vector<BYTE> decoded;
  // Reads go ahead in blocks (a byte-wise wait costs no call per byte); marks make the
  // raw stream longer than the data, and the budget keeps a flood of them from holding
  // the thread.
  std::size_t budget = 4 * want + sizeof raw;
  while (rx_.size() < want && budget > 0) {
    const std::size_t ask = budget < sizeof raw ? budget : sizeof raw;
    const ssize_t n = ::read(fd, raw, ask);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (Ends(errno)) Lose(static_cast<DWORD>(errno));
      return;
    }
    if (n == 0) {
      // Nothing arrived, or the line hung up (a read at its end gives nothing too).
      if (!WaitLine(fd, POLLIN, 0)) Lose(EIO);
      return;
    }
    budget -= static_cast<std::size_t>(n);
    decoded.clear();
    errors_ |= decoder_.Feed(raw, static_cast<std::size_t>(n), decoded, dcb_.fParity && dcb_.Parity);
    const bool dropNul = discardNul_.load();
    for (BYTE b : decoded)
      if (b || !dropNul) rx_.push_back(b);
  }
}

int CSerialPort::Read(void* buffer, int capacity) {
  if (!buffer || capacity < 2) return 0;
  std::lock_guard lock(rxMutex_);
  const std::size_t want = static_cast<std::size_t>(capacity - 1);
  Record(0);
  Pull(want);
  std::size_t n = rx_.size() < want ? rx_.size() : want;
  BYTE* out = static_cast<BYTE*>(buffer);
  for (std::size_t i = 0; i < n; ++i) out[i] = rx_[i];
  rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(n));
  return static_cast<int>(n);
}

int CSerialPort::NextByte() {
  std::lock_guard lock(rxMutex_);
  Pull(1);
  if (rx_.empty()) return -1;
  const BYTE b = rx_.front();
  rx_.pop_front();
  return b;
}

int CSerialPort::ReadByte() {
  const int b = NextByte();
  return b < 0 ? 0 : b;
}

int CSerialPort::PollByte() {
  const int b = NextByte();
  return b < 0 ? kNoByte : static_cast<int>(static_cast<signed char>(b));
}

int CSerialPort::WriteRawByte(BYTE b) {
  WritePlain(&b, 1);
  return 1;
}

int CSerialPort::Write(const void* data, int length) {
  if (!data || length <= 0) return 0;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  return packetMode_.load() ? WritePacket(bytes, length) : WritePlain(bytes, length);
}

int CSerialPort::WritePlain(const BYTE* data, int length) {
  std::lock_guard lock(txMutex_);
  const int fd = fd_.load();
  if (fd < 0) {
    Record(EBADF);
    return 0;
  }
  // The line may take 10 ms per byte; a write that the port does not take a byte of
  // for kWriteStallMs ends early all the same.
  const auto start = Clock::now();
  const long long budget = 10LL * length;
  auto lastProgress = start;
  bool full = false;
  int sent = 0;
  Record(0);
  while (sent < length) {
    if (MsSince(start) > budget || MsSince(lastProgress) >= kWriteStallMs) break;
    if (DsrHolds(fd)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    const ssize_t n = ::write(fd, data + sent, static_cast<std::size_t>(length - sent));
    if (n > 0) {
      sent += static_cast<int>(n);
      lastProgress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && Ends(errno)) {
      Lose(static_cast<DWORD>(errno));
      return sent;
    }
    full = true;
    if (!WaitLine(fd, POLLOUT, 10)) {
      Lose(EIO);
      return sent;
    }
  }
  // Running out of time counts as success with a short count; a queue that stayed
  // full is reported by the next status.
  if (sent < length && full) errors_ |= CE_TXFULL;
  return sent;
}

int CSerialPort::WaitAck() {
  const auto start = Clock::now();
  for (;;) {
    if (dispatchOne) dispatchOne();
    const int b = NextByte();
    switch (b) {
      case kAckGo:
      case kAckStart:
      case kAckRepeat:
      case kAckLeave:
        return b;
      default:
        break;
    }
    if (MsSince(start) > limits.ackTimeoutMs) return kAckRepeat;
    if (b < 0) WaitForInput(1);
  }
}

void CSerialPort::WaitForInput(int ms) {
  {
    std::lock_guard lock(rxMutex_);
    if (!rx_.empty()) return;
  }
  const int fd = fd_.load();
  if (fd >= 0)
    WaitLine(fd, POLLIN, ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int CSerialPort::WritePacket(const BYTE* data, int length) {
  for (int i = 0; i < length; ++i) {
    if (data[i] >= 0x80) {
      if (messageBox) messageBox(kBinaryRefused);
      return -1;
    }
  }
  std::lock_guard lock(txMutex_);
  std::uint32_t sum = 0;
  for (int i = 0; i < length; ++i) sum += static_cast<std::uint32_t>(data[i]) * (data[i] + 1u);
  const BYTE header[3] = {static_cast<BYTE>((sum >> 14) & 0x7F), static_cast<BYTE>((sum >> 7) & 0x7F),
                          static_cast<BYTE>(sum & 0x7F)};
  // A controller that keeps asking for the packet again (or stays silent) gets it a
  // bounded number of times; the write then fails as a refused one does.
  for (int tries = 0; tries < limits.maxTries; ++tries) {
    WriteRawByte(kAckStart);
    int reply = WaitAck();
    if (reply == kAckRepeat) continue;
    if (reply == kAckLeave) {
      packetMode_ = false;
      return length;
    }
    WritePlain(header, 3);
    WritePlain(data, length);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    WriteRawByte(kAckRepeat);
    reply = WaitAck();
    if (reply == kAckRepeat) continue;
    if (reply == kAckLeave) packetMode_ = false;
    return length;
  }
  Record(ETIMEDOUT);
  return -1;
}

bool CSerialPort::ClearError(DWORD* errors, COMSTAT* status) {
  const int fd = fd_.load();
  if (fd < 0) {
    Record(EBADF);
    return false;
  }
  int in = 0, out = 0;
  if (!TtyInQueue(fd, in) || !TtyOutQueue(fd, out)) {
    Record(static_cast<DWORD>(errno));
    return false;
  }
  DWORD bits = errors_.exchange(0);
  TtyErrorCounts now;
  if (TtyReadErrorCounts(fd, now)) {
    if (now.overrun != counts_.overrun) bits |= CE_OVERRUN;
    if (now.bufOverrun != counts_.bufOverrun) bits |= CE_RXOVER;
    counts_ = now;
  }
  COMSTAT stat;
  {
    std::lock_guard lock(rxMutex_);
    stat.cbInQue = static_cast<DWORD>(in) + static_cast<DWORD>(rx_.size());
  }
  stat.cbOutQue = static_cast<DWORD>(out);
  int lines = 0;
  if (TtyModemLines(fd, lines)) {
    if (dcb_.fOutxCtsFlow && !(lines & kTtyCts)) stat.fFlags |= COMSTAT_CTS_HOLD;
    if (dcb_.fOutxDsrFlow && !(lines & kTtyDsr)) stat.fFlags |= COMSTAT_DSR_HOLD;
  }
  if (errors) *errors = bits;
  if (status) *status = stat;
  return true;
}

int CSerialPort::Control(int code, void* arg) {
  DWORD* value = static_cast<DWORD*>(arg);
  switch (code) {
    case kInQueue:
    case kOutQueue:
    case kCtsClear:
    case kDsrClear: {
      DWORD errors = 0;
      COMSTAT stat;
      if (!ClearError(&errors, &stat)) return 0;
      if (code == kInQueue) return static_cast<int>(stat.cbInQue);
      if (code == kOutQueue) return static_cast<int>(stat.cbOutQue);
      if (code == kCtsClear) return (stat.fFlags & COMSTAT_CTS_HOLD) ? 0 : 1;
      return (stat.fFlags & COMSTAT_DSR_HOLD) ? 0 : 1;
    }
    case kPurgeInput:
    case kPurgeOutput: {
      std::lock_guard lock(rxMutex_);
      const int fd = fd_.load();
      if (fd < 0 || !TtyFlush(fd, code == kPurgeInput, code == kPurgeOutput))
        Record(fd < 0 ? EBADF : static_cast<DWORD>(errno));
      if (code == kPurgeInput) {
        rx_.clear();
        decoder_.Reset();
      }
      return 0;
    }
    case kHandshake: {
      DCB dcb = dcb_;
      const bool on = value && *value;
      dcb.fOutxCtsFlow = on;
      dcb.fOutxDsrFlow = on;
      dcb.fDtrControl = on ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_DISABLE;
      return SetDcb(dcb) ? 1 : 0;
    }
    case kDiscardNul: {
      DCB dcb = dcb_;
      dcb.fNull = value ? (*value & 1) : 0;
      SetDcb(dcb);
      return 0;
    }
    case kGetDcb:
      if (arg) *static_cast<DCB*>(arg) = dcb_;
      return 0;
    case kSetDcb:
      if (arg) SetDcb(*static_cast<const DCB*>(arg));
      return 0;
    default:
      return 0;
  }
}

CString CSerialPort::GetLastErrorText() const {
  CString text = SystemMessageText(lastError_.load());
  if (!path_.empty()) text += CString(" (") + path_.c_str() + ")";
  return text;
}
