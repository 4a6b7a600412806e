// The "Duplicate Single Copy" dialog (244): one selected copy duplicated once at an
// offset or as an array of rows and columns, with the copies the pattern's quota still
// allows shown in red. The dialog's data (app/marker/duplicatedlg.h) decides the texts
// and the enabling; the window shows what each event returns.
#pragma once

#include "app/marker/duplicatedlg.h"
#include "controls/numedit.h"
#include "platform/qt/dialog.h"

class CDuplicateCopyDlg : public CDialog {
  DECLARE_DYNAMIC(CDuplicateCopyDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 244;
  using Data = CDuplicateCopyDlgData;

  explicit CDuplicateCopyDlg(CWnd* parent = nullptr);

  // The program's entry: the caller fills data (factors, quota, unit name, preset
  // flag); "&Duplicate" hands back the offset or the array in it (true), Cancel
  // leaves it as it was (false).
  static bool Ask(CWnd* parent, CDuplicateCopyDlgData& data);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CDuplicateCopyDlgData m_Data;
  CNumEdit m_XEdit;
  CNumEdit m_YEdit;
  CNumEdit m_RowsEdit;
  CNumEdit m_ColumnsEdit;

 protected:
  void OnMakeSingleCopy();
  void OnFillArray();
  void OnRowsChanged();
  void OnColumnsChanged();
  void OnXLeft();
  void OnYLeft();

 private:
  // The enabling and the quota text; the focus only after a choice of the radios.
  void Apply(const CDuplicateCopyDlgData::State& state, bool moveFocus);
  static int Count(const CNumEdit& edit);

  bool m_bOpen = false;
};
