/*
 * Edits the current plotter's heads and the settings that assign tools to them. Reload copies the
 * plotter's values into the members; ShowHead and ShowToolMap then fill the controls. Edits to a
 * head are written to its Device by the handlers, while the mapping, the enable flags and the
 * blade options wait in the members for OnApply. The handlers write to whichever head is selected,
 * so SelectTab and SetCuttingHeads commit the typed fields before they change the selection.
 * Lengths are held in inches, and ShowLength converts them to the chosen unit.
 */
#include "plot/qt/setupdevices.h"

#include <QBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "model/task.h"
#include "platform/settings.h"
#include "plot/blades.h"
#include "plot/eplotter.h"
#include "plot/plotter.h"
#include "plot/qt/setupmodel.h"

IMPLEMENT_DYNAMIC(BladeOptsDlg, PlotSetupPage)

BEGIN_MESSAGE_MAP(BladeOptsDlg, PlotSetupPage)
  ON_CBN_SELCHANGE(IDC_BLADE, OnBladeChosen)
  ON_EN_KILLFOCUS(IDC_OFFSET_X, OnOffsetXLeft)
  ON_EN_KILLFOCUS(IDC_OFFSET_Y, OnOffsetYLeft)
  ON_EN_KILLFOCUS(IDC_HPGL_PEN, OnHpglPenLeft)
  ON_BN_CLICKED(IDC_OVERCUT, OnOverUnderCut)
  ON_EN_KILLFOCUS(IDC_OVERCUT_VALUE, OnOverUnderCutLeft)
  ON_EN_KILLFOCUS(IDC_TOOL_WIDTH, OnToolWidthLeft)
  ON_COMMAND_RANGE(IDC_MAP_BLADE, IDC_MAP_PEN, OnMapType)
  ON_COMMAND_RANGE(IDC_PLOT, IDC_NOTCH, OnEnable)
  ON_COMMAND_RANGE(IDC_TANG, IDC_NOTCH_LINE, OnSpecialOption)
  ON_EN_KILLFOCUS(IDC_TANG_RADIUS, OnTangRadiusLeft)
  ON_EN_KILLFOCUS(IDC_NOTCH_MAX, OnNotchMaxLeft)
  ON_EN_KILLFOCUS(IDC_NOTCH_MIN, OnNotchMinLeft)
  ON_EN_KILLFOCUS(IDC_HEAD_COUNT, OnHeadCountLeft)
END_MESSAGE_MAP()

using namespace plotsetup;

namespace {

// The unit labels beside the lengths.
constexpr int kUnitLabels[] = {341, 231, 232, 233, 346, 1070};

// The position in this list is the blade index stored in the head, so the order must match the
// BLADE_ constants.
const char* const kAllBlades[] = {"Rolling Blade", "Tangential Blade", "Punch", "Notch"};

// Two arrow buttons in a dialog's empty area, each stepping by its delta.
void AddArrows(QWidget* area, std::function<void(int)> step) {
  if (!area) return;
  // The layout and the buttons belong to the area and are deleted with it. Each connection keeps
  // its own copy of the step function, so the caller's may go out of scope.
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (int delta : {1, -1}) {
    auto* arrow = new QToolButton(area);
    arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
    arrow->setObjectName(delta > 0 ? "up" : "down");
    QObject::connect(arrow, &QToolButton::clicked, area, [step, delta] { step(delta); });
    column->addWidget(arrow);
  }
  area->setMinimumSize(20, 24);
}

}  // namespace

BladeOptsDlg::BladeOptsDlg(EPlotter* facade) : PlotSetupPage(IDD, facade) { m_Plain.m_nType = CUnits::INCHES; }

// The array is looked up on each call and not kept, because choosing another host type on the
// Configuration page deletes the plotter that owns it.
DeviceArray* BladeOptsDlg::Devices() const {
  Plotter* p = CurrentPlotter();
  return p ? &p->GetDevices() : nullptr;
}

// Null without a plotter, so callers check before use. The pointer should not be held across
// SetCuttingHeads, which can remove heads.
Device* BladeOptsDlg::Head() const {
  DeviceArray* d = Devices();
  return d ? d->GetAt(m_nCurDevice) : nullptr;
}

int BladeOptsDlg::HostType() const { return m_pFacade ? m_pFacade->GetHostType() : HOST_UNKNOWN; }

BOOL BladeOptsDlg::OnInitDialog() {
  PlotSetupPage::OnInitDialog();
  m_OffsetX.SubclassDlgItem(IDC_OFFSET_X, this);
  m_OffsetY.SubclassDlgItem(IDC_OFFSET_Y, this);
  m_HpglPen.SubclassDlgItem(IDC_HPGL_PEN, this);
  m_OverUnderCutEdit.SubclassDlgItem(IDC_OVERCUT_VALUE, this);
  m_ToolWidth.SubclassDlgItem(IDC_TOOL_WIDTH, this);
  m_TangRadius.SubclassDlgItem(IDC_TANG_RADIUS, this);
  m_NotchMax.SubclassDlgItem(IDC_NOTCH_MAX, this);
  m_NotchMin.SubclassDlgItem(IDC_NOTCH_MIN, this);
  m_HeadCount.SubclassDlgItem(IDC_HEAD_COUNT, this);
  for (CNumEdit* e : {&m_OffsetX, &m_OffsetY, &m_ToolWidth, &m_TangRadius, &m_NotchMax, &m_NotchMin})
    e->SetFormatString("%g");
  m_OverUnderCutEdit.SetFormatString("%.3f");
  // Pen numbers and head counts are whole and not negative, so these fields refuse a decimal point
  // and a minus sign.
  for (CNumEdit* e : {&m_HpglPen, &m_HeadCount}) {
    e->SetFormatString("%g");
    e->DisallowDecimal();
    e->DisallowMinus();
  }
  if (QWidget* area = FindChildById(IDC_TABS)) {
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabBar(area);
    layout->addWidget(m_pTabs);
    area->setMinimumHeight(m_pTabs->sizeHint().height());
    // The bar is still empty here; RebuildTabs fills it with signals blocked, so SelectTab runs
    // for later changes of tab and not for the filling.
    QObject::connect(m_pTabs.data(), &QTabBar::currentChanged, area, [this](int i) { SelectTab(i); });
  }
  // The arrows may ask for one head too many or too few; SetCuttingHeads brings the number back
  // into range.
  AddArrows(FindChildById(IDC_HEAD_SPIN), [this](int delta) { SetCuttingHeads(m_nCuttingHeads + delta); });
  AddArrows(FindChildById(IDC_HPGL_SPIN), [this](int delta) { StepHpglPen(delta); });
  const CString unit = CTaskManager::Units.AbbrUnitName();
  for (int id : kUnitLabels) SetDlgItemText(id, unit);
  return TRUE;
}

BOOL BladeOptsDlg::OnSetActive() {
  // The flag is read before the base class runs, as that call may set it.
  const bool first = !m_bShown;
  PlotSetupPage::OnSetActive();
  // A new plotter type (or plotter) brings its own heads and mapping.
  if (first || HostType() != m_nLastHostType || LoadedFromEarlierPlotter()) Reload();
  return TRUE;
}

BOOL BladeOptsDlg::OnKillActive() {
  CommitHeadFields();
  OnToolWidthLeft();
  OnTangRadiusLeft();
  OnNotchMaxLeft();
  OnNotchMinLeft();
  // Remembered so that OnSetActive can tell whether the type was changed on another page in the
  // meantime.
  m_nLastHostType = HostType();
  return PlotSetupPage::OnKillActive();
}

BOOL BladeOptsDlg::OnApply() {
  Plotter* p = CurrentPlotter();
  // Values loaded from a plotter that has since been replaced are not the new one's.
  if (p && m_bShown && !LoadedFromEarlierPlotter()) {
    PlotterSettings& s = p->Settings();
    s.mapType = m_nMapType;
    s.plotEnable = m_bPlot;
    s.cut1Enable = m_bCut1;
    s.cut2Enable = m_bCut2;
    s.pointEnable = m_bPunch;
    // With Cut 1 and Cut 2 both off, notches are stored as disabled even if the box is still
    // ticked.
    s.notchEnable = m_bNotchAllowed && m_bNotch;
    s.tangForSmallCurve = m_bTangForSmallCurve;
    s.notchBladeForLine = m_bNotchBladeForLine;
    s.tangRadius = m_dTangRadius;
    s.notchLineMax = m_dNotchLineMax;
    s.notchLineMin = m_dNotchLineMin;
    s.notchToolWidth = m_dNotchToolWidth;
    // The heads' own values are already in the devices, so just their number is written here. It
    // includes the pen: 2 cutting heads are stored as 3.
    WriteProfileInt(HostSection(HostType()), "num devices", p->GetDevices().GetSize());
  }
  return PlotSetupPage::OnApply();
}

void BladeOptsDlg::Reload() {
  Plotter* p = CurrentPlotter();
  if (!p) return;
  const PlotterSettings& s = p->Settings();
  m_nCuttingHeads = p->GetDevices().GetSize() - 1;
  m_nMapType = s.mapType;
  m_bPlot = s.plotEnable;
  m_bCut1 = s.cut1Enable;
  m_bCut2 = s.cut2Enable;
  m_bPunch = s.pointEnable;
  m_bNotch = s.notchEnable;
  m_bNotchAllowed = m_bCut1 || m_bCut2;
  m_bTangForSmallCurve = s.tangForSmallCurve;
  m_bNotchBladeForLine = s.notchBladeForLine;
  m_dTangRadius = s.tangRadius;
  m_dNotchLineMax = s.notchLineMax;
  m_dNotchLineMin = s.notchLineMin;
  m_dNotchToolWidth = s.notchToolWidth;
  // The earlier selection may not exist in this plotter's array, so the page goes back to the pen.
  // This comes before RebuildTabs and ShowHead, which both use the index.
  m_nCurDevice = 0;
  RebuildTabs();
  m_HeadCount.SetWindowValue(m_nCuttingHeads);
  // The mapping type is the offset from the first button: type 1 checks 971 + 1 = 972.
  CheckRadioButton(IDC_MAP_BLADE, IDC_MAP_PEN, IDC_MAP_BLADE + m_nMapType);
  CheckDlgButton(IDC_PLOT, m_bPlot);
  CheckDlgButton(IDC_CUT1, m_bCut1);
  CheckDlgButton(IDC_CUT2, m_bCut2);
  CheckDlgButton(IDC_PUNCH, m_bPunch);
  CheckDlgButton(IDC_NOTCH, m_bNotch);
  if (CWnd* w = GetDlgItem(IDC_NOTCH)) w->EnableWindow(m_bNotchAllowed);
  CheckDlgButton(IDC_TANG, m_bTangForSmallCurve);
  CheckDlgButton(IDC_NOTCH_LINE, m_bNotchBladeForLine);
  ShowLength(m_TangRadius, m_dTangRadius);
  ShowLength(m_NotchMax, m_dNotchLineMax);
  ShowLength(m_NotchMin, m_dNotchLineMin);
  ShowLength(m_ToolWidth, m_dNotchToolWidth);
  ShowHead();
  ShowToolMap();
  // SetCuttingHeads does nothing until this is set, so the head count cannot be changed before the
  // page has been loaded once.
  m_bExchanged = true;
  m_nLastHostType = HostType();
  NoteLoaded();
}

void BladeOptsDlg::ShowLength(CNumEdit& edit, double inches) {
  edit.SetWindowValue(CTaskManager::Units.InchesTo(inches));
}

void BladeOptsDlg::RebuildTabs() {
  if (!m_pTabs) return;
  DeviceArray* devices = Devices();
  // Removing, adding and selecting tabs would otherwise emit currentChanged, and SelectTab would
  // commit fields and move the selection in the middle of the rebuild.
  const QSignalBlocker block(m_pTabs.data());
  while (m_pTabs->count() > 0) m_pTabs->removeTab(0);
  for (int i = 0; devices && i < devices->GetSize(); ++i) m_pTabs->addTab(QString::fromLatin1(devices->GetAt(i)->GetName()));
  m_pTabs->setCurrentIndex(m_nCurDevice);
}

void BladeOptsDlg::ShowHead() {
  auto show = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
  };
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  // The tool width starts hidden for every head and is shown again below for a notch blade. The
  // casts give the list a single element type, since 233 is a plain int and the others are
  // enumerators.
  for (int id : {int(IDC_TOOL_WIDTH_LABEL), int(IDC_TOOL_WIDTH), 233}) show(id, false);
  const bool hpgl = HostType() == HOST_HPGL;
  for (int id : {IDC_HPGL_LABEL, IDC_HPGL_PEN, IDC_HPGL_SPIN}) show(id, hpgl);

  const Device* head = Head();
  const bool pen = m_nCurDevice == 0;
  // Without a head the page falls back to neutral values: no offset, a rolling blade, no
  // over/under cut and pen 1.
  m_Offset = head ? head->m_Offset : point2d();
  m_nBladeIndex = head ? head->m_nBladeIndex : BLADE_ROLLING;
  m_dOverUnderCut = head ? head->m_dOverUnderCut : 0.0;
  m_nOverUnderCutState = head ? head->m_nOverUnderCutState : 0;
  m_nHPGLPen = head ? head->m_nHPGLPen : 1;

  // The first head carries only a knife.
  if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_BLADE))) {
    // The list is refilled for each head, because head 1 offers two blades and the others four. A
    // stored index outside the list, such as 2 on head 1, leaves nothing selected.
    combo->ResetContent();
    const int names = m_nCurDevice == 1 ? 2 : 4;
    for (int i = 0; i < names; ++i) combo->AddString(kAllBlades[i]);
    combo->SetCurSel(m_nBladeIndex < names ? m_nBladeIndex : -1);
  }
  if (m_nBladeIndex == BLADE_NOTCH && !pen)
    for (int id : {int(IDC_TOOL_WIDTH_LABEL), int(IDC_TOOL_WIDTH), 233}) show(id, true);

  m_HpglPen.SetWindowValue(m_nHPGLPen);
  ShowLength(m_OffsetX, m_Offset.x);
  ShowLength(m_OffsetY, m_Offset.y);
  // Offsets are measured from the pen, so the pen itself has no blade, offset or over/under cut to
  // edit. Its HP-GL pen number stays open.
  show(IDC_BLADE, !pen);
  show(IDC_PEN_LABEL, pen);
  enable(IDC_OFFSET_X, !pen);
  enable(IDC_OFFSET_Y, !pen);

  enable(IDC_OVERCUT, !pen);
  CheckDlgButton(IDC_OVERCUT, m_nOverUnderCutState ? 1 : 0);
  ShowLength(m_OverUnderCutEdit, m_dOverUnderCut);
  enable(IDC_OVERCUT_VALUE, !pen && m_nOverUnderCutState != 0);
}

// Works the table out again from the heads and the mapping type held in the page. It has to run
// after a change to a blade, the head count or the mapping type, or the table and the option
// fields would show the earlier state.
void BladeOptsDlg::ShowToolMap() {
  DeviceArray* devices = Devices();
  if (!devices) return;
  const ToolMapping m = MapTools(*devices, m_nMapType);
  // Row r fills texts 2r and 2r + 1. Row 2, Cut 2, goes to texts 4 and 5, shown in controls 905
  // and 906.
  for (int r = 0; r < kRowCount; ++r) {
    m_ToolTexts[static_cast<std::size_t>(2 * r)] = m.rows[static_cast<std::size_t>(r)].tool;
    m_ToolTexts[static_cast<std::size_t>(2 * r + 1)] = m.rows[static_cast<std::size_t>(r)].device;
  }
  for (int i = 0; i < 10; ++i) SetDlgItemText(IDC_MAP_TEXT_FIRST + i, m_ToolTexts[static_cast<std::size_t>(i)]);
  for (int id : {IDC_TANG, IDC_TANG_RADIUS})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m.tangentialOption);
  for (int id : {IDC_NOTCH_LINE, IDC_NOTCH_MAX, IDC_NOTCH_MIN})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m.notchOption);
}

void BladeOptsDlg::CommitHeadFields() {
  OnOffsetXLeft();
  OnOffsetYLeft();
  OnHpglPenLeft();
  OnOverUnderCutLeft();
}

void BladeOptsDlg::SelectTab(int index) {
  DeviceArray* devices = Devices();
  if (!devices) return;
  // The head being left keeps what was typed for it.
  CommitHeadFields();
  // CommitHeadFields does not cover the blade, so it is stored separately; the pen has none.
  if (Device* left = Head(); left && m_nCurDevice > 0) left->m_nBladeIndex = m_nBladeIndex;
  // Qt reports index -1 when no tab is current, which the clamp turns into 0.
  m_nCurDevice = std::clamp(index, 0, devices->GetSize() - 1);
  ShowHead();
}

void BladeOptsDlg::OnBladeChosen() {
  auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_BLADE));
  Device* head = Head();
  if (!combo || !head || m_nCurDevice == 0) return;
  const int sel = combo->GetCurSel();
  if (sel < 0) return;
  m_nBladeIndex = sel;
  head->m_nBladeIndex = sel;
  // The new blade may need the tool width shown or hidden, and it can change which head serves
  // which tool.
  ShowHead();
  ShowToolMap();
  SetModified();
}

void BladeOptsDlg::OnOffsetXLeft() {
  Device* head = Head();
  // CommitHeadFields calls this whatever head is selected, so the pen has to be passed over here.
  if (!head || m_nCurDevice == 0 || !m_OffsetX.GetWidget()) return;
  if (ValidateTyped(m_OffsetX, m_Offset.x, -kMaxHeadOffset, kMaxHeadOffset, &CTaskManager::Units)) {
    head->m_Offset.x = m_Offset.x;
    SetModified();
  }
}

void BladeOptsDlg::OnOffsetYLeft() {
  Device* head = Head();
  if (!head || m_nCurDevice == 0 || !m_OffsetY.GetWidget()) return;
  if (ValidateTyped(m_OffsetY, m_Offset.y, -kMaxHeadOffset, kMaxHeadOffset, &CTaskManager::Units)) {
    head->m_Offset.y = m_Offset.y;
    SetModified();
  }
}

void BladeOptsDlg::OnHpglPenLeft() {
  Device* head = Head();
  // Unlike the offsets, the pen number applies to device 0 as well, so there is no check for it.
  if (!head || !m_HpglPen.GetWidget()) return;
  double pen = m_nHPGLPen;
  // The return value is not needed: the comparison with the head below decides whether anything
  // changed. The rounded number is written back so that the field shows what is really used.
  ValidateTyped(m_HpglPen, pen, kMinHpglPen, kMaxHpglPen, &m_Plain);
  const int n = static_cast<int>(std::lround(pen));
  m_HpglPen.SetWindowValue(n);
  if (n == head->m_nHPGLPen) return;
  m_nHPGLPen = n;
  head->m_nHPGLPen = n;
  SetModified();
}

void BladeOptsDlg::StepHpglPen(int delta) {
  Device* head = Head();
  if (!head) return;
  // At either limit the number stays where it is instead of wrapping round.
  m_nHPGLPen = std::clamp(m_nHPGLPen + delta, kMinHpglPen, kMaxHpglPen);
  head->m_nHPGLPen = m_nHPGLPen;
  m_HpglPen.SetWindowValue(m_nHPGLPen);
  SetModified();
}

void BladeOptsDlg::OnOverUnderCut() {
  Device* head = Head();
  if (!head || m_nCurDevice == 0) return;
  m_nOverUnderCutState = IsDlgButtonChecked(IDC_OVERCUT) ? 1 : 0;
  head->m_nOverUnderCutState = m_nOverUnderCutState;
  // Switching this off only disables the field. The value is kept and applies again when the box
  // is ticked.
  if (CWnd* w = GetDlgItem(IDC_OVERCUT_VALUE)) w->EnableWindow(m_nOverUnderCutState != 0);
  SetModified();
}

void BladeOptsDlg::OnOverUnderCutLeft() {
  Device* head = Head();
  if (!head || m_nCurDevice == 0 || !m_OverUnderCutEdit.GetWidget()) return;
  if (ValidateTyped(m_OverUnderCutEdit, m_dOverUnderCut, -kMaxOverUnderCut, kMaxOverUnderCut, &CTaskManager::Units)) {
    head->m_dOverUnderCut = m_dOverUnderCut;
    SetModified();
  }
}

void BladeOptsDlg::OnToolWidthLeft() {
  // The tool width belongs to the page and not to a head, so it stays in the member until OnApply.
  if (m_ToolWidth.GetWidget() &&
      ValidateTyped(m_ToolWidth, m_dNotchToolWidth, kMinNotchToolWidth, kMaxNotchToolWidth, &CTaskManager::Units))
    SetModified();
}

void BladeOptsDlg::OnMapType(UINT id) {
  // Id 973 less 971 gives type 2. The table follows at once, but the plotter's setting changes
  // only in OnApply.
  m_nMapType = static_cast<int>(id) - IDC_MAP_BLADE;
  ShowToolMap();
  SetModified();
}

void BladeOptsDlg::OnEnable(UINT id) {
  const bool on = IsDlgButtonChecked(static_cast<int>(id)) != 0;
  switch (id) {
    case IDC_PLOT: m_bPlot = on; break;
    case IDC_CUT1: m_bCut1 = on; break;
    case IDC_CUT2: m_bCut2 = on; break;
    case IDC_PUNCH: m_bPunch = on; break;
    case IDC_NOTCH: m_bNotch = on; break;
    default: break;
  }
  // Notches are cut with a knife's blade: without a knife type enabled there is none.
  m_bNotchAllowed = m_bCut1 || m_bCut2;
  // Only the box is disabled; m_bNotch keeps its value, so enabling a knife again brings the
  // earlier choice back.
  if (CWnd* w = GetDlgItem(IDC_NOTCH)) w->EnableWindow(m_bNotchAllowed);
  SetModified();
}

void BladeOptsDlg::OnSpecialOption(UINT id) {
  const bool on = IsDlgButtonChecked(static_cast<int>(id)) != 0;
  // The message map sends just ids 927 and 928 here, so whatever is not IDC_TANG is the notch
  // option.
  if (id == IDC_TANG) m_bTangForSmallCurve = on;
  else m_bNotchBladeForLine = on;
  SetModified();
}

void BladeOptsDlg::OnTangRadiusLeft() {
  if (m_TangRadius.GetWidget() &&
      ValidateTyped(m_TangRadius, m_dTangRadius, kMinTangRadius, kMaxTangRadius, &CTaskManager::Units))
    SetModified();
}

void BladeOptsDlg::OnNotchMaxLeft() {
  if (m_NotchMax.GetWidget() && ValidateTyped(m_NotchMax, m_dNotchLineMax, kMinNotchLine, kMaxNotchLine, &CTaskManager::Units))
    SetModified();
}

void BladeOptsDlg::OnNotchMinLeft() {
  if (m_NotchMin.GetWidget() && ValidateTyped(m_NotchMin, m_dNotchLineMin, kMinNotchLine, kMaxNotchLine, &CTaskManager::Units))
    SetModified();
}

void BladeOptsDlg::OnHeadCountLeft() {
  if (!m_HeadCount.GetWidget()) return;
  double n = m_nCuttingHeads;
  // Zero is allowed and leaves the pen alone.
  ValidateTyped(m_HeadCount, n, 0, kMaxCuttingHeads, &m_Plain);
  SetCuttingHeads(static_cast<int>(std::lround(n)));
}

void BladeOptsDlg::SetCuttingHeads(int n) {
  DeviceArray* devices = Devices();
  if (!m_bExchanged || !devices) return;
  n = std::clamp(n, 0, kMaxCuttingHeads);
  // Written back even if the count turns out unchanged, so that a number out of range does not
  // stay in the field.
  m_HeadCount.SetWindowValue(n);
  // The array also holds the pen, so n heads need n + 1 devices: 2 heads match a size of 3.
  if (n == devices->GetSize() - 1) return;
  // This must come before the removal below, which may delete the selected head.
  CommitHeadFields();
  while (devices->GetSize() > n + 1) devices->RemoveLast();
  // A head added again takes the values kept for it in this type's settings.
  while (devices->GetSize() < n + 1) {
    // Ids follow the positions in the array: with 3 devices present the next one is id 3, and its
    // values are read from the subkey Device3.
    const int id = devices->GetSize();
    auto head = std::make_unique<Device>(id);
    CString key;
    key.Format("%s\\Device%d", HostSection(HostType()).c_str(), id);
    head->GetPrefs(key);
    devices->Add(std::move(head));
  }
  m_nCuttingHeads = n;
  m_nCurDevice = n > 0 ? n - 1 : 0;
  RebuildTabs();
  ShowHead();
  ShowToolMap();
  SetModified();
}
