// WaitFor: the awaited text among other bytes, bounded waits, and the read timer.
#include <gtest/gtest.h>

#include "links/tests/peer.h"

namespace test_wait {

using namespace peertest;

TEST(WaitFor, FindsTheTextAmongOtherBytesAndKeepsThemFromTheEvents) {
  PeerRig rig({"--on", "3F=6E6F6973652B2B2B4F4B3E6D6F7265"});  // "?" -> "noise+++OK>more"
  rig.control->Write("?", 1);
  EXPECT_TRUE(rig.control->WaitFor("OK>", 2));
  EXPECT_TRUE(rig.timer->IsTimerRunning());
  EXPECT_GT(rig.timer->Dispatched(), 0);
  // What came after the text is still there for the tick.
  ASSERT_TRUE(rig.Run([&] { return rig.log.text.size() >= 4; }));
  EXPECT_EQ(rig.log.text, "more");
}

TEST(WaitFor, AnEmptyTextIsThereAtOnce) {
  ControlRig rig;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(rig.control->WaitFor("", 5));
  EXPECT_LT(MsSince(start), 100);
}

TEST(WaitFor, EveryWaitEnds) {
  PeerRig rig({"--silent"});
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(rig.control->WaitFor(">", 1));
  EXPECT_GE(MsSince(start), 1000);
  EXPECT_LT(MsSince(start), 2000);
  EXPECT_TRUE(rig.timer->IsTimerRunning());
  // No time-out of its own: the control's limit.
  rig.control->SetWaitLimit(300);
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(rig.control->WaitFor(">", 0));
  EXPECT_GE(MsSince(start), 300);
  EXPECT_LT(MsSince(start), 1000);
  // A closed port is waited on the same way.
  rig.control->Close();
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(rig.control->WaitFor(">", 0));
  EXPECT_LT(MsSince(start), 1000);
}

TEST(WaitFor, ALineThatNeverStopsSendingEndsTheWaitToo) {
  PeerRig rig;
  rig.peer.Command("repeat 4000000 7878787878");
  ASSERT_TRUE(rig.Run([&] { return rig.control->Port().Control(CSerialPort::kInQueue, nullptr) > 0; }));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(rig.control->WaitFor("DONE", 1));
  EXPECT_LT(MsSince(start), 2000);
}

TEST(WaitFor, FindsTheTextAtTheEndOfALongStream) {
  std::string reply(20000, 'x');
  reply += "DONE";
  PeerRig rig({"--on", "3F=" + Hex(reply)});
  rig.control->Write("?", 1);
  EXPECT_TRUE(rig.control->WaitFor("DONE", 5));
}

}  // namespace test_wait
