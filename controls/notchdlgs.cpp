/*
 * Edits notch properties and the user's notch defaults through a property sheet and two settings
 * dialogs. The sheet holds two pages of one class, and each page learns from the controls in its
 * template whether it handles style or sizes. Values go from the list's first notch into the
 * page's members, through the controls and back, then to every notch in OnApply or to the user
 * settings on "Make Default". The settings dialogs load from the user settings and write them back
 * only on OK. The notch list is borrowed, so it must outlive the sheet.
 */
#include "controls/notchdlgs.h"

#include <memory>

#include "entities/notch.h"
#include "model/units.h"
#include "platform/qt/ddx.h"
#include "platform/settings.h"

using namespace paramdlg;

// CNotchPropPage

IMPLEMENT_DYNCREATE(CNotchPropPage, CPropertyPage)

CNotchPropPage::CNotchPropPage() : CPropertyPage(725) {}

// Only the first notch supplies the starting values; with a null or empty list m_pNotch stays null
// and the members keep their defaults. OnApply later gives these values to the whole list, so
// notches that differed come out alike.
CNotchPropPage::CNotchPropPage(UINT templateId, CNotchList* notches) : CPropertyPage(templateId), m_pNotches(notches) {
  m_pNotch = notches && !notches->empty() ? notches->front() : nullptr;
  if (m_pNotch) {
    m_dDepth = m_pNotch->GetDepth();
    m_dWidth = m_pNotch->GetWidth();
    m_nStyle = static_cast<int>(m_pNotch->GetShape());
    m_nPlotType = m_pNotch->GetPlotType();
    m_bInternal = m_pNotch->IsInternal();
  }
}

// Both flags stay false until this runs, so a page whose window was never made changes no notch in
// OnApply.
BOOL CNotchPropPage::OnInitDialog() {
  m_bHasSize = GetDlgItem(941) != nullptr;
  m_bHasStyle = GetDlgItem(1026) != nullptr;
  if (m_bHasSize) {
    AttachNumEdit(*this, m_Depth, 941, kNoMinus | kSmall);
    AttachNumEdit(*this, m_Width, 942, kNoMinus | kSmall);
    SetSmallUnitLabels(*this, {230, 231});
  }
  // The base call runs the first UpdateData(FALSE), so the flags and the attached edits must be
  // ready before it. The radio buttons are set afterwards because DoDataExchange only reads them.
  CPropertyPage::OnInitDialog();
  if (m_bHasStyle) {
    CheckRadioButton(1026, 1029, 1026 + m_nPlotType);
    CheckRadioButton(1083, 1084, m_bInternal ? 1083 : 1084);
    // Shapes 1 to 4 map to buttons 971 to 974. Any other shape checks none, and the later read
    // then leaves m_nStyle alone because GetCheckedRadioButton returns 0.
    if (m_nStyle >= 1 && m_nStyle <= 4) CheckRadioButton(971, 974, 970 + m_nStyle);
  }
  return TRUE;
}

void CNotchPropPage::DoDataExchange(CDataExchange* dx) {
  if (m_bHasSize) {
    if (!dx->m_bSaveAndValidate) {
      ShowValue(m_Depth, m_dDepth);
      ShowValue(m_Width, m_dWidth);
    } else {
      // From the current notch's sizes, each field held to 0.01 to 2 inches.
      if (m_pNotch) {
        m_dDepth = m_pNotch->GetDepth();
        m_dWidth = m_pNotch->GetWidth();
      }
      // The field is named before it is checked, so that a failure is tied to the right edit.
      dx->PrepareEditCtrl(941);
      if (!TakeOk(m_Depth, m_dDepth, 0.01, 2)) dx->Fail();
      dx->PrepareEditCtrl(942);
      if (!TakeOk(m_Width, m_dWidth, 0.01, 2)) dx->Fail();
    }
  }
  if (m_bHasStyle && dx->m_bSaveAndValidate) {
    const int plot = GetCheckedRadioButton(1026, 1029);
    // The offset from 1026 is the plot type itself, so button 1029 gives 3.
    if (plot) m_nPlotType = plot - 1026;
    m_bInternal = IsDlgButtonChecked(1083) != 0;
    const int style = GetCheckedRadioButton(971, 974);
    if (style) m_nStyle = style - 970;
  }
}

BOOL CNotchPropPage::OnApply() {
  if (!m_pNotches) return TRUE;
  for (ENotch* n : *m_pNotches) {
    if (m_bHasSize) {
      n->SetDepth(m_dDepth);
      n->SetWidth(m_dWidth);
    }
    if (m_bHasStyle) {
      n->SetPlotType(m_nPlotType);
      n->SetInternal(m_bInternal);
      // Only the shape bits are replaced; the rest of each notch's style word, its grading rule
      // included, survives.
      n->SetStyle((n->GetStyle() & ~ENotch::SHAPE_MASK) | (static_cast<unsigned>(m_nStyle) & ENotch::SHAPE_MASK));
    }
  }
  return TRUE;
}

// Reads the controls first; if a field is refused, 0 is returned and no default is written. The
// notches themselves are not touched here.
LRESULT CNotchPropPage::OnMakeDefault(WPARAM, LPARAM) {
  if (!UpdateData(TRUE)) return 0;
  if (m_bHasSize) {
    WriteUserDouble("Notch Depth", "%0.3g", m_dDepth);
    WriteUserDouble("Notch Width", "%0.3g", m_dWidth);
  }
  if (m_bHasStyle) {
    WriteUserInt("Notch Plot Type", m_nPlotType);
    // Only the shape merges into the stored word; its grading bits stay.
    const unsigned stored = static_cast<unsigned>(ReadUserInt("Notch Style", 17));
    // With the stored word 17 (0x11) and style 3, the high part 16 is kept and 19 is written.
    WriteUserInt("Notch Style", static_cast<int>((stored & ~0x0Fu) | (static_cast<unsigned>(m_nStyle) & 0x0Fu)));
    WriteUserInt("Notch Internal", m_bInternal ? 1 : 0);
  }
  return 1;
}

BEGIN_MESSAGE_MAP(CNotchPropPage, CPropertyPage)
  ON_MESSAGE(WM_NOTCH_MAKE_DEFAULT, OnMakeDefault)
END_MESSAGE_MAP()

// CNotchPropertySheet

IMPLEMENT_DYNAMIC(CNotchPropertySheet, CDynamicPropertySheet)

CNotchPropertySheet::CNotchPropertySheet(UINT captionId, CWnd* parent, UINT selectPage, CNotchList* notches)
    : CDynamicPropertySheet(captionId, parent, selectPage) {
  AddPages(notches);
}

CNotchPropertySheet::CNotchPropertySheet(const char* caption, CWnd* parent, UINT selectPage, CNotchList* notches)
    : CDynamicPropertySheet(caption, parent, selectPage) {
  AddPages(notches);
}

// Both built-in pages and those loaded from DLLs get the same notch list, so they all edit the
// same notches.
void CNotchPropertySheet::AddPages(CNotchList* notches) {
  m_pStylePage = new CNotchPropPage(725, notches);
  AddPage(m_pStylePage);
  m_pSizePage = new CNotchPropPage(141, notches);
  AddPage(m_pSizePage);
  CString name("NotchProperties");
  LoadPagesFromDlls(static_cast<CEntityList*>(nullptr), notches, name);
}

BOOL CNotchPropertySheet::OnInitDialog() {
  CDynamicPropertySheet::OnInitDialog();
  HidePropertySheetButtons(0, 0, 1, 1);
  AlignPropertySheetButtons(1, 1, 0, 0);
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (ok && cancel) {
    CRect okRect, cancelRect;
    ok->GetWindowRect(&okRect);
    cancel->GetWindowRect(&cancelRect);
    // Left of OK by the distance from OK to Cancel.
    const int step = cancelRect.left - okRect.left;
    // With OK at 200 and Cancel at 290 the step is 90, so the new button starts at 110. These are
    // screen coordinates, hence the conversion before the button is placed.
    CPoint at(okRect.left - step, okRect.top);
    ScreenToClient(&at);
    const CRect place(at.x, at.y, at.x + (okRect.right - okRect.left), at.y + (okRect.bottom - okRect.top));
    m_MakeDefault = std::make_unique<CButton>();
    m_MakeDefault->Create("&Make Default", BS_PUSHBUTTON, place, this, IDC_MAKE_DEFAULT);
    m_MakeDefault->ShowWindow(SW_SHOW);
  }
  return TRUE;
}

// A page's window is created when the page is first activated, so each page is made active before
// the message is sent to it. The page that was showing comes back at the end.
void CNotchPropertySheet::OnMakeDefault() {
  const int active = GetActiveIndex();
  for (int i = 0; i < GetPageCount(); ++i) {
    SetActivePage(i);
    if (CPropertyPage* page = GetPage(i)) page->SendMessage(WM_NOTCH_MAKE_DEFAULT, 0, 0);
  }
  SetActivePage(active);
}

BEGIN_MESSAGE_MAP(CNotchPropertySheet, CDynamicPropertySheet)
  ON_BN_CLICKED(IDC_MAKE_DEFAULT, OnMakeDefault)
END_MESSAGE_MAP()

// NotchStyleDlg

NotchStyleDlg::NotchStyleDlg(CWnd* parent) : CParamDlg(105, parent) {}

BOOL NotchStyleDlg::OnInitDialog() {
  // The dialog's own opening: no stored position is applied.
  CDialog::OnInitDialog();
  m_bOverride = ReadUserInt("Notch Override to Def", 0);
  CheckDlgButton(921, m_bOverride ? 1 : 0);
  return TRUE;
}

void NotchStyleDlg::OnOK() {
  m_bOverride = IsDlgButtonChecked(921) ? 1 : 0;
  WriteUserInt("Notch Override to Def", m_bOverride);
  EndDialog(IDOK);
}

void NotchStyleDlg::OnProperties() {
  // One new notch with the defaults, so the pages' "&Make Default" sets them.
  ENotch notch;
  // The notch and the list are locals; that works because DoModal returns before they go out of
  // scope.
  CNotchList list{&notch};
  CNotchPropertySheet sheet("Notch Properties", this, 0, &list);
  sheet.DoModal();
}

BEGIN_MESSAGE_MAP(NotchStyleDlg, CParamDlg)
  ON_BN_CLICKED(1085, OnProperties)
END_MESSAGE_MAP()

// CNotchDlg

namespace {
struct Limit {
  const char* name;
  const char* def;
  bool angle;
};
// Indexed by control id minus 941, so the order here must match both the control ids and the array
// in Value.
constexpr Limit kLimits[8] = {
    {"NotchAMinAng", "45", true},  {"NotchAMaxAng", "135", true}, {"NotchAMinLen", "0.05", false},
    {"NotchAMaxLen", "0.45", false}, {"NotchBMinAng", "40", true},  {"NotchBMaxAng", "100", true},
    {"NotchBMinLen", "0.1", false},  {"NotchBMaxLen", "0.45", false},
};
// Angles stay in degrees: a unit object of their own, fixed at inches.
CUnits& Plain() {
  static CUnits plain;
  // Set on each call, so the shared object is back at inches whatever an earlier user did to it.
  plain.m_nType = CUnits::INCHES;
  return plain;
}
}  // namespace

CNotchDlg::CNotchDlg(CWnd* parent) : CParamDlg(1203, parent) {
  for (UINT id = 941; id <= 948; ++id) *Value(id) = ReadUserDouble(kLimits[id - 941].name, kLimits[id - 941].def);
  m_bCheckA = ReadUserInt("CheckANotches", 1);
  m_bCheckB = ReadUserInt("CheckBNotches", 1);
}

// Maps a control id to its member; the id indexes the array directly and must lie in 941 to 948.
// For example, 945 gives m_dBMinAng.
double* CNotchDlg::Value(UINT id) {
  double* values[8] = {&m_dAMinAng, &m_dAMaxAng, &m_dAMinLen, &m_dAMaxLen,
                       &m_dBMinAng, &m_dBMaxAng, &m_dBMinLen, &m_dBMaxLen};
  return values[id - 941];
}

BOOL CNotchDlg::OnInitDialog() {
  CParamDlg::OnInitDialog();
  for (UINT id = 941; id <= 948; ++id) {
    CNumEdit& e = m_Edits[id - 941];
    const bool angle = kLimits[id - 941].angle;
    // Lengths follow the user's small units, while angles get one decimal and the fixed unit
    // object, so no conversion touches them.
    AttachNumEdit(*this, e, static_cast<int>(id), kNoMinus | (angle ? 0u : kSmall), angle ? "%.1f" : nullptr);
    ShowValue(e, *Value(id), angle ? &Plain() : nullptr);
  }
  CheckDlgButton(921, m_bCheckA ? 1 : 0);
  CheckDlgButton(922, m_bCheckB ? 1 : 0);
  return TRUE;
}

void CNotchDlg::OnLeave(UINT id) {
  TakeValue(m_Edits[id - 941], *Value(id), -1000000, 1000000, kLimits[id - 941].angle ? &Plain() : nullptr);
}

// All eight fields are checked before the first is written, so a refused one keeps the dialog open
// with the stored limits unchanged.
void CNotchDlg::OnOK() {
  for (UINT id = 941; id <= 948; ++id)
    if (!TakeOk(m_Edits[id - 941], *Value(id), -1000000, 1000000, kLimits[id - 941].angle ? &Plain() : nullptr))
      return;
  for (UINT id = 941; id <= 948; ++id) WriteUserDouble(kLimits[id - 941].name, "%f", *Value(id));
  m_bCheckA = IsDlgButtonChecked(921) ? 1 : 0;
  m_bCheckB = IsDlgButtonChecked(922) ? 1 : 0;
  WriteUserInt("CheckANotches", m_bCheckA);
  WriteUserInt("CheckBNotches", m_bCheckB);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CNotchDlg, CParamDlg)
  ON_EN_KILLFOCUS(941, OnLeave941)
  ON_EN_KILLFOCUS(942, OnLeave942)
  ON_EN_KILLFOCUS(943, OnLeave943)
  ON_EN_KILLFOCUS(944, OnLeave944)
  ON_EN_KILLFOCUS(945, OnLeave945)
  ON_EN_KILLFOCUS(946, OnLeave946)
  ON_EN_KILLFOCUS(947, OnLeave947)
  ON_EN_KILLFOCUS(948, OnLeave948)
END_MESSAGE_MAP()
