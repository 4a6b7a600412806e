// The frame bases of the program's windows, without the windows: the main frame (its
// tool bars, the shared marker tools, the status display of the mouse position, the
// print preview) and the child frame of the editor-like windows (its mode, the
// application-active flag, and passing its menu messages on to the main frame). The
// desktop side derives its frame windows from these and supplies the hooks.
#pragma once

#include <cstdint>

#include "platform/cmdtarget.h"
#include "platform/coblist.h"
#include "platform/types.h"

class CToolBar;
class CWnd;
class point2d;

// Window handles and message words the frames pass on; opaque here.
struct HMENU__;
using HMENU = HMENU__*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MDISETMENU = 0x0230;

// The command that closes a print preview.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;

// Tool-bar alignment styles and the dock bars of a frame.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

// Answers to a mouse activation.
constexpr int MA_ACTIVATE = 1;
constexpr int MA_ACTIVATEANDEAT = 2;

constexpr LPARAM MakeLParam(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MakeWParam(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// A frame's tool bars, handed to the plug-ins. The list does not own them.
class CToolBarList : public CObList {
 public:
  CToolBarList() : CObList(10) {}
  ~CToolBarList() override { RemoveAll(); }
};

class CMainFrameBase : public CCmdTarget {
 public:
  CMainFrameBase() = default;

  // A pattern editor view became active: the program's frame hides the marker tool
  // bars it shows and remembers which.
  virtual void DeActivateSharedTools() {}
  // A marker view became active: those tool bars come back as they were.
  virtual void ActivateSharedTools() {}

  // The mouse position in inches, to the status bar.
  void UpdateCurrentLocation(const point2d& location) { ShowCurrentLocation(location); }

  // Closes an open print preview by posting it the close command; false when none is
  // open (nothing is posted then).
  bool ClosePrintPreviewIfOpen();

  CToolBarList m_ToolBars;

 protected:
  // Window side: the status bar's display of the location.
  virtual void ShowCurrentLocation(const point2d& /*location*/) {}
  // Window side: the first print-preview view among the frame's child windows in
  // z-order, after the topmost child, or null.
  virtual void* FindPrintPreview() { return nullptr; }
  virtual void PostMessageTo(void* /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}
};

class KRChildFrame : public CCmdTarget {
  DECLARE_DYNCREATE(KRChildFrame)
 public:
  KRChildFrame() = default;

  // Installs the menu of the frame being activated in the main frame: the given one,
  // else the active document's default menu, else the frame's shared menu; with none
  // nothing changes. Deactivating changes nothing.
  virtual void OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU alternative);

  // The class library's handling has run; these pass the message on to the main frame
  // so that its update handlers see the editor's menus too.
  void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
  // The closing notification (no menu) goes on once, after a selection that had one.
  void OnMenuSelect(UINT item, UINT flags, HMENU menu);
  void OnActivateApp(BOOL active, DWORD task);

  // How a view of this frame answers a mouse activation: while the application is
  // inactive the activating click is eaten, so it is not taken as a command.
  int MouseActivateAnswer() const { return m_bAppActive ? MA_ACTIVATE : MA_ACTIVATEANDEAT; }

  // Docks bar just to the right of leftBar, on leftBar's dock bar.
  void DockControlBarLeftOf(CToolBar* bar, CToolBar* leftBar);
  // The dock bar of an alignment style, tested top, bottom, left, right; 0 for none.
  static UINT DockBarIdForStyle(DWORD style);

  int m_bAppActive = TRUE;
  // Set by whoever opens the frame: 0 a new pattern, 2 an existing pattern, 1 the
  // slicer; plug-in frames name their kind (7 grader, 8 fit).
  int m_nMode = 9;
  HMENU m_hMenuShared = nullptr;

 protected:
  // Window side.
  virtual HMENU GetActiveDocumentMenu() { return nullptr; }
  // Sets the menu in the main frame (through its MDI client, with its Window pop-up)
  // and as the main window's menu.
  virtual void InstallMenu(HMENU /*menu*/) {}
  virtual void PostToParent(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}
  virtual void RecalcLayout() {}
  virtual CRect GetBarWindowRect(CToolBar* /*bar*/) { return CRect(); }
  virtual DWORD GetBarStyle(CToolBar* /*bar*/) { return 0; }
  virtual void DockControlBar(CToolBar* /*bar*/, UINT /*dockBarId*/, const CRect& /*rect*/) {}
};
