/*
 * Copies the strings the caller has set into the dialog's fields once, as the dialog starts, so
 * they must be filled in before it runs.
 */
#include "editor/digitizerinfodlg.h"

BOOL CDigitizerInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_HARDWARE, m_strHardware.c_str());
  SetDlgItemText(IDC_SPEC_VERSION, m_strSpecVersion.c_str());
  SetDlgItemText(IDC_IMPL_VERSION, m_strImplVersion.c_str());
  SetDlgItemText(IDC_WIDTH_IN, m_strWidthInches.c_str());
  SetDlgItemText(IDC_HEIGHT_IN, m_strHeightInches.c_str());
  SetDlgItemText(IDC_WIDTH_CM, m_strWidthCm.c_str());
  SetDlgItemText(IDC_HEIGHT_CM, m_strHeightCm.c_str());
  return TRUE;
}
