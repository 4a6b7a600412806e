/*
 * Puts two driver interfaces in front of one simulated device. The kernel driver takes a single
 * control code whose packet names the function and carries its arguments and data; the VxD driver
 * has a control code for each operation and takes bare buffers. Both check sizes before touching
 * the device, then call it with a time-out and copy the outcome to the output buffer. Installing
 * registers both drivers and their kit names; removing undoes that but keeps the device.
 */
#include "platform/lumerindrivers.h"

#include <cstring>

#include "platform/driveragent.h"

namespace {

constexpr const char* kKernelFile = "LumerinK0";
constexpr const char* kVxdFile = "LUMERIN.VXD";

// Sets the error and gives the false that Control returns, so each failed check is a single
// statement.
bool Refuse(DWORD& error, DWORD code) {
  error = code;
  return false;
}

// The device file names without "\\.\", as the kit tells them.
std::u16string Wide(const char* s) {
  std::u16string w;
  // The step through unsigned char prevents sign extension: where char is signed, byte 0xE9 would
  // otherwise become 0xFFE9 instead of 0x00E9.
  for (; *s; ++s) w += static_cast<char16_t>(static_cast<unsigned char>(*s));
  return w;
}

}  // namespace

// False means the request itself was malformed. Once the packet is accepted the call succeeds, and
// a device that refuses or stays silent shows as result 0.
bool LumerinKernelDriver::Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                                  DWORD& returned, DWORD& error) {
  returned = 0;
  if (code != LUMERIN_IOCTL_CALL) return Refuse(error, ERROR_INVALID_FUNCTION);
  if (!in || inSize < sizeof(LumerinCallPacket) || inSize > kLumerinMaxPacket)
    return Refuse(error, ERROR_INVALID_PARAMETER);
  if (!out || outSize < kLumerinReplyBytes) return Refuse(error, ERROR_INSUFFICIENT_BUFFER);
  const auto* bytes = static_cast<const BYTE*>(in);
  LumerinCallPacket p;
  // Copied out rather than cast, because the caller's buffer need not be aligned for the
  // structure.
  std::memcpy(&p, bytes, sizeof p);
  const LumerinCallDescriptor* d = FindLumerinCall(p.function);
  // The packet must match the descriptor of its function exactly. The argument offset and length
  // are pinned down before they are added, so the sum can be compared with inSize.
  if (!d || p.size != inSize || p.reserved != 0 || p.kind != d->kind || p.argOffset != sizeof p ||
      p.argBytes != d->argBytes || p.argBytes > kLumerinMaxArgBytes || p.argOffset + p.argBytes > inSize)
    return Refuse(error, ERROR_INVALID_PARAMETER);
  // Arguments the function does not have read as 0.
  DWORD args[2] = {0, 0};
  std::memcpy(args, bytes + p.argOffset, p.argBytes);
  const DWORD dataOffset = p.argOffset + p.argBytes;
  const BYTE* data = bytes + dataOffset;
  const DWORD dataBytes = inSize - dataOffset;
  const DWORD recordBytes = sizeof(LumerinDeviceInfo);
  // Stays false for a data kind not listed below, so such a packet is refused.
  bool fits = false;
  switch (d->data) {
    case LUMERIN_DATA_NONE:
      fits = dataBytes == 0;
      break;
    case LUMERIN_DATA_RECORD_OUT:
      // The packet holds room for the record although the device fills it; the record itself goes
      // back behind the reply, so out needs space for both.
      fits = args[0] == dataOffset && args[1] == recordBytes && dataBytes == recordBytes &&
             outSize >= kLumerinReplyBytes + recordBytes;
      break;
    case LUMERIN_DATA_RECORD_IN:
      fits = args[0] == dataOffset && dataBytes == recordBytes;
      break;
    case LUMERIN_DATA_BLOCK:
      // The first argument is an offset into the packet, not a pointer. With 8 argument bytes and
      // a block of 100, args[0] must be sizeof p + 8, args[1] must be 100 and inSize must be
      // sizeof p + 108.
      fits = args[0] == dataOffset && args[1] == dataBytes && dataBytes <= kLumerinMaxBlock;
      break;
  }
  if (!fits) return Refuse(error, ERROR_INVALID_PARAMETER);

  std::uint64_t result = 0;
  LumerinDeviceInfo record;
  bool recordBack = false;
  switch (p.function) {
    case LUMERIN_CALIBRATE:
      result = device_.Calibrate(args[0], kLumerinQueryTimeoutMs) ? 1 : 0;
      break;
    case LUMERIN_ENABLE_COMPRESSION:
      result = device_.EnableCompression(static_cast<LONG>(args[0]), kLumerinQueryTimeoutMs) ? 1 : 0;
      break;
    case LUMERIN_GET_DEVICE_INFO:
      if (device_.GetInfo(record, kLumerinBlockTimeoutMs)) {
        result = 1;
        recordBack = true;
      }
      break;
    case LUMERIN_GET_PORT_STATUS: {
      DWORD answer = 0;
      // A time-out leaves result at 0, which lacks the answered bit.
      if (device_.Query(35, answer, kLumerinQueryTimeoutMs)) result = answer;
      break;
    }
    case LUMERIN_GET_RESPONSE: {
      DWORD answer = 0;
      // Only the low 16 bits name the query: 0x00010023 asks for code 35.
      if (device_.Query(static_cast<WORD>(args[0] & 0xFFFF), answer, kLumerinQueryTimeoutMs)) result = answer;
      break;
    }
    case LUMERIN_GET_VERSION:
      result = 0x0100;
      break;
    case LUMERIN_SET_DEVICE_INFO:
      std::memcpy(&record, data, recordBytes);
      result = device_.SetInfo(record, kLumerinBlockTimeoutMs) ? 1 : 0;
      break;
    case LUMERIN_WRITE_BLOCK: {
      DWORD taken = 0;
      if (device_.TakeBlock(data, dataBytes, taken, kLumerinBlockTimeoutMs)) result = taken;
      break;
    }
    case LUMERIN_SET_PORT:
    case LUMERIN_SET_TIMERS:
    case LUMERIN_START_DRIVER:
    case LUMERIN_UNLOAD_DRIVER:
      // Reported as done without asking the device, so these succeed even while it is stalled.
      result = 1;
      break;
    default:
      // The string writers would need the string itself in the packet; none is sent.
      result = 0;
      break;
  }
  // Everything needed from in has been read by now, so out may be the same buffer.
  std::memcpy(out, &result, sizeof result);
  returned = kLumerinReplyBytes;
  // The record follows only if the device delivered one; otherwise returned covers the reply
  // alone.
  if (recordBack) {
    std::memcpy(static_cast<BYTE*>(out) + kLumerinReplyBytes, &record, recordBytes);
    returned += recordBytes;
  }
  return true;
}

// Silence from the device is reported in two ways: queries and blocks succeed with 0 in the
// output, while the calls for compression and the record fail with ERROR_SEM_TIMEOUT.
bool LumerinVxdDriver::Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned,
                               DWORD& error) {
  returned = 0;
  const DWORD recordBytes = sizeof(LumerinDeviceInfo);
  switch (code) {
    case LUMERIN_VXD_GET_RESPONSE: {
      if (inSize != sizeof(WORD) || outSize < sizeof(DWORD)) return Refuse(error, ERROR_INVALID_PARAMETER);
      WORD query = 0;
      std::memcpy(&query, in, sizeof query);
      // No answer in time reads as an answer without its bit, not as a failed request.
      DWORD answer = 0;
      if (!device_.Query(query, answer, kLumerinQueryTimeoutMs)) answer = 0;
      std::memcpy(out, &answer, sizeof answer);
      returned = sizeof answer;
      return true;
    }
    case LUMERIN_VXD_WRITE_BLOCK: {
      if (inSize > kLumerinMaxBlock || outSize < sizeof(DWORD)) return Refuse(error, ERROR_INVALID_PARAMETER);
      DWORD taken = 0;
      // A refused block and one that timed out look alike to the caller: 0 bytes taken.
      if (!device_.TakeBlock(static_cast<const BYTE*>(in), inSize, taken, kLumerinBlockTimeoutMs)) taken = 0;
      std::memcpy(out, &taken, sizeof taken);
      returned = sizeof taken;
      return true;
    }
    case LUMERIN_VXD_ENABLE_COMPRESSION: {
      if (inSize != sizeof(LONG)) return Refuse(error, ERROR_INVALID_PARAMETER);
      LONG flag = 0;
      std::memcpy(&flag, in, sizeof flag);
      if (!device_.EnableCompression(flag, kLumerinQueryTimeoutMs)) return Refuse(error, ERROR_SEM_TIMEOUT);
      return true;
    }
    case LUMERIN_VXD_GET_DEVICE_INFO: {
      if (outSize != recordBytes) return Refuse(error, ERROR_INVALID_PARAMETER);
      LumerinDeviceInfo record;
      if (!device_.GetInfo(record, kLumerinBlockTimeoutMs)) return Refuse(error, ERROR_SEM_TIMEOUT);
      std::memcpy(out, &record, recordBytes);
      returned = recordBytes;
      return true;
    }
    case LUMERIN_VXD_SET_DEVICE_INFO: {
      if (inSize != recordBytes) return Refuse(error, ERROR_INVALID_PARAMETER);
      LumerinDeviceInfo record;
      std::memcpy(&record, in, recordBytes);
      // The record's own size field must agree with the buffer size, which was checked first so
      // that the copy stays within in.
      if (record.size != recordBytes) return Refuse(error, ERROR_INVALID_PARAMETER);
      if (!device_.SetInfo(record, kLumerinBlockTimeoutMs)) return Refuse(error, ERROR_SEM_TIMEOUT);
      return true;
    }
    default:
      return Refuse(error, ERROR_INVALID_FUNCTION);
  }
}

LumerinSimDevice& SimulatedLumerinDevice() {
  // Made on first use and never destroyed: handles may still name its drivers at exit.
  static LumerinSimDevice* device = new LumerinSimDevice;
  return *device;
}

LumerinSimDevice& InstallSimulatedLumerin() {
  LumerinSimDevice& device = SimulatedLumerinDevice();
  // Both drivers share the device, so a setting made through one shows through the other.
  RegisterDeviceDriver(kKernelFile, std::make_shared<LumerinKernelDriver>(device));
  RegisterDeviceDriver(kVxdFile, std::make_shared<LumerinVxdDriver>(device));
  RegisterKitDevice(kLumerinKernelName, Wide(kKernelFile), {});
  RegisterKitDevice(kLumerinDeviceName, Wide(kLumerinDeviceName), {kLumerinPortRange});
  return device;
}

// The device lives on with its faults, logs and record, so a later install finds it as it was;
// Reset gives a fresh start.
void RemoveSimulatedLumerin() {
  UnregisterKitDevice(kLumerinKernelName);
  UnregisterKitDevice(kLumerinDeviceName);
  UnregisterDeviceDriver(kKernelFile);
  UnregisterDeviceDriver(kVxdFile);
}
