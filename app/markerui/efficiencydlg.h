// The "Table Efficiency" dialog (232), opened by the main frame's "&Efficiency..."
// command: every table of the current material with its efficiency, overlap state and
// used length, their average and total, in a unit of the dialog's own that its spin
// steps through without changing the user's.
#pragma once

#include "app/marker/efficiency.h"
#include "app/markerui/spinbutton.h"
#include "platform/qt/dialog.h"

class Material;
class tfm2d;

class CEfficiencyDlg : public CDialog {
  DECLARE_DYNAMIC(CEfficiencyDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 232;

  // The material's tables seen through the table view's transform; both stay the
  // caller's and must outlive the dialog.
  CEfficiencyDlg(Material* material, tfm2d& tfm, CWnd* parent = nullptr);

  // The program's entry: shows the report modally.
  static void Show(CWnd* parent, Material* material, tfm2d& tfm);

  BOOL OnInitDialog() override;

  const CEfficiencyReport& GetReport() const { return m_Report; }
  CSpinButtonCtrl m_Spin;

 protected:
  void OnSpin();

 private:
  void FillList();

  Material* m_pMaterial;
  tfm2d& m_Tfm;
  CEfficiencyReport m_Report;
};
