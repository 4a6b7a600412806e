// The output capture, capture files that cannot be made, and a file held by another.
#include <gtest/gtest.h>

#include <filesystem>

#include "links/tests/peer.h"
#include "platform/tests/testsupport.h"

namespace test_captures {

using namespace peertest;

namespace {

std::filesystem::path TempFile(const char* name) {
  // The process id keeps test processes running side by side off each other's files.
  return std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
}

}  // namespace

TEST(Captures, TheOutputCaptureHasCrLfLinesAsTheLogFileDoes) {
  PeerRig rig;
  const auto path = TempFile("qm_out_");
  ASSERT_TRUE(rig.control->CaptureOutput(path.c_str()));
  EXPECT_EQ(rig.control->IsCapturing(), 2);
  // Both writes end in an extra line feed. The line gets all of it, 8 + 13 + 11 = 32 bytes with
  // the last write, while the capture file keeps one CR LF for each line.
  rig.control->Write("#Plot\r\n\n", 8);
  rig.control->Write("MoveTo 1 2\r\n\n", 13);
  // An empty path ends the capture, so the next write reaches the peer but not the file.
  EXPECT_TRUE(rig.control->CaptureOutput(""));
  rig.control->Write("#Offline\r\n\n", 11);
  EXPECT_EQ(rig.control->IsCapturing(), 0);
  EXPECT_EQ(testsupport::ReadAll(path), "#Plot\r\nMoveTo 1 2\r\n");
  EXPECT_EQ(rig.peer.WaitReceived(32), "#Plot\r\n\nMoveTo 1 2\r\n\n#Offline\r\n\n");
  std::filesystem::remove(path);
}

TEST(Captures, AFileThatCannotBeMadeOrIsHeldElsewhere) {
  PeerProcess peer;
  ControlRig a;
  ControlRig b(a.profile);
  a.Use(peer);
  ASSERT_TRUE(a.control->Open());
  CString text;
  // The same kind of failure is raised as an exception by CaptureInput and returned as FALSE by
  // CaptureOutput.
  EXPECT_EQ(ErrorOf([&] { a.control->CaptureInput("/nonexistent/dir/FromPlot.log"); }, &text), 1005u);
  EXPECT_NE(text.Find("No such file"), -1) << text.c_str();
  EXPECT_FALSE(a.control->CaptureOutput("/nonexistent/dir/out.log"));
  EXPECT_EQ(a.control->IsCapturing(), 0);

  // A capture another control holds is left whole.
  const auto path = TempFile("qm_held_");
  ASSERT_TRUE(a.control->CaptureOutput(path.c_str()));
  a.control->Write("kept\r", 5);
  // Closing the port does not end the capture: the file is still held when the second control asks
  // for it, and the refusal has to come before anything is truncated.
  a.control->Close();
  PeerProcess other;
  b.Use(other);
  ASSERT_TRUE(b.control->Open());
  EXPECT_FALSE(b.control->CaptureOutput(path.c_str()));
  EXPECT_EQ(testsupport::ReadAll(path), "kept\r\n");
  std::filesystem::remove(path);
}

}  // namespace test_captures
