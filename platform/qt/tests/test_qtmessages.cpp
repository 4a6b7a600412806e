/*
 * Checks that messages posted to a window, and its timers, are served by the Qt event loop on the
 * UI thread. A receiver window records what reaches it, and LoopUntil pumps events until that
 * record meets a condition, or gives up after five seconds so that a lost message fails the test
 * instead of hanging it. Workers are joined before the loop runs, so their posts are already made
 * when delivery starts.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/qt/tests/qttestsupport.h"
#include "platform/wnd.h"

namespace test_qtmessages {
namespace {

constexpr UINT WM_WORK = WM_USER + 7;

class Receiver : public CWnd {
 public:
  std::vector<WPARAM> got;
  std::vector<bool> onUiThread;
  int ticks = 0;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_WORK) {
      got.push_back(w);
      onUiThread.push_back(platform::OnUIThread());
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
  void OnTimer(UINT_PTR) override { ++ticks; }
};

// Runs the event loop until pred holds, five seconds at most.
template <class Pred>
bool LoopUntil(Pred pred) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return pred();
}

}  // namespace

TEST(EventLoopMessages, APostFromAWorkerThreadWakesTheLoopAndArrivesOnTheUIThread) {
  Receiver r;
  std::thread worker([h = r.GetSafeHwnd()] {
    for (WPARAM i = 0; i < 50; ++i) PostMessage(h, WM_WORK, i, 0);
  });
  worker.join();
  ASSERT_TRUE(LoopUntil([&] { return r.got.size() == 50; }));
  for (WPARAM i = 0; i < 50; ++i) EXPECT_EQ(r.got[i], i);
  for (bool ui : r.onUiThread) EXPECT_TRUE(ui);
}

TEST(EventLoopMessages, APostToAWindowDestroyedBeforeTheLoopRunsIsDropped) {
  auto r = std::make_unique<Receiver>();
  std::atomic<bool> done{false};
  std::thread worker([h = r->GetSafeHwnd(), &done] {
    PostMessage(h, WM_WORK, 1, 0);
    done = true;
  });
  worker.join();
  ASSERT_TRUE(done);
  r.reset();  // before the loop delivers: the sanitizers would see a use after free
  Receiver other;
  other.PostMessage(WM_WORK, 2, 0);
  // The second message shows that the loop has run. Had the first been handed to the new window,
  // got would hold 1 as well as 2.
  ASSERT_TRUE(LoopUntil([&] { return !other.got.empty(); }));
  EXPECT_EQ(other.got, std::vector<WPARAM>{2});
  EXPECT_EQ(platform::PendingPostedMessages(), 0);
}

TEST(EventLoopMessages, TimersRunOnTheEventLoopUntilKilled) {
  Receiver r;
  r.SetTimer(1, 10);
  ASSERT_TRUE(LoopUntil([&] { return r.ticks >= 3; }));
  r.KillTimer(1);
  const int at = r.ticks;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Sixty milliseconds span about six periods of the 10 ms timer, so one still running would have
  // raised the count.
  EXPECT_EQ(r.ticks, at);
}

}  // namespace test_qtmessages
