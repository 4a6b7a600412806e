/*
 * Gives windows number handles, queues messages for the UI thread and keeps the list of running
 * timers. A posted message goes through Enqueue into the queue, is taken out by
 * DispatchPostedMessages and reaches the window's WindowProc through Deliver; a send on the UI
 * thread goes to Deliver directly. One mutex guards the shared Registry. Window procedures, timer
 * drivers and installed functions are called after that lock is let go, because they may call back
 * in here and the mutex is not recursive.
 */
#include "platform/winmsg.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/hooks.h"
#include "platform/wnd.h"

namespace platform {

namespace {

// A send from another thread waits on one of these until the UI thread has run it.
struct SendWait {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  LRESULT result = 0;
};

struct Posted {
  HWND wnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Null for a plain post. Otherwise shared by the sender and the queue entry, so it lasts until
  // both are done with it.
  std::shared_ptr<SendWait> wait;
};

struct Registry {
  std::mutex m;
  // Not owned: the constructor and destructor of CWnd add and remove the entry.
  std::unordered_map<std::uintptr_t, CWnd*> windows;
  // Starts at 1, so a null handle never names a window, and only goes up, so no number comes back.
  std::uintptr_t next = 1;
  std::deque<Posted> queue;
  std::function<void()> wake;
  std::function<void(int)> quit;
  // Set from the wake call until the next dispatch begins: ten posts in a row wake the loop once.
  bool wakePending = false;
  // The period of each timer by window and id, kept even without a driver so that one installed
  // later can take them over.
  std::map<std::pair<HWND, UINT_PTR>, UINT> timers;
  TimerDriver* driver = nullptr;
};

Registry& Reg() {
  // Built on first use, so a window made during static initialisation finds it ready.
  static Registry r;
  return r;
}

std::atomic<std::thread::id> uiThread{std::this_thread::get_id()};

std::uintptr_t Key(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }

LRESULT Deliver(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* w = WindowFromHandle(wnd);
  return w ? w->WindowProc(message, wParam, lParam) : 0;
}

void Finish(const std::shared_ptr<SendWait>& wait, LRESULT result) {
  if (!wait) return;
  {
    // Set under the mutex the sender waits with, so the notification cannot fall between its test
    // of done and its sleep.
    std::lock_guard g(wait->m);
    wait->result = result;
    wait->done = true;
  }
  wait->cv.notify_all();
}

// Queues a message and wakes the event loop once until it dispatches.
void Enqueue(Posted p) {
  std::function<void()> wake;
  {
    Registry& r = Reg();
    std::lock_guard g(r.m);
    r.queue.push_back(std::move(p));
    if (!r.wakePending && r.wake) {
      r.wakePending = true;
      wake = r.wake;
    }
  }
  if (wake) wake();
}

}  // namespace

void SetUIThread() { uiThread = std::this_thread::get_id(); }

bool OnUIThread() { return std::this_thread::get_id() == uiThread.load(); }

CWnd* WindowFromHandle(HWND wnd) {
  Registry& r = Reg();
  std::lock_guard g(r.m);
  auto it = r.windows.find(Key(wnd));
  return it == r.windows.end() ? nullptr : it->second;
}

HWND RegisterWindow(CWnd* wnd) {
  Registry& r = Reg();
  std::lock_guard g(r.m);
  const std::uintptr_t key = r.next++;
  r.windows.emplace(key, wnd);
  return reinterpret_cast<HWND>(key);
}

void UnregisterWindow(HWND wnd) {
  // Comes before the lock below, since it takes the same mutex itself and then calls the driver.
  StopTimers(wnd);
  std::vector<std::shared_ptr<SendWait>> waiting;
  {
    Registry& r = Reg();
    std::lock_guard g(r.m);
    r.windows.erase(Key(wnd));
    // Its queued messages go with it; a sender waiting for one gets 0.
    for (auto it = r.queue.begin(); it != r.queue.end();) {
      if (it->wnd == wnd) {
        if (it->wait) waiting.push_back(it->wait);
        it = r.queue.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& w : waiting) Finish(w, 0);
}

int DispatchPostedMessages() {
  Registry& r = Reg();
  std::size_t count;
  {
    std::lock_guard g(r.m);
    // Cleared before the first delivery, so a message posted by a handler wakes the loop again for
    // the next round.
    r.wakePending = false;
    count = r.queue.size();
  }
  // Only what was there at the start: a handler that posts again waits for the next
  // round, so this ends.
  int delivered = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Posted p;
    {
      std::lock_guard g(r.m);
      // Handlers can shrink the queue below count: if three are queued and the first handler
      // destroys the window of the other two, the loop ends here with one delivered.
      if (r.queue.empty()) break;
      p = std::move(r.queue.front());
      r.queue.pop_front();
    }
    const LRESULT result = Deliver(p.wnd, p.message, p.wParam, p.lParam);
    Finish(p.wait, result);
    ++delivered;
  }
  return delivered;
}

int PendingPostedMessages() {
  Registry& r = Reg();
  std::lock_guard g(r.m);
  return static_cast<int>(r.queue.size());
}

void PostQuitMessage(int code) {
  std::function<void(int)> quit;
  {
    Registry& r = Reg();
    std::lock_guard g(r.m);
    quit = r.quit;
  }
  if (quit) quit(code);
}

void SetQuitFn(std::function<void(int)> quit) {
  Registry& r = Reg();
  std::lock_guard g(r.m);
  r.quit = std::move(quit);
}

void SetPostWakeFn(std::function<void()> wake) {
  bool pending;
  {
    Registry& r = Reg();
    std::lock_guard g(r.m);
    r.wake = std::move(wake);
    r.wakePending = false;
    // Messages queued while no function was installed woke nobody, so the new one is called once
    // for the lot.
    pending = !r.queue.empty() && r.wake;
    if (pending) r.wakePending = true;
  }
  if (pending) Reg().wake();
}

// Timers

TimerDriver* SetTimerDriver(TimerDriver* driver) {
  Registry& r = Reg();
  std::vector<std::pair<std::pair<HWND, UINT_PTR>, UINT>> timers;
  TimerDriver* old;
  {
    std::lock_guard g(r.m);
    old = r.driver;
    r.driver = driver;
    timers.assign(r.timers.begin(), r.timers.end());
  }
  for (const auto& [key, ms] : timers) {
    // The new driver gets the whole period, not the time left: a 500 ms timer about to fire waits
    // 500 ms again.
    if (old) old->Stop(key.first, key.second);
    if (driver) driver->Start(key.first, key.second, ms);
  }
  return old;
}

void StartTimer(HWND wnd, UINT_PTR id, UINT ms) {
  Registry& r = Reg();
  TimerDriver* driver;
  {
    std::lock_guard g(r.m);
    r.timers[{wnd, id}] = ms;
    driver = r.driver;
  }
  if (driver) driver->Start(wnd, id, ms);
}

bool StopTimer(HWND wnd, UINT_PTR id) {
  Registry& r = Reg();
  TimerDriver* driver;
  {
    std::lock_guard g(r.m);
    if (!r.timers.erase({wnd, id})) return false;
    driver = r.driver;
  }
  if (driver) driver->Stop(wnd, id);
  return true;
}

void StopTimers(HWND wnd) {
  // The ids are collected first because StopTimer locks the mutex and erases from the map walked
  // here.
  std::vector<UINT_PTR> ids;
  {
    Registry& r = Reg();
    std::lock_guard g(r.m);
    for (const auto& [key, ms] : r.timers)
      if (key.first == wnd) ids.push_back(key.second);
  }
  for (UINT_PTR id : ids) StopTimer(wnd, id);
}

bool HasTimer(HWND wnd, UINT_PTR id) {
  Registry& r = Reg();
  std::lock_guard g(r.m);
  return r.timers.count({wnd, id}) != 0;
}

void FireTimer(HWND wnd, UINT_PTR id) {
  // A tick may already be on its way when the timer is killed; it is dropped here.
  if (!HasTimer(wnd, id)) return;
  Deliver(wnd, WM_TIMER, id, 0);
}

// ManualClock

struct ManualClock::HookSave {
  explicit HookSave(Hooks h) : scoped(std::move(h)) {}
  ScopedHooks scoped;
};

ManualClock::ManualClock(DWORD start) : now_(start), previous_(nullptr), hooks_(nullptr) {
  Hooks h = CurrentHooks();
  // Time is kept in 64 bits, so deadlines stay in order even when the DWORD tick wraps.
  h.tickCount = [this] { return static_cast<DWORD>(now_); };
  hooks_ = new HookSave(std::move(h));
  // Must come last: timers already set arrive through Start at once, which reads now_.
  previous_ = SetTimerDriver(this);
}

ManualClock::~ManualClock() {
  // Puts back the driver found at construction, so nested clocks must go in reverse order of their
  // making.
  SetTimerDriver(previous_);
  delete hooks_;
}

void ManualClock::Start(HWND wnd, UINT_PTR id, UINT ms) {
  // As with the system's timers, nothing fires more often than every 10 ms.
  const UINT period = std::max<UINT>(ms, 10);
  // Asking for 3 ms at time 100 gives a first tick at 110, then every 10 ms. An existing entry is
  // replaced, which restarts the timer.
  timers_[{wnd, id}] = Due{now_ + period, period};
}

void ManualClock::Stop(HWND wnd, UINT_PTR id) { timers_.erase({wnd, id}); }

// From 0, with timers of 30 and 50 ms, Advance(100) fires at 30, 50, 60, 90 and 100. The search
// starts afresh after each tick because a handler may start or kill timers; of two due together,
// the first in map order goes first.
void ManualClock::Advance(DWORD ms) {
  const std::uint64_t end = now_ + ms;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.at <= end && (next == timers_.end() || it->second.at < next->second.at)) next = it;
    if (next == timers_.end()) break;
    // The key is copied and the next deadline set before firing, since the handler may kill this
    // timer and leave the iterator invalid.
    const auto key = next->first;
    now_ = next->second.at;
    next->second.at += next->second.period;
    FireTimer(key.first, key.second);
    DispatchPostedMessages();
  }
  now_ = end;
  // Delivers what was posted earlier even when no timer fell due.
  DispatchPostedMessages();
}

}  // namespace platform

LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The UI thread must not queue its own send: it would wait for a dispatch that only it can do.
  if (platform::OnUIThread()) return platform::Deliver(wnd, message, wParam, lParam);
  if (!IsWindow(wnd)) return 0;
  auto wait = std::make_shared<platform::SendWait>();
  platform::Enqueue({wnd, message, wParam, lParam, wait});
  std::unique_lock lock(wait->m);
  // Testing done covers an answer that came before the wait began as well as a spurious wakeup.
  // The sender blocks until the UI thread dispatches the message or the window is unregistered.
  wait->cv.wait(lock, [&] { return wait->done; });
  return wait->result;
}

BOOL PostMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(wnd)) return FALSE;
  platform::Enqueue({wnd, message, wParam, lParam, nullptr});
  return TRUE;
}

BOOL IsWindow(HWND wnd) {
  platform::Registry& r = platform::Reg();
  std::lock_guard g(r.m);
  return r.windows.count(platform::Key(wnd)) ? TRUE : FALSE;
}
