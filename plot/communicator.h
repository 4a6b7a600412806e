// The serial output of a plot job: the serial control, made from its class id and
// opened at the job's start, carries the command lines to the cutter and brings its
// replies back. Replies arrive on the thread that opened the control (its read tick),
// are cut into lines at each line feed and handed to the plotter's ProcessMsg, which
// the reply handler answers; command lines come from the worker thread.
//
// On the wire each command line ends with CR LF and one more LF; the send path has
// already added the CR LF, the communicator adds the last LF once the line is out.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "links/nwccomx.h"
#include "links/rxlines.h"
#include "plot/plotport.h"
#include "plot/replyhandler.h"

class Plotter;

class CPlotCommunicator : public PlotPort, private INWCComXEvents {
 public:
  // The settings every job opens the port with.
  static constexpr long kBufferSize = 5000;
  static constexpr long kBaud = 9600;
  static constexpr short kParity = 0;

  explicit CPlotCommunicator(Plotter* plotter);
  ~CPlotCommunicator() override;
  CPlotCommunicator(const CPlotCommunicator&) = delete;
  CPlotCommunicator& operator=(const CPlotCommunicator&) = delete;

  // Makes the control and opens port number port (1 to 4; others are refused by the
  // control) with the captures and the probe; false (Error() says why) when any step
  // fails, and nothing is left open then. Installs the plotter's reply handler.
  bool Open(int port, long writeBuffer = kBufferSize, long readBuffer = kBufferSize, long baud = kBaud,
            short parity = kParity);

  bool IsOpen() const override;
  long Write(const char* data, long count) override;
  // Stops the captures and closes the port; the received text is dropped.
  bool Close() override;
  CString Error() const override;

  // What the job shows when the port's line ended: the port was closed (its device hung
  // up), or the system's reason for another failure.
  static constexpr const char* kPortClosed = "The plotter's port was closed";
  static CString LostText(DWORD error);

  INWCComX* Control() const { return control_.get(); }
  // Received characters not yet ended by a line feed.
  const std::string& ReceivedText() const { return lines_.Pending(); }

  // Received characters, as the control's event hands them: appended to the received
  // text, and each line ended by a line feed handed to the plotter.
  void Received(const char* text);

  // The input capture's file: the installation folder's "FromPlot.log".
  static CString CapturePath();

 private:
  struct Link;

  void RXChars(const char* Data, LONG Size) override;
  // The control closed the port: the job is told at once.
  void PortClosed(LONG Error) override;
  void Fail(const CString& why);
  void SetError(const CString& why);

  Plotter* plotter_;
  std::unique_ptr<INWCComX> control_;
  std::shared_ptr<Link> link_;
  RxLineSplitter lines_;
  bool lfOwed_ = false;
  mutable std::mutex errorMutex_;  // set by the worker's writes and by the port's events
  CString error_;
};

// Makes every serial job of every plotter open a communicator (Plotter::OpenSerial).
void InstallSerialOutput();
