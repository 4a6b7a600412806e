/*
 * Shows and edits a private copy of the notch options in a modal window. The layout is registered
 * when the program starts, OnInitDialog fills the controls from the copy, and clicks go to the
 * copy at once, while the number edits are stored when OK is pressed. CBreakGerberNotchesWindow
 * hands the copy back to the caller after a validated OK, so a cancelled window changes nothing.
 */
#include "exchange/qt/breaknotchesdlg.h"

#include "platform/msgbox.h"
#include "platform/uires.h"

IMPLEMENT_DYNAMIC(CBreakGerberNotchesDlg, CDialog)

namespace {

using G = BreakGerberNotchesOptions;

// The ten number edits in the order of m_Edits.
constexpr int kEdits[] = {G::IDC_SLIT_MIN_ANGLE, G::IDC_SLIT_MAX_ANGLE, G::IDC_SLIT_MIN_LENGTH,
                          G::IDC_SLIT_MAX_LENGTH, G::IDC_V_MIN_ANGLE,   G::IDC_V_MAX_ANGLE,
                          G::IDC_V_MIN_LENGTH,   G::IDC_V_MAX_LENGTH,   G::IDC_CORNER_MIN_ANGLE,
                          G::IDC_CORNER_MAX_ANGLE};

// Builds the layout in display order: each group box runs to its DlgEndGroup, and an edit shares
// the row of its label. The V rows alone pass label ids of their own; the other labels take
// IDC_STATIC.
DialogRes Table() {
  auto row = [](const char* label, int edit, int labelId = IDC_STATIC) {
    return std::vector<DlgControlRes>{DlgStatic(label, labelId), DlgEdit(edit).SameRow().Width(70)};
  };
  std::vector<DlgControlRes> c = {DlgGroupBox("Slit Notches"), DlgCheck(G::IDC_BREAK_SLITS, "Break Slit Notches")};
  auto add = [&c](std::vector<DlgControlRes> rows) {
    for (DlgControlRes& r : rows) c.push_back(std::move(r));
  };
  add(row("Min Angle", G::IDC_SLIT_MIN_ANGLE));
  add(row("Max Angle", G::IDC_SLIT_MAX_ANGLE));
  add(row("Min Length", G::IDC_SLIT_MIN_LENGTH));
  add(row("Max Length", G::IDC_SLIT_MAX_LENGTH));
  add({DlgEndGroup(), DlgGroupBox("V Notches"), DlgCheck(G::IDC_BREAK_NOTCHES, "Break V Notches"),
       DlgRadio(G::IDC_MODE_SEPARATE, "Separate Notches").Group(),
       DlgRadio(G::IDC_MODE_REJOIN, "Separate Notches and Rejoin Polylines"),
       DlgRadio(G::IDC_MODE_APEX, "Break Notches at Apex Only")});
  add(row("Min Angle", G::IDC_V_MIN_ANGLE, G::IDC_MIN_ANGLE_LABEL));
  add(row("Max Angle", G::IDC_V_MAX_ANGLE, G::IDC_MAX_ANGLE_LABEL));
  add(row("Min Length", G::IDC_V_MIN_LENGTH, G::IDC_MIN_LENGTH_LABEL));
  add(row("Max Length", G::IDC_V_MAX_LENGTH, G::IDC_MAX_LENGTH_LABEL));
  add({DlgEndGroup(), DlgGroupBox("Corners"), DlgCheck(G::IDC_BREAK_CORNERS, "Break Corners")});
  add(row("Min Corner Angle", G::IDC_CORNER_MIN_ANGLE));
  add(row("Max Corner Angle", G::IDC_CORNER_MAX_ANGLE));
  add({DlgEndGroup(), DlgOK("&OK"), DlgCancel("&Cancel")});
  return DialogRes{"Break Gerber Notches", std::move(c)};
}

struct Resources {
  CUiResourceModule module{"Gerber notches"};
  Resources() { module.AddDialog(CBreakGerberNotchesDlg::IDD, Table()); }
};
// A static object, so its constructor registers the layout during start-up, before a dialog can
// ask for it by IDD.
const Resources resources;

}  // namespace

BEGIN_MESSAGE_MAP(CBreakGerberNotchesDlg, CDialog)
  ON_COMMAND_RANGE(G::IDC_BREAK_CORNERS, G::IDC_BREAK_SLITS, OnClicked)
  ON_COMMAND_RANGE(G::IDC_MODE_SEPARATE, G::IDC_MODE_APEX, OnClicked)
END_MESSAGE_MAP()

CBreakGerberNotchesDlg::CBreakGerberNotchesDlg(const BreakGerberNotchesOptions& options, CWnd* parent)
    : CDialog(IDD, parent), m_Options(options) {}

BOOL CBreakGerberNotchesDlg::OnInitDialog() {
  // The base call comes first, because the edits must exist before they can be subclassed.
  CDialog::OnInitDialog();
  for (int i = 0; i < 10; ++i) {
    m_Edits[i].SubclassDlgItem(kEdits[i], this);
    if (G::RefusesMinus(kEdits[i])) m_Edits[i].DisallowMinus();
    m_Edits[i].SetWindowText(m_Options.EditText(kEdits[i]));
  }
  for (int id : {G::IDC_BREAK_CORNERS, G::IDC_BREAK_NOTCHES, G::IDC_BREAK_SLITS})
    CheckDlgButton(id, m_Options.IsChecked(id) ? 1 : 0);
  // notchMode is the offset from the first radio button's id, so 0 checks "Separate Notches"; the
  // buttons' ids must keep the order of the modes.
  CheckRadioButton(G::IDC_MODE_SEPARATE, G::IDC_MODE_APEX, G::IDC_MODE_SEPARATE + m_Options.values.notchMode);
  EnableGroups();
  return TRUE;
}

// Takes the enabled state of edits and radio buttons from the model, so it must run after each
// change to the options that the model's rules depend on.
void CBreakGerberNotchesDlg::EnableGroups() {
  for (int id : kEdits)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_Options.IsEnabled(id));
  for (int id = G::IDC_MODE_SEPARATE; id <= G::IDC_MODE_APEX; ++id)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_Options.IsEnabled(id));
}

void CBreakGerberNotchesDlg::OnClicked(UINT id) {
  m_Options.Click(static_cast<int>(id));
  EnableGroups();
}

void CBreakGerberNotchesDlg::OnOK() {
  // All ten texts are stored before Validate, which judges them together. If it refuses, the
  // window stays open with the focus on the control it names, and the texts are stored again at
  // the next OK.
  for (int i = 0; i < 10; ++i) m_Options.SetEditText(kEdits[i], m_Edits[i].GetWindowTextString());
  CString message;
  int control = 0;
  if (!m_Options.Validate(message, control)) {
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* w = GetDlgItem(control)) GotoDlgCtrl(w);
    return;
  }
  EndDialog(IDOK);
}

int CBreakGerberNotchesWindow::DoModal(BreakGerberNotchesOptions& options) {
  CBreakGerberNotchesDlg dlg(options, m_pParent);
  if (dlg.DoModal() != IDOK) return CANCEL;
  // The dialog object outlives its window, so its options can still be read here.
  options = dlg.m_Options;
  return OK;
}
