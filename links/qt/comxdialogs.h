// The serial control's windows on the desktop: the choice of a machine-tool connection
// (with adding and changing one, since on this system the user registers them here),
// the control's property page and its about box. InstallComXWindows makes the control
// use them; linking the library does it.
#pragma once

#include <vector>

#include "links/machinetool.h"
#include "platform/qt/propsheet.h"

class CNWCComXCtrl;

namespace nwccomx {

// Resource and control ids.
constexpr UINT IDD_ABOUTBOX_NWCCOMX = 1;
constexpr UINT IDI_NWCCOMX = 1;
constexpr UINT IDD_PROPPAGE_NWCCOMX = 200;
constexpr UINT IDS_NWCCOMX_PPG_CAPTION = 200;
constexpr UINT IDB_NWCCOMX_PPG = 203;
constexpr UINT IDD_MACHINE_TOOL = 204;
constexpr int IDC_PORT = 205, IDC_BAUD = 206, IDC_PARITY = 207;
constexpr int IDC_MACHINE_LIST = 206;
constexpr int IDC_VERSION = 207;
constexpr int IDC_PICTURE = 1000;
constexpr int IDC_ADD = 1001, IDC_PROPERTIES = 1002, IDC_NAME = 1003, IDC_PROMPT = 1004;

// "General": Port, Baud and Parity of a control, each through its validating setter.
class CNWCComXPropPage : public CPropertyPage {
 public:
  explicit CNWCComXPropPage(CNWCComXCtrl& control);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  CNWCComXCtrl& control_;
  CBitmap picture_;
};

// The control's property frame: its one page; true when left with OK.
bool ShowPropertyPage(CNWCComXCtrl& control, CWnd* parent);

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

 private:
  CBitmap icon_;
};

// "Currently Installed Machine Tools": the names, the last registered first; OK (or a
// double click) gives the selected one.
class CMachineToolDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  CMachineToolDlg(std::vector<CString> names, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  CString m_Result;

 protected:
  void OnDblClk();
  void OnAdd();
  void OnProperties();

 private:
  void Fill(const CString& select);
  CString Selected() const;
  std::vector<CString> names_;
};

// Asks the name of a new connection; false for Cancel.
bool AskMachineToolName(CWnd* parent, CString& name);

}  // namespace nwccomx

void InstallComXWindows();
