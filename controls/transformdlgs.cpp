/*
 * Holds the dialogs that ask for the numbers of a move, rotation, scaling, offset, fillet, length,
 * point or duplication, and the bar that shows a measurement. In the modal ones OnInitDialog puts
 * the members into the edits, the handlers for leaving a field take and limit single values, and
 * OnOK takes them again before closing, after which the caller reads the members. OK is refused,
 * and the dialog stays open, when a value cannot be taken. Some dialogs also remember their values
 * in the settings, and the two offset dialogs share one show setting. The measuring bar is
 * modeless and is fed through UpdateInfo.
 */
#include "controls/transformdlgs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/units.h"
#include "platform/cformat.h"
#include "platform/document.h"
#include "platform/qt/ddx.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

using namespace paramdlg;

namespace {
// Factors, percents and degrees are not lengths: a unit object of their own, fixed at
// inches, shows and takes them as typed.
CUnits& Plain() {
  static CUnits plain;
  // Set on each call, so the unit is inches again even if something changed the shared object in
  // between.
  plain.m_nType = CUnits::INCHES;
  return plain;
}
CString Dialogs() { return LoadStringRes(IDS_SECTION_DIALOGS); }
}  // namespace

// CMoveDlg

CMoveDlg::CMoveDlg(CWnd* parent) : CParamDlg(1101, parent) {}

BOOL CMoveDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  ApplyText(*this, 901, m_strLabelX);
  ApplyText(*this, 902, m_strLabelY);
  // The unit text comes from the caller, where the other dialogs here work out their own.
  SetDlgItemText(IDC_UNIT_LABEL, m_strUnitLabel);
  AttachNumEdit(*this, m_XEdit, 941);
  AttachNumEdit(*this, m_YEdit, 942);
  ShowValue(m_XEdit, m_dX);
  ShowValue(m_YEdit, m_dY);
  ApplyText(*this, IDC_SHOW_PRESET, m_strCheckCaption);
  CheckDlgButton(IDC_SHOW_PRESET, m_bShowPreset ? 1 : 0);
  return TRUE;
}

void CMoveDlg::OnXLeft() { TakeValue(m_XEdit, m_dX, -1000000, 1000000); }
void CMoveDlg::OnYLeft() { TakeValue(m_YEdit, m_dY, -1000000, 1000000); }
void CMoveDlg::OnPreset() { m_bShowPreset = IsDlgButtonChecked(IDC_SHOW_PRESET) ? 1 : 0; }

// The Y field is not taken when X has failed, so the user deals with one field at a time.
bool CMoveDlg::TakeFields() {
  return TakeOk(m_XEdit, m_dX, -1000000, 1000000) && TakeOk(m_YEdit, m_dY, -1000000, 1000000);
}

void CMoveDlg::OnOK() {
  if (!TakeFields()) return;
  // Reads the box once more, so its state is right even if it was never clicked.
  OnPreset();
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CMoveDlg, CParamDlg)
  ON_EN_KILLFOCUS(941, OnXLeft)
  ON_EN_KILLFOCUS(942, OnYLeft)
  ON_BN_CLICKED(IDC_SHOW_PRESET, OnPreset)
END_MESSAGE_MAP()

// CRotateDlg

CRotateDlg::CRotateDlg(CWnd* parent) : CParamDlg(1102, parent) {}

void CRotateDlg::DoDataExchange(CDataExchange* dx) {
  // Only the way out of the dialog is exchanged. The way in is skipped so that the number appears
  // in the three-decimal form OnInitDialog gives it, such as 45.000.
  if (dx->m_bSaveAndValidate) DDX_Text(dx, 941, m_dDegrees);
}

BOOL CRotateDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  CheckDlgButton(IDC_SHOW_PRESET, m_bShowPreset ? 1 : 0);
  SetDlgItemText(941, Format("%.3f", m_dDegrees));
  return TRUE;
}

void CRotateDlg::OnOK() {
  // Calls DoDataExchange; a refused number returns false and leaves the dialog open with
  // m_bShowPreset unchanged.
  if (!UpdateData(TRUE)) return;
  m_bShowPreset = IsDlgButtonChecked(IDC_SHOW_PRESET) ? 1 : 0;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CRotateDlg, CParamDlg)
END_MESSAGE_MAP()

// ScaleDlg

ScaleDlg::ScaleDlg(CWnd* parent, point2d size) : CParamDlg(1104, parent), m_Size(size), m_bTwoFactors(true) {}

ScaleDlg::ScaleDlg(CWnd* parent, double width, double height)
    : CParamDlg(1104, parent), m_Size(width, height), m_bTwoFactors(true) {
  m_strTitle = "Scale Selected Entites";
}

// The template with a single factor. No size is given, and ShowSizes, OnYLeft and OnOK leave the Y
// side alone when m_bTwoFactors is false.
ScaleDlg::ScaleDlg(CWnd* parent) : CParamDlg(1105, parent), m_bTwoFactors(false) {}

void ScaleDlg::ShowSizes() {
  if (!m_bTwoFactors) return;
  // The size is kept in inches and converted after scaling: 10 wide at a factor of 1.5 shows 15
  // when the unit is inches.
  SetDlgItemText(1375, Format("%g", Units().InchesTo(m_Size.x * m_dXFactor)));
  SetDlgItemText(1376, Format("%g", Units().InchesTo(m_Size.y * m_dYFactor)));
}

BOOL ScaleDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  // The stored factor replaces whatever m_dXFactor held before the dialog opened. It is held to
  // the limits used for typing, so a stored 250 starts as 100.
  m_dXFactor = std::clamp(ReadUserDouble("ScaleVal", "1.0"), 0.001, 100.0);
  AttachNumEdit(*this, m_XEdit, 941, kNoMinus, "%g");
  ShowValue(m_XEdit, m_dXFactor, &Plain());
  CheckDlgButton(921, m_bScaleText ? 1 : 0);
  if (m_bTwoFactors) {
    m_dYFactor = std::clamp(ReadUserDouble("ScaleValY", "1.0"), 0.001, 100.0);
    AttachNumEdit(*this, m_YEdit, 942, kNoMinus, "%g");
    ShowValue(m_YEdit, m_dYFactor, &Plain());
    // Both factors have to be set by now, since the two sizes are worked out from them.
    ShowSizes();
    SetUnitLabels(*this, {230, 231});
  }
  return TRUE;
}

void ScaleDlg::OnXLeft() {
  TakeValue(m_XEdit, m_dXFactor, 0.001, 100, &Plain());
  ShowSizes();
}

void ScaleDlg::OnYLeft() {
  // The message map names field 942 for both templates, but m_YEdit is attached only in the
  // two-factor one.
  if (!m_bTwoFactors) return;
  TakeValue(m_YEdit, m_dYFactor, 0.001, 100, &Plain());
  ShowSizes();
}

void ScaleDlg::OnOK() {
  if (!TakeOk(m_XEdit, m_dXFactor, 0.001, 100, &Plain())) return;
  // Both factors are taken before either is stored, so a refused Y leaves the settings as they
  // were.
  if (m_bTwoFactors && !TakeOk(m_YEdit, m_dYFactor, 0.001, 100, &Plain())) return;
  ShowSizes();
  WriteUserDouble("ScaleVal", "%g", m_dXFactor);
  if (m_bTwoFactors) WriteUserDouble("ScaleValY", "%g", m_dYFactor);
  m_bScaleText = IsDlgButtonChecked(921) ? 1 : 0;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(ScaleDlg, CParamDlg)
  ON_EN_KILLFOCUS(941, OnXLeft)
  ON_EN_KILLFOCUS(942, OnYLeft)
END_MESSAGE_MAP()

// COffsetDlg

COffsetDlg::COffsetDlg(CWnd* parent) : CParamDlg(189, parent) {
  // Read in the constructor and not in OnInitDialog, so the width and the show flag are there even
  // when the dialog is never opened.
  m_dWidth = ReadUserDouble("Offset Width", "0.5");
  m_bShow = GetProfileInt(Dialogs(), "OffsetDlgShow", 1);
}

BOOL COffsetDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  AttachNumEdit(*this, m_Edit, 941);
  ShowValue(m_Edit, m_dWidth);
  SetUnitLabels(*this, {230});
  CheckDlgButton(IDC_SHOW_DIALOG, m_bShow ? 1 : 0);
  return TRUE;
}

void COffsetDlg::OnWidthLeft() { TakeValue(m_Edit, m_dWidth, -10000, 10000); }

void COffsetDlg::OnOK() {
  if (!TakeOk(m_Edit, m_dWidth, -10000, 10000)) return;
  // An offset of nothing would make a copy on top of the element.
  if (std::fabs(m_dWidth) < 0.00001) m_dWidth = 0.00001;
  m_bShow = IsDlgButtonChecked(IDC_SHOW_DIALOG) ? 1 : 0;
  // Written after the zero check, so the stored width is the one the caller gets: 0 typed is
  // stored as 1e-05.
  WriteUserDouble("Offset Width", "%.9g", m_dWidth);
  // A 0 here lets later offset dialogs answer IDOK without opening; CTangentOffsetDlg reads the
  // same key for its check box.
  WriteProfileInt(Dialogs(), "OffsetDlgShow", m_bShow);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(COffsetDlg, CParamDlg)
  ON_EN_KILLFOCUS(941, OnWidthLeft)
END_MESSAGE_MAP()

// CArcFilletDlg and CTangentOffsetDlg

CArcFilletDlg::CArcFilletDlg(CWnd* parent) : CParamDlg(210, parent) {}

BOOL CArcFilletDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  ApplyText(*this, 901, m_strLabel);
  SetUnitLabels(*this, {230});
  AttachNumEdit(*this, m_Edit, 941);
  ShowValue(m_Edit, m_dRadius);
  CheckDlgButton(IDC_SHOW_PRESET, m_bShowPreset ? 1 : 0);
  return TRUE;
}

// The limits are members so that CTangentOffsetDlg can set its own and still use this handler and
// the base class's OnInitDialog.
void CArcFilletDlg::OnValueLeft() { TakeValue(m_Edit, m_dRadius, m_dMin, m_dMax); }

void CArcFilletDlg::OnOK() {
  if (!TakeOk(m_Edit, m_dRadius, m_dMin, m_dMax)) return;
  m_bShowPreset = IsDlgButtonChecked(IDC_SHOW_PRESET) ? 1 : 0;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CArcFilletDlg, CParamDlg)
  ON_EN_KILLFOCUS(941, OnValueLeft)
END_MESSAGE_MAP()

CTangentOffsetDlg::CTangentOffsetDlg(CWnd* parent) : CArcFilletDlg(parent) {
  m_dMin = 0;
  m_dMax = 1000;
  // Set before the base class's OnInitDialog runs, which then shows the remembered radius and
  // check box in the fillet controls.
  m_dRadius = ReadUserDouble("Tangent Offset Width", "0.0");
  m_bShowPreset = GetProfileInt(Dialogs(), "OffsetDlgShow", 1);
}

// Repeats the base class's steps instead of calling it, so that both settings are stored before
// the dialog closes. The radius goes out with three significant digits: 1000 is written as 1e+03,
// which reads back as 1000.
void CTangentOffsetDlg::OnOK() {
  if (!TakeOk(m_Edit, m_dRadius, m_dMin, m_dMax)) return;
  m_bShowPreset = IsDlgButtonChecked(IDC_SHOW_PRESET) ? 1 : 0;
  WriteUserDouble("Tangent Offset Width", "%.3g", m_dRadius);
  WriteProfileInt(Dialogs(), "OffsetDlgShow", m_bShowPreset);
  EndDialog(IDOK);
}

// CSetLenDlg

CSetLenDlg::CSetLenDlg(CWnd* parent) : CParamDlg(1201, parent) {}

void CSetLenDlg::ShowFields() {
  ShowValue(m_Edit, m_dLength);
  SetDlgItemText(202, m_strCurrent);
  SetUnitLabels(*this, {230, 231});
}

BOOL CSetLenDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  AttachNumEdit(*this, m_Edit, 941, kNoMinus);
  ShowFields();
  return TRUE;
}

void CSetLenDlg::OnLengthLeft() {
  // The fields are written again only when the value really changed. A length of 0 is taken as
  // 0.00001.
  if (TakeValue(m_Edit, m_dLength, 0.00001, 3.3e38) == Take::changed) ShowFields();
}

void CSetLenDlg::OnOK() {
  if (!TakeOk(m_Edit, m_dLength, 0.00001, 3.3e38)) return;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CSetLenDlg, CParamDlg)
  ON_EN_KILLFOCUS(941, OnLengthLeft)
END_MESSAGE_MAP()

// CPtAtDistDlg

CPtAtDistDlg::CPtAtDistDlg(CWnd* parent, double elementLength, short elementKind)
    : CParamDlg(1206, parent), m_dLength(elementLength), m_nKind(elementKind) {}

void CPtAtDistDlg::UpdateCaption() {
  // Kinds 2 and 4 get a wording of their own; in the other one the ampersand marks the keyboard
  // shortcut.
  const char* prefix = (m_nKind == 2 || m_nKind == 4) ? "Create new points every " : "&Add multiple points every ";
  CString caption;
  caption.Format("%s%g %s", prefix, Units().InchesTo(m_dDistance), Units().UnitName().c_str());
  SetDlgItemText(921, caption);
}

BOOL CPtAtDistDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  AttachNumEdit(*this, m_DistEdit, 941, kNoMinus, "%g");
  AttachNumEdit(*this, m_PctEdit, 942, kNoMinus, "%.5f");
  // The percent decides when no usable distance was given, that is, one past the end or not above
  // zero. Length 20 and 25 percent give 5.
  if (m_dDistance > m_dLength || (!(m_dDistance > 0) && m_dLength > 0 && m_dPercent > 0))
    m_dDistance = m_dLength * m_dPercent / 100;
  ShowValue(m_DistEdit, m_dDistance);
  // From here the distance leads and the percent follows: 8 along a length of 20 shows 40. The
  // test on the length avoids a division by zero.
  if (m_dDistance > 0 && m_dLength > 0) m_dPercent = m_dDistance / m_dLength * 100;
  ShowValue(m_PctEdit, m_dPercent, &Plain());
  SetDlgItemText(903, Format("%g Total", Units().InchesTo(m_dLength)));
  SetUnitLabels(*this, {341});
  UpdateCaption();
  CheckDlgButton(921, m_bMultiple ? 1 : 0);
  CheckDlgButton(1144, m_bFromStart ? 1 : 0);
  CheckDlgButton(1145, m_bFromEnd ? 1 : 0);
  // Starting from both ends excludes multiple points, the same rule the two click handlers keep.
  if (CWnd* multiple = GetDlgItem(921)) multiple->EnableWindow(!(m_bFromStart && m_bFromEnd));
  return TRUE;
}

void CPtAtDistDlg::OnDistanceLeft() {
  if (!TakeOk(m_DistEdit, m_dDistance, 0, m_dLength)) return;
  // For an element of no length the percent stays as it was, since it cannot be worked out.
  if (m_dLength > 0) m_dPercent = m_dDistance * 100 / m_dLength;
  ShowValue(m_PctEdit, m_dPercent, &Plain());
  UpdateCaption();
}

void CPtAtDistDlg::OnPercentLeft() {
  if (!TakeOk(m_PctEdit, m_dPercent, 0, 100, &Plain())) return;
  // Shown again so that the limited number replaces the typed one: 150 becomes 100.00000, and with
  // a length of 20 the distance becomes 20.
  ShowValue(m_PctEdit, m_dPercent, &Plain());
  m_dDistance = m_dPercent / 100 * m_dLength;
  ShowValue(m_DistEdit, m_dDistance);
  UpdateCaption();
}

void CPtAtDistDlg::ReadChecks() {
  m_bMultiple = IsDlgButtonChecked(921) ? 1 : 0;
  m_bFromStart = IsDlgButtonChecked(1144) ? 1 : 0;
  m_bFromEnd = IsDlgButtonChecked(1145) ? 1 : 0;
}

// Runs after the box has already changed. Switching the start off turns the end on and frees the
// multiple box; switching it on beside the end clears and disables that box. The cleared check
// does not come back when the box is freed.
void CPtAtDistDlg::OnFromStart() {
  CWnd* multiple = GetDlgItem(921);
  const bool start = IsDlgButtonChecked(1144) != 0, end = IsDlgButtonChecked(1145) != 0;
  if (!start) {
    // At least one end is always measured from.
    CheckDlgButton(1145, 1);
    if (multiple) multiple->EnableWindow(TRUE);
  } else if (end) {
    CheckDlgButton(921, 0);
    if (multiple) multiple->EnableWindow(FALSE);
  }
  // Read last, because the lines above may have changed other boxes.
  ReadChecks();
}

// The mirror of OnFromStart; the two have to be changed together.
void CPtAtDistDlg::OnFromEnd() {
  CWnd* multiple = GetDlgItem(921);
  const bool start = IsDlgButtonChecked(1144) != 0, end = IsDlgButtonChecked(1145) != 0;
  if (!end) {
    CheckDlgButton(1144, 1);
    if (multiple) multiple->EnableWindow(TRUE);
  } else if (start) {
    CheckDlgButton(921, 0);
    if (multiple) multiple->EnableWindow(FALSE);
  }
  ReadChecks();
}

void CPtAtDistDlg::OnOK() {
  if (!TakeOk(m_DistEdit, m_dDistance, 0, m_dLength)) return;
  ReadChecks();
  // A distance of zero adds no point, so the caller is told the dialog was cancelled even though
  // OK was pressed.
  EndDialog(m_dDistance == 0 ? IDCANCEL : IDOK);
}

BEGIN_MESSAGE_MAP(CPtAtDistDlg, CParamDlg)
  ON_EN_KILLFOCUS(941, OnDistanceLeft)
  ON_EN_KILLFOCUS(942, OnPercentLeft)
  ON_BN_CLICKED(1144, OnFromStart)
  ON_BN_CLICKED(1145, OnFromEnd)
END_MESSAGE_MAP()

// CDupOffsetDlg

CDupOffsetDlg::CDupOffsetDlg(CWnd* parent) : CDialog(270, parent) { m_strUnit = Units().AbbrUnitName(); }

// Covers the counts, spacings and angle in both directions. The single-copy X and Y are left out,
// since their edits are handled by ShowValue and TakeOk.
void CDupOffsetDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1078, m_nRows);
  DDX_Text(dx, 1079, m_nColumns);
  DDX_Text(dx, 1085, m_dRowSpacing);
  DDX_Text(dx, 1086, m_dColSpacing);
  DDX_Text(dx, 1083, m_dAngle);
  DDX_Text(dx, 1084, m_nCopies);
}

void CDupOffsetDlg::Enable(std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(on);
}

BOOL CDupOffsetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  AttachNumEdit(*this, m_XEdit, 1074);
  AttachNumEdit(*this, m_YEdit, 1076);
  // The dialog opens on the single copy, so the array and polar fields are off and, at the end, OK
  // is on.
  Enable({1078, 1079, 1085, 1086, 1083, 1084}, false);
  for (int id : {1075, 1077, 1087, 1088}) SetDlgItemText(id, m_strUnit);
  CheckRadioButton(1080, 1082, 1080);
  ShowValue(m_XEdit, m_dX);
  ShowValue(m_YEdit, m_dY);
  // The two counts of the array and the number of copies take three characters, so 999 is the most
  // that can be typed.
  for (int id : {1078, 1079, 1084})
    if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(id))) e->LimitText(3);
  CheckDlgButton(IDC_SHOW_PRESET, m_bShowPreset ? 1 : 0);
  Enable({IDOK}, true);
  return TRUE;
}

namespace {
// The number in a field as it stands, without the exchange's messages while typing.
double FieldNumber(CWnd& dlg, int id) {
  CString s;
  if (CWnd* c = dlg.GetDlgItem(id)) c->GetWindowText(s);
  return cformat::Atof(s);
}
}  // namespace

void CDupOffsetDlg::ArrayRule() {
  const int rows = static_cast<int>(FieldNumber(*this, 1078)), cols = static_cast<int>(FieldNumber(*this, 1079));
  // The product must exceed the original alone: 1 by 2 and 2 by 1 pass, 1 by 1 and 0 by 5 do not.
  Enable({IDOK}, (rows > 0 && cols > 1) || (rows > 1 && cols > 0));
}

void CDupOffsetDlg::PolarRule() {
  const int copies = static_cast<int>(FieldNumber(*this, 1084));
  // Needs two copies or more and an angle other than zero; 4 copies at 90 degrees pass.
  Enable({IDOK}, copies >= 2 && FieldNumber(*this, 1083) != 0);
}

void CDupOffsetDlg::OnOneCopy() {
  Enable({1074, 1076}, true);
  Enable({1078, 1079, 1085, 1086}, false);
  m_bArray = m_bPolar = 0;
  Enable({IDOK}, true);
}

void CDupOffsetDlg::OnArray() {
  Enable({1074, 1076, 1083, 1084}, false);
  Enable({1078, 1079, 1085, 1086}, true);
  if (auto* rows = dynamic_cast<CEdit*>(GetDlgItem(1078))) {
    rows->SetFocus();
    // Selects the whole count, so typing replaces it.
    rows->SetSel(0, -1);
  }
  m_bArray = 1;
  m_bPolar = 0;
  // Checked at once, since the counts already in the fields may not be enough.
  ArrayRule();
}

void CDupOffsetDlg::OnPolar() {
  Enable({1078, 1079, 1085, 1086}, false);
  Enable({1083, 1084}, true);
  if (CWnd* a = GetDlgItem(1083)) a->SetFocus();
  m_bPolar = 1;
  m_bArray = 0;
  PolarRule();
}

void CDupOffsetDlg::OnArrayChange() {
  // The flag test keeps these fields from switching OK while another mode is chosen; the copies
  // and angle handlers test theirs likewise.
  if (m_bArray) ArrayRule();
}

void CDupOffsetDlg::OnCopiesChange() {
  if (m_bPolar) PolarRule();
}

void CDupOffsetDlg::OnAngleChange() {
  const double a = FieldNumber(*this, 1083);
  // Checked on each change of the text: 400 is replaced by 0.0, and PolarRule then reads the field
  // afresh and turns OK off.
  if (a < -360 || a > 360) {
    m_dAngle = 0;
    SetDlgItemText(1083, "0.0");
  }
  if (m_bPolar) PolarRule();
}

void CDupOffsetDlg::OnXLeft() { TakeValue(m_XEdit, m_dX, -1000000, 1000000); }
void CDupOffsetDlg::OnYLeft() { TakeValue(m_YEdit, m_dY, -1000000, 1000000); }
void CDupOffsetDlg::OnPreset() { m_bShowPreset = IsDlgButtonChecked(IDC_SHOW_PRESET) ? 1 : 0; }

void CDupOffsetDlg::OnOK() {
  if (!TakeOk(m_XEdit, m_dX, -1000000, 1000000) || !TakeOk(m_YEdit, m_dY, -1000000, 1000000)) return;
  if (!UpdateData(TRUE)) return;
  OnPreset();
  // The spacings were typed in the user's unit and become inches only here. This has to follow
  // UpdateData, which overwrites both members with the field contents.
  m_dRowSpacing = Units().InchesFrom(m_dRowSpacing);
  m_dColSpacing = Units().InchesFrom(m_dColSpacing);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CDupOffsetDlg, CDialog)
  ON_BN_CLICKED(1080, OnOneCopy)
  ON_BN_CLICKED(1081, OnArray)
  ON_BN_CLICKED(1082, OnPolar)
  ON_EN_CHANGE(1078, OnArrayChange)
  ON_EN_CHANGE(1079, OnArrayChange)
  ON_EN_CHANGE(1085, OnArrayChange)
  ON_EN_CHANGE(1086, OnArrayChange)
  ON_EN_CHANGE(1084, OnCopiesChange)
  ON_EN_CHANGE(1083, OnAngleChange)
  ON_EN_KILLFOCUS(1074, OnXLeft)
  ON_EN_KILLFOCUS(1076, OnYLeft)
  ON_BN_CLICKED(IDC_SHOW_PRESET, OnPreset)
END_MESSAGE_MAP()

// CMeasDlg

CMeasDlg::CMeasDlg(const point2d& start, const point2d& end, CView* view)
    : CPosEDlg(1302, nullptr, true), m_Start(start), m_End(end), m_pView(view) {
  CWnd* viewWnd = view ? view->GetViewWnd() : nullptr;
  CWnd* frame = viewWnd ? viewWnd->GetParentFrame() : nullptr;
  // Works out the numbers before there is a window; UpdateInfo skips the fields for now, and
  // OnInitDialog fills them during Create.
  UpdateInfo(end);
  // The view's frame is the parent if there is one, else the view window; without a view the bar
  // has no parent.
  Create(1302, frame ? frame : viewWnd);
  // Shown without activation, so the window in use keeps the keyboard.
  ShowWindow(SW_SHOWNOACTIVATE);
}

CMeasDlg::~CMeasDlg() { DestroyWindow(); }

BOOL CMeasDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  SetUnitLabels(*this, {230, 231, 232, 233, 344});
  UpdateTextFields();
  CWnd* viewWnd = m_pView ? m_pView->GetViewWnd() : nullptr;
  if (viewWnd && m_nLeft == 0 && m_nTop == 0) {
    // Nowhere remembered: at the view's left edge, its bottom on the view's bottom.
    CRect client, mine;
    viewWnd->GetClientRect(&client);
    GetWindowRect(&mine);
    // With a client height of 600 and a bar 80 high the top lands at 520, which is then turned
    // into screen coordinates for SetWindowPos.
    CPoint at(client.left, client.bottom - (mine.bottom - mine.top));
    viewWnd->ClientToScreen(&at);
    SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

void CMeasDlg::UpdateInfo(const point2d& end) {
  m_End = end;
  m_dLength = m_Start.DistanceTo(m_End);
  // The deltas lose their sign, while the angle below keeps the direction within -180 to 180
  // degrees. From (0, 0) to (3, 4) this gives 3, 4, a length of 5 and 53.13 degrees.
  m_dDeltaX = std::fabs(m_End.x - m_Start.x);
  m_dDeltaY = std::fabs(m_End.y - m_Start.y);
  m_dAngle = (m_End == m_Start) ? 0.0 : std::atan2(m_End.y - m_Start.y, m_End.x - m_Start.x) * 57.29577951308;
  if (GetWidget()) UpdateTextFields();
}

void CMeasDlg::UpdateTextFields() {
  SetDlgItemText(1375, Format("%.3f", Units().InchesTo(m_dDeltaX)));
  SetDlgItemText(1376, Format("%.3f", Units().InchesTo(m_dDeltaY)));
  SetDlgItemText(1378, Format("%.3f", Units().InchesTo(m_dLength)));
  // The degree sign of the ANSI code page.
  SetDlgItemText(1379, Format("%.2f", m_dAngle) + CString(static_cast<char>(0xB0)));
}

BEGIN_MESSAGE_MAP(CMeasDlg, CPosEDlg)
END_MESSAGE_MAP()

namespace {
// The measuring tool of the project views gets its bar from here.
struct MeasDlgMaker {
  MeasDlgMaker() {
    CViewWnd::SetMeasDlgFactory([](CViewWnd* wnd, const point2d& a, const point2d& b) -> CMeasDlgBase* {
      // The caller receives the new bar as a plain pointer, and no copy of it is kept here. A
      // missing view window gives a bar without a view.
      return new CMeasDlg(a, b, wnd ? wnd->GetView() : nullptr);
    });
  }
};
// Exists for its constructor, which registers the factory during static initialisation.
const MeasDlgMaker measDlgMaker;
}  // namespace
