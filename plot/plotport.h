// Where a plot job's command lines go. The send path hands each line, ended by CR LF,
// to the job's port: the log file here, the serial link to a cutter through the
// serial control. One port is open per job.
#pragma once

#include <memory>
#include <string>

#include "platform/cstring.h"

class SafeFileWriter;

class PlotPort {
 public:
  virtual ~PlotPort() = default;

  // True while lines can be written.
  virtual bool IsOpen() const = 0;
  // Writes bytes of one line: the send path offers the line's unsent rest, which
  // always ends with the line's CR LF (a port that ends lines its own way, as the
  // serial link with its extra LF, adds that once, after the last byte). Answers how
  // many bytes the port took (0 when it can take none just now: the rest is offered
  // again, until the job is cancelled), or -1 when the output failed for good (Error()
  // tells why). It may be called from the worker and the user-interface thread, never
  // from both at once.
  virtual long Write(const char* data, long count) = 0;
  // Ends the output. False when what was written could not be kept.
  virtual bool Close() = 0;
  // Why the output failed; empty while it has not.
  virtual CString Error() const = 0;
};

// The log file. Lines go to a temporary file beside the target, which replaces the
// target only when the job closes it complete: a failed write never leaves a cut
// job that looks whole, and never costs the file that was there. Lines are gathered
// and written in large blocks.
class LogFilePort : public PlotPort {
 public:
  LogFilePort();
  ~LogFilePort() override;

  // Creates the output for the path; false (and Error()) when it cannot.
  bool Open(const char* path);

  bool IsOpen() const override;
  long Write(const char* data, long count) override;
  bool Close() override;
  CString Error() const override { return error_; }

 private:
  void Fail(const CString& why);
  bool Flush();

  std::unique_ptr<SafeFileWriter> out_;
  std::string pending_;
  CString error_;
};
