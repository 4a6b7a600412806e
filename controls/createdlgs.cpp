/*
 * Drives the dialogs that create or edit buttons, darts, points, texts and notches, or ask for an
 * arc type, a font or a name. Those given an entity pointer copy its state into members or fields,
 * let the user edit it, and write it back through the entity's setters. Lengths belong in inches:
 * dialogs using data exchange convert their members by hand around it, while the number fields go
 * through the shared Show and Take helpers. The point and notch dialogs change their entity as
 * soon as an edited field is left, not just on OK; the button, dart and text dialogs wait for OK.
 */
#include "controls/createdlgs.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include "controls/angles.h"
#include "controls/notchdlgs.h"
#include "entities/buttons.h"
#include "entities/edart.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "model/units.h"
#include "platform/document.h"
#include "platform/msgbox.h"
#include "platform/qt/ddx.h"

using namespace paramdlg;

// CArcTypeDlg

CArcTypeDlg::CArcTypeDlg(CWnd* parent) : CParamDlg(1111, parent) {}

BOOL CArcTypeDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  CheckRadioButton(971, 974, 971 + m_nArcType);
  return TRUE;
}

void CArcTypeDlg::OnOK() {
  // The result is 0 when no button is checked, and the earlier type is then kept. Button 973 gives
  // type 2.
  const int id = GetCheckedRadioButton(971, 974);
  if (id) m_nArcType = id - 971;
  CParamDlg::OnOK();
}

BEGIN_MESSAGE_MAP(CArcTypeDlg, CParamDlg)
END_MESSAGE_MAP()

// NewButtonDlg

NewButtonDlg::NewButtonDlg(CView* view, ColorDC* dc, EButtons* buttons)
    : CParamDlg(149, view ? view->GetViewWnd() : nullptr), m_pView(view), m_pDC(dc), m_pButtons(buttons) {
  // Without a button entity the members keep their defaults. ToUserUnit below converts either set,
  // so the defaults must be in inches too.
  if (m_pButtons) {
    m_nCount = m_pButtons->GetNumButtons();
    m_dStart = m_pButtons->GetDistanceFromStart();
    m_dEnd = m_pButtons->GetDistanceFromEnd();
    m_nPlotType = static_cast<int>(m_pButtons->GetPlotType());
    m_nStyle = static_cast<int>(m_pButtons->GetButtonStyle());
    m_dRadius = m_pButtons->GetBtnRadius();
    m_dLength = m_pButtons->GetBtnLength();
  }
  ToUserUnit();
}

// Undoes ToUserUnit. The two must alternate, because the members carry no mark of their unit: with
// centimetres, converting 1 inch twice would give 6.45 instead of 2.54. m_dElemLength is left out
// of both and stays in inches.
void NewButtonDlg::ToInches() {
  m_dStart = Units().InchesFrom(m_dStart);
  m_dEnd = Units().InchesFrom(m_dEnd);
  m_dRadius = Units().InchesFrom(m_dRadius);
  m_dLength = Units().InchesFrom(m_dLength);
}

void NewButtonDlg::ToUserUnit() {
  m_dStart = Units().InchesTo(m_dStart);
  m_dEnd = Units().InchesTo(m_dEnd);
  m_dRadius = Units().InchesTo(m_dRadius);
  m_dLength = Units().InchesTo(m_dLength);
}

// Runs with the four lengths in the user's unit. Each DDX_Radio names the first button of its
// group and exchanges a zero-based index, so 1101 to 1103 stand for styles 0 to 2.
void NewButtonDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1001, m_nCount);
  DDX_Text(dx, 1097, m_dStart);
  DDX_Text(dx, 1098, m_dEnd);
  DDX_Radio(dx, 1099, m_nPlotType);
  DDX_Radio(dx, 1101, m_nStyle);
  DDX_Text(dx, 1106, m_dRadius);
  DDX_Text(dx, 1107, m_dLength);
}

// Style 1 uses the radius and style 2 the length; style 0 uses neither.
void NewButtonDlg::EnableSizeFields() {
  if (CWnd* r = GetDlgItem(1106)) r->EnableWindow(m_nStyle == 1);
  if (CWnd* l = GetDlgItem(1107)) l->EnableWindow(m_nStyle == 2);
}

BOOL NewButtonDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  // The constructor does not fill m_dElemLength, so the caller must set it in inches before
  // opening the dialog. OnOK measures the distances against it.
  SetDlgItemText(1003, Format("%.3f", Units().InchesTo(m_dElemLength)));
  SetUnitLabels(*this, {901, 902, 903, 1104, 1105});
  AttachNumEdit(*this, m_RadiusEdit, 1106, kNoMinus);
  AttachNumEdit(*this, m_LengthEdit, 1107, kNoMinus);
  UpdateData(FALSE);
  EnableSizeFields();
  return TRUE;
}

// Gives the sizes the new style does not use their half-inch value again: the length for style 1,
// the radius for style 2, both for style 0. The half inch is converted first because the members
// are in the user's unit at this point. If a field cannot be read, nothing changes.
void NewButtonDlg::OnStyle() {
  if (!UpdateData(TRUE)) return;
  const double half = Units().InchesTo(0.5);
  if (m_nStyle == 0 || m_nStyle == 2) m_dRadius = half;
  if (m_nStyle == 0 || m_nStyle == 1) m_dLength = half;
  EnableSizeFields();
  UpdateData(FALSE);
}

void NewButtonDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Converted before the checks because the element length and the 0.01 limit are in inches. Only
  // the figures in the messages go back to the user's unit.
  ToInches();
  const double len = m_dElemLength;
  CString msg;
  if (m_dStart > len) {
    msg = "Specified Distance from Start exceeds total element length";
  } else if (m_dEnd > len) {
    msg = "Specified Distance from End exceeds total element length";
  } else if (!(len > m_dStart + m_dEnd)) {
    msg = "There is no space left between specified Distance from Start and Distance from End\n"
          "See Total Element Length value";
  } else if (m_dRadius < 0.01) {
    msg.Format("The radius for circle style buttons must be at least %.3f %s", Units().InchesTo(0.01),
               Units().AbbrUnitName().c_str());
  } else if (m_dRadius > len / 2) {
    msg.Format("The radius for circle style buttons must not exceed half of the element length (%.3f %s)",
               Units().InchesTo(len / 2), Units().AbbrUnitName().c_str());
  }
  if (!msg.IsEmpty()) {
    AfxMessageBox(msg, MB_OK);
    // The dialog stays open, so the members return to the user's unit; otherwise the next exchange
    // would show inches in fields labelled with another unit.
    ToUserUnit();
    return;
  }
  // With no buttons the distances have no meaning and are stored as zero.
  if (m_nCount == 0) m_dStart = m_dEnd = 0;
  if (m_pButtons) {
    m_pButtons->SetNumButtons(m_nCount);
    m_pButtons->SetStartEndDistance(m_dStart, m_dEnd);
    m_pButtons->SetPlotType(static_cast<unsigned>(m_nPlotType));
    m_pButtons->SetButtonStyle(static_cast<unsigned>(m_nStyle));
    m_pButtons->SetBtnLength(m_dLength);
    m_pButtons->SetBtnRadius(m_dRadius);
    // Comes after the setters, so the buttons are placed with the new count, distances and sizes.
    m_pButtons->PlaceButtons(m_pOwner, true);
  }
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(NewButtonDlg, CParamDlg)
  ON_BN_CLICKED(1101, OnStyle)
  ON_BN_CLICKED(1102, OnStyle)
  ON_BN_CLICKED(1103, OnStyle)
END_MESSAGE_MAP()

// CNewDartDlg

CNewDartDlg::CNewDartDlg(CWnd* parent, EDart* dart) : CParamDlg(1121, parent), m_pDart(dart) {}

void CNewDartDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 921, m_bFoldDir);
  DDX_Text(dx, 941, m_dDepth);
  DDX_Text(dx, 942, m_dBackoff);
  DDX_Check(dx, 922, m_bAddApex);
  DDX_CBIndex(dx, 1043, m_nPlotType);
}

BOOL CNewDartDlg::OnInitDialog() {
  // The depths and the fold direction open with the last saved values, even when a dart is given;
  // the dart supplies only its two end points for display. Settings are in inches, hence the
  // conversion.
  m_dDepth = Units().InchesTo(ReadUserDouble("DartDepth", "5.00"));
  m_dBackoff = Units().InchesTo(ReadUserDouble("DartBackoffDepth", "1.00"));
  m_bFoldDir = ReadUserInt("DartFoldDir", 1) ? 1 : 0;
  if (m_pDart) {
    const point2d s = m_pDart->GetStartPt(), e = m_pDart->GetEndPt();
    SetDlgItemText(901, Format("%.3f", Units().InchesTo(s.x)));
    SetDlgItemText(902, Format("%.3f", Units().InchesTo(s.y)));
    SetDlgItemText(903, Format("%.3f", Units().InchesTo(e.x)));
    SetDlgItemText(904, Format("%.3f", Units().InchesTo(e.y)));
    SetUnitLabels(*this, {905, 906});
  } else {
    // Without a dart there are no end points to show, so their labels and values are hidden and
    // the unit labels blanked.
    for (int id : {1044, 1014, 901, 902, 903, 904})
      if (CWnd* c = GetDlgItem(id)) c->ShowWindow(SW_HIDE);
    SetDlgItemText(905, "");
    SetDlgItemText(906, "");
  }
  SetUnitLabels(*this, {907, 908});
  UpdateData(FALSE);
  if (CWnd* combo = GetDlgItem(1043)) combo->EnableWindow(m_bAddApex);
  // The positioned opening comes last, after the controls are filled.
  CParamDlg::OnInitDialog();
  UpdateData(FALSE);
  return TRUE;
}

void CNewDartDlg::OnAddApex() {
  // Reads the box directly instead of through UpdateData, so a half-typed depth is neither read
  // nor checked because of this click.
  m_bAddApex = IsDlgButtonChecked(922) ? 1 : 0;
  if (CWnd* combo = GetDlgItem(1043)) {
    combo->EnableWindow(m_bAddApex);
    if (m_bAddApex) combo->SetFocus();
  }
}

void CNewDartDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_dDepth = Units().InchesFrom(m_dDepth);
  m_dBackoff = Units().InchesFrom(m_dBackoff);
  if (m_pDart) {
    // The dart gets the depth less the backoff: 5.00 and 1.00 inches give 4.00. The settings below
    // keep the full depth, so the dialog reopens with the number the user typed.
    m_pDart->SetDepth(m_dDepth - m_dBackoff);
    m_pDart->UpdateFoldPt();
    m_pDart->SetBackoffDepth(m_dBackoff);
    m_pDart->UpdateAnchorPt();
    m_pDart->SetFoldDir(m_bFoldDir != 0);
    // With the box clear, 4 is passed in place of the combo's index.
    m_pDart->AddPtatApex(m_bAddApex ? m_nPlotType : 4);
  }
  // %.3g keeps three significant digits, not three decimals, so 12.345 is saved as 12.3.
  WriteUserDouble("DartDepth", "%.3g", m_dDepth);
  WriteUserDouble("DartBackoffDepth", "%.3g", m_dBackoff);
  WriteUserInt("DartFoldDir", m_bFoldDir ? 1 : 0);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CNewDartDlg, CParamDlg)
  ON_BN_CLICKED(922, OnAddApex)
END_MESSAGE_MAP()

// CNewFontDlg

CNewFontDlg::CNewFontDlg(CWnd* parent, CString title) : CDialog(151, parent), m_strTitle(std::move(title)) {
  m_strText = ReadUserString("FontText", "");
  m_strFace = ReadUserString("FontFace", "Arial");
  m_nStyle = ReadUserInt("FontStyle", 1);
  // A style outside the four list entries falls back to 1, so the combo can select it and OnOK can
  // derive weight and slant from it.
  if (m_nStyle < 0 || m_nStyle > 3) m_nStyle = 1;
  // OnOK writes the same key. The spelling must match in both places or the saved height is not
  // found.
  m_dHeight = ReadUserDouble("FontHight", "5.0");
}

void CNewFontDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1100, m_strText);
  DDX_Check(dx, 1098, m_bConnect);
  DDX_Check(dx, 1104, m_bPerLetter);
  DDX_Text(dx, 1107, m_dHScale);
  DDX_Text(dx, 1108, m_dVScale);
}

// Takes the choice from the radio buttons, not from the member, so the buttons must be set before
// the first call. The scale fields are open only for choice 1.
void CNewFontDlg::EnableScales() {
  m_nProportions = IsDlgButtonChecked(1106) ? 1 : 0;
  for (int id : {1107, 1108})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(m_nProportions == 1);
}

BOOL CNewFontDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The height is missing from DoDataExchange on purpose of this field: it is shown by ShowValue
  // and read by TakeValue or TakeOk.
  AttachNumEdit(*this, m_HeightEdit, 1103, 0, "%.3f");
  ApplyTitle(*this, m_strTitle);
  SetUnitLabels(*this, {341});
  ShowValue(m_HeightEdit, m_dHeight);
  if (CWnd* per = GetDlgItem(1104)) {
    per->ShowWindow(m_bPerLetterOption ? SW_SHOW : SW_HIDE);
    per->EnableWindow(m_bPerLetterOption);
  }
  if (auto* faces = dynamic_cast<CComboBox*>(GetDlgItem(1102))) {
    QStringList names = QFontDatabase::families();
    names.sort(Qt::CaseInsensitive);
    for (const QString& n : names) {
      const QByteArray b = n.toLatin1();
      // Leaves out names whose first byte is outside '0' to 'z'. An accented first letter such as
      // É (0xC9) is dropped whether char is signed or not, being negative in one case and above
      // 'z' in the other.
      if (b.isEmpty() || b[0] < '0' || b[0] > 'z') continue;
      faces->AddString(b.constData());
    }
    // If the saved face is not installed, m_strFace still holds it until the user picks another.
    faces->SelectString(-1, m_strFace);
  }
  if (auto* styles = dynamic_cast<CComboBox*>(GetDlgItem(1101))) styles->SetCurSel(m_nStyle);
  // Only scales of exactly 1.0 both ways count as unscaled; any other pair opens with the scale
  // fields enabled.
  m_nProportions = (m_dHScale == 1.0 && m_dVScale == 1.0) ? 0 : 1;
  CheckRadioButton(1105, 1106, 1105 + m_nProportions);
  EnableScales();
  return TRUE;
}

void CNewFontDlg::OnFace() {
  auto* faces = dynamic_cast<CComboBox*>(GetDlgItem(1102));
  if (!faces || faces->GetCurSel() < 0) return;
  faces->GetLBText(faces->GetCurSel(), m_strFace);
  m_bUnchanged = false;
}

void CNewFontDlg::OnStyle() {
  auto* styles = dynamic_cast<CComboBox*>(GetDlgItem(1101));
  if (!styles) return;
  const int i = styles->GetCurSel();
  if (i >= 0 && i <= 3) m_nStyle = i;
  m_bUnchanged = false;
}

void CNewFontDlg::OnProportions() { EnableScales(); }

void CNewFontDlg::OnHeightLeft() { TakeValue(m_HeightEdit, m_dHeight, 0.3, 120); }

void CNewFontDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!TakeOk(m_HeightEdit, m_dHeight, 0.3, 120)) return;
  if (m_strText.IsEmpty()) {
    AfxMessageBox("Please, enter Text", MB_OK);
    return;
  }
  // Clearing the record first matters for the copy below: strncpy stops one short of the array's
  // size, so the last byte stays zero and ends even a name that is too long.
  m_LogFont = LOGFONT();
  std::strncpy(m_LogFont.lfFaceName, m_strFace.c_str(), sizeof m_LogFont.lfFaceName - 1);
  m_LogFont.lfCharSet = ANSI_CHARSET;
  // The record carries a fixed height of 200 whatever the user entered; the chosen height is
  // returned in m_dHeight.
  m_LogFont.lfHeight = 200;
  m_LogFont.lfWidth = 0;
  // Styles 1 and 3 are bold, 2 and 3 italic, so 3 is both and 0 neither.
  m_LogFont.lfWeight = (m_nStyle == 1 || m_nStyle == 3) ? 700 : 400;
  m_LogFont.lfItalic = (m_nStyle == 2 || m_nStyle == 3) ? 1 : 0;
  WriteUserString("FontFace", m_strFace);
  WriteUserInt("FontStyle", m_nStyle);
  WriteUserString("FontText", m_strText);
  WriteUserDouble("FontHight", "%.3f", m_dHeight);
  // Refreshes m_nProportions from the radio buttons before it is tested. The exchange also reads
  // the greyed scale fields, so for unscaled text both factors are put back to 1.0.
  EnableScales();
  if (m_nProportions == 0) m_dHScale = m_dVScale = 1.0;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CNewFontDlg, CDialog)
  ON_CBN_SELCHANGE(1102, OnFace)
  ON_CBN_SELCHANGE(1101, OnStyle)
  ON_BN_CLICKED(1105, OnProportions)
  ON_BN_CLICKED(1106, OnProportions)
  ON_EN_KILLFOCUS(1103, OnHeightLeft)
END_MESSAGE_MAP()

// CNewPointDlg and CNewTextDlg

namespace {
using angles::kRadToDeg;
using angles::kTurn;

// The next field of the cycle gets its whole text selected.
void SelectNext(CWnd& dlg, const int (&cycle)[5], UINT id) {
  for (int i = 0; i < 5; ++i) {
    if (static_cast<UINT>(cycle[i]) != id) continue;
    if (auto* next = dynamic_cast<CEdit*>(dlg.GetDlgItem(cycle[(i + 1) % 5]))) {
      next->SetFocus();
      next->SetSel(0, -1);
    }
    return;
  }
}
// The two cycles differ only in their first field, the name of a point or the text of a text.
constexpr int kCycle[5] = {1041, 1042, 1043, 1376, 1379};
constexpr int kTextCycle[5] = {1044, 1042, 1043, 1376, 1379};
}  // namespace

CNewPointDlg::CNewPointDlg(CWnd* parent, ColorDC* dc, EPoint* point)
    : CParamDlg(217, parent), m_pPoint(point), m_pDC(dc) {
  m_Pos = point ? point->GetPosition() : point2d();
  // The point's integer size, so a new point starts at one inch.
  m_dHeight = point ? static_cast<double>(point->GetSize()) : 1.0;
  m_dAngle = point ? point->GetRads() : 0.0;
  if (point) {
    m_strName = point->GetName();
    // Removes the blanks Apply pads the name with, so they do not use up the two characters
    // allowed in the field.
    m_strName.TrimRight();
  }
}

void CNewPointDlg::ShowFields() {
  SetDlgItemText(1041, m_strName);
  // m_Pos holds inches. The ColorDC converts to and from the user's coordinates; without one the
  // number is used as it is.
  ShowValue(m_X, m_pDC ? m_pDC->GetUsrX(m_Pos.x) : m_Pos.x);
  ShowValue(m_Y, m_pDC ? m_pDC->GetUsrY(m_Pos.y) : m_Pos.y);
  ShowValue(m_Height, m_dHeight);
  ShowValue(m_Angle, m_dAngle);
  SetSmallUnitLabels(*this, {230});
}

BOOL CNewPointDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  if (auto* name = dynamic_cast<CEdit*>(GetDlgItem(1041))) name->LimitText(2);
  AttachNumEdit(*this, m_X, 1042);
  AttachNumEdit(*this, m_Y, 1043);
  AttachNumEdit(*this, m_Height, 1376, kNoMinus | kSmall);
  AttachNumEdit(*this, m_Angle, 1379, kDegrees);
  ShowFields();
  return TRUE;
}

// Writes all members to the point, both from OnLeave and from OnOK. With no point the dialog only
// collects values.
void CNewPointDlg::Apply() {
  if (!m_pPoint) return;
  m_pPoint->SetPosition(m_Pos);
  // The name is stored as exactly two characters, filled with blanks on the right: \"A\" becomes
  // \"A \".
  CString name("  ");
  for (int i = 0; i < 2 && i < m_strName.GetLength(); ++i) name.SetAt(i, m_strName[i]);
  m_pPoint->SetName(name);
  m_pPoint->SetSize(m_dHeight);
  m_pPoint->SetDegrees(m_dAngle * kRadToDeg);
}

// Shared by the five focus-loss handlers, with id naming the field that was left. Only that field
// is read, the point is updated if it changed, and the focus goes to the next field of the cycle.
void CNewPointDlg::OnLeave(UINT id) {
  bool changed = false;
  if (id == 1041) {
    GetDlgItemText(1041, m_strName);
    if (m_strName.GetLength() > 2) m_strName = m_strName.Left(2);
    changed = true;
  } else if (id == 1042 || id == 1043) {
    CNumEdit& e = id == 1042 ? m_X : m_Y;
    double& v = id == 1042 ? m_Pos.x : m_Pos.y;
    // The coordinate is edited in a local in the user's coordinates and converted back afterwards,
    // so the limits of 10000 either way apply to that value and not to m_Pos.
    double usr = m_pDC ? (id == 1042 ? m_pDC->GetUsrX(v) : m_pDC->GetUsrY(v)) : v;
    changed = TakeValue(e, usr, -10000, 10000) == Take::changed;
    v = m_pDC ? (id == 1042 ? m_pDC->GetInchX(usr) : m_pDC->GetInchY(usr)) : usr;
  } else if (id == 1376) {
    changed = TakeValue(m_Height, m_dHeight, EText::MIN_HEIGHT, EText::MAX_HEIGHT) == Take::changed;
  } else if (id == 1379) {
    changed = TakeValue(m_Angle, m_dAngle, -kTurn, kTurn) == Take::changed;
  }
  if (changed) Apply();
  // Rewrites every field from the members, so what stays on screen is what the dialog holds, not
  // what was typed.
  ShowFields();
  SelectNext(*this, kCycle, id);
}

void CNewPointDlg::OnOK() {
  GetDlgItemText(1041, m_strName);
  if (m_strName.GetLength() > 2) m_strName = m_strName.Left(2);
  // The coordinates are taken into locals, and m_Pos is set only after all four numbers pass. The
  // checks stop at the first refusal, which keeps the dialog open and the point unchanged by this
  // call.
  double usrX = m_pDC ? m_pDC->GetUsrX(m_Pos.x) : m_Pos.x, usrY = m_pDC ? m_pDC->GetUsrY(m_Pos.y) : m_Pos.y;
  if (!TakeOk(m_X, usrX, -10000, 10000) || !TakeOk(m_Y, usrY, -10000, 10000) ||
      !TakeOk(m_Height, m_dHeight, EText::MIN_HEIGHT, EText::MAX_HEIGHT) || !TakeOk(m_Angle, m_dAngle, -kTurn, kTurn))
    return;
  m_Pos.x = m_pDC ? m_pDC->GetInchX(usrX) : usrX;
  m_Pos.y = m_pDC ? m_pDC->GetInchY(usrY) : usrY;
  Apply();
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CNewPointDlg, CParamDlg)
  ON_EN_KILLFOCUS(1041, OnNameLeft)
  ON_EN_KILLFOCUS(1042, OnXLeft)
  ON_EN_KILLFOCUS(1043, OnYLeft)
  ON_EN_KILLFOCUS(1376, OnHeightLeft)
  ON_EN_KILLFOCUS(1379, OnAngleLeft)
END_MESSAGE_MAP()

CNewTextDlg::CNewTextDlg(CWnd* parent, ColorDC* dc, EText* text)
    : CParamDlg(1304, parent), m_pText(text), m_pDC(dc) {
  m_Pos = text ? text->GetPosition() : point2d();
  // A new text starts 0.2 high, at the origin and unrotated.
  m_dHeight = text ? text->GetHeight() : 0.2;
  m_dAngle = text ? text->GetRotation().rads : 0.0;
  if (text) m_strText = text->GetText();
}

void CNewTextDlg::ShowFields() {
  SetDlgItemText(1044, m_strText);
  ShowValue(m_X, m_pDC ? m_pDC->GetUsrX(m_Pos.x) : m_Pos.x);
  ShowValue(m_Y, m_pDC ? m_pDC->GetUsrY(m_Pos.y) : m_Pos.y);
  ShowValue(m_Height, m_dHeight);
  ShowValue(m_Angle, m_dAngle);
  SetSmallUnitLabels(*this, {230});
}

BOOL CNewTextDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  if (auto* t = dynamic_cast<CEdit*>(GetDlgItem(1044))) t->LimitText(256);
  AttachNumEdit(*this, m_X, 1042);
  AttachNumEdit(*this, m_Y, 1043);
  AttachNumEdit(*this, m_Height, 1376, kNoMinus | kSmall);
  AttachNumEdit(*this, m_Angle, 1379, kDegrees);
  ShowFields();
  return TRUE;
}

// Works like the point dialog's handler, but updates the members only; the text entity is not
// touched until OnOK.
void CNewTextDlg::OnLeave(UINT id) {
  if (id == 1044) {
    GetDlgItemText(1044, m_strText);
  } else if (id == 1042 || id == 1043) {
    CNumEdit& e = id == 1042 ? m_X : m_Y;
    double& v = id == 1042 ? m_Pos.x : m_Pos.y;
    double usr = m_pDC ? (id == 1042 ? m_pDC->GetUsrX(v) : m_pDC->GetUsrY(v)) : v;
    TakeValue(e, usr, -10000, 10000);
    v = m_pDC ? (id == 1042 ? m_pDC->GetInchX(usr) : m_pDC->GetInchY(usr)) : usr;
  } else if (id == 1376) {
    TakeValue(m_Height, m_dHeight, EText::MIN_HEIGHT, EText::MAX_HEIGHT);
  } else if (id == 1379) {
    TakeValue(m_Angle, m_dAngle, -kTurn, kTurn);
  }
  ShowFields();
  SelectNext(*this, kTextCycle, id);
}

void CNewTextDlg::OnOK() {
  GetDlgItemText(1044, m_strText);
  double usrX = m_pDC ? m_pDC->GetUsrX(m_Pos.x) : m_Pos.x, usrY = m_pDC ? m_pDC->GetUsrY(m_Pos.y) : m_Pos.y;
  if (!TakeOk(m_X, usrX, -10000, 10000) || !TakeOk(m_Y, usrY, -10000, 10000) ||
      !TakeOk(m_Height, m_dHeight, EText::MIN_HEIGHT, EText::MAX_HEIGHT) || !TakeOk(m_Angle, m_dAngle, -kTurn, kTurn))
    return;
  m_Pos.x = m_pDC ? m_pDC->GetInchX(usrX) : usrX;
  m_Pos.y = m_pDC ? m_pDC->GetInchY(usrY) : usrY;
  // Tested before the entity is written, so refusing an empty text leaves the old one whole.
  if (m_strText.IsEmpty()) {
    AfxMessageBox("Text must contain at least one character.", MB_OK);
    return;
  }
  if (m_pText) {
    m_pText->SetText(m_strText);
    m_pText->SetPosition(m_Pos);
    m_pText->SetHeight(m_dHeight);
    m_pText->SetRotation(m_dAngle);
  }
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CNewTextDlg, CParamDlg)
  ON_EN_KILLFOCUS(1044, OnTextLeft)
  ON_EN_KILLFOCUS(1042, OnXLeft)
  ON_EN_KILLFOCUS(1043, OnYLeft)
  ON_EN_KILLFOCUS(1376, OnHeightLeft)
  ON_EN_KILLFOCUS(1379, OnAngleLeft)
END_MESSAGE_MAP()

// CStringDlg

CStringDlg::CStringDlg(CWnd* parent) : CParamDlg(1110, parent) {}

BOOL CStringDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  if (auto* t = dynamic_cast<CEdit*>(GetDlgItem(941))) t->LimitText(256);
  AttachNumEdit(*this, m_Height, 942, kNoMinus);
  AttachNumEdit(*this, m_Angle, 943, kDegrees);
  SetDlgItemText(941, m_strText);
  ShowValue(m_Height, m_dHeight);
  // m_dAngle is in degrees here, unlike in the point and text dialogs, while the field works in
  // radians: 90 is passed as about 1.5708.
  ShowValue(m_Angle, m_dAngle / kRadToDeg);
  SetUnitLabels(*this, {230});
  return TRUE;
}

void CStringDlg::OnTextLeft() {
  GetDlgItemText(941, m_strText);
  // LimitText bounds what is typed, not what code puts in the field, so the length is cut here as
  // well.
  if (m_strText.GetLength() > 256) m_strText = m_strText.Left(256);
}

void CStringDlg::OnHeightLeft() { TakeValue(m_Height, m_dHeight, 0.15, 36); }

bool CStringDlg::TakeAngle() {
  // Held in degrees; the field turns the typed degrees into radians.
  double rads = m_dAngle / kRadToDeg;
  // The degree field drops whole turns, so the -360 to 720 degree limits are those
  // of one turn either way.
  if (!TakeOk(m_Angle, rads, -360 / kRadToDeg, 720 / kRadToDeg)) return false;
  // Reached only when the angle passes, so a refused entry leaves the earlier degrees in place.
  m_dAngle = rads * kRadToDeg;
  return true;
}

void CStringDlg::OnAngleLeft() { TakeAngle(); }

void CStringDlg::OnOK() {
  // Enter can press OK while the text field still has the focus, so the text is read here without
  // waiting for the focus to leave.
  OnTextLeft();
  if (!TakeOk(m_Height, m_dHeight, 0.15, 36) || !TakeAngle()) return;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CStringDlg, CParamDlg)
  ON_EN_KILLFOCUS(941, OnTextLeft)
  ON_EN_KILLFOCUS(942, OnHeightLeft)
  ON_EN_KILLFOCUS(943, OnAngleLeft)
END_MESSAGE_MAP()

// FreeNotchDlg

FreeNotchDlg::FreeNotchDlg(CView* view, ColorDC* dc, ENotch* notch)
    : CParamDlg(184, view ? view->GetViewWnd() : nullptr), m_pView(view), m_pDC(dc), m_pNotch(notch) {}

// Reads the stored choice, which OnOK writes from box 1000. With nothing stored the answer is
// true.
bool FreeNotchDlg::IsShown() const { return ReadUserInt("Show New Notch Dlg", 1) != 0; }

// Shows the one stored distance as two, measured from either end. On an element of 10 inches a
// notch 3 from the end shows 7 and 3, with button 972 checked.
void FreeNotchDlg::ShowDistances() {
  if (!m_pNotch) return;
  m_bShowing = true;
  const double d = m_pNotch->GetDistance();
  const bool fromEnd = m_pNotch->IsFromEnd();
  ShowValue(m_Start, fromEnd ? m_dElemLength - d : d);
  ShowValue(m_End, fromEnd ? d : m_dElemLength - d);
  CheckRadioButton(971, 972, fromEnd ? 972 : 971);
  m_bShowing = false;
  // Filling the fields raises change notices just as typing does, so the edited flags are cleared
  // once both are filled.
  m_bStartEdited = m_bEndEdited = false;
}

BOOL FreeNotchDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  AttachNumEdit(*this, m_Start, 1001);
  AttachNumEdit(*this, m_End, 1002);
  CheckDlgButton(1000, IsShown() ? 1 : 0);
  SetDlgItemText(1003, Format("%.3f", Units().InchesTo(m_dElemLength)));
  ShowDistances();
  return TRUE;
}

void FreeNotchDlg::OnStartLeft() {
  // Without an edit nothing is taken, so tabbing through cannot replace the exact distance with
  // the rounded one on display or switch the end it is measured from.
  if (m_bStartEdited && m_pNotch) {
    // The current distance from the start, whichever end the notch uses. If a notch 3 from the end
    // of 10 inches shows 7 and the user types 6, it is stored as 6 from the start.
    double v = m_pNotch->IsFromEnd() ? m_dElemLength - m_pNotch->GetDistance() : m_pNotch->GetDistance();
    if (TakeValue(m_Start, v, 0, m_dElemLength) == Take::changed) {
      m_pNotch->SetDistance(v);
      m_pNotch->SetFromEnd(false);
      ShowDistances();
    }
  }
  m_bStartEdited = false;
}

void FreeNotchDlg::OnEndLeft() {
  if (m_bEndEdited && m_pNotch) {
    // The mirror of OnStartLeft: the distance from the end is the starting value, and a change
    // makes the notch measure from the end.
    double v = m_pNotch->IsFromEnd() ? m_pNotch->GetDistance() : m_dElemLength - m_pNotch->GetDistance();
    if (TakeValue(m_End, v, 0, m_dElemLength) == Take::changed) {
      m_pNotch->SetDistance(v);
      m_pNotch->SetFromEnd(true);
      ShowDistances();
    }
  }
  m_bEndEdited = false;
}

void FreeNotchDlg::SetFromEnd(bool fromEnd) {
  // Clicking the button already in force must do nothing, since the step below would otherwise
  // turn 3 into 7 on a 10 inch element and move the notch.
  if (!m_pNotch || m_pNotch->IsFromEnd() == fromEnd) return;
  // The notch stays where it is: only the end it is measured from changes.
  m_pNotch->SetFromEnd(fromEnd);
  // On 10 inches, 3 from the start becomes 7 from the end, the same place.
  m_pNotch->SetDistance(m_dElemLength - m_pNotch->GetDistance());
  ShowDistances();
}

void FreeNotchDlg::OnProperties() {
  if (!m_pNotch) return;
  // The property sheet works on a list, so the single notch is wrapped in one for the call.
  CNotchList list;
  list.push_back(m_pNotch);
  CNotchPropertySheet sheet("Notch Properties", this, 0, &list);
  sheet.DoModal();
}

void FreeNotchDlg::OnOK() {
  // Only the show-again choice is saved here; the handlers above pass distance edits to the notch
  // when a field is left.
  WriteUserInt("Show New Notch Dlg", IsDlgButtonChecked(1000) ? 1 : 0);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(FreeNotchDlg, CParamDlg)
  ON_EN_CHANGE(1001, OnStartChange)
  ON_EN_CHANGE(1002, OnEndChange)
  ON_EN_KILLFOCUS(1001, OnStartLeft)
  ON_EN_KILLFOCUS(1002, OnEndLeft)
  ON_BN_CLICKED(971, OnFromStart)
  ON_BN_CLICKED(972, OnFromEnd)
  ON_BN_CLICKED(1085, OnProperties)
END_MESSAGE_MAP()

// CPatNameDlg

CPatNameDlg::CPatNameDlg(CWnd* parent) : CParamDlg(1307, parent) {}

BOOL CPatNameDlg::OnInitDialog() { return CParamDlg::OnInitDialog(); }

// The exchange is the only step in this dialog that moves the name between field 941 and
// m_strName.
void CPatNameDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 941, m_strName); }

BEGIN_MESSAGE_MAP(CPatNameDlg, CParamDlg)
END_MESSAGE_MAP()
