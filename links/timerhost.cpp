#include "links/timerhost.h"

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

bool ManualTimerHost::RunFor(unsigned ms, const std::function<bool()>& done) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (done && done()) return true;
    if (Clock::now() >= end) return done ? done() : false;
    std::this_thread::sleep_for(std::chrono::milliseconds(period_ ? period_ : 10));
    Fire();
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
