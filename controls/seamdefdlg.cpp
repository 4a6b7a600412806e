/*
 * Edits two seam widths on a copy and hands them back only when both fields are accepted. The copy
 * is in inches, while the fields show the current unit through CUnits. Leaving a field updates its
 * copy, and OnOK reads both again before it writes the caller's array and the profile.
 */
#include "controls/seamdefdlg.h"

#include "controls/paramdlg.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/settings.h"

IMPLEMENT_DYNAMIC(CSeamDefDlg, CPosEDlg)

BEGIN_MESSAGE_MAP(CSeamDefDlg, CPosEDlg)
  ON_EN_KILLFOCUS(941, OnWidth1Left)
  ON_EN_KILLFOCUS(942, OnWidth2Left)
END_MESSAGE_MAP()

CSeamDefDlg::CSeamDefDlg(CWnd* parent, double* widths) : CPosEDlg(IDD, parent, true), m_pWidths(widths) {
  m_Widths[0] = widths ? widths[0] : 0.0;
  m_Widths[1] = widths ? widths[1] : 0.0;
}

CSeamDefDlg::~CSeamDefDlg() = default;

BOOL CSeamDefDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  CUnits& u = CTaskManager::Units;
  m_Edit1.SubclassDlgItem(941, this);
  m_Edit2.SubclassDlgItem(942, this);
  m_Edit1.SetWindowValue(u.InchesTo(m_Widths[0]));
  m_Edit2.SetWindowValue(u.InchesTo(m_Widths[1]));
  SetDlgItemText(230, u.UnitName());
  SetDlgItemText(231, u.UnitName());
  return TRUE;
}

// The result is ignored here: only OnOK refuses to go on when a field is not accepted.
void CSeamDefDlg::OnWidth1Left() { paramdlg::TakeOk(m_Edit1, m_Widths[0], 0.01, 36.0); }
void CSeamDefDlg::OnWidth2Left() { paramdlg::TakeOk(m_Edit2, m_Widths[1], 0.01, 36.0); }

void CSeamDefDlg::OnOK() {
  // What was typed last counts even when its field never lost the focus.
  // A text that is no number keeps the dialog open.
  if (!paramdlg::TakeOk(m_Edit1, m_Widths[0], 0.01, 36.0) || !paramdlg::TakeOk(m_Edit2, m_Widths[1], 0.01, 36.0))
    return;
  if (m_pWidths) {
    m_pWidths[0] = m_Widths[0];
    m_pWidths[1] = m_Widths[1];
  }
  for (int i = 0; i < 2; ++i) {
    CString value;
    // Stored in inches whatever unit is shown, with four decimals: 0.25 becomes "0.2500".
    value.Format("%.4f", m_Widths[i]);
    WriteProfileString("User", i == 0 ? "seam width 1" : "seam width 2", value);
  }
  EndDialog(IDOK);
}
