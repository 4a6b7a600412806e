// The frame bases of the program's windows: CMainFrameBase, the main frame with its
// tool-bar list and status bar and the operations that hide and show the marker tool
// bars; KRChildFrame, the child frame of the pattern editor, the slicer, the fit editor
// and the grader, which installs the document's menu and passes its menu messages on
// to the main frame.
#pragma once

#include "controls/krstatusbar.h"
#include "model/framebase.h"
#include "platform/qt/frame.h"

class CToolBar;
class point2d;

class CMainFrameBase : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrameBase)
 public:
  CMainFrameBase();

  // A pattern editor view became active: the program's frame hides the marker tool
  // bars it shows and remembers which.
  virtual void DeActivateSharedTools() {}
  // A marker view became active: those tool bars come back as they were.
  virtual void ActivateSharedTools() {}

  // The mouse position in inches, to the status bar.
  void UpdateCurrentLocation(const point2d& location);
  // Closes an open print preview by posting it the close command; false when none is
  // open (the platform has no print preview, so nothing is posted).
  bool ClosePrintPreviewIfOpen();
  // The program's status bar, for the views that switch its panes; null before the
  // main window has one.
  static CKRStatusBar* StatusBar();

  CToolBarList m_ToolBars;
  CKRStatusBar m_wndStatusBar;
};

class KRChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(KRChildFrame)
  DECLARE_MESSAGE_MAP()
 public:
  KRChildFrame();

  // The menu of the frame being activated: the given one, else the active document's
  // default menu, else the frame's shared menu; it goes into the main frame (with its
  // Window pop-up). With none, and when deactivating, nothing changes.
  void OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU alternative) override;
  // After the frame's own handling, the message goes on to the main frame, so that its
  // update handlers see the editor's menus too.
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  // The closing notification (no menu) goes on once, after a selection that had one.
  void OnMenuSelect(UINT item, UINT flags, HMENU menu) override;
  void OnActivateApp(BOOL active, DWORD task);

  // How a view of this frame answers a mouse activation: while the application is
  // inactive the activating click is eaten, so it is not taken as a command.
  int MouseActivateAnswer() const { return m_bAppActive ? MA_ACTIVATE : MA_ACTIVATEANDEAT; }
  // Shown maximised in the main window, with a normal place to come back to.
  void PlaceMaximised();
  // Docks bar just to the right of leftBar, on leftBar's dock bar.
  void DockControlBarLeftOf(CToolBar* bar, CToolBar* leftBar);
  // The frame goes (and its view with it) once the command being handled has returned
  // through the frames that routed it.
  void DestroyLater();

  int m_bAppActive = TRUE;
  // Set by whoever opens the frame: 0 a new pattern, 2 an existing pattern, 1 the
  // slicer; plug-in frames name their kind (7 grader, 8 fit).
  int m_nMode = 9;

 protected:
  LRESULT OnActivateAppMessage(WPARAM wParam, LPARAM lParam);
};
