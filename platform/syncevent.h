// Manual- and auto-reset events between a worker thread and the UI thread, as the
// plot worker and the serial control's transfers use them.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/types.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;

class CEvent {
 public:
  // A manual-reset event stays set until reset; an auto-reset one lets one waiter
  // through and clears itself.
  explicit CEvent(bool initiallySet = false, bool manualReset = false)
      : set_(initiallySet), manual_(manualReset) {}
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits at most ms milliseconds (INFINITE: for ever); true when the event was set.
  bool Lock(DWORD ms = INFINITE);
  // The state without waiting and without consuming an auto-reset event.
  bool IsSet() const;
  bool IsManualReset() const { return manual_; }

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  bool set_;
  const bool manual_;
};

// WAIT_OBJECT_0 when the event was set within ms milliseconds, else WAIT_TIMEOUT.
DWORD WaitForSingleObject(CEvent& e, DWORD ms);
