// "Make Gores" (dialog 215): the number of gores to make of a pattern revolved about its
// line. It opens with the last number ("Dialogs"/"num gores", held to 1 to 100), takes
// 1 to 1000, and reopens where it was left ("Dialogs"/"gore pos").
#pragma once

#include "controls/numedit.h"
#include "controls/posedlg.h"

class CMakeGoresDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CMakeGoresDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 215;
  static constexpr int IDC_GORES = 941;

  explicit CMakeGoresDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "gore pos"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The revolver's question: true with the number when OK was pressed.
  static bool Ask(CWnd* parent, int& gores);

  int m_nGores = 2;

 protected:
  void OnGoresLeft();

 private:
  CNumEdit m_Edit;
};
