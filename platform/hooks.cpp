/*
 * Answers the desktop calls from one shared set of replaceable hooks, falling back to the system
 * clocks, silence or released keys where a hook is unset. The system family is a separate flag,
 * untouched by ScopedHooks.
 */
#include "platform/hooks.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {

Hooks& CurrentHooks() {
  static Hooks hooks;
  return hooks;
}

// The whole set is replaced: a member left empty in h gets the system fallback, not the previous
// hook. Nested objects must end in reverse order.
ScopedHooks::ScopedHooks(Hooks h) : saved_(CurrentHooks()) { CurrentHooks() = std::move(h); }

ScopedHooks::~ScopedHooks() { CurrentHooks() = std::move(saved_); }

}  // namespace platform

void MessageBeep(int type) {
  auto& h = platform::CurrentHooks();
  if (h.beep) h.beep(type);
}

bool IsCtrlKeyDown() {
  auto& h = platform::CurrentHooks();
  return h.ctrlDown ? h.ctrlDown() : false;
}

bool IsShiftKeyDown() {
  auto& h = platform::CurrentHooks();
  return h.shiftDown ? h.shiftDown() : false;
}

DWORD GetTickCount() {
  auto& h = platform::CurrentHooks();
  if (h.tickCount) return h.tickCount();
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<DWORD>(ms);
}

std::int64_t GetCurrentTimeSeconds() {
  auto& h = platform::CurrentHooks();
  if (h.currentTime) return h.currentTime();
  return static_cast<std::int64_t>(std::time(nullptr));
}

namespace {
std::atomic<bool> windowsNT{false};
}  // namespace

bool IsWindowsNT() { return windowsNT; }

bool SetWindowsNT(bool nt) { return windowsNT.exchange(nt); }
