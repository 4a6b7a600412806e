// The grid dialogs: "Set Grid Distances" for the editor's construction grid, and
// "Pattern Nest Array", which lays a pattern out in rows and columns with the tolerance
// within which the lines between neighbouring cells are removed, showing the original
// and the resulting size. The array command of the model reaches the second through
// an ArrayGridSource.
#pragma once

#include "controls/numedit.h"
#include "controls/posedlg.h"
#include "controls/sliderctrl.h"
#include "geometry/point2d.h"
#include "model/combinetasks.h"

class CEntityList;

class CGridDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CGridDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 1205;
  explicit CGridDlg(CWnd* parent);
  CGridDlg(CWnd* parent, point2d origin);
  const char* GetDlgPrefsName() override { return "GridDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_XSpacing = 12.0;  // as opened, inches
  double m_YSpacing = 12.0;
  double m_XWork = 12.0;     // as edited
  double m_YWork = 12.0;
  point2d m_Origin{1, 1};
  bool m_bWithOrigin = false;
  CNumEdit m_XEdit, m_YEdit;

 protected:
  void OnXLeft();
  void OnYLeft();
};

// Its position is kept as "Dialogs"/"grid table", "x, y" (centred for "0, 0").
class CGridTableDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CGridTableDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 118;
  CGridTableDlg(CWnd* parent, CEntityList* elements);
  const char* GetDlgPrefsName() override { return "grid table"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  static double ConvertSliderPos(int position) { return position * 0.001; }

  int m_nColumns = 1;
  int m_nRows = 1;
  double m_CellWidth = 0;   // the user's unit while open, inches after OK
  double m_CellHeight = 0;
  double m_Tolerance = 0.1;
  int m_TolPos = 100;
  CEntityList* m_pElements;
  CNumEdit m_ColumnsEdit, m_RowsEdit, m_TolEdit;
  CSliderCtrl m_Slider;

 protected:
  void OnColumnsLeft();
  void OnRowsLeft();
  void OnToleranceLeft();

 private:
  void ShowSize(int id, double value);
  bool ReadCount(CNumEdit& edit, int& count);
};

// The grid source of the array command: the dialog over the pattern's elements.
ArrayGridSource MakeGridTableSource(CWnd* parent);
