/*
 * Tests message delivery between threads and timers on a clock moved by hand. A sent message runs
 * its handler directly on the UI thread, while a send from a worker is queued and blocks until the
 * UI thread dispatches it or the window goes away. Posted messages wait for
 * DispatchPostedMessages, and the test's main thread plays the UI thread. Probe records what
 * arrives and on which thread. Destroying a window also ends its queued messages, timers and
 * handle.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/hooks.h"
#include "platform/wnd.h"

namespace test_winmsg {
namespace {

constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_ADD = WM_USER + 2;

// A window without a desktop side that keeps what reached it.
class Probe : public CWnd {
  DECLARE_MESSAGE_MAP()
 public:
  struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
  };
  std::vector<Seen> seen;
  std::vector<UINT_PTR> timers;
  std::vector<int> commands;
  std::vector<int> notifications;
  int closed = 0;

  void OnTimer(UINT_PTR id) override { timers.push_back(id); }
  // Only counts. Probes live on the stack or in a unique_ptr, so deleting the object here would
  // destroy it twice.
  BOOL DestroyWindow() override {
    ++closed;
    return TRUE;
  }

 protected:
  LRESULT OnPing(WPARAM w, LPARAM l) {
    // Storing the thread id lets a test prove that a message from a worker was handled on the UI
    // thread.
    seen.push_back({WM_PING, w, l, std::this_thread::get_id()});
    return static_cast<LRESULT>(w) + l;
  }
  LRESULT OnAdd(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
  void OnSave() { commands.push_back(100); }
  void OnEditLeft() { notifications.push_back(EN_KILLFOCUS); }
  void OnClicked() { notifications.push_back(BN_CLICKED); }
};

BEGIN_MESSAGE_MAP(Probe, CWnd)
  ON_MESSAGE(WM_PING, OnPing)
  ON_MESSAGE(WM_ADD, OnAdd)
  ON_COMMAND(100, OnSave)
  ON_EN_KILLFOCUS(941, OnEditLeft)
  ON_BN_CLICKED(942, OnClicked)
END_MESSAGE_MAP()

// Dispatches until pred holds or a second has passed.
template <class Pred>
bool PumpUntil(Pred pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The condition is tested before each dispatch, so one that already holds leaves the queue
  // untouched.
  while (!pred()) {
    platform::DispatchPostedMessages();
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

TEST(WindowMessages, SentAtOnceMapsAndCommandsReachTheirHandlers) {
  Probe p;
  EXPECT_EQ(p.SendMessage(WM_ADD, 40, 2), 42);
  EXPECT_EQ(SendMessage(p.GetSafeHwnd(), WM_ADD, 1, 1), 2);
  // Commands and control notifications come as WM_COMMAND.
  p.SendMessage(WM_COMMAND, 100, 0);
  Probe control;  // notifications name the control that sends them
  // A control's handle in lParam marks a notification, while menu and accelerator commands carry 0
  // there.
  const LPARAM from = reinterpret_cast<LPARAM>(control.GetSafeHwnd());
  // The low word holds the control id and the high word the notification code.
  p.SendMessage(WM_COMMAND, MakeWParam(941, EN_KILLFOCUS), from);
  p.SendMessage(WM_COMMAND, MakeWParam(941, EN_CHANGE), from);  // no handler
  p.SendMessage(WM_COMMAND, MakeWParam(942, BN_CLICKED), from);
  p.SendMessage(WM_COMMAND, MakeWParam(100, 1), 0);  // an accelerator: a command
  EXPECT_EQ(p.commands, (std::vector<int>{100, 100}));
  EXPECT_EQ(p.notifications, (std::vector<int>{EN_KILLFOCUS, BN_CLICKED}));
  // A notification is no command: ON_COMMAND(100) does not answer code EN_CHANGE.
  EXPECT_FALSE(p.OnCmdMsg(100, EN_CHANGE, nullptr, nullptr));
  p.SendMessage(WM_CLOSE);
  EXPECT_EQ(p.closed, 1);
}

TEST(WindowMessages, PostedFromAWorkerThreadArriveOnTheUIThreadInOrder) {
  Probe p;
  const HWND h = p.GetSafeHwnd();
  // The worker captures the handle by value and never touches the window object.
  std::thread worker([h] {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(PostMessage(h, WM_PING, i, 0));
  });
  // Joining first puts all 100 messages in the queue, so a single dispatch has to return exactly
  // 100.
  worker.join();
  EXPECT_TRUE(p.seen.empty());  // nothing before the UI thread dispatches
  EXPECT_EQ(platform::DispatchPostedMessages(), 100);
  ASSERT_EQ(p.seen.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(p.seen[i].wParam, static_cast<WPARAM>(i));
    EXPECT_EQ(p.seen[i].thread, std::this_thread::get_id());
  }
}

TEST(WindowMessages, AWindowThatIsGoneDropsItsMessagesAndItsHandleNamesNoOther) {
  auto p = std::make_unique<Probe>();
  const HWND gone = p->GetSafeHwnd();
  std::atomic<bool> posted{false};
  std::thread worker([&] {
    PostMessage(gone, WM_PING, 1, 0);
    posted = true;
  });
  worker.join();
  ASSERT_TRUE(posted);
  EXPECT_EQ(platform::PendingPostedMessages(), 1);
  p.reset();  // the queued message goes with the window
  EXPECT_EQ(platform::PendingPostedMessages(), 0);
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessage(gone, WM_PING, 2, 0));
  EXPECT_EQ(SendMessage(gone, WM_ADD, 1, 1), 0);
  // The new window may get the memory of the old one, yet its handle must differ, or a stale
  // handle would reach the wrong window.
  Probe next;
  EXPECT_NE(next.GetSafeHwnd(), gone);
  EXPECT_EQ(CWnd::FromHandle(gone), nullptr);
  EXPECT_EQ(CWnd::FromHandle(next.GetSafeHwnd()), &next);
}

TEST(WindowMessages, ASendFromAWorkerWaitsForTheUIThread) {
  Probe p;
  // -1 stands for no reply yet. The handler returns 20 + 22 = 42, so the two cannot be confused.
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessage(p.GetSafeHwnd(), WM_PING, 20, 22); });
  // Dispatching has to come before the join: the worker stays blocked in SendMessage until its
  // message is handled, and joining first would deadlock.
  ASSERT_TRUE(PumpUntil([&] { return result.load() != -1; }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  ASSERT_EQ(p.seen.size(), 1u);
  EXPECT_EQ(p.seen[0].thread, std::this_thread::get_id());
}

TEST(WindowMessages, AWorkerSendingToAWindowThatGoesIsReleased) {
  auto p = std::make_unique<Probe>();
  std::atomic<LRESULT> result{-1};
  // The handle is read on this thread when the lambda is made, so the worker does not touch p
  // while it is being reset.
  std::thread worker([&, h = p->GetSafeHwnd()] { result = SendMessage(h, WM_PING, 1, 1); });
  // Wait, without dispatching, for the send to be queued.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (platform::PendingPostedMessages() == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::yield();
  ASSERT_EQ(platform::PendingPostedMessages(), 1);
  // Destroying the window must wake the blocked sender with result 0, or the join below would
  // hang.
  p.reset();
  worker.join();
  EXPECT_EQ(result.load(), 0);
}

TEST(WindowMessages, AHandlerThatPostsAgainWaitsForTheNextRound) {
  struct Echo : CWnd {
    int count = 0;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m != WM_PING) return CWnd::WindowProc(m, w, l);
      ++count;
      // A dispatch handles only what was queued when it began. If it also took this new message,
      // it would never return.
      PostMessage(WM_PING);
      return 0;
    }
  } echo;
  echo.PostMessage(WM_PING);
  EXPECT_EQ(platform::DispatchPostedMessages(), 1);
  EXPECT_EQ(echo.count, 1);
  EXPECT_EQ(platform::DispatchPostedMessages(), 1);
  EXPECT_EQ(echo.count, 2);
}

TEST(Timers, AManualClockFiresDueTimersInTimeOrderAndIsTheTick) {
  platform::ManualClock clock(1000);
  EXPECT_EQ(GetTickCount(), 1000u);
  Probe p;
  p.SetTimer(1, 100);
  p.SetTimer(2, 250);
  // At 1099 the first timer is one tick short of its due time, 1100.
  clock.Advance(99);
  EXPECT_TRUE(p.timers.empty());
  clock.Advance(401);  // now 1500: timer 1 at 100..500, timer 2 at 250 and 500
  // In order: 1100, 1200, 1250, 1300, 1400, 1500, 1500. At the shared time 1500 timer 1 comes
  // before timer 2.
  EXPECT_EQ(p.timers, (std::vector<UINT_PTR>{1, 1, 2, 1, 1, 1, 2}));
  EXPECT_EQ(GetTickCount(), 1500u);
  // Set again: restarted from now.
  p.timers.clear();
  p.SetTimer(2, 50);
  EXPECT_TRUE(p.KillTimer(1));
  EXPECT_FALSE(p.KillTimer(1));
  // From 1500 to 1620, timer 2 fires at 1550 and 1600, and the killed timer 1 stays silent.
  clock.Advance(120);
  EXPECT_EQ(p.timers, (std::vector<UINT_PTR>{2, 2}));
}

TEST(Timers, AWindowsTimersEndWithIt) {
  platform::ManualClock clock;
  auto p = std::make_unique<Probe>();
  // The handle is kept apart because it is still needed to ask about the timer after the window
  // has gone.
  const HWND h = p->GetSafeHwnd();
  p->SetTimer(7, 10);
  EXPECT_TRUE(platform::HasTimer(h, 7));
  p.reset();
  EXPECT_FALSE(platform::HasTimer(h, 7));
  clock.Advance(100);  // nothing left to fire at
}

TEST(Timers, TimersSetBeforeAClockMoveToIt) {
  Probe p;
  p.SetTimer(3, 20);
  {
    platform::ManualClock clock;
    clock.Advance(40);
    // The 20 ms interval counts from the clock's start, so advancing by 40 fires it twice.
    EXPECT_EQ(p.timers, (std::vector<UINT_PTR>{3, 3}));
  }
  // Without a driver the timer stays set but never falls due.
  EXPECT_TRUE(platform::HasTimer(p.GetSafeHwnd(), 3));
}

}  // namespace test_winmsg
