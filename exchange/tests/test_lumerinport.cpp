// The Lumerin port on the simulated device: the settings file and its escapes, the two
// drivers and their open sequence, the status the dialog shows and the stream it sends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "exchange/lumerinport.h"
#include "exchange/lumerinsettings.h"
#include "exchange/lumerinstatus.h"
#include "exchange/lumerinworker.h"
#include "exchange/tests/dxfsupport.h"
#include "platform/devio.h"
#include "platform/driveragent.h"
#include "platform/hooks.h"
#include "platform/lumerindrivers.h"

namespace test_lumerinport {

using dxftest::ScratchFolder;

namespace {

// Each test starts and ends on a reset simulated device. The calibration time is static, so it
// outlives the test: SetUp keeps the old value and TearDown puts it back, or later tests in the
// same program would run with 5 ms too. A port held in a test body is destroyed before TearDown
// resets the device.
class Port : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CLumerinPort::s_CalibrationMs;
    CLumerinPort::s_CalibrationMs = 5;
    InstallSimulatedLumerin().Reset();
  }
  void TearDown() override {
    CLumerinPort::s_CalibrationMs = saved;
    InstallSimulatedLumerin().Reset();
  }
  // The file name is fixed, so a second call within a test overwrites the first file. The
  // temporary stream closes at the end of its statement, which puts the text on disk before the
  // path is returned.
  std::string Settings(const std::string& text) {
    const std::string path = dir / "Lumerin Tools.INI";
    std::ofstream(path) << text;
    return path;
  }
  LumerinSimDevice& Device() { return SimulatedLumerinDevice(); }
  // The flag is cleared first so that no value from an earlier open in the same test carries over.
  std::unique_ptr<CLumerinPort> Open(const std::string& settings) {
    compression = false;
    return OpenLumerinForPlot(settings, compression);
  }
  ScratchFolder dir;
  bool compression = false;
  DWORD saved = 0;
};

// The values run from 0 to 0x7D and then repeat, so '~' (0x7E) never occurs in the data and cannot
// be mistaken for the start of a command. The period of 126 does not divide 512: the second block
// begins with 512 % 126 = 8, so a block sent twice or out of order shows in the comparison.
std::vector<BYTE> Bytes(std::size_t n) {
  std::vector<BYTE> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(i % 0x7E);
  return b;
}

}  // namespace

TEST(LumerinSettings, EscapesResolveAsTheDeviceToolsWriteThem) {
  struct Case {
    const char* raw;
    std::string text;
  };
  // The C++ literals double each backslash. An \x takes two hex digits, so \x41 is 'A', while \x4
  // and \xg1 lose just the backslash and stay as text. \0 ends the value, the capitals N, T and X
  // act like the small letters, and a lone backslash at the end is dropped.
  const Case cases[] = {
      {"12\\x41", "12A"},       {"\\\"a\\'\\?\\\\\\|\\~", "\"a'?\\|~"},
      {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
      {"\\N\\T", "\n\t"},       {"ab\\0cd", "ab"},
      {"\\X4a", "J"},           {"\\x4", "x4"},
      {"\\xg1", "xg1"},         {"\\q", "q"},
      {"end\\", "end"},         {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeLumerinValue(c.raw), c.text) << c.raw;
}

TEST(LumerinSettings, TheFileBesideTheProgramIsFoundByTheProgramsOwnName) {
  ScratchFolder dir;
  // Cutting at the last dot of the whole path would turn tools.d/quillomar into tools.INI and miss
  // both files.
  const std::filesystem::path folder = dir.path / "tools.d";
  std::filesystem::create_directories(folder);
  const std::string program = (folder / "quillomar").string();
  EXPECT_EQ(FindLumerinSettingsFile(program), "") << "neither file";
  std::ofstream((folder / "Lumerin Tools.INI").string()) << "[Device]\n";
  EXPECT_EQ(FindLumerinSettingsFile(program), (folder / "Lumerin Tools.INI").string());
  // The dot in the folder's name is not the program's extension.
  std::ofstream((folder / "quillomar.INI").string()) << "[Device]\n";
  // Both files exist by now, so this also shows that the program's own name goes before the shared
  // one.
  EXPECT_EQ(FindLumerinSettingsFile(program), (folder / "quillomar.INI").string());
  std::ofstream((folder / "plot.INI").string()) << "[Device]\n";
  EXPECT_EQ(FindLumerinSettingsFile((folder / "plot.exe").string()), (folder / "plot.INI").string());
}

TEST(LumerinSettings, ValuesReadThroughTheirBuffersAndEmptyIsAbsent) {
  ScratchFolder dir;
  const std::string path = dir / "l.INI";
  std::ofstream(path) << "[Options]\nPort Wait=12\\x41\nBusy Delay=\nClock Delay= \"\" \nCommand Delay=-3\n"
                         "Enable Compression=-3\n[Device]\nType=" << std::string(40, 'K') << "\n";
  CLumerinSettings s(path);
  ASSERT_TRUE(s.Exists());
  // A value no key holds, so a read that wrongly succeeds or writes nothing can be told apart.
  DWORD u = 77;
  // The escape is resolved first, giving "12A", and the number then ends at the letter.
  EXPECT_TRUE(s.ReadUnsigned("Options", "Port Wait", u));
  EXPECT_EQ(u, 12u);
  EXPECT_FALSE(s.ReadUnsigned("Options", "Busy Delay", u));
  EXPECT_FALSE(s.ReadUnsigned("Options", "Clock Delay", u));
  EXPECT_FALSE(s.ReadUnsigned("Options", "Missing", u));
  // The three failed reads left the variable alone; callers rely on this to keep a default or a
  // reported value.
  EXPECT_EQ(u, 12u);
  EXPECT_TRUE(s.ReadUnsigned("Options", "Command Delay", u));
  EXPECT_EQ(u, 0u) << "an unsigned value has no sign";
  LONG l = 0;
  EXPECT_TRUE(s.ReadSigned("Options", "Enable Compression", l));
  EXPECT_EQ(l, -3);
  std::string type;
  EXPECT_TRUE(s.ReadText("Device", "Type", type, 32));
  // The limit of 32 counts the terminator, so 31 of the 40 letters are kept.
  EXPECT_EQ(type, std::string(31, 'K'));
  EXPECT_FALSE(CLumerinSettings("").Exists());
}

TEST_F(Port, WithoutASettingsFileTheDeviceOpensAsTheVxD) {
  auto port = Open("");
  ASSERT_TRUE(port);
  EXPECT_TRUE(port->IsVxDMode());
  EXPECT_EQ(port->GetVxDPath(), kLumerinVxdPath);
  EXPECT_EQ(OpenDeviceHandles("LUMERIN.VXD"), 1);
  EXPECT_EQ(port->GetResponse(75), 0x155AA);
  // A second open on an open port is refused and must leave the first handle in place, which the
  // count after reset confirms.
  EXPECT_FALSE(port->Open(kLumerinVxdPath, "LUMERIN")) << "already open";
  port.reset();
  EXPECT_EQ(OpenDeviceHandles("LUMERIN.VXD"), 0);
}

TEST_F(Port, TypeKagentInAnyCaseSelectsTheKitAndItsNameAndDivisor) {
  // Handles are compared with the count at the start, so that handles held elsewhere do not
  // disturb the test.
  const int kitHandles = OpenKitHandles();
  auto port = Open(Settings("[Device]\nType=kagent\n[KAgent]\nName=lumerin\nTiming Divisor=3\n"));
  ASSERT_TRUE(port);
  EXPECT_FALSE(port->IsVxDMode());
  EXPECT_EQ(port->GetTimingDivisor(), 3u);
  EXPECT_EQ(OpenKitHandles(), kitHandles + 2) << "the device and its LPT1 range";
  EXPECT_EQ(port->GetResponse(4), 0x155AA);
  port.reset();
  EXPECT_EQ(OpenKitHandles(), kitHandles);
}

TEST_F(Port, ATimingDivisorOfZeroKeepsTheDefault) {
  auto port = Open(Settings("[Device]\nType=KAGENT\n[KAgent]\nTiming Divisor=0\n"));
  ASSERT_TRUE(port);
  EXPECT_EQ(port->GetTimingDivisor(), 9216u);
}

TEST_F(Port, TheOptionsGoOverWhatTheDeviceReportedAndAbsentKeysKeepIt) {
  // Taken before the open, since opening is what writes the changed record to the device.
  const LumerinDeviceInfo before = Device().Info();
  auto port = Open(Settings("[Options]\nPort Wait=12\nEnable Compression=0\n"));
  ASSERT_TRUE(port);
  LumerinDeviceInfo want = before;
  want.portWait = 12;
  want.compression = 0;
  EXPECT_EQ(Device().Info(), want);
  EXPECT_FALSE(compression);
}

TEST_F(Port, OnNtTheKitIsUsedWhateverTheFileSays) {
  ScopedWindowsNT nt(true);
  // The second entry is an empty path, meaning no settings file, which off NT would select the
  // VxD.
  for (const std::string& settings : {Settings("[Device]\nType=VXD\n"), std::string()}) {
    auto port = Open(settings);
    ASSERT_TRUE(port);
    EXPECT_FALSE(port->IsVxDMode());
    EXPECT_EQ(OpenDeviceHandles("LUMERIN.VXD"), 0);
  }
}

// The two keys end differently. A driver name that is really a file still gives a working port,
// while a device path that is a file makes the open fail. The file must survive both, and also the
// closing of the port.
TEST_F(Port, AFileNamedByTheSettingsIsNeitherOpenedNorDeleted) {
  const std::string precious = dir / "precious.txt";
  std::ofstream(precious) << "keep me";
  // The name unloads the driver where the original deleted the file it names.
  auto port = Open(Settings("[Device]\nType=VxD\n[VxD]\nName=" + precious + "\n"));
  ASSERT_TRUE(port);
  port.reset();
  EXPECT_EQ(testsupport::ReadAll(precious), "keep me");
  // A path of the file system is no device.
  EXPECT_FALSE(Open(Settings("[VxD]\nPath=" + precious + "\n")));
  EXPECT_EQ(testsupport::ReadAll(precious), "keep me");
}

TEST_F(Port, AFailedOpenUndoesWhatItOpened) {
  const int kitHandles = OpenKitHandles(), kitOpens = KitOpenCount();
  // The kernel driver's kit entry has no LPT1 range: the device opens, the range does not.
  EXPECT_FALSE(Open(Settings("[Device]\nType=KAGENT\n[KAgent]\nName=LumerinK\n")));
  EXPECT_FALSE(Open(Settings("[Device]\nType=KAGENT\n[KAgent]\nName=NOSUCH\n")));
  EXPECT_EQ(OpenKitHandles(), kitHandles);
  // The open count must return to its old value as well as the handle count; a failed open that
  // closed its handle but left the count raised would upset later opens.
  EXPECT_EQ(KitOpenCount(), kitOpens);
  // With the device gone even the default VxD open fails. SetUp of the next test and TearDown of
  // this one install it again.
  RemoveSimulatedLumerin();
  EXPECT_FALSE(Open(""));
}

// The failure value is -1 except for EnableCompression, which gives 0. The empty query list shows
// that no call got through to the device.
TEST_F(Port, APortThatIsNotOpenDoesNothing) {
  CLumerinPort port;
  LumerinDeviceInfo info;
  const BYTE b[2] = {'~', 'I'};
  EXPECT_EQ(port.WriteBlock(b, 2), -1);
  EXPECT_EQ(port.GetResponse(75), -1);
  EXPECT_EQ(port.EnableCompression(1), 0);
  EXPECT_EQ(port.GetDeviceInfo(info), -1);
  EXPECT_EQ(port.SetDeviceInfo(info), -1);
  EXPECT_TRUE(Device().Queries().empty());
}

TEST_F(Port, ARecordThatCouldNotBeReadIsNotWrittenBack) {
  // The port still opens while the device stalls, but its record cannot be read. Writing back a
  // record with just Port Wait filled in would overwrite the other fields, so nothing is written
  // and the device keeps its 20 instead of taking 12.
  Device().SetFault(LumerinSimDevice::Fault::stall);
  auto port = Open(Settings("[Device]\nType=kagent\n[Options]\nPort Wait=12\n"));
  ASSERT_TRUE(port);
  Device().SetFault(LumerinSimDevice::Fault::none);
  EXPECT_EQ(Device().Info().portWait, 20u);
}

TEST_F(Port, TheStatusOnLineAndOffLine) {
  auto port = Open("");
  ASSERT_TRUE(port);
  LumerinStatus s = ReadLumerinStatus(*port);
  EXPECT_TRUE(s.online);
  EXPECT_EQ(s.memory, "Mem: 1048576");
  EXPECT_EQ(s.revision, "v5.10 r2 p7");
  EXPECT_EQ(s.model, "Dernwick DJ-510");
  EXPECT_EQ(s.flags, kLampPower | kLampReady | kLampOnLine);

  Device().SetFault(LumerinSimDevice::Fault::offLine);
  // The count is taken before the status is read, so the check below sees exactly the queries made
  // by that one call.
  const std::size_t asked = Device().Queries().size();
  s = ReadLumerinStatus(*port);
  // A default-constructed status is the off-line status, so the dialog can show one before the
  // device has been asked.
  EXPECT_EQ(s, LumerinStatus());
  EXPECT_EQ(s.flags, 0x2400u);
  EXPECT_EQ(Device().Queries().size(), asked + 1) << "only query 75";

  // A device that stops answering is off line after one wait.
  Device().SetFault(LumerinSimDevice::Fault::stall);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadLumerinStatus(*port), LumerinStatus());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
}

// The number is written in decimal and a dot goes after its first digit, followed by at most two
// more: 65535 gives 6, then 55, and the rest is dropped. An unknown model gives an empty string
// and not a null pointer.
TEST(LumerinStatusText, VersionsAndModelNames) {
  EXPECT_EQ(LumerinVersionText(510), "5.10");
  EXPECT_EQ(LumerinVersionText(7), "7.");
  EXPECT_EQ(LumerinVersionText(65535), "6.55");
  EXPECT_STREQ(LumerinModelName(510), "Dernwick DJ-510");
  EXPECT_STREQ(LumerinModelName(511), "");
}

TEST_F(Port, TheStreamIsTheStartSequenceThenBlocksOf512InEitherMode) {
  for (const char* settings : {"", "[Device]\nType=KAGENT\n"}) {
    // Both passes share one device, so without this the second would also see the blocks of the
    // first.
    Device().Reset();
    auto port = Open(*settings ? Settings(settings) : std::string());
    ASSERT_TRUE(port);
    const std::vector<BYTE> data = Bytes(1000);
    std::atomic<std::size_t> sent{0};
    std::atomic<bool> cancel{false};
    SendLumerinStart(*port, true);
    EXPECT_EQ(SendLumerinData(*port, data.data(), data.size(), sent, cancel), LumerinSendResult::sent);
    EXPECT_EQ(sent, 1000u);
    // The start sequence is two blocks, "~I" with 2 bytes and "~Z" with the block size as seven
    // digits, 9 bytes. The 1000 data bytes then go as 512 and the remaining 488.
    EXPECT_EQ(Device().BlockSizes(), (std::vector<std::size_t>{2, 9, 512, 488})) << settings;
    std::vector<BYTE> want = {'~', 'I', '~', 'Z', '0', '0', '0', '0', '5', '1', '2'};
    want.insert(want.end(), data.begin(), data.end());
    EXPECT_EQ(Device().Received(), want);
    EXPECT_EQ(Device().CompressionCalls(), std::vector<LONG>{1});
  }
}

TEST_F(Port, WithoutTheReadyWordThereIsNoStartSequenceButCompressionIsSet) {
  auto port = Open("");
  ASSERT_TRUE(port);
  // Query 4 normally answers 0x155AA. Any start bytes depend on that word, but the compression
  // call does not.
  Device().SetAnswer(4, 0x10000);
  SendLumerinStart(*port, false);
  EXPECT_TRUE(Device().BlockSizes().empty());
  EXPECT_EQ(Device().CompressionCalls(), std::vector<LONG>{0});
}

TEST_F(Port, SendingStopsOffLineOnARefusedBlockAndWhenCancelled) {
  auto port = Open("");
  ASSERT_TRUE(port);
  const std::vector<BYTE> data = Bytes(2000);
  std::atomic<std::size_t> sent{0};
  std::atomic<bool> cancel{false};
  Device().SetFault(LumerinSimDevice::Fault::offLine);
  EXPECT_EQ(SendLumerinData(*port, data.data(), data.size(), sent, cancel), LumerinSendResult::offLine);
  EXPECT_TRUE(Device().BlockSizes().empty());
  Device().SetFault(LumerinSimDevice::Fault::none);
  // The first block is accepted and the second refused, so the sent count stays at 512: it counts
  // accepted bytes, not attempted ones.
  Device().SetFaultAfterBlocks(1, LumerinSimDevice::Fault::inkOut);
  EXPECT_EQ(SendLumerinData(*port, data.data(), data.size(), sent, cancel), LumerinSendResult::writeFailed);
  EXPECT_EQ(sent, 512u);
  Device().SetFault(LumerinSimDevice::Fault::none);
  cancel = true;
  EXPECT_EQ(SendLumerinData(*port, data.data(), data.size(), sent, cancel), LumerinSendResult::cancelled);
  EXPECT_EQ(Device().BlockSizes().size(), 1u);
  // Cancel is still set here, yet the result is sent: with nothing left to send, the cancel flag
  // does not matter.
  EXPECT_EQ(SendLumerinData(*port, nullptr, 0, sent, cancel), LumerinSendResult::sent) << "no data";
}

TEST_F(Port, TheWorkerRefreshesPlotsAndStopsWithinASecondOfCancel) {
  auto port = Open("");
  ASSERT_TRUE(port);
  // The callback captures this by reference, so it is declared before the worker and destroyed
  // after it. The same holds for the port the worker uses. It is atomic because the callback may
  // run on another thread than the test.
  std::atomic<int> finished{0};
  LumerinWorker worker(*port, [&] { ++finished; });
  ASSERT_TRUE(worker.Refresh());
  ASSERT_TRUE(worker.WaitIdle(2000));
  LumerinStatus status;
  ASSERT_TRUE(worker.TakeStatus(status));
  EXPECT_TRUE(status.online);
  EXPECT_FALSE(worker.TakeStatus(status)) << "taken once";

  const std::vector<BYTE> data = Bytes(5000);
  ASSERT_TRUE(worker.Plot(data.data(), data.size(), false));
  ASSERT_TRUE(worker.WaitIdle(5000));
  LumerinPlotResult result;
  ASSERT_TRUE(worker.TakePlotResult(result));
  EXPECT_EQ(result.result, LumerinSendResult::sent);
  EXPECT_TRUE(result.online);
  EXPECT_EQ(worker.Sent(), 5000u);
  // One call for the refresh and one for the plot.
  EXPECT_EQ(finished, 2);

  // The device stalls in the middle: Cancel ends the job within a second.
  Device().Reset();
  Device().SetFaultAfterBlocks(4, LumerinSimDevice::Fault::stall);
  ASSERT_TRUE(worker.Plot(data.data(), data.size(), true));
  while (Device().BlockSizes().size() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(worker.Refresh()) << "one job at a time";
  const auto start = std::chrono::steady_clock::now();
  worker.Cancel();
  ASSERT_TRUE(worker.WaitIdle(1000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  ASSERT_TRUE(worker.TakePlotResult(result));
  // Where the cancel lands in the stalled job depends on timing, so the test rules out success
  // without naming one failure.
  EXPECT_NE(result.result, LumerinSendResult::sent);
}

}  // namespace test_lumerinport
