/*
 * Covers events that threads wait on and the clipboard with its named formats. An event is set on
 * one side and taken on the other, within one thread and across two.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clipboard.h"
#include "platform/syncevent.h"

namespace test_sync {

TEST(Events, ManualResetStaysSetAutoResetLetsOneThrough) {
  // The second argument selects manual reset: such an event stays set until ResetEvent, while a
  // successful wait clears the other kind.
  CEvent manual(false, true), automatic(false, false);
  manual.SetEvent();
  EXPECT_TRUE(manual.Lock(0));
  EXPECT_TRUE(manual.Lock(0));
  manual.ResetEvent();
  EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

  automatic.SetEvent();
  EXPECT_TRUE(automatic.IsSet());
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(automatic.IsSet());
  EXPECT_FALSE(automatic.Lock(0));
}

TEST(Events, AWaiterOnAnotherThreadWakesWhenSet) {
  CEvent e(false, false);
  std::atomic<bool> woke{false};
  std::thread t([&] { woke = e.Lock(5000); });
  // Gives the thread time to block first. If it is late, the event stays set and the wait still
  // succeeds.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  e.SetEvent();
  t.join();
  EXPECT_TRUE(woke);
}

TEST(Clipboard, FormatsByNameAndContentReplacedOnEmpty) {
  const UINT copies = RegisterClipboardFormat("Copies");
  EXPECT_GE(copies, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("Copies"), copies);
  const UINT patterns = RegisterClipboardFormat("Patterns");
  EXPECT_NE(patterns, copies);
  EXPECT_EQ(platform::ClipboardFormatName(patterns), "Patterns");
  // Zero means failure, here for an empty name.
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);

  auto& cb = platform::Clipboard();
  cb.Empty();
  cb.SetData(copies, {1, 2, 3});
  const auto seq = cb.GetSequenceNumber();
  ASSERT_TRUE(cb.IsFormatAvailable(copies));
  EXPECT_EQ(*cb.GetData(copies), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(cb.GetData(patterns).has_value());
  cb.Empty();
  EXPECT_NE(cb.GetSequenceNumber(), seq);
  EXPECT_FALSE(cb.IsFormatAvailable(copies));
}

}  // namespace test_sync
