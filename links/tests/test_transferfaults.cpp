// A controller that fails a transfer: it stops taking data, floods the line, closes its
// side, never answers. Each ends the transfer with its message within the limits, and no
// thread is left behind.
#include <gtest/gtest.h>

#include "links/tests/peer.h"

namespace test_transferfaults {

using namespace peertest;

// A job longer than the pseudo-terminal's buffers.
std::string BigText() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "G1 X" + std::to_string(i) + " Y" + std::to_string(i % 7) + "\r\n";
  return text;
}

std::string BigJob() {
  std::string job = "M90\r\n";
  for (int i = 0; i < 20000; ++i) job += "G1 X" + std::to_string(i % 100) + " Y" + std::to_string(i % 7) + "\r\n";
  return job + "M2\r\n";
}

struct FaultRig : PeerRig {
  explicit FaultRig(std::vector<std::string> args = {}) : PeerRig(std::move(args)) {
    control->transferLimits.stallMs = 1500;
    control->transferLimits.answerMs = 1000;
    threads = ThreadCount();
  }
  // The transfer ended within ms, with a message that holds what; progress ended at 100
  // and the worker is gone.
  void ExpectEnded(const char* what, unsigned ms) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitTransfer(*this, ms));
    EXPECT_LT(MsSince(start), ms);
    EXPECT_NE(control->GetTransferError().Find(what), -1) << control->GetTransferError().c_str();
    ASSERT_TRUE(Run([&] { return !shown.texts.empty(); }, 1000));
    EXPECT_EQ(shown.texts.back(), control->GetTransferError().str());
    ASSERT_TRUE(Run([&] { return !Progress(log).empty() && Progress(log).back() == 100; }, 1000));
    EXPECT_EQ(ThreadCount(), threads);
  }
  TempDir dir;
  ShownMessages shown;
  int threads = 0;
};

TEST(TransferFaults, APeerThatStopsTakingData) {
  FaultRig rig;
  rig.peer.Command("hold on");
  ASSERT_TRUE(rig.control->SendFile(rig.dir.File("big.txt", BigText()).c_str(), FALSE));
  rig.ExpectEnded("took no data", 8000);
}

TEST(TransferFaults, APeerThatStopsTakingTheTranslation) {
  FaultRig rig(ControllerArgs(""));
  ASSERT_TRUE(rig.control->TranslateFile(rig.dir.File("big.nc", BigJob()).c_str()));
  rig.peer.Command("hold on");
  rig.ExpectEnded("took no data", 8000);
}

TEST(TransferFaults, APeerThatClosesItsSide) {
  FaultRig rig;
  rig.peer.Command("hold on");
  ASSERT_TRUE(rig.control->SendFile(rig.dir.File("big.txt", BigText()).c_str(), FALSE));
  ASSERT_TRUE(rig.Run([&] { return rig.control->IsSendingFile() && Progress(rig.log).size() > 1; }, 2000));
  rig.peer.Command("quit");
  rig.ExpectEnded("line ended", 8000);
  // The next tick closes the port and tells its hosts.
  ASSERT_TRUE(rig.Run([&] { return !rig.control->IsOpen(); }, 1000));
  EXPECT_EQ(rig.log.events.back().rfind("PortClosed(", 0), 0u);
}

// The pre-job table flooded (100 KB without a line end or its end mark) or never sent:
// the translation does not start, and says why within the limit.
TEST(TransferFaults, APeerThatFloodsTheTableOrSendsNone) {
  const struct {
    std::string reply;
    const char* why;
  } cases[] = {{"=01,100000*41", "did not end"}, {"=", "no pre-job table"}};
  for (const auto& c : cases) {
    FaultRig rig({"--on", "E4=0000", "--on", "ED=0000", "--on", Hex("1 wchar pre_job_table\r") + c.reply});
    CString text;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf([&] { rig.control->TranslateFile(Fixture("square.nc").c_str()); }, &text), 1011u);
    EXPECT_LT(MsSince(start), 3000);
    EXPECT_NE(text.Find(c.why), -1) << text.c_str();
    EXPECT_FALSE(rig.control->IsSendingFile());
    EXPECT_TRUE(rig.timer->IsTimerRunning());
    EXPECT_EQ(ThreadCount(), rig.threads);
  }
}

TEST(TransferFaults, APeerThatNeverAnswersTheRestartPoint) {
  for (const char* answer : {"01", ""}) {
    FaultRig rig(ControllerArgs("", {"--once", Hex(" restart_xy\r") + "=" + answer}));
    ASSERT_TRUE(rig.control->RestartFile(Fixture("square.nc").c_str(), FALSE, 5, 0, 0));
    rig.ExpectEnded("did not answer the restart point", 6000);
  }
}

TEST(TransferFaults, ACancelStopsOnlyItsOwnControlsTransfer) {
  PeerProcess held, free;
  ControlRig a;
  ControlRig b(a.profile);
  a.profile->WriteString("Serial Ports", "COM1", held.Path().c_str());
  a.profile->WriteString("Serial Ports", "COM2", free.Path().c_str());
  b.control->SetPort(2);
  ASSERT_TRUE(a.control->Open());
  ASSERT_TRUE(b.control->Open());
  TempDir dir;
  const std::string job = dir.File("big.txt", BigText());
  held.Command("hold on");
  free.Command("hold on");
  ASSERT_TRUE(a.control->SendFile(job.c_str(), FALSE));
  ASSERT_TRUE(b.control->SendFile(job.c_str(), FALSE));
  a.control->CancelFileTransfer();
  EXPECT_FALSE(a.control->IsSendingFile());
  EXPECT_TRUE(b.control->IsSendingFile());
  free.Command("hold off");
  ASSERT_TRUE(b.Run([&] { return !b.control->IsSendingFile(); }, 20000));
  EXPECT_EQ(b.control->GetTransferError(), "");
  // Every line, without its carriage return, and the empty line at the end.
  std::string sent;
  for (char c : BigText())
    if (c != '\r') sent += c;
  sent += '\n';
  EXPECT_EQ(free.WaitReceived(sent.size()), sent);
}

// A control that goes while its transfer runs stops and joins the worker.
TEST(TransferFaults, AControlThatGoesEndsItsTransfer) {
  const int threads = ThreadCount();
  {
    FaultRig rig;
    rig.peer.Command("hold on");
    ASSERT_TRUE(rig.control->SendFile(rig.dir.File("big.txt", BigText()).c_str(), FALSE));
    rig.control.reset();
  }
  EXPECT_EQ(ThreadCount(), threads);
}

}  // namespace test_transferfaults
