/*
 * Fills the status window once, as it opens, from a single record read off the port; nothing
 * refreshes it while it stays open.
 */
#include "exchange/qt/devicestatusdlg.h"

#include "exchange/lumerinport.h"
#include "exchange/qt/inkjetres.h"
#include "platform/cformat.h"

IMPLEMENT_DYNAMIC(CDeviceStatusDlg, CDialog)

// The table is found by its id when the window is made.
CDeviceStatusDlg::CDeviceStatusDlg(CLumerinPort* port, CWnd* parent)
    : CDialog((RegisterInkJetResources(), IDD), parent), m_pPort(port) {}

BOOL CDeviceStatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LumerinDeviceInfo record;
  // Without a port the read is skipped and the fields show the record as it was constructed.
  if (m_pPort) m_pPort->GetDeviceInfo(record);
  auto number = [&](int id, DWORD v) { SetDlgItemText(id, cformat::Format("%u", static_cast<unsigned>(v)).c_str()); };
  number(IDC_PORT_DELAY_NORMAL, record.portDelayNormal);
  number(IDC_PORT_DELAY_STROBE, record.portDelayStrobe);
  number(IDC_CLOCK_DELAY, record.clockDelay);
  number(IDC_PORT_WAIT, record.portWait);
  number(IDC_COMMAND_DELAY, record.commandDelay);
  number(IDC_BUSY_DELAY, record.busyDelay);
  SetDlgItemText(IDC_COMPRESSION, record.compression ? "Enabled" : "Disabled");
  SetDlgItemText(IDC_PORT, kLumerinPortRange);
  // A null port is shown as VxD, the same as a port in VxD mode.
  SetDlgItemText(IDC_DRIVER_TYPE, m_pPort && !m_pPort->IsVxDMode() ? "KAgent" : "VxD");
  return TRUE;
}
