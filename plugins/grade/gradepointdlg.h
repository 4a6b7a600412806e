// The Grade Point dialog: the name and the per-size values of one grade point (or of
// several edited together), offsets (dX, dY) or, for an adjustment point's length
// handle, length changes (dL), shown absolute or relative to the neighbour toward the
// base size. It works on the caller's copies; the caller applies them.
#pragma once

#include <vector>

#include "controls/listctrls2.h"
#include "controls/posedlg.h"
#include "geometry/point2d.h"
#include "model/grsizes.h"
#include "platform/cstring.h"

class EPattern;
class GRInfoEnd;

class GradePointDlg : public CPosEDlg {
  DECLARE_MESSAGE_MAP()
 public:
  // Pattern mode: the pattern's sizes and name; the point type stays.
  GradePointDlg(CWnd* owner, std::vector<GRInfoEnd*>& points, EPattern* pattern);
  // Library mode: no pattern, the sizes and the label given; the point may become an
  // adjustment point or a plain grade point (the first listed object is replaced).
  GradePointDlg(CWnd* owner, std::vector<GRInfoEnd*>& points, const GRSizes& sizes, const CString& label);

  const char* GetDlgPrefsName() override { return "GradePointDlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  bool IsLengthMode() const { return m_bLength; }
  bool IsRelative() const { return m_bRelative; }
  // The values shown in a column (0 first, 1 second), in inches.
  std::vector<double> Rows(int column) const;
  // The list's selected row, -1 for none.
  void SelectRow(int row);
  const std::vector<point2d>& WorkingOffsets() const { return m_Offsets; }
  const std::vector<double>& WorkingLengths() const { return m_dL; }

  dXYListCtrl m_List;

 protected:
  void OnZeroX() { Column(0, [](double) { return 0.0; }); }
  void OnZeroY() { if (!m_bLength) Column(1, [](double) { return 0.0; }); }
  void OnFlipX() { Column(0, [](double v) { return -v; }); }
  void OnFlipY() { if (!m_bLength) Column(1, [](double v) { return -v; }); }
  void OnEqualX() { Equal(0); }
  void OnEqualY() { if (!m_bLength) Equal(1); }
  void OnRelative();
  void OnAbsolute();
  void OnGradePointType();
  void OnAdjustmentPointType();
  // A double click on a value edits it in place.
  void OnValueDoubleClicked();

 private:
  template <class Fn>
  void Column(int column, Fn fn) {
    std::vector<double> rows = Rows(column);
    for (double& v : rows) v = fn(v);
    ShowColumn(column, rows);
    ReadRows();
  }
  void Equal(int column);
  GRInfoEnd* Shown() const;
  void ChooseMode();
  void BuildList();
  void Load();
  // Shows the working arrays, relative when the flag says so.
  void ShowValues();
  void ShowColumn(int column, const std::vector<double>& rows);
  // The rows as shown back into the working arrays.
  void ReadRows();
  int Base() const { return m_Sizes.GetBaseSize(); }

  std::vector<GRInfoEnd*>& m_Points;
  EPattern* m_pPattern;
  GRSizes m_Sizes;
  CString m_strLabel;
  CString m_strName;
  std::vector<point2d> m_Offsets;
  std::vector<double> m_dL;
  // What each value cell shows, to the last bit: the list's text holds three decimals.
  std::vector<std::vector<double>> m_Shown;
  bool m_bLength = false;
  bool m_bRelative = true;
  bool m_bLoading = false;
};
