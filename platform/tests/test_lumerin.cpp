// The simulated Lumerin device: its stream reader, its answers and faults, its two
// drivers' checks, and the device files and kit it is reached through.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/devio.h"
#include "platform/driveragent.h"
#include "platform/lumerindevice.h"
#include "platform/lumerindrivers.h"
#include "platform/lumerinstream.h"

namespace test_lumerin {

namespace {

std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// One Feed of the whole stream through a fresh reader; the summary is taken as it stands after the
// last byte, with no closing call.
LumerinStreamReader::Summary Read(const std::string& stream) {
  LumerinStreamReader r;
  const auto b = Bytes(stream);
  r.Feed(b.data(), b.size());
  return r.Get();
}

// Puts the line-start and line-end commands around raw bitmap bytes. Nothing is escaped, so a
// bitmap must not hold '~' itself unless a test wants a command there.
std::string Line(const std::string& bitmap) { return "~Y01" + bitmap + "~Y02"; }

// A request for the kernel driver as the proxy packs it.
std::vector<BYTE> Packet(DWORD function, std::vector<DWORD> args, const std::vector<BYTE>& data = {},
                         DWORD kind = 0) {
  // The head is six DWORDs, 24 bytes, then four bytes for each argument, then the data. A block of
  // four bytes with two arguments gives 24 + 8 + 4 = 36, and its data starts at 32, which is why
  // callers pass 32 as the data's offset.
  const DWORD size = static_cast<DWORD>(24 + 4 * args.size() + data.size());
  // The 24 in the fifth word is where the arguments start, and the sixth word is their length in
  // bytes, not their number.
  std::vector<DWORD> head = {size, 0, kind, function, 24, static_cast<DWORD>(4 * args.size())};
  head.insert(head.end(), args.begin(), args.end());
  std::vector<BYTE> p(4 * head.size());
  std::memcpy(p.data(), head.data(), p.size());
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

using Clock = std::chrono::steady_clock;
// Rounds down to whole milliseconds, on a clock that is never set back.
long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

}  // namespace

TEST(LumerinStream, CommandsLinesAndJobsAreCounted) {
  struct Case {
    const char* what;
    std::string stream;
    // Dots are the set bits of the lines kept. In the first case 01 FF has 1 + 8 and 00 80 has 1,
    // so 10; an 'a' (0x61) and a 'b' (0x62) have 3 each, so "ab" gives 6.
    std::uint64_t jobs, lastJobLines, lastJobDots, errors, resets, blockSize;
  };
  const std::string x7e = "\x7e";
  // One mishap counts as one error: the two stray bytes "zz" add 1, not 2. The first line kept
  // sets the width of the job, so "abc" after "ab" is refused. The overlong line is refused before
  // it can set a width, which is why the single "a" after it still counts. After every mishap the
  // closing ~Y05 is still read and counts its job.
  const Case cases[] = {
      {"a job of two lines", "~I~Z0000512" + Line("\x01\xFF") + Line(std::string("\x00\x80", 2)) + "~Y05", 1, 2, 10, 0, 1, 512},
      {"an empty job", "~Y05", 1, 0, 0, 0, 0, 0},
      {"a line of another width is left out", Line("ab") + Line("abc") + "~Y05", 1, 1, 6, 1, 0, 0},
      {"a line cut short by a command", "~Y01ab~Y05", 1, 0, 0, 1, 0, 0},
      {"bytes outside a line", "zz" + Line("a") + "~Y05", 1, 1, 3, 1, 0, 0},
      {"an unknown command", "~Q" + Line("a") + "~Y05", 1, 1, 3, 1, 0, 0},
      {"a block size that is no number", "~Z00005x2~Y05", 1, 0, 0, 1, 0, 0},
      {"a line longer than the device", Line(std::string(1147, 'a')) + Line("a") + "~Y05", 1, 1, 3, 1, 0, 0},
      {"an end without a start", "~Y02~Y05", 1, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const auto s = Read(c.stream);
    EXPECT_EQ(s.jobs, c.jobs) << c.what;
    EXPECT_EQ(s.lastJobLines, c.lastJobLines) << c.what;
    EXPECT_EQ(s.lastJobDots, c.lastJobDots) << c.what;
    EXPECT_EQ(s.errors, c.errors) << c.what;
    EXPECT_EQ(s.resets, c.resets) << c.what;
    EXPECT_EQ(s.blockSize, c.blockSize) << c.what;
  }
}

// Small pieces cut commands and bitmaps at arbitrary places, so the reader has to carry a
// half-read command or line from one Feed to the next. The fixed seed gives the same stream and
// the same cuts on every run.
TEST(LumerinStream, PiecesOfAnySizeReadAsTheWhole) {
  std::mt19937 random(47);
  std::string stream = "~I~Z0000512";
  for (int i = 0; i < 40; ++i) {
    std::string bitmap(90, '\0');
    // Values stay at 0x7D or below, one short of '~' (0x7E), so no bitmap can contain a command by
    // chance.
    for (char& c : bitmap) c = static_cast<char>(random() % 0x7E);
    stream += Line(bitmap);
  }
  // The first ~Y05 ends the job of 40 lines. The second job opens a line and is ended inside it,
  // so the last job has no lines although the stream holds two jobs.
  stream += "~Y05~Y01~Y05";
  const auto whole = Read(stream);
  for (int round = 0; round < 50; ++round) {
    LumerinStreamReader r;
    const auto b = Bytes(stream);
    for (std::size_t at = 0; at < b.size();) {
      // A piece is 1 to 13 bytes, cut down to what is left; being at least 1, it keeps the loop
      // moving.
      const std::size_t n = std::min<std::size_t>(b.size() - at, 1 + random() % 13);
      r.Feed(b.data() + at, n);
      at += n;
    }
    ASSERT_EQ(r.Get(), whole) << round;
  }
  EXPECT_EQ(whole.lastJobLines, 0u);
  EXPECT_EQ(whole.jobs, 2u);
}

// The test framework builds a new fixture for each test, so faults, queries and received blocks do
// not carry over.
class Device : public ::testing::Test {
 protected:
  LumerinSimDevice device;
};

TEST_F(Device, OnLineItAnswersTheReadyWordAndTakesBlocks) {
  DWORD answer = 0;
  // Answers to known codes carry bit 0x10000 above a 16-bit value: 0x155AA is that bit over
  // 0x55AA. An unknown code also returns true but leaves the answer 0 without the bit, so a caller
  // must look at the answer as well as at the result.
  ASSERT_TRUE(device.Query(75, answer, 250));
  EXPECT_EQ(answer, 0x155AAu);
  ASSERT_TRUE(device.Query(4, answer, 250));
  EXPECT_EQ(answer, 0x155AAu);
  ASSERT_TRUE(device.Query(13, answer, 250));
  EXPECT_EQ(answer, 0x10000u | 510);
  ASSERT_TRUE(device.Query(99, answer, 250));
  EXPECT_EQ(answer, 0u) << "a code it does not know goes unanswered";
  DWORD taken = 0;
  const auto block = Bytes("~Y05");
  // A block taken is both kept byte for byte and fed to the device's stream reader, hence the
  // finished job below.
  ASSERT_TRUE(device.TakeBlock(block.data(), block.size(), taken, 250));
  EXPECT_EQ(taken, 4u);
  EXPECT_EQ(device.Received(), block);
  EXPECT_EQ(device.Stream().jobs, 1u);
}

TEST_F(Device, FaultsShowInTheAnswersAndTheBlocksTaken) {
  struct Case {
    LumerinSimDevice::Fault fault;
    // The ready word alone does not show that blocks will be taken: with the ink out, code 75
    // still answers 0x155AA and only the lamps differ. Off line the answer is 0x10000, a real
    // answer whose value is zero.
    DWORD online, lamps;
    bool takes;
  };
  using F = LumerinSimDevice::Fault;
  using D = LumerinSimDevice;
  const Case cases[] = {
      {F::none, 0x155AA, D::kPowerLamp | D::kReadyLamp | D::kOnLineLamp, true},
      {F::offLine, 0x10000, D::kPowerLamp, false},
      {F::inkOut, 0x155AA, D::kPowerLamp | D::kOnLineLamp | D::kErrorLamp | D::kInkFaultLamp, false},
  };
  const auto block = Bytes("~I");
  for (const Case& c : cases) {
    // The same device goes through all cases, each fault replacing the one before.
    device.SetFault(c.fault);
    DWORD answer = 0, taken = 0;
    ASSERT_TRUE(device.Query(75, answer, 250));
    EXPECT_EQ(answer, c.online);
    ASSERT_TRUE(device.Query(35, answer, 250));
    EXPECT_EQ(answer, 0x10000u | c.lamps);
    // Refusing a block is no failure of the call: it returns true with nothing taken, so senders
    // must check the count.
    ASSERT_TRUE(device.TakeBlock(block.data(), block.size(), taken, 250));
    EXPECT_EQ(taken != 0, c.takes);
  }
}

TEST_F(Device, AStalledDeviceAnswersNothingAndDropsWhatTimedOut) {
  device.SetFault(LumerinSimDevice::Fault::stall);
  // Both start at 1, so the zero found in taken further down must have been written by the call.
  DWORD answer = 1, taken = 1;
  const auto start = Clock::now();
  EXPECT_FALSE(device.Query(75, answer, 60));
  // The caller is held for its whole wait of 60 ms before the call fails; the bound of 55 leaves
  // room for a slightly short measurement.
  EXPECT_GE(MsSince(start), 55);
  const auto block = Bytes("~I");
  EXPECT_FALSE(device.TakeBlock(block.data(), block.size(), taken, 30));
  EXPECT_EQ(taken, 0u);
  device.SetFault(LumerinSimDevice::Fault::none);
  ASSERT_TRUE(device.Query(75, answer, 250));
  EXPECT_EQ(answer, 0x155AAu);
  // The block its sender gave up on was not taken when the device woke.
  EXPECT_TRUE(device.Received().empty());
  // Only the query that was answered is listed; the one that timed out left no trace.
  EXPECT_EQ(device.Queries(), std::vector<WORD>{75});
}

TEST_F(Device, AFaultCanComeAfterSoManyBlocks) {
  device.SetFaultAfterBlocks(2, LumerinSimDevice::Fault::offLine);
  const auto block = Bytes("~I");
  DWORD taken = 0;
  // The first two blocks are taken, and the third meets the fault: the call succeeds, taken falls
  // to 0, and the block is missing from the sizes below.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(device.TakeBlock(block.data(), block.size(), taken, 250));
  EXPECT_EQ(taken, 0u);
  EXPECT_EQ(device.BlockSizes(), (std::vector<std::size_t>{2, 2}));
  EXPECT_EQ(device.GetFault(), LumerinSimDevice::Fault::offLine);
}

TEST(DeviceFiles, OnlyRegisteredDevicesOpenAndHandlesAreNeverGivenAgain) {
  // Registration is shared by the whole process, so a device installed by another test has to go
  // before the failure to open can be checked.
  RemoveSimulatedLumerin();
  EXPECT_EQ(CreateFile("\\\\.\\LUMERIN.VXD", 0, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  InstallSimulatedLumerin();
  // A path of the file system, or a device name with a path in it, opens nothing.
  for (const char* path : {"/tmp/LUMERIN.VXD", "LUMERIN.VXD", "\\\\.\\..\\LUMERIN.VXD", "\\\\.\\", "\\\\.\\a/b"})
    EXPECT_EQ(CreateFile(path, 0, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE) << path;
  // Device names match in either case.
  HANDLE a = CreateFile("\\\\.\\lumerin.vxd", 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  // The failed opens above left no handles behind, so only this one counts.
  EXPECT_EQ(OpenDeviceHandles("LUMERIN.VXD"), 1);
  EXPECT_TRUE(CloseHandle(a));
  EXPECT_FALSE(CloseHandle(a));
  DWORD got = 0, answer = 0;
  const WORD code = 75;
  // A closed handle is refused before any query is made. Since b differs from a below, a stale
  // copy of a cannot reach the newly opened device either.
  EXPECT_FALSE(DeviceIoControl(a, LUMERIN_VXD_GET_RESPONSE, &code, 2, &answer, 4, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Opening works again although a was opened with delete-on-close: closing a handle does not
  // unregister its device.
  HANDLE b = CreateFile("\\\\.\\LUMERIN.VXD", 0, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_NE(b, a);
  ASSERT_TRUE(DeviceIoControl(b, LUMERIN_VXD_GET_RESPONSE, &code, 2, &answer, 4, &got, nullptr));
  EXPECT_EQ(answer, 0x155AAu);
  CloseHandle(b);
  EXPECT_EQ(OpenDeviceHandles("LUMERIN.VXD"), 0);
}

TEST(DeviceFiles, TheKitFindsTheDriverAndTheRangeOfThePort) {
  InstallSimulatedLumerin();
  DAHANDLE device = 0, range = 0;
  // Open handles are counted against this starting figure, so any left by other tests do not
  // matter.
  const int before = OpenKitHandles();
  ASSERT_EQ(DaOpenDeviceA("lumerink", &device, nullptr), DA_OK);
  char16_t name[260];
  // The size is in bytes, not characters. The tiny buffer has room for 4 characters, while
  // "LumerinK0" needs 10 with its terminator.
  ASSERT_EQ(DaGetOSDeviceNameW(device, name, sizeof name), DA_OK);
  EXPECT_EQ(std::u16string(name), u"LumerinK0");
  char16_t tiny[4];
  EXPECT_EQ(DaGetOSDeviceNameW(device, tiny, sizeof tiny), DA_ERROR_BUFFER);
  EXPECT_EQ(DaOpenIoRangeA(device, "LPT1", &range, nullptr), DA_ERROR_NO_RANGE) << "the driver has no port";
  DaCloseDevice(device);
  ASSERT_EQ(DaOpenDeviceA("LUMERIN", &device, nullptr), DA_OK);
  EXPECT_EQ(DaOpenIoRangeA(device, "lpt1", &range, nullptr), DA_OK);
  // The device and its port range count as one handle each, and each has its own close call.
  EXPECT_EQ(OpenKitHandles(), before + 2);
  DaCloseIoRange(range);
  DaCloseDevice(device);
  EXPECT_EQ(OpenKitHandles(), before);
  EXPECT_EQ(DaOpenDeviceA("NOSUCH", &device, nullptr), DA_ERROR_NO_DEVICE);
}

TEST(KernelDriver, PacketsOutsideTheirRowAreRefusedBeforeTheDeviceHearsOfThem) {
  LumerinSimDevice device;
  LumerinKernelDriver driver(device);
  const std::vector<BYTE> four = Bytes("~Y05");
  struct Case {
    const char* what;
    std::vector<BYTE> packet;
    bool ok;
  };
  // The good packet has its data at 32 = 24 + 2 * 4. The next two break that agreement, one by a
  // length of 3 for four bytes, one by an offset far past the end. The others give a function,
  // kind, argument size or data that does not fit the call.
  std::vector<Case> cases = {
      {"a block as the proxy packs it", Packet(LUMERIN_WRITE_BLOCK, {32, 4}, four), true},
      {"a block longer than it says", Packet(LUMERIN_WRITE_BLOCK, {32, 3}, four), false},
      {"a block whose data is elsewhere", Packet(LUMERIN_WRITE_BLOCK, {0x1000, 4}, four), false},
      {"a function that is none", Packet(15, {}), false},
      {"a kind of another row", Packet(LUMERIN_GET_VERSION, {}, {}, 1), false},
      {"arguments of another size", Packet(LUMERIN_GET_RESPONSE, {75, 0}), false},
      {"data after a call that takes none", Packet(LUMERIN_GET_RESPONSE, {75}, four), false},
      {"a record of the wrong size", Packet(LUMERIN_SET_DEVICE_INFO, {28}, four), false},
  };
  auto wrongSize = Packet(LUMERIN_GET_VERSION, {});
  // Overwrites the low byte of the size word, so a packet of 24 bytes claims 99.
  wrongSize[0] = 99;
  cases.push_back({"a size field that is not the packet's", wrongSize, false});
  // All packets go to one driver and device, so block data let through from a refused packet would
  // show up in the final comparison.
  for (const Case& c : cases) {
    BYTE reply[8] = {};
    DWORD got = 0, error = 0;
    EXPECT_EQ(driver.Control(LUMERIN_IOCTL_CALL, c.packet.data(), static_cast<DWORD>(c.packet.size()), reply,
                             sizeof reply, got, error),
              c.ok)
        << c.what;
    if (!c.ok) {
      EXPECT_EQ(error, ERROR_INVALID_PARAMETER) << c.what;
    }
  }
  EXPECT_EQ(device.Received(), four) << "only the well-made block reached the device";
}

TEST(KernelDriver, TheRecordComesBackBehindTheReply) {
  LumerinSimDevice device;
  LumerinKernelDriver driver(device);
  std::vector<BYTE> record(32);
  // Both arguments are 32: the record starts at 24 + 2 * 4 and is 32 bytes long.
  const auto packet = Packet(LUMERIN_GET_DEVICE_INFO, {32, 32}, record);
  BYTE reply[40] = {};
  DWORD got = 0, error = 0;
  ASSERT_TRUE(driver.Control(LUMERIN_IOCTL_CALL, packet.data(), static_cast<DWORD>(packet.size()), reply, sizeof reply,
                             got, error));
  // The 8 bytes of reply come first and the 32 of the record follow, which is why the copy below
  // starts at reply + 8.
  EXPECT_EQ(got, 40u);
  LumerinDeviceInfo info;
  std::memcpy(&info, reply + 8, 32);
  EXPECT_EQ(info, device.Info());
  EXPECT_EQ(info.portWait, 20u);
}

}  // namespace test_lumerin
