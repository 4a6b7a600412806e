// The Comparison Table: a window of the grader view listing the library's sizes and,
// when a column header is clicked, the total length at each size of the view's
// selected elements ("Selection 1", "Selection 2") and their difference.
#pragma once

#include <functional>

#include "controls/listctrls2.h"
#include "platform/qt/dialog.h"

class CProjectView;

class CComparisonListCtrl : public COptionListCtrl {
 public:
  CComparisonListCtrl() : COptionListCtrl(false, false) {}
  // The sizes column and the three value columns.
  void InitUpdate() override;
  std::function<void(int)> onHeader;

 protected:
  void OnHeaderClicked(int column) override {
    if (onHeader) onHeader(column);
  }
};

class CComparisonTableDlg : public CDialog {
 public:
  explicit CComparisonTableDlg(CProjectView* view);

  BOOL Create(CWnd* parent);
  // Closing hides it: the view shows it again.
  void OnCancel() override;
  void OnOK() override {}
  void Toggle();
  bool IsShown() const;
  // The sums of a column's header click: 1 and 2 the selections, others nothing.
  void ComputeColumn(int column);

  CComparisonListCtrl m_List;

 private:
  CProjectView* m_pView;
};
