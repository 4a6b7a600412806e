// The peer as a cutting table, driven the way the plot library drives the control:
// the probe, the table's reply lines, and the input capture that keeps them.
#include <gtest/gtest.h>

#include <filesystem>

#include "links/rxlines.h"
#include "links/tests/peer.h"
#include "platform/tests/testsupport.h"

namespace test_table {

using namespace peertest;

namespace {

// Reply lines as the plot library cuts them from the control's events.
class LineSink : public INWCComXEvents {
 public:
  void RXChars(const char* Data, LONG) override {
    splitter.Append(Data);
    std::string line;
    while (splitter.Next(line)) lines.push_back(line);
  }
  RxLineSplitter splitter;
  std::vector<std::string> lines;
};

struct TableRig : PeerRig {
  explicit TableRig(std::vector<std::string> args) : PeerRig(std::move(args), false) {
    control->Advise(&sink);
    control->SetPort(1);
    control->SetWriteBufferSize(5000);
    control->SetReadBufferSize(5000);
    control->SetBaud(9600);
    control->SetParity(0);
    control->Open();
    capture = std::filesystem::temp_directory_path() / ("qm_FromPlot_" + std::to_string(getpid()) + ".log");
    control->CaptureInput(capture.c_str());
  }
  ~TableRig() { std::filesystem::remove(capture); }
  void Send(const std::string& command) {
    const std::string line = command + "\r\n\n";
    control->Write(line.c_str(), static_cast<LONG>(line.size()));
  }
  bool WaitLines(std::size_t n) {
    return Run([&] { return sink.lines.size() >= n; });
  }
  LineSink sink;
  std::filesystem::path capture;
};

}  // namespace

TEST(CuttingTable, AnswersTheProbePositionStartAndEndOfTable) {
  TableRig rig({"--table", "--xy", "1016,2032"});
  rig.control->Write("\n", 1);
  ASSERT_TRUE(rig.WaitLines(1));
  rig.Send("#GetXY");
  ASSERT_TRUE(rig.WaitLines(2));
  rig.Send("#Plot");
  rig.Send("#Start");
  ASSERT_TRUE(rig.WaitLines(3));
  rig.Send("#EndTable");
  ASSERT_TRUE(rig.WaitLines(4));
  EXPECT_EQ(rig.sink.lines,
            (std::vector<std::string>{"PLOT\r\n", "XY 1 (1016,2032,0,0,0)\r\n", "START\r\n", "ENDTABLE\r\n"}));
  int xy[5];
  EXPECT_EQ(ScanXYReply(rig.sink.lines[1], xy), 5);
  const std::string wire = "\n#GetXY\r\n\n#Plot\r\n\n#Start\r\n\n#EndTable\r\n\n";
  EXPECT_EQ(rig.peer.WaitReceived(wire.size()), wire);
  // The capture holds exactly what the table sent.
  EXPECT_EQ(testsupport::ReadAll(rig.capture), rig.peer.Sent());
  EXPECT_EQ(rig.peer.Sent(), "PLOT\r\nXY 1 (1016,2032,0,0,0)\r\nSTART\r\nENDTABLE\r\n");
}

TEST(CuttingTable, AutoStartAndATableThatStopsAnswering) {
  TableRig rig({"--table", "--auto-start", "--mute-after", "3", "--endtable-delay", "150"});
  rig.control->Write("\n", 1);
  ASSERT_TRUE(rig.WaitLines(2));
  const auto start = std::chrono::steady_clock::now();
  rig.Send("#EndTable");
  ASSERT_TRUE(rig.WaitLines(3));
  EXPECT_GE(MsSince(start), 150);
  EXPECT_EQ(rig.sink.lines, (std::vector<std::string>{"PLOT\r\n", "START\r\n", "ENDTABLE\r\n"}));
  // Muted: the START after the end of table and everything later stay away.
  rig.Send("#GetXY");
  EXPECT_FALSE(rig.Run([&] { return rig.sink.lines.size() > 3; }, 500));
}

}  // namespace test_table
