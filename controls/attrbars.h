// The attribute bars: small modeless windows beside the pattern editor that show the
// numbers of the selected element and apply a retyped one at once, erasing the old
// outline and drawing the new one. The editor view keeps at most one open and is the
// only caller; the bars change the element directly and make no undo step.
#pragma once

#include "controls/angles.h"
#include "controls/numedit.h"
#include "controls/posedlg.h"
#include "geometry/arc.h"
#include "geometry/bezier.h"
#include "geometry/ellipse.h"
#include "geometry/line.h"
#include "geometry/point2d.h"
#include "platform/cstring.h"

class CPatternView;
class ColorDC;
class EArc;
class EBezier;
class EDart;
class EEllipse;
class ELine;
class entity;
class EPoint;
class EPoly;
class EText;

// Scroll codes of the segment scroll bar, as the class library numbers them.
enum : UINT {
  SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7,
};

// What every bar shares: the element, the view's drawing context and the view (none
// owned), and the drawing around a change.
namespace attrbar {
// The full-turn limit of angle fields, radians.
using angles::kTurn;
// Erases (draw false) or draws the element in exclusive-or mode, preparing the
// drawing context on the view when it has none.
void ShowEnt(entity* e, ColorDC* dc, CPatternView* view, bool draw);
// A width of 0 removes the seam; another sets it, creating the seam when missing.
void ApplySeam(entity* e, double width);
// Takes a field into value within the limits. A text that is no number is refused
// silently: the field shows value again. False when nothing changed.
bool Take(CNumEdit& edit, double& value, double min, double max);
}  // namespace attrbar

class CPntDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CPntDlg)
  DECLARE_MESSAGE_MAP()
 public:
  CPntDlg(EPoint* point, ColorDC* dc, CPatternView* view);
  ~CPntDlg() override;
  const char* GetDlgPrefsName() override { return "PntDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool IsShowing(entity* e) const;
  void LoadEntity();

  EPoint* m_pEnt;
  ColorDC* m_pDC;
  CPatternView* m_pView;
  point2d m_Pt;
  CString m_Name;
  double m_dSize = 0;
  double m_dAngle = 0;  // radians

 protected:
  void Fill();
  void Apply(int next);
  void OnName();
  void OnX();
  void OnY();
  void OnSize();
  void OnAngle();
  CNumEdit m_X, m_Y, m_Size, m_Ang;
};

class CTxtDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CTxtDlg)
  DECLARE_MESSAGE_MAP()
 public:
  CTxtDlg(EText* text, ColorDC* dc, CPatternView* view);
  ~CTxtDlg() override;
  const char* GetDlgPrefsName() override { return "TxtDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool IsShowing(entity* e) const;
  void LoadEntity();

  EText* m_pEnt;
  ColorDC* m_pDC;
  CPatternView* m_pView;
  CString m_Text;
  point2d m_Pt;
  double m_dAngle = 0;
  double m_dHeight = 0;

 protected:
  void Fill();
  void Apply(int next, bool textChanged);
  void OnText();
  void OnX();
  void OnY();
  void OnHeight();
  void OnAngle();
  CNumEdit m_X, m_Y, m_Height, m_Ang;
};

class CArcDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CArcDlg)
  DECLARE_MESSAGE_MAP()
 public:
  CArcDlg(EArc* e, ColorDC* dc, CPatternView* view);
  ~CArcDlg() override;
  const char* GetDlgPrefsName() override { return "ArcDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool IsShowing(entity* e) const;
  void LoadEntity();

  EArc* m_pEnt;
  ColorDC* m_pDC;
  CPatternView* m_pView;
  arc m_Arc;
  double m_dSeamWidth = 0;
  bool m_bChanged = false;
  CPoint m_LastPos;

 protected:
  void Fill();
  void Apply(int next);
  void Handled(int next);
  void OnChange() { m_bChanged = true; }
  void OnCenterX();
  void OnCenterY();
  void OnStart();
  void OnSweep();
  void OnRadius();
  void OnOffset();
  void OnSeam();
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  CNumEdit m_Cx, m_Cy, m_Start, m_Sweep, m_Radius, m_Seam, m_Offset;
};

class CLinDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CLinDlg)
  DECLARE_MESSAGE_MAP()
 public:
  CLinDlg(ELine* e, ColorDC* dc, CPatternView* view);
  ~CLinDlg() override;
  const char* GetDlgPrefsName() override { return "LinDlg"; }
  virtual void UpdateControls();
  virtual void SetLine(const point2d& start, const point2d& end, double seamWidth);
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool IsShowing(entity* e) const;
  virtual void LoadEntity();

  entity* m_pEnt;
  ColorDC* m_pDC;
  CPatternView* m_pView;
  line m_Line;
  double m_dX = 0, m_dY = 0;  // end minus start
  double m_dSeamWidth = 0;
  bool m_bChanged = false;
  bool m_bGuard941 = false;

 protected:
  CLinDlg(UINT templateId, entity* e, ColorDC* dc, CPatternView* view);
  void Open(UINT templateId);
  void FillLine();
  void Handled(int next);
  void OnChange() { m_bChanged = true; }
  void OnX1();
  void OnY1();
  void OnX2();
  void OnY2();
  void OnDX();
  void OnDY();
  void OnLen();
  void OnAng();
  void OnSeam();
  CNumEdit m_X1, m_Y1, m_X2, m_Y2, m_DX, m_DY, m_Len, m_Ang, m_Seam;
  UINT m_nTemplate;
};

// The shown segment's scrolling, shared by the polyline and Bezier bars.
class CSegBarScroll {
 public:
  int m_nMin = 0;
  int m_nMax = 0;
  int m_nPos = 0;
};

class CPolDlg : public CLinDlg {
  DECLARE_DYNAMIC(CPolDlg)
  DECLARE_MESSAGE_MAP()
 public:
  CPolDlg(EPoly* e, ColorDC* dc, CPatternView* view);
  void UpdateControls() override;
  void SetLine(const point2d& start, const point2d& end, double seamWidth) override;
  BOOL OnInitDialog() override;
  void LoadEntity() override { LoadSegment(); }
  int GetHitCode() const { return m_nSeg; }
  void SelectSegment(int hitCode);
  void LoadSegment();
  // The scroll bar's messages (332).
  void OnVScroll(UINT code, int pos);

  int m_nSeg = -1;
  CSegBarScroll m_Scroll;

 protected:
  EPoly* Poly() const;
  void SetScrollRange();
  void SetLabels();
};

class CBezDlg : public CLinDlg {
  DECLARE_DYNAMIC(CBezDlg)
  DECLARE_MESSAGE_MAP()
 public:
  CBezDlg(EBezier* e, ColorDC* dc, CPatternView* view);
  void UpdateControls() override;
  void SetLine(const point2d& start, const point2d& end, double seamWidth) override;
  BOOL OnInitDialog() override;
  void LoadEntity() override { LoadSegment(); }
  int GetHitCode() const { return m_nSeg | (m_nHandle << 12); }
  // fromElement: the segment and handle come from the element's own hit code.
  void SelectSegment(int hitCode, bool fromElement = false);
  void LoadSegment();
  void OnVScroll(UINT code, int pos);

  int m_nSeg = -1;
  int m_nHandle = 0;
  bezpoint m_Nodes[2];
  CSegBarScroll m_Scroll;

 protected:
  EBezier* Bez() const;
  void SetScrollRange();
  void SetLabels();
  CNumEdit m_Info[12];
};

class EllipseDlg : public CPosEDlg {
  DECLARE_DYNAMIC(EllipseDlg)
  DECLARE_MESSAGE_MAP()
 public:
  EllipseDlg(EEllipse* e, ColorDC* dc, CPatternView* view);
  ~EllipseDlg() override;
  const char* GetDlgPrefsName() override { return "EllipseDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool IsShowing(entity* e) const;
  void LoadEntity();

  EEllipse* m_pEnt;
  ColorDC* m_pDC;
  CPatternView* m_pView;
  ellipse m_Ellipse;
  double m_dSeamWidth = 0;
  bool m_bChanged = false;
  CPoint m_LastPos;

 protected:
  void Fill();
  void Apply(int next);
  void OnChange() { m_bChanged = true; }
  void OnCenterX();
  void OnCenterY();
  void OnAxisA();
  void OnAxisB();
  void OnRotation();
  // Only remembers the position.
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  CNumEdit m_Cx, m_Cy, m_A, m_B, m_Rot, m_Seam;
};

class CDartDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CDartDlg)
  DECLARE_MESSAGE_MAP()
 public:
  CDartDlg(EDart* e, ColorDC* dc, CPatternView* view);
  ~CDartDlg() override;
  const char* GetDlgPrefsName() override { return "DARTDLG"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool IsShowing(entity* e) const;
  void LoadEntity();

  EDart* m_pEnt;
  ColorDC* m_pDC;
  CPatternView* m_pView;
  point2d m_Start, m_End;
  double m_dDepth = 0;  // shown: the dart's depth plus its backoff
  double m_dBackoff = 0;
  bool m_bFold = false;
  bool m_bChanged = false;

 protected:
  void Fill();
  void Save();
  void OnChange() { m_bChanged = true; }
  void OnFold();
  CNumEdit m_Sx, m_Sy, m_Ex, m_Ey, m_Depth, m_Backoff;
};
