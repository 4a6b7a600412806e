// The pattern editor's keyboard-entry bars: CStatToolBar, a docked tool bar with the
// prompt of the current tool, the point entry control and the label of the point
// type; CStatDlg, a dialog bar with the same idea.
#pragma once

#include "controls/initdialogbar.h"
#include "controls/numedit.h"
#include "controls/toolbarex.h"

class CView;

class CStatToolBar : public CToolBarEx {
  DECLARE_DYNAMIC(CStatToolBar)
 public:
  static constexpr UINT kBarId = 222;
  static constexpr UINT kPromptId = 3999;
  static constexpr UINT kEntryId = 941;
  static constexpr UINT kLabelId = 4000;
  static constexpr UINT kButtonId = 942;

  CStatToolBar();
  ~CStatToolBar() override;

  // Makes and lays out the bar; false when the bar, its resource or its buttons cannot
  // be made (the bar is then unusable).
  BOOL CreateBar(CWnd* parent);
  BOOL CreateP2dEditCtrl();
  CPt2dEdit* GetPt2dCtrl() { return &m_Pt2d; }

  void SetMode(int mode) { m_Pt2d.SetMode(mode); }
  void SetView(CView* view) { m_Pt2d.m_pView = view; }
  void ShowDistance(point2d distances) { m_Pt2d.ShowDistance(distances); }
  void UpdateMousePt(const point2d& point) { m_Pt2d.SetPoint(point); }
  void UpdatePrompt(CString& text);
  // The point type's label (the point entry control calls it).
  void UpdateMode(CString& text);
  void SavePrompt();
  // The kept prompt again, when both it and the one shown are not empty.
  void RestorePrompt();
  CString GetPrompt() const { return m_Prompt.GetWindowTextString(); }
  CString GetModeLabel() const { return m_Label.GetWindowTextString(); }

  // Tab, Enter and Escape go to the point entry control's key handling.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;

 private:
  CPt2dEdit m_Pt2d;
  CFont m_Font;
  int PromptWidth() const;
  CStatic m_Prompt;
  CStatic m_Label;
  CString m_strSavedPrompt;
};

class CStatDlg : public CDialogBar {
  DECLARE_DYNAMIC(CStatDlg)
 public:
  static constexpr UINT kTemplateId = 1202;

  CStatDlg();
  // Attaches the point entry control to control 941 of the bar, when it has one.
  void OnInitStatusDlg();
  void SetView(CView* view) { m_Pt2d.m_pView = view; }
  CPt2dEdit* GetPt2dCtrl() { return &m_Pt2d; }
  void UpdateMousePt(const point2d& point) { m_Pt2d.SetPoint(point); }
  // Null means "Mouse pt": the bar's window text, and control 902's when there is one.
  void UpdatePrompt(const char* text);

 protected:
  void OnSetFocus(CWnd* old) override;

 private:
  CPt2dEdit m_Pt2d;
};
