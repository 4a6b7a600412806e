// The "Nest Settings" dialog (186): the clearance to the material edges and between
// copies, in the small unit, and whether copies within the edge spacing show as out of
// bounds. It opens where it was last left ("Dialogs"/"nest pos").
#pragma once

#include "app/marker/nestsettings.h"
#include "controls/numedit.h"
#include "platform/qt/dialog.h"

class CNestSettingsDlg : public CDialog {
  DECLARE_DYNAMIC(CNestSettingsDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 186;
  static constexpr UINT IDC_EDGE_SPACING = 1033;
  static constexpr UINT IDC_INTER_COPY_SPACING = 1034;
  static constexpr UINT IDC_EDGE_UNIT = 341;
  static constexpr UINT IDC_INTER_COPY_UNIT = 230;
  static constexpr UINT IDC_CHECK_EDGE_OOB = 921;

  explicit CNestSettingsDlg(CWnd* parent = nullptr);

  // The main frame's "&Nesting Setup...": the dialog on the settings in force; OK makes
  // its values the settings and saves them (true).
  static bool EditNestSettings(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Inches and the flag: set before DoModal, read after IDOK.
  CNestSettingsData m_Settings;
  CNumEdit m_EdgeEdit;
  CNumEdit m_InterCopyEdit;

 protected:
  void OnEdgeLeft();
  void OnInterCopyLeft();
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  void OnWidgetDestroyed() override;

 private:
  bool m_bPlaced = false;
  bool m_bMoved = false;
  CPoint m_Corner;
};
