// The slicer's window: an MDI child shown maximised with the slicer's tool bar docked
// at the top. Its close box is the slicer's "Cancel!".
#pragma once

#include "controls/framebases.h"
#include "editor/editortoolbar.h"

class SlicerFrame : public KRChildFrame {
  DECLARE_DYNCREATE(SlicerFrame)
 public:
  static constexpr UINT IDR_SLICER_BAR = 213;

  SlicerFrame();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  // Posts "Cancel!" to the view, which closes the window itself.
  void OnClose() override;
  // Tab goes to the window as it is, not through the keys of the menus.
  BOOL PreTranslateMessage(MSG* msg) override;

  CEditorToolBar& GetToolBar() { return m_wndToolBar; }

  int m_nState = 1;

 private:
  CEditorToolBar m_wndToolBar;
};
