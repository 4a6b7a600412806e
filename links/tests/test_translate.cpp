// TranslateFile and RestartFile against a controller that answers the pre-job table and
// the restart question: what reaches the controller, in order.
#include <gtest/gtest.h>

#include "links/tests/peer.h"

namespace test_translate {

using namespace peertest;

// What the controller gets of the square job after the start: the translator's lines.
const char kSquareLines[] = "start_plot CYCLE_START\r2 lang\rSMM\r10. FM\r10. 0. AC\r10. 10. AC\rend_plot\r";

TEST(TranslateFile, TheTableQueriesThenTheTranslatedLines) {
  PeerRig rig(ControllerArgs("PREC_OUT 2\r"));
  const int threads = ThreadCount();
  ASSERT_TRUE(rig.control->TranslateFile(Fixture("square.nc").c_str()));
  EXPECT_EQ(rig.control->GetFileType(), 1);
  ASSERT_TRUE(WaitTransfer(rig));
  EXPECT_FALSE(rig.control->IsSendingFile());
  const std::string want = TranslateStart() + kSquareLines;
  EXPECT_EQ(rig.peer.WaitReceived(want.size()), want);
  const std::vector<int> progress = Progress(rig.log);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), -1);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(rig.control->GetTransferError(), "");
  EXPECT_EQ(ThreadCount(), threads);
}

TEST(RestartFile, TheControllerAcceptsThePointAMomentAfterItsMark) {
  PeerRig rig(ControllerArgs("PREC_OUT 2\r", {"--once", Hex(" restart_xy\r") + "=01,+50,59"}));
  ASSERT_TRUE(rig.control->TranslateFile(Fixture("square.nc").c_str()));
  ASSERT_TRUE(WaitTransfer(rig));
  const std::string translated = TranslateStart() + kSquareLines;
  ASSERT_EQ(rig.peer.WaitReceived(translated.size()), translated);

  ASSERT_TRUE(rig.control->RestartFile(Fixture("square.nc").c_str(), FALSE, 5, 0, 0));
  ASSERT_TRUE(WaitTransfer(rig));
  const std::string restart = std::string("cls msg Stand By...\r") + TranslateStart() + "cls msg Searching...\r" +
                              "ifmissing restart_xy : restart_xy drop fdrop fdrop 1 wchar ; \r" +
                              "1 5.000000 0.000000 restart_xy\r" +
                              // the job from the break
                              "2 lang\rSMM\r10. FM\r10. 0. AC\r10. 10. AC\rend_plot\r";
  EXPECT_EQ(rig.peer.WaitReceived(translated.size() + restart.size()).substr(translated.size()), restart);
  EXPECT_EQ(rig.control->GetTransferError(), "");
  EXPECT_EQ(Progress(rig.log).back(), 100);
}

// Every passage refused: the search goes on to the job's end and tells the controller.
TEST(RestartFile, RefusedPointsEndTheSearchWithItsEndLine) {
  PeerRig rig(ControllerArgs("", {"--on", Hex(" restart_xy\r") + "=01,4E"}));
  ASSERT_TRUE(rig.control->RestartFile(Fixture("square.nc").c_str(), FALSE, 5, 0, 0));
  ASSERT_TRUE(WaitTransfer(rig));
  const std::string got = rig.peer.WaitReceived(100000, 300);
  EXPECT_NE(got.find("1 5.000000 0.000000 restart_xy\r"), std::string::npos) << got;
  const std::string end = "2 restart_xy\r";
  ASSERT_GE(got.size(), end.size());
  EXPECT_EQ(got.substr(got.size() - end.size()), end);
  EXPECT_EQ(got.find("AC\r"), std::string::npos) << got;
  EXPECT_EQ(rig.control->GetTransferError(), "");
}

TEST(RestartFile, AnAnswerOtherThanYesOrNoEndsTheJob) {
  PeerRig rig(ControllerArgs("", {"--once", Hex(" restart_xy\r") + "=01,51"}));
  ASSERT_TRUE(rig.control->RestartFile(Fixture("square.nc").c_str(), FALSE, 5, 0, 0));
  ASSERT_TRUE(WaitTransfer(rig));
  // Output stays off: no line of the job reaches the controller.
  const std::string got = rig.peer.WaitReceived(200, 500);
  EXPECT_EQ(got.find("AC\r"), std::string::npos) << got;
  EXPECT_EQ(got.find("2 restart_xy\r"), std::string::npos) << got;
}

// The caller's tolerance, not a fixed one: a point 2 off the path is found only when
// the tolerance reaches it.
TEST(RestartFile, TheTolerancePassesToTheTranslator) {
  for (const double tolerance : {1.0, 3.0}) {
    PeerRig rig(ControllerArgs("", {"--once", Hex(" restart_xy\r") + "=01,59"}));
    ASSERT_TRUE(rig.control->RestartFile(Fixture("square.nc").c_str(), FALSE, 5, 2, tolerance));
    ASSERT_TRUE(WaitTransfer(rig));
    const std::string got = rig.peer.WaitReceived(200, 500);
    const bool found = got.find("1 5.000000 0.000000 restart_xy\r") != std::string::npos;
    EXPECT_EQ(found, tolerance > 2) << got;
    // A search that found nothing tells the controller so.
    EXPECT_EQ(got.find("2 restart_xy\r") != std::string::npos, !found) << got;
  }
}

// The controller's table sets the output precision only within the translator's range.
TEST(TranslateFile, TheControllersPrecisionIsHeldToTheTranslatorsRange) {
  TempDir dir;
  const std::string job = dir.File("fine.nc", "M90\r\nG1 X1.23456789 Y0\r\nM2\r\n");
  std::vector<std::string> lines;
  for (const char* table : {"", "PREC_OUT 2\r", "PREC_OUT 99\r", "PREC_OUT -3\r"}) {
    PeerRig rig(ControllerArgs(table));
    ASSERT_TRUE(rig.control->TranslateFile(job.c_str()));
    ASSERT_TRUE(WaitTransfer(rig));
    const std::string got = rig.peer.WaitReceived(100000, 300);
    const std::size_t at = got.find("AC\r");
    ASSERT_NE(at, std::string::npos) << got;
    const std::size_t from = got.rfind('\r', at) + 1;
    lines.push_back(got.substr(from, at + 3 - from));
  }
  EXPECT_EQ(lines[1], "1.23 0. AC\r");
  EXPECT_EQ(lines[2], lines[0]);
  EXPECT_EQ(lines[3], lines[0]);
  EXPECT_NE(lines[0], lines[1]);
}

TEST(TranslateFile, StartRefusals) {
  TempDir dir;
  {
    PeerRig rig(ControllerArgs(""));
    CString text;
    EXPECT_EQ(ErrorOf([&] { rig.control->TranslateFile("/nonexistent/job.nc"); }, &text), 1005u);
    EXPECT_EQ(text, "Open error (2) on file /nonexistent/job.nc");
    EXPECT_EQ(ErrorOf([&] { rig.control->TranslateFile(dir.File("note.txt", "hello\r\n").c_str()); }), 1019u);
    EXPECT_FALSE(rig.control->IsSendingFile());
    // A restart finds its job's type itself, with no translation before it.
    EXPECT_EQ(ErrorOf([&] { rig.control->RestartFile(dir.File("n.txt", "x\r\n").c_str(), FALSE, 0, 0, 0); }), 1019u);
    EXPECT_TRUE(rig.timer->IsTimerRunning());
  }
  {
    PeerRig rig({"--silent"});
    EXPECT_EQ(ErrorOf([&] { rig.control->TranslateFile(Fixture("square.nc").c_str()); }), 1011u);
  }
  {
    PeerRig rig({"--on", "E4=0000", "--on", "ED=0800"});
    EXPECT_EQ(ErrorOf([&] { rig.control->RestartFile(Fixture("square.nc").c_str(), FALSE, 0, 0, 0); }), 1012u);
  }
}

}  // namespace test_translate
