/*
 * Asks for a whole number, starting from the one saved in the profile. The edit is checked when it
 * loses the focus and again on OK, which saves the number before closing.
 */
#include "app/markerui/makegoresdlg.h"

#include <algorithm>
#include <cmath>

#include "controls/paramdlg.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/qt/ddx.h"
#include "platform/settings.h"

IMPLEMENT_DYNAMIC(CMakeGoresDlg, CPosEDlg)

namespace {
constexpr const char* kSection = "Dialogs";
constexpr const char* kKey = "num gores";
}  // namespace

BEGIN_MESSAGE_MAP(CMakeGoresDlg, CPosEDlg)
  ON_EN_KILLFOCUS(CMakeGoresDlg::IDC_GORES, OnGoresLeft)
END_MESSAGE_MAP()

CMakeGoresDlg::CMakeGoresDlg(CWnd* parent) : CPosEDlg(IDD, parent, true) {}

bool CMakeGoresDlg::Ask(CWnd* parent, int& gores) {
  CMakeGoresDlg dlg(parent);
  if (dlg.DoModal() != IDOK) return false;
  gores = dlg.m_nGores;
  return true;
}

BOOL CMakeGoresDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  paramdlg::AttachNumEdit(*this, m_Edit, IDC_GORES, paramdlg::kNoMinus | paramdlg::kNoDecimal, "%.0f");
  // The first opening shows 1. A larger number is accepted but not offered again: after 250 the
  // dialog reopens with 100.
  m_nGores = std::clamp(GetProfileInt(kSection, kKey, 1), 1, 100);
  SetDlgItemText(IDC_GORES, cformat::Format("%d", m_nGores).c_str());
  return TRUE;
}

void CMakeGoresDlg::OnGoresLeft() {
  double value = m_nGores;
  // A count has no unit, so default units are passed in place of the user's.
  CUnits plain;
  paramdlg::TakeOk(m_Edit, value, 1.0, 1000.0, &plain);
  m_nGores = static_cast<int>(std::trunc(value));
  // The checked number must go back into the edit, because UpdateData in OnOK reads m_nGores from
  // that text.
  SetDlgItemText(IDC_GORES, cformat::Format("%d", m_nGores).c_str());
}

void CMakeGoresDlg::DoDataExchange(CDataExchange* dx) {
  // Only reading is done here; OnInitDialog writes the text itself once the saved number is known.
  if (dx->m_bSaveAndValidate) DDX_Text(dx, IDC_GORES, m_nGores);
}

void CMakeGoresDlg::OnOK() {
  OnGoresLeft();
  WriteProfileInt(kSection, kKey, m_nGores);
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
