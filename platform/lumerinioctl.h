// The driver interface of the Lumerin ink-jet marking device, shared by the driver
// proxy, the device port and the drivers: the request codes, the call packet of the
// kernel driver with its bounds, and the 32-byte device-information record.
//
// The call packet carries copies, never addresses: the arguments follow the 24-byte
// head, and what a pointer argument points at follows the arguments, the pointer's slot
// holding the offset of that copy in the packet. A driver reads nothing outside the
// packet it was given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// The names the device goes by: the kit's name of the kernel driver (the proxy looks
// for it), the kit's name of the device (the port's default), the VxD's device file.
inline constexpr const char* kLumerinKernelName = "LumerinK";
inline constexpr const char* kLumerinDeviceName = "LUMERIN";
inline constexpr const char* kLumerinVxdPath = "\\\\.\\LUMERIN.VXD";
inline constexpr const char* kLumerinPortRange = "LPT1";

// Requests on the VxD's handle.
constexpr DWORD LUMERIN_VXD_GET_RESPONSE = 0x1000;    // in: 16-bit code; out: 32-bit answer
constexpr DWORD LUMERIN_VXD_WRITE_BLOCK = 0x4000;     // in: the data; out: 32-bit result
constexpr DWORD LUMERIN_VXD_ENABLE_COMPRESSION = 0x6000;  // in: 32-bit flag
constexpr DWORD LUMERIN_VXD_GET_DEVICE_INFO = 0x6100;     // out: the record
constexpr DWORD LUMERIN_VXD_SET_DEVICE_INFO = 0x6101;     // in: the record

// The kernel driver's one request: device type 0xD88D, function 0x804, read access,
// buffers as they are.
constexpr DWORD LumerinControlCode(DWORD type, DWORD function, DWORD method, DWORD access) {
  return (type << 16) | (access << 14) | (function << 2) | method;
}
constexpr DWORD LUMERIN_IOCTL_CALL = 0xD88D6013u;
static_assert(LumerinControlCode(0xD88D, 0x804, 3, 1) == LUMERIN_IOCTL_CALL);

// The device-information record: eight 32-bit little-endian fields.
struct LumerinDeviceInfo {
  DWORD size = 32;
  DWORD portDelayNormal = 0;
  DWORD portDelayStrobe = 0;
  DWORD clockDelay = 0;
  DWORD portWait = 0;
  DWORD commandDelay = 0;
  DWORD busyDelay = 0;
  LONG compression = 0;
  bool operator==(const LumerinDeviceInfo&) const = default;
};
static_assert(sizeof(LumerinDeviceInfo) == 32);

// The kernel driver's functions, numbered as the proxy's exports.
enum LumerinFunction : DWORD {
  LUMERIN_CALIBRATE = 1,
  LUMERIN_ENABLE_COMPRESSION = 2,
  LUMERIN_GET_DEVICE_INFO = 3,
  LUMERIN_GET_PORT_STATUS = 4,
  LUMERIN_GET_RESPONSE = 5,
  LUMERIN_GET_VERSION = 6,
  LUMERIN_SET_DEVICE_INFO = 7,
  LUMERIN_SET_PORT = 8,
  LUMERIN_SET_TIMERS = 9,
  LUMERIN_WRITE_BLOCK = 10,
  LUMERIN_WRITE_STRING = 11,
  LUMERIN_WRITE_STRING_BUSY = 12,
  LUMERIN_START_DRIVER = 13,
  LUMERIN_UNLOAD_DRIVER = 14,
};

// What a call's first argument points at, copied into the packet.
enum LumerinData : DWORD {
  LUMERIN_DATA_NONE = 0,
  LUMERIN_DATA_RECORD_OUT = 1,  // a record the driver fills (it comes back after the reply)
  LUMERIN_DATA_RECORD_IN = 2,   // a record the driver reads
  LUMERIN_DATA_BLOCK = 3,       // as many bytes as the second argument says
};

// One row per forwarding export, in the order of the function numbers.
struct LumerinCallDescriptor {
  DWORD function;
  DWORD kind;      // 0, 1 or 3
  DWORD argBytes;  // the arguments' size as the caller passes them
  DWORD data;      // LumerinData
};
static_assert(sizeof(LumerinCallDescriptor) == 16);

inline constexpr LumerinCallDescriptor kLumerinCalls[] = {
    {LUMERIN_CALIBRATE, 0, 4, LUMERIN_DATA_NONE},
    {LUMERIN_ENABLE_COMPRESSION, 0, 4, LUMERIN_DATA_NONE},
    {LUMERIN_GET_DEVICE_INFO, 0, 8, LUMERIN_DATA_RECORD_OUT},
    {LUMERIN_GET_PORT_STATUS, 0, 0, LUMERIN_DATA_NONE},
    {LUMERIN_GET_RESPONSE, 0, 4, LUMERIN_DATA_NONE},
    {LUMERIN_GET_VERSION, 0, 0, LUMERIN_DATA_NONE},
    {LUMERIN_SET_DEVICE_INFO, 0, 4, LUMERIN_DATA_RECORD_IN},
    {LUMERIN_SET_PORT, 0, 4, LUMERIN_DATA_NONE},
    {LUMERIN_SET_TIMERS, 0, 4, LUMERIN_DATA_NONE},
    {LUMERIN_WRITE_BLOCK, 0, 8, LUMERIN_DATA_BLOCK},
    {LUMERIN_WRITE_STRING, 0, 4, LUMERIN_DATA_NONE},
    {LUMERIN_WRITE_STRING_BUSY, 0, 4, LUMERIN_DATA_NONE},
    {LUMERIN_START_DRIVER, 0, 0, LUMERIN_DATA_NONE},
    {LUMERIN_UNLOAD_DRIVER, 0, 0, LUMERIN_DATA_NONE},
};
inline constexpr std::size_t kLumerinCallCount = sizeof kLumerinCalls / sizeof kLumerinCalls[0];

// The row of a function number; null for a number that is none.
inline const LumerinCallDescriptor* FindLumerinCall(DWORD function) {
  return function >= 1 && function <= kLumerinCallCount ? &kLumerinCalls[function - 1] : nullptr;
}

struct LumerinCallPacket {
  DWORD size;       // the whole packet: head, arguments and data
  DWORD reserved;   // 0
  DWORD kind;
  DWORD function;
  DWORD argOffset;  // where the arguments start: right after the head
  DWORD argBytes;
};
static_assert(sizeof(LumerinCallPacket) == 24);

constexpr DWORD kLumerinMaxArgBytes = 8;
constexpr DWORD kLumerinMaxBlock = 0xFFFF;  // a 16-bit length
constexpr DWORD kLumerinMaxPacket = sizeof(LumerinCallPacket) + kLumerinMaxArgBytes + kLumerinMaxBlock;
// The reply: a 64-bit result, then the record of a call that fills one.
constexpr DWORD kLumerinReplyBytes = 8;
constexpr DWORD kLumerinMaxReply = kLumerinReplyBytes + sizeof(LumerinDeviceInfo);

// The answer of a status query counts only with this bit; its low 16 bits are then the
// answer. The device answers 0x55AA to query 75 while it is on line.
constexpr DWORD LUMERIN_ANSWERED = 0x10000;
constexpr DWORD LUMERIN_READY_WORD = 0x55AA;
