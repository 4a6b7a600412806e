// The confirmation asked before the editor is cancelled, breaking selected elements
// into a new pattern, the parameters of the three pattern-shaping tools and the count
// after which copies are filled.
#pragma once

#include "controls/numedit.h"
#include "controls/paramdlg.h"

class CConfirmDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  CConfirmDlg(CWnd* parent, bool library);
  const char* GetDlgPrefsName() override { return "ConfirmDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bDontShow = 0;
  bool m_bLibrary;
};

class CBreakPatternDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  CBreakPatternDlg(CWnd* parent, const CString& name);
  const char* GetDlgPrefsName() override { return "Break Pattern Dialog"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strName;
  int m_bRemove;
  int m_nPerimeter;  // 0 from the elements, 1 a box
};

class CDartRotDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CDartRotDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "DartRotDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dPercent;  // of the dart to transfer
  double m_dBackoff;  // inches

 protected:
  void OnLeave();
  bool TakeBoth();
  CNumEdit m_Percent, m_Backoff;
};

class CPleatDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CPleatDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "PleatDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_nStyle;  // 0 box, 1 knife
  int m_nFold;   // 0 clockwise, 1 counter-clockwise
  double m_dStartWidth;
  double m_dEndWidth;

 protected:
  void ReadControls();
  void EnableFold();
  CNumEdit m_Start, m_End;
};

class CSlashDlg : public CParamDlg {
  DECLARE_MESSAGE_MAP()
 public:
  CSlashDlg(CWnd* parent, bool degreesAllowed);
  const char* GetDlgPrefsName() override { return "SlashDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bSpread = 1;
  double m_dSpread;  // inches
  int m_bRotate = 0;
  int m_nRotateMode = 0;  // 0 degrees, 1 distance
  double m_dRotation;     // radians or inches, as the mode says
  double m_dRotAngle;     // radians
  double m_dRotDist;      // inches
  int m_bMoveRight = 0;
  bool m_bDegreesAllowed;
  CString m_strLabel;  // label 1018

 protected:
  void ReadControls();
  bool TakeFields();
  CNumEdit m_SpreadEdit, m_AngleEdit, m_DistEdit;
};

class CFillQuotaDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  explicit CFillQuotaDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  int m_nCount = 0;

 protected:
  void OnLeave();
  CNumEdit m_Edit;
};
