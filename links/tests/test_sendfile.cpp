// SendFile: text lines as the controller takes them, binary blocks, the progress events,
// and the refusals at the start.
#include <gtest/gtest.h>

#include "links/jobfile.h"
#include "links/tests/peer.h"

namespace test_sendfile {

using namespace peertest;

TEST(SendFile, ATextFileGoesOutLineByLineAndEndsWithAnEmptyLine) {
  PeerRig rig;
  TempDir dir;
  // Counted before the transfer starts and compared at the end, to show that no thread of the
  // transfer is left behind.
  const int threads = ThreadCount();
  ASSERT_TRUE(rig.control->SendFile(dir.File("job.txt", "cmd1\ncmd2\n").c_str(), FALSE));
  ASSERT_TRUE(WaitTransfer(rig));
  EXPECT_EQ(rig.peer.WaitReceived(11), "cmd1\ncmd2\n\n");
  const std::vector<int> progress = Progress(rig.log);
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), -1);
  EXPECT_EQ(progress.back(), 100);
  // The first and last events are left out. In between, the figure may not fall and stops at 99,
  // so that 100 can be taken to mean that the transfer is over.
  for (std::size_t i = 1; i + 1 < progress.size(); ++i) {
    EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_LE(progress[i], 99);
  }
  EXPECT_EQ(rig.control->GetTransferError(), "");
  EXPECT_EQ(ThreadCount(), threads);
}

TEST(SendFile, RemarksAndBlanksAreTakenOff) {
  PeerRig rig;
  TempDir dir;
  const std::string job = "G1 X1  ` note\r\n  M2\t\n/* keep ` this */\nplain\n";
  ASSERT_TRUE(rig.control->SendFile(dir.File("job.txt", job).c_str(), FALSE));
  ASSERT_TRUE(WaitTransfer(rig));
  const std::string want = "G1 X1\nM2\n/* keep ` this */\nplain\n\n";
  EXPECT_EQ(rig.peer.WaitReceived(want.size()), want);
}

TEST(SendFile, ShapedLines) {
  const struct {
    const char* line;
    const char* sent;
  } cases[] = {
      {"G1 X1  ` note", "G1 X1\n"},        {"  G1 X1  ", "G1 X1\n"},
      {"x ` y */", "x ` y */\n"},          {"` only a remark", "\n"},
      {"a`b", "a`b\n"},                    {"", "\n"},
      {"\tG0 ` ` two", "G0\n"},            {"G2 `  remark  */  ", "G2 `  remark  */\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShapeSendLine(c.line), c.sent) << c.line;
}

TEST(SendFile, ABinaryFileGoesOutInBlocksOf127) {
  PeerRig rig;
  TempDir dir;
  std::string data;
  // Steps of 7 run through all 256 byte values within the 300 bytes, so line ends, NUL and FF are
  // all shown to pass unchanged.
  for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7);
  ASSERT_TRUE(rig.control->SendFile(dir.File("job.bin", data).c_str(), TRUE));
  ASSERT_TRUE(WaitTransfer(rig));
  EXPECT_EQ(Hex(rig.peer.WaitReceived(300)), Hex(data));
  // One event a block: 127, 254 and 300 of 300 bytes.
  EXPECT_EQ(Progress(rig.log), (std::vector<int>{-1, 42, 84, 99, 100}));
}

TEST(SendFile, AnEmptyFileSendsOneEmptyLine) {
  PeerRig rig;
  TempDir dir;
  ASSERT_TRUE(rig.control->SendFile(dir.File("empty.txt", "").c_str(), FALSE));
  ASSERT_TRUE(WaitTransfer(rig));
  EXPECT_EQ(rig.peer.WaitReceived(1), "\n");
  // A size of 0 allows no percentage to be worked out, so the one empty line reports 0.
  EXPECT_EQ(Progress(rig.log), (std::vector<int>{-1, 0, 100}));
}

TEST(SendFile, StartRefusals) {
  PeerRig rig({"--silent"});
  TempDir dir;
  CString text;
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile("/nonexistent/job.txt", FALSE); }, &text), 1007u);
  EXPECT_NE(text.Find("No such file"), -1) << text.c_str();
  // Nothing that could block or never end is streamed.
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile("/dev/zero", FALSE); }), 1007u);
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile(dir.Path().c_str(), FALSE); }), 1007u);
  // A refused start must not leave the control marked as sending, or the next SendFile would raise
  // 1013.
  EXPECT_FALSE(rig.control->IsSendingFile());
  // One transfer at a time: the peer takes nothing, so the first still runs.
  rig.peer.Command("hold on");
  const std::string big = dir.File("big.txt", std::string(200000, 'x') + "\n");
  // The file is sent as binary and is large enough that it cannot drain while the peer holds,
  // which keeps the transfer running for the checks below.
  ASSERT_TRUE(rig.control->SendFile(big.c_str(), TRUE));
  EXPECT_TRUE(rig.control->IsSendingFile());
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile(big.c_str(), FALSE); }), 1013u);
  EXPECT_EQ(ErrorOf([&] { rig.control->TranslateFile(big.c_str()); }), 1013u);
  EXPECT_EQ(ErrorOf([&] { rig.control->RestartFile(big.c_str(), FALSE, 0, 0, 0); }), 1013u);
  // 0 means that nothing was raised. Cancel has to end a transfer whose writes are stuck, and a
  // cancelled transfer leaves no error text.
  EXPECT_EQ(ErrorOf([&] { rig.control->CancelFileTransfer(); }), 0u);
  EXPECT_FALSE(rig.control->IsSendingFile());
  EXPECT_EQ(rig.control->GetTransferError(), "");
  rig.control->Close();
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile(big.c_str(), FALSE); }), 1004u);
}

TEST(SendFile, BinaryDataIsRefusedInPacketMode) {
  PeerRig rig({"--on", "82=80"});
  TempDir dir;
  ASSERT_TRUE(rig.control->EnterSecureMode());
  // "ab" would fit in a packet, so the refusal goes by the binary flag and not by the content. It
  // is raised at the start, before any transfer exists.
  EXPECT_EQ(ErrorOf([&] { rig.control->SendFile(dir.File("a.bin", "ab").c_str(), TRUE); }), 1008u);
  EXPECT_FALSE(rig.control->IsSendingFile());
  // Nothing to cancel returns at once.
  EXPECT_EQ(ErrorOf([&] { rig.control->CancelFileTransfer(); }), 0u);
}

// Each line a packet; the acknowledge bytes are the transfer's, and the tick is back on
// at the end.
TEST(SendFile, InPacketModeEachLineIsAPacket) {
  PeerRig rig({"--on", "82=80", "--on", "FF=8A", "--on", "80=8A"});
  TempDir dir;
  ASSERT_TRUE(rig.control->EnterSecureMode());
  ASSERT_TRUE(rig.control->SendFile(dir.File("job.txt", "ab\n").c_str(), FALSE));
  // The read tick is stopped for the length of the transfer, since it would otherwise take the
  // controller's replies as received text.
  EXPECT_FALSE(rig.timer->IsTimerRunning());
  ASSERT_TRUE(WaitTransfer(rig));
  // "ab\n": 97x98 + 98x99 + 10x11 = 19318 = 01 16 76; then "\n": 110 = 00 00 6E.
  EXPECT_EQ(Hex(rig.peer.WaitReceived(15)), "82FF01167661620A80FF00006E0A80");
  // The tick may come back a little after the transfer has ended, so it is waited for and not
  // checked at once.
  ASSERT_TRUE(rig.Run([&] { return rig.timer->IsTimerRunning(); }));
}

}  // namespace test_sendfile
