/*
 * Asks for the six side lengths of a trapezoid cell and remembers them in the user profile. One
 * index, the Side value, ties a length to its edit field, profile key and label, so their orders
 * must agree. Lengths are held in inches and converted for the fields. Losing focus reads all six
 * fields back, gaining it moves the label and the highlight, and OK writes the lengths to the
 * profile.
 */
#include "controls/celldlgs.h"

#include "entities/entity.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/settings.h"

IMPLEMENT_DYNAMIC(CTriCellDlg, CPosEDlg)

const char* const CTriCellDlg::kKeys[6] = {"TriTopLength",   "TriLeftLength",  "TriUpHillDiagonalLength",
                                           "TriDownHillDiagonalLength", "TriRightLength", "TriBottomLength"};
const char* const CTriCellDlg::kLabels[6] = {"Top Length",   "Left Length",  "Uphill Diagonal Length",
                                             "Downhill Diagonal Length", "Right Length", "Bottom Length"};

namespace {
constexpr int kFirstEdit = 941;
double Stored(const char* key) { return cformat::ToDouble(GetProfileString("User", key, "0.0").c_str()); }
}  // namespace

CTriCellDlg::CTriCellDlg(CWnd* parent, entity* base) : CPosEDlg(IDD, parent, true), m_Preview(base) {
  for (int i = 0; i < 6; ++i)
    if (i != LEFT) m_Lengths[i] = Stored(kKeys[i]);
  // -1 tells OnInitDialog that no base element fixes the left side, so it falls back to the stored
  // length and leaves the field editable.
  m_Lengths[LEFT] = base ? base->GetStartPt().DistanceTo(base->GetEndPt()) : -1.0;
}

BOOL CTriCellDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  m_Preview.CreateOver(this, IDC_PREVIEW);
  for (int i = 0; i < 6; ++i) {
    m_Edits[i].SubclassDlgItem(kFirstEdit + i, this);
    m_Edits[i].DisallowMinus();
  }
  if (m_Lengths[LEFT] >= 0) {
    m_Edits[LEFT].SetReadOnly(TRUE);
    if (QWidget* w = m_Edits[LEFT].GetWidget()) w->setFocusPolicy(Qt::NoFocus);
  } else {
    m_Lengths[LEFT] = Stored(kKeys[LEFT]);
  }
  for (int i = 0; i < 6; ++i) m_Edits[i].SetWindowValue(CTaskManager::Units.InchesTo(m_Lengths[i]));
  return TRUE;
}

void CTriCellDlg::ReadAll() {
  for (int i = 0; i < 6; ++i) m_Edits[i].Validate(m_Lengths[i], 0.0, 100000.0, &CTaskManager::Units);
}

void CTriCellDlg::Focused(int side) {
  SetDlgItemText(IDC_LABEL, side >= 0 ? kLabels[side] : "");
  m_Preview.Highlight(side);
}

BOOL CTriCellDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Ids 941 to 946 map to sides 0 to 5, so 944 is DOWNHILL.
  if (id >= kFirstEdit && id < kFirstEdit + 6) {
    if (code == EN_KILLFOCUS) ReadAll();
    if (code == EN_SETFOCUS) Focused(id - kFirstEdit);
    if (code == EN_KILLFOCUS || code == EN_SETFOCUS) return TRUE;
  }
  return CPosEDlg::OnCommand(wParam, lParam);
}

void CTriCellDlg::OnOK() {
  ReadAll();
  for (int i = 0; i < 6; ++i) {
    CString v;
    v.Format("%0.3f", m_Lengths[i]);
    WriteProfileString("User", kKeys[i], v);
  }
  ReadAll();
  EndDialog(IDOK);
}
