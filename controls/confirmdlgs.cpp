/*
 * Runs the small modal dialogs that ask for a confirmation or a few parameters before an editing
 * command goes on. The parameter dialogs load the user's saved settings when they are built or
 * opened, clamp the numbers, and write the settings back in OnOK once the fields pass. Results
 * stay in public members for the caller to read after the dialog closes. Click and focus-loss
 * handlers reread the controls while a dialog is open, so members can change before OK. The
 * confirmation and the quota dialog save no settings here.
 */
#include "controls/confirmdlgs.h"

#include <algorithm>
#include <cmath>

#include "controls/angles.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/qt/ddx.h"

using namespace paramdlg;

namespace {
// Units fixed to inches, for numbers that are not lengths, such as a percentage. Passing them to
// the field helpers keeps the user's unit from scaling the number.
CUnits& Plain() {
  static CUnits plain;
  plain.m_nType = CUnits::INCHES;
  return plain;
}
using angles::kTurn;
}  // namespace

// CConfirmDlg

CConfirmDlg::CConfirmDlg(CWnd* parent, bool library) : CParamDlg(209, parent), m_bLibrary(library) {}

BOOL CConfirmDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  if (m_bLibrary) {
    SetDlgItemText(901, "Exit without saving Library?");
    // The hidden box is still set below, so OnOK reads back the value the caller put in
    // m_bDontShow.
    if (CWnd* check = GetDlgItem(921)) check->ShowWindow(SW_HIDE);
  }
  CheckDlgButton(921, m_bDontShow ? 1 : 0);
  return TRUE;
}

void CConfirmDlg::OnOK() {
  m_bDontShow = IsDlgButtonChecked(921) ? 1 : 0;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CConfirmDlg, CParamDlg)
END_MESSAGE_MAP()

// CBreakPatternDlg

CBreakPatternDlg::CBreakPatternDlg(CWnd* parent, const CString& name) : CParamDlg(1204, parent), m_strName(name) {
  // Any nonzero setting becomes 1. OnInitDialog adds m_nPerimeter to 971, so a larger value would
  // point past the radio pair.
  m_bRemove = ReadUserInt("remove entities on copy new part", 0) ? 1 : 0;
  m_nPerimeter = ReadUserInt("use box perim on copy to new part", 1) ? 1 : 0;
}

BOOL CBreakPatternDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  CheckRadioButton(971, 972, 971 + m_nPerimeter);
  CheckDlgButton(921, m_bRemove);
  SetDlgItemText(941, m_strName);
  // The focus is set by hand, so the method returns FALSE; TRUE would let the dialog move it to
  // the first control.
  if (CWnd* e = GetDlgItem(941)) e->SetFocus();
  ShowWindow(SW_SHOWNOACTIVATE);
  return FALSE;
}

void CBreakPatternDlg::OnOK() {
  GetDlgItemText(941, m_strName);
  // A longer name is cut without a message: 85 characters lose their last 6.
  if (m_strName.GetLength() > 79) m_strName = m_strName.Left(79);
  m_nPerimeter = IsDlgButtonChecked(972) ? 1 : 0;
  m_bRemove = IsDlgButtonChecked(921) ? 1 : 0;
  WriteUserInt("remove entities on copy new part", m_bRemove);
  WriteUserInt("use box perim on copy to new part", m_nPerimeter);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CBreakPatternDlg, CParamDlg)
END_MESSAGE_MAP()

// CDartRotDlg

CDartRotDlg::CDartRotDlg(CWnd* parent) : CParamDlg(214, parent) {
  // The limits match those in TakeBoth, so a damaged setting cannot open the dialog with a value
  // that OK would refuse. A saved percentage of 250 opens as 100, and 0 opens as 0.5.
  m_dPercent = std::clamp(ReadUserDouble("DartRotPercent", "50.0"), 0.5, 100.0);
  m_dBackoff = std::clamp(ReadUserDouble("DartRotBackoff", "1.0"), 0.0, 1000.0);
}

BOOL CDartRotDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  AttachNumEdit(*this, m_Percent, 1024, kNoMinus);
  AttachNumEdit(*this, m_Backoff, 1025, kNoMinus);
  ShowValue(m_Backoff, m_dBackoff);
  ShowValue(m_Percent, m_dPercent, &Plain());
  SetUnitLabels(*this, {230});
  return TRUE;
}

// Stops at the first refused field, so the backoff is not read while the percentage is bad. A good
// percentage is already stored when the backoff is refused.
bool CDartRotDlg::TakeBoth() {
  return TakeOk(m_Percent, m_dPercent, 0.5, 100, &Plain()) && TakeOk(m_Backoff, m_dBackoff, 0, 1000);
}

void CDartRotDlg::OnLeave() { TakeBoth(); }

void CDartRotDlg::OnOK() {
  if (!TakeBoth()) return;
  // Settings keep three decimals while the caller gets the member unrounded: 1.23456 is saved as
  // 1.235.
  WriteUserDouble("DartRotBackoff", "%.3f", m_dBackoff);
  WriteUserDouble("DartRotPercent", "%.3f", m_dPercent);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CDartRotDlg, CParamDlg)
  ON_EN_KILLFOCUS(1024, OnLeave)
  ON_EN_KILLFOCUS(1025, OnLeave)
END_MESSAGE_MAP()

// CPleatDlg

CPleatDlg::CPleatDlg(CWnd* parent) : CParamDlg(1123, parent) {
  m_nStyle = ReadUserInt("PleatStyle", 1) ? 1 : 0;
  m_nFold = ReadUserInt("PleatFoldStyle", 1) ? 1 : 0;
  m_dStartWidth = std::clamp(ReadUserDouble("PleatStartWidth", "0.0"), 0.0, 10000.0);
  m_dEndWidth = std::clamp(ReadUserDouble("PleatEndWidth", "0.0"), 0.0, 10000.0);
}

// The fold direction applies to the knife style only, so both buttons are greyed for a box pleat.
// It works from m_nStyle, which must be up to date before the call.
void CPleatDlg::EnableFold() {
  for (int id : {975, 976})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(m_nStyle == 1);
}

BOOL CPleatDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  AttachNumEdit(*this, m_Start, 941, kNoMinus);
  AttachNumEdit(*this, m_End, 942, kNoMinus);
  ShowValue(m_Start, m_dStartWidth);
  ShowValue(m_End, m_dEndWidth);
  SetUnitLabels(*this, {230, 231});
  CheckRadioButton(973, 974, 973 + m_nStyle);
  CheckRadioButton(975, 976, 975 + m_nFold);
  EnableFold();
  return TRUE;
}

void CPleatDlg::ReadControls() {
  const int style = IsDlgButtonChecked(974) ? 1 : 0;
  if (style != m_nStyle) {
    m_nStyle = style;
    EnableFold();
  }
  m_nFold = IsDlgButtonChecked(976) ? 1 : 0;
  // The results are ignored here, so a bad entry does not hold the user in the field; OnOK checks
  // both widths again and stays open if one fails.
  TakeValue(m_Start, m_dStartWidth, 0, 10000);
  TakeValue(m_End, m_dEndWidth, 0, 10000);
}

void CPleatDlg::OnOK() {
  // Both widths are checked before anything is saved, so a refusal leaves the settings as they
  // were.
  if (!TakeOk(m_Start, m_dStartWidth, 0, 10000) || !TakeOk(m_End, m_dEndWidth, 0, 10000)) return;
  m_nStyle = IsDlgButtonChecked(974) ? 1 : 0;
  m_nFold = IsDlgButtonChecked(976) ? 1 : 0;
  WriteUserInt("PleatStyle", m_nStyle);
  WriteUserInt("PleatFoldStyle", m_nFold);
  WriteUserDouble("PleatStartWidth", "%0.3f", m_dStartWidth);
  WriteUserDouble("PleatEndWidth", "%0.3f", m_dEndWidth);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CPleatDlg, CParamDlg)
  ON_BN_CLICKED(973, ReadControls)
  ON_BN_CLICKED(974, ReadControls)
  ON_EN_KILLFOCUS(941, ReadControls)
  ON_EN_KILLFOCUS(942, ReadControls)
END_MESSAGE_MAP()

// CSlashDlg

CSlashDlg::CSlashDlg(CWnd* parent, bool degreesAllowed) : CParamDlg(399, parent), m_bDegreesAllowed(degreesAllowed) {
  m_dSpread = std::clamp(ReadUserDouble("Slash Dist", "1.0"), 0.0, 10000.0);
  // The angle is saved in radians. The default is 30 degrees, which 30 * kTurn / 360 turns into
  // about 0.523599.
  m_dRotAngle = std::clamp(ReadUserDouble("Slash Rot Deg", cformat::Format("%f", 30 * kTurn / 360).c_str()), 0.0, kTurn);
  m_dRotDist = std::clamp(ReadUserDouble("Slash Rot Dist", "1.0"), 0.0, 10000.0);
  m_dRotation = m_dRotAngle;
}

BOOL CSlashDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  AttachNumEdit(*this, m_SpreadEdit, 941, kNoMinus);
  AttachNumEdit(*this, m_AngleEdit, 942, kNoMinus | kDegrees);
  AttachNumEdit(*this, m_DistEdit, 943, kNoMinus);
  // One number holds four choices: bit 0 spread, bit 1 rotate, bit 2 distance mode, bit 3 move
  // right. A value of 6 means rotate by distance without spreading; the default 1 means spread
  // only.
  const int bits = ReadUserInt("Slash Settings", 1);
  m_bSpread = bits & 1;
  m_bRotate = (bits >> 1) & 1;
  m_nRotateMode = (bits >> 2) & 1;
  m_bMoveRight = (bits >> 3) & 1;
  if (!m_bDegreesAllowed) m_nRotateMode = 1;
  ShowValue(m_SpreadEdit, m_dSpread);
  ShowValue(m_AngleEdit, m_dRotAngle);
  ShowValue(m_DistEdit, m_dRotDist);
  SetUnitLabels(*this, {230, 231});
  SetDlgItemText(1018, m_strLabel);
  CheckDlgButton(921, m_bSpread);
  CheckDlgButton(922, m_bRotate);
  CheckRadioButton(971, 972, 971 + m_nRotateMode);
  CheckDlgButton(923, m_bMoveRight);
  // Must follow the filling of the controls, because it reads the flags back from them. It also
  // sets m_dRotation for the current mode and greys what does not apply.
  ReadControls();
  return TRUE;
}

// Brings the members and the enabled states in line with the controls after a click or a left
// field. Only the field of the active rotate mode is read, and its value becomes m_dRotation.
void CSlashDlg::ReadControls() {
  m_bSpread = IsDlgButtonChecked(921) ? 1 : 0;
  m_bRotate = IsDlgButtonChecked(922) ? 1 : 0;
  m_nRotateMode = (IsDlgButtonChecked(972) || !m_bDegreesAllowed) ? 1 : 0;
  m_bMoveRight = IsDlgButtonChecked(923) ? 1 : 0;
  TakeValue(m_SpreadEdit, m_dSpread, 0, 10000);
  if (m_nRotateMode == 0) {
    TakeValue(m_AngleEdit, m_dRotAngle, 0, kTurn);
    m_dRotation = m_dRotAngle;
  } else {
    TakeValue(m_DistEdit, m_dRotDist, 0, 10000);
    m_dRotation = m_dRotDist;
  }
  auto enable = [this](int id, bool on) {
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(on);
  };
  enable(941, m_bSpread);
  enable(942, m_bRotate && m_nRotateMode == 0);
  enable(943, m_bRotate && m_nRotateMode == 1);
  enable(971, m_bRotate && m_bDegreesAllowed);
  enable(972, m_bRotate);
  // With neither spread nor rotate there is nothing to do, so OK is disabled.
  enable(IDOK, m_bSpread || m_bRotate);
}

// Checks all three fields, even those greyed for the current mode, since OnOK saves all three.
bool CSlashDlg::TakeFields() {
  return TakeOk(m_SpreadEdit, m_dSpread, 0, 10000) && TakeOk(m_AngleEdit, m_dRotAngle, 0, kTurn) &&
         TakeOk(m_DistEdit, m_dRotDist, 0, 10000);
}

void CSlashDlg::OnOK() {
  if (!TakeFields()) return;
  m_bSpread = IsDlgButtonChecked(921) ? 1 : 0;
  m_bRotate = IsDlgButtonChecked(922) ? 1 : 0;
  m_nRotateMode = (IsDlgButtonChecked(972) || !m_bDegreesAllowed) ? 1 : 0;
  m_bMoveRight = IsDlgButtonChecked(923) ? 1 : 0;
  // Packs the flags in the bit order OnInitDialog unpacks. Move right, distance mode and spread
  // without rotate give 8 + 4 + 0 + 1 = 13.
  WriteUserInt("Slash Settings", m_bMoveRight * 8 + m_nRotateMode * 4 + m_bRotate * 2 + m_bSpread);
  WriteUserDouble("Slash Dist", "%.3f", m_dSpread);
  WriteUserDouble("Slash Rot Deg", "%f", m_dRotAngle);
  WriteUserDouble("Slash Rot Dist", "%.3f", m_dRotDist);
  // Run again so that m_dRotation takes the value just accepted for the chosen mode.
  ReadControls();
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CSlashDlg, CParamDlg)
  ON_BN_CLICKED(921, ReadControls)
  ON_BN_CLICKED(922, ReadControls)
  ON_BN_CLICKED(971, ReadControls)
  ON_BN_CLICKED(972, ReadControls)
  ON_EN_KILLFOCUS(941, ReadControls)
  ON_EN_KILLFOCUS(942, ReadControls)
  ON_EN_KILLFOCUS(943, ReadControls)
END_MESSAGE_MAP()

// CFillQuotaDlg

CFillQuotaDlg::CFillQuotaDlg(CWnd* parent) : CDialog(5, parent) {}

void CFillQuotaDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 941, m_nCount); }

BOOL CFillQuotaDlg::OnInitDialog() {
  AttachNumEdit(*this, m_Edit, 941, kNoMinus | kNoDecimal);
  CDialog::OnInitDialog();
  CString count;
  count.Format("%d", m_nCount);
  SetDlgItemText(941, count);
  m_Edit.SetFocus();
  // Selects the whole count so that typing replaces it.
  m_Edit.SetSel(0, -1);
  return FALSE;
}

void CFillQuotaDlg::OnLeave() {
  CString s;
  m_Edit.GetWindowText(s);
  if (!IsNumberText(s)) return;  // the integer check on OK tells the user
  CString whole;
  // Drops the fraction towards zero, so 12.7 becomes 12. The clamp comes before the cast because
  // converting a double outside the int range is undefined; 5000000000 becomes 2147483647.
  whole.Format("%d", static_cast<int>(std::clamp(std::trunc(cformat::Atof(s)), -2147483647.0, 2147483647.0)));
  SetDlgItemText(941, whole);
}

BEGIN_MESSAGE_MAP(CFillQuotaDlg, CDialog)
  ON_EN_KILLFOCUS(941, OnLeave)
END_MESSAGE_MAP()
