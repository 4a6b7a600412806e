#include "links/nwccomxctrl.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "links/comxerror.h"

namespace {

constexpr LONG kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,   14400,
                               19200, 28800, 38400, 56000, 57600, 115200, 128000, 256000};

using Clock = std::chrono::steady_clock;

}  // namespace

bool CNWCComXCtrl::Capture::Open(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return false;
  // Not shared: the lock comes before the truncation, so a file another capture holds
  // is left whole.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return false;
  }
  Close();
  fd_ = fd;
  return true;
}

void CNWCComXCtrl::Capture::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void CNWCComXCtrl::Capture::Write(std::string_view bytes) {
  if (fd_ < 0 || bytes.empty()) return;
  const std::string text = CaptureText(bytes);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A capture that cannot be written (a full disk) must not stop the link.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

CNWCComXCtrl::CNWCComXCtrl() : owner_(std::this_thread::get_id()) {
  ++live_;
  port_.messageBox = [](const char* text) { ShowComXMessage(text); };
  port_.dispatchOne = [this] {
    if (timer_) timer_->DispatchOne();
  };
}

CNWCComXCtrl::~CNWCComXCtrl() {
  // A transfer still running is stopped: its requests are refused from here on, so it
  // ends at its next one and the thread is joined before anything it uses goes.
  stopTransfer_.SetEvent();
  channel_.Close();
  if (worker_.joinable()) worker_.join();
  if (timer_) timer_->StopTimer();
  port_.Close();
  --live_;
}

void CNWCComXCtrl::SetTimerHost(std::unique_ptr<ITimerHost> host) {
  if (timer_) timer_->StopTimer();
  timer_ = std::move(host);
  if (timer_) timer_->Bind([this] { OnTimer(); });
}

void CNWCComXCtrl::TimerOn() {
  if (timer_) timer_->StartTimer(kReadTimerMs);
}

void CNWCComXCtrl::TimerOff() {
  if (timer_) timer_->StopTimer();
}

void CNWCComXCtrl::Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void CNWCComXCtrl::RequireOpen() const {
  if (!port_.IsOpen()) ThrowComXError(COMX_E_NOTOPEN);
}

// Properties

void CNWCComXCtrl::SetPort(short Port) {
  if (Port < 1 || Port > 4) ThrowComXError(COMX_E_BADPORT);
  port_number_ = Port;
  SetModifiedFlag();
}

void CNWCComXCtrl::SetBaud(LONG Baud) {
  if (std::find(std::begin(kBaudRates), std::end(kBaudRates), Baud) == std::end(kBaudRates))
    ThrowComXError(COMX_E_BADBAUD);
  baud_ = Baud;
  SetModifiedFlag();
}

void CNWCComXCtrl::SetParity(short Parity) {
  if (Parity < 0 || Parity > 2) ThrowComXError(COMX_E_BADPARITY);
  parity_ = Parity;
  SetModifiedFlag();
}

void CNWCComXCtrl::SetProjectFile(const char* ProjectFile) {
  projectFile_ = ProjectFile ? ProjectFile : "";
  SetModifiedFlag();
}

float CNWCComXCtrl::GetTranslatorVersion() const {
  TarvexVersionInfo info{sizeof(TarvexVersionInfo), 0, 0, 0, 0};
  TarvexDllGetVersion(&info);
  return static_cast<float>(info.major) + static_cast<float>(info.minor) / 100.0f;
}

void CNWCComXCtrl::SetReadBufferSize(LONG Size) {
  // A tick reads ReadBufferSize - 2 bytes: a smaller size would read nothing, ever.
  if (Size < kMinReadBufferSize) ThrowComXError(CTL_E_INVALIDPROPERTYVALUE);
  readBufferSize_ = Size;
  if (port_.IsOpen()) port_.SetQueues(readBufferSize_, writeBufferSize_);
  SetModifiedFlag();
}

void CNWCComXCtrl::SetWriteBufferSize(LONG Size) {
  writeBufferSize_ = Size;
  if (port_.IsOpen()) port_.SetQueues(readBufferSize_, writeBufferSize_);
  SetModifiedFlag();
}

// Open, close, write

BOOL CNWCComXCtrl::Open() {
  SetPort(port_number_);
  SetBaud(baud_);
  SetParity(parity_);
  if (port_.IsOpen()) ThrowComXError(COMX_E_ALREADYOPEN);
  if (!timer_) {
    SetTimerHost(MakeTimerHost());
    if (!timer_) ThrowComXError(COMX_E_NOWINDOW);
  }
  if (!port_.Open(port_number_, baud_, static_cast<BYTE>(parity_)))
    ThrowComXError(COMX_E_OPENPORT, port_.GetLastErrorText());
  port_.SetQueues(readBufferSize_, writeBufferSize_);
  TimerOn();
  return IsOpen();
}

void CNWCComXCtrl::Close() {
  RequireOpen();
  port_.Close();
}

LONG CNWCComXCtrl::WriteThrough(const char* data, LONG size) {
  if (!data || size <= 0) return 0;
  // The text ends at its terminator: a size beyond it is never read.
  const LONG n = static_cast<LONG>(strnlen(data, static_cast<std::size_t>(size)));
  std::lock_guard lock(writeMutex_);
  outputCapture_.Write(std::string_view(data, static_cast<std::size_t>(n)));
  // The packet exchange reads the controller's replies itself; the tick must not take
  // them meanwhile.
  const bool holdTimer = port_.IsPacketMode() && OnOwnThread() && timer_ && timer_->IsTimerRunning();
  if (holdTimer) TimerOff();
  const int written = port_.Write(data, static_cast<int>(n));
  if (holdTimer) TimerOn();
  return written;
}

LONG CNWCComXCtrl::Write(const char* Data, LONG Size) {
  RequireOpen();
  if (IsSendingFile()) return 0;
  return WriteThrough(Data, Size);
}

BOOL CNWCComXCtrl::WriteAndWait(const char* Data, LONG Size, LONG /*TimeOut*/) {
  RequireOpen();
  return WriteThrough(Data, Size);
}

BOOL CNWCComXCtrl::WaitFor(const char* Data, LONG TimeOut) {
  TimerOff();
  // A wait never lasts for ever: no time-out means the control's longest wait.
  const BOOL seen = WaitText(Data ? Data : "", TimeOut > 0 ? 1000LL * TimeOut : waitLimitMs_) ? TRUE : FALSE;
  TimerOn();
  return seen;
}

bool CNWCComXCtrl::WaitText(std::string_view want, long long limitMs) {
  const auto start = Clock::now();
  // Only the tail that may still start a match is kept, however much the line sends.
  std::string seen;
  while (seen.find(want) == std::string::npos) {
    // A line that keeps sending other bytes ends the wait as well as a silent one, and a
    // line that ended can send nothing more.
    if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() > limitMs ||
        port_.LineLost())
      return false;
    if (timer_) timer_->DispatchOne();
    const int b = port_.ReadByte();
    if (b) {
      seen += static_cast<char>(b);
      if (seen.size() > want.size() + 256) seen.erase(0, seen.size() - want.size());
    } else {
      port_.WaitForInput(1);
    }
  }
  return true;
}

// Captures and line state

BOOL CNWCComXCtrl::CaptureInput(const char* FileName) {
  RequireOpen();
  if (!FileName || !*FileName) {
    inputCapture_.Close();
    return TRUE;
  }
  if (!inputCapture_.Open(FileName))
    ThrowComXError(COMX_E_OPENPORT, SystemMessageText(static_cast<DWORD>(errno)) + " (" + FileName + ")");
  return TRUE;
}

BOOL CNWCComXCtrl::CaptureOutput(const char* FileName) {
  RequireOpen();
  std::lock_guard lock(writeMutex_);
  if (!FileName || !*FileName) {
    outputCapture_.Close();
    return TRUE;
  }
  return outputCapture_.Open(FileName) ? TRUE : FALSE;
}

short CNWCComXCtrl::IsCapturing() {
  return static_cast<short>((inputCapture_.IsOpen() ? 1 : 0) | (outputCapture_.IsOpen() ? 2 : 0));
}

void CNWCComXCtrl::GetStatus(COMSTAT* pComStatus, DWORD* Errors) {
  RequireOpen();
  DWORD errors = 0;
  COMSTAT stat;
  if (!port_.ClearError(&errors, &stat)) ThrowComXError(COMX_E_GETCOMMSTATE, port_.GetLastErrorText());
  if (pComStatus) *pComStatus = stat;
  if (Errors) *Errors = errors;
}

void CNWCComXCtrl::GetDCB(DCB* pDCB) {
  RequireOpen();
  if (!pDCB) ThrowComXError(COMX_E_GETDCB, SystemMessageText(EINVAL));
  *pDCB = port_.GetDcb();
}

void CNWCComXCtrl::SetDCB(const DCB* pDCB) {
  RequireOpen();
  if (!pDCB) ThrowComXError(COMX_E_SETDCB, SystemMessageText(EINVAL));
  if (!port_.SetDcb(*pDCB)) ThrowComXError(COMX_E_SETDCB, port_.GetLastErrorText());
  baud_ = static_cast<LONG>(pDCB->BaudRate);
  parity_ = pDCB->Parity;
}

// Packet mode

BOOL CNWCComXCtrl::EnterSecureMode() {
  RequireOpen();
  if (port_.IsPacketMode()) return FALSE;
  port_.WriteRawByte(0x82);
  const BOOL entered = WaitFor("\x80", 2);
  port_.SetPacketMode(entered);
  return entered;
}

BOOL CNWCComXCtrl::ExitSecureMode() {
  RequireOpen();
  port_.WriteRawByte(0x8C);
  if (!WaitFor("\x88", 2)) return FALSE;
  port_.SetPacketMode(false);
  return TRUE;
}

// The receive tick and events

void CNWCComXCtrl::OnTimer() {
  TimerOff();
  const LONG want = std::clamp<LONG>(readBufferSize_ - 2, 1, kMaxReadChunk);
  std::vector<BYTE> buffer(static_cast<std::size_t>(want) + 1);
  const int n = port_.Read(buffer.data(), static_cast<int>(buffer.size()));
  if (n > 0) {
    RxTarget target(*this);
    DeliverReceived(buffer.data(), static_cast<std::size_t>(n), target);
  }
  // A line that ended stays so: the port is closed and its hosts are told, once.
  if (const DWORD lost = port_.LineLost(); lost && port_.IsOpen()) {
    port_.Close();
    FirePortClosed(static_cast<LONG>(lost));
    return;
  }
  TimerOn();
}

void CNWCComXCtrl::Advise(INWCComXEvents* sink) {
  if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void CNWCComXCtrl::Unadvise(INWCComXEvents* sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

// A sink may add or remove sinks while it handles an event.
void CNWCComXCtrl::FireRXChars(const std::string& text) {
  const auto sinks = sinks_;
  for (INWCComXEvents* s : sinks) s->RXChars(text.c_str(), static_cast<LONG>(text.size()));
}

void CNWCComXCtrl::FireRXNull() {
  const auto sinks = sinks_;
  for (INWCComXEvents* s : sinks) s->RXNull();
}

void CNWCComXCtrl::FirePortClosed(LONG error) {
  const auto sinks = sinks_;
  for (INWCComXEvents* s : sinks) s->PortClosed(error);
}

void CNWCComXCtrl::FireProgress(short percent) {
  const auto sinks = sinks_;
  for (INWCComXEvents* s : sinks) s->ProgressUpdate(percent);
}
