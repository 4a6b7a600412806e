// The "Device Driver Status" dialog (148), opened by the Dernwick plot dialog's
// Se&ttings: the device's information record as read now, read only.
#pragma once

#include "platform/qt/dialog.h"

class CLumerinPort;

class CDeviceStatusDlg : public CDialog {
  DECLARE_DYNAMIC(CDeviceStatusDlg)
 public:
  static constexpr UINT IDD = 148;
  static constexpr int IDC_PORT_DELAY_NORMAL = 1022, IDC_PORT_DELAY_STROBE = 1023, IDC_PORT_WAIT = 1024,
                       IDC_CLOCK_DELAY = 1025, IDC_COMMAND_DELAY = 1026, IDC_COMPRESSION = 1027, IDC_PORT = 1028,
                       IDC_BUSY_DELAY = 1029, IDC_DRIVER_TYPE = 1030;
  CDeviceStatusDlg(CLumerinPort* port, CWnd* parent);
  BOOL OnInitDialog() override;

 private:
  CLumerinPort* m_pPort;
};
