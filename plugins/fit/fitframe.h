// The fit editor's window: an MDI child shown maximised with the "Main" tool bar of the
// fit editor. Its close box cancels the fit editing as the Cancel command does.
#pragma once

#include "controls/framebases.h"
#include "editor/editortoolbar.h"

class FitFrame : public KRChildFrame {
  DECLARE_DYNCREATE(FitFrame)
 public:
  FitFrame();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnClose() override;

  CEditorToolBar& GetToolBar() { return m_wndToolBar; }

 private:
  CEditorToolBar m_wndToolBar;
};
