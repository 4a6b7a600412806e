// "Slicer Setup" (dialog 86): the slices' minimum, maximum and default width in the
// user's unit, the cut edges' seam widths in the small unit, their labels, plot types
// and label places, and the removal of pattern lines lying on a cut. OK writes the
// values into the line set and keeps them in the profile.
#pragma once

#include "controls/numedit.h"
#include "controls/posedlg.h"

class CSliceLineSet;

class CSlicerSetupDlg : public CPosEDlg {
  DECLARE_DYNAMIC(CSlicerSetupDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 86;
  enum : int {
    IDC_MIN_SLICE = 941, IDC_MAX_SLICE = 942, IDC_SPACING = 943, IDC_LEFT_SEAM = 945, IDC_RIGHT_SEAM = 947,
    IDC_LEFT_PLOT = 971, IDC_LEFT_CUT = 972, IDC_LEFT_REF = 973,
    IDC_RIGHT_PLOT = 974, IDC_RIGHT_CUT = 975, IDC_RIGHT_REF = 976,
    IDC_LEFT_TOP = 977, IDC_LEFT_CENTER = 978, IDC_LEFT_BOTTOM = 979,
    IDC_RIGHT_TOP = 980, IDC_RIGHT_CENTER = 981, IDC_RIGHT_BOTTOM = 982,
    IDC_REFERENCE = 1082, IDC_REMOVE_DUPS = 1083, IDC_LEFT_ADD_NAME = 1084, IDC_RIGHT_ADD_NAME = 1085,
    IDC_LEFT_LABEL = 1086, IDC_RIGHT_LABEL = 1087, IDC_DUP_DISTANCE = 1088,
  };
  static constexpr int kLabelMax = 31;
  static constexpr double kLowestMinSlice = 1.0;
  static constexpr double kHighestMaxSlice = 1800.0;
  static constexpr double kHighestSeam = 12.0;

  CSlicerSetupDlg(CWnd* parent, CSliceLineSet* lines);
  const char* GetDlgPrefsName() override { return "slcdlg"; }
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The values as edited, inches.
  double m_dMinSlice = 1.0, m_dMaxSlice = 999.0, m_dSpacing = 60.0;
  double m_dLeftSeam = 1.0, m_dRightSeam = 1.0, m_dDupDistance = 0.5;

 protected:
  void OnMinLeft();
  void OnMaxLeft();
  void OnSpacingLeft();
  void OnLeftSeamLeft();
  void OnRightSeamLeft();
  void OnDupDistanceLeft();

 private:
  CSliceLineSet* m_pLines;
  CNumEdit m_MinEdit, m_MaxEdit, m_SpacingEdit, m_LeftSeamEdit, m_RightSeamEdit, m_DupEdit;
};
