// The pattern editor's window: an MDI child shown maximised with the eight editor
// tool bars, the keyboard-entry status tool bar and the "Mouse pt" status dialog bar.
// It merges the editor's menu items into the main menu once per menu, keeps its bar
// layout under "Edit\Primary", turns its close box into the editor's Cancel and lets
// the editor command managers see every message first.
#pragma once

#include "controls/framebases.h"
#include "controls/stattoolbar.h"
#include "editor/editortoolbar.h"
#include "model/framebase.h"
#include "platform/cstring.h"

class CMenu;
class CPt2dEdit;
class CView;

class CEditorFrame : public KRChildFrame {
  DECLARE_DYNCREATE(CEditorFrame)
 public:
  // The editor bars in the order of the tool-bar list.
  enum Bar { MAIN, CREATION, ACTIONS, DIGITIZE, EDIT, FULLNESS, TRIANGULATION, ATTRIBUTES, BAR_COUNT };
  static constexpr const char* kBarState = "Edit\\Primary";

  CEditorFrame();
  ~CEditorFrame() override;

  // Menu 544 merged into the main menu, once for each menu.
  static void GetEditMenus(CMenu* mainMenu);
  // The source's items into the destination, as the editor's menus join the main
  // menu: popups of the same text merge, new ones become the fifth item, anchors
  // (command 33049) set where the next items go.
  static void MergeMenus(CMenu* destination, CMenu* source);

  // The status tool bar and the eight bars; the bars join the list (none: nothing).
  bool GetEditToolBars(CToolBarList* list);
  bool CreateMainEditToolBar();
  bool CreateEditToolBar();
  bool CreateSimpleActionsToolBar();
  bool CreateDigiBar();
  bool CreateAttEditToolBar();
  bool CreateCreateEditToolBar();
  bool CreateFullnessToolBar();
  bool CreateTriBar();
  bool CreateStatToolBar();
  bool CreateStatusTool();

  void SetStatDlgView(CView* view);
  void SetCreationMode(UINT mode);
  void SetCreationPrompt(const char* text);
  void RestoreCreationPrompt();
  CWnd* SetFocusToStatToolBar();
  CPt2dEdit* GetPt2dCtrl();
  CStatToolBar* GetStatToolBar() { return m_wndStatToolBar.GetSafeHwnd() ? &m_wndStatToolBar : nullptr; }
  CStatDlg& GetStatDlg() { return m_wndStatDlg; }
  void ShowStatDlg();
  void HideStatDlg();
  void SetFocusToStatDlg();
  // A bar docked beside or under another.
  void DockControlBarUnder(CToolBar* bar, CToolBar* reference);
  // The bar of the list's number (0 to 7), or null.
  CEditorToolBar* GetBar(int number);
  const CToolBarList& GetToolBarList() const { return m_ToolBars; }

  CString GetDocTitle() const;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  // The close box cancels the editing; the view closes the window itself.
  void OnClose() override;
  BOOL DestroyWindow() override;
  // The editor command managers first (command 1325), then the keys of the frame.
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  bool CreateBar(Bar bar, UINT id, UINT bitmap, const char* title, bool adjustable = true);

  CEditorToolBar m_Bars[BAR_COUNT];
  CStatToolBar m_wndStatToolBar;
  CStatDlg m_wndStatDlg;
  CToolBarList m_ToolBars;
};
