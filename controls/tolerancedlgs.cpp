/*
 * Moves tolerances and selection choices between the "User" settings, class-wide variables and
 * dialog controls. The constructors load the starting values, OnInitDialog puts them on the
 * controls, and OnOK reads the controls back, updates the shared values or flags and closes. The
 * two slider dialogs fill m_Pairs in their constructors and leave the work between bar and edit to
 * CTolSliderDlg, which counts in thousandths or whole pixels. The snap dialog hands its result
 * back as a bit mask in m_SnapMask instead of storing it.
 */
#include "controls/tolerancedlgs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/paramdlg.h"
#include "entities/entitylist.h"
#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

IMPLEMENT_DYNAMIC(CTolSliderDlg, CDialog)
IMPLEMENT_DYNAMIC(CEditorTolDlg, CTolSliderDlg)
IMPLEMENT_DYNAMIC(CCurveDevDlg, CTolSliderDlg)
IMPLEMENT_DYNAMIC(COptDlg, CPosEDlg)
IMPLEMENT_DYNAMIC(CSnapToDlg, CDialog)
IMPLEMENT_DYNAMIC(CCritDlg, CPosEDlg)
IMPLEMENT_DYNAMIC(CDrillToCircleDlg, CDialog)

namespace {

constexpr const char* kUser = "User";

// Takes a double, so an int passed in, such as the snap distance, is converted before it meets a
// %g format.
CString G(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

// The default goes through %g text as well, so a missing key gives it back with six significant
// digits. The range is not checked here; the slider dialogs do that through ToPos.
double ReadNumber(const char* key, double def) {
  const CString text = GetProfileString(kUser, key, G("%g", def));
  return cformat::ToDouble(text.c_str());
}

// A number in thousandths; a hair added so that 0.037 is 37, not 36.
int Thousandths(double v) {
  const double t = v * 1000.0;
  // Infinity and NaN become 0, and the clamp below keeps the cast within int. The cast cuts the
  // fraction off, so 0.0375 gives 37.
  if (!std::isfinite(t)) return 0;
  return static_cast<int>(std::clamp(t + (t >= 0 ? 1e-7 : -1e-7), -2e9, 2e9));
}

}  // namespace

// Track bar and edit pairs

BEGIN_MESSAGE_MAP(CTolSliderDlg, CDialog)
END_MESSAGE_MAP()

int CTolSliderDlg::ToPos(double value, int low, int high) { return std::clamp(Thousandths(value), low, high); }

BOOL CTolSliderDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The derived constructor must have filled m_Pairs by now. The pointers lead to members of the
  // same dialog object, so nothing here owns or frees them.
  for (TolerancePair* p : m_Pairs) {
    p->ctrl.CreateOver(this, p->slider);
    // The range goes in before the position, which would otherwise be measured against whatever
    // range the bar had before.
    p->ctrl.SetRange(p->low, p->high, TRUE);
    p->ctrl.SetTicFreq(p->tick);
    p->ctrl.SetPos(p->pos);
    p->box.SubclassDlgItem(p->edit, this);
    p->box.DisallowMinus();
    if (p->pixels) p->box.DisallowDecimal();
    p->box.SetFormatString("%.3f");
    BarToEditText(*p);
  }
  return TRUE;
}

void CTolSliderDlg::BarToEditText(TolerancePair& p) {
  if (p.pixels) {
    CString s;
    s.Format("%d", p.pos);
    p.box.SetWindowText(s);
  } else {
    // Position 37 reads 0.037.
    p.box.SetWindowText(G("%.3f", p.pos * 0.001));
  }
}

void CTolSliderDlg::BarToEdit(TolerancePair& p) {
  p.pos = p.ctrl.GetPos();
  BarToEditText(p);
}

// The position is read back from the bar after it is set, so p.pos holds what the bar accepted and
// not the number as typed.
void CTolSliderDlg::EditToBar(TolerancePair& p) {
  CString text;
  p.box.GetWindowText(text);
  const int pos = p.pixels ? std::atoi(text.c_str()) : Thousandths(cformat::ToDouble(text.c_str()));
  p.ctrl.SetPos(pos);
  p.ctrl.Invalidate();
  p.pos = p.ctrl.GetPos();
}

// Needed on OK because pressing Enter can close the dialog while an edit still has the focus,
// before its EN_KILLFOCUS has moved the text onto the bar.
void CTolSliderDlg::ReadAll() {
  for (TolerancePair* p : m_Pairs) EditToBar(*p);
  for (TolerancePair* p : m_Pairs) p->pos = p->ctrl.GetPos();
}

// Serves the pairs of the derived dialogs without message map entries: a moved bar rewrites its
// edit, and an edit that loses the focus moves its bar. Commands that match no pair go on to the
// base class.
BOOL CTolSliderDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  for (TolerancePair* p : m_Pairs) {
    if (id == p->slider && code == TB_POSCHANGED) {
      BarToEdit(*p);
      return TRUE;
    }
    if (id == p->edit && code == EN_KILLFOCUS) {
      EditToBar(*p);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Editor tolerances

CEditorTolDlg::CEditorTolDlg(CWnd* parent) : CTolSliderDlg(IDD, parent) {
  m_Pairs = {&m_PerimSort, &m_Join, &m_Snap, &m_Truncate};
  m_PerimSort.pos = ToPos(ReadNumber("perim sort", CEntityList::PERIM_PT_TOL), 1, 500);
  m_Join.pos = ToPos(ReadNumber("join tol", CPoly::JOIN_TOL), 1, 500);
  // The snap distance is whole pixels.
  m_Snap.pos = std::clamp(CEntityList::SNAP_TO_DIST, 2, 50);
  m_Truncate.pos = ToPos(ReadNumber("truncate seams", CPoly::TRUNCATE_AFTER_SEAMWIDTHS), 1, 2000);
}

// ReadAll must come first, since Value works from the positions. The settings are then written
// from the class-wide values just set, so both agree up to the six digits of %g.
void CEditorTolDlg::OnOK() {
  ReadAll();
  CEntityList::PERIM_PT_TOL = Value(m_PerimSort);
  CPoly::JOIN_TOL = Value(m_Join);
  CEntityList::SNAP_TO_DIST = m_Snap.pos;
  CPoly::TRUNCATE_AFTER_SEAMWIDTHS = Value(m_Truncate);
  WriteProfileString(kUser, "perim sort", G("%g", CEntityList::PERIM_PT_TOL));
  WriteProfileString(kUser, "join tol", G("%g", CPoly::JOIN_TOL));
  // The name the distance is read under at start-up: the user's value is kept.
  WriteProfileString(kUser, "snap to dist", G("%g", CEntityList::SNAP_TO_DIST));
  WriteProfileString(kUser, "truncate seams", G("%g", CPoly::TRUNCATE_AFTER_SEAMWIDTHS));
  EndDialog(IDOK);
}

// Curve deviation

CCurveDevDlg::CCurveDevDlg(CWnd* parent, bool force) : CTolSliderDlg(IDD, parent), m_bForce(force) {
  m_Pairs = {&m_CurveFit, &m_PerimDev};
  m_CurveFit.pos = ToPos(ReadNumber("BezDev", 0.005), 1, 500);
  // The default 0.005 is position 5, the lowest this bar allows.
  m_PerimDev.pos = ToPos(ReadNumber("PerimDev", 0.005), 5, 200);
  m_bShow = GetProfileInt(kUser, "ShowDevDlg", 1);
}

// With the dialog switched off and not forced, the caller gets IDOK as if the user had agreed, and
// OnOK never runs, so the class-wide deviations stay as they are.
INT_PTR CCurveDevDlg::DoModal() {
  if (!m_bShow && !m_bForce) return IDOK;
  return CTolSliderDlg::DoModal();
}

BOOL CCurveDevDlg::OnInitDialog() {
  CTolSliderDlg::OnInitDialog();
  CheckDlgButton(1071, m_bShow ? 1 : 0);
  return TRUE;
}

void CCurveDevDlg::OnOK() {
  ReadAll();
  m_bShow = IsDlgButtonChecked(1071) ? 1 : 0;
  CSplinePoly::CURV_DEV_CVT = Value(m_CurveFit);
  CSplinePoly::CURV_DEV_PERIM = Value(m_PerimDev);
  WriteProfileString(kUser, "BezDev", G("%g", CSplinePoly::CURV_DEV_CVT));
  WriteProfileString(kUser, "PerimDev", G("%g", CSplinePoly::CURV_DEV_PERIM));
  WriteProfileInt(kUser, "ShowDevDlg", m_bShow);
  EndDialog(IDOK);
}

// Point thinning

BEGIN_MESSAGE_MAP(COptDlg, CPosEDlg)
  ON_EN_KILLFOCUS(941, OnErrorLeft)
END_MESSAGE_MAP()

COptDlg::COptDlg(CWnd* parent) : CPosEDlg(IDD, parent, true) {
  m_MaxError = ReadNumber("OptPtsVal", CPoly::OPT_ERR);
  // The stored value takes effect on construction, before the dialog opens. OnOK later compares
  // against it to see whether the user changed anything.
  CPoly::OPT_ERR = m_MaxError;
}

BOOL COptDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  if (!m_Title.IsEmpty()) SetWindowText(m_Title);
  if (!m_OKCaption.IsEmpty())
    if (CWnd* ok = GetDlgItem(IDOK)) ok->SetWindowText(m_OKCaption);
  m_Edit.SubclassDlgItem(941, this);
  m_Edit.SetFormatString("%.5f");
  m_Edit.DisallowMinus();
  m_Edit.UseSmallUnits(1);
  // The edit shows small units, while m_MaxError and the limits 0.00001 and 2.0 are in inches, so
  // the value is converted on the way in.
  m_Edit.SetWindowValue(CTaskManager::Units.InchesToSmall(m_MaxError));
  m_Edit.Validate(m_MaxError, 0.00001, 2.0, &CTaskManager::Units);
  SetDlgItemText(230, CTaskManager::Units.SmallUnitName());
  CheckDlgButton(921, m_bShowPreset ? 1 : 0);
  return TRUE;
}

void COptDlg::OnErrorLeft() { m_Edit.Validate(m_MaxError, 0.00001, 2.0, &CTaskManager::Units); }

void COptDlg::OnOK() {
  if (!paramdlg::TakeOk(m_Edit, m_MaxError, 0.00001, 2.0)) return;
  if (CPoly::OPT_ERR != m_MaxError) {
    CPoly::OPT_ERR = m_MaxError;
    // Five decimals are just enough for the lower limit: 0.00001 is stored as itself and not as
    // zero.
    WriteProfileString(kUser, "OptPtsVal", G("%.5f", m_MaxError));
  }
  m_bShowPreset = IsDlgButtonChecked(921) ? 1 : 0;
  EndDialog(IDOK);
}

// Snap to

BEGIN_MESSAGE_MAP(CSnapToDlg, CDialog)
  ON_BN_CLICKED(CSnapToDlg::IDC_ANY, OnAny)
END_MESSAGE_MAP()

BOOL CSnapToDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // The nine boxes share one handler, which is given the id of the box clicked.
  if (HIWORD(wParam) == BN_CLICKED && id >= 1135 && id <= 1143) {
    OnOther(static_cast<UINT>(id));
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// -1 stands for any point and checks all ten boxes. Otherwise each bit checks one box: a mask of 5
// has bits 1 and 4, which are boxes 1135 and 1137.
CSnapToDlg::CSnapToDlg(int snapFlags, CWnd* parent) : CDialog(IDD, parent), m_SnapMask(snapFlags) {
  if (snapFlags == -1) {
    std::fill(std::begin(m_Flags), std::end(m_Flags), 1);
  } else {
    m_Flags[0] = 0;
    for (int i = 0; i < 9; ++i) m_Flags[i + 1] = (snapFlags & kBits[i]) ? 1 : 0;
  }
}

BOOL CSnapToDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < 10; ++i) CheckDlgButton(IDC_ANY + i, m_Flags[i]);
  return TRUE;
}

void CSnapToDlg::OnAny() {
  const int on = IsDlgButtonChecked(IDC_ANY) ? 1 : 0;
  for (int i = 0; i < 10; ++i) {
    m_Flags[i] = on;
    CheckDlgButton(IDC_ANY + i, on);
  }
}

// Unchecking a single box also drops "any", which would no longer be true. Checking the last of
// the nine does not bring it back.
void CSnapToDlg::OnOther(UINT id) {
  if (!IsDlgButtonChecked(static_cast<int>(id))) {
    m_Flags[0] = 0;
    CheckDlgButton(IDC_ANY, 0);
  }
}

// All nine boxes checked without "any" give 511, the sum of the bits, and not -1. Adding works
// like or-ing because each bit occurs once in kBits.
void CSnapToDlg::OnOK() {
  for (int i = 0; i < 10; ++i) m_Flags[i] = IsDlgButtonChecked(IDC_ANY + i) ? 1 : 0;
  if (m_Flags[0]) {
    m_SnapMask = -1;
  } else {
    m_SnapMask = 0;
    for (int i = 0; i < 9; ++i)
      if (m_Flags[i + 1]) m_SnapMask += kBits[i];
  }
  EndDialog(IDOK);
}

// Criteria selection

const CCritDlg::Row CCritDlg::kTable[CCritDlg::kRows] = {
    {921, "select criteria plot"},      {922, "select criteria cut"},       {326, "select criteria cut2"},
    {923, "select criteria reference"}, {924, "select point"},              {925, "select text"},
    {926, "select line"},               {927, "select arc"},                {929, "select polyline"},
    {928, "select bezier"},             {936, "select ellipse"},            {930, "select spline"},
    {931, "select outside perimeter"},  {932, "select inside perimeter"},   {935, "select on perimeter"},
    {934, "select cross perimeter"},
};

CCritDlg::CCritDlg(CWnd* parent) : CPosEDlg(IDD, parent, true) {
  // A choice never stored counts as checked. The row order carries meaning: rows 0 to 3 are plot
  // types, 4 to 11 entity types and 12 to 15 locations, and both TypeFlag and OnOK index by it.
  for (int i = 0; i < kRows; ++i) m_Flags[i] = GetProfileInt(kUser, kTable[i].key, 1) ? 1 : 0;
}

int CCritDlg::TypeFlag(int code) const {
  // Maps a type code to its row in kTable, so it has to change together with the table. Code 5,
  // for instance, leads to row 8, the polyline box; -1 marks codes without a box, and row 11 is
  // reached by no code.
  static const int rowOfCode[9] = {4, 5, -1, 6, 7, 8, 9, -1, 10};
  if (code < 0 || code > 8 || rowOfCode[code] < 0) return 0;
  return m_Flags[rowOfCode[code]];
}

BOOL CCritDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  for (int i = 0; i < kRows; ++i) CheckDlgButton(kTable[i].id, m_Flags[i]);
  return TRUE;
}

void CCritDlg::OnOK() {
  for (int i = 0; i < kRows; ++i) m_Flags[i] = IsDlgButtonChecked(kTable[i].id) ? 1 : 0;
  auto any = [this](int from, int to) {
    for (int i = from; i < to; ++i)
      if (m_Flags[i]) return true;
    return false;
  };
  auto all = [this](int from, int to) {
    for (int i = from; i < to; ++i)
      if (!m_Flags[i]) return false;
    return true;
  };
  // Each group needs at least one check. A failing group shows its message and keeps the dialog
  // open, and nothing is stored until all three have passed.
  if (!any(0, 4)) {
    AfxMessageBox("Select at least one Entity Plot Type.");
    return;
  }
  if (!any(4, 12)) {
    AfxMessageBox("Select at least one Entity Type.");
    return;
  }
  if (!any(12, 16)) {
    AfxMessageBox("Select at least one Location Criteria.");
    return;
  }
  for (int i = 0; i < kRows; ++i) WriteProfileInt(kUser, kTable[i].key, m_Flags[i]);
  m_bAllPlotTypes = all(0, 4);
  // Type code 2 has no box and is never set, so not every type is.
  m_bAllTypes = all(4, 12) && TypeFlag(2);
  m_bAllLocations = all(12, 16);
  EndDialog(IDOK);
}

// Drill holes to circles

CDrillToCircleDlg::CDrillToCircleDlg(CWnd* parent) : CDialog(IDD, parent) {
  m_Radius = cformat::ToDouble(GetProfileString(kUser, "DrillToCircleRadius", "0.5").c_str());
}

BOOL CDrillToCircleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Edit.SubclassDlgItem(1106, this);
  m_Edit.SetFormatString("%.3f");
  // The radius is kept and stored in inches; only the edit shows the user's unit.
  m_Edit.SetWindowValue(CTaskManager::Units.InchesTo(m_Radius));
  SetDlgItemText(1097, CTaskManager::Units.AbbrUnitName());
  return TRUE;
}

void CDrillToCircleDlg::OnOK() {
  if (!paramdlg::TakeOk(m_Edit, m_Radius, 0.15, 10.0)) return;
  WriteProfileString(kUser, "DrillToCircleRadius", G("%.3f", m_Radius));
  EndDialog(IDOK);
}
