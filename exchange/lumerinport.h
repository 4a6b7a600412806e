// The program's link to the Lumerin ink-jet marking device on the parallel port LPT1.
// It opens the device through one of two drivers and then sends data blocks, asks the
// device for status words and reads and writes its 32-byte information record:
// - kit mode: the device-access kit opens the device and the I/O range of LPT1, and
//   every operation goes through the driver proxy (LumerinK_Proxy) to the kernel driver;
// - VxD mode: the device driver is reached by device-control requests on its handle.
// Operations on a port that is not open do nothing and answer -1 (0 for
// EnableCompression). Destroying the port closes it.
#pragma once

#include "platform/cstring.h"
#include "platform/devio.h"
#include "platform/driveragent.h"
#include "platform/lumerinioctl.h"
#include "platform/object.h"
#include "platform/types.h"

class CLumerinPort : public CObject {
 public:
  static constexpr DWORD kDefaultTimingDivisor = 9216;
  // How long the calibration counts clock readings.
  static DWORD s_CalibrationMs;

  CLumerinPort();
  ~CLumerinPort() override;
  CLumerinPort(const CLumerinPort&) = delete;
  CLumerinPort& operator=(const CLumerinPort&) = delete;

  // False when already open or when the driver cannot be reached; what was opened
  // before a failure is closed again.
  BOOL Open(const char* vxdPath, const char* deviceName);
  void Close();

  int WriteBlock(const BYTE* data, WORD length);
  int GetResponse(WORD code);
  int EnableCompression(LONG flag);
  int GetDeviceInfo(LumerinDeviceInfo& record);
  int SetDeviceInfo(LumerinDeviceInfo& record);

  BOOL IsOpen() const { return m_bOpen; }
  BOOL IsVxDMode() const { return m_bVxD; }
  void SetVxDMode(BOOL vxd) { m_bVxD = vxd; }
  DWORD GetTimingDivisor() const { return m_dwTimingDivisor; }
  // 0 is not taken: the calibration divides by it.
  void SetTimingDivisor(DWORD divisor) {
    if (divisor != 0) m_dwTimingDivisor = divisor;
  }
  const CString& GetDeviceName() const { return m_strDeviceName; }
  const CString& GetVxDPath() const { return m_strVxDPath; }

 private:
  // The kit's state of an open device.
  struct KitState {
    char deviceName[260] = {};
    char portName[8] = {};
    DAHANDLE device = 0;
    DWORD deviceWord = 0;
    DAHANDLE range = 0;
    DWORD rangeWord = 0;
  };
  BOOL OpenKit(const char* deviceName);
  BOOL OpenVxD(const char* vxdPath);
  void Calibrate();

  BOOL m_bVxD = TRUE;
  DWORD m_dwTimingDivisor = kDefaultTimingDivisor;
  HANDLE m_hVxD = INVALID_HANDLE_VALUE;
  BOOL m_bOpen = FALSE;
  CString m_strDeviceName;
  CString m_strVxDPath;
  KitState m_Kit;
};
