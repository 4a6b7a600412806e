// The program's main window: the marker workspace's tool bars and status bar, the
// file tree, the painted client area, the stored placement and bar layout, and the
// application-wide commands (settings, units, colours, tables, materials, plotting,
// tablet, the Window menu, help).
#pragma once

#include <memory>

#include "controls/framebases.h"
#include "app/views/materialbar.h"
#include "controls/toolbarex.h"
#include "platform/qt/controlbar.h"

class CKestromDoc;
class CTable;
class CTreeFrame;
class Material;

class CMainFrame : public CMainFrameBase {
  DECLARE_DYNAMIC(CMainFrame)
  DECLARE_MESSAGE_MAP()
 public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnClose() override;
  // The file tree goes first, while it can still note where it was.
  BOOL DestroyWindow() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  // With the last marker window gone its material leaves the material bar.
  void OnChildActivated(CMDIChildWnd* child) override;

  void DeActivateSharedTools() override;
  void ActivateSharedTools() override;

  // Status-bar helpers for the views.
  void SetCopyCount(int placed, int required) { m_wndStatusBar.SetCopyCount(placed, required); }
  void SetPatternName(const CString& name) { m_wndStatusBar.SetPatternName(name); }
  void SetNestLength(point2d* length) { m_wndStatusBar.SetNestLength(length); }
  void SetEfficiency(double value, int flag) { m_wndStatusBar.SetEfficiency(value, flag); }
  void SetRotation(angle rotation) { m_wndStatusBar.SetRotation(rotation, 1); }

  // The active child's document when it is a marker document, else null.
  CKestromDoc* GetActiveKestromDoc();
  CTreeFrame* GetFileTree() const { return m_pFileTree; }

  // The placement "WindowSettings"/"WindowPos" gives, or the default one.
  static WINDOWPLACEMENT ReadPlacement();
  static CString FormatPlacement(const WINDOWPLACEMENT& wp);

  CToolBarEx m_wndMainBar, m_wndToolsBar, m_wndNestModeBar, m_wndOverlapBar;
  CToolBarEx m_wndRotationBar, m_wndGroupBar;
  CMaterialToolBar m_wndMaterialBar;
  CMoveTool m_wndNestBar;
  bool m_bShowDupOffsetDlg = true;
  bool m_bShowIncRotateDlg = true;
  // 2 at start, 1 after ActivateSharedTools, 0 after DeActivateSharedTools.
  static int s_SharedToolsState;

 protected:
  void OnOpenLastFile();
  void OnUpdateOpenLastFile(CCmdUI* ui);
  void OnColor(UINT id);
  void OnNestingSetup();
  void OnNotchSettings();
  void OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
  void OnUpdateAlwaysDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnUnits(UINT id);
  void OnUpdateUnits(CCmdUI* ui);
  void OnPlotterSetup();
  void OnSerialControl(UINT id);
  void OnUpdatePlotterSetup(CCmdUI* ui);
  void OnPlot(UINT id);
  void OnUpdatePlot(CCmdUI* ui);
  void OnDernwick();
  void OnMaterialLibrary();
  void OnNewMaterial();
  void OnNewTable();
  void OnNextTable();
  void OnPrevTable();
  void OnEfficiency();
  void OnFlipTable();
  void OnUpdateFlipTable(CCmdUI* ui);
  void OnTablet();
  void OnUpdateTablet(CCmdUI* ui);
  void OnCuttingTable() {}
  void OnUpdateEditor(CCmdUI* ui);
  void OnUpdateNeedsChild(CCmdUI* ui);
  void OnUpdatePlugInSelection(CCmdUI* ui);
  void OnShowInfo();
  void OnUpdateShowInfo(CCmdUI* ui);
  void OnShowToolTips();
  void OnUpdateShowToolTips(CCmdUI* ui);
  void OnDupDlgOption();
  void OnUpdateDupDlgOption(CCmdUI* ui);
  void OnRotDlgOption();
  void OnUpdateRotDlgOption(CCmdUI* ui);
  BOOL OnBarCheck(UINT id);
  void OnUpdateBarCheck(CCmdUI* ui);
  void OnFileTree();
  void OnUpdateFileTree(CCmdUI* ui);
  void OnWindowCascade() { MDICascade(); }
  void OnWindowTile() { MDITile(); }
  void OnWindowList();
  void OnUpdatePaneTime(CCmdUI* ui) { m_wndStatusBar.UpdateTimePane(ui); }
  void OnUpdatePanePattern(CCmdUI* ui) { m_wndStatusBar.SetPatternName(ui); }
  void OnUpdatePaneNestLength(CCmdUI* ui);
  void OnUpdatePaneEfficiency(CCmdUI* ui);
  LRESULT OnRefreshMaterialBar(WPARAM, LPARAM);
  LRESULT OnUpdateTableNumber(WPARAM, LPARAM);

 private:
  CControlBar* BarOfCommand(UINT id);
  // Activates the visible child of the Window menu's entry and shows its table.
  void ActivateWindowEntry(UINT id);
  // Shows the current table again after another window came forward.
  void RefreshMaterialShown(CKestromDoc* doc);
  void FillRecentFiles(CMenu* popup);
  void ShowNestLength();

  CTreeFrame* m_pFileTree = nullptr;
  bool m_bFileTreeWasVisible = false;
  bool m_bNestBarFlag = true;
  struct BarFlags {
    bool main = true, tools = true, group = true, nest = true, materials = true, rotation = true,
         nestMode = true, overlap = true;
  } m_BarVisible;
};
