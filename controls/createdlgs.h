// The dialogs that give the values of new elements: arc construction method, buttons,
// darts, outline text, points, labels, notches and a digitized pattern's name. Each
// holds no editing logic: the caller fills the members, runs it and reads them back.
#pragma once

#include "controls/numedit.h"
#include "controls/paramdlg.h"
#include "geometry/point2d.h"
#include "platform/dc.h"

class ColorDC;
class CView;
class EButtons;
class EDart;
class ENotch;
class EPoint;
class EText;
class entity;

class CArcTypeDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CArcTypeDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "ArcTypeDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_nArcType = 0;  // 0, 1 or 3: the radio button id minus 971
};

// Edits the given button row in place; the lengths are held in the user's unit while
// the dialog runs and in inches after OK.
class NewButtonDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  NewButtonDlg(CView* view, ColorDC* dc, EButtons* buttons);
  const char* GetDlgPrefsName() override { return "New Buttons Dialog"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_dElemLength = 0;  // inches, set by the caller
  int m_nCount = 0;
  double m_dStart = 0;
  double m_dEnd = 0;
  int m_nPlotType = 0;
  int m_nStyle = 0;
  double m_dRadius = 0.5;
  double m_dLength = 0.5;
  entity* m_pOwner = nullptr;  // set by the caller, not owned

 protected:
  void OnStyle();
  void EnableSizeFields();
  void ToInches();
  void ToUserUnit();
  CView* m_pView;
  ColorDC* m_pDC;
  EButtons* m_pButtons;
  CNumEdit m_RadiusEdit;
  CNumEdit m_LengthEdit;
};

// Edits a dart, or only the dart defaults when given none.
class CNewDartDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  CNewDartDlg(CWnd* parent, EDart* dart);
  const char* GetDlgPrefsName() override { return "NewDartDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // In the user's unit while the dialog runs, inches after OK.
  double m_dDepth = 5;
  double m_dBackoff = 1;
  int m_bFoldDir = 1;
  int m_bAddApex = 0;
  int m_nPlotType = 0;  // the apex point's: 0 plot, 1 cut, 2 reference

 protected:
  void OnAddApex();
  EDart* m_pDart;
};

class CNewFontDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  CNewFontDlg(CWnd* parent, CString title);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_strTitle;
  CString m_strText;
  int m_bConnect = 0;
  int m_bPerLetter = 0;
  int m_bPerLetterOption = 0;  // shows the per-letter check box
  CString m_strFace;
  int m_nStyle = 1;
  double m_dHeight = 5.0;  // inches
  double m_dHScale = 1.0;
  double m_dVScale = 1.0;
  int m_nProportions = 0;  // 0 from the font, 1 custom
  LOGFONT m_LogFont;
  bool m_bUnchanged = true;

 protected:
  void OnFace();
  void OnStyle();
  void OnProportions();
  void OnHeightLeft();
  void EnableScales();
  CNumEdit m_HeightEdit;
};

// The point and text dialogs edit their element live: each value left is applied.
class CNewPointDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  CNewPointDlg(CWnd* parent, ColorDC* dc, EPoint* point);
  const char* GetDlgPrefsName() override { return "New Point Dialog"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  EPoint* m_pPoint;
  ColorDC* m_pDC;
  point2d m_Pos;        // inches
  double m_dHeight;     // inches
  double m_dAngle;      // radians
  CString m_strName;    // the designator, at most two characters

 protected:
  void OnLeave(UINT id);
  void OnNameLeft() { OnLeave(1041); }
  void OnXLeft() { OnLeave(1042); }
  void OnYLeft() { OnLeave(1043); }
  void OnHeightLeft() { OnLeave(1376); }
  void OnAngleLeft() { OnLeave(1379); }
  void ShowFields();
  void Apply();
  CNumEdit m_X, m_Y, m_Height, m_Angle;
};

class CNewTextDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  CNewTextDlg(CWnd* parent, ColorDC* dc, EText* text);
  const char* GetDlgPrefsName() override { return "New Text Dialog"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  EText* m_pText;
  ColorDC* m_pDC;
  point2d m_Pos;
  double m_dHeight;
  double m_dAngle;
  CString m_strText;

 protected:
  void OnLeave(UINT id);
  void OnTextLeft() { OnLeave(1044); }
  void OnXLeft() { OnLeave(1042); }
  void OnYLeft() { OnLeave(1043); }
  void OnHeightLeft() { OnLeave(1376); }
  void OnAngleLeft() { OnLeave(1379); }
  void ShowFields();
  CNumEdit m_X, m_Y, m_Height, m_Angle;
};

// The "Plot Point Defaults" and "Label Defaults" presets; the angle is in degrees.
class CStringDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CStringDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "StringDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strText;
  double m_dHeight = 0.2;  // inches
  double m_dAngle = 0;     // degrees

 protected:
  void OnTextLeft();
  void OnHeightLeft();
  void OnAngleLeft();
  bool TakeAngle();
  CNumEdit m_Height, m_Angle;
};

// Edits the given notch in place.
class FreeNotchDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  FreeNotchDlg(CView* view, ColorDC* dc, ENotch* notch);
  const char* GetDlgPrefsName() override { return "New Notch Dialog"; }
  // "User"/"Show New Notch Dlg".
  bool IsShown() const override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dElemLength = 0;  // inches, set by the caller

 protected:
  void OnStartChange() { m_bStartEdited = true; }
  void OnEndChange() { m_bEndEdited = true; }
  void OnStartLeft();
  void OnEndLeft();
  void OnFromStart() { SetFromEnd(false); }
  void OnFromEnd() { SetFromEnd(true); }
  void SetFromEnd(bool fromEnd);
  void OnProperties();
  void ShowDistances();
  CView* m_pView;
  ColorDC* m_pDC;
  ENotch* m_pNotch;
  CNumEdit m_Start, m_End;
  bool m_bStartEdited = false;
  bool m_bEndEdited = false;
  bool m_bShowing = false;  // the fields are being filled, not typed in
};

class CPatNameDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CPatNameDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "PatNameDlg"; }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_strName;
};
