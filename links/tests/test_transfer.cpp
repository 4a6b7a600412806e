// File transfers (not part of this build): the start checks and their refusals, and the
// private messages a transfer thread sends to the control.
#include <gtest/gtest.h>

#include "links/tests/peer.h"

namespace test_transfer {

using namespace peertest;

TEST(Transfers, StartMethodsCheckThenRefuse) {
  PeerRig rig({"--on", "82=80"});
  CString text;
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile("/nonexistent/job.txt", FALSE); }, &text), 1007u);
  EXPECT_NE(text.Find("No such file"), -1) << text.c_str();
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile("/dev/null", FALSE); }), 1007u);
  EXPECT_EQ(ErrorOf([&] { rig.control->TranslateFile("/dev/null"); }), 1019u);
  EXPECT_EQ(ErrorOf([&] { rig.control->RestartFile("/dev/null", FALSE, 1, 2, 0.1); }), 1019u);
  ASSERT_TRUE(rig.control->EnterSecureMode());
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile("/dev/null", TRUE); }), 1008u);
  EXPECT_FALSE(rig.control->IsSendingFile());
  EXPECT_EQ(ErrorOf([&] { rig.control->CancelFileTransfer(); }), 0u);
}

TEST(Transfers, TheThreadsMessagesRunOnTheControl) {
  PeerRig rig({"--on", "3F=4F4B"});
  auto& c = *rig.control;
  const char job[] = "line 1\n?";
  EXPECT_EQ(c.HandleTransferMessage(WM_XFER_WRITE, reinterpret_cast<std::intptr_t>(job), 8), 8);
  EXPECT_EQ(rig.peer.WaitReceived(8), "line 1\n?");
  EXPECT_EQ(c.HandleTransferMessage(WM_XFER_READTIMER, 0, 0), 0);
  EXPECT_FALSE(rig.timer->IsTimerRunning());
  char buf[5] = {};
  const auto start = std::chrono::steady_clock::now();
  std::intptr_t got = 0;
  while (got == 0 && MsSince(start) < 2000)
    got = c.HandleTransferMessage(WM_XFER_READ, reinterpret_cast<std::intptr_t>(buf), 5);
  EXPECT_EQ(got, 2);
  EXPECT_STREQ(buf, "OK");
  EXPECT_EQ(c.HandleTransferMessage(WM_XFER_QUERY, CSerialPort::kCtsClear, 0), 1);
  c.HandleTransferMessage(WM_XFER_PROGRESS, static_cast<std::intptr_t>(-1), 0);
  c.HandleTransferMessage(WM_XFER_PROGRESS, 40, 0);
  c.HandleTransferMessage(WM_XFER_PROGRESS, 100, 0);
  EXPECT_EQ(rig.log.events, (std::vector<std::string>{"Progress(-1)", "Progress(40)", "Progress(100)"}));
  EXPECT_EQ(c.HandleTransferMessage(WM_XFER_READTIMER, 1, 0), 0);
  EXPECT_TRUE(rig.timer->IsTimerRunning());
  EXPECT_EQ(c.HandleTransferMessage(9999, 1, 2), 0);
}

}  // namespace test_transfer
