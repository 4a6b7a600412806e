/*
 * Links a plot job to the serial control. Open configures the port, probes it and gives the
 * plotter a reply handler; Write then carries command lines out, while Received cuts incoming text
 * into lines for ProcessMsg. Writes and port events come from different threads, so the error text
 * is kept behind a mutex. The reply handler can outlive this object, so it reaches the control
 * only through the shared Link, which is emptied before the control is closed.
 */
#include "plot/communicator.h"

#include <cerrno>

#include "links/comxerror.h"
#include "platform/settings.h"
#include "plot/plotter.h"

// What the plotter's reply handler shares with the communicator: the control whose
// port status goes with each line, cleared when the communicator goes, so a handler
// left behind in the plotter never reaches a control that is gone.
struct CPlotCommunicator::Link {
  // Not owned. It is set only when Open has fully succeeded, and Fail, Close and the destructor
  // null it again.
  INWCComX* control = nullptr;
  PlotterReplyHandler handler;
};

CPlotCommunicator::CPlotCommunicator(Plotter* plotter) : plotter_(plotter), link_(std::make_shared<Link>()) {}

CPlotCommunicator::~CPlotCommunicator() {
  link_->control = nullptr;
  if (!control_) return;
  // Events stop before the port closes, so none can call into an object being destroyed. An
  // exception must not leave the destructor, hence the empty catch.
  control_->Unadvise(this);
  try {
    if (control_->IsOpen()) control_->Close();
  } catch (const CException&) {
  }
}

CString CPlotCommunicator::CapturePath() {
  CString dir = GetProfileString("Settings", "MainDir", "");
  if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '/') dir += "/";
  return dir + "FromPlot.log";
}

CString CPlotCommunicator::Error() const {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return error_;
}

void CPlotCommunicator::SetError(const CString& why) {
  std::lock_guard<std::mutex> lock(errorMutex_);
  error_ = why;
}

// The code is an errno value. Zero and the codes of a vanished device share one plain message;
// another, such as EACCES, is shown with the system's text.
CString CPlotCommunicator::LostText(DWORD error) {
  switch (error) {
    case 0:
    case EIO:
    case ENXIO:
    case ENODEV:
    case EPIPE:
    case EBADF: return kPortClosed;
    default: return CString("The plotter's port failed: ") + SystemMessageText(error);
  }
}

void CPlotCommunicator::PortClosed(LONG error) {
  const CString why = LostText(static_cast<DWORD>(error));
  // Stored as well as reported: a later Write that finds the port closed fills in its own reason
  // only when none is set, so this one survives.
  SetError(why);
  if (plotter_) plotter_->OutputLost(why);
}

void CPlotCommunicator::Fail(const CString& why) {
  SetError(why);
  link_->control = nullptr;
  if (control_) {
    control_->Unadvise(this);
    try {
      if (control_->IsOpen()) control_->Close();
    } catch (const CException&) {
    }
    control_.reset();
  }
}

bool CPlotCommunicator::Open(int port, long writeBuffer, long readBuffer, long baud, short parity) {
  SetError(CString());
  lines_.Clear();
  lfOwed_ = false;
  control_ = CreateNWCComXObject(CLSID_NWCComXCtrl);
  if (!control_) {
    SetError("The serial control is not available.");
    return false;
  }
  // The range test matters because a plain cast would wrap: 70000 would become port 4464. From
  // here on, a refusal or an exception ends in Fail, which drops the half-opened control.
  try {
    // A port number that does not fit the property is refused like any other.
    control_->SetPort(port >= 1 && port <= 32767 ? static_cast<short>(port) : 0);
    control_->SetWriteBufferSize(writeBuffer);
    control_->SetReadBufferSize(readBuffer);
    control_->SetBaud(baud);
    control_->SetParity(parity);
    if (!control_->Open()) {
      Fail("The port did not open.");
      return false;
    }
    control_->Advise(this);
    control_->CaptureInput(CapturePath());
    if (plotter_ && plotter_->Settings().silentLog) control_->CaptureOutput(plotter_->GetLogFileName());
    // The probe: a line feed the cutter ignores. A port that takes nothing while the
    // line waits for clear-to-send has no cutter ready behind it.
    if (control_->Write("\n", 1) < 1) {
      COMSTAT status;
      DWORD errors = 0;
      control_->GetStatus(&status, &errors);
      // A probe that wrote nothing is fatal only when clear-to-send is holding the line; otherwise
      // the job goes on.
      if (status.fFlags & COMSTAT_CTS_HOLD) {
        Fail("The plotter holds the line (clear-to-send).");
        return false;
      }
    }
  } catch (const CException& e) {
    Fail(e.GetErrorMessage());
    return false;
  }
  link_->control = control_.get();
  link_->handler.SetPlotter(plotter_);
  if (plotter_) {
    // The lambda holds its own share of the Link, so the Link stays valid for as long as the
    // plotter keeps the handler.
    std::shared_ptr<Link> link = link_;
    plotter_->SetReplyHandler([link](Plotter& p, const CString& line) {
      COMSTAT status;
      DWORD errors = 0;
      if (link->control) {
        try {
          link->control->GetStatus(&status, &errors);
        } catch (const CException&) {
        }
      }
      link->handler.SetPlotter(&p);
      return link->handler.Handle(line, status, errors);
    });
  }
  return true;
}

bool CPlotCommunicator::IsOpen() const {
  if (!control_) return false;
  try {
    return control_->IsOpen() != FALSE;
  } catch (const CException&) {
    return false;
  }
}

// Answers how many of the caller's bytes went out, 0 when the port takes nothing, or -1 when it is
// closed or throws. The added LF is not counted. For 10 bytes, 11 are offered: 11 taken answers
// 10; 10 taken also answers 10, with the LF tried again and owed if refused; 4 taken answers 4,
// and the caller can go on from there.
long CPlotCommunicator::Write(const char* data, long count) {
  if (!IsOpen()) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    if (error_.IsEmpty()) error_ = kPortClosed;
    return -1;
  }
  try {
    // The last line's own LF goes before anything of the next.
    if (lfOwed_) {
      if (control_->Write("\n", 1) < 1) return 0;
      lfOwed_ = false;
    }
    if (count <= 0) return 0;
    std::string bytes(data, static_cast<std::size_t>(count));
    bytes += '\n';
    const long n = control_->Write(bytes.c_str(), static_cast<LONG>(bytes.size()));
    if (n > count) return count;
    if (n == count) lfOwed_ = control_->Write("\n", 1) < 1;
    return n < 0 ? 0 : n;
  } catch (const CException& e) {
    SetError(e.GetErrorMessage());
    return -1;
  }
}

// The control object is kept after closing, so a second call finds the port closed and answers
// true. An owed LF is sent first, or the last command line would lack its ending.
bool CPlotCommunicator::Close() {
  link_->control = nullptr;
  lines_.Clear();
  if (!control_) return true;
  bool ok = true;
  try {
    if (control_->IsOpen()) {
      if (lfOwed_) control_->Write("\n", 1);
      lfOwed_ = false;
      if (plotter_ && plotter_->Settings().silentLog) control_->CaptureOutput("");
      control_->CaptureInput("");
      control_->Close();
    }
  } catch (const CException& e) {
    SetError(e.GetErrorMessage());
    ok = false;
  }
  control_->Unadvise(this);
  return ok;
}

// The size is ignored, so a zero byte ends the chunk.
void CPlotCommunicator::RXChars(const char* Data, LONG /*Size*/) { Received(Data); }

void CPlotCommunicator::Received(const char* text) {
  lines_.Append(text ? text : "");
  std::string line;
  // A chunk may hold part of a line or several. "OK\nRE" hands on one line and leaves "RE" pending
  // until its line feed arrives.
  while (lines_.Next(line)) {
    if (plotter_) plotter_->ProcessMsg(CString(line.c_str()));
  }
}

void InstallSerialOutput() {
  Plotter::OpenSerial = [](Plotter& plotter, int portNumber, CString& reason) -> std::unique_ptr<PlotPort> {
    auto link = std::make_unique<CPlotCommunicator>(&plotter);
    if (!link->Open(portNumber)) {
      // The reason is copied out before the failed communicator is destroyed on return.
      reason = link->Error();
      return nullptr;
    }
    return link;
  };
}
