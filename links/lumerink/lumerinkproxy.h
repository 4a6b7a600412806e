// LumerinK_Proxy: the flat interface of the Lumerin ink-jet device's kernel driver.
// Fourteen exports pass their call to the driver as one request each (a packet of
// copies, platform/lumerinioctl.h) and return the driver's 64-bit answer; the fifteenth
// tells whether the driver can be reached. An unreachable driver makes every call
// answer 0, and nothing is shown to the user.
//
// The ordinals of the export table: 1 DaCalibrate, 2 DaEnableCompression,
// 3 DaGetDeviceInfo, 4 DaGetPortStatus, 5 DaGetResponse, 6 DaGetVersion,
// 7 DaSetDeviceInfo, 8 DaSetPort, 9 DaSetTimers, 10 DaWriteBlock, 11 DaWriteString,
// 12 DaWriteStringBusy, 13 StartDriver, 14 UnloadDriver, 15 LumerinK_IsConnected. The
// library is bound by these names.
#pragma once

#include <cstdint>

#include "platform/types.h"

#define LUMERINK_EXPORT __attribute__((visibility("default")))

extern "C" {
LUMERINK_EXPORT std::uint64_t DaCalibrate(std::uint32_t value);
LUMERINK_EXPORT std::uint64_t DaEnableCompression(std::uint32_t flag);
// record: the 32-byte device-information record, size 32.
LUMERINK_EXPORT std::uint64_t DaGetDeviceInfo(void* record, std::uint32_t size);
LUMERINK_EXPORT std::uint64_t DaGetPortStatus();
LUMERINK_EXPORT std::uint64_t DaGetResponse(std::uint32_t code);
LUMERINK_EXPORT std::uint64_t DaGetVersion();
LUMERINK_EXPORT std::uint64_t DaSetDeviceInfo(void* record);
LUMERINK_EXPORT std::uint64_t DaSetPort(std::uint32_t value);
LUMERINK_EXPORT std::uint64_t DaSetTimers(std::uint32_t value);
// length: at most 65535 bytes of data; a longer block is not sent (answer 0).
LUMERINK_EXPORT std::uint64_t DaWriteBlock(const void* data, std::uint32_t length);
LUMERINK_EXPORT std::uint64_t DaWriteString(std::uint32_t value);
LUMERINK_EXPORT std::uint64_t DaWriteStringBusy(std::uint32_t value);
LUMERINK_EXPORT std::uint64_t StartDriver();
LUMERINK_EXPORT std::uint64_t UnloadDriver();
LUMERINK_EXPORT BOOL LumerinK_IsConnected();
}
