// The device-access kit: it finds devices by name, tells the operating system's name
// of each (the name of its device file, platform/devio.h) and opens I/O ranges of the
// ports on them. Devices are listed with the kit by the drivers that provide them.
// Every call answers a status: 0 done, negative failed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

using DAHANDLE = std::uintptr_t;  // 0 is no handle

constexpr int DA_OK = 0;
constexpr int DA_ERROR_NO_DEVICE = -2;
constexpr int DA_ERROR_NO_RANGE = -3;
constexpr int DA_ERROR_BAD_HANDLE = -4;
constexpr int DA_ERROR_BUFFER = -5;
constexpr int DA_ERROR_ARGUMENT = -6;

int DriverAgentOpen();
void DriverAgentClose();
// info (may be null) receives a word the kit keeps beside the handle.
int DaOpenDeviceA(const char* name, DAHANDLE* device, DWORD* info);
int DaOpenIoRangeA(DAHANDLE device, const char* range, DAHANDLE* rangeHandle, DWORD* info);
void DaCloseIoRange(DAHANDLE range);
void DaCloseDevice(DAHANDLE device);
// The device file's name, zero-terminated, in a buffer of bufferBytes bytes.
int DaGetOSDeviceNameW(DAHANDLE device, char16_t* buffer, DWORD bufferBytes);

// A device the kit finds by name (without regard to case), with its device file's name
// and the I/O ranges it has.
void RegisterKitDevice(const std::string& name, const std::u16string& osName, std::vector<std::string> ranges);
void UnregisterKitDevice(const std::string& name);
// Device and range handles open now, and the kit's open count (tests).
int OpenKitHandles();
int KitOpenCount();
