// The trapezoid cell dialog of the triangulation tasks: six side lengths beside a
// diagram whose line for the focused field is highlighted.
#pragma once

#include "controls/numedit.h"
#include "controls/posedlg.h"
#include "controls/previewctrls.h"

class entity;

class CTriCellDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CTriCellDlg)
 public:
  static constexpr UINT IDD = 208;
  static constexpr int IDC_PREVIEW = 1019;
  static constexpr int IDC_LABEL = 1023;
  enum Side { TOP = 0, LEFT = 1, UPHILL = 2, DOWNHILL = 3, RIGHT = 4, BOTTOM = 5 };

  CTriCellDlg(CWnd* parent, entity* base);
  const char* GetDlgPrefsName() override { return "TRICELLDLG"; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Inches, by Side; the left length is -1 without a base element.
  double m_Lengths[6] = {};
  CNumEdit m_Edits[6];
  CEntPreviewStatic m_Preview;

  static const char* const kKeys[6];
  static const char* const kLabels[6];

 private:
  void ReadAll();
  void Focused(int side);
};
