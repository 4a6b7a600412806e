// Controller commands: which interpreter runs, the switch to the native one, command
// bytes with the handshake lifted, and the reboots.
#include <gtest/gtest.h>

#include "links/tests/peer.h"

namespace test_commands {

using namespace peertest;

TEST(ControllerCommands, TheInterpreterFollowsTheAnswerBits) {
  struct Case {
    std::vector<std::string> peer;
    short interpreter;
  } cases[] = {
      {{"--on", "E4=0080", "--on", "ED=0000"}, 2},
      {{"--on", "E4=0010", "--on", "ED=0000"}, 3},
      {{"--on", "E4=0000", "--on", "ED=0800"}, 4},
      {{"--on", "E4=0000", "--on", "ED=0000"}, 1},
      {{}, 0},
      // A short answer counts as none.
      {{"--on", "E4=00", "--on", "ED=0000"}, 0},
      {{"--on", "E4=0000", "--on", "ED=00"}, 0},
  };
  for (const Case& k : cases) {
    PeerRig rig(k.peer);
    EXPECT_EQ(rig.control->GetInterpreter(), k.interpreter) << k.interpreter;
    // NULs are discarded again afterwards and the tick runs.
    DCB dcb;
    rig.control->GetDCB(&dcb);
    EXPECT_TRUE(dcb.fNull);
    EXPECT_TRUE(rig.timer->IsTimerRunning());
  }
}

TEST(ControllerCommands, GoNativeSendsTheSwitchOfTheRunningInterpreter) {
  PeerRig rig({"--on", "E4=0080", "--on", "ED=0000"});
  EXPECT_TRUE(rig.control->GoNative());
  // The two query bytes come first, then the switch: 0D 4D 39 39 is a carriage return and "M99".
  EXPECT_EQ(Hex(rig.peer.WaitReceived(6)), "E4ED0D4D3939");
}

TEST(ControllerCommands, GoNativeRefusesWhereItCannotSwitch) {
  {
    // Interpreter 4 was recognised but has no switch, hence 1012; the silent peer below gives
    // 1011, and without an answer to E4 the second query is not sent.
    PeerRig rig({"--on", "E4=0000", "--on", "ED=0800"});
    EXPECT_EQ(ErrorOf([&] { rig.control->GoNative(); }), 1012u);
  }
  {
    PeerRig rig({"--silent"});
    EXPECT_EQ(ErrorOf([&] { rig.control->GoNative(); }), 1011u);
    EXPECT_EQ(Hex(rig.peer.WaitReceived(1)), "E4");
  }
}

TEST(ControllerCommands, InPacketModeTheQueryCannotBeSentAndGivesNoAnswer) {
  // The peer would answer E4, but packet mode refuses bytes with the high bit set. The query
  // therefore never reaches the line: the user sees one message, the result is 0, and the peer has
  // only the 82 that entered the mode.
  PeerRig rig({"--on", "82=80", "--on", "E4=0080"});
  int shown = 0;
  SetComXMessageBox([&](const char*) { ++shown; });
  ASSERT_TRUE(rig.control->EnterSecureMode());
  EXPECT_EQ(rig.control->GetInterpreter(), 0);
  // The handler refers to the local counter, so it is removed before the test returns.
  SetComXMessageBox(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Hex(rig.peer.WaitReceived(1, 200)), "82");
}

TEST(ControllerCommands, ACommandByteGoesOutAloneAndTheHandshakeComesBack) {
  PeerRig rig;
  DCB before;
  rig.control->GetDCB(&before);
  // Cleared first, so the last check shows that lifting and restoring the handshake does not count
  // as a change of settings.
  rig.control->SetModifiedFlag(false);
  rig.control->Pause();
  rig.control->EStop();
  EXPECT_TRUE(rig.control->RebootLoadInit(FALSE));
  EXPECT_EQ(Hex(rig.peer.WaitReceived(3)), "AAAB90");
  DCB after;
  rig.control->GetDCB(&after);
  EXPECT_TRUE(after.fOutxCtsFlow && after.fOutxDsrFlow);
  EXPECT_EQ(after.fDtrControl, DTR_CONTROL_HANDSHAKE);
  EXPECT_EQ(after.BaudRate, before.BaudRate);
  EXPECT_FALSE(rig.control->IsModified());
}

TEST(ControllerCommands, RebootsWaitForThePrompt) {
  // 3A is the colon the controller prompts with; both reboots send 93 and get it back.
  PeerRig rig({"--on", "93=3A"});
  EXPECT_TRUE(rig.control->RebootMonitor(TRUE));
  EXPECT_TRUE(rig.control->RebootLoadMonitor(TRUE));
  EXPECT_EQ(Hex(rig.peer.WaitReceived(2)), "9393");
}

}  // namespace test_commands
