/*
 * Creates the main window's bars, status bar and file tree, keeps their layout and the window's
 * place in the settings, and turns menu commands into calls on the active document, its views or
 * the functions in Hooks(). Commands arrive through the message map; the handlers look up the
 * active document or child afresh and do nothing when what they need is absent. The update
 * handlers decide what is enabled or ticked, and those of two status panes also compute the
 * figures they show. Changes of material reach the material bar as messages that carry a project
 * pointer in lParam. DeActivateSharedTools and ActivateSharedTools hide and restore the bars
 * through s_SharedToolsState and m_BarVisible, which OnCreate fills first.
 */
#include "app/mainfrm.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>

#include <cstdio>

#include "app/apphooks.h"
#include "app/appids.h"
#include "app/filetree.h"
#include "app/kestromdoc.h"
#include "app/marker/nestsettings.h"
#include "app/quillomar.h"
#include "app/views/materialview.h"
#include "exchange/spoolraster.h"
#include "links/nwccomx.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/pattask.h"
#include "model/table.h"
#include "model/task.h"
#include "model/viewbase.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgctrls.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/uires.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMainFrameBase)

int CMainFrame::s_SharedToolsState = 2;

// Several range handlers derive an index by subtracting the first id of their range, so the ids of
// the colours and of the units have to stay contiguous and in the order of the values they select.
BEGIN_MESSAGE_MAP(CMainFrame, CMainFrameBase)
  ON_COMMAND(ID_OPEN_LAST_FILE, OnOpenLastFile)
  ON_UPDATE_COMMAND_UI(ID_OPEN_LAST_FILE, OnUpdateOpenLastFile)
  ON_COMMAND_RANGE(ID_COLOR_BLACK, ID_COLOR_WHITE, OnColor)
  ON_COMMAND(ID_NESTING_SETUP, OnNestingSetup)
  ON_UPDATE_COMMAND_UI(ID_NESTING_SETUP, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_NOTCH_SETTINGS, OnNotchSettings)
  ON_UPDATE_COMMAND_UI(ID_FILE_TREE_SETUP, OnUpdateAlwaysDisabled)
  ON_COMMAND_RANGE(ID_UNITS_INCHES, ID_UNITS_YARDS, OnUnits)
  ON_UPDATE_COMMAND_UI_RANGE(ID_UNITS_INCHES, ID_UNITS_YARDS, OnUpdateUnits)
  ON_COMMAND(ID_PLOTTER_SETUP, OnPlotterSetup)
  ON_COMMAND_RANGE(ID_SERIAL_MACHINE_TOOLS, ID_SERIAL_ABOUT, OnSerialControl)
  ON_UPDATE_COMMAND_UI(ID_PLOTTER_SETUP, OnUpdatePlotterSetup)
  ON_COMMAND(ID_PLOT_DERNWICK, OnDernwick)
  ON_COMMAND_RANGE(ID_PLOT_FIRST, ID_PLOT_LAST, OnPlot)
  ON_COMMAND_RANGE(ID_PLOT_MULTIPLE, ID_PLOT_MULTIPLE, OnPlot)
  ON_UPDATE_COMMAND_UI_RANGE(ID_PLOT_FIRST, ID_PLOT_LAST, OnUpdatePlot)
  ON_UPDATE_COMMAND_UI(ID_PLOT_MULTIPLE, OnUpdatePlot)
  ON_COMMAND(ID_MATERIAL_LIBRARY, OnMaterialLibrary)
  ON_COMMAND(ID_MATERIAL_LIBRARY_BAR, OnMaterialLibrary)
  ON_COMMAND(ID_NEW_MATERIAL, OnNewMaterial)
  ON_COMMAND(ID_NEW_TABLE, OnNewTable)
  ON_COMMAND(ID_NEXT_TABLE, OnNextTable)
  ON_COMMAND(ID_NEXT_TABLE_BAR, OnNextTable)
  ON_COMMAND(ID_PREV_TABLE, OnPrevTable)
  ON_COMMAND(ID_PREV_TABLE_BAR, OnPrevTable)
  ON_COMMAND(ID_EFFICIENCY, OnEfficiency)
  ON_COMMAND(ID_EFFICIENCY_BAR, OnEfficiency)
  ON_COMMAND(ID_FLIP_TABLE, OnFlipTable)
  ON_UPDATE_COMMAND_UI(ID_FLIP_TABLE, OnUpdateFlipTable)
  ON_COMMAND(ID_TABLET, OnTablet)
  ON_UPDATE_COMMAND_UI(ID_TABLET, OnUpdateTablet)
  ON_COMMAND(ID_CUTTING_TABLE, OnCuttingTable)
  ON_UPDATE_COMMAND_UI(ID_EDITOR, OnUpdateEditor)
  ON_UPDATE_COMMAND_UI(ID_REVOLVER, OnUpdateNeedsChild)
  ON_UPDATE_COMMAND_UI_RANGE(392, 406, OnUpdateNeedsChild)
  ON_UPDATE_COMMAND_UI(384, OnUpdateNeedsChild)
  ON_UPDATE_COMMAND_UI(32817, OnUpdateNeedsChild)
  ON_UPDATE_COMMAND_UI(32920, OnUpdateNeedsChild)
  ON_UPDATE_COMMAND_UI_RANGE(32889, 32897, OnUpdateNeedsChild)
  ON_UPDATE_COMMAND_UI(ID_PLUGIN_SELECTION, OnUpdatePlugInSelection)
  ON_COMMAND(ID_SHOW_INFO, OnShowInfo)
  ON_UPDATE_COMMAND_UI(ID_SHOW_INFO, OnUpdateShowInfo)
  ON_COMMAND(ID_SHOW_TOOL_TIPS, OnShowToolTips)
  ON_UPDATE_COMMAND_UI(ID_SHOW_TOOL_TIPS, OnUpdateShowToolTips)
  ON_COMMAND(ID_DUP_DLG_OPTION, OnDupDlgOption)
  ON_UPDATE_COMMAND_UI(ID_DUP_DLG_OPTION, OnUpdateDupDlgOption)
  ON_COMMAND(ID_ROT_DLG_OPTION, OnRotDlgOption)
  ON_UPDATE_COMMAND_UI(ID_ROT_DLG_OPTION, OnUpdateRotDlgOption)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_TOOLS, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_NESTMODE, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_ROTATION, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_GROUP, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_OVERLAP, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_MATERIALS, OnBarCheck)
  ON_COMMAND_EX(ID_VIEW_MOVER, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLS, OnUpdateBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_NESTMODE, OnUpdateBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ROTATION, OnUpdateBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_GROUP, OnUpdateBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_OVERLAP, OnUpdateBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_MATERIALS, OnUpdateBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_MOVER, OnUpdateBarCheck)
  ON_COMMAND(ID_VIEW_FILE_TREE, OnFileTree)
  ON_UPDATE_COMMAND_UI(ID_VIEW_FILE_TREE, OnUpdateFileTree)
  ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
  ON_COMMAND(ID_WINDOW_TILE, OnWindowTile)
  ON_COMMAND(ID_WINDOW_LIST, OnWindowList)
  ON_UPDATE_COMMAND_UI(ID_PANE_TIME, OnUpdatePaneTime)
  ON_UPDATE_COMMAND_UI(ID_PANE_PATTERN, OnUpdatePanePattern)
  ON_UPDATE_COMMAND_UI(ID_PANE_NEST_LENGTH, OnUpdatePaneNestLength)
  ON_UPDATE_COMMAND_UI(ID_PANE_EFFICIENCY, OnUpdatePaneEfficiency)
  ON_UPDATE_COMMAND_UI_RANGE(ID_PANE_FIRST_FIXED, ID_PANE_LAST_FIXED, OnUpdateAlwaysEnabled)
  ON_MESSAGE(WM_REFRESH_MATERIAL_BAR, OnRefreshMaterialBar)
  ON_MESSAGE(WM_UPDATE_MATERIAL_BAR, OnRefreshMaterialBar)
  ON_MESSAGE(WM_UPDATE_TABLE_NUMBER, OnUpdateTableNumber)
END_MESSAGE_MAP()

namespace {

// Ten fields shared by ReadPlacement and FormatPlacement: flags, show command, minimised x and y,
// maximised x and y, then left, top, right and bottom. Changing their order or number makes
// placements already stored read wrongly or fall back to the default.
constexpr const char* kPlacementFormat = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";

// Callers test the result for null before they use it.
CQuillomarApp* App() { return CQuillomarApp::Get(); }

// Every view of every document of every template.
template <typename Fn>
void ForEachView(Fn fn) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // Each GetNext call hands out the current item and moves the position on, which is why the loops
  // have no step of their own. The position is already past a view when fn runs on it.
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* tmpl = app->GetNextDocTemplate(t);
    for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
      CDocument* doc = tmpl->GetNextDoc(d);
      for (POSITION v = doc->GetFirstViewPosition(); v;) fn(doc->GetNextView(v));
    }
  }
}

// These three helpers accept null and pass it on, so they can be chained without tests: with no
// document there is no table, and the counts of copies and of selected copies are 0.
CTable* CurrentTable(CKestromDoc* doc) { return doc ? doc->m_Project.GetCurTable() : nullptr; }
int CopiesOn(CTable* table) { return table ? table->GetCopyList().GetCount() : 0; }
int SelectedOn(CTable* table) { return table ? table->CountSel() : 0; }

// Docks bar in the same row or column as leftBar, just after it. Calls therefore have to follow
// the order of the row, each after its left neighbour has been docked. If either bar has no
// window, nothing happens.
void DockBesides(CFrameWnd* frame, CControlBar* bar, CControlBar* leftBar) {
  if (!bar->GetSafeHwnd() || !leftBar->GetSafeHwnd()) return;
  // The neighbour may have been docked a moment ago; its window rectangle is right only after the
  // layout has been recalculated.
  frame->RecalcLayout();
  CRect rect;
  leftBar->GetWindowRect(&rect);
  // The rectangle overlaps the neighbour but starts one pixel further on, so docking sorts the bar
  // behind it in the same row. A neighbour at 0 to 200 gives 1 to 201.
  rect.OffsetRect(1, 0);
  frame->DockControlBar(bar, DockBarIdForStyle(leftBar->GetBarStyle()), &rect);
}

// The MDI client's grey ground with the program's picture in the middle.
class MdiBackground : public QObject {
 public:
  // The area becomes the parent and deletes this object with itself. The text is drawn once into a
  // transparent pixmap here, so that a paint only has to copy it.
  explicit MdiBackground(QMdiArea* area) : QObject(area) {
    QPixmap pm(420, 90);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(160, 160, 160));
    p.setFont(QFont("DejaVu Sans", 26, QFont::Bold));
    p.drawText(pm.rect(), Qt::AlignCenter, "Quillomar 2000");
    picture_ = pm;
    area->setBackground(QBrush(QColor(127, 127, 127)));
    // A QMdiArea is a scroll area and paints its ground in its viewport, so the filter has to sit
    // there and not on the area.
    area->viewport()->installEventFilter(this);
  }
  // Takes over the viewport's paint events and lets all others through. Returning true keeps the
  // area from painting its own ground over the picture.
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      auto* vp = static_cast<QWidget*>(obj);
      QPainter p(vp);
      p.fillRect(vp->rect(), QColor(127, 127, 127));
      // Centres the picture: a viewport 1000 wide puts it at (1000 - 420) / 2 = 290. In a viewport
      // narrower than the picture the offset is negative and both sides are cut alike.
      p.drawPixmap((vp->width() - picture_.width()) / 2, (vp->height() - picture_.height()) / 2, picture_);
      return true;
    }
    return false;
  }

 private:
  QPixmap picture_;
};

}  // namespace

// Tests by the registered class name, so a caller needs no header of the view's class. A null view
// or a name that is not registered gives false; derived classes count as a match.
bool ViewIs(const CView* view, const char* className) {
  const CRuntimeClass* cls = CRuntimeClass::FromName(className);
  return view && cls && view->IsKindOf(cls);
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

// With nothing stored the setting reads as 1, so a first start is maximised. Only the style bit is
// set here; OnCreate looks at it again once the bars are in place.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (GetProfileInt("WindowSettings", "WindowState", 1) != 0) cs.style |= WS_MAXIMIZE;
  return CMainFrameBase::PreCreateWindow(cs);
}

// Reads the stored window place, or a default when it is missing or unusable, so the result can
// always be given to SetWindowPlacement.
WINDOWPLACEMENT CMainFrame::ReadPlacement() {
  WINDOWPLACEMENT wp;
  const CString stored = GetProfileString("WindowSettings", "WindowPos", "");
  unsigned flags = 0, show = 0;
  int v[8] = {};
  const int n = stored.IsEmpty() ? 0
                                 : std::sscanf(stored.c_str(), kPlacementFormat, &flags, &show, &v[0], &v[1], &v[2],
                                               &v[3], &v[4], &v[5], &v[6], &v[7]);
  // All ten fields must have been read and the rectangle must have a positive width and height.
  // Text ending in 22,22,600,440 passes, since 600 > 22 and 440 > 22; one ending in 600,22,22,440
  // is refused because its right edge lies left of its left edge.
  if (n < 10 || v[6] <= v[4] || v[7] <= v[5]) {
    wp.showCmd = SW_SHOWNORMAL;
    wp.ptMinPosition = {-1, -1};
    wp.ptMaxPosition = {-4, -4};
    wp.rcNormalPosition = {22, 22, 600, 440};
  } else {
    wp.showCmd = show;
    wp.ptMinPosition = {v[0], v[1]};
    wp.ptMaxPosition = {v[2], v[3]};
    wp.rcNormalPosition = {v[4], v[5], v[6], v[7]};
  }
  // The stored flags are read only to keep the fields in step; this value replaces them in both
  // branches, and OnClose writes the same one.
  wp.flags = 1;
  return wp;
}

// The counterpart of ReadPlacement. The casts make each coordinate a plain int, as %d demands in a
// variadic call, whatever integer type the structure uses.
CString CMainFrame::FormatPlacement(const WINDOWPLACEMENT& wp) {
  CString s;
  s.Format(kPlacementFormat, wp.flags, wp.showCmd, static_cast<int>(wp.ptMinPosition.x),
           static_cast<int>(wp.ptMinPosition.y), static_cast<int>(wp.ptMaxPosition.x),
           static_cast<int>(wp.ptMaxPosition.y), static_cast<int>(wp.rcNormalPosition.left),
           static_cast<int>(wp.rcNormalPosition.top), static_cast<int>(wp.rcNormalPosition.right),
           static_cast<int>(wp.rcNormalPosition.bottom));
  return s;
}

// Builds the window in a fixed order: bars first, then docking, then the saved layout, and
// maximising near the end. Returning -1 refuses the window, which happens when the base class or
// the status bar fails. A tool bar or file tree that cannot be made is left out and the program
// goes on.
int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMainFrameBase::OnCreate(cs) == -1) return -1;
  // Not stored, because the area owns it.
  if (QMdiArea* area = GetMdiArea()) new MdiBackground(area);
  const WINDOWPLACEMENT wp = ReadPlacement();
  SetWindowPlacement(&wp);

  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  // A bar that fails to be created has no window handle. Nothing is reported; the code that docks,
  // shows or lists the bars tests GetSafeHwnd for this reason.
  auto makeBar = [&](CToolBarEx& bar, UINT id, UINT bitmap, const char* title) {
    if (bar.CreateEx(this, TBSTYLE_FLAT, style, CRect(), id) && bar.LoadToolBar(bitmap)) {
      bar.SetWindowText(title);
      bar.EnableDocking(CBRS_ALIGN_ANY);
    }
  };
  makeBar(m_wndMainBar, IDW_BAR_MAIN, IDB_BAR_MAIN, "Main");
  makeBar(m_wndToolsBar, IDW_BAR_TOOLS, IDB_BAR_TOOLS, "Tools");
  makeBar(m_wndGroupBar, IDW_BAR_GROUP, IDB_BAR_GROUP, "Group");
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_STATUS_BAR) ||
      !m_wndStatusBar.ActivateMainIndicators())
    return -1;
  makeBar(m_wndRotationBar, IDW_BAR_ROTATION, IDB_BAR_ROTATION, "Rotation");
  makeBar(m_wndNestModeBar, IDW_BAR_NESTMODE, IDB_BAR_NESTMODE, "Nest Mode");
  if (m_wndMaterialBar.Create(this)) m_wndMaterialBar.SetWindowText("Materials");
  makeBar(m_wndOverlapBar, IDW_BAR_OVERLAP, IDB_BAR_OVERLAP, "Overlap");
  // The move pad comes with the marker workspace's bars; without its table it is missing.
  if (FindDialogRes(IDW_BAR_NEST) &&
      m_wndNestBar.Create(this, IDW_BAR_NEST, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, IDW_BAR_NEST)) {
    m_wndNestBar.SetWindowText("Nest");
    m_wndNestBar.EnableDocking(CBRS_ALIGN_ANY);
  }

  // Only bars that have a window are listed, and the list holds pointers to members, so it owns
  // nothing. The move pad is not in it.
  for (CControlBar* bar : {static_cast<CControlBar*>(&m_wndMainBar), static_cast<CControlBar*>(&m_wndToolsBar),
                           static_cast<CControlBar*>(&m_wndGroupBar), static_cast<CControlBar*>(&m_wndMaterialBar),
                           static_cast<CControlBar*>(&m_wndRotationBar), static_cast<CControlBar*>(&m_wndNestModeBar),
                           static_cast<CControlBar*>(&m_wndOverlapBar)})
    if (bar->GetSafeHwnd()) m_ToolBars.AddTail(bar);
  EnableDocking(CBRS_ALIGN_ANY);
  // Runs after the list has been filled and docking enabled for the frame, because the call
  // receives both.
  if (CQuillomarApp* app = App()) app->m_DllFuncs.GetPatToolBars(this, &m_ToolBars);

  // Two chains are docked from their first bar outwards: rotation, nest mode and overlap on the
  // left; main, tools, group, materials and the move pad at the top. DockBesides reads the place
  // of the bar before, so reordering these lines changes the layout.
  if (m_wndRotationBar.GetSafeHwnd()) DockControlBar(&m_wndRotationBar, AFX_IDW_DOCKBAR_LEFT);
  DockBesides(this, &m_wndNestModeBar, &m_wndRotationBar);
  DockBesides(this, &m_wndOverlapBar, &m_wndNestModeBar);
  if (m_wndMainBar.GetSafeHwnd()) DockControlBar(&m_wndMainBar, AFX_IDW_DOCKBAR_TOP);
  DockBesides(this, &m_wndToolsBar, &m_wndMainBar);
  DockBesides(this, &m_wndGroupBar, &m_wndToolsBar);
  DockBesides(this, &m_wndMaterialBar, &m_wndGroupBar);
  // The move pad docks after the material bar: floated at a fixed place of the screen
  // it covers the bars below it on any screen narrower than it is tall plus the bars.
  DockBesides(this, &m_wndNestBar, &m_wndMaterialBar);

  // Comes after the default docking so that a saved layout overrides it; the bars have to exist by
  // then for their state to be applied.
  LoadBarState("Layout\\Primary");
  m_bNestBarFlag = GetProfileInt("Layout", "Nest-Bar", 1) != 0;
  // Recorded after the saved layout is in force, because the first ActivateSharedTools shows the
  // bars by these values. The fields are filled by position: main, tools, group, nest, materials,
  // rotation, nestMode, overlap.
  m_BarVisible = {m_wndMainBar.IsVisible() != 0,     m_wndToolsBar.IsVisible() != 0,
                  m_wndGroupBar.IsVisible() != 0,    m_wndNestBar.IsVisible() != 0,
                  m_wndMaterialBar.IsVisible() != 0, m_wndRotationBar.IsVisible() != 0,
                  m_wndNestModeBar.IsVisible() != 0, m_wndOverlapBar.IsVisible() != 0};
  // Maximised only now: the bars widen the window as they come, and a window manager
  // takes a resize of a maximised window as the end of its maximised state.
  if (cs->style & WS_MAXIMIZE) ShowWindow(SW_SHOWMAXIMIZED);

  // Both options count as on until the user has switched them off. OnDupDlgOption and
  // OnRotDlgOption write the same keys.
  m_bShowDupOffsetDlg = GetProfileInt("User", LoadStringRes(IDS_KEY_SHOW_DUP_DLG), 1) != 0;
  m_bShowIncRotateDlg = GetProfileInt("User", LoadStringRes(IDS_KEY_SHOW_ROT_DLG), 1) != 0;
  if (!m_wndStatusBar.InitStatusBar(60)) return -1;
  m_pFileTree = new CTreeFrame;
  // On failure the pointer goes back to null, and every later use of the file tree tests it.
  if (!m_pFileTree->Create(this)) {
    delete m_pFileTree;
    m_pFileTree = nullptr;
  }
  return 0;
}

// Either passes the close on to an editor-like window or saves the settings and closes the
// program.
void CMainFrame::OnClose() {
  if (CMDIChildWnd* child = MDIGetActive()) {
    CView* view = child->GetActiveView();
    // Leaving before anything is saved also protects the stored layout: while the shared tools are
    // deactivated their bars are hidden, and SaveBarState would record them so.
    if (view && !ViewIs(view, "CKestromView") && !ViewIs(view, "MaterialView")) {
      // An editor-like window cancels its editing and closes; the program stays.
      if (CWnd* wnd = view->GetViewWnd()) wnd->PostMessage(WM_COMMAND, ID_CANCEL_EDIT, 0);
      return;
    }
  }
  // Noted while the tree's window can still be asked, since DestroyWindow deletes it.
  if (m_pFileTree) m_pFileTree->m_bVisibleAtClose = m_pFileTree->IsWindowVisible() != 0;
  SaveBarState("Layout\\Primary");
  WriteProfileInt("Layout", "Nest-Bar", m_bNestBarFlag ? 1 : 0);
  const Qt::WindowStates state = GetWidget()->windowState();
  WriteProfileInt("WindowSettings", "WindowState", (state & Qt::WindowMaximized) ? 1 : 0);
  // The rectangle is written only for a window in its normal state. Closing a maximised window
  // stores state 1 and leaves the last normal rectangle in the settings, ready for the next time
  // the window is restored.
  if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized))) {
    WINDOWPLACEMENT wp;
    GetWindowPlacement(&wp);
    wp.flags = 1;
    WriteProfileString("WindowSettings", "WindowPos", FormatPlacement(wp));
  }
  // Has to be last: the base class may destroy the window, after which the bars and the placement
  // could no longer be read.
  CMainFrameBase::OnClose();
}

// The tree goes before the frame that was given to it at creation. The pointer is cleared so that
// an update arriving during the teardown finds no tree.
BOOL CMainFrame::DestroyWindow() {
  delete m_pFileTree;
  m_pFileTree = nullptr;
  return CMainFrameBase::DestroyWindow();
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // Catches the window entries of the Window menu. A non-null handlerInfo means the caller only
  // wants to know who would handle the id, so the window may be switched only when it is null; the
  // code test leaves update requests to the base class.
  if (!handlerInfo && code == CN_COMMAND && id >= AFX_IDM_FIRST_MDICHILD && id < AFX_IDM_WINDOW_LIST) {
    ActivateWindowEntry(id);
    return TRUE;
  }
  return CMainFrameBase::OnCmdMsg(id, code, extra, handlerInfo);
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  // Done before the base class updates the popup's items, so that the entries inserted here are
  // updated in the same pass.
  FillRecentFiles(popup);
  CMainFrameBase::OnInitMenuPopup(popup, index, sysMenu);
}

void CMainFrame::OnChildActivated(CMDIChildWnd* child) {
  CMainFrameBase::OnChildActivated(child);
  // With no child active there is no project to show, so the bar is refreshed with null.
  if (!child) m_wndMaterialBar.Refresh(nullptr);
}

// Rebuilds the recent file entries of a popup in place. It recognises the menu by an entry that is
// already there, so at least one has to be left behind each time.
void CMainFrame::FillRecentFiles(CMenu* popup) {
  CQuillomarApp* app = App();
  if (!popup || !app) return;
  int at = -1;
  // Runs backwards so that a removal does not shift the positions still to be visited. Entries at
  // 9, 10 and 11 are removed as 11, 10, 9, which leaves at = 9, the place where the new ones
  // begin.
  for (int i = popup->GetMenuItemCount() - 1; i >= 0; --i) {
    const UINT id = popup->GetMenuItemID(i);
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
      popup->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
      at = i;
    }
  }
  // A popup without such an entry is another menu and stays as it is.
  if (at < 0) return;
  const CRecentFileList& files = app->RecentFiles();
  if (files.GetSize() == 0) {
    // The greyed entry tells the user that the list is empty and also marks the place for the next
    // rebuild.
    popup->InsertMenu(static_cast<UINT>(at), MF_BYPOSITION | MF_GRAYED, ID_FILE_MRU_FIRST, "Recent File");
    return;
  }
  for (int i = 0; i < files.GetSize(); ++i) {
    CString name = files[i];
    const int slash = name.ReverseFind('/');
    // Only the part after the last slash is shown: /work/coat as the second file becomes "&2
    // coat", with 2 as its access key. A name without a slash is kept whole.
    if (slash >= 0) name = name.Mid(slash + 1);
    CString text;
    text.Format("&%d %s", i + 1, name.c_str());
    // The id carries the file's index in the list, so text and command have to be numbered by the
    // same i.
    popup->InsertMenu(static_cast<UINT>(at + i), MF_BYPOSITION, ID_FILE_MRU_FIRST + static_cast<UINT>(i), text);
  }
}

// Null when no document is active or when the active one is of another class.
CKestromDoc* CMainFrame::GetActiveKestromDoc() { return dynamic_cast<CKestromDoc*>(GetActiveDocument()); }

// Shared tools

void CMainFrame::DeActivateSharedTools() {
  // A second call in a row must not get past this: it would record the bars as hidden, and
  // ActivateSharedTools would then bring none of them back.
  if (s_SharedToolsState == 0) return;
  s_SharedToolsState = 0;
  // Must come before the hiding below, in the field order used in OnCreate.
  m_BarVisible = {m_wndMainBar.IsVisible() != 0,     m_wndToolsBar.IsVisible() != 0,
                  m_wndGroupBar.IsVisible() != 0,    m_wndNestBar.IsVisible() != 0,
                  m_wndMaterialBar.IsVisible() != 0, m_wndRotationBar.IsVisible() != 0,
                  m_wndNestModeBar.IsVisible() != 0, m_wndOverlapBar.IsVisible() != 0};
  m_bFileTreeWasVisible = m_pFileTree && m_pFileTree->IsWindowVisible();
  if (m_pFileTree) m_pFileTree->ShowWindow(SW_HIDE);
  for (CControlBar* bar : {static_cast<CControlBar*>(&m_wndToolsBar), static_cast<CControlBar*>(&m_wndMainBar),
                           static_cast<CControlBar*>(&m_wndGroupBar), static_cast<CControlBar*>(&m_wndNestBar),
                           static_cast<CControlBar*>(&m_wndMaterialBar), static_cast<CControlBar*>(&m_wndRotationBar),
                           static_cast<CControlBar*>(&m_wndNestModeBar), static_cast<CControlBar*>(&m_wndOverlapBar)})
    if (bar->GetSafeHwnd()) ShowControlBar(bar, FALSE, FALSE);
}

void CMainFrame::ActivateSharedTools() {
  // The state is 2 from the start until the first activation, 1 while the tools are shown and 0
  // after DeActivateSharedTools. A repeated call would undo what the user has shown or hidden
  // since, so it ends here.
  if (s_SharedToolsState == 1) return;
  auto show = [this](CControlBar& bar, bool on) {
    if (bar.GetSafeHwnd()) ShowControlBar(&bar, on, FALSE);
  };
  show(m_wndMainBar, m_BarVisible.main);
  show(m_wndToolsBar, m_BarVisible.tools);
  show(m_wndGroupBar, m_BarVisible.group);
  // Only the first activation reads the stored flag; later ones keep the value OnBarCheck
  // maintains.
  if (s_SharedToolsState == 2) m_bNestBarFlag = GetProfileInt("Layout", "Nest-Bar", 1) != 0;
  show(m_wndNestBar, m_BarVisible.nest);
  show(m_wndMaterialBar, m_BarVisible.materials);
  show(m_wndRotationBar, m_BarVisible.rotation);
  show(m_wndNestModeBar, m_BarVisible.nestMode);
  show(m_wndOverlapBar, m_BarVisible.overlap);
  s_SharedToolsState = 1;
  if (m_bFileTreeWasVisible && m_pFileTree) m_pFileTree->ShowWindow(SW_SHOW);
}

// Settings

void CMainFrame::OnOpenLastFile() {
  CQuillomarApp* app = App();
  if (!app) return;
  // The new value is stored at once and does not wait for the program to close.
  app->m_bOpenLastFile = !app->m_bOpenLastFile;
  WriteProfileInt("User", LoadStringRes(IDS_KEY_OPEN_LAST_FILE), app->m_bOpenLastFile ? 1 : 0);
}

void CMainFrame::OnUpdateOpenLastFile(CCmdUI* ui) { ui->SetCheck(App() && App()->m_bOpenLastFile ? 1 : 0); }

void CMainFrame::OnColor(UINT id) {
  // The message carries the colour's index in the range, black being 0. It goes to the views of
  // all open documents, not just those of the active one.
  const WPARAM colour = id - ID_COLOR_BLACK;
  ForEachView([colour](CView* view) {
    if (CWnd* wnd = view->GetViewWnd()) wnd->SendMessage(WM_CHANGE_COLOR, colour, 0);
  });
}

void CMainFrame::OnNestingSetup() {
  // A hook that is not set makes the command do nothing; the other hook calls follow the same
  // rule.
  if (Hooks().nestingSetup) Hooks().nestingSetup(this);
}

void CMainFrame::OnNotchSettings() {
  if (Hooks().notchSettings) Hooks().notchSettings(this);
}

void CMainFrame::OnUnits(UINT id) {
  // The unit's number is its place in the menu range: the first entry gives 0, the third gives 2.
  // It is one setting for the whole program, so it is changed even with no document open.
  CTaskManager::Units.m_nType = static_cast<int>(id - ID_UNITS_INCHES);
  if (GetActiveKestromDoc()) {
    ShowNestLength();
    // Sent to the frame itself, where OnRefreshMaterialBar redraws the bar's values in the new
    // unit.
    SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&GetActiveKestromDoc()->m_Project));
  }
}

void CMainFrame::OnUpdateUnits(CCmdUI* ui) {
  ui->SetCheck(CTaskManager::Units.m_nType == static_cast<int>(ui->m_nID - ID_UNITS_INCHES) ? 1 : 0);
}

// Shows the extent of the current table's nest. An empty or missing table passes the point as it
// was constructed, so that no old length stays in the pane.
void CMainFrame::ShowNestLength() {
  CTable* table = CurrentTable(GetActiveKestromDoc());
  point2d length;
  if (table && CopiesOn(table) > 0) {
    // The extent is taken from the compiled statistics, so they are brought up to date first.
    table->CompileStats();
    length = table->GetTableMaxPt();
  }
  m_wndStatusBar.SetNestLength(&length);
}

// Plotting

void CMainFrame::OnPlotterSetup() {
  if (!Hooks().plotterSetup) return;
  const point2d before = Hooks().plotterTableSize ? Hooks().plotterTableSize() : point2d();
  Hooks().plotterSetup(this);
  const point2d after = Hooks().plotterTableSize ? Hooks().plotterTableSize() : point2d();
  // The views are touched only when the dialog changed the table size. Without the size hook both
  // points are default ones and the handler ends here.
  if (before == after) return;
  CMDIChildWnd* child = MDIGetActive();
  CKestromDoc* doc = GetActiveKestromDoc();
  if (!child || !doc) return;
  if (Material* m = doc->m_Project.GetCurMaterial(); m && m->GetNumTables() > 0) {
    // These are static members, so the new size holds for every table: x is the length, y the
    // width.
    CTable::TableLength = after.x;
    CTable::TableWidth = after.y;
  }
  if (CView* view = child->GetActiveView())
    if (CWnd* wnd = view->GetViewWnd()) wnd->PostMessage(WM_SIZE, 0, 0);
}

// The serial control's own windows, on a control made for them: the machine tools it
// connects to (added and changed there) and its about box.
void CMainFrame::OnSerialControl(UINT id) {
  // The control lives for this one command and is destroyed on return. If it cannot be created,
  // the command ends without a message.
  const std::unique_ptr<INWCComX> control = CreateNWCComXObject(CLSID_NWCComXCtrl);
  if (!control) return;
  if (id == ID_SERIAL_MACHINE_TOOLS)
    control->SelectConnection();
  else
    control->AboutBox();
}

void CMainFrame::OnUpdatePlotterSetup(CCmdUI* ui) {
  // Greyed while the plotter's own dialog is open, so its setup cannot change under a running
  // plot.
  ui->Enable(Hooks().plotterSetup && !(Hooks().plotterOpen && Hooks().plotterOpen()));
}

void CMainFrame::OnPlot(UINT id) {
  CKestromDoc* doc = GetActiveKestromDoc();
  if (!doc || !Hooks().plot) return;
  // Only a result of 1 leads to the message; other results pass in silence.
  if (Hooks().plot(*doc, id, this) == 1)
    AfxMessageBox("Please close Plotter Status Dialog before continuing.", MB_OK | MB_ICONERROR);
}

void CMainFrame::OnUpdatePlot(CCmdUI* ui) {
  CTable* table = CurrentTable(GetActiveKestromDoc());
  const bool open = Hooks().plotterOpen && Hooks().plotterOpen();
  // Without a plot hook, with the plotter dialog open, or without a table, no plot command is
  // offered, whatever is selected.
  if (!Hooks().plot || open || !table) {
    ui->Enable(FALSE);
    return;
  }
  const int copies = CopiesOn(table), selected = SelectedOn(table);
  bool on = false;
  // The commands fall into groups by what they need: exactly one selected copy, at least one, or
  // just copies on the table. With three copies and two selected, 33111 and 33112 are enabled and
  // 33110 is not. An id not listed here stays disabled.
  switch (ui->m_nID) {
    case 33110: case 33113: case 33120: on = selected == 1; break;
    case 33111: on = selected >= 1; break;
    case 33112: case 33116: case 33132: case 33115: case 33119: case 33123: on = copies > 0; break;
    case 33124: on = copies > 0 && Hooks().dernwickPlot; break;
    case 33114: case 33121: on = selected == 1 && Hooks().plotOrderState && Hooks().plotOrderState() == 2; break;
    default: on = false;
  }
  ui->Enable(on);
}

// The current table of the visible table view rasterised into the spool file, then the
// plot dialog over it.
void CMainFrame::OnDernwick() {
  CKestromDoc* doc = GetActiveKestromDoc();
  auto* view = doc ? dynamic_cast<MaterialView*>(doc->GetVisibleMaterialView()) : nullptr;
  Material* material = view ? view->GetCurMaterial() : nullptr;
  CTable* table = view ? view->GetCurTable() : nullptr;
  // The hook is tested before the work starts, so no spool file is written when there is no dialog
  // to plot it.
  if (!material || !table || !Hooks().dernwickPlot) return;
  {
    // The inner block ends the wait cursor before the plot dialog opens.
    PatTask::WaitCursor wait;
    table->CompileStats();
    CPtrArray edges;
    view->BuildSpoolLines(edges);
    // The material's width sets the bytes of a raster line and the nest's length sets the last
    // line, so the statistics have to be compiled before this call.
    view->WriteSpoolFile(edges, SpoolLineBytes(material->m_Width), SpoolLastLine(table->GetTableMaxPt().x));
  }
  Hooks().dernwickPlot(*doc);
}

// Materials and tables

void CMainFrame::OnMaterialLibrary() {
  // The library also opens without a document; the hook then gets null and there is nothing to
  // refresh afterwards.
  if (!Hooks().materialLibrary) return;
  CKestromDoc* doc = GetActiveKestromDoc();
  if (!doc) {
    Hooks().materialLibrary(this, nullptr);
    return;
  }
  CProject& project = doc->m_Project;
  // Kept because the dialog and the messages below may change the current material; -1 stands for
  // a project that has none.
  const int remembered = project.GetCurMaterial() ? project.GetCurMaterialIndex() : -1;
  if (Hooks().materialLibrary(this, doc) == IDOK) {
    if (CMDIChildWnd* child = MDIGetActive()) child->SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&project));
    doc->SendToAllAttachedViews(WM_SELECT_MATERIAL, static_cast<unsigned>(remembered), 1);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateAllAttachedViews();
  }
  const int count = project.m_Materials.GetCount();
  // Runs after a cancel too. The library may have shortened the list: a remembered index of 4 with
  // only 3 materials left falls back to 0, as does -1.
  project.SetCurMaterialIndex(remembered >= 0 && remembered < count ? remembered : 0);
  SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&project));
}

void CMainFrame::OnNewMaterial() {
  CKestromDoc* doc = GetActiveKestromDoc();
  if (!doc) return;
  auto* m = new Material;
  // The table has to be added before it can be made current, and tables are numbered from 1.
  m->m_Tables.Add(new CTable);
  m->SetCurTable(1);
  doc->m_Project.m_Materials.AddMaterial(m);
  // The material was appended, so its index is the count less one: the fourth material has index
  // 3.
  doc->SelectMaterial(doc->m_Project.m_Materials.GetCount() - 1, 0);
  doc->SetModifiedFlag(TRUE);
}

void CMainFrame::OnNewTable() {
  if (CKestromDoc* doc = GetActiveKestromDoc()) doc->NewTable();
}

void CMainFrame::OnNextTable() {
  if (CKestromDoc* doc = GetActiveKestromDoc()) doc->NextTable();
}

void CMainFrame::OnPrevTable() {
  if (CKestromDoc* doc = GetActiveKestromDoc()) doc->PreviousTable();
}

void CMainFrame::OnEfficiency() {
  // Called even with no active document, so the hook has to accept null.
  if (Hooks().efficiency) Hooks().efficiency(this, GetActiveKestromDoc());
}

void CMainFrame::OnFlipTable() {
  // The table view the document shows flips its table, whichever pane has the focus.
  CKestromDoc* doc = GetActiveKestromDoc();
  CView* view = doc ? doc->GetVisibleMaterialView() : nullptr;
  // Sent straight to the view's window, because the frame's own map ties the same id to this
  // handler.
  if (CWnd* wnd = view ? view->GetViewWnd() : nullptr) wnd->SendMessage(WM_COMMAND, ID_FLIP_TABLE, 0);
}

void CMainFrame::OnUpdateFlipTable(CCmdUI* ui) {
  CKestromDoc* doc = GetActiveKestromDoc();
  ui->Enable(doc && doc->GetVisibleMaterialView() && CopiesOn(CurrentTable(doc)) > 0);
}

void CMainFrame::OnTablet() {
  CQuillomarApp* app = App();
  if (!app) return;
  // Digitizing needs a document to put its patterns in. The child and the document are looked up
  // after this call so that a newly made pair is found.
  if (!MDIGetActive()) app->OnFileNew();
  CMDIChildWnd* child = MDIGetActive();
  CKestromDoc* doc = GetActiveKestromDoc();
  // Digitizing needs the pattern editor's window; without it there is nothing to open.
  if (!child || !doc || !app->m_pEditorTemplate || !app->m_pEditorTemplate->GetViewClass()) return;
  // Read before the editor's frame exists, since creating it can change which child is active and
  // how it is shown. The last line hands the value to the application.
  BOOL maximised = FALSE;
  MDIGetActive(&maximised);
  CWnd* frame = app->m_pEditorTemplate->CreateNewFrame(doc, child);
  if (!frame) return;
  // Set before the frame's initial update, so that the views already find the mode when they
  // start.
  if (auto* editor = dynamic_cast<KRChildFrame*>(frame)) editor->m_nMode = 0;
  // Clears what an earlier edit may have left, before the new view is updated.
  doc->m_pPatternToReplace = nullptr;
  app->m_pEditorTemplate->InitialUpdateFrame(frame, doc, TRUE);
  doc->ApplyToAllAttachedViews(WM_EDITOR_OPENED_NEW);
  if (CMenu* menu = GetMenu()) {
    // The entries are changed in the existing menu, and a changed menu bar shows only after it is
    // redrawn.
    app->m_DllFuncs.GetEditMenus(menu);
    DrawMenuBar();
  }
  if (auto* f = dynamic_cast<CFrameWnd*>(frame); f && f->GetActiveView())
    if (CWnd* wnd = f->GetActiveView()->GetViewWnd()) {
      // Sent in this order and only after the initial update, when the view is active and has a
      // window: digitizing starts first, then the zoom is set.
      wnd->SendMessage(WM_DIGITIZE_START, 0, 0);
      wnd->SendMessage(WM_DIGITIZE_ZOOM, 0, 0);
    }
  app->m_bMDIMaximized = maximised != 0;
}

void CMainFrame::OnUpdateTablet(CCmdUI* ui) {
  // Digitizing opens the pattern editor: without it built in there is nothing to open.
  const CQuillomarApp* app = App();
  // The same conditions under which OnTablet would give up for want of an editor.
  ui->Enable(app && app->m_pEditorTemplate && app->m_pEditorTemplate->GetViewClass());
}

void CMainFrame::OnUpdateEditor(CCmdUI* ui) {
  // With no child open nobody further along the route could answer, so the frame enables the
  // command itself. Otherwise ContinueRouting leaves the decision to the next handler; without it
  // the frame's handler would count as the answer.
  if (!MDIGetActive()) ui->Enable(TRUE);
  else ui->ContinueRouting();
}

void CMainFrame::OnUpdateNeedsChild(CCmdUI* ui) {
  // The mirror image of OnUpdateEditor: without a child the command is disabled, with one the
  // decision is left to the next handler.
  if (!MDIGetActive()) ui->Enable(FALSE);
  else ui->ContinueRouting();
}

void CMainFrame::OnUpdatePlugInSelection(CCmdUI* ui) { ui->Enable(App() && App()->m_bOptionalPlugIn); }

// Options

void CMainFrame::OnShowInfo() {
  // The flag is shared by all patterns, but only the active document's views are redrawn at once.
  EPattern::bShowInfoBox = !EPattern::bShowInfoBox;
  WriteProfileInt("User", LoadStringRes(IDS_KEY_SHOW_INFO_BOX), EPattern::bShowInfoBox ? 1 : 0);
  if (CKestromDoc* doc = GetActiveKestromDoc()) doc->InvalidateAllAttachedViews();
}

void CMainFrame::OnUpdateShowInfo(CCmdUI* ui) { ui->SetCheck(EPattern::bShowInfoBox ? 1 : 0); }

void CMainFrame::OnShowToolTips() {
  EPattern::bShowToolTips = !EPattern::bShowToolTips;
  WriteProfileInt("User", LoadStringRes(IDS_KEY_SHOW_TOOL_TIPS), EPattern::bShowToolTips ? 1 : 0);
}

void CMainFrame::OnUpdateShowToolTips(CCmdUI* ui) { ui->SetCheck(EPattern::bShowToolTips ? 1 : 0); }

void CMainFrame::OnDupDlgOption() {
  const CString key = LoadStringRes(IDS_KEY_SHOW_DUP_DLG);
  // Flips the stored value, not the member: a stored 1, or none at all, gives false and writes 0;
  // a stored 0 gives true and writes 1. The member then follows the settings.
  m_bShowDupOffsetDlg = GetProfileInt("User", key, 1) == 0;
  WriteProfileInt("User", key, m_bShowDupOffsetDlg ? 1 : 0);
}

void CMainFrame::OnUpdateDupDlgOption(CCmdUI* ui) { ui->SetCheck(m_bShowDupOffsetDlg ? 1 : 0); }

void CMainFrame::OnRotDlgOption() {
  const CString key = LoadStringRes(IDS_KEY_SHOW_ROT_DLG);
  m_bShowIncRotateDlg = GetProfileInt("User", key, 1) == 0;
  WriteProfileInt("User", key, m_bShowIncRotateDlg ? 1 : 0);
}

void CMainFrame::OnUpdateRotDlgOption(CCmdUI* ui) { ui->SetCheck(m_bShowIncRotateDlg ? 1 : 0); }

// Shared by OnBarCheck and OnUpdateBarCheck, so a command and its tick cannot name different bars.
// The bar returned may have no window; callers test for that as well as for null.
CControlBar* CMainFrame::BarOfCommand(UINT id) {
  switch (id) {
    case ID_VIEW_TOOLBAR: return &m_wndMainBar;
    case ID_VIEW_TOOLS: return &m_wndToolsBar;
    case ID_VIEW_NESTMODE: return &m_wndNestModeBar;
    case ID_VIEW_ROTATION: return &m_wndRotationBar;
    case ID_VIEW_GROUP: return &m_wndGroupBar;
    case ID_VIEW_OVERLAP: return &m_wndOverlapBar;
    case ID_VIEW_MATERIALS: return &m_wndMaterialBar;
    case ID_VIEW_MOVER: return &m_wndNestBar;
    default: return nullptr;
  }
}

BOOL CMainFrame::OnBarCheck(UINT id) {
  CControlBar* bar = BarOfCommand(id);
  // TRUE ends the routing even when the bar is missing, so no other handler is tried.
  if (!bar || !bar->GetSafeHwnd()) return TRUE;
  const bool show = !bar->IsVisible();
  ShowControlBar(bar, show, FALSE);
  // The move pad has a flag of its own, which OnClose saves apart from the bar layout.
  if (id == ID_VIEW_MOVER) m_bNestBarFlag = show;
  return TRUE;
}

void CMainFrame::OnUpdateBarCheck(CCmdUI* ui) {
  CControlBar* bar = BarOfCommand(ui->m_nID);
  ui->Enable(bar && bar->GetSafeHwnd());
  // The tick is read from the bar itself, so it stays right when the bar is closed by other means
  // than this menu.
  ui->SetCheck(bar && bar->GetSafeHwnd() && bar->IsVisible() ? 1 : 0);
}

void CMainFrame::OnFileTree() {
  if (!m_pFileTree) return;
  m_pFileTree->ShowWindow(m_pFileTree->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CMainFrame::OnUpdateFileTree(CCmdUI* ui) {
  ui->Enable(m_pFileTree != nullptr);
  ui->SetCheck(m_pFileTree && m_pFileTree->IsWindowVisible() ? 1 : 0);
}

// Windows

void CMainFrame::RefreshMaterialShown(CKestromDoc* doc) {
  if (!doc) return;
  CProject& project = doc->m_Project;
  // Read first, because the messages below can change the current material.
  const int remembered = project.GetCurMaterialIndex();
  if (CMDIChildWnd* child = MDIGetActive()) child->SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&project));
  doc->SendToAllAttachedViews(WM_SELECT_MATERIAL, static_cast<unsigned>(remembered), 1);
  // Bringing a window forward changes nothing in the document: it stays unmodified.
  doc->InvalidateAllAttachedViews();
  const int count = project.m_Materials.GetCount();
  // Puts the remembered material back and then tells the bar. An index outside the list becomes 0:
  // with 2 materials, 5 is replaced by 0 while 1 is kept.
  project.SetCurMaterialIndex(remembered >= 0 && remembered < count ? remembered : 0);
  SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&project));
}

void CMainFrame::ActivateWindowEntry(UINT id) {
  const std::vector<CMDIChildWnd*> children = GetMDIChildren();
  // The entries are numbered in the order of the children, so the first id plus 2 is the third
  // window. An entry whose window is gone gives n past the end and is ignored.
  const std::size_t n = id - AFX_IDM_FIRST_MDICHILD;
  if (n >= children.size()) return;
  if (!MDIGetActive()) children[n]->MDIRestore();
  MDIActivate(children[n]);
  RefreshMaterialShown(GetActiveKestromDoc());
}

void CMainFrame::OnWindowList() {
  // Taken once before the dialog opens; names, list rows and the final lookup all use this order,
  // so the list box must keep its rows in the order they are added.
  const std::vector<CMDIChildWnd*> children = GetMDIChildren();
  struct ListFiller : CDialog {
    using CDialog::CDialog;
    std::vector<CString> names;
    int chosen = 0;
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(1000))) {
        for (const CString& n : names) list->AddString(n);
        list->SetCurSel(0);
      }
      return TRUE;
    }
    void OnOK() override {
      if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(1000))) chosen = list->GetCurSel();
      // The row is returned with an offset so that it cannot be taken for a button: row 2 by
      // itself would equal IDCANCEL. No selection counts as the first row.
      EndDialog(static_cast<int>(AFX_IDM_FIRST_MDICHILD) + (chosen < 0 ? 0 : chosen));
    }
  } list(IDD_WINDOWS_LIST, this);
  for (CMDIChildWnd* c : children) list.names.push_back(c->GetWindowTextString());
  const INT_PTR result = list.DoModal();
  if (result == IDCANCEL || result < static_cast<INT_PTR>(AFX_IDM_FIRST_MDICHILD)) return;
  const std::size_t n = static_cast<std::size_t>(result) - AFX_IDM_FIRST_MDICHILD;
  // With no windows open the dialog still returns the first entry, and this test stops it.
  if (n >= children.size()) return;
  if (!MDIGetActive()) children[n]->MDIRestore();
  MDIActivate(children[n]);
  RefreshMaterialShown(GetActiveKestromDoc());
}

// Status panes and bars

void CMainFrame::OnUpdatePaneNestLength(CCmdUI* ui) {
  ui->Enable(TRUE);
  // The update of the pane doubles as its refresh, so a changed nest needs no message of its own.
  ShowNestLength();
}

void CMainFrame::OnUpdatePaneEfficiency(CCmdUI* ui) {
  ui->Enable(TRUE);
  CKestromDoc* doc = GetActiveKestromDoc();
  CTable* table = CurrentTable(doc);
  // An empty table is shown differently from one that has no valid ratio: the second argument is 1
  // here and 0 below.
  if (!table || CopiesOn(table) == 0) {
    m_wndStatusBar.SetEfficiency(0, 1);
    return;
  }
  double efficiency = 0, area = 0, length = 0;
  // Only the area is used from this call. The percentage shown is worked out below from the nest's
  // real length and the material's width.
  table->Efficiency(doc->m_Project.GetCurMaterial(), &efficiency, &area, &length, NestEdgeSpacing);
  table->CompileStats();
  const double nest = table->GetTableMaxPt().x;
  const Material* m = doc->m_Project.GetCurMaterial();
  // Guards the division; -1 marks a value that cannot be computed. Otherwise an area of 600 on a
  // nest 20 long and 40 wide gives 600 / 800 * 100 = 75 percent.
  if (nest <= 0 || !m || m->m_Width <= 0) m_wndStatusBar.SetEfficiency(-1, 0);
  else m_wndStatusBar.SetEfficiency(area / (nest * m->m_Width) * 100.0, 0);
}

// The message carries a bare project pointer, so it should be sent and not posted: a posted one
// could arrive after the project has gone.
LRESULT CMainFrame::OnRefreshMaterialBar(WPARAM, LPARAM project) {
  m_wndMaterialBar.Refresh(reinterpret_cast<CProject*>(project));
  return 0;
}

// Updates only the table number, which spares a full refresh of the bar when just the table has
// changed.
LRESULT CMainFrame::OnUpdateTableNumber(WPARAM, LPARAM project) {
  m_wndMaterialBar.ShowTableNumber(reinterpret_cast<CProject*>(project));
  return 0;
}
