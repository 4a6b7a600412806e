// The notch dialogs: the property sheet that edits the style and sizes of a set of
// notches and saves them as the user's defaults, the Notch Settings dialog and the
// Break Notches Settings dialog.
#pragma once

#include <memory>
#include <vector>

#include "controls/dynpropsheet.h"
#include "controls/numedit.h"
#include "controls/paramdlg.h"

class ENotch;

// Notches edited together; not owned.
using CNotchList = std::vector<ENotch*>;

// The message "&Make Default" sends to each page (WM_USER + 313).
constexpr UINT WM_NOTCH_MAKE_DEFAULT = 0x0400 + 313;
constexpr int IDC_MAKE_DEFAULT = 1037;

class CNotchPropPage : public CPropertyPage {
  DECLARE_DYNCREATE(CNotchPropPage)
  DECLARE_MESSAGE_MAP()
 public:
  CNotchPropPage();
  // 725 the style page, 141 the size page; initial values from the list's first notch.
  CNotchPropPage(UINT templateId, CNotchList* notches);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Writes the page's values into every notch of the list.
  BOOL OnApply() override;

  CNotchList* m_pNotches = nullptr;
  ENotch* m_pNotch = nullptr;  // the first of the list
  double m_dDepth = 0.125;
  double m_dWidth = 0.0625;
  int m_nStyle = 1;  // 1 Vee ... 4 Castle
  int m_nPlotType = 0;
  bool m_bInternal = false;
  bool m_bHasSize = false;
  bool m_bHasStyle = false;

 protected:
  LRESULT OnMakeDefault(WPARAM, LPARAM);
  CNumEdit m_Depth, m_Width;
};

class CNotchPropertySheet : public CDynamicPropertySheet {
  DECLARE_DYNAMIC(CNotchPropertySheet)
  DECLARE_MESSAGE_MAP()
 public:
  CNotchPropertySheet(UINT captionId, CWnd* parent, UINT selectPage, CNotchList* notches);
  CNotchPropertySheet(const char* caption, CWnd* parent, UINT selectPage, CNotchList* notches);
  BOOL OnInitDialog() override;

  CNotchPropPage* m_pStylePage = nullptr;  // owned by the sheet
  CNotchPropPage* m_pSizePage = nullptr;

 protected:
  void AddPages(CNotchList* notches);
  void OnMakeDefault();
  std::unique_ptr<CButton> m_MakeDefault;
};

// "Notch Settings": whether opened files take the default notch.
class NotchStyleDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit NotchStyleDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "Notch Styles"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bOverride = 0;

 protected:
  void OnProperties();
};

// "Break Notches Settings": the limits that tell slit notches from V notches.
class CNotchDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CNotchDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "NotchDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Slit (A) and V (B) notches: angles in degrees, lengths in inches.
  double m_dAMinAng, m_dAMaxAng, m_dAMinLen, m_dAMaxLen;
  double m_dBMinAng, m_dBMaxAng, m_dBMinLen, m_dBMaxLen;
  int m_bCheckA, m_bCheckB;

 protected:
  void OnLeave(UINT id);
  void OnLeave941() { OnLeave(941); }
  void OnLeave942() { OnLeave(942); }
  void OnLeave943() { OnLeave(943); }
  void OnLeave944() { OnLeave(944); }
  void OnLeave945() { OnLeave(945); }
  void OnLeave946() { OnLeave(946); }
  void OnLeave947() { OnLeave(947); }
  void OnLeave948() { OnLeave(948); }
  double* Value(UINT id);
  CNumEdit m_Edits[8];
};
