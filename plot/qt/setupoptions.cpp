/*
 * Runs three setup pages that share one cycle. The constructor copies plotter settings into
 * members, OnInitDialog attaches the edits and shows the members, and handlers bring changes back
 * as the user clicks or leaves a field. OnKillActive goes through the fields once more, and
 * OnApply stores the members in the plotter that is current then. Lengths are kept in inches and
 * converted only for display. On the table page, changes to the lengths or to framing also go
 * through RunFramingRule, which keeps framing, frame and table consistent.
 */
#include "plot/qt/setupoptions.h"

#include <algorithm>
#include <cfloat>
#include <tuple>

#include "model/task.h"
#include "platform/msgbox.h"
#include "plot/eplotter.h"
#include "plot/plotter.h"

IMPLEMENT_DYNAMIC(PlotOptionsDlg, PlotSetupPage)
IMPLEMENT_DYNAMIC(SpeedsDlg, PlotSetupPage)
IMPLEMENT_DYNAMIC(TableSizeDlg, PlotSetupPage)

using namespace plotsetup;

// Options

BEGIN_MESSAGE_MAP(PlotOptionsDlg, PlotSetupPage)
  ON_BN_CLICKED(IDC_CUT_LEFT, OnCutOffLeft)
  ON_BN_CLICKED(IDC_CUT_RIGHT, OnCutOffRight)
  ON_BN_CLICKED(IDC_HOME, OnChanged)
  ON_BN_CLICKED(IDC_DRILL, OnChanged)
  ON_BN_CLICKED(IDC_REVERSAL, OnChanged)
  ON_BN_CLICKED(IDC_OVERCUT, OnChanged)
  ON_COMMAND_RANGE(IDC_ORDER_FIRST, IDC_ORDER_LAST, OnPlotOrder)
  ON_EN_KILLFOCUS(IDC_OVERCUT_VALUE, OnOverUnderCutLeft)
END_MESSAGE_MAP()

PlotOptionsDlg::PlotOptionsDlg(EPlotter* facade) : PlotSetupPage(IDD, facade) {
  const Plotter* p = CurrentPlotter();
  // Without a plotter the members keep the defaults from their declarations, and the page can
  // still be shown.
  if (!p) return;
  const PlotterSettings& s = p->Settings();
  m_bCutOffLeft = s.cutOffLeft;
  m_bCutOffRight = s.cutOffRight;
  m_bHome = s.homeWhenFinished;
  m_bDrill = s.drillBeforeCut;
  // The order is later added to IDC_ORDER_FIRST to pick a radio button, so a stored value outside
  // 0 to 2 would name a control that is not in the group.
  m_nPlotOrder = std::clamp(s.plotOrder, 0, 2);
  m_bReversal = s.reverseElements;
}

BOOL PlotOptionsDlg::OnInitDialog() {
  PlotSetupPage::OnInitDialog();
  // The edit is attached to its control before its format, unit and value are set.
  m_OverUnderCutEdit.SubclassDlgItem(IDC_OVERCUT_VALUE, this);
  m_OverUnderCutEdit.SetFormatString("%.2f");
  m_OverUnderCutEdit.UseSmallUnits();
  const CString small = CTaskManager::Units.SmallUnitName();
  SetDlgItemText(341, small);
  SetDlgItemText(230, small);
  CheckDlgButton(IDC_HOME, m_bHome);
  CheckDlgButton(IDC_CUT_LEFT, m_bCutOffLeft);
  CheckDlgButton(IDC_CUT_RIGHT, m_bCutOffRight);
  CheckRadioButton(IDC_ORDER_FIRST, IDC_ORDER_LAST, IDC_ORDER_FIRST + m_nPlotOrder);
  CheckDlgButton(IDC_DRILL, m_bDrill);
  CheckDlgButton(IDC_REVERSAL, m_bReversal);
  CheckDlgButton(IDC_OVERCUT, m_bOverUnderCut);
  m_OverUnderCutEdit.SetWindowValue(CTaskManager::Units.InchesToSmall(m_dOverUnderCut));
  EnableCutOffs();
  return TRUE;
}

// The two cut-offs exclude each other: while one is ticked the other's box is greyed, and
// unticking it makes the other available again.
void PlotOptionsDlg::EnableCutOffs() {
  if (CWnd* w = GetDlgItem(IDC_CUT_RIGHT)) w->EnableWindow(!m_bCutOffLeft);
  if (CWnd* w = GetDlgItem(IDC_CUT_LEFT)) w->EnableWindow(!m_bCutOffRight);
}

void PlotOptionsDlg::ReadControls() {
  m_bHome = IsDlgButtonChecked(IDC_HOME) != 0;
  m_bCutOffLeft = IsDlgButtonChecked(IDC_CUT_LEFT) != 0;
  m_bCutOffRight = IsDlgButtonChecked(IDC_CUT_RIGHT) != 0;
  m_bDrill = IsDlgButtonChecked(IDC_DRILL) != 0;
  m_bReversal = IsDlgButtonChecked(IDC_REVERSAL) != 0;
  m_bOverUnderCut = IsDlgButtonChecked(IDC_OVERCUT) != 0;
  // GetCheckedRadioButton returns 0 when no button is checked, and the order then stays as it was.
  // Button 972 gives 972 - 971 = 1.
  if (const int id = GetCheckedRadioButton(IDC_ORDER_FIRST, IDC_ORDER_LAST)) m_nPlotOrder = id - IDC_ORDER_FIRST;
}

// The controls are read again here because the over/under edit may still hold text whose focus
// handler has not run.
BOOL PlotOptionsDlg::OnKillActive() {
  ReadControls();
  OnOverUnderCutLeft();
  return PlotSetupPage::OnKillActive();
}

// The over/under members are left out, as this page does not store them.
BOOL PlotOptionsDlg::OnApply() {
  if (Plotter* p = CurrentPlotter()) {
    PlotterSettings& s = p->Settings();
    s.cutOffLeft = m_bCutOffLeft;
    s.cutOffRight = m_bCutOffRight;
    s.drillBeforeCut = m_bDrill;
    s.homeWhenFinished = m_bHome;
    s.plotOrder = m_nPlotOrder;
    s.reverseElements = m_bReversal;
  }
  return PlotSetupPage::OnApply();
}

void PlotOptionsDlg::OnCutOffLeft() {
  m_bCutOffLeft = IsDlgButtonChecked(IDC_CUT_LEFT) != 0;
  if (m_bCutOffLeft) {
    // The other side is cleared in both member and box before EnableCutOffs runs, since that
    // decides from the members which box stays usable.
    m_bCutOffRight = false;
    CheckDlgButton(IDC_CUT_RIGHT, 0);
  }
  EnableCutOffs();
  SetModified();
}

void PlotOptionsDlg::OnCutOffRight() {
  m_bCutOffRight = IsDlgButtonChecked(IDC_CUT_RIGHT) != 0;
  if (m_bCutOffRight) {
    m_bCutOffLeft = false;
    CheckDlgButton(IDC_CUT_LEFT, 0);
  }
  EnableCutOffs();
  SetModified();
}

void PlotOptionsDlg::OnChanged() {
  ReadControls();
  SetModified();
}

void PlotOptionsDlg::OnPlotOrder(UINT id) {
  m_nPlotOrder = static_cast<int>(id) - IDC_ORDER_FIRST;
  SetModified();
}

// GetWidget is checked first because the handler is also called from OnKillActive. The limits are
// in inches, 0.25 either way, and the page is marked modified only when ValidateTyped returns
// true.
void PlotOptionsDlg::OnOverUnderCutLeft() {
  if (m_OverUnderCutEdit.GetWidget() &&
      ValidateTyped(m_OverUnderCutEdit, m_dOverUnderCut, -kMaxOverUnderCut, kMaxOverUnderCut, &CTaskManager::Units))
    SetModified();
}

// Speeds

BEGIN_MESSAGE_MAP(SpeedsDlg, PlotSetupPage)
  ON_EN_KILLFOCUS(IDC_CURVE, OnCurveLeft)
  ON_EN_KILLFOCUS(IDC_TEXT, OnTextLeft)
  ON_EN_KILLFOCUS(IDC_ACCEL, OnAccelLeft)
  ON_BN_CLICKED(IDC_PRECISION, OnPrecision)
  ON_BN_CLICKED(IDC_UNLIMITED, OnUnlimited)
END_MESSAGE_MAP()

SpeedsDlg::SpeedsDlg(EPlotter* facade) : PlotSetupPage(IDD, facade) {
  // Speeds stay in inches whatever unit the user has chosen, so these edits are validated with
  // this object and not with CTaskManager::Units.
  m_Plain.m_nType = CUnits::INCHES;
  const Plotter* p = CurrentPlotter();
  if (!p) return;
  const PlotterSettings& s = p->Settings();
  m_dMaxCurveVel = s.maxCurveVel;
  m_dMaxTextVel = s.maxTextVel;
  m_dMaxAccel = s.maxAccel;
  m_bPrecision = s.precisionSpeeds;
  m_bUnlimited = s.unlimitedSpeeds;
}

BOOL SpeedsDlg::OnInitDialog() {
  PlotSetupPage::OnInitDialog();
  m_Curve.SubclassDlgItem(IDC_CURVE, this);
  m_Text.SubclassDlgItem(IDC_TEXT, this);
  m_Accel.SubclassDlgItem(IDC_ACCEL, this);
  for (CNumEdit* e : {&m_Curve, &m_Text, &m_Accel}) {
    e->SetFormatString("%.2f");
    e->DisallowMinus();
  }
  m_Curve.SetWindowValue(m_dMaxCurveVel);
  m_Text.SetWindowValue(m_dMaxTextVel);
  m_Accel.SetWindowValue(m_dMaxAccel);
  CheckDlgButton(IDC_PRECISION, m_bPrecision);
  CheckDlgButton(IDC_UNLIMITED, m_bUnlimited);
  return TRUE;
}

// For curves the bounds are 5 to 40, or 5 to DBL_MAX when unlimited. The upper bound is chosen
// from m_bUnlimited at the time of the call, so the same typed 60 is within bounds in one mode and
// above them in the other.
void SpeedsDlg::LimitSpeed(CNumEdit& edit, double& value, double lo, double hi) {
  if (!edit.GetWidget()) return;
  if (ValidateTyped(edit, value, lo, m_bUnlimited ? DBL_MAX : hi, &m_Plain)) SetModified();
}

void SpeedsDlg::OnCurveLeft() { LimitSpeed(m_Curve, m_dMaxCurveVel, kMinCurveVel, kMaxCurveVel); }
void SpeedsDlg::OnTextLeft() { LimitSpeed(m_Text, m_dMaxTextVel, kMinTextVel, kMaxTextVel); }
void SpeedsDlg::OnAccelLeft() { LimitSpeed(m_Accel, m_dMaxAccel, kMinAccel, kMaxAccel); }

void SpeedsDlg::OnPrecision() {
  m_bPrecision = IsDlgButtonChecked(IDC_PRECISION) != 0;
  SetModified();
}

// Ticking the box changes no speed; it only lifts the upper bound for later entries. Unticking has
// to bring existing values back into range, as a curve speed of 60 would otherwise remain above
// the limit of 40.
void SpeedsDlg::OnUnlimited() {
  m_bUnlimited = IsDlgButtonChecked(IDC_UNLIMITED) != 0;
  // Limited again: all three at once, so what Apply writes is what the next start reads.
  if (!m_bUnlimited) {
    // The tuples hold pointers, so the loop writes to the members themselves. The first tuple
    // fixes the element type, and the braced ones after it must match it.
    for (auto [edit, value, lo, hi] : {std::tuple{&m_Curve, &m_dMaxCurveVel, kMinCurveVel, kMaxCurveVel},
                                       {&m_Text, &m_dMaxTextVel, kMinTextVel, kMaxTextVel},
                                       {&m_Accel, &m_dMaxAccel, kMinAccel, kMaxAccel}}) {
      // The wide upper bound takes the typed number over as it is, and the Clamp below cuts it.
      // The result is not needed, since the page is marked modified at the end anyway.
      ValidateTyped(*edit, *value, lo, DBL_MAX, &m_Plain);  // what was typed first
      *value = Clamp(*value, lo, hi);
      edit->SetWindowValue(*value);
    }
  }
  SetModified();
}

BOOL SpeedsDlg::OnKillActive() {
  OnCurveLeft();
  OnTextLeft();
  OnAccelLeft();
  return PlotSetupPage::OnKillActive();
}

BOOL SpeedsDlg::OnApply() {
  if (Plotter* p = CurrentPlotter()) {
    PlotterSettings& s = p->Settings();
    s.maxCurveVel = m_dMaxCurveVel;
    s.maxTextVel = m_dMaxTextVel;
    s.maxAccel = m_dMaxAccel;
    s.precisionSpeeds = m_bPrecision;
    s.unlimitedSpeeds = m_bUnlimited;
  }
  return PlotSetupPage::OnApply();
}

// Table Size

BEGIN_MESSAGE_MAP(TableSizeDlg, PlotSetupPage)
  ON_EN_KILLFOCUS(IDC_WORKING, OnWorkingLeft)
  ON_EN_KILLFOCUS(IDC_ACTUAL, OnActualLeft)
  ON_EN_KILLFOCUS(IDC_WIDTH, OnWidthLeft)
  ON_BN_CLICKED(IDC_FRAMING, OnFraming)
  ON_EN_KILLFOCUS(IDC_FRAME, OnFrameLeft)
  ON_EN_KILLFOCUS(IDC_ALIGN, OnAlignLeft)
END_MESSAGE_MAP()

TableSizeDlg::TableSizeDlg(EPlotter* facade) : PlotSetupPage(IDD, facade) {
  const Plotter* p = CurrentPlotter();
  if (!p) return;
  const PlotterSettings& s = p->Settings();
  m_Size.working = s.workingLength;
  // In tableSize x is the length and y the width; OnApply puts them back in the same order.
  m_Size.actual = s.tableSize.x;
  m_Size.width = s.tableSize.y;
  m_Size.framing = s.framing;
  m_Size.frame = s.frameLength;
  m_dAlignLine = s.alignLineLength;
  m_MinStart = s.minStartPos;
  m_bAlignLines = s.alignLines;
  m_dMaxFrame = MaxFrameDistance(m_Size.actual);
}

BOOL TableSizeDlg::OnInitDialog() {
  PlotSetupPage::OnInitDialog();
  for (auto [edit, id] : {std::pair{&m_Working, IDC_WORKING}, {&m_Actual, IDC_ACTUAL}, {&m_Width, IDC_WIDTH},
                          {&m_Frame, IDC_FRAME}, {&m_Align, IDC_ALIGN}}) {
    edit->SubclassDlgItem(id, this);
    edit->SetFormatString("%.2f");
    edit->DisallowMinus();
  }
  // This has to follow the loop, which gives every edit two decimals; the frame is shown without
  // trailing zeros.
  m_Frame.SetFormatString("%g");
  m_Align.UseSmallUnits();
  const CUnits& u = CTaskManager::Units;
  for (int id : {341, 230, 232, 344}) SetDlgItemText(id, u.AbbrUnitName());
  for (int id : {231, 233}) SetDlgItemText(id, u.SmallUnitName());
  m_Working.SetWindowValue(u.InchesTo(m_Size.working));
  m_Actual.SetWindowValue(u.InchesTo(m_Size.actual));
  m_Width.SetWindowValue(u.InchesTo(m_Size.width));
  m_Align.SetWindowValue(u.InchesToSmall(m_dAlignLine));
  // The framing box, the frame and its maximum are not filled in above because this call shows
  // them.
  RunFramingRule();
  return TRUE;
}

// The frame only ever shrinks here. If the actual length goes from 144 to 100, a frame of 142
// becomes 98, and it stays 98 when the length returns to 144, though the maximum shown is 142
// again.
void TableSizeDlg::RunFramingRule() {
  ApplyFramingRule(m_Size);
  m_dMaxFrame = MaxFrameDistance(m_Size.actual);
  // The members are already corrected at this point; without a window there is just nothing to
  // show.
  if (!GetWidget()) return;
  const CUnits& u = CTaskManager::Units;
  CheckDlgButton(IDC_FRAMING, m_Size.framing);
  m_Frame.SetWindowValue(u.InchesTo(m_Size.frame));
  CString text;
  text.Format("Max Frame Distance is %g In", u.InchesTo(m_dMaxFrame));
  SetDlgItemText(IDC_MAX_FRAME, text);
}

BOOL TableSizeDlg::OnSetActive() {
  PlotSetupPage::OnSetActive();
  RunFramingRule();
  return TRUE;
}

BOOL TableSizeDlg::OnKillActive() {
  OnWorkingLeft();
  OnActualLeft();
  OnWidthLeft();
  OnFrameLeft();
  OnAlignLeft();
  RunFramingRule();
  return PlotSetupPage::OnKillActive();
}

BOOL TableSizeDlg::OnApply() {
  if (Plotter* p = CurrentPlotter()) {
    PlotterSettings& s = p->Settings();
    s.workingLength = m_Size.working;
    s.tableSize = point2d(m_Size.actual, m_Size.width);
    // The start position and the align-line switch have no control on this page and go back as
    // they were read.
    s.minStartPos = m_MinStart;
    s.alignLineLength = m_dAlignLine;
    s.framing = m_Size.framing;
    s.frameLength = m_Size.frame;
    s.alignLines = m_bAlignLines;
  }
  return PlotSetupPage::OnApply();
}

void TableSizeDlg::OnWorkingLeft() {
  if (m_Working.GetWidget() &&
      ValidateTyped(m_Working, m_Size.working, kMinTableLength, kMaxTableLength, &CTaskManager::Units))
    SetModified();
  RunFramingRule();
}

void TableSizeDlg::OnActualLeft() {
  if (m_Actual.GetWidget() && ValidateTyped(m_Actual, m_Size.actual, kMinTableLength, kMaxTableLength, &CTaskManager::Units))
    SetModified();
  RunFramingRule();
}

void TableSizeDlg::OnWidthLeft() {
  if (m_Width.GetWidget() && ValidateTyped(m_Width, m_Size.width, kMinTableWidth, kMaxTableWidth, &CTaskManager::Units))
    SetModified();
  RunFramingRule();
}

// With an actual length of 144 a typed 143 passes the first check, and the rule then cuts it to
// 142. The std::max keeps the upper bound from falling below the lower one when a stored table is
// shorter than 12 inches.
void TableSizeDlg::OnFrameLeft() {
  // Frames shorter than a foot are read back as a foot; the rule then keeps the frame
  // inside the table.
  if (m_Frame.GetWidget() && ValidateTyped(m_Frame, m_Size.frame, kMinFrame, std::max(kMinFrame, m_Size.actual),
                                              &CTaskManager::Units))
    SetModified();
  RunFramingRule();
}

// The framing rule is not run, since the align line has no part in it. The limits are inches
// although the edit shows small units.
void TableSizeDlg::OnAlignLeft() {
  if (m_Align.GetWidget() && ValidateTyped(m_Align, m_dAlignLine, 0.0, kMaxAlignLine, &CTaskManager::Units)) SetModified();
}

void TableSizeDlg::OnFraming() {
  const bool on = IsDlgButtonChecked(IDC_FRAMING) != 0;
  // With a working length of 200 on a table of 144 the click is refused: the tick is put back and
  // the page is not marked modified. Equal lengths may be switched off.
  if (!on && !CanDisableFraming(m_Size)) {
    AfxMessageBox(kCannotDisableFraming, MB_OK);
    CheckDlgButton(IDC_FRAMING, 1);
    m_Size.framing = true;
  } else {
    m_Size.framing = on;
    SetModified();
  }
  RunFramingRule();
}
