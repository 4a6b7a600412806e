/*
 * Edits a line set's slicing settings through a working copy. OnInitDialog copies the values into
 * members and controls, the focus handlers keep minimum, spacing and maximum in order as the user
 * moves between edits, and OnOK reads everything again. The line set is written only after the
 * numbers have passed their checks, so leaving without OK changes nothing in it.
 */
#include "app/markerui/slicersetupdlg.h"

#include <algorithm>
#include <tuple>

#include "app/marker/slicelineset.h"
#include "controls/paramdlg.h"
#include "model/task.h"
#include "platform/qt/dlgctrls.h"

IMPLEMENT_DYNAMIC(CSlicerSetupDlg, CPosEDlg)

BEGIN_MESSAGE_MAP(CSlicerSetupDlg, CPosEDlg)
  ON_EN_KILLFOCUS(CSlicerSetupDlg::IDC_MIN_SLICE, OnMinLeft)
  ON_EN_KILLFOCUS(CSlicerSetupDlg::IDC_MAX_SLICE, OnMaxLeft)
  ON_EN_KILLFOCUS(CSlicerSetupDlg::IDC_SPACING, OnSpacingLeft)
  ON_EN_KILLFOCUS(CSlicerSetupDlg::IDC_LEFT_SEAM, OnLeftSeamLeft)
  ON_EN_KILLFOCUS(CSlicerSetupDlg::IDC_RIGHT_SEAM, OnRightSeamLeft)
  ON_EN_KILLFOCUS(CSlicerSetupDlg::IDC_DUP_DISTANCE, OnDupDistanceLeft)
END_MESSAGE_MAP()

CSlicerSetupDlg::CSlicerSetupDlg(CWnd* parent, CSliceLineSet* lines)
    : CPosEDlg(IDD, parent, true), m_pLines(lines) {}

BOOL CSlicerSetupDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  const CSliceLineSet& s = *m_pLines;
  m_dMinSlice = s.m_dMinSlice;
  m_dMaxSlice = s.m_dMaxSlice;
  m_dSpacing = s.m_dSpacing;
  m_dLeftSeam = s.m_dLeftSeamWidth;
  m_dRightSeam = s.m_dRightSeamWidth;
  m_dDupDistance = s.m_dDupDistance;
  using namespace paramdlg;
  for (auto [edit, id, value] : {std::tuple{&m_MinEdit, IDC_MIN_SLICE, m_dMinSlice},
                                 std::tuple{&m_MaxEdit, IDC_MAX_SLICE, m_dMaxSlice},
                                 std::tuple{&m_SpacingEdit, IDC_SPACING, m_dSpacing}}) {
    AttachNumEdit(*this, *edit, id, kNoMinus);
    ShowValue(*edit, value);
  }
  for (auto [edit, id, value] : {std::tuple{&m_LeftSeamEdit, IDC_LEFT_SEAM, m_dLeftSeam},
                                 std::tuple{&m_RightSeamEdit, IDC_RIGHT_SEAM, m_dRightSeam},
                                 std::tuple{&m_DupEdit, IDC_DUP_DISTANCE, m_dDupDistance}}) {
    AttachNumEdit(*this, *edit, id, kNoMinus | kSmall);
    ShowValue(*edit, value);
  }
  // Type 1 leaves the box clear and other values tick it; OnOK stores 2 for a ticked box.
  CheckDlgButton(IDC_REFERENCE, s.m_wSlicePlotType != 1 ? 1 : 0);
  CheckDlgButton(IDC_REMOVE_DUPS, s.m_bRemoveDups ? 1 : 0);
  CheckDlgButton(IDC_LEFT_ADD_NAME, s.m_bLeftAddName ? 1 : 0);
  CheckDlgButton(IDC_RIGHT_ADD_NAME, s.m_bRightAddName ? 1 : 0);
  for (int id : {IDC_LEFT_LABEL, IDC_RIGHT_LABEL})
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) edit->LimitText(kLabelMax);
  SetDlgItemText(IDC_LEFT_LABEL, s.m_strLeftLabel);
  SetDlgItemText(IDC_RIGHT_LABEL, s.m_strRightLabel);
  // The plot types count up with the radio ids: type 2 on the left checks 971 + 2 = 973. OnOK
  // subtracts the first id again, so each group's ids must stay consecutive.
  CheckRadioButton(IDC_LEFT_PLOT, IDC_LEFT_REF, IDC_LEFT_PLOT + s.m_nLeftPlotType);
  CheckRadioButton(IDC_RIGHT_PLOT, IDC_RIGHT_REF, IDC_RIGHT_PLOT + s.m_nRightPlotType);
  // Placement 1 checks the top button, 2 the bottom one and other values the centre: from 977 they
  // give 977, 979 and 978.
  auto place = [](int placement, int top) { return placement == 1 ? top : placement == 2 ? top + 2 : top + 1; };
  CheckRadioButton(IDC_LEFT_TOP, IDC_LEFT_BOTTOM, place(s.m_nLeftPlacement, IDC_LEFT_TOP));
  CheckRadioButton(IDC_RIGHT_TOP, IDC_RIGHT_BOTTOM, place(s.m_nRightPlacement, IDC_RIGHT_TOP));
  SetUnitLabels(*this, {230, 231, 232});
  SetSmallUnitLabels(*this, {233, 344, 345});
  return TRUE;
}

// A minimum raised above the spacing takes the spacing with it. With spacing 60 and a new minimum
// of 70, the spacing edit is read against the new limits, std::max then lifts the value to at
// least 70, and the focus moves to that edit.
void CSlicerSetupDlg::OnMinLeft() {
  paramdlg::TakeOk(m_MinEdit, m_dMinSlice, kLowestMinSlice, m_dMaxSlice);
  if (m_dMinSlice > m_dSpacing) {
    paramdlg::TakeOk(m_SpacingEdit, m_dSpacing, m_dMinSlice, m_dMaxSlice);
    m_dSpacing = std::max(m_dSpacing, m_dMinSlice);
    paramdlg::ShowValue(m_SpacingEdit, m_dSpacing);
    GotoDlgCtrl(&m_SpacingEdit);
  }
}

// A maximum lowered below the spacing pulls it down: 50 under a spacing of 60 makes the spacing
// 50.
void CSlicerSetupDlg::OnMaxLeft() {
  paramdlg::TakeOk(m_MaxEdit, m_dMaxSlice, m_dMinSlice, kHighestMaxSlice);
  if (m_dMaxSlice < m_dSpacing) {
    m_dSpacing = m_dMaxSlice;
    paramdlg::ShowValue(m_SpacingEdit, m_dSpacing);
  }
}

void CSlicerSetupDlg::OnSpacingLeft() { paramdlg::TakeOk(m_SpacingEdit, m_dSpacing, m_dMinSlice, m_dMaxSlice); }

void CSlicerSetupDlg::OnLeftSeamLeft() {
  paramdlg::TakeOk(m_LeftSeamEdit, m_dLeftSeam, 0.0, kHighestSeam);
  paramdlg::ShowValue(m_LeftSeamEdit, m_dLeftSeam);
}

void CSlicerSetupDlg::OnRightSeamLeft() {
  paramdlg::TakeOk(m_RightSeamEdit, m_dRightSeam, 0.0, kHighestSeam);
  paramdlg::ShowValue(m_RightSeamEdit, m_dRightSeam);
}

void CSlicerSetupDlg::OnDupDistanceLeft() { paramdlg::TakeOk(m_DupEdit, m_dDupDistance, 0.1, 1.0); }

void CSlicerSetupDlg::OnOK() {
  // Every field is taken again: the one being edited has not been left yet.
  using paramdlg::TakeOk;
  // The minimum is held against the absolute ceiling because the maximum has not been read again
  // yet: a change from 10-50 to 60-80 accepts 60 first, then checks 80 against it. The order
  // matters, as each width limits the next. A failure returns with the dialog open and the line
  // set untouched.
  if (!TakeOk(m_MinEdit, m_dMinSlice, kLowestMinSlice, kHighestMaxSlice) ||
      !TakeOk(m_MaxEdit, m_dMaxSlice, m_dMinSlice, kHighestMaxSlice) ||
      !TakeOk(m_SpacingEdit, m_dSpacing, m_dMinSlice, m_dMaxSlice) ||
      !TakeOk(m_LeftSeamEdit, m_dLeftSeam, 0.0, kHighestSeam) ||
      !TakeOk(m_RightSeamEdit, m_dRightSeam, 0.0, kHighestSeam))
    return;
  const bool removeDups = IsDlgButtonChecked(IDC_REMOVE_DUPS) != 0;
  // The distance counts only while removal is ticked; otherwise it is neither checked nor stored,
  // and the line set keeps its former one.
  if (removeDups && !TakeOk(m_DupEdit, m_dDupDistance, 0.1, 1.0)) return;
  CSliceLineSet& s = *m_pLines;
  s.m_dMinSlice = m_dMinSlice;
  s.m_dMaxSlice = m_dMaxSlice;
  s.m_dSpacing = std::clamp(m_dSpacing, m_dMinSlice, m_dMaxSlice);
  s.m_dLeftSeamWidth = m_dLeftSeam;
  s.m_dRightSeamWidth = m_dRightSeam;
  s.m_wSlicePlotType = IsDlgButtonChecked(IDC_REFERENCE) ? 2 : 1;
  s.m_bRemoveDups = removeDups ? 1 : 0;
  if (removeDups) s.m_dDupDistance = m_dDupDistance;
  CString text;
  GetDlgItemText(IDC_LEFT_LABEL, text);
  s.m_strLeftLabel = text.Left(kLabelMax);
  GetDlgItemText(IDC_RIGHT_LABEL, text);
  s.m_strRightLabel = text.Left(kLabelMax);
  s.m_bLeftAddName = IsDlgButtonChecked(IDC_LEFT_ADD_NAME) ? 1 : 0;
  s.m_bRightAddName = IsDlgButtonChecked(IDC_RIGHT_ADD_NAME) ? 1 : 0;
  // With no button of the group checked the type falls back to 0, as the placement below falls
  // back to the centre.
  auto plot = [this](int first) {
    const int id = GetCheckedRadioButton(first, first + 2);
    return id ? id - first : 0;
  };
  s.m_nLeftPlotType = plot(IDC_LEFT_PLOT);
  s.m_nRightPlotType = plot(IDC_RIGHT_PLOT);
  auto place = [this](int top) {
    const int id = GetCheckedRadioButton(top, top + 2);
    return id == top ? CSliceLineSet::PLACE_TOP : id == top + 2 ? CSliceLineSet::PLACE_BOTTOM : CSliceLineSet::PLACE_CENTER;
  };
  s.m_nLeftPlacement = place(IDC_LEFT_TOP);
  s.m_nRightPlacement = place(IDC_RIGHT_TOP);
  s.SaveSlicerSettings();
  EndDialog(IDOK);
}
