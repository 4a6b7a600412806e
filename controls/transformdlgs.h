// The dialogs that ask for the amount of a geometric change: moves, rotations, scale
// factors, offsets, fillet and guide radii, new lengths, points along an element and
// the layout of duplicates, and the modeless measuring bar of the measuring tool.
#pragma once

#include "controls/numedit.h"
#include "controls/paramdlg.h"
#include "geometry/point2d.h"
#include "model/viewbase.h"

class CView;

class CMoveDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CMoveDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "MoveDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dX = 0;  // inches
  double m_dY = 0;
  int m_bShowPreset = 1;
  CString m_strLabelX;        // label 901
  CString m_strLabelY;        // label 902
  CString m_strCheckCaption;  // check 921
  CString m_strUnitLabel;     // label 230, always applied

 protected:
  void OnXLeft();
  void OnYLeft();
  void OnPreset();
  bool TakeFields();
  CNumEdit m_XEdit, m_YEdit;
};

class CRotateDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CRotateDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "RotDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_dDegrees = 0;
  int m_bShowPreset = 1;
};

class ScaleDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  // "Rescale Pattern": two factors for a pattern of that size.
  ScaleDlg(CWnd* parent, point2d size);
  // "Scale Selected Entites": two factors for a selection of that width and height.
  ScaleDlg(CWnd* parent, double width, double height);
  // "Rescale Selected Patterns": one factor.
  explicit ScaleDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "ScaleDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dXFactor = 1.0;
  double m_dYFactor = 1.0;
  int m_bScaleText = 0;
  point2d m_Size;  // inches
  bool m_bTwoFactors;

 protected:
  void OnXLeft();
  void OnYLeft();
  void ShowSizes();
  CNumEdit m_XEdit, m_YEdit;
};

class COffsetDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit COffsetDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "OffsetDlg"; }
  bool IsShown() const override { return m_bShow != 0; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dWidth;  // inches; negative: the side opposite the seam
  int m_bShow;

 protected:
  void OnWidthLeft();
  CNumEdit m_Edit;
};

class CArcFilletDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CArcFilletDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "ArcFilletDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dRadius = 0;  // inches
  int m_bShowPreset = 1;
  CString m_strLabel;  // label 901

 protected:
  void OnValueLeft();
  double m_dMin = -1000000;
  double m_dMax = 1000000;
  CNumEdit m_Edit;
};

class CTangentOffsetDlg : public CArcFilletDlg {
 public:
  explicit CTangentOffsetDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "TangentGuideOffSetDlg"; }
  void OnOK() override;
};

class CSetLenDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CSetLenDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "SetLenDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dLength = 1;  // inches
  CString m_strCurrent;  // label 202, prepared by the caller

 protected:
  void OnLengthLeft();
  void ShowFields();
  CNumEdit m_Edit;
};

class CPtAtDistDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  CPtAtDistDlg(CWnd* parent, double elementLength, short elementKind);
  const char* GetDlgPrefsName() override { return "PtAtDistDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dDistance = 0;  // inches
  double m_dPercent = 0;
  int m_bMultiple = 0;
  int m_bFromStart = 1;
  int m_bFromEnd = 0;
  double m_dLength;
  short m_nKind;

 protected:
  void OnDistanceLeft();
  void OnPercentLeft();
  void OnFromStart();
  void OnFromEnd();
  void UpdateCaption();
  void ReadChecks();
  CNumEdit m_DistEdit, m_PctEdit;
};

class CDupOffsetDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CDupOffsetDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  int m_bArray = 0;
  int m_bPolar = 0;
  double m_dX = 0;  // inches
  double m_dY = 0;
  int m_nRows = 1;
  int m_nColumns = 1;
  double m_dRowSpacing = 1;  // the user's unit while the dialog runs, inches after OK
  double m_dColSpacing = 1;
  double m_dAngle = 0;  // degrees
  int m_nCopies = 2;
  int m_bShowPreset = 1;
  CString m_strUnit;

 protected:
  void OnOneCopy();
  void OnArray();
  void OnPolar();
  void OnArrayChange();
  void OnCopiesChange();
  void OnAngleChange();
  void OnXLeft();
  void OnYLeft();
  void OnPreset();
  void ArrayRule();
  void PolarRule();
  void Enable(std::initializer_list<int> ids, bool on);
  CNumEdit m_XEdit, m_YEdit;
};

// The measuring bar: modeless, it follows the measuring tool of the project views.
class CMeasDlg : public CPosEDlg, public CMeasDlgBase {
  DECLARE_MESSAGE_MAP()
 public:
  CMeasDlg(const point2d& start, const point2d& end, CView* view);
  ~CMeasDlg() override;
  const char* GetDlgPrefsName() override { return "MeasDlg"; }
  BOOL OnInitDialog() override;
  void UpdateInfo(const point2d& end) override;
  void UpdateTextFields();

  point2d m_Start;
  point2d m_End;
  double m_dLength = 0;
  double m_dDeltaX = 0;
  double m_dDeltaY = 0;
  double m_dAngle = 0;  // degrees
  CView* m_pView;
};
