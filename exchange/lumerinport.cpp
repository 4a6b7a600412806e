/*
 * Opens the marking device and passes requests to it, either through the kit's proxy functions or
 * as control requests on a driver handle. Open picks the route from m_bVxD, and each later
 * operation, Close included, tests that flag again. The mode must therefore not change while the
 * port is open, or Close would release the wrong resources.
 */
#include "exchange/lumerinport.h"

#include <chrono>
#include <cstring>

#include "links/lumerink/lumerinkproxy.h"
#include "platform/hooks.h"

DWORD CLumerinPort::s_CalibrationMs = 300;

namespace {

// strncpy writes no terminator when the source fills the buffer, so the last byte is set by hand.
// A 260-byte field thus keeps at most 259 characters; null becomes empty text.
void CopyText(char* to, std::size_t size, const char* from) {
  std::strncpy(to, from ? from : "", size - 1);
  to[size - 1] = 0;
}

}  // namespace

CLumerinPort::CLumerinPort() = default;

CLumerinPort::~CLumerinPort() { Close(); }

// On Windows NT the port switches to kit mode and stays in it, whatever SetVxDMode chose before.
BOOL CLumerinPort::Open(const char* vxdPath, const char* deviceName) {
  if (m_bOpen) return FALSE;
  if (IsWindowsNT()) m_bVxD = FALSE;
  m_strDeviceName = deviceName ? deviceName : "";
  const BOOL ok = m_bVxD ? OpenVxD(vxdPath) : OpenKit(deviceName);
  m_bOpen = ok;
  return ok;
}

// Opens agent, device and I/O range in that order; a failure undoes the earlier steps in reverse.
BOOL CLumerinPort::OpenKit(const char* deviceName) {
  CopyText(m_Kit.deviceName, sizeof m_Kit.deviceName, deviceName);
  CopyText(m_Kit.portName, sizeof m_Kit.portName, kLumerinPortRange);
  if (DriverAgentOpen() != 0) return FALSE;
  if (DaOpenDeviceA(m_Kit.deviceName, &m_Kit.device, &m_Kit.deviceWord) != 0) {
    DriverAgentClose();
    return FALSE;
  }
  if (DaOpenIoRangeA(m_Kit.device, m_Kit.portName, &m_Kit.range, &m_Kit.rangeWord) != 0) {
    DaCloseDevice(m_Kit.device);
    m_Kit.device = 0;
    DriverAgentClose();
    return FALSE;
  }
  Calibrate();
  return TRUE;
}

// Blocks the caller for the whole calibration time. A count of 9216000 with the default divisor
// 9216 passes 1000 to the kit.
void CLumerinPort::Calibrate() {
  // How many clock readings fit in the calibration time: the device's speed measure.
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const auto end = start + std::chrono::milliseconds(s_CalibrationMs);
  DWORD count = 0;
  // The count stops at its maximum instead of wrapping round to a small value.
  while (clock::now() < end)
    if (count != 0xFFFFFFFFu) ++count;
  DaCalibrate(count / m_dwTimingDivisor);
}

BOOL CLumerinPort::OpenVxD(const char* vxdPath) {
  // Loads a dynamic driver: no access, no sharing, a new opening that goes on close.
  m_hVxD = CreateFile(vxdPath, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (m_hVxD == INVALID_HANDLE_VALUE) return FALSE;
  m_strVxDPath = vxdPath ? vxdPath : "";
  return TRUE;
}

// Does nothing on a closed port, so the destructor may follow an explicit Close. The kit's
// resources go in the reverse order of opening.
void CLumerinPort::Close() {
  if (!m_bOpen) return;
  if (m_bVxD) {
    // The driver unloads with its handle. No file is deleted: the device name comes
    // from the settings file, and a name there must not cost the user a file.
    if (m_hVxD != INVALID_HANDLE_VALUE) CloseHandle(m_hVxD);
    m_hVxD = INVALID_HANDLE_VALUE;
    m_strDeviceName.Empty();
    m_strVxDPath.Empty();
  } else {
    DaCloseIoRange(m_Kit.range);
    DaCloseDevice(m_Kit.device);
    DriverAgentClose();
    m_Kit = KitState();
  }
  m_bOpen = FALSE;
}

// In VxD mode the answer is the value the driver stores in result, or -1 if the request fails.
int CLumerinPort::WriteBlock(const BYTE* data, WORD length) {
  if (!m_bOpen) return -1;
  if (!m_bVxD) return static_cast<int>(DaWriteBlock(data, length));
  if (m_hVxD == INVALID_HANDLE_VALUE) return -1;
  DWORD result = 0, got = 0;
  if (!DeviceIoControl(m_hVxD, LUMERIN_VXD_WRITE_BLOCK, data, length, &result, sizeof result, &got, nullptr)) return -1;
  return static_cast<int>(result);
}

int CLumerinPort::GetResponse(WORD code) {
  if (!m_bOpen) return -1;
  if (!m_bVxD) return static_cast<int>(DaGetResponse(code));
  if (m_hVxD == INVALID_HANDLE_VALUE) return -1;
  DWORD result = 0, got = 0;
  if (!DeviceIoControl(m_hVxD, LUMERIN_VXD_GET_RESPONSE, &code, sizeof code, &result, sizeof result, &got, nullptr))
    return -1;
  return static_cast<int>(result);
}

// Here 0 means failure, unlike the -1 of the other operations; a successful VxD request gives 1.
int CLumerinPort::EnableCompression(LONG flag) {
  if (!m_bOpen) return 0;
  if (!m_bVxD) return static_cast<int>(DaEnableCompression(static_cast<std::uint32_t>(flag)));
  if (m_hVxD == INVALID_HANDLE_VALUE) return 0;
  DWORD got = 0;
  return DeviceIoControl(m_hVxD, LUMERIN_VXD_ENABLE_COMPRESSION, &flag, sizeof flag, nullptr, 0, &got, nullptr) ? 1 : 0;
}

// The size field is filled in first, on both routes. In VxD mode success is 1 and a failed request
// -1.
int CLumerinPort::GetDeviceInfo(LumerinDeviceInfo& record) {
  if (!m_bOpen) return -1;
  record.size = sizeof record;
  if (!m_bVxD) return static_cast<int>(DaGetDeviceInfo(&record, sizeof record));
  if (m_hVxD == INVALID_HANDLE_VALUE) return 0;
  DWORD got = 0;
  if (!DeviceIoControl(m_hVxD, LUMERIN_VXD_GET_DEVICE_INFO, nullptr, 0, &record, sizeof record, &got, nullptr))
    return -1;
  return 1;
}

// Overwrites the caller's size field before sending, which is why the record is not const.
int CLumerinPort::SetDeviceInfo(LumerinDeviceInfo& record) {
  if (!m_bOpen) return -1;
  record.size = sizeof record;
  if (!m_bVxD) return static_cast<int>(DaSetDeviceInfo(&record));
  if (m_hVxD == INVALID_HANDLE_VALUE) return 0;
  DWORD got = 0;
  if (!DeviceIoControl(m_hVxD, LUMERIN_VXD_SET_DEVICE_INFO, &record, sizeof record, nullptr, 0, &got, nullptr))
    return -1;
  return 1;
}
