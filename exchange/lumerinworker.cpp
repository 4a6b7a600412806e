/*
 * Runs one device job at a time on a worker thread and keeps its outcome until it is collected.
 * Start places a job under mutex_ and wakes Run, which copies the inputs, works on the port
 * unlocked, stores the outcome and reports the end. job_ marks a job waiting and running_ one in
 * progress; the worker is idle when neither is set. cancel_ and sent_ are atomic because they are
 * used without the lock.
 */
#include "exchange/lumerinworker.h"

#include <chrono>

#include "exchange/lumerinport.h"
#include "platform/lumerinioctl.h"

LumerinWorker::LumerinWorker(CLumerinPort& port, std::function<void()> finished)
    : port_(port), finished_(std::move(finished)), thread_([this] { Run(); }) {}

LumerinWorker::~LumerinWorker() {
  cancel_ = true;
  {
    // Under the mutex quit_ cannot change between Run's test and its wait, which would lose the
    // wake-up and hang the join.
    std::lock_guard<std::mutex> g(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool LumerinWorker::Start(Job job) {
  std::lock_guard<std::mutex> g(mutex_);
  if (running_ || job_ != Job::none || quit_) return false;
  job_ = job;
  // A cancel meant for an earlier job must not stop this one.
  cancel_ = false;
  wake_.notify_all();
  return true;
}

bool LumerinWorker::Refresh() { return Start(Job::refresh); }

bool LumerinWorker::Plot(const BYTE* data, std::size_t size, bool compression) {
  {
    // The block ends before Start is called, because Start locks the same non-recursive mutex.
    std::lock_guard<std::mutex> g(mutex_);
    if (running_ || job_ != Job::none) return false;
    data_ = data;
    size_ = size;
    compression_ = compression;
    sent_ = 0;
  }
  return Start(Job::plot);
}

bool LumerinWorker::Busy() const {
  std::lock_guard<std::mutex> g(mutex_);
  return running_ || job_ != Job::none;
}

bool LumerinWorker::WaitIdle(DWORD ms) {
  std::unique_lock<std::mutex> l(mutex_);
  return idle_.wait_for(l, std::chrono::milliseconds(ms), [&] { return !running_ && job_ == Job::none; });
}

bool LumerinWorker::TakeStatus(LumerinStatus& status) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!hasStatus_) return false;
  status = status_;
  hasStatus_ = false;
  return true;
}

bool LumerinWorker::TakePlotResult(LumerinPlotResult& result) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!hasPlot_) return false;
  result = plot_;
  hasPlot_ = false;
  return true;
}

void LumerinWorker::Run() {
  std::unique_lock<std::mutex> l(mutex_);
  for (;;) {
    wake_.wait(l, [&] { return quit_ || job_ != Job::none; });
    if (quit_) return;
    const Job job = job_;
    job_ = Job::none;
    // Set in the same locked stretch that clears job_, so Busy sees no idle gap between them.
    running_ = true;
    const BYTE* data = data_;
    const std::size_t size = size_;
    const bool compression = compression_;
    l.unlock();
    if (job == Job::refresh) {
      const LumerinStatus s = ReadLumerinStatus(port_);
      l.lock();
      status_ = s;
      hasStatus_ = true;
    } else {
      LumerinPlotResult r;
      SendLumerinStart(port_, compression);
      r.result = SendLumerinData(port_, data, size, sent_, cancel_);
      if (r.result != LumerinSendResult::cancelled)
        r.online = QueryLumerin(port_, kQueryOnLine) == LUMERIN_READY_WORD;
      l.lock();
      plot_ = r;
      hasPlot_ = true;
    }
    // The owner hears of the end before anyone waiting sees the worker idle.
    if (finished_ && !quit_) {
      // Unlocked so that finished_ may call TakeStatus or Busy; running_ is still true, so a job
      // started from inside it is refused.
      l.unlock();
      finished_();
      l.lock();
    }
    running_ = false;
    idle_.notify_all();
  }
}
