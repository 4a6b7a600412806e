// What the core asks of the desktop beyond drawing: a beep, the Ctrl key, the
// millisecond tick, the time and the system family. Each can be replaced, so tests can
// script them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace platform {

struct Hooks {
  std::function<void(int)> beep;              // MessageBeep(type); -1 the default beep
  std::function<bool()> ctrlDown;             // Ctrl key held at the time of the call
  std::function<bool()> shiftDown;            // Shift key held
  std::function<DWORD()> tickCount;           // milliseconds, wraps at 2^32
  std::function<std::int64_t()> currentTime;  // seconds since 1970
};

// The hooks in force; unset members fall back to the system (no beep, keys up).
Hooks& CurrentHooks();
// Replaces the hooks for the lifetime of the object, then puts the old ones back.
class ScopedHooks {
 public:
  explicit ScopedHooks(Hooks h);
  ~ScopedHooks();
  ScopedHooks(const ScopedHooks&) = delete;
  ScopedHooks& operator=(const ScopedHooks&) = delete;

 private:
  Hooks saved_;
};

}  // namespace platform

void MessageBeep(int type);
bool IsCtrlKeyDown();
bool IsShiftKeyDown();
DWORD GetTickCount();
std::int64_t GetCurrentTimeSeconds();
// Whether the system counts as the NT family, where the device drivers of the 95/98
// family (which the simulated devices stand in for) are not used. It does not unless
// told; SetWindowsNT answers what it was.
bool IsWindowsNT();
bool SetWindowsNT(bool nt);
// For tests: the family told for the lifetime of the object.
class ScopedWindowsNT {
 public:
  explicit ScopedWindowsNT(bool nt) : was_(SetWindowsNT(nt)) {}
  ~ScopedWindowsNT() { SetWindowsNT(was_); }
  ScopedWindowsNT(const ScopedWindowsNT&) = delete;
  ScopedWindowsNT& operator=(const ScopedWindowsNT&) = delete;

 private:
  bool was_;
};
