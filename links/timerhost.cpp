/*
 * Runs a timer's ticks and posted tasks on the thread that calls RunFor, and keeps two
 * process-wide hooks, one that makes timer hosts and one that shows messages. Post wakes a waiting
 * RunFor; postMutex_ guards the task queue alone, not the tick, period or running flag. Tasks and
 * hooks are called after their lock is released, so a task may post another and a hook may install
 * a new one.
 */
#include "links/timerhost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

std::mutex hooksMutex;
TimerHostMaker timerHostMaker;
MessageBoxHook messageBoxHook;

}  // namespace

bool ManualTimerHost::Fire() {
  if (!running_ || !tick_) return false;
  // The tick may stop and restart the timer; it must not replace itself while it runs.
  tick_();
  return true;
}

void ManualTimerHost::DispatchOne() {
  ++dispatched_;
  // Runs before the queue is looked at, so a task posted by onDispatch can run in this same call.
  if (onDispatch) onDispatch();
  std::function<void()> task;
  {
    std::lock_guard lock(postMutex_);
    if (tasks_.empty()) return;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();
}

void ManualTimerHost::Post(std::function<void()> task) {
  {
    std::lock_guard lock(postMutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

int ManualTimerHost::RunPosted() {
  int n = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(postMutex_);
      if (tasks_.empty()) return n;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ++n;
  }
}

bool ManualTimerHost::RunFor(unsigned ms, const std::function<bool()>& done) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  auto nextTick = Clock::now() + std::chrono::milliseconds(period_ ? period_ : 10);
  for (;;) {
    RunPosted();
    if (done && done()) return true;
    const auto now = Clock::now();
    if (now >= end) return done ? done() : false;
    if (now >= nextTick) {
      Fire();
      // Counts from now, not from the missed due time: with a period of 100, a tick due at 100 but
      // run at 250 is followed by one at 350, with no burst to catch up.
      nextTick = now + std::chrono::milliseconds(period_ ? period_ : 10);
      continue;
    }
    // Posted work runs as soon as it comes, as a message loop would run it.
    std::unique_lock lock(postMutex_);
    posted_.wait_until(lock, std::min(nextTick, end), [this] { return !tasks_.empty(); });
  }
}

void SetTimerHostMaker(TimerHostMaker maker) {
  std::lock_guard lock(hooksMutex);
  timerHostMaker = std::move(maker);
}

std::unique_ptr<ITimerHost> MakeTimerHost() {
  TimerHostMaker maker;
  {
    std::lock_guard lock(hooksMutex);
    maker = timerHostMaker;
  }
  return maker ? maker() : nullptr;
}

void SetComXMessageBox(MessageBoxHook hook) {
  std::lock_guard lock(hooksMutex);
  messageBoxHook = std::move(hook);
}

void ShowComXMessage(const char* text) {
  MessageBoxHook hook;
  {
    std::lock_guard lock(hooksMutex);
    hook = messageBoxHook;
  }
  if (hook)
    hook(text ? text : "");
  else
    std::fprintf(stderr, "NWCComX: %s\n", text ? text : "");
}
