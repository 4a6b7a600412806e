#include "links/lumerink/lumerinkproxy.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/devio.h"
#include "platform/driveragent.h"
#include "platform/lumerinioctl.h"

namespace {

constexpr bool KindsAreKnown() {
  for (const LumerinCallDescriptor& c : kLumerinCalls)
    if (c.kind != 0 && c.kind != 1 && c.kind != 3) return false;
  return true;
}
static_assert(KindsAreKnown(), "a call kind the dispatcher does not know");

// One handle for the process, opened on the first call. The port is used from the
// user-interface thread and from the plot dialog's worker, so the handle is guarded.
std::mutex driverLock;
HANDLE driver = INVALID_HANDLE_VALUE;

// The driver's device file, found through the kit; not open on any failure.
HANDLE LumerinOpenDriver() {
  DAHANDLE device = 0;
  int status = DaOpenDeviceA(kLumerinKernelName, &device, nullptr);
  if (status < 0) {
    SetLastError(static_cast<DWORD>(status));
    return INVALID_HANDLE_VALUE;
  }
  char16_t wide[260] = {};  // 520 bytes
  status = DaGetOSDeviceNameW(device, wide, sizeof wide);
  DaCloseDevice(device);
  if (status < 0) {
    SetLastError(static_cast<DWORD>(status));
    return INVALID_HANDLE_VALUE;
  }
  // To the 8-bit code page, at most 255 bytes; what it cannot hold becomes '?'.
  std::string name;
  for (std::size_t i = 0; i < 260 && wide[i] && name.size() < 255; ++i)
    name += wide[i] < 0x100 ? static_cast<char>(wide[i]) : '?';
  const std::string path = "\\\\.\\" + name;
  return CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

void Put(std::vector<BYTE>& packet, DWORD value) {
  BYTE b[4];
  std::memcpy(b, &value, sizeof b);
  packet.insert(packet.end(), b, b + 4);
}

// The common body of the forwarding exports. The arguments are copied into the packet,
// and what the pointer argument points at after them: the driver is never given an
// address of this process.
std::uint64_t LumerinDispatch(DWORD function, DWORD arg0, DWORD arg1, const void* pointee, void* recordBack) {
  const LumerinCallDescriptor* call = FindLumerinCall(function);
  if (!call) return 0;
  const DWORD head = sizeof(LumerinCallPacket);
  const DWORD dataOffset = head + call->argBytes;
  DWORD dataBytes = 0;
  switch (call->data) {
    case LUMERIN_DATA_RECORD_OUT:
      if (!recordBack || arg1 != sizeof(LumerinDeviceInfo)) return 0;
      pointee = recordBack;
      dataBytes = sizeof(LumerinDeviceInfo);
      arg0 = dataOffset;
      break;
    case LUMERIN_DATA_RECORD_IN:
      if (!pointee) return 0;
      dataBytes = sizeof(LumerinDeviceInfo);
      arg0 = dataOffset;
      break;
    case LUMERIN_DATA_BLOCK:
      if (arg1 > kLumerinMaxBlock || (!pointee && arg1 > 0)) return 0;
      dataBytes = arg1;
      arg0 = dataOffset;
      break;
    default:
      break;
  }

  std::vector<BYTE> packet;
  packet.reserve(dataOffset + dataBytes);
  Put(packet, dataOffset + dataBytes);
  Put(packet, 0);
  Put(packet, call->kind);
  Put(packet, call->function);
  Put(packet, head);
  Put(packet, call->argBytes);
  if (call->argBytes >= 4) Put(packet, arg0);
  if (call->argBytes >= 8) Put(packet, arg1);
  if (dataBytes) {
    const auto* p = static_cast<const BYTE*>(pointee);
    packet.insert(packet.end(), p, p + dataBytes);
  }

  HANDLE h;
  {
    std::lock_guard<std::mutex> g(driverLock);
    // A failure is kept as not open, so the next call tries again.
    if (driver == INVALID_HANDLE_VALUE) driver = LumerinOpenDriver();
    h = driver;
  }
  if (h == INVALID_HANDLE_VALUE) return 0;
  BYTE reply[kLumerinMaxReply] = {};
  const DWORD replyBytes = call->data == LUMERIN_DATA_RECORD_OUT ? kLumerinMaxReply : kLumerinReplyBytes;
  DWORD got = 0;
  if (!DeviceIoControl(h, LUMERIN_IOCTL_CALL, packet.data(), static_cast<DWORD>(packet.size()), reply, replyBytes,
                       &got, nullptr) ||
      got < kLumerinReplyBytes)
    return 0;
  std::uint64_t result = 0;
  std::memcpy(&result, reply, sizeof result);
  if (call->data == LUMERIN_DATA_RECORD_OUT && got >= kLumerinMaxReply)
    std::memcpy(recordBack, reply + kLumerinReplyBytes, sizeof(LumerinDeviceInfo));
  return result;
}

std::uint64_t Call(DWORD function, DWORD arg0 = 0) { return LumerinDispatch(function, arg0, 0, nullptr, nullptr); }

// The handle goes with the library.
__attribute__((destructor)) void CloseDriverAtUnload() {
  std::lock_guard<std::mutex> g(driverLock);
  if (driver != INVALID_HANDLE_VALUE) CloseHandle(driver);
  driver = INVALID_HANDLE_VALUE;
}

}  // namespace

extern "C" {

std::uint64_t DaCalibrate(std::uint32_t value) { return Call(LUMERIN_CALIBRATE, value); }
std::uint64_t DaEnableCompression(std::uint32_t flag) { return Call(LUMERIN_ENABLE_COMPRESSION, flag); }
std::uint64_t DaGetDeviceInfo(void* record, std::uint32_t size) {
  return LumerinDispatch(LUMERIN_GET_DEVICE_INFO, 0, size, nullptr, record);
}
std::uint64_t DaGetPortStatus() { return Call(LUMERIN_GET_PORT_STATUS); }
std::uint64_t DaGetResponse(std::uint32_t code) { return Call(LUMERIN_GET_RESPONSE, code); }
std::uint64_t DaGetVersion() { return Call(LUMERIN_GET_VERSION); }
std::uint64_t DaSetDeviceInfo(void* record) { return LumerinDispatch(LUMERIN_SET_DEVICE_INFO, 0, 0, record, nullptr); }
std::uint64_t DaSetPort(std::uint32_t value) { return Call(LUMERIN_SET_PORT, value); }
std::uint64_t DaSetTimers(std::uint32_t value) { return Call(LUMERIN_SET_TIMERS, value); }
std::uint64_t DaWriteBlock(const void* data, std::uint32_t length) {
  return LumerinDispatch(LUMERIN_WRITE_BLOCK, 0, length, data, nullptr);
}
std::uint64_t DaWriteString(std::uint32_t value) { return Call(LUMERIN_WRITE_STRING, value); }
std::uint64_t DaWriteStringBusy(std::uint32_t value) { return Call(LUMERIN_WRITE_STRING_BUSY, value); }
std::uint64_t StartDriver() { return Call(LUMERIN_START_DRIVER); }
std::uint64_t UnloadDriver() { return Call(LUMERIN_UNLOAD_DRIVER); }

BOOL LumerinK_IsConnected() {
  // A handle of its own, closed at once: the dispatcher's is not touched.
  HANDLE h = LumerinOpenDriver();
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(h);
  return TRUE;
}

}  // extern "C"
