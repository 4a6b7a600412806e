// The dialogs that set the tolerances the geometry and the editor work with (joining,
// perimeter sorting, snapping, seam truncation, curve deviation, point thinning,
// drill holes) and the choices that steer snapping and criteria selection. OK writes
// the class-wide values at once, so the next computation uses them, and stores them
// under "User"; Cancel leaves both alone.
#pragma once

#include <vector>

#include "controls/numedit.h"
#include "controls/posedlg.h"
#include "controls/sliderctrl.h"
#include "platform/qt/dialog.h"

// One track bar with its edit: the position in thousandths, the edit showing it.
struct TolerancePair {
  TolerancePair(int sliderId, int editId, int lo, int hi, int tickFreq, bool wholePixels)
      : slider(sliderId), edit(editId), low(lo), high(hi), tick(tickFreq), pixels(wholePixels) {}
  int slider;
  int edit;
  int low, high, tick;
  bool pixels;  // the snap distance: whole pixels, not thousandths
  int pos = 0;
  CSliderCtrl ctrl;
  CNumEdit box;
};

// What the slider dialogs share: the pairs, the moves between a bar and its edit.
class CTolSliderDlg : public CDialog {
  DECLARE_DYNAMIC(CTolSliderDlg)
  DECLARE_MESSAGE_MAP()
 public:
  CTolSliderDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // A stored or class-wide value as its starting position.
  static int ToPos(double value, int low, int high);
  std::vector<TolerancePair*> m_Pairs;

 protected:
  // The edit's text onto its bar; the bar is redrawn.
  void EditToBar(TolerancePair& p);
  void BarToEdit(TolerancePair& p);
  void BarToEditText(TolerancePair& p);
  // OK: every edit onto its bar, the positions read.
  void ReadAll();
  static double Value(const TolerancePair& p) { return p.pixels ? p.pos : p.pos * 0.001; }
};

class CEditorTolDlg : public CTolSliderDlg {
  DECLARE_DYNAMIC(CEditorTolDlg)
 public:
  static constexpr UINT IDD = 218;
  explicit CEditorTolDlg(CWnd* parent);
  void OnOK() override;

  TolerancePair m_PerimSort{1046, 1092, 1, 500, 50, false};
  TolerancePair m_Join{1047, 1093, 1, 500, 50, false};
  TolerancePair m_Snap{1048, 1095, 2, 50, 6, true};
  TolerancePair m_Truncate{1049, 1096, 1000, 2000, 100, false};
};

class CCurveDevDlg : public CTolSliderDlg {
  DECLARE_DYNAMIC(CCurveDevDlg)
 public:
  static constexpr UINT IDD = 242;
  CCurveDevDlg(CWnd* parent, bool force);
  // Opens only when shown with the command or forced; 1 otherwise.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  TolerancePair m_CurveFit{1045, 1090, 1, 500, 50, false};
  TolerancePair m_PerimDev{1070, 1091, 5, 200, 20, false};
  int m_bShow = 1;
  bool m_bForce;
};

class COptDlg : public CPosEDlg {
  DECLARE_DYNAMIC(COptDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 1107;
  explicit COptDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "OptDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_MaxError;  // inches
  int m_bShowPreset = 0;
  CString m_Title;
  CString m_OKCaption;
  CNumEdit m_Edit;

 protected:
  void OnErrorLeft();
};

class CSnapToDlg : public CDialog {
  DECLARE_DYNAMIC(CSnapToDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 335;
  static constexpr int IDC_ANY = 1134;
  // Check boxes 1135 to 1143 and their snap bits.
  static constexpr int kBits[9] = {1, 2, 4, 8, 16, 32, 64, 128, 256};

  CSnapToDlg(int snapFlags, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  int m_Flags[10] = {};  // [0] "Any Point", then 1135..1143
  int m_SnapMask;

 protected:
  void OnAny();
  void OnOther(UINT id);
};

class CCritDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CCritDlg)
 public:
  static constexpr UINT IDD = 1108;
  explicit CCritDlg(CWnd* parent);
  const char* GetDlgPrefsName() override { return "CritDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The check boxes in order: four plot types (plot, cut 1, cut 2, reference), seven
  // element types (type codes 0, 1, 3, 4, 5, 6, 8), curved polylines, four locations
  // (outside, inside, on, crossing the perimeter).
  struct Row {
    int id;
    const char* key;
  };
  static constexpr int kRows = 16;
  static const Row kTable[kRows];
  int m_Flags[kRows];
  // The flag of an element type code; 0 for a code without a box (2 among them).
  int TypeFlag(int code) const;
  bool m_bAllPlotTypes = false, m_bAllTypes = false, m_bAllLocations = false;
  bool m_bView = false;
};

class CDrillToCircleDlg : public CDialog {
  DECLARE_DYNAMIC(CDrillToCircleDlg)
 public:
  static constexpr UINT IDD = 150;
  explicit CDrillToCircleDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_Radius;  // inches
  CNumEdit m_Edit;
};
