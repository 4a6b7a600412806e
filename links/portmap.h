// Where the port COMn is on this machine. The profile section "Serial Ports" maps the
// key "COMn" to a device path ("COM1=/dev/ttyUSB0"); a port without a key is the n-th
// on-board port, /dev/ttyS(n-1). Only an absolute path under /dev without "." or ".."
// parts is ever opened, so a setting cannot send the port to an arbitrary file.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

constexpr const char* kSerialPortsSection = "Serial Ports";

bool IsAllowedDevicePath(std::string_view path);

// The device path of port (1 and up); false with ERROR_BAD_PORT_PATH when the setting
// is not an allowed path (path then holds the refused setting, for the message).
bool PortDevicePath(int port, std::string& path, DWORD& error);
