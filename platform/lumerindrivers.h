// The simulated Lumerin device as the system shows it: the kernel driver that takes the
// driver proxy's call packets, and the VxD that takes the device port's own requests,
// both on one simulated device. Installing lists the kernel driver and the device (with
// its LPT1 range) with the device-access kit and registers both device files. Every
// request waits for the device at most its time-out.
#pragma once

#include "platform/devio.h"
#include "platform/lumerindevice.h"

// How long a driver waits for the device: a status query, and a block or a record.
constexpr DWORD kLumerinQueryTimeoutMs = 250;
constexpr DWORD kLumerinBlockTimeoutMs = 500;

// A driver of the one simulated device.
class LumerinDriver : public CDeviceDriver {
 protected:
  explicit LumerinDriver(LumerinSimDevice& device) : device_(device) {}
  LumerinSimDevice& device_;
};

// The proxy's packets (LUMERIN_IOCTL_CALL): each checked against its function's row
// and the packet bounds before the device hears of it.
class LumerinKernelDriver : public LumerinDriver {
 public:
  explicit LumerinKernelDriver(LumerinSimDevice& device) : LumerinDriver(device) {}
  bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned,
               DWORD& error) override;
};

// The port's requests of VxD mode (LUMERIN_VXD_...), each with its exact sizes.
class LumerinVxdDriver : public LumerinDriver {
 public:
  explicit LumerinVxdDriver(LumerinSimDevice& device) : LumerinDriver(device) {}
  bool Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned,
               DWORD& error) override;
};

// Makes the simulated device (once) and installs its drivers; the device it returns
// lives until the process ends.
LumerinSimDevice& InstallSimulatedLumerin();
// Takes the drivers away: as if no driver were installed. Open handles keep working.
void RemoveSimulatedLumerin();
// The simulated device, made or not.
LumerinSimDevice& SimulatedLumerinDevice();
