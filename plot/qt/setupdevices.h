// The Devices page of the Plotter Setup sheet: the cutting heads (blade, offset from
// the pen, HP-GL pen, over/under cut), the tool mapping with its table of which tool
// and head serve each kind of element, and the special blade options. The heads are
// always the facade's current plotter's: head edits go into them at once.
#pragma once

#include <QPointer>
#include <QTabBar>

#include <array>

#include "controls/numedit.h"
#include "geometry/point2d.h"
#include "model/units.h"
#include "plot/qt/setupsheet.h"

class DeviceArray;
class Device;

class BladeOptsDlg : public PlotSetupPage {
  DECLARE_DYNAMIC(BladeOptsDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 177;
  enum {
    IDC_TABS = 1004,
    IDC_HEAD_COUNT = 1037,
    IDC_HEAD_SPIN = 1029,
    IDC_BLADE = 1009,
    IDC_PEN_LABEL = 1047,
    IDC_OFFSET_X = 1050,
    IDC_OFFSET_Y = 1049,
    IDC_HPGL_LABEL = 948,
    IDC_HPGL_PEN = 945,
    IDC_HPGL_SPIN = 1065,
    IDC_OVERCUT = 931,
    IDC_OVERCUT_VALUE = 1069,
    IDC_TOOL_WIDTH_LABEL = 1018,
    IDC_TOOL_WIDTH = 946,
    IDC_MAP_BLADE = 971,
    IDC_MAP_DEVICE = 972,
    IDC_MAP_PEN = 973,
    IDC_PLOT = 921,
    IDC_CUT1 = 922,
    IDC_CUT2 = 923,
    IDC_PUNCH = 924,
    IDC_NOTCH = 925,
    IDC_TANG = 927,
    IDC_TANG_RADIUS = 942,
    IDC_NOTCH_LINE = 928,
    IDC_NOTCH_MAX = 943,
    IDC_NOTCH_MIN = 944,
    IDC_MAP_TEXT_FIRST = 901,  // tool and head of Plot, Cut 1, Cut 2, Punch, Notch
  };

  explicit BladeOptsDlg(EPlotter* facade);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

  int m_nCurDevice = 0;
  int m_nBladeIndex = 0;
  point2d m_Offset;
  int m_nOverUnderCutState = 0;
  double m_dOverUnderCut = 0.0;
  int m_nHPGLPen = 1;
  int m_nCuttingHeads = 0;
  int m_nMapType = 0;
  bool m_bPlot = true, m_bCut1 = true, m_bCut2 = true, m_bPunch = true, m_bNotch = true;
  bool m_bNotchAllowed = true;
  bool m_bTangForSmallCurve = false;
  bool m_bNotchBladeForLine = false;
  double m_dTangRadius = 0.1;
  double m_dNotchLineMax = 0.25;
  double m_dNotchLineMin = 0.01;
  double m_dNotchToolWidth = 0.25;
  std::array<CString, 10> m_ToolTexts;

 protected:
  void OnBladeChosen();
  void OnOffsetXLeft();
  void OnOffsetYLeft();
  void OnHpglPenLeft();
  void OnOverUnderCut();
  void OnOverUnderCutLeft();
  void OnToolWidthLeft();
  void OnMapType(UINT id);
  void OnEnable(UINT id);
  void OnSpecialOption(UINT id);
  void OnTangRadiusLeft();
  void OnNotchMaxLeft();
  void OnNotchMinLeft();
  void OnHeadCountLeft();

 private:
  DeviceArray* Devices() const;
  Device* Head() const;
  int HostType() const;
  // Everything from the current plotter into the page.
  void Reload();
  void RebuildTabs();
  void ShowHead();
  void ShowToolMap();
  void ShowLength(CNumEdit& edit, double inches);
  void SelectTab(int index);
  void StepHpglPen(int delta);
  void SetCuttingHeads(int n);
  // The head fields typed but not yet left go into the head.
  void CommitHeadFields();

  CNumEdit m_OffsetX, m_OffsetY, m_HpglPen, m_OverUnderCutEdit, m_ToolWidth;
  CNumEdit m_TangRadius, m_NotchMax, m_NotchMin, m_HeadCount;
  QPointer<QTabBar> m_pTabs;
  CUnits m_Plain;
  int m_nLastHostType = 0;
  bool m_bExchanged = false;
};
