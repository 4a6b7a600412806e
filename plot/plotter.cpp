/*
 * Runs a plot job's life around a dialect: open the output, push command lines to it, track head
 * and position, close it and end the worker thread. A line goes from Send or SendFormat through
 * SendPltrCmd, which takes the send lock, to SendLocked, which loops until the port has taken it
 * or the job is cancelled. Write failures end in OutputLost, which keeps the reason for other
 * threads. TVCOpenPlotter must come before the first line, as sending without an output answers
 * -1. Many plotting operations here do nothing and answer 0 until a dialect overrides them.
 */
#include "plot/plotter.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include "model/material.h"
#include "platform/cformat.h"
#include "plot/plotlist.h"

IMPLEMENT_DYNAMIC(Plotter, CObject)

namespace {

void DefaultMessage(const char* text, unsigned) { std::fprintf(stderr, "%s\n", text); }

constexpr const char* kCancelLine = "#Cancel";

// Compares the first seven characters only, so the line still matches once CR LF is appended; a
// shorter line never does.
bool IsCancelLine(const CString& line) { return line.str().compare(0, 7, kCancelLine) == 0; }

// How long a "#Cancel" keeps offering itself to a port that takes nothing.
constexpr int kCancelRetries = 100;
// With 100 retries, a cancel that makes no progress gives up after about one second.
constexpr auto kRetryPause = std::chrono::milliseconds(10);

}  // namespace

Plotter::SerialOpener Plotter::OpenSerial;
Plotter::MessageFn Plotter::ShowMessage = &DefaultMessage;

Plotter::Plotter(const Plotter* source)
    : m_Blades(source ? &source->m_Blades : nullptr), m_Devices(source ? &source->m_Devices : nullptr) {
  if (!source) return;
  m_S = source->m_S;
  m_bNoHandshake = source->m_bNoHandshake;
  m_bKalixHandshake = source->m_bKalixHandshake;
}

Plotter::~Plotter() { StopWorker(); }

void Plotter::StopWorker() {
  if (!m_pWorker) return;
  // Every wait of the worker ends on these.
  m_evCancel.SetEvent();
  // Cancel is set before these, so a worker woken by one of them already finds the job cancelled.
  // All are manual reset and stay set after the join.
  m_evFinished.SetEvent();
  m_evPosition.SetEvent();
  m_evDigitized.SetEvent();
  JoinWorker();
}

// The virtual operations' base behaviour.

int Plotter::ClosePlotter() {
  m_evStart.ResetEvent();
  m_evOnline.ResetEvent();
  m_bPlotting = false;
  int result = 0;
  // Only a log file is closed here; a serial port stays open until DestroyCommunicator or a
  // replacement.
  if (m_pOutput && IsLogFilePort()) {
    std::lock_guard<std::mutex> lock(m_SendMutex);
    if (!m_pOutput->Close()) {
      // OutputLost runs with the send lock held, so it must never take that lock itself.
      OutputLost(m_pOutput->Error());
      result = -1;
    }
    m_pOutput.reset();
  }
  return result;
}

int Plotter::Comment(const CString&) { return 0; }

int Plotter::DrillHole(const point2d& p) { return MoveTo(p); }

int Plotter::EndTable() {
  AddStatus("Reached end of table");
  // An image ends with its last frame only.
  if (IsMultipleImagesMode() && !m_bEndingFrame) {
    ++m_nImageCounter;
    const int n = m_nImageCounter;
    WithStatus([n](PlotStatus& s) {
      // The counter starts at 1: with three images, the first end shows 2, the second 3, and the
      // third counts to 4 and shows nothing.
      if (n <= s.GetImageCount()) s.ShowImageNumber(n);
    });
  }
  // No cutter will answer "ENDTABLE": the job stands in for it.
  if ((IsLogFilePort() || m_bNoHandshake) && !IsCancelled()) PostStatus(kMsgEndTable);
  return 0;
}

int Plotter::FrameEndTable() {
  // A member flag, because EndTable is virtual and takes no argument; it has to drop again or the
  // next real image would not be counted.
  m_bEndingFrame = true;
  const int result = EndTable();
  m_bEndingFrame = false;
  return result;
}

bool Plotter::IsMultipleImagesMode() const {
  return m_nPlotMode == PLOT_MULTIPLE_IMAGES || m_nPlotMode == PLOT_MATERIAL_FROM_COPY_PLOT ||
         m_nPlotMode == PLOT_MATERIAL_FROM_COPY_CUT;
}

double Plotter::GetFrameLength() const {
  const double f = m_S.frameLength;
  if (!std::isfinite(f) || f == 0.0) return 144.0;
  return f < 12.0 ? 12.0 : f;
}

int Plotter::GetXY() { return 0; }

int Plotter::Home() {
  DeviceUp();
  const int result = SelectDevice(0);
  SetFeedrate(m_dMoveRate);
  return result;
}

int Plotter::MoveTo(const point2d& p) {
  // Measured before SetCurrentPos overwrites the old position: going from (0, 0) to (3, 4) adds 5.
  AddSlewDist(m_CurrentPos.DistanceTo(p));
  SetCurrentPos(p);
  return 0;
}

int Plotter::PlotPoly(const CPoly&, bool) { return 0; }
int Plotter::PlotEArc(EArc&) { return 0; }
int Plotter::PlotEBezier(EBezier&) { return 0; }
int Plotter::PlotEEllipse(EEllipse&) { return 0; }
int Plotter::PlotELine(ELine&) { return 0; }
int Plotter::PlotSpline(const CPoly&) { return 0; }

namespace {

// A steady clock, so setting the system time cannot stretch or shorten the silence measured from
// it.
long long SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int Plotter::ProcessMsg(CString line) {
  // Stamped before parsing, so even a line no handler understands counts as a sign of life.
  m_LastReplyMs = SteadyMs();
  return m_ReplyHandler ? m_ReplyHandler(*this, line) : 0;
}

long long Plotter::MsSinceLastReply() const { return SteadyMs() - m_LastReplyMs.load(); }

CString Plotter::GetOutputError() const {
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  return m_OutputError;
}

void Plotter::OutputLost(const CString& why) {
  {
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    // The first reason of a job wins, since later failures are often its consequences; an empty
    // one may still be replaced. The flag goes up afterwards, so whoever sees it can already read
    // the reason.
    if (!m_bOutputFailed.load() || m_OutputError.IsEmpty()) m_OutputError = why;
  }
  m_bOutputFailed = true;
}

int Plotter::SelectDevice(int index) {
  m_nPrevDevice = m_nCurDevice;
  if (index != m_nCurDevice) {
    // The lift must precede the change of index, because DeviceUp addresses the current head, here
    // the old one.
    if (m_nCurDevice != -1) DeviceUp();
    m_nCurDevice = index;
  }
  return 0;
}

int Plotter::SendPltrCmd(CString& line) {
  const bool cancelLine = IsCancelLine(line);
  // Raised before asking for the lock: another thread may hold it in SendLocked's retry loop,
  // which polls this flag and lets go.
  if (cancelLine) m_bCancelPending = true;
  std::lock_guard<std::mutex> lock(m_SendMutex);
  if (cancelLine) m_bCancelPending = false;
  return SendLocked(line);
}

int Plotter::SendLocked(CString& line) {
  m_LastCommand = line;
  const bool cancelLine = IsCancelLine(line);
  if (!(IsLogFilePort() && m_S.hideStatusDlg)) {
    // After Cancel everything but the cancel itself is dropped, quietly.
    if (m_evCancel.IsSet() && !cancelLine) return 0;
    WithStatus([&line](PlotStatus& s) { s.CommandSent(line); });
  }
  // Added after CommandSent, so the command list shows the bare text. The caller's string changes,
  // so sending the same one twice would double the line end.
  line += "\r\n";
  if (!m_pOutput) return -1;
  const char* data = line.c_str();
  long left = line.GetLength();
  int idle = 0;
  while (left > 0 && m_pOutput->IsOpen()) {
    const long n = m_pOutput->Write(data, left);
    if (n < 0) {
      OutputLost(m_pOutput->Error());
      return -1;
    }
    if (n > 0) {
      // The port may take part of a line: if 6 of 10 bytes go, the next write starts at the
      // seventh with 4 left.
      data += n;
      left -= n;
      idle = 0;
      continue;
    }
    // The port takes nothing just now (flow control): wait, unless the job was
    // cancelled meanwhile, and then give the line up.
    if (cancelLine ? ++idle > kCancelRetries : (m_evCancel.IsSet() || m_bCancelPending.load())) {
      return cancelLine ? -1 : 0;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
  // A port that closed under the line (its line ended) has failed, unless it says not.
  if (left > 0 && !m_pOutput->IsOpen()) {
    const CString why = m_pOutput->Error();
    if (!why.IsEmpty()) {
      OutputLost(why);
      return -1;
    }
  }
  return 0;
}

int Plotter::Send(const char* text) {
  CString line(text);
  return SendPltrCmd(line);
}

int Plotter::SendFormat(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  CString line;
  line.FormatV(fmt, args);
  va_end(args);
  return SendPltrCmd(line);
}

int Plotter::SetFeedrate(double) { return 0; }

int Plotter::StartTable() {
  if (IsCancelled()) return 0;
  const double cap = m_S.maxCurveVel;
  // With a cap of 40, a plot speed of 30 stays 30 and a cut speed of 45 becomes 40.
  auto capped = [cap](double speed) { return cap <= speed ? cap : speed; };
  if (m_pJobMaterial) {
    m_dPlotRate = capped(m_pJobMaterial->m_PlotSpeed);
    m_dCutRate = capped(m_pJobMaterial->m_CutSpeed);
  } else {
    m_dPlotRate = m_dCutRate = cap;
  }
  return 0;
}

void Plotter::StartPlotterMsg() {}

int Plotter::String(const CString&) { return 0; }

int Plotter::TrimMtrl() { return Comment("Cut off material"); }

int Plotter::CNotchLines(ENotch*) { return 0; }
int Plotter::CNotchTool(ENotch*) { return 0; }
int Plotter::SNotchLines(ENotch*) { return 0; }
int Plotter::SNotchTool(ENotch*) { return 0; }
int Plotter::VNotchLines(ENotch*) { return 0; }
int Plotter::VNotchTool(ENotch*) { return 0; }

// Devices and positions.

int Plotter::DeviceDown(const CString& line) {
  if (m_nCurDevice < 0) return 0;
  const int result = Send(line);
  // Records the commanded state even when the send failed or was dropped after Cancel.
  m_bDeviceDown = true;
  return result;
}

int Plotter::DeviceUp(const CString& line) {
  if (m_nCurDevice < 0) return 0;
  const int result = Send(line);
  m_bDeviceDown = false;
  return result;
}

point2d Plotter::CurrentDeviceOffset() const {
  const Device* d = m_Devices.GetAt(m_nCurDevice);
  return d ? d->m_Offset : point2d();
}

void Plotter::SetCurrentPos(const point2d& p) {
  m_CurrentPos = p;
  SetCurrentOffsetPos(p);
}

// Uses the head selected at this moment: (10, 5) with an offset of (1, 0) gives (9, 5).
// SelectDevice does not recompute it, so it holds the old head's value until the next position is
// set.
void Plotter::SetCurrentOffsetPos(const point2d& p) { m_CurrentOffsetPos = p - CurrentDeviceOffset(); }

bool Plotter::GetOverUnderCutState() const {
  const Device* d = m_Devices.GetAt(m_nCurDevice);
  return d && d->m_nOverUnderCutState != 0;
}

double Plotter::GetOverUnderCutVal() const {
  const Device* d = m_Devices.GetAt(m_nCurDevice);
  return d ? d->m_dOverUnderCut : 0.0;
}

int Plotter::GetBladeType(int& index) const {
  const Blade* b = m_Blades.GetAt(index);
  return b ? b->m_nType : BLADE_NONE;
}

void Plotter::SetOutputScale(double s) { m_S.outputScale = s < 5.0 ? 5.0 : s; }

void Plotter::ClearExtents() { m_ExtMin = m_ExtMax = point2d(); }

// The status window.

void Plotter::SetStatusDlg(PlotStatus* dlg) {
  // Taking the lock waits out a call in progress on another thread, so after clearing the pointer
  // the window may be destroyed.
  std::lock_guard<std::recursive_mutex> lock(m_StatusMutex);
  m_pStatusDlg = dlg;
}

bool Plotter::HasStatusDlg() const {
  std::lock_guard<std::recursive_mutex> lock(m_StatusMutex);
  return m_pStatusDlg != nullptr;
}

void Plotter::AddStatus(const CString& text) {
  WithStatus([&text](PlotStatus& s) { s.AddStatus(text); });
}

void Plotter::AddReason(const CString& text) {
  WithStatus([&text](PlotStatus& s) { s.AddReason(text); });
}

void Plotter::PostStatus(int message, long param) {
  WithStatus([message, param](PlotStatus& s) { s.Post(message, param); });
}

// The output.

int Plotter::TVCOpenPlotter() {
  SetCurrentPos(point2d());
  // Cleared before the port opens, because opening a log file sets it again.
  m_evOnline.ResetEvent();
  PostStatus(kMsgOffline);
  m_nStatus = kTableStatusOpen;
  {
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    m_bOutputFailed = false;
    m_OutputError.Empty();
  }
  // Restarts the silence count, so time spent before this job is not held against the cutter.
  m_LastReplyMs = SteadyMs();
  if (OpenCommPort() != 0) {
    m_evOnline.ResetEvent();
    return -1;
  }
  m_bPlotting = true;
  return 0;
}

int Plotter::OpenCommPort() {
  CString reason;
  int result = 0;
  if (IsLogFilePort()) {
    auto file = std::make_unique<LogFilePort>();
    if (file->Open(m_S.logFileName)) {
      m_pOutput = std::move(file);
      // A file never reports itself ready, so the job is put online at once.
      m_evOnline.SetEvent();
      PostStatus(kMsgOnline);
    } else {
      reason = "Open File failed!";
      result = -1;
    }
  } else {
    std::unique_ptr<PlotPort> serial;
    if (OpenSerial) serial = OpenSerial(*this, m_S.port + 1, reason);
    if (serial && serial->IsOpen()) {
      m_pOutput = std::move(serial);
      // Text the opener left despite succeeding must not be shown as a failure.
      reason.Empty();
    } else {
      DestroyCommunicator();
      reason = "Open Comm Port Failed OR\nPlotter is Not Plugged In";
      result = -1;
    }
  }
  if (!reason.IsEmpty()) AddReason(reason);
  return result;
}

void Plotter::DestroyCommunicator() {
  if (!m_pOutput || IsLogFilePort()) return;
  std::lock_guard<std::mutex> lock(m_SendMutex);
  m_pOutput->Close();
  m_pOutput.reset();
}

// The worker.

bool Plotter::StartWorker() {
  // Waits for the previous worker without cancelling it, so this blocks while an earlier job still
  // runs.
  JoinWorker();
  m_pWorker = std::make_unique<PlotList>(this);
  // Set before the thread runs, so the worker's own reset at its end comes after it.
  m_evWorkerRunning.SetEvent();
  if (!m_pWorker->Start()) {
    m_evWorkerRunning.ResetEvent();
    m_pWorker.reset();
    return false;
  }
  return true;
}

void Plotter::JoinWorker() {
  if (!m_pWorker) return;
  // Only waits: a caller that wants the job to end early goes through StopWorker, which sets the
  // events first.
  m_pWorker->Join();
  m_pWorker.reset();
}
