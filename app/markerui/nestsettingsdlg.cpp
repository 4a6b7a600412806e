/*
 * Edits a CNestSettingsData and remembers where the window was moved to. EditNestSettings loads
 * the settings and applies them only after OK. The spacings enter m_Settings when their edits are
 * left or OK is pressed, the check box only on OK. The position is followed separately, through
 * m_bPlaced, m_bMoved and m_Corner, and is written when the window is destroyed.
 */
#include "app/markerui/nestsettingsdlg.h"

#include <QWidget>

#include <tuple>

#include "model/task.h"
#include "model/units.h"

IMPLEMENT_DYNAMIC(CNestSettingsDlg, CDialog)

namespace {

using N = CNestSettingsDlg;

const DialogRes& NestSettingsTable() {
  static const DialogRes table{
      "Nest Settings",
      {
          DlgGroupBox("Spacing"),
          DlgStatic("Material Edges"),
          DlgEdit(N::IDC_EDGE_SPACING).SameRow(),
          DlgStatic("", N::IDC_EDGE_UNIT).SameRow(),
          DlgStatic("Inter-copy"),
          DlgEdit(N::IDC_INTER_COPY_SPACING).SameRow(),
          DlgStatic("", N::IDC_INTER_COPY_UNIT).SameRow(),
          DlgEndGroup(),
          DlgCheck(N::IDC_CHECK_EDGE_OOB, "Show Out of Bounds Within the Edge Spacing"),
          DlgOK(),
          DlgCancel(),
      }};
  return table;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNestSettingsDlg, CDialog)
  ON_EN_KILLFOCUS(CNestSettingsDlg::IDC_EDGE_SPACING, OnEdgeLeft)
  ON_EN_KILLFOCUS(CNestSettingsDlg::IDC_INTER_COPY_SPACING, OnInterCopyLeft)
END_MESSAGE_MAP()

CNestSettingsDlg::CNestSettingsDlg(CWnd* parent) : CDialog(NestSettingsTable(), parent) {}

// Whatever the edits have already written to m_Settings is dropped with the local dialog when
// DoModal returns anything but IDOK.
bool CNestSettingsDlg::EditNestSettings(CWnd* parent) {
  CNestSettingsDlg dlg(parent);
  dlg.m_Settings = CNestSettingsData::FromSettings();
  if (dlg.DoModal() != IDOK) return false;
  dlg.m_Settings.Apply();
  return true;
}

BOOL CNestSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Both are cleared first, so that the placing done below is not taken for a move by the user.
  m_bPlaced = m_bMoved = false;
  const CUnits& units = CTaskManager::Units;
  const CString unit = units.SmallUnitName();
  for (auto [edit, id, value] : {std::tuple{&m_EdgeEdit, IDC_EDGE_SPACING, m_Settings.edgeSpacing},
                                 std::tuple{&m_InterCopyEdit, IDC_INTER_COPY_SPACING, m_Settings.interCopySpacing}}) {
    edit->SubclassDlgItem(id, this);
    edit->SetFormatString("%.3f");
    edit->UseSmallUnits();
    edit->DisallowMinus();
    // The spacings are kept in inches but shown in the small unit: if that is millimetres, 0.5
    // becomes 12.7 and reads 12.700 with the three decimals set above.
    edit->SetWindowValue(units.InchesToSmall(value));
  }
  SetDlgItemText(IDC_EDGE_UNIT, unit);
  SetDlgItemText(IDC_INTER_COPY_UNIT, unit);
  CheckDlgButton(IDC_CHECK_EDGE_OOB, m_Settings.checkEdgeOOB ? 1 : 0);
  if (const auto corner = CNestSettingsData::ReadPosition()) {
    // The zeros are no size: SWP_NOSIZE makes the call ignore them and move the window only.
    SetWindowPos(nullptr, corner->x, corner->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    CenterWindow();
  }
  // Where it opened is kept only once it is moved from there.
  const QPoint at = GetWidget()->pos();
  m_Corner = CPoint(at.x(), at.y());
  m_bPlaced = true;
  return TRUE;
}

void CNestSettingsDlg::OnEdgeLeft() {
  m_EdgeEdit.Validate(m_Settings.edgeSpacing, CNestSettingsData::kMin, CNestSettingsData::kMax, &CTaskManager::Units);
}

void CNestSettingsDlg::OnInterCopyLeft() {
  m_InterCopyEdit.Validate(m_Settings.interCopySpacing, CNestSettingsData::kMin, CNestSettingsData::kMax,
                           &CTaskManager::Units);
}

void CNestSettingsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // A spacing confirmed with Enter never left its edit.
  OnEdgeLeft();
  OnInterCopyLeft();
  m_Settings.checkEdgeOOB = IsDlgButtonChecked(IDC_CHECK_EDGE_OOB) != 0;
  EndDialog(IDOK);
}

void CNestSettingsDlg::OnWindowPosChanged(WINDOWPOS* pos) {
  CDialog::OnWindowPosChanged(pos);
  // Messages that arrive before the window is placed are ignored, and so are those that leave the
  // corner where it was, such as a change of size or stacking order.
  if (!m_bPlaced || (pos->x == m_Corner.x && pos->y == m_Corner.y)) return;
  m_Corner = CPoint(pos->x, pos->y);
  m_bMoved = true;
}

void CNestSettingsDlg::OnWidgetDestroyed() {
  // Saving here rather than in OnOK keeps a new position after Cancel too. A dialog that was never
  // moved writes nothing.
  if (m_bMoved) CNestSettingsData::WritePosition(m_Corner);
  m_bPlaced = m_bMoved = false;
  CDialog::OnWidgetDestroyed();
}
