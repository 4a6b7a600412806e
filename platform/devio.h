// Device files and device-control requests. A path "\\.\NAME" names the device that a
// driver registered as NAME (without regard to case); a handle names one opening of it
// until it is closed and is never given out again. Nothing else opens: no path given
// here reaches the file system, so a name from a settings file can neither create nor
// delete a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"

struct HANDLE__;
using HANDLE = HANDLE__*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

// CreateFile's arguments as callers pass them; devices take them as they come.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;

// GetLastError codes.
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_SEM_TIMEOUT = 121;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;

// The last error of the calling thread.
DWORD GetLastError();
void SetLastError(DWORD error);

// A driver's side of its requests. Control may be called from any thread and may wait,
// but never without a limit.
class CDeviceDriver {
 public:
  virtual ~CDeviceDriver() = default;
  // One request; false fails it with error set. returned: the bytes written to out.
  virtual bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned,
                       DWORD& error) = 0;
};

// The device NAME for "\\.\NAME"; a second registration replaces the first. Handles
// already open keep the driver they opened.
void RegisterDeviceDriver(const std::string& name, std::shared_ptr<CDeviceDriver> driver);
void UnregisterDeviceDriver(const std::string& name);
// Handles open on the device now.
int OpenDeviceHandles(const std::string& name);

HANDLE CreateFile(const char* path, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                  HANDLE templateFile);
BOOL DeviceIoControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                     DWORD* returned, void* overlapped);
BOOL CloseHandle(HANDLE handle);
