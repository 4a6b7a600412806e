// File transfers: a job sent as it is (text lines or binary blocks), translated for the
// controller, or restarted from a break point. The start methods run on the control's
// thread and leave the work to one worker thread, which reaches the port only through
// requests (transferchannel.h) and ends every wait at a time-out.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "links/comxerror.h"
#include "links/jobchunks.h"
#include "links/nwccomxctrl.h"
#include "links/prejobtable.h"
#include "platform/cformat.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBinaryBlock = 127;
constexpr int kFileTypeProbe = 255;
constexpr unsigned kTranslateMode = 3;
constexpr unsigned kRestartMode = 259;
constexpr int kBreakPoint = 1;
// The translator's value codes the restart uses.
constexpr int kInfoCommandOffset = 10;
constexpr int kInfoRestartPoint = 14;
constexpr int kInfoRestartOutput = 15;
constexpr int kInfoBreakFlags = 31;

constexpr std::string_view kStandBy = "cls msg Stand By...\r";
constexpr std::string_view kSearching = "cls msg Searching...\r";
constexpr std::string_view kRestartWord = "ifmissing restart_xy : restart_xy drop fdrop fdrop 1 wchar ; \r";
constexpr std::string_view kRestartEnd = "2 restart_xy\r";

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

bool BreakReached(int status) { return (status >> 8) == TARVEX_BREAK_REACHED; }
// The translator's end: its own (0xFF) or output the control refused.
bool JobEnded(int status) { return (status & 0xFF) == 0xFF || ((status >> 8) & TARVEX_OUTPUT_REFUSED); }

}  // namespace

// --- on the control's thread ---

BOOL CNWCComXCtrl::IsSendingFile() {
  if (OnOwnThread()) ReapTransfer();
  return sending_.load() ? TRUE : FALSE;
}

CString CNWCComXCtrl::GetTransferError() const {
  std::lock_guard lock(errorMutex_);
  return transferError_;
}

void CNWCComXCtrl::NoteTransferError(const CString& why) {
  std::lock_guard lock(errorMutex_);
  if (transferError_.IsEmpty()) transferError_ = why;
}

// A worker that has ended is joined at once: it only has its last posts to make.
void CNWCComXCtrl::ReapTransfer() {
  if (!sending_.load() && worker_.joinable()) worker_.join();
}

void CNWCComXCtrl::StartTransfer(void (CNWCComXCtrl::*body)()) {
  ReapTransfer();
  {
    std::lock_guard lock(errorMutex_);
    transferError_.Empty();
  }
  // The events are cleared here, not by the worker: a cancel right after the start
  // must not be lost.
  stopTransfer_.ResetEvent();
  transferDone_.ResetEvent();
  settings_ = projectFile_.str();
  failed_ = false;
  stopped_ = false;
  lastTaken_ = Clock::now();
  ITimerHost* host = timer_.get();
  channel_.Open([this](TransferRequest& r) { HandleTransferRequest(r); },
                [host](std::function<void()> task) { host->Post(std::move(task)); });
  sending_ = true;
  worker_ = std::thread([this, body] {
    // The lowest priority of the process: the host stays responsive.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
    (this->*body)();
  });
}

void CNWCComXCtrl::HandleTransferRequest(TransferRequest& r) {
  switch (r.message) {
    case WM_XFER_PROGRESS:
      FireProgress(static_cast<short>(r.value));
      if (r.value == 100 && port_.IsPacketMode()) TimerOn();
      break;
    case WM_XFER_WRITE:
      r.result = WriteForTransfer(r.data, r.value != 0);
      break;
    case WM_XFER_QUERY: {
      DWORD argument = 0;
      r.result = port_.IsOpen() ? port_.Control(static_cast<int>(r.value), &argument) : 0;
      break;
    }
    case WM_XFER_WAITFOR:
      r.result = WaitText(r.data, r.value) ? 1 : 0;
      break;
    case WM_XFER_READTIMER:
      if (r.value)
        TimerOn();
      else
        TimerOff();
      break;
    case WM_XFER_READ: {
      const int capacity = r.value < 2 ? 2 : r.value > 4096 ? 4096 : static_cast<int>(r.value);
      std::string buffer(static_cast<std::size_t>(capacity), '\0');
      const int n = port_.IsOpen() ? port_.Read(buffer.data(), capacity) : 0;
      buffer.resize(static_cast<std::size_t>(n > 0 ? n : 0));
      r.data = std::move(buffer);
      r.result = n;
      break;
    }
    case WM_XFER_MESSAGE:
      ShowComXMessage(r.data.c_str());
      break;
  }
}

std::intptr_t CNWCComXCtrl::WriteForTransfer(std::string_view bytes, bool capture) {
  if (!port_.IsOpen()) {
    NoteTransferError(ComXErrorText(COMX_E_NOTOPEN));
    return -1;
  }
  if (capture) {
    std::lock_guard lock(writeMutex_);
    outputCapture_.Write(bytes);
  }
  const int written = port_.Write(bytes.data(), static_cast<int>(bytes.size()));
  if (const DWORD lost = port_.LineLost()) {
    NoteTransferError("The port's line ended: " + SystemMessageText(lost));
    return -1;
  }
  if (written < 0 && port_.GetLastError() == ETIMEDOUT)
    NoteTransferError("The controller did not acknowledge a packet.");
  return written;
}

void CNWCComXCtrl::ReadPreJobTable() {
  port_.Write(kPreJobTableQuery.data(), static_cast<int>(kPreJobTableQuery.size()));
  port_.Write(kPreJobTableAsk.data(), static_cast<int>(kPreJobTableAsk.size()));
  Sleep(200);
  PreJobTable table;
  const auto start = Clock::now();
  for (;;) {
    const int b = port_.PollByte();
    if (b != CSerialPort::kNoByte) {
      if (table.Feed(static_cast<BYTE>(b))) break;
      continue;
    }
    if (port_.LineLost() || MsSince(start) > transferLimits.answerMs) break;
    port_.WaitForInput(10);
  }
  if (!table.Complete()) {
    TimerOn();
    ThrowComXError(COMX_E_NORESPONSE,
                   table.Overflow()
                       ? CString(cformat::Format("The controller's pre-job table did not end within %zu bytes.",
                                                 PreJobTable::kMaxBytes).c_str())
                       : CString(cformat::Format("The controller sent no pre-job table within %d ms.",
                                                 transferLimits.answerMs).c_str()));
  }
  options_ = table.Text();
}

void CNWCComXCtrl::OpenJob(const char* FileName) {
  int error = 0;
  if (!transferFile_.Open(FileName, error))
    ThrowComXError(COMX_E_OPENPORT, cformat::Format("Open error (%d) on file %s", error, FileName ? FileName : "").c_str());
}

int CNWCComXCtrl::JobFileType() {
  char probe[kFileTypeProbe];
  const std::size_t n = transferFile_.Read(probe, sizeof probe);
  transferFile_.Seek(0);
  return TarvexGetFileType(probe, static_cast<int>(n));
}

BOOL CNWCComXCtrl::SendFile(const char* FileName, BOOL IsBinary) {
  RequireOpen();
  if (IsSendingFile()) ThrowComXError(COMX_E_TRANSFERRUNNING);
  if (IsBinary && port_.IsPacketMode()) ThrowComXError(COMX_E_BINARYSECURE);
  int error = 0;
  if (!transferFile_.Open(FileName, error))
    ThrowComXError(COMX_E_FILE, SystemMessageText(static_cast<DWORD>(error)) + " (" + (FileName ? FileName : "") + ")");
  // The acknowledge bytes of packet mode are the transfer's, not the tick's.
  if (port_.IsPacketMode()) TimerOff();
  binary_ = IsBinary;
  StartTransfer(&CNWCComXCtrl::SendFileThread);
  return TRUE;
}

// What a translation and a restart do first: the controller to its native interpreter,
// its pre-job table, then the job opened and its type found (the job's own: a restart
// need not follow a translation of the same control).
void CNWCComXCtrl::PrepareTranslation(const char* FileName) {
  TimerOff();
  Sleep(100);
  GoNative();
  TimerOff();
  ReadPreJobTable();
  TimerOn();
  OpenJob(FileName);
  fileType_ = JobFileType();
  if (fileType_ == TARVEX_FILE_UNKNOWN) {
    transferFile_.Close();
    ThrowComXError(COMX_E_FILETYPE);
  }
  if (port_.IsPacketMode()) TimerOff();
}

BOOL CNWCComXCtrl::TranslateFile(const char* FileName) {
  RequireOpen();
  if (IsSendingFile()) ThrowComXError(COMX_E_TRANSFERRUNNING);
  PrepareTranslation(FileName);
  StartTransfer(&CNWCComXCtrl::TranslateFileThread);
  return TRUE;
}

BOOL CNWCComXCtrl::RestartFile(const char* FileName, BOOL /*IsBinary*/, double X, double Y, double Tolerance) {
  RequireOpen();
  if (IsSendingFile()) ThrowComXError(COMX_E_TRANSFERRUNNING);
  port_.Write(kStandBy.data(), static_cast<int>(kStandBy.size()));
  PrepareTranslation(FileName);
  restartXY_[0] = X;
  restartXY_[1] = Y;
  tolerance_ = Tolerance;
  port_.Write(kSearching.data(), static_cast<int>(kSearching.size()));
  StartTransfer(&CNWCComXCtrl::RestartFileThread);
  return TRUE;
}

void CNWCComXCtrl::CancelFileTransfer() {
  if (!IsSendingFile()) return;
  stopTransfer_.SetEvent();
  // The worker may be waiting for a request of its own: they run between the slices.
  for (int slice = 0;; ++slice) {
    if (slice >= 52) ThrowComXError(COMX_E_CANCEL);
    const auto start = Clock::now();
    bool done = false;
    while (!done && MsSince(start) < 100) {
      channel_.RunPending();
      done = transferDone_.Lock(2);
    }
    if (done) break;
    if (timer_) timer_->DispatchOne();
  }
  if (worker_.joinable()) worker_.join();
  // A cancelled transfer ends without an error of its own.
  std::lock_guard lock(errorMutex_);
  transferError_.Empty();
}

// --- on the worker thread ---

bool CNWCComXCtrl::Request(TransferRequest& request) {
  if (channel_.Send(request, transferLimits.requestMs)) return true;
  if (channel_.IsOpen()) TransferFailed("The control's thread did not answer the transfer.");
  failed_ = true;
  return false;
}

std::intptr_t CNWCComXCtrl::TransferWrite(std::string_view bytes, bool capture) {
  TransferRequest r{WM_XFER_WRITE, capture ? 1 : 0, std::string(bytes)};
  if (!Request(r)) return -1;
  // A refused write ends the transfer (packet mode has told the user why).
  if (r.result < 0) failed_ = true;
  return r.result;
}

void CNWCComXCtrl::TransferProgress(short percent, bool wait) {
  TransferRequest r{WM_XFER_PROGRESS, percent};
  if (wait)
    Request(r);
  else
    channel_.Post(r);
}

// A stop request is taken once; the transfer remembers it.
bool CNWCComXCtrl::TransferStopped() {
  if (stopped_.load() || failed_.load()) return true;
  if (!stopTransfer_.Lock(0)) return false;
  stopped_ = true;
  return true;
}

void CNWCComXCtrl::TransferFailed(const CString& why) {
  NoteTransferError(why);
  failed_ = true;
}

void CNWCComXCtrl::FinishTransfer() {
  transferFile_.Close();
  const CString error = GetTransferError();
  // From here on the worker waits for nothing: the control's thread may be joining it.
  sending_ = false;
  if (!error.IsEmpty()) channel_.Post(TransferRequest{WM_XFER_MESSAGE, 0, error.str()});
  TransferProgress(100, false);
  transferDone_.SetEvent();
}

void CNWCComXCtrl::SendFileThread() {
  TransferProgress(-1, true);
  const long long length = transferFile_.Length();
  std::string block;
  for (bool more = true; more && !TransferStopped();) {
    if (binary_) {
      block.resize(kBinaryBlock);
      block.resize(transferFile_.Read(block.data(), kBinaryBlock));
      more = block.size() == kBinaryBlock;
    } else {
      std::string line;
      const JobFile::LineResult got = transferFile_.ReadLine(line);
      if (got == JobFile::kTooLong || got == JobFile::kReadError) {
        TransferFailed(got == JobFile::kTooLong
                           ? cformat::Format("A line of the file is longer than %zu characters.", JobFile::kMaxLine).c_str()
                           : "The file could not be read to its end.");
        break;
      }
      more = got == JobFile::kLine;
      // The last write is an empty line: a text transfer ends with "\n".
      block = ShapeSendLine(line);
    }
    // What the port did not take is sent again from where it stopped, after the line
    // is clear; a port that takes nothing for the stall limit ends the transfer.
    const auto stalled = [this] {
      if (MsSince(lastTaken_) <= transferLimits.stallMs) return false;
      TransferFailed(cformat::Format("The controller took no data for %d ms.", transferLimits.stallMs).c_str());
      return true;
    };
    std::string_view rest = block;
    while (!rest.empty()) {
      const std::intptr_t r = TransferWrite(rest, false);
      if (r < 0) {
        more = false;
        break;
      }
      if (r > 0) lastTaken_ = Clock::now();
      if (static_cast<std::size_t>(r) >= rest.size()) break;
      rest.remove_prefix(static_cast<std::size_t>(r));
      // Ten polls in a row must find the line clear to send.
      bool go = true;
      for (int clear = 0; clear < 10 && go;) {
        if (TransferStopped() || stalled()) {
          go = false;
          break;
        }
        Sleep(10);
        TransferRequest q{WM_XFER_QUERY, CSerialPort::kCtsClear};
        if (!Request(q)) go = false;
        clear = q.result ? clear + 1 : 0;
      }
      if (!go) {
        more = false;
        break;
      }
    }
    TransferProgress(TransferPercent(transferFile_.Position(), length), false);
  }
  FinishTransfer();
}

intptr_t CNWCComXCtrl::TranslatorNotify(TarvexHost* host, const TarvexNotify* record) {
  auto* self = static_cast<CNWCComXCtrl*>(host->user);
  if (!record || record->code != TARVEX_NOTIFY_OUTPUT || record->subcode != TARVEX_OUTPUT_BYTES) return 0;
  return self->TranslatorOutput(record->data, record->count);
}

void CNWCComXCtrl::TranslatorSleep(TarvexHost* host, int ms) {
  auto* self = static_cast<CNWCComXCtrl*>(host->user);
  // A pause between partial hand-overs ends early for a stop, which the next output takes.
  const auto start = Clock::now();
  while (MsSince(start) < ms && !self->stopTransfer_.IsSet() && !self->failed_.load()) Sleep(ms < 5 ? ms : 5);
}

intptr_t CNWCComXCtrl::TranslatorOutput(const char* data, int count) {
  if (failed_.load() || !data || count <= 0) return -1;
  // A stop request is taken by the next output, which the translator then abandons; the
  // job's end line still goes out after it.
  if (stopTransfer_.Lock(0)) {
    stopped_ = true;
    return -1;
  }
  const std::intptr_t r = TransferWrite(std::string_view(data, static_cast<std::size_t>(count)), true);
  if (r < 0) return -1;
  if (r > 0) {
    lastTaken_ = Clock::now();
    return r;
  }
  if (MsSince(lastTaken_) > transferLimits.stallMs) {
    TransferFailed(cformat::Format("The controller took no data for %d ms.", transferLimits.stallMs).c_str());
    return -1;
  }
  return 0;
}

TarvexContext* CNWCComXCtrl::StartTranslator(TarvexHost& host, unsigned mode) {
  TarvexContext* job = TarvexStart(TARVEX_SOURCE_TEXT, &host, settings_.c_str(), fileType_, options_.c_str(), mode);
  if (!job) TransferFailed("The translator could not start the job.");
  return job;
}

// Steps the translator through the job, chunk by chunk, until its end, a stop or a
// failure; atBreak answers a restart point: how far back the job goes on (-1 ends it).
void CNWCComXCtrl::TranslateJob(TarvexContext* job, const std::function<long long()>& atBreak) {
  JobChunks chunks(transferFile_, fileType_ == TARVEX_FILE_NC);
  for (bool last = false; !last && !TransferStopped();) {
    TransferProgress(TransferPercent(transferFile_.Position(), transferFile_.Length()), true);
    if (!chunks.Read()) {
      TransferFailed(chunks.Error().c_str());
      return;
    }
    int consumed = chunks.Length();
    const int status = TarvexStep(job, chunks.Data(), &consumed);
    if (JobEnded(status)) return;
    long long back = 0;
    if (atBreak && BreakReached(status) && (back = atBreak()) < 0) return;
    const JobChunks::Outcome next = chunks.Consumed(consumed, (status >> 8) != 0, back);
    if (next == JobChunks::kStuck || next == JobChunks::kFileError) TransferFailed(chunks.Error().c_str());
    last = next != JobChunks::kGoOn;
  }
}

void CNWCComXCtrl::TranslateFileThread() {
  TransferProgress(-1, true);
  TarvexHost host{&CNWCComXCtrl::TranslatorNotify, &CNWCComXCtrl::TranslatorSleep, this};
  if (JobFileType() == TARVEX_FILE_UNKNOWN) {
    TransferFailed("ERROR: Unknown file type!");
  } else if (TarvexContext* job = StartTranslator(host, kTranslateMode)) {
    TranslateJob(job, nullptr);
    TarvexEnd(job);
  }
  FinishTransfer();
}

void CNWCComXCtrl::RestartFileThread() {
  TransferProgress(-1, true);
  TarvexHost host{&CNWCComXCtrl::TranslatorNotify, &CNWCComXCtrl::TranslatorSleep, this};
  TarvexContext* job = StartTranslator(host, kRestartMode);
  if (!job) {
    FinishTransfer();
    return;
  }
  TarvexBreakSet(job, kBreakPoint, kRestartMode);
  TarvexBreakXYZ(job, 3, restartXY_);
  // The caller's tolerance, when it gave one, in place of the translator's own.
  TarvexBreakTolerance(job, tolerance_);
  TransferWrite(kRestartWord, false);

  const auto readTimer = [this](bool on) {
    TransferRequest r{WM_XFER_READTIMER, on ? 1 : 0};
    Request(r);
  };
  TranslateJob(job, [&]() -> long long {
    readTimer(false);
    const double y = TarvexGetSetInfo(job, kInfoRestartPoint, 1.0);
    const double x = TarvexGetSetInfo(job, kInfoRestartPoint, 0.0);
    TransferWrite(cformat::Format("1 %f %f restart_xy\r", x, y), false);
    const char answer = RestartAnswer();
    if (answer == 0 && !TransferStopped()) TransferFailed("The controller did not answer the restart point.");
    if (answer != 'Y' && answer != 'N') {
      TarvexBreakSet(job, 0, kTranslateMode);
      readTimer(true);
      return -1;
    }
    long long back = 0;
    if (answer == 'Y') {
      TarvexBreakSet(job, 0, kTranslateMode);
      TarvexGetSetInfo(job, kInfoRestartOutput, 1.0);
      back = static_cast<long long>(TarvexGetSetInfo(job, kInfoCommandOffset, 0.0));
    }
    readTimer(true);
    return back;
  });
  if (static_cast<int>(TarvexGetSetInfo(job, kInfoBreakFlags, 0.0)) != 0 && !failed_.load())
    TransferWrite(kRestartEnd, false);
  TarvexEnd(job);
  FinishTransfer();
}

// The controller answers a restart point with 0x01, then 'Y' or 'N', each in its own
// time; 0 when no answer came within the limit.
char CNWCComXCtrl::RestartAnswer() {
  TransferRequest wait{WM_XFER_WAITFOR, transferLimits.answerMs, "\x01"};
  if (!Request(wait) || !wait.result) return 0;
  const auto start = Clock::now();
  while (!TransferStopped() && MsSince(start) <= transferLimits.answerMs) {
    TransferRequest read{WM_XFER_READ, 5};
    if (!Request(read)) return 0;
    if (!read.data.empty()) return read.data[0];
    Sleep(10);
  }
  return 0;
}
