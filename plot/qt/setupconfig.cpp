/*
 * Edits the general settings of the current plotter on a dialog page. LoadFromPlotter copies the
 * plotter's values into the members, ShowValues puts the members into the controls, and OnApply
 * writes them back. Some edits do not wait for Apply: the host type, the port, the default log
 * flag, the log name and imported data reach the plotter at once. The handlers for leaving a field
 * take in the typed text, and OnKillActive runs them again for a field that still has the focus.
 */
#include "plot/qt/setupconfig.h"

#include "platform/document.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/frame.h"
#include "platform/settings.h"
#include "platform/winapp.h"
#include "plot/eplotter.h"
#include "plot/plotter.h"
#include "plot/qt/setupmodel.h"

IMPLEMENT_DYNAMIC(PlotterConfigDlg, PlotSetupPage)

BEGIN_MESSAGE_MAP(PlotterConfigDlg, PlotSetupPage)
  ON_CBN_SELCHANGE(IDC_HOST_TYPE, OnHostTypeChosen)
  ON_EN_KILLFOCUS(IDC_STEPS, OnStepsLeft)
  ON_EN_KILLFOCUS(IDC_SCALE, OnScaleLeft)
  ON_COMMAND_RANGE(IDC_PORT_FIRST, IDC_PORT_LAST, OnPort)
  ON_BN_CLICKED(IDC_SILENT_LOG, OnSilentLog)
  ON_BN_CLICKED(IDC_DEFAULT_LOG, OnDefaultLog)
  ON_EN_KILLFOCUS(IDC_LOG_NAME, OnLogNameLeft)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
  ON_BN_CLICKED(IDC_IMPORT, OnImport)
  ON_BN_CLICKED(IDC_HIDE_STATUS, OnHideStatus)
END_MESSAGE_MAP()

using namespace plotsetup;

namespace {

bool HasSeparator(const CString& s) { return s.str().find_first_of("/\\") != std::string::npos; }

// An empty folder stays empty, so that a bare name is not turned into a path at the root.
// "C:/logs" becomes "C:/logs/", and "C:/logs/" stays as it is.
CString WithTrailingSeparator(CString dir) {
  const std::string& s = dir.str();
  if (!s.empty() && s.back() != '/' && s.back() != '\\') dir += "/";
  return dir;
}

// The path of the document in the main window's active child; false without a child.
bool ActiveDocumentPath(CString& path) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
  if (!child) return false;
  CDocument* doc = child->GetActiveDocument();
  // A child without a document still counts as success, with an empty path.
  path = doc ? doc->GetPathName() : CString();
  return true;
}

}  // namespace

PlotterConfigDlg::PlotterConfigDlg(EPlotter* facade) : PlotSetupPage(IDD, facade) {
  m_Plain.m_nType = CUnits::INCHES;
  LoadFromPlotter();
}

int PlotterConfigDlg::HostType() const { return m_pFacade ? m_pFacade->GetHostType() : HOST_UNKNOWN; }

void PlotterConfigDlg::LoadFromPlotter() {
  m_PlotterType = HostTypeName(HostType());
  const Plotter* p = CurrentPlotter();
  if (!p) return;
  const PlotterSettings& s = p->Settings();
  // Device 0 is the pen, so an array of 3 devices means 2 cutters.
  m_nCutters = p->GetDevices().GetSize() - 1;
  m_dStepsPerInch = p->GetStepsPerInch();
  m_dOutputScale = p->GetOutputScale();
  m_bDefaultLog = s.defaultLog;
  m_bSilentLog = s.silentLog;
  m_bHideStatus = s.hideStatusDlg != 0;
  m_nPort = s.port;
  m_LogName = s.logFileName;
  m_LogDir = s.directoryName;
}

BOOL PlotterConfigDlg::OnInitDialog() {
  PlotSetupPage::OnInitDialog();
  m_StepsEdit.SubclassDlgItem(IDC_STEPS, this);
  m_StepsEdit.SetFormatString("%g");
  m_ScaleEdit.SubclassDlgItem(IDC_SCALE, this);
  m_ScaleEdit.SetFormatString("%.2f");
  SetDlgItemText(IDC_IMPORT, "Import Plotter.Dat");
  SetDlgItemText(IDC_SCALE_UNIT, "%");
  // The plotter may have changed since the constructor ran, so its values are read afresh. The log
  // name rules come before ShowValues because they can change the name it displays.
  LoadFromPlotter();
  ApplyLogNameRules();
  ShowValues();
  NoteLoaded();
  return TRUE;
}

void PlotterConfigDlg::ShowValues() {
  // The list begins with HOST_HPGL, so the index is the type less that constant; OnHostTypeChosen
  // adds it back.
  if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_HOST_TYPE))) combo->SetCurSel(HostType() - HOST_HPGL);
  SetDlgItemInt(IDC_CUTTERS, static_cast<UINT>(m_nCutters));
  m_StepsEdit.SetWindowValue(m_dStepsPerInch);
  // Gerber NC counts in hundredths of an inch, whatever is typed here.
  m_StepsEdit.SetReadOnly(HostType() == HOST_GERBER);
  m_ScaleEdit.SetWindowValue(m_dOutputScale);
  // The port is the offset from the first radio button: ids 1009 to 1014 stand for ports 0 to 5,
  // so port 4 checks 1013. A port outside that range has no button.
  if (m_nPort >= 0 && m_nPort <= IDC_PORT_LAST - IDC_PORT_FIRST)
    CheckRadioButton(IDC_PORT_FIRST, IDC_PORT_LAST, IDC_PORT_FIRST + m_nPort);
  else
    CheckRadioButton(IDC_PORT_FIRST, IDC_PORT_LAST, 0);
  CheckDlgButton(IDC_SILENT_LOG, m_bSilentLog ? 1 : 0);
  CheckDlgButton(IDC_DEFAULT_LOG, m_bDefaultLog ? 1 : 0);
  CheckDlgButton(IDC_HIDE_STATUS, m_bHideStatus ? 1 : 0);
  SetDlgItemText(IDC_LOG_NAME, m_LogName);
  EnableLogControls();
}

void PlotterConfigDlg::EnableLogControls() {
  const bool file = m_nPort == LOG_FILE;
  if (CWnd* w = GetDlgItem(IDC_SILENT_LOG)) w->EnableWindow(!file);
  if (CWnd* w = GetDlgItem(IDC_DEFAULT_LOG)) w->EnableWindow(file);
  if (CWnd* w = GetDlgItem(IDC_HIDE_STATUS)) w->EnableWindow(file);
}

// Completes a missing log name or folder and stores both in the plotter at once, without waiting
// for Apply. The default name is built once and kept until the host type changes. If it is still
// to be built and no child window is active, the name and folder stay untouched.
void PlotterConfigDlg::ApplyLogNameRules() {
  Plotter* p = CurrentPlotter();
  if (!p) return;
  CString name = p->GetLogFileName();
  CString dir = p->Settings().directoryName;
  if (m_DefaultName.IsEmpty()) {
    CString docPath;
    if (!ActiveDocumentPath(docPath)) return;
    m_DefaultName = DefaultLogName(docPath, HostType());
  }
  if (name.IsEmpty()) name = m_DefaultName;
  // Without any name there is nothing to put a folder in front of: a folder alone
  // would be taken for the log file.
  if (!name.IsEmpty() && !HasSeparator(name)) {
    // With "C:/app" as the main folder, "job.log" becomes "C:/app/job.log". If the profile has no
    // such entry, the name stays bare and its folder comes from FolderOf below.
    dir = WithTrailingSeparator(GetProfileString("Settings", "MainDir", ""));
    name = dir + name;
    p->Settings().directoryName = dir;
  }
  if (dir.IsEmpty()) {
    dir = FolderOf(name);
    p->Settings().directoryName = dir;
  }
  p->SetLogFileName(name);
  m_LogName = name;
  m_LogDir = dir;
}

BOOL PlotterConfigDlg::OnSetActive() {
  PlotSetupPage::OnSetActive();
  // Heads can be added or removed on the Devices page, so the count is refreshed each time this
  // page is shown. The other members are left alone, as they may hold edits not yet applied.
  if (const Plotter* p = CurrentPlotter()) {
    m_nCutters = p->GetDevices().GetSize() - 1;
    SetDlgItemInt(IDC_CUTTERS, static_cast<UINT>(m_nCutters));
  }
  return TRUE;
}

BOOL PlotterConfigDlg::OnKillActive() {
  // The field being edited is checked before the page is left.
  OnStepsLeft();
  OnScaleLeft();
  OnLogNameLeft();
  return PlotSetupPage::OnKillActive();
}

// The port is not written here because OnPort has already passed it on.
BOOL PlotterConfigDlg::OnApply() {
  if (Plotter* p = CurrentPlotter()) {
    PlotterSettings& s = p->Settings();
    s.silentLog = m_bSilentLog;
    p->SetStepsPerInch(HostType() == HOST_GERBER ? kGerberStepsPerInch : m_dStepsPerInch);
    s.defaultLog = m_bDefaultLog;
    p->SetLogFileName(m_LogName);
    // A name without a folder leaves the stored folder as it was.
    if (HasSeparator(m_LogName)) s.directoryName = FolderOf(m_LogName);
    p->SetOutputScale(m_dOutputScale);
    s.hideStatusDlg = m_bHideStatus ? 1 : 0;
  }
  return PlotSetupPage::OnApply();
}

void PlotterConfigDlg::OnHostTypeChosen() {
  auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_HOST_TYPE));
  if (!combo || !m_pFacade) return;
  const int sel = combo->GetCurSel();
  if (sel < 0) return;
  const int type = HOST_HPGL + sel;
  // Choosing the current type again must not throw its plotter away; without a plotter, the same
  // type still goes on to set one up.
  if (type == m_pFacade->GetHostType() && m_pFacade->GetPlotter()) return;
  // The new type's plotter reads that type's own settings; the old one goes at once,
  // so every page looks the plotter up again from here on.
  Plotter* old = m_pFacade->GetPlotter();
  m_pFacade->SetHostType(type);
  m_pFacade->SetupHostType(nullptr);
  delete old;
  if (auto* sheet = dynamic_cast<PlotterSettingsDlg*>(GetSheet())) sheet->PlotterReplaced();
  // The default name depends on the host type. It is built again when ApplyLogNameRules next runs,
  // for instance after the name field is left empty.
  m_DefaultName.Empty();
  LoadFromPlotter();
  ShowValues();
  NoteLoaded();
  SetModified();
}

void PlotterConfigDlg::OnStepsLeft() {
  if (!m_StepsEdit.GetWidget()) return;
  // Gerber's step count is fixed, so typed text is replaced by the constant instead of being
  // checked.
  if (HostType() == HOST_GERBER) {
    m_dStepsPerInch = kGerberStepsPerInch;
    m_StepsEdit.SetWindowValue(m_dStepsPerInch);
    return;
  }
  if (ValidateTyped(m_StepsEdit, m_dStepsPerInch, kMinStepsPerInch, kMaxStepsPerInch, &m_Plain)) SetModified();
}

void PlotterConfigDlg::OnScaleLeft() {
  if (!m_ScaleEdit.GetWidget()) return;
  if (ValidateTyped(m_ScaleEdit, m_dOutputScale, kMinOutputScale, kMaxOutputScale, &m_Plain)) SetModified();
}

void PlotterConfigDlg::OnPort(UINT id) {
  // Reverses the mapping in ShowValues: id 1013 less 1009 gives port 4.
  m_nPort = static_cast<int>(id) - IDC_PORT_FIRST;
  if (Plotter* p = CurrentPlotter()) p->SetPort(m_nPort);
  EnableLogControls();
  SetModified();
}

// Silent log and default log exclude each other, so a click on either box clears the other. This
// flag waits for OnApply, while OnDefaultLog also sets the plotter's flag at once.
void PlotterConfigDlg::OnSilentLog() {
  m_bSilentLog = IsDlgButtonChecked(IDC_SILENT_LOG) != 0;
  m_bDefaultLog = false;
  CheckDlgButton(IDC_DEFAULT_LOG, 0);
  SetModified();
}

void PlotterConfigDlg::OnDefaultLog() {
  m_bDefaultLog = IsDlgButtonChecked(IDC_DEFAULT_LOG) != 0;
  if (Plotter* p = CurrentPlotter()) p->Settings().defaultLog = m_bDefaultLog;
  m_bSilentLog = false;
  CheckDlgButton(IDC_SILENT_LOG, 0);
  SetModified();
}

void PlotterConfigDlg::OnLogNameLeft() {
  Plotter* p = CurrentPlotter();
  if (!p || !GetDlgItem(IDC_LOG_NAME)) return;
  CString text;
  GetDlgItemText(IDC_LOG_NAME, text);
  text.TrimLeft();
  text.TrimRight();
  const CString before = m_LogName;
  if (text.IsEmpty()) {
    // An empty field asks for the default name. The plotter's name is cleared first, because
    // ApplyLogNameRules puts in the default only where it finds none.
    p->SetLogFileName(CString());
    ApplyLogNameRules();
    // The rules can return early without touching the member, so the name is read back from the
    // plotter.
    m_LogName = p->GetLogFileName();
  } else {
    m_LogName = WithLogExtension(text, HostType());
    m_LogDir = FolderOf(m_LogName);
    p->SetLogFileName(m_LogName);
    p->Settings().directoryName = m_LogDir;
  }
  SetDlgItemText(IDC_LOG_NAME, m_LogName);
  // OnKillActive calls this each time the page is left, so only a real difference marks the page
  // as modified.
  if (m_LogName != before) SetModified();
}

void PlotterConfigDlg::OnBrowse() {
  Plotter* p = CurrentPlotter();
  if (!p) return;
  CString field;
  GetDlgItemText(IDC_LOG_NAME, field);
  const std::string& f = field.str();
  const std::size_t cut = f.find_last_of("/\\");
  // "C:/logs/job.log" gives "job.log"; a field without a separator is used whole.
  const CString file = cut == std::string::npos ? field : CString(f.substr(cut + 1).c_str());
  // The folder is taken from the place the person points at; the file part of the
  // name stays.
  CFileDialog dlg(FALSE, nullptr, file, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, nullptr, this);
  dlg.m_ofn.lpstrTitle = "Browse for Plotter LogFile Directory";
  dlg.m_ofn.lpstrInitialDir = m_LogDir;
  if (dlg.DoModal() != IDOK) return;
  const CString dir = FolderOf(dlg.GetPathName());
  if (dir.IsEmpty()) return;
  m_LogDir = dir;
  // The parts are joined as they are, so FolderOf has to return the folder with its trailing
  // separator.
  m_LogName = dir + file;
  p->Settings().directoryName = m_LogDir;
  p->SetLogFileName(m_LogName);
  SetDlgItemText(IDC_LOG_NAME, m_LogName);
  SetModified();
}

void PlotterConfigDlg::OnImport() {
  Plotter* p = CurrentPlotter();
  if (!p) return;
  CString error;
  // The import works with the current log folder. On failure the message is shown and the page's
  // values stay as they are.
  if (!ImportPlotterDat(*p, m_LogDir, &error)) {
    AfxMessageBox(error, MB_OK | MB_ICONERROR);
    return;
  }
  if (HostType() == HOST_GERBER) p->SetStepsPerInch(kGerberStepsPerInch);
  // The imported steps must reach the member too, or OnApply would write the earlier number over
  // them.
  m_dStepsPerInch = p->GetStepsPerInch();
  m_StepsEdit.SetWindowValue(m_dStepsPerInch);
  SetModified();
}

void PlotterConfigDlg::OnHideStatus() {
  m_bHideStatus = IsDlgButtonChecked(IDC_HIDE_STATUS) != 0;
  SetModified();
}
