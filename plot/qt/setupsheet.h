// The "Plotter Setup" sheet: the plotter type, the output and every plotter setting,
// on five pages that edit the facade's current plotter. Changing the plotter type
// replaces that plotter at once, so no page keeps a pointer to it: each looks the
// facade's plotter up when it reads or writes, and pages that show the plotter's own
// values reload them once the plotter was replaced.
#pragma once

#include "controls/dynpropsheet.h"

class BladeOptsDlg;
class CNumEdit;
class CUnits;
class EPlotter;
class Plotter;
class PlotOptionsDlg;
class PlotterConfigDlg;
class SpeedsDlg;
class TableSizeDlg;

// What the five pages share: the facade, the sheet's count of plotter replacements,
// and whether the page has been shown (only shown pages are applied).
class PlotSetupPage : public CPropertyPage {
  DECLARE_DYNAMIC(PlotSetupPage)
 public:
  PlotSetupPage(UINT templateId, EPlotter* facade);

  BOOL OnSetActive() override;
  bool HasBeenShown() const { return m_bShown; }

 protected:
  // The facade's plotter now; null without a facade or a plotter.
  Plotter* CurrentPlotter() const;
  // How many times the sheet's plotter was replaced so far.
  int PlotterGeneration() const;
  // The page's data came from an earlier plotter than the current one.
  bool LoadedFromEarlierPlotter() const { return m_nLoadedGeneration != PlotterGeneration(); }
  void NoteLoaded() { m_nLoadedGeneration = PlotterGeneration(); }
  // CNumEdit::Validate, only when the text is not the one the value shows: a field
  // left untouched keeps its value exactly, where a unit's conversion would round it.
  static bool ValidateTyped(CNumEdit& edit, double& value, double lo, double hi, CUnits* units);

  EPlotter* m_pFacade;
  bool m_bShown = false;

 private:
  int m_nLoadedGeneration = -1;
};

class PlotterSettingsDlg : public CDynamicPropertySheet {
  DECLARE_DYNAMIC(PlotterSettingsDlg)
 public:
  static constexpr UINT IDS_CAPTION = 705;

  // Five pages for the facade (none without one): Configuration, Options, Devices,
  // Speeds, Table Size.
  PlotterSettingsDlg(UINT captionId, CWnd* parent, UINT selectPage, EPlotter* facade);
  PlotterSettingsDlg(const char* caption, CWnd* parent, UINT selectPage, EPlotter* facade);

  // Help hidden; OK, Cancel and Apply centred.
  BOOL OnInitDialog() override;
  // Apply runs OnApplyNow.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Cancel becomes "Close"; the shown pages are applied and unmarked; the settings
  // are stored at once.
  void OnApplyNow();

  // The Configuration page replaced the facade's plotter.
  void PlotterReplaced() { ++m_nGeneration; }
  int GetPlotterGeneration() const { return m_nGeneration; }

  EPlotter* m_pFacade;
  PlotterConfigDlg* m_pConfig = nullptr;
  PlotOptionsDlg* m_pOptions = nullptr;
  BladeOptsDlg* m_pDevices = nullptr;
  SpeedsDlg* m_pSpeeds = nullptr;
  TableSizeDlg* m_pTableSize = nullptr;

 private:
  void AddPages();
  int m_nGeneration = 0;
};

// The sheet over parent for the facade: IDOK or IDCANCEL. EPlotter::RunSetupSheet.
int RunPlotterSetupSheet(EPlotter& facade, CWnd* parent);
