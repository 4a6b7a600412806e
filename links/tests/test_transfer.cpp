// File transfers (not part of this build): the start checks and their refusals, and the
// private messages a transfer thread sends to the control.
#include <gtest/gtest.h>

#include "links/tests/peer.h"

namespace test_transfer {

using namespace peertest;

TEST(Transfers, TheThreadsMessagesRunOnTheControl) {
  PeerRig rig({"--on", "3F=4F4B"});
  auto& c = *rig.control;
  const auto run = [&](TransferRequest r) {
    c.HandleTransferRequest(r);
    return r;
  };
  EXPECT_EQ(run({WM_XFER_WRITE, 0, "line 1\n?"}).result, 8);
  EXPECT_EQ(rig.peer.WaitReceived(8), "line 1\n?");
  run({WM_XFER_READTIMER, 0});
  EXPECT_FALSE(rig.timer->IsTimerRunning());
  const auto start = std::chrono::steady_clock::now();
  TransferRequest got;
  while (got.result == 0 && MsSince(start) < 2000) got = run({WM_XFER_READ, 5});
  EXPECT_EQ(got.result, 2);
  EXPECT_EQ(got.data, "OK");
  EXPECT_EQ(run({WM_XFER_QUERY, CSerialPort::kCtsClear}).result, 1);
  run({WM_XFER_PROGRESS, -1});
  run({WM_XFER_PROGRESS, 40});
  run({WM_XFER_PROGRESS, 100});
  EXPECT_EQ(rig.log.events, (std::vector<std::string>{"Progress(-1)", "Progress(40)", "Progress(100)"}));
  run({WM_XFER_READTIMER, 1});
  EXPECT_TRUE(rig.timer->IsTimerRunning());
}

}  // namespace test_transfer
