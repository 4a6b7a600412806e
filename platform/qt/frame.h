// Frame windows: the main frame (QMainWindow with a QMdiArea), the MDI child frames
// holding a document's views, and the plain frame. A frame routes commands (the
// active child frame's view, that view's document, the child frame, the main frame,
// the application, which passes what is left to the command managers), runs the
// update-UI handlers of a menu before it opens and of its bars and status panes on an
// idle timer, shows menus and accelerators from resources, docks control bars, and
// asks the documents before it closes. Frames are made on the heap and delete
// themselves when their window is destroyed.
#pragma once

#include <memory>
#include <vector>

#include "model/framebase.h"
#include "platform/document.h"
#include "platform/qt/menu.h"
#include "platform/qt/widgetwnd.h"
#include "platform/winapp.h"

class CControlBar;
class CFrameWnd;
class CMDIChildWnd;
class CMDIFrameWnd;
class CStatusBar;
class CViewWnd;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// The first command of the Window menu's window entries; one per window, nine at
// most, then "&Windows..." (AFX_IDM_WINDOW_LIST).
constexpr UINT AFX_IDM_FIRST_MDICHILD = 32001;
constexpr UINT AFX_IDM_WINDOW_LIST = 32010;
// The idle update of bars, panes and titles.
constexpr UINT_PTR kIdleTimerId = 0xE001;
constexpr UINT kIdleUpdateMs = 100;

// What a new frame is made for: the view class to create and its document.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = SW_SHOWNORMAL;
  POINT ptMinPosition{-1, -1};
  POINT ptMaxPosition{-1, -1};
  tagRECT rcNormalPosition{};
};

class CFrameWnd : public CWidgetWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Makes the window: PreCreateWindow, then the menu, accelerators and title of the
  // resource id (each when there is one), then OnCreate. False when OnCreate fails
  // (the frame is then destroyed and deleted).
  virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* parent = nullptr, CCreateContext* context = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Bars are made here; the base makes the context's view. -1 fails the creation.
  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  // A view of the context's class on its document, in this frame; null on failure.
  CView* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  // The same inside a widget of the frame (a splitter's pane); the frame owns the view.
  CView* CreateViewIn(CCreateContext* context, QWidget* parent, const CRuntimeClass* viewClass = nullptr);
  // The views' first update and the first showing.
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);

  CView* GetActiveView() const { return activeView_; }
  virtual void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  // The views this frame made, in order.
  const std::vector<CView*>& GetViews() const { return views_; }
  CViewWnd* GetViewWnd(CView* view) const;

  // The active view (and through it its document), this frame's maps, then the
  // application.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Runs the update-UI handlers of the pop-up's commands through the command route.
  virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  virtual void OnMenuSelect(UINT /*item*/, UINT /*flags*/, HMENU /*menu*/) {}
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  // Asks the document before the frame goes.
  void OnClose() override;
  // Deletes the views and the frame itself.
  BOOL DestroyWindow() override;

  // The menu shown and the frame's own, loaded from its resource.
  CMenu* GetMenu() const { return menu_; }
  BOOL SetMenu(CMenu* menu);
  // The menu bar again after its menu changed.
  virtual void DrawMenuBar();
  // The frame's keys: a key down that the table has becomes its command, before the
  // window with the focus sees it (a child frame's table first, then the main frame's).
  BOOL LoadAccelTable(UINT id);
  // Whether the frame's accelerator table binds the key with these modifiers.
  bool HasAccelerator(UINT key, bool ctrl, bool shift, bool alt) const;
  BOOL PreTranslateMessage(MSG* msg) override;
  HMENU m_hMenuDefault = nullptr;

  // Control bars.
  void EnableDocking(DWORD style) { dockStyle_ = style; }
  // On the dock bar named (0: the bar's own alignment), at the end of its last row; with
  // a rectangle, in the row the rectangle is in, just after the bar whose right edge is
  // at or left of the rectangle's left.
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const tagRECT* rect = nullptr);
  // On a row of its own below (or beside, on a side) the bars the area holds.
  void DockControlBarInNewRow(CControlBar* bar, UINT dockBarId);
  void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = CBRS_ALIGN_TOP);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  void RecalcLayout(BOOL notify = TRUE);
  CControlBar* GetControlBar(UINT id) const;
  const std::vector<CControlBar*>& GetControlBars() const { return bars_; }
  // The layout of the bars under a profile section.
  void SaveBarState(const char* section) const;
  void LoadBarState(const char* section);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* wp) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* wp);

  // The update-UI of the bars, panes and title; the idle timer runs it.
  virtual void OnIdleUpdateCmdUI();
  void OnTimer(UINT_PTR id) override;

  // Where the bars and the client area are.
  QMainWindow* GetMainWindow() const { return mainWindow_; }

 protected:
  friend class CControlBar;
  friend class CMDIFrameWnd;
  friend class CMDIChildWnd;
  // Makes the window objects; the MDI frames make theirs.
  virtual bool CreateFrameWidget(CREATESTRUCT& cs, CWnd* parent);
  void SetMainWindow(QMainWindow* w) { mainWindow_ = w; }
  void PostNcDestroy() override;
  void AddBar(CControlBar* bar);
  void RemoveBar(CControlBar* bar);
  // The frame's route without the application: the view, then its own maps.
  BOOL RouteOwn(UINT id, int code, void* extra, void* handlerInfo);
  void UpdateBars(CFrameWnd* target);
  // The title the frame shows for its document.
  CString DocumentTitle() const;

  CMenu m_menuDefault;
  UINT m_nIDResource = 0;
  CString m_strTitle;

 private:
  void Dock(CControlBar* bar, UINT dockBarId, const tagRECT* rect, bool newRow);

  QMainWindow* mainWindow_ = nullptr;
  CMenu* menu_ = nullptr;
  std::vector<CControlBar*> bars_;
  std::vector<AccelRes> accels_;
  std::vector<CView*> views_;
  std::vector<std::unique_ptr<CViewWnd>> viewWnds_;
  CView* activeView_ = nullptr;
  DWORD dockStyle_ = 0;
  bool destroying_ = false;
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIFrameWnd)
 public:
  CMDIFrameWnd();

  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDICascade();
  void MDITile();
  void MDINext();
  // The visible children in the order of the Window menu (stacking order).
  std::vector<CMDIChildWnd*> GetMDIChildren() const;
  QMdiArea* GetMdiArea() const { return mdiArea_; }

  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  // The active child frame's route, then this frame's maps, the Window menu's window
  // entries, then the application.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  // The Window menu's entries are made again whenever it opens.
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  void OnIdleUpdateCmdUI() override;
  // Asks every document, closes them, then the window.
  void OnClose() override;
  // The child frames go first.
  BOOL DestroyWindow() override;
  // The Window pop-up of a menu: the one titled "&Window", searched from the end.
  virtual CMenu* GetWindowMenuPopup(CMenu* menuBar);

 protected:
  bool CreateFrameWidget(CREATESTRUCT& cs, CWnd* parent) override;
  void PostNcDestroy() override;
  // A child was activated (or the last one went: child null).
  virtual void OnChildActivated(CMDIChildWnd* child);

 private:
  friend class CMDIChildWnd;
  void FillWindowMenu(CMenu* popup);
  QMdiArea* mdiArea_ = nullptr;
  CMDIChildWnd* activeChild_ = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  CMDIFrameWnd* GetMDIFrame() const { return mdiFrame_; }
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void MDIDestroy() { DestroyWindow(); }
  QMdiSubWindow* GetSubWindow() const { return subWindow_; }

  // The view and this frame's maps; when not routed by the main frame, the main
  // frame's maps and the application follow.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  // The menu of the frame being activated goes to the main frame: the alternative
  // given, else the frame's shared menu; deactivating puts the main frame's own back.
  virtual void OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU alternative);
  virtual void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL ShowWindow(int command) override;
  BOOL IsWindowVisible() const override;
  void SetWindowText(const char* text) override;
  void GetWindowText(CString& text) const override;
  void GetWindowRect(tagRECT* r) const override;

  // The document's menu (the template's resource), shown while the frame is active.
  HMENU m_hMenuShared = nullptr;

 protected:
  bool CreateFrameWidget(CREATESTRUCT& cs, CWnd* parent) override;
  void OnWidgetDestroyed() override;

 private:
  friend class CMDIFrameWnd;
  CMDIFrameWnd* mdiFrame_ = nullptr;
  QMdiSubWindow* subWindow_ = nullptr;
  bool routedByFrame_ = false;
};

// A frame's client area cut into panes, each holding a view: rows x 1 or 1 x columns,
// the panes' sizes movable by the user.
class CSplitterWnd : public CWidgetWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  CSplitterWnd();
  // The splitter becomes the frame's client area.
  BOOL CreateStatic(CWnd* parentFrame, int rows, int cols);
  // The view of the pane, sized (rows: the height, columns: the width).
  BOOL CreateView(int row, int col, const CRuntimeClass* viewClass, CSize size, CCreateContext* context);
  // The window of the pane's view, or null.
  CWnd* GetPane(int row, int col) const;
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return cols_; }
  void SetRowInfo(int row, int ideal, int min);
  void SetColumnInfo(int col, int ideal, int min);
  void RecalcLayout();

 private:
  int Index(int row, int col) const { return cols_ == 1 ? row : col; }
  void SetInfo(int index, int ideal, int min);
  CFrameWnd* frame_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
  std::vector<CViewWnd*> panes_;
};

namespace qt {
// The frame factory of document templates: child frames of the main window (plain
// frames without one).
CDocFrameFactory& DocFrames();
}  // namespace qt
