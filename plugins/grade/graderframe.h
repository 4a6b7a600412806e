// The grader window: an MDI child frame with the grader's tool bar and three dialog
// bars on its right: the library (its file name, New, Open, Save As), the sizes (the
// size list, Edit Sizes) and the grade rules (the library's tree, its copy and
// creation buttons). The close box does not close it: only Done and Cancel do.
#pragma once

#include "controls/framebases.h"
#include "controls/initdialogbar.h"
#include "controls/listctrls2.h"
#include "controls/toolbarex.h"
#include "plugins/grade/gradetreectrl.h"

class GRLDlgBar : public CInitDialogBar {
  DECLARE_DYNAMIC(GRLDlgBar)
 public:
  BOOL OnInitDialogBar() override;
  CGradeRuleTreeCtrl m_Tree;
};

class GRLibDlgBar : public CInitDialogBar {
  DECLARE_DYNAMIC(GRLibDlgBar)
 public:
  // The text that shows the library's file name.
  CWnd* FileNameText() { return GetDlgItem(910); }
};

class GRSizesDlgBar : public CInitDialogBar {
  DECLARE_DYNAMIC(GRSizesDlgBar)
 public:
  GRSizesDlgBar();
  BOOL OnInitDialogBar() override;
  COptionListCtrl m_SizesList;
};

class GraderFrame : public KRChildFrame {
  DECLARE_DYNCREATE(GraderFrame)
  DECLARE_MESSAGE_MAP()
 public:
  GraderFrame();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  // Asks the view to close, which it does only through Done and Cancel.
  void OnClose() override;

  CToolBarEx m_wndToolBar;
  GRLDlgBar m_wndGradeRules;
  GRLibDlgBar m_wndLibrary;
  GRSizesDlgBar m_wndSizes;

 protected:
  void OnViewBar(UINT id);
  void OnUpdateViewBar(CCmdUI* ui);
  CControlBar* BarOf(UINT id);
};
