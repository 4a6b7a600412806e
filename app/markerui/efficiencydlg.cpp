/*
 * Shows the figures of a CEfficiencyReport and lets a spin control change their unit. The report
 * computes and words everything; FillList has it computed anew and copies its texts to the
 * controls. OnSpin steps the report's unit and runs the same fill again, so the first display and
 * each later one take one path.
 */
#include "app/markerui/efficiencydlg.h"

#include <QHBoxLayout>
#include <QWidget>

#include "model/task.h"
#include "platform/qt/dlgctrls.h"

IMPLEMENT_DYNAMIC(CEfficiencyDlg, CDialog)

namespace {

using R = CEfficiencyReport;

const DialogRes& EfficiencyTable() {
  static const DialogRes table{
      "Table Efficiency",
      {
          DlgStatic(" Selected Material", R::IDC_MATERIAL),
          DlgStatic("Units:"),
          DlgEdit(R::IDC_UNIT_EDIT).Style(DLG_READONLY).Width(50).SameRow(),
          DlgCustom(R::IDC_UNIT_SPIN, 18).SameRow(),
          DlgStatic("    Table           Efficiency              Overlaps                  Length"),
          DlgList(R::IDC_TABLE_LIST).Width(440),
          DlgStatic("Average Efficiency:"),
          DlgStatic("", R::IDC_AVERAGE).SameRow(),
          DlgStatic("Total Length:"),
          DlgStatic("", R::IDC_TOTAL_LENGTH).SameRow(),
          DlgStatic("", R::IDC_UNIT_LABEL).SameRow(),
          DlgOK(),
      }};
  return table;
}

// The short rows (the unit, the figures) keep their controls together on the left.
void PackLeft(QWidget* dialog, QWidget* member) {
  // Finds the row layout that holds the widget directly and adds a stretch at its end, which takes
  // up the spare width. The search stops at the first match, so one call adds one stretch.
  if (!dialog || !member) return;
  for (QHBoxLayout* row : dialog->findChildren<QHBoxLayout*>())
    if (row->indexOf(member) >= 0) {
      row->addStretch(1);
      return;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CEfficiencyDlg, CDialog)
  ON_CONTROL(UDN_DELTAPOS, CEfficiencyReport::IDC_UNIT_SPIN, OnSpin)
END_MESSAGE_MAP()

CEfficiencyDlg::CEfficiencyDlg(Material* material, tfm2d& tfm, CWnd* parent)
    : CDialog(EfficiencyTable(), parent), m_pMaterial(material), m_Tfm(tfm), m_Report(CTaskManager::Units) {}

void CEfficiencyDlg::Show(CWnd* parent, Material* material, tfm2d& tfm) {
  CEfficiencyDlg dlg(material, tfm, parent);
  dlg.DoModal();
}

BOOL CEfficiencyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The user's unit as it is now; the spin then changes only the dialog's copy.
  m_Report = CEfficiencyReport(CTaskManager::Units);
  m_Spin.SubclassDlgItem(R::IDC_UNIT_SPIN, this);
  // The buddy holds a unit's short name and sits right beside its arrows.
  if (QWidget* buddy = FindChildById(R::IDC_UNIT_EDIT)) buddy->setFixedWidth(60);
  // One member stands for its whole row: the spin sits beside the unit edit, and the unit label
  // beside the total length.
  for (int id : {R::IDC_UNIT_EDIT, R::IDC_AVERAGE, R::IDC_TOTAL_LENGTH}) PackLeft(GetWidget(), FindChildById(id));
  // The range is set before the position, so the position is placed within 1 to 4.
  m_Spin.SetRange(1, 4);
  m_Spin.SetPos(m_Report.GetSpinPosition());
  FillList();
  return TRUE;
}

// The material, unit, rows and totals are all set again after each Fill, so no figure is left in
// the unit shown before.
void CEfficiencyDlg::FillList() {
  m_Report.Fill(m_pMaterial, m_Tfm);
  SetDlgItemText(R::IDC_MATERIAL, m_Report.GetMaterialText());
  SetDlgItemText(R::IDC_UNIT_EDIT, m_Report.GetUnitText());
  SetDlgItemText(R::IDC_UNIT_LABEL, m_Report.GetUnitText());
  if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(R::IDC_TABLE_LIST))) {
    // Without this a spin step would add the new rows below the old ones.
    list->ResetContent();
    for (const CString& row : m_Report.GetRows()) list->AddString(row);
  }
  SetDlgItemText(R::IDC_AVERAGE, m_Report.GetAverageText());
  SetDlgItemText(R::IDC_TOTAL_LENGTH, m_Report.GetTotalLengthText());
}

void CEfficiencyDlg::OnSpin() {
  m_Report.Spin(m_Spin.GetDelta());
  // The arrows take their position back from the report, so the two agree even if the report did
  // not take the whole step.
  m_Spin.SetPos(m_Report.GetSpinPosition());
  FillList();
  // Each step ends with the focus on OK instead of the arrows.
  GotoDlgCtrl(GetDlgItem(IDOK));
}
