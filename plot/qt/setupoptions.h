// The Options, Speeds and Table Size pages of the Plotter Setup sheet. Each copies its
// values from the plotter when the sheet is built and writes them into the facade's
// plotter of the moment on Apply, so a plotter type chosen meanwhile gets them too.
#pragma once

#include "controls/numedit.h"
#include "geometry/point2d.h"
#include "model/units.h"
#include "plot/qt/setupmodel.h"
#include "plot/qt/setupsheet.h"

class PlotOptionsDlg : public PlotSetupPage {
  DECLARE_DYNAMIC(PlotOptionsDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 175;
  enum {
    IDC_HOME = 1013,
    IDC_DRILL = 1014,
    IDC_CUT_LEFT = 1019,
    IDC_CUT_RIGHT = 1020,
    IDC_ORDER_FIRST = 971,  // plot then cut, together, pause after the pen
    IDC_ORDER_LAST = 973,
    IDC_REVERSAL = 921,
    IDC_OVERCUT = 1007,
    IDC_OVERCUT_VALUE = 1008,
  };

  explicit PlotOptionsDlg(EPlotter* facade);

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

  bool m_bCutOffLeft = false;
  bool m_bCutOffRight = false;
  bool m_bHome = false;
  bool m_bDrill = true;
  int m_nPlotOrder = 0;
  bool m_bReversal = true;
  // Shown only; over/under cut is set per head.
  bool m_bOverUnderCut = false;
  double m_dOverUnderCut = 0.0;

 protected:
  void OnCutOffLeft();
  void OnCutOffRight();
  void OnChanged();
  void OnPlotOrder(UINT id);
  void OnOverUnderCutLeft();

 private:
  // The members from the controls.
  void ReadControls();
  void EnableCutOffs();
  CNumEdit m_OverUnderCutEdit;
};

class SpeedsDlg : public PlotSetupPage {
  DECLARE_DYNAMIC(SpeedsDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 181;
  enum {
    IDC_CURVE = 1040,
    IDC_TEXT = 1041,
    IDC_ACCEL = 1042,
    IDC_PRECISION = 1043,
    IDC_UNLIMITED = 1044,
  };

  explicit SpeedsDlg(EPlotter* facade);

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

  double m_dMaxCurveVel = 40.0;
  double m_dMaxTextVel = 5.0;
  double m_dMaxAccel = 200.0;
  bool m_bPrecision = false;
  bool m_bUnlimited = false;

 protected:
  void OnCurveLeft();
  void OnTextLeft();
  void OnAccelLeft();
  void OnPrecision();
  void OnUnlimited();

 private:
  // A speed held to its range; with unlimited speeds only to its lower end, since a
  // speed of nothing or less moves nothing.
  void LimitSpeed(CNumEdit& edit, double& value, double lo, double hi);
  CNumEdit m_Curve, m_Text, m_Accel;
  CUnits m_Plain;
};

class TableSizeDlg : public PlotSetupPage {
  DECLARE_DYNAMIC(TableSizeDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 179;
  enum {
    IDC_WORKING = 1035,
    IDC_ACTUAL = 1034,
    IDC_WIDTH = 1033,
    IDC_FRAMING = 1022,
    IDC_FRAME = 1024,
    IDC_MAX_FRAME = 1025,
    IDC_ALIGN = 1026,
  };

  explicit TableSizeDlg(EPlotter* facade);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

  plotsetup::TableSize m_Size;
  double m_dAlignLine = 0.5;
  double m_dMaxFrame = 142.0;
  // Copied and written back as they were.
  point2d m_MinStart;
  bool m_bAlignLines = true;

 protected:
  void OnWorkingLeft();
  void OnActualLeft();
  void OnWidthLeft();
  void OnFraming();
  void OnFrameLeft();
  void OnAlignLeft();

 private:
  // The framing rule, then the frame and its maximum shown.
  void RunFramingRule();
  CNumEdit m_Working, m_Actual, m_Width, m_Frame, m_Align;
};
