// The pattern property sheet and its pages. Each page works on a list of patterns: a
// field shows a value only when every pattern shares it, and only the fields the user
// changed are written back, to every pattern of the list. The option libraries add
// pages of their own through the command managers ("PatternProperties").
#pragma once

#include "controls/dynpropsheet.h"
#include "controls/numedit.h"
#include "platform/dc.h"

class CDocument;
class CTable;
class CView;
class EPattern;
class Material;
class PatternList;

class PatPropGeneral : public CPropertyPage {
  DECLARE_DYNCREATE(PatPropGeneral)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 106;
  PatPropGeneral(EPattern* pattern = nullptr, CTable* table = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  EPattern* m_pPattern;
  CTable* m_pTable;
  CString m_Name;

 protected:
  void OnNameChanged();
};

class PatRotationProp : public CPropertyPage {
  DECLARE_DYNCREATE(PatRotationProp)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 107;
  explicit PatRotationProp(PatternList* patterns = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  PatternList* m_pPatterns;
  int m_nInitRot = -1;     // 0 zero degrees, 1 pattern rotation; -1 not shared
  int m_nConstraint = -1;  // 0..4; -1 not shared
  float m_fLimit = 45.0f;
  float m_fTilt = 0.0f;
  bool m_bTiltShared = true;
  bool m_bInitRotChanged = false, m_bConstraintChanged = false, m_bTiltChanged = false;
  CNumEdit m_TiltEdit;

 protected:
  void OnZeroDegrees();
  void OnPatternRotation();
  void OnNoConstraint();
  void On45();
  void On90();
  void On180();
  void OnNoRotation();
  void OnAddTilt();
  void OnTiltChanged();

 private:
  void SetConstraint(int c, float limit);
  void EnableTilt();
  void ShowTilt();
  bool filling_ = false;
};

class PatternPropFillColor : public CPropertyPage {
  DECLARE_DYNCREATE(PatternPropFillColor)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 108;
  PatternPropFillColor(PatternList* patterns = nullptr, Material* material = nullptr, CDocument* document = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  PatternList* m_pPatterns;
  Material* m_pMaterial;
  CDocument* m_pDocument;
  int m_nPatMode = -1;   // -1 not shared
  int m_nCopyMode = -1;
  COLORREF m_PatColor = 0;
  COLORREF m_CopyColor = 0;
  bool m_bPatModeChanged = false, m_bCopyModeChanged = false;
  bool m_bPatColorChanged = false, m_bCopyColorChanged = false;

  // The colour a swatch shows now (tests read it).
  COLORREF SwatchColor(int id) const;

 protected:
  void OnPatNoFill();
  void OnPatSelected();
  void OnPatMaterial();
  void OnCopyNoFill();
  void OnCopySelected();
  void OnPatColor();
  void OnCopyColor();

 private:
  void SetPatMode(int mode);
  void SetCopyMode(int mode);
  void PaintSwatch(int id, COLORREF color, bool show);
};

class PatPropQuotaMult : public CPropertyPage {
  DECLARE_DYNCREATE(PatPropQuotaMult)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 109;
  explicit PatPropQuotaMult(PatternList* patterns = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnKillActive() override { return TRUE; }

  PatternList* m_pPatterns;
  bool m_bMultChanged = false, m_bRequiredChanged = false, m_bExceedChanged = false;

 protected:
  void OnMultChanged();
  void OnRequiredChanged();
  void OnExceedClicked();

 private:
  bool filling_ = false;
};

class PatternPropDlg : public CDynamicPropertySheet {
  DECLARE_DYNAMIC(PatternPropDlg)
 public:
  static constexpr UINT IDS_PROPERTIES = 282;
  static constexpr UINT IDS_PROPERTIES_MULTIPLE = 283;

  // mode 1: one pattern (general, rotation, fill colours, quotas, revision history);
  // otherwise fill colours, rotation and quotas. Then the option libraries' pages.
  PatternPropDlg(UINT captionId, CWnd* parent, UINT selectPage, PatternList* patterns, CTable* table, CView* view,
                 CDocument* document, int mode, Material* material);
  // A sheet without pages, for callers that add their own.
  PatternPropDlg(const char* caption, CWnd* parent, UINT selectPage);

  BOOL OnInitDialog() override;
  // Cancel becomes "Close"; the active page is read; the views are redrawn; no page is
  // modified afterwards.
  virtual void OnApplyNow();

  CView* m_pView = nullptr;
  CDocument* m_pDocument = nullptr;
  // What the option libraries' pages get as extra data: the table and the material.
  void* m_Context[2] = {nullptr, nullptr};
};
