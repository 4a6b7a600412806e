// "Digitizer Tablet Information": the tablet interface's name and versions and the
// size of the tablet area in inches and centimetres, filled in by the caller.
#pragma once

#include "platform/cstring.h"
#include "platform/qt/dialog.h"

class CDigitizerInfoDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1089;
  static constexpr int IDC_HARDWARE = 901, IDC_SPEC_VERSION = 902, IDC_IMPL_VERSION = 903;
  static constexpr int IDC_WIDTH_IN = 327, IDC_HEIGHT_IN = 328, IDC_WIDTH_CM = 331, IDC_HEIGHT_CM = 332;

  explicit CDigitizerInfoDlg(CWnd* parent) : CDialog(IDD, parent) {}
  BOOL OnInitDialog() override;

  CString m_strHardware = "...";
  CString m_strSpecVersion, m_strImplVersion;
  CString m_strWidthInches, m_strHeightInches, m_strWidthCm, m_strHeightCm;
};
