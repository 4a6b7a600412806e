/*
 * Runs the modal plotter setup sheet and holds the base class its pages share. The sheet creates
 * its pages around one facade, and each page notes in OnSetActive that it was shown. OnApplyNow
 * later applies only the pages so marked, then has the facade store its preferences. A page
 * compares the sheet's replacement count with the one it noted at load to learn whether its values
 * came from an earlier plotter.
 */
#include "plot/qt/setupsheet.h"

#include "controls/numedit.h"
#include "model/units.h"
#include "plot/eplotter.h"
#include "plot/qt/setupconfig.h"
#include "plot/qt/setupdevices.h"
#include "plot/qt/setupoptions.h"

IMPLEMENT_DYNAMIC(PlotSetupPage, CPropertyPage)
IMPLEMENT_DYNAMIC(PlotterSettingsDlg, CDynamicPropertySheet)

// PlotSetupPage

PlotSetupPage::PlotSetupPage(UINT templateId, EPlotter* facade) : CPropertyPage(templateId), m_pFacade(facade) {}

BOOL PlotSetupPage::OnSetActive() {
  CPropertyPage::OnSetActive();
  m_bShown = true;
  return TRUE;
}

Plotter* PlotSetupPage::CurrentPlotter() const { return m_pFacade ? m_pFacade->GetPlotter() : nullptr; }

int PlotSetupPage::PlotterGeneration() const {
  auto* sheet = dynamic_cast<PlotterSettingsDlg*>(GetSheet());
  // Without this sheet around the page the count is 0, which still differs from the initial -1, so
  // a page that has not loaded yet counts as out of date.
  return sheet ? sheet->GetPlotterGeneration() : 0;
}

// False also means "nothing changed". The old value is formatted in the field's own unit and
// compared with the text: 144 inches shown as 3657.60 mm stays exactly 144 until someone types
// something else.
bool PlotSetupPage::ValidateTyped(CNumEdit& edit, double& value, double lo, double hi, CUnits* units) {
  if (!edit.GetWidget() || !units) return false;
  CString text;
  edit.GetWindowString(text);
  const double shown = edit.m_bUseSmallUnits ? units->InchesToSmall(value) : units->InchesTo(value);
  if (text == edit.GetValueString(shown)) return false;
  return edit.Validate(value, lo, hi, units);
}

// PlotterSettingsDlg

PlotterSettingsDlg::PlotterSettingsDlg(UINT captionId, CWnd* parent, UINT selectPage, EPlotter* facade)
    : CDynamicPropertySheet(captionId, parent, selectPage), m_pFacade(facade) {
  AddPages();
}

PlotterSettingsDlg::PlotterSettingsDlg(const char* caption, CWnd* parent, UINT selectPage, EPlotter* facade)
    : CDynamicPropertySheet(caption, parent, selectPage), m_pFacade(facade) {
  AddPages();
}

void PlotterSettingsDlg::AddPages() {
  if (!m_pFacade) return;
  // The order of these calls sets the page indexes that selectPage and SetActivePage use.
  AddPage(m_pConfig = new PlotterConfigDlg(m_pFacade));
  AddPage(m_pOptions = new PlotOptionsDlg(m_pFacade));
  AddPage(m_pDevices = new BladeOptsDlg(m_pFacade));
  AddPage(m_pSpeeds = new SpeedsDlg(m_pFacade));
  AddPage(m_pTableSize = new TableSizeDlg(m_pFacade));
}

BOOL PlotterSettingsDlg::OnInitDialog() {
  CDynamicPropertySheet::OnInitDialog();
  HidePropertySheetButtons(0, 0, 0, 1);
  AlignPropertySheetButtons(1, 1, 1, 2);
  return TRUE;
}

BOOL PlotterSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == ID_APPLY_NOW && static_cast<short>(HIWORD(wParam)) == BN_CLICKED) {
    OnApplyNow();
    return TRUE;
  }
  return CDynamicPropertySheet::OnCommand(wParam, lParam);
}

void PlotterSettingsDlg::OnApplyNow() {
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("Close");
  // A refusal by the active page stops here, before any page is applied or anything is stored.
  if (CPropertyPage* active = GetActivePage(); active && !active->OnKillActive()) return;
  for (int i = 0; i < GetPageCount(); ++i) {
    auto* page = dynamic_cast<PlotSetupPage*>(GetPage(i));
    if (!page || !page->HasBeenShown()) continue;
    page->OnApply();
    page->SetModified(FALSE);
  }
  if (m_pFacade) m_pFacade->SavePrefs();
}

int RunPlotterSetupSheet(EPlotter& facade, CWnd* parent) {
  PlotterSettingsDlg sheet(PlotterSettingsDlg::IDS_CAPTION, parent, 0, &facade);
  return static_cast<int>(sheet.DoModal());
}
