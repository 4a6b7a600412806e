// Window messages: handles that name a window only while it exists, sending on the UI
// thread, posting from any thread, timers, and a clock that tests can drive. A message
// for a window that is gone is dropped; a handle is never given to a second window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/types.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

struct HWND__;
using HWND = HWND__*;
// A menu's handle (the desktop's menus answer it).
struct HMENU__;
using HMENU = HMENU__*;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MDISETMENU = 0x0230;
// To a frame: show the text (lParam, a const char*) as the status bar's message.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_USER = 0x0400;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MakeLParam(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MakeWParam(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

class CWnd;

// A message as PreTranslateMessage sees it.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL IsWindow(HWND wnd);

namespace platform {

// Windows live on the UI thread: the thread that loaded the library, or the one that
// called SetUIThread (the event loop's).
void SetUIThread();
bool OnUIThread();

// The window a handle names while it exists; null after it is gone. UI thread only.
CWnd* WindowFromHandle(HWND wnd);
// CWnd's own: a new handle for a window, and the end of it (its timers and the
// messages still queued for it go with it).
HWND RegisterWindow(CWnd* wnd);
void UnregisterWindow(HWND wnd);

// Delivers the messages posted before the call to the windows still there, in order;
// the count delivered. The event loop calls it when woken; tests call it themselves.
int DispatchPostedMessages();
int PendingPostedMessages();
// Called from the posting thread when the queue needs the event loop; the event loop
// installs it. Null: nobody is woken (tests dispatch by hand).
void SetPostWakeFn(std::function<void()> wake);
// Ends the message loop with the code once the messages before it are handled, as the
// main window's end does. Whoever runs the loop installs what ends it; without one
// (tests that run no loop) nothing happens.
void PostQuitMessage(int code);
void SetQuitFn(std::function<void(int)> quit);

// What schedules timers: the event loop's real timers, or a ManualClock in tests. When
// a timer falls due the driver calls FireTimer on the UI thread.
class TimerDriver {
 public:
  virtual ~TimerDriver() = default;
  virtual void Start(HWND wnd, UINT_PTR id, UINT ms) = 0;
  virtual void Stop(HWND wnd, UINT_PTR id) = 0;
};
// Installs a driver (not owned); the timers already set move to it. Null: timers are
// kept but none falls due. Returns the driver before.
TimerDriver* SetTimerDriver(TimerDriver* driver);
// WM_TIMER to the window, while the window and its timer are still there.
void FireTimer(HWND wnd, UINT_PTR id);

// The registry of timers behind CWnd::SetTimer and KillTimer.
void StartTimer(HWND wnd, UINT_PTR id, UINT ms);
bool StopTimer(HWND wnd, UINT_PTR id);
void StopTimers(HWND wnd);
bool HasTimer(HWND wnd, UINT_PTR id);

// Time that moves only when told: for its lifetime it drives the timers and is the
// millisecond tick (GetTickCount), starting at start.
class ManualClock : public TimerDriver {
 public:
  explicit ManualClock(DWORD start = 0);
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  DWORD Now() const { return now_; }
  // Moves time on by ms, firing every timer that falls due on the way, in time order;
  // a timer falls due again each period. Posted messages are dispatched after each.
  void Advance(DWORD ms);

  void Start(HWND wnd, UINT_PTR id, UINT ms) override;
  void Stop(HWND wnd, UINT_PTR id) override;

 private:
  struct Due {
    std::uint64_t at;
    UINT period;
  };
  std::uint64_t now_;
  std::map<std::pair<HWND, UINT_PTR>, Due> timers_;
  TimerDriver* previous_;
  struct HookSave;
  HookSave* hooks_;
};

}  // namespace platform
