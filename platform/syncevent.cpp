/*
 * Implements the event as a flag guarded by a mutex, with a condition variable to wake the
 * waiters.
 */
#include "platform/syncevent.h"

#include <chrono>

void CEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> g(m_);
    set_ = true;
  }
  if (manual_)
    cv_.notify_all();
  else
    cv_.notify_one();
}

void CEvent::ResetEvent() {
  std::lock_guard<std::mutex> g(m_);
  set_ = false;
}

bool CEvent::Lock(DWORD ms) {
  std::unique_lock<std::mutex> g(m_);
  const auto ready = [this] { return set_; };
  if (ms == INFINITE)
    cv_.wait(g, ready);
  else if (!cv_.wait_for(g, std::chrono::milliseconds(ms), ready))
    return false;
  // Cleared under the same lock that saw it set, so one SetEvent lets a single waiter through.
  if (!manual_) set_ = false;
  return true;
}

bool CEvent::IsSet() const {
  std::lock_guard<std::mutex> g(m_);
  return set_;
}

DWORD WaitForSingleObject(CEvent& e, DWORD ms) { return e.Lock(ms) ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }
