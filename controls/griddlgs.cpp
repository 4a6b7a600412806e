/*
 * Runs two dialogs that show lengths in the user's unit and give them back in inches. The grid
 * dialog loads its spacings from the profile, edits working copies and writes back only what
 * changed on OK. The array dialog measures the given elements, multiplies the cell size by the
 * counts as they change, and keeps a tolerance field and a slider in step. MakeGridTableSource
 * wraps that second dialog in a function, so that its caller needs to know only ArrayGridValues.
 */
#include "controls/griddlgs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/paramdlg.h"
#include "entities/entitylist.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/settings.h"

IMPLEMENT_DYNAMIC(CGridDlg, CPosEDlg)
IMPLEMENT_DYNAMIC(CGridTableDlg, CPosEDlg)

namespace {

constexpr const char* kUser = "User";

CString F(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

}  // namespace

// Grid distances

BEGIN_MESSAGE_MAP(CGridDlg, CPosEDlg)
  ON_EN_KILLFOCUS(941, OnXLeft)
  ON_EN_KILLFOCUS(942, OnYLeft)
END_MESSAGE_MAP()

CGridDlg::CGridDlg(CWnd* parent) : CPosEDlg(IDD, parent, true) {}

CGridDlg::CGridDlg(CWnd* parent, point2d origin)
    : CPosEDlg(IDD, parent, true), m_Origin(origin), m_bWithOrigin(true) {}

BOOL CGridDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  // The profile holds inches whatever the user's unit is; the conversion happens only for display.
  // With centimetres, 12.0 appears as 30.48.
  m_XSpacing = m_XWork = cformat::ToDouble(GetProfileString(kUser, "GridXVal", "12.0").c_str());
  m_YSpacing = m_YWork = cformat::ToDouble(GetProfileString(kUser, "GridYVal", "12.0").c_str());
  CUnits& u = CTaskManager::Units;
  for (auto [edit, id, value] : {std::tuple{&m_XEdit, 941, m_XWork}, std::tuple{&m_YEdit, 942, m_YWork}}) {
    edit->SubclassDlgItem(id, this);
    edit->SetFormatString("%.2f");
    edit->DisallowMinus();
    edit->SetWindowValue(u.InchesTo(value));
  }
  SetDlgItemText(230, u.UnitName());
  SetDlgItemText(231, u.UnitName());
  return TRUE;
}

// The result is ignored here because OnOK takes both fields again and decides whether the dialog
// may close.
void CGridDlg::OnXLeft() { paramdlg::TakeOk(m_XEdit, m_XWork, 0.0, 1000.0); }
void CGridDlg::OnYLeft() { paramdlg::TakeOk(m_YEdit, m_YWork, 0.0, 1000.0); }

void CGridDlg::OnOK() {
  // Enter can press OK while a field still has the focus, so both are read again. If either is
  // refused, the dialog stays open and nothing is written.
  if (!paramdlg::TakeOk(m_XEdit, m_XWork, 0.0, 1000.0) || !paramdlg::TakeOk(m_YEdit, m_YWork, 0.0, 1000.0)) return;
  // The opening value is kept apart from the working one for this comparison. The member keeps
  // full precision while the profile gets two decimals: 3.937 is stored as 3.94.
  if (m_XWork != m_XSpacing) {
    m_XSpacing = m_XWork;
    WriteProfileString(kUser, "GridXVal", F("%.2f", m_XSpacing));
  }
  if (m_YWork != m_YSpacing) {
    m_YSpacing = m_YWork;
    WriteProfileString(kUser, "GridYVal", F("%.2f", m_YSpacing));
  }
  EndDialog(IDOK);
}

// Pattern nest array

BEGIN_MESSAGE_MAP(CGridTableDlg, CPosEDlg)
  ON_EN_KILLFOCUS(944, OnColumnsLeft)
  ON_EN_KILLFOCUS(943, OnRowsLeft)
  ON_EN_KILLFOCUS(1093, OnToleranceLeft)
END_MESSAGE_MAP()

CGridTableDlg::CGridTableDlg(CWnd* parent, CEntityList* elements)
    : CPosEDlg(IDD, parent, false), m_pElements(elements) {}

void CGridTableDlg::ShowSize(int id, double value) {
  CString s;
  s.Format("%.2f %s", value, CTaskManager::Units.AbbrUnitName().c_str());
  SetDlgItemText(id, s);
}

BOOL CGridTableDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  CUnits& u = CTaskManager::Units;
  // The cell is the bounding box of the elements. Without elements both sizes stay 0, and so do
  // the totals.
  if (m_pElements && !m_pElements->IsEmpty()) {
    point2d lo, hi;
    m_pElements->MinMaxPts(lo, hi, false);
    m_CellWidth = u.InchesTo(hi.x - lo.x);
    m_CellHeight = u.InchesTo(hi.y - lo.y);
  }
  ShowSize(911, m_CellHeight);
  ShowSize(909, m_CellHeight * m_nRows);
  ShowSize(912, m_CellWidth);
  ShowSize(910, m_CellWidth * m_nColumns);
  for (auto [edit, id, value] : {std::tuple{&m_ColumnsEdit, 944, m_nColumns}, std::tuple{&m_RowsEdit, 943, m_nRows}}) {
    edit->SubclassDlgItem(id, this);
    edit->DisallowDecimal();
    edit->DisallowMinus();
    SetDlgItemInt(id, static_cast<UINT>(value));
  }
  m_Slider.CreateOver(this, 1092);
  m_Slider.SetRange(1, 200, TRUE);
  m_Slider.SetTicFreq(10);
  m_Slider.SetPos(m_TolPos);
  m_TolEdit.SubclassDlgItem(1093, this);
  m_TolEdit.DisallowMinus();
  SetDlgItemText(1093, F("%g", m_Tolerance));
  m_ColumnsEdit.SetFocus();
  // FALSE tells the dialog manager that the focus has already been set; TRUE would move it to the
  // first control.
  return FALSE;
}

// Takes a count from the field and writes it back as a plain whole number, even when it is
// unchanged. The result is true only for a new count, so the callers refresh the total size only
// then.
bool CGridTableDlg::ReadCount(CNumEdit& edit, int& count) {
  double v = count;
  CUnits plain;  // counts take no unit
  edit.Validate(v, 1.0, 1000.0, &plain);
  const int n = static_cast<int>(v);
  CString s;
  s.Format("%d", n);
  edit.SetWindowText(s);
  if (n == count) return false;
  count = n;
  return true;
}

void CGridTableDlg::OnColumnsLeft() {
  if (ReadCount(m_ColumnsEdit, m_nColumns)) ShowSize(910, m_CellWidth * m_nColumns);
}

void CGridTableDlg::OnRowsLeft() {
  if (ReadCount(m_RowsEdit, m_nRows)) ShowSize(909, m_CellHeight * m_nRows);
}

void CGridTableDlg::OnToleranceLeft() {
  CString text;
  m_TolEdit.GetWindowText(text);
  // The slider counts thousandths, so 0.057 becomes 57. The small addition keeps a product such as
  // 56.9999999999 from being cut to 56; real further digits are dropped, 0.0457 giving 45.
  m_Slider.SetPos(static_cast<int>(cformat::ToDouble(text.c_str()) * 1000.0 + 1e-7));
}

BOOL CGridTableDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The other direction: a slider moved to 57 writes 0.057 into the field.
  if (LOWORD(wParam) == 1092 && HIWORD(wParam) == TB_POSCHANGED) {
    SetDlgItemText(1093, F("%g", ConvertSliderPos(m_Slider.GetPos())));
    return TRUE;
  }
  return CPosEDlg::OnCommand(wParam, lParam);
}

void CGridTableDlg::OnOK() {
  // The typed tolerance goes to the slider first, in case the field still has the focus. The
  // slider then gives the result, so the tolerance returned is a whole number of thousandths
  // within the slider's range.
  OnToleranceLeft();
  m_nColumns = static_cast<int>(GetDlgItemInt(944));
  m_nRows = static_cast<int>(GetDlgItemInt(943));
  m_TolPos = m_Slider.GetPos();
  m_Tolerance = ConvertSliderPos(m_TolPos);
  // OnInitDialog left the sizes in the user's unit. This conversion must happen exactly once, and
  // after a cancel it does not happen at all.
  m_CellWidth = CTaskManager::Units.InchesFrom(m_CellWidth);
  m_CellHeight = CTaskManager::Units.InchesFrom(m_CellHeight);
  EndDialog(IDOK);
}

ArrayGridSource MakeGridTableSource(CWnd* parent) {
  return [parent](const CEntityList& elements, ArrayGridValues& values) {
    // The cast is needed only because the constructor takes a non-const list; the dialog just asks
    // whether it is empty and for its extent. The captured parent must outlive the returned
    // function.
    CGridTableDlg dlg(parent, const_cast<CEntityList*>(&elements));
    dlg.m_nColumns = values.columns;
    dlg.m_nRows = values.rows;
    dlg.m_Tolerance = values.tolerance;
    // The slider position has to match the tolerance set above: 0.1 gives 100, 0 is raised to 1,
    // and 0.5 is lowered to 200.
    dlg.m_TolPos = std::clamp(static_cast<int>(values.tolerance * 1000.0 + 1e-7), 1, 200);
    // After a cancel the caller's values are untouched.
    if (dlg.DoModal() != IDOK) return false;
    values.columns = dlg.m_nColumns;
    values.rows = dlg.m_nRows;
    values.tolerance = dlg.m_Tolerance;
    values.columnWidth = dlg.m_CellWidth;
    values.rowHeight = dlg.m_CellHeight;
    return true;
  };
}
