// Packet (secure) mode against a scripted controller: the packet on the wire, repeats,
// the leave reply, refused 8-bit data, and silence that ends within the limits.
#include <gtest/gtest.h>

#include "links/tests/peer.h"

namespace test_packet {

using namespace peertest;

namespace {

struct PacketRig : PeerRig {
  explicit PacketRig(std::vector<std::string> rules) : PeerRig(Rules(std::move(rules))) {}
  static std::vector<std::string> Rules(std::vector<std::string> r) {
    std::vector<std::string> args;
    for (auto& s : r) {
      const bool once = s.rfind("once:", 0) == 0;
      args.push_back(once ? "--once" : "--on");
      args.push_back(once ? s.substr(5) : s);
    }
    return args;
  }
  void Enter() {
    ASSERT_TRUE(control->EnterSecureMode());
    ASSERT_TRUE(control->IsSecureMode());
  }
};

}  // namespace

TEST(PacketMode, EnterThenAPacketWithItsChecksum) {
  PacketRig rig({"82=80", "FF=8A", "80=8A"});
  rig.Enter();
  EXPECT_EQ(rig.control->Write("ab", 2), 2);
  // 97 x 98 + 98 x 99 = 19208 = 0x4B08: 7-bit groups 01 16 08.
  EXPECT_EQ(Hex(rig.peer.WaitReceived(8)), "82FF011608616280");
  EXPECT_TRUE(rig.control->IsSecureMode());
  // Already on: nothing is sent.
  EXPECT_FALSE(rig.control->EnterSecureMode());
  EXPECT_EQ(Hex(rig.peer.Received()), "82FF011608616280");
}

TEST(PacketMode, TheLeaveReplyToTheStartByteEndsPacketModeAndTheWriteStillCounts) {
  PacketRig rig({"82=80", "FF=AC"});
  rig.Enter();
  EXPECT_EQ(rig.control->Write("ab", 2), 2);
  EXPECT_FALSE(rig.control->IsSecureMode());
  EXPECT_EQ(Hex(rig.peer.WaitReceived(2)), "82FF");
  // Plain writes again.
  EXPECT_EQ(rig.control->Write("cd", 2), 2);
  EXPECT_EQ(Hex(rig.peer.WaitReceived(4)), "82FF6364");
}

TEST(PacketMode, ARepeatReplyAfterTheEndByteSendsTheWholePacketAgain) {
  PacketRig rig({"82=80", "FF=8A", "once:80=80", "80=8A"});
  rig.Enter();
  EXPECT_EQ(rig.control->Write("ab", 2), 2);
  EXPECT_EQ(Hex(rig.peer.WaitReceived(15)), "82" "FF011608616280" "FF011608616280");
}

TEST(PacketMode, EightBitDataAreRefusedWithAMessageAndNothingSent) {
  PacketRig rig({"82=80", "FF=8A", "80=8A"});
  std::vector<std::string> shown;
  SetComXMessageBox([&](const char* text) { shown.push_back(text); });
  rig.Enter();
  EXPECT_EQ(rig.control->Write("a\xE9", 2), -1);
  SetComXMessageBox(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "ERROR: Attempting to send binary data while in secure mode.  Packet discarded, file "
            "download (if any) aborted...");
  EXPECT_EQ(Hex(rig.peer.WaitReceived(2, 200)), "82");
}

TEST(PacketMode, TheTickCannotTakeTheAcknowledgeBytes) {
  // Messages dispatched while the exchange waits include the read timer's: it must be
  // held, or the tick would eat the controller's replies.
  PacketRig rig({"82=80", "FF=8A", "80=8A"});
  rig.Enter();
  rig.timer->onDispatch = [&] { rig.timer->Fire(); };
  EXPECT_EQ(rig.control->Write("ab", 2), 2);
  EXPECT_GT(rig.timer->Dispatched(), 0);
  EXPECT_EQ(rig.log.text.find('\x8A'), std::string::npos);
  EXPECT_TRUE(rig.timer->IsTimerRunning());
}

TEST(PacketMode, ExitAnswersOnlyToItsReply) {
  PacketRig rig({"82=80", "8C=88"});
  rig.Enter();
  EXPECT_TRUE(rig.control->ExitSecureMode());
  EXPECT_FALSE(rig.control->IsSecureMode());
  EXPECT_EQ(Hex(rig.peer.WaitReceived(2)), "828C");
}

TEST(PacketMode, ASilentControllerEndsEveryExchangeWithinItsLimit) {
  PacketRig rig({"82=80"});
  rig.Enter();
  rig.peer.Command("silent on");
  rig.control->Port().limits = {200, 3};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(rig.control->Write("ab", 2), -1);
  EXPECT_LT(MsSince(start), 2000);
  // Three start bytes, never more.
  EXPECT_EQ(Hex(rig.peer.WaitReceived(4)), "82FFFFFF");
  // Enter and exit wait two seconds for their answers, then say no.
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(rig.control->ExitSecureMode());
  EXPECT_TRUE(rig.control->IsSecureMode());
  EXPECT_GE(MsSince(start), 2000);
  EXPECT_LT(MsSince(start), 3500);
}

TEST(PacketMode, TheDefaultLimitsEndASilentExchange) {
  PacketRig rig({"82=80"});
  rig.Enter();
  rig.peer.Command("silent on");
  rig.control->Port().limits.maxTries = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(rig.control->Write("ab", 2), -1);
  EXPECT_GE(MsSince(start), 2000);
  EXPECT_LT(MsSince(start), 3500);
}

}  // namespace test_packet
