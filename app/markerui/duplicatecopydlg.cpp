/*
 * Shows a CDuplicateCopyDlgData in a modal window and keeps the two in step. Clicks and count
 * changes go to the data object, which answers with a State that Apply puts on the controls. The
 * offsets take another path: they are read when their edits lose the focus, and once more in OnOK.
 * The data object has the last word on OK, and Ask copies the result back to the caller only after
 * that.
 */
#include "app/markerui/duplicatecopydlg.h"

#include <QLabel>
#include <QPalette>

#include <cmath>
#include <utility>

#include "model/task.h"
#include "model/units.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(CDuplicateCopyDlg, CDialog)

namespace {

using D = CDuplicateCopyDlgData;
// Both offsets may run this far to either side of zero, so a copy can be placed in any direction.
constexpr double kFactorLimit = 1000000.0;

const DialogRes& DuplicateTable() {
  static const DialogRes table{
      "Duplicate Single Copy",
      {
          DlgRadio(D::IDC_MAKE_SINGLE, "&Make Single Copy"),
          DlgRadio(D::IDC_FILL_ARRAY, "&Fill Array").SameRow(),
          DlgStatic("&X Factor"),
          DlgEdit(D::IDC_X_FACTOR).SameRow(),
          DlgStatic("", D::IDC_X_UNIT).SameRow(),
          DlgStatic("&Y Factor"),
          DlgEdit(D::IDC_Y_FACTOR).SameRow(),
          DlgStatic("", D::IDC_Y_UNIT).SameRow(),
          DlgStatic("&Rows"),
          DlgEdit(D::IDC_ROWS).Width(40).SameRow(),
          DlgStatic("&Columns").SameRow(),
          DlgEdit(D::IDC_COLUMNS).Width(40).SameRow(),
          DlgCheck(D::IDC_SHOW_PRESET, "Display &Preset With Command"),
          DlgStatic("Copies to meet quota", D::IDC_QUOTA_TEXT).Style(DLG_RIGHT),
          DlgOK("&Duplicate"),
          DlgCancel("&Cancel"),
      }};
  return table;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDuplicateCopyDlg, CDialog)
  ON_BN_CLICKED(CDuplicateCopyDlgData::IDC_MAKE_SINGLE, OnMakeSingleCopy)
  ON_BN_CLICKED(CDuplicateCopyDlgData::IDC_FILL_ARRAY, OnFillArray)
  ON_EN_CHANGE(CDuplicateCopyDlgData::IDC_ROWS, OnRowsChanged)
  ON_EN_CHANGE(CDuplicateCopyDlgData::IDC_COLUMNS, OnColumnsChanged)
  ON_EN_KILLFOCUS(CDuplicateCopyDlgData::IDC_X_FACTOR, OnXLeft)
  ON_EN_KILLFOCUS(CDuplicateCopyDlgData::IDC_Y_FACTOR, OnYLeft)
END_MESSAGE_MAP()

CDuplicateCopyDlg::CDuplicateCopyDlg(CWnd* parent) : CDialog(DuplicateTable(), parent) {}

// The dialog works on its own copy of data. Offsets are written to that copy as soon as an edit is
// left, so without it a cancelled dialog would already have changed the caller's values.
bool CDuplicateCopyDlg::Ask(CWnd* parent, CDuplicateCopyDlgData& data) {
  CDuplicateCopyDlg dlg(parent);
  dlg.m_Data = data;
  if (dlg.DoModal() != IDOK) return false;
  data = dlg.m_Data;
  return true;
}

BOOL CDuplicateCopyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Filling the count edits below can raise change messages. While this is false their handlers do
  // nothing, so half-filled edits never reach the data.
  m_bOpen = false;
  // The edits need their windows before limits and values can be set on them, so this comes first.
  for (auto [edit, id] : {std::pair{&m_XEdit, D::IDC_X_FACTOR}, std::pair{&m_YEdit, D::IDC_Y_FACTOR},
                          std::pair{&m_RowsEdit, D::IDC_ROWS}, std::pair{&m_ColumnsEdit, D::IDC_COLUMNS}})
    edit->SubclassDlgItem(id, this);
  for (CNumEdit* count : {&m_RowsEdit, &m_ColumnsEdit}) {
    // With no decimal point and no minus sign to type, Count can cut the value to an int without
    // losing anything entered.
    count->DisallowDecimal();
    count->DisallowMinus();
    count->LimitText(D::kCountChars);
  }
  if (QWidget* quota = FindChildById(D::IDC_QUOTA_TEXT)) {
    // The palette is copied, changed in its text colour alone and set back, so the label's other
    // colours stay.
    QPalette p = quota->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    quota->setPalette(p);
  }
  SetDlgItemText(D::IDC_X_UNIT, m_Data.unitName);
  SetDlgItemText(D::IDC_Y_UNIT, m_Data.unitName);
  CheckRadioButton(D::IDC_MAKE_SINGLE, D::IDC_FILL_ARRAY, D::IDC_MAKE_SINGLE);
  // The factors are kept in inches and shown in the user's unit: with centimetres, a factor of 2
  // is shown as 5.08.
  m_XEdit.SetWindowValue(CTaskManager::Units.InchesTo(m_Data.xFactor));
  m_YEdit.SetWindowValue(CTaskManager::Units.InchesTo(m_Data.yFactor));
  // OnOpen runs before the counts are shown, so the edits display the rows and columns as it
  // leaves them.
  const CDuplicateCopyDlgData::State state = m_Data.OnOpen();
  m_RowsEdit.SetWindowValue(m_Data.rows);
  m_ColumnsEdit.SetWindowValue(m_Data.columns);
  CheckDlgButton(D::IDC_SHOW_PRESET, m_Data.showPreset ? 1 : 0);
  Apply(state, true);
  m_bOpen = true;
  return FALSE;  // the focus is set
}

// Puts one answer of the data object on the window. Choosing a radio moves the focus to the edit
// that is wanted next; typing a count passes false, because moving the focus then would pull the
// user out of the edit.
void CDuplicateCopyDlg::Apply(const CDuplicateCopyDlgData::State& s, bool moveFocus) {
  const std::pair<UINT, bool> enabled[] = {{D::IDC_X_FACTOR, s.xEnabled},   {D::IDC_Y_FACTOR, s.yEnabled},
                                           {D::IDC_ROWS, s.rowsEnabled},    {D::IDC_COLUMNS, s.columnsEnabled},
                                           {IDOK, s.duplicateEnabled}};
  for (const auto& [id, on] : enabled)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  SetDlgItemText(D::IDC_QUOTA_TEXT, s.quotaText);
  if (!moveFocus) return;
  // The focus moves only if the id names an edit. The range 0 to -1 selects the whole text, so
  // that typing replaces it.
  if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(s.focus))) {
    GotoDlgCtrl(edit);
    if (s.selectFocusText) edit->SetSel(0, -1);
  }
}

// An empty or unreadable edit counts as 0, and the data object decides what that means. The finite
// check comes before the cast because converting infinity or NaN to int is undefined.
int CDuplicateCopyDlg::Count(const CNumEdit& edit) {
  double v = 0;
  if (!edit.GetWindowValue(v) || !std::isfinite(v)) return 0;
  return static_cast<int>(v);
}

void CDuplicateCopyDlg::OnMakeSingleCopy() { Apply(m_Data.OnMakeSingleCopy(), true); }

void CDuplicateCopyDlg::OnFillArray() { Apply(m_Data.OnFillArray(), true); }

void CDuplicateCopyDlg::OnRowsChanged() {
  if (m_bOpen) Apply(m_Data.OnRowsChanged(Count(m_RowsEdit)), false);
}

void CDuplicateCopyDlg::OnColumnsChanged() {
  if (m_bOpen) Apply(m_Data.OnColumnsChanged(Count(m_ColumnsEdit)), false);
}

void CDuplicateCopyDlg::OnXLeft() { m_XEdit.Validate(m_Data.xFactor, -kFactorLimit, kFactorLimit, &CTaskManager::Units); }

void CDuplicateCopyDlg::OnYLeft() { m_YEdit.Validate(m_Data.yFactor, -kFactorLimit, kFactorLimit, &CTaskManager::Units); }

void CDuplicateCopyDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // An offset confirmed with Enter never left its edit.
  OnXLeft();
  OnYLeft();
  CString message;
  // A refusal leaves the dialog open: the message is shown first, then the X factor is selected
  // for correction. EndDialog is reached only with values the data has accepted.
  if (!m_Data.OnOK(CTaskManager::Units, IsDlgButtonChecked(D::IDC_SHOW_PRESET), &message)) {
    MessageBoxFor(this, message, nullptr, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(&m_XEdit);
    m_XEdit.SetSel(0, -1);
    return;
  }
  EndDialog(IDOK);
}
