// The Configuration page of the Plotter Setup sheet: the plotter type, steps per inch,
// output scale, the port, the command log and the import of an older "plotter.dat".
#pragma once

#include "controls/numedit.h"
#include "model/units.h"
#include "plot/qt/setupsheet.h"

class PlotterConfigDlg : public PlotSetupPage {
  DECLARE_DYNAMIC(PlotterConfigDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 180;
  enum {
    IDC_HOST_TYPE = 1001,
    IDC_STEPS = 1035,
    IDC_CUTTERS = 917,
    IDC_PORT_FIRST = 1009,  // "Comm Port 1" .. "Comm Port 4", "File", "Driver"
    IDC_PORT_FILE = 1013,
    IDC_PORT_LAST = 1014,
    IDC_SILENT_LOG = 1015,
    IDC_DEFAULT_LOG = 1016,
    IDC_LOG_NAME = 1017,
    IDC_BROWSE = 1018,
    IDC_SCALE = 1048,
    IDC_SCALE_UNIT = 910,
    IDC_HIDE_STATUS = 921,
    IDC_IMPORT = 2005,
  };

  explicit PlotterConfigDlg(EPlotter* facade);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

  CString m_PlotterType;
  int m_nCutters = 0;
  double m_dStepsPerInch = 1016.0;
  double m_dOutputScale = 100.0;
  bool m_bDefaultLog = false;
  bool m_bSilentLog = false;
  bool m_bHideStatus = false;
  int m_nPort = 0;
  CString m_LogName;
  CString m_LogDir;
  CString m_DefaultName;

 protected:
  void OnHostTypeChosen();
  void OnStepsLeft();
  void OnScaleLeft();
  void OnPort(UINT id);
  void OnSilentLog();
  void OnDefaultLog();
  void OnLogNameLeft();
  void OnBrowse();
  void OnImport();
  void OnHideStatus();

 private:
  // The plotter's values into the members and the controls.
  void LoadFromPlotter();
  void ShowValues();
  void EnableLogControls();
  // An empty name: the default name, the folder of the program's files.
  void ApplyLogNameRules();
  int HostType() const;

  CNumEdit m_StepsEdit;
  CNumEdit m_ScaleEdit;
  CUnits m_Plain;  // numbers without a unit
};
