// "Seam Width Button Presets": the two widths the editor's seam buttons give new seams,
// edited over the caller's array of two widths (inches) and stored on "&Set".
#pragma once

#include "controls/numedit.h"
#include "controls/posedlg.h"

class CSeamDefDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CSeamDefDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 1103;
  // widths: the caller's two widths, or null (the copy is then 0 and 0).
  CSeamDefDlg(CWnd* parent, double* widths);
  ~CSeamDefDlg() override;
  const char* GetDlgPrefsName() override { return "SeamDefDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double* m_pWidths;
  double m_Widths[2];
  CNumEdit m_Edit1, m_Edit2;

 protected:
  void OnWidth1Left();
  void OnWidth2Left();
};
