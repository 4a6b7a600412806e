// The driver proxy loaded as a host binds it: its calls reach the kernel driver as
// bounded packets of copies, an unreachable driver answers 0 without a word to the
// user, and its one handle is opened by the first call and closed with the library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/devio.h"
#include "platform/driveragent.h"
#include "platform/lumerindrivers.h"
#include "platform/msgbox.h"

namespace test_proxy {

namespace {

using Call0 = std::uint64_t (*)();
using Call1 = std::uint64_t (*)(std::uint32_t);
using CallRecord = std::uint64_t (*)(void*, std::uint32_t);
using CallRecordIn = std::uint64_t (*)(void*);
using CallBlock = std::uint64_t (*)(const void*, std::uint32_t);
using IsConnected = BOOL (*)();

// The library, loaded for one test and unloaded after it.
class Proxy {
 public:
  Proxy() : lib_(::dlopen(LUMERINK_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
  ~Proxy() { Unload(); }
  bool Loaded() const { return lib_ != nullptr; }
  // Clearing the pointer lets a test unload early, although TearDown and the destructor unload
  // again. Closing the last reference runs the library's destructor function, which closes its
  // driver handle.
  void Unload() {
    if (lib_) ::dlclose(lib_);
    lib_ = nullptr;
  }
  template <class F>
  F Get(const char* name) const {
    // Nothing checks F against the export, so the alias must match the declared signature exactly.
    return reinterpret_cast<F>(::dlsym(lib_, name));
  }

 private:
  void* lib_;
};

// A kernel driver that keeps every packet and answers 7.
class RecordingDriver : public CDeviceDriver {
 public:
  bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned,
               DWORD&) override {
    std::lock_guard<std::mutex> g(mutex);
    codes.push_back(code);
    // Copied because the dispatcher's packet is a local vector, gone once its call returns.
    packets.emplace_back(static_cast<const BYTE*>(in), static_cast<const BYTE*>(in) + inSize);
    const std::uint64_t seven = 7;
    if (outSize >= 8) std::memcpy(out, &seven, 8);
    // The dispatcher answers 0 for a reply shorter than its result, so the count must cover the
    // eight bytes of the 7.
    returned = 8;
    return true;
  }
  std::mutex mutex;
  std::vector<DWORD> codes;
  std::vector<std::vector<BYTE>> packets;
};

// Reads through memcpy, as a byte vector promises no DWORD alignment; the caller keeps at + 4
// within the packet.
DWORD Word(const std::vector<BYTE>& p, std::size_t at) {
  DWORD v = 0;
  std::memcpy(&v, p.data() + at, 4);
  return v;
}

class ProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSimulatedLumerin().Reset();
    ASSERT_TRUE(proxy.Loaded()) << ::dlerror();
  }
  void TearDown() override {
    // Unloaded first, so the library gives up its handle before the registration changes. The
    // simulated driver is then put back for tests that removed or replaced it.
    proxy.Unload();
    InstallSimulatedLumerin();
  }
  Proxy proxy;
};

}  // namespace

TEST_F(ProxyTest, WithNoDriverEveryCallAnswersZeroAndNothingIsShown) {
  // Must come before the first call: the library keeps a handle once it has one, and would not
  // look for the driver again.
  RemoveSimulatedLumerin();
  platform::ScriptedMessageBoxes boxes;
  const BYTE data[4] = {'~', 'Y', '0', '5'};
  EXPECT_EQ(proxy.Get<Call1>("DaGetResponse")(75), 0u);
  EXPECT_EQ(proxy.Get<CallBlock>("DaWriteBlock")(data, 4), 0u);
  EXPECT_EQ(proxy.Get<Call0>("DaGetVersion")(), 0u);
  EXPECT_FALSE(proxy.Get<IsConnected>("LumerinK_IsConnected")());
  EXPECT_TRUE(boxes.shown.empty());
  // Installed later, the driver is found by the next call.
  InstallSimulatedLumerin();
  // The failed opens left the library's handle marked as not open, which is why this call tries
  // again without a reload.
  EXPECT_EQ(proxy.Get<Call1>("DaGetResponse")(75), 0x155AAu);
}

TEST_F(ProxyTest, TheFirstCallOpensTheDriverLaterOnesReuseItUnloadingClosesIt) {
  // Loading the library opens nothing by itself.
  EXPECT_EQ(OpenDeviceHandles("LumerinK0"), 0);
  EXPECT_TRUE(proxy.Get<IsConnected>("LumerinK_IsConnected")());
  EXPECT_EQ(OpenDeviceHandles("LumerinK0"), 0) << "the test's handle is closed at once";
  EXPECT_EQ(proxy.Get<Call1>("DaGetResponse")(75), 0x155AAu);
  EXPECT_EQ(proxy.Get<Call1>("DaGetResponse")(4), 0x155AAu);
  EXPECT_EQ(proxy.Get<Call0>("DaGetVersion")(), 0x100u);
  EXPECT_EQ(OpenDeviceHandles("LumerinK0"), 1);
  // Asked while the dispatcher's handle is open: the probe opens a second one and closes only
  // that, so the count stays at 1.
  EXPECT_TRUE(proxy.Get<IsConnected>("LumerinK_IsConnected")());
  EXPECT_EQ(OpenDeviceHandles("LumerinK0"), 1);
  proxy.Unload();
  EXPECT_EQ(OpenDeviceHandles("LumerinK0"), 0);
}

TEST_F(ProxyTest, AWriteBlockPacketCarriesItsRowAndACopyOfTheData) {
  auto recorder = std::make_shared<RecordingDriver>();
  // Takes the place of the simulated driver before the first call, so the handle opened on demand
  // leads to the recorder.
  RegisterDeviceDriver("LumerinK0", recorder);
  std::vector<BYTE> data(512);
  // The bytes vary so that a shifted copy would be noticed: index 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  EXPECT_EQ(proxy.Get<CallBlock>("DaWriteBlock")(data.data(), 512), 7u);
  ASSERT_EQ(recorder->packets.size(), 1u);
  EXPECT_EQ(recorder->codes[0], 0xD88D6013u);
  const std::vector<BYTE>& p = recorder->packets[0];
  // Six DWORDs of head, two DWORD arguments and the data: 544 bytes in all.
  ASSERT_EQ(p.size(), 24u + 8 + 512);
  EXPECT_EQ(Word(p, 0), p.size()) << "size";
  EXPECT_EQ(Word(p, 4), 0u) << "reserved";
  EXPECT_EQ(Word(p, 8), 0u) << "call kind";
  EXPECT_EQ(Word(p, 12), 10u) << "function number";
  EXPECT_EQ(Word(p, 16), 24u) << "the arguments lie right after the head";
  EXPECT_EQ(Word(p, 20), 8u) << "argument bytes";
  // The export passes 0 as its first argument; the dispatcher replaces it with the data offset, 24
  // + 8.
  EXPECT_EQ(Word(p, 24), 32u) << "the data's place in the packet, not an address";
  EXPECT_EQ(Word(p, 28), 512u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), p.begin() + 32));
  // A block longer than a 16-bit length is not sent at all.
  std::vector<BYTE> big(70000);
  EXPECT_EQ(proxy.Get<CallBlock>("DaWriteBlock")(big.data(), 70000), 0u);
  // Still one packet: the length is refused before a packet is built, so the 0 does not come from
  // the driver.
  EXPECT_EQ(recorder->packets.size(), 1u);
}

TEST_F(ProxyTest, TheRecordGoesAndComesBackAsACopy) {
  LumerinSimDevice& device = SimulatedLumerinDevice();
  LumerinDeviceInfo info;
  // The dispatcher judges the size argument, not this field, so a caller need not fill it in.
  info.size = 0;
  ASSERT_EQ(proxy.Get<CallRecord>("DaGetDeviceInfo")(&info, 32), 1u);
  EXPECT_EQ(info, device.Info());
  info.portWait = 12;
  // This export takes no size: it copies a whole LumerinDeviceInfo from the pointer, which must
  // therefore point at a full record.
  ASSERT_EQ(proxy.Get<CallRecordIn>("DaSetDeviceInfo")(&info), 1u);
  EXPECT_EQ(device.Info().portWait, 12u);
  // 28 differs from the record's size, so the dispatcher answers 0 without asking the driver or
  // touching info.
  EXPECT_EQ(proxy.Get<CallRecord>("DaGetDeviceInfo")(&info, 28), 0u) << "a record of another size";
  EXPECT_EQ(proxy.Get<Call1>("DaCalibrate")(33), 1u);
  EXPECT_EQ(device.CalibrationValue(), 33u);
}

}  // namespace test_proxy
