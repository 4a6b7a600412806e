// The Dernwick plot dialog's device work on a thread of its own, so that a device that
// is slow or silent never holds up the dialog: one job at a time, a status refresh or a
// plot (the start sequence, the spool data, the on-line query after it). Each device
// call waits at most the driver's time-out and a cancelled plot stops after the block
// in flight, so Cancel and closing wait well under a second. While the worker exists
// it alone uses the port, except when it is idle.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "exchange/lumerinstatus.h"
#include "platform/types.h"

class CLumerinPort;

struct LumerinPlotResult {
  LumerinSendResult result = LumerinSendResult::sent;
  bool online = false;  // query 75 after the sending
};

class LumerinWorker {
 public:
  // finished runs on the worker thread after each job (the dialog posts itself a
  // message there); the port outlives the worker.
  LumerinWorker(CLumerinPort& port, std::function<void()> finished);
  // Cancels the job in flight and waits for it.
  ~LumerinWorker();
  LumerinWorker(const LumerinWorker&) = delete;
  LumerinWorker& operator=(const LumerinWorker&) = delete;

  // False when a job is under way. The data of a plot stays with the caller and must
  // not change until the job has ended.
  bool Refresh();
  bool Plot(const BYTE* data, std::size_t size, bool compression);
  void Cancel() { cancel_ = true; }
  bool Busy() const;
  // Waits at most ms for the job in flight; true when idle.
  bool WaitIdle(DWORD ms);

  std::size_t Sent() const { return sent_; }
  // The outcome of the last job of each kind, once; false when none is new.
  bool TakeStatus(LumerinStatus& status);
  bool TakePlotResult(LumerinPlotResult& result);

 private:
  enum class Job { none, refresh, plot };
  bool Start(Job job);
  void Run();

  CLumerinPort& port_;
  std::function<void()> finished_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  Job job_ = Job::none;
  bool running_ = false;
  bool quit_ = false;
  const BYTE* data_ = nullptr;
  std::size_t size_ = 0;
  bool compression_ = false;
  std::atomic<bool> cancel_{false};
  std::atomic<std::size_t> sent_{0};
  bool hasStatus_ = false;
  LumerinStatus status_;
  bool hasPlot_ = false;
  LumerinPlotResult plot_;
  std::thread thread_;  // last: started once the rest is made
};
