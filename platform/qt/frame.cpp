/*
 * Puts the class library's frames on Qt: plain main windows, MDI main frames, MDI children inside
 * a QMdiArea, and splitters that divide a frame. LoadFrame builds the widget, menu, accelerators
 * and icon, then OnCreate makes the view named by the context; InitialUpdateFrame later starts the
 * views and shows the frame. Each frame owns its views and their windows, and DestroyWindow
 * releases them in a fixed order. Commands go from the active child to its view, then to the frame
 * and last to the application. A timer on the outer frame refreshes bars and titles.
 */
#include "platform/qt/frame.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>

#include "platform/qt/controlbar.h"
#include "platform/qt/pictures.h"
#include "platform/qt/printing.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qtconv.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/vkeys.h"
#include "platform/winmsg.h"

// CFrameWnd and CMDIChildWnd can be made from their runtime class, which the frame factory below
// needs when it calls CreateObject on a template's frame class.
IMPLEMENT_DYNCREATE(CFrameWnd, CWidgetWnd)
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CSplitterWnd, CWidgetWnd)

namespace {

using QmMainWindow = QmWidget<QMainWindow>;
using QmSubWindow = QmWidget<QMdiSubWindow>;

// The first field of a frame's string resource: its title.
CString TitleOf(UINT id) {
  // The resource "Editor\nDoc\nFiles" gives "Editor"; a string without a newline is the title as a
  // whole.
  const CString s = LoadStringRes(id);
  const int nl = s.Find('\n');
  return nl < 0 ? s : s.Left(nl);
}

Qt::ToolBarArea AreaOf(UINT dockBarId, DWORD barStyle) {
  // An id of zero means the caller named no side, so the bar's own style chooses it. An id that
  // matches no case below docks at the top.
  if (!dockBarId) dockBarId = DockBarIdForStyle(barStyle);
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

// A key that the text field with the focus uses itself (Delete, the letters, Ctrl+C in
// the material bar's edits): it stays the field's and runs no command.
bool TextEntryKey(HWND target, UINT key, bool ctrl, bool alt) {
  // A handle whose window is gone or has no widget leaves focus null; every cast then fails and
  // the key is free for the accelerators.
  auto* wnd = dynamic_cast<CWidgetWnd*>(CWnd::FromHandle(target));
  QWidget* focus = wnd ? wnd->GetWidget() : nullptr;
  const auto* combo = qobject_cast<QComboBox*>(focus);
  // A combo box counts only while it is editable; a plain drop-down list takes no text, so its
  // keys may run commands.
  const bool entry = qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
                     qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
                     (combo && combo->isEditable());
  // With Alt held no key belongs to the field, so Alt accelerators work while typing.
  if (!entry || alt) return false;
  // F1 to F24 stay commands even inside a text field, as do Page Up and Page Down on the next
  // line.
  if (key >= VK_F1 && key <= VK_F1 + 23) return false;
  if (key == VK_PRIOR || key == VK_NEXT) return false;
  // Without Ctrl all remaining keys belong to the field, Delete and Backspace among them.
  if (!ctrl) return true;
  // With Ctrl only the usual editing keys are kept: Ctrl+C stays in the field, Ctrl+S still runs
  // its command. Shift is not looked at, so Ctrl+Shift+Z stays in the field too.
  return key == 'A' || key == 'C' || key == 'V' || key == 'X' || key == 'Y' || key == 'Z';
}

// Gives the document templates their frames without their knowing Qt: CreateFrame builds a frame
// with its view, and InitialUpdateFrame shows it once the document is ready.
class QtDocFrames : public CDocFrameFactory {
 public:
  CWnd* CreateFrame(CDocTemplate* tmpl, CDocument* doc, CWnd* /*other*/) override {
    CFrameWnd* frame = nullptr;
    // The template's frame class wins. Without one, the kind of main window decides: an MDI main
    // frame gets an MDI child, otherwise a plain frame is made.
    if (const CRuntimeClass* cls = tmpl->GetFrameClass()) {
      CObject* obj = cls->CreateObject();
      frame = dynamic_cast<CFrameWnd*>(obj);
      // An object of a class that is not a frame is released here, since nobody else holds it.
      if (!frame) delete obj;
    } else if (dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) {
      frame = new CMDIChildWnd;
    } else {
      frame = new CFrameWnd;
    }
    if (!frame) return nullptr;
    // The context lives on this stack frame, so it is valid only during LoadFrame; a view that
    // needs the document later must keep its own pointer to it.
    CCreateContext context;
    context.m_pNewViewClass = tmpl->GetViewClass();
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = tmpl;
    // A frame that fails has deleted itself.
    if (!frame->LoadFrame(tmpl->GetResourceId(), WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, AfxGetMainWnd(),
                          &context))
      return nullptr;
    return frame;
  }
  void InitialUpdateFrame(CWnd* frame, CDocument* doc, BOOL makeVisible) override {
    // A window that is not a frame is passed over without an error.
    if (auto* f = dynamic_cast<CFrameWnd*>(frame)) f->InitialUpdateFrame(doc, makeVisible);
  }
};

}  // namespace

namespace qt {

// The one factory is built on the first call and kept until the program ends, so the reference may
// be stored.
CDocFrameFactory& DocFrames() {
  static QtDocFrames frames;
  return frames;
}

}  // namespace qt

// CFrameWnd

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // A frame deleted without DestroyWindow still lets its views go.
  if (!destroying_) {
    destroying_ = true;
    // The view windows go before the views, because each window refers to its view. DestroyWindow
    // keeps the same order; its destroying_ flag is what stops the views from being deleted twice.
    viewWnds_.clear();
    for (CView* v : views_) delete v;
    views_.clear();
  }
  // The application must not be left with a pointer to a frame that no longer exists.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

// A derived frame may change the size and style in the structure here. Returning FALSE stops
// LoadFrame before any widget exists.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Makes the outer widget; the MDI classes override it, and LoadFrame reaches the right one through
// the virtual call. The position counts only when both extents are positive, otherwise the frame
// opens at 800 by 600.
bool CFrameWnd::CreateFrameWidget(CREATESTRUCT& cs, CWnd* /*parent*/) {
  auto* w = new QmMainWindow;
  if (cs.cx > 0 && cs.cy > 0) w->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
  else w->resize(800, 600);
  AttachWidget(w, true);
  SetMainWindow(w);
  return true;
}

namespace {
// The context of the frame being made, for OnCreate's default.
thread_local CCreateContext* creating = nullptr;
}  // namespace

// Builds the frame in an order that matters: the widget first, since title, menu and icon are put
// on it, and OnCreate after them, so a derived OnCreate finds a complete frame.
BOOL CFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDResource = idResource;
  CREATESTRUCT cs;
  cs.style = style;
  if (!PreCreateWindow(cs)) return FALSE;
  if (!CreateFrameWidget(cs, parent)) return FALSE;
  m_strTitle = TitleOf(idResource);
  if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
  if (m_menuDefault.LoadMenu(idResource)) {
    m_hMenuDefault = m_menuDefault.GetSafeHmenu();
    // A child shows no menu of its own. It keeps the handle, and OnUpdateFrameMenu puts that menu
    // on the main frame when the child becomes active.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(this)) child->m_hMenuShared = m_hMenuDefault;
    else SetMenu(&m_menuDefault);
  }
  LoadAccelTable(idResource);
  const QIcon icon = qt::LoadIcon(idResource);
  if (!icon.isNull() && GetWidget()) GetWidget()->setWindowIcon(icon);
  // The former context is put back after OnCreate, so a frame made while another is being created
  // does not take away the outer one's context.
  CCreateContext* outer = creating;
  creating = context;
  const int created = OnCreate(&cs);
  creating = outer;
  if (created == -1) {
    // Destroying the frame ends in PostNcDestroy, which deletes it, so no member may be read after
    // this call.
    DestroyWindow();
    return FALSE;
  }
  // This only sets the state; InitialUpdateFrame reads it back to choose the maximized way of
  // showing.
  if (cs.style & WS_MAXIMIZE) GetWidget()->setWindowState(Qt::WindowMaximized);
  // Children run no idle timer, because the MDI main frame passes its own idle update on to the
  // active child.
  if (!dynamic_cast<CMDIChildWnd*>(this)) SetTimer(kIdleTimerId, kIdleUpdateMs);
  return TRUE;
}

// The create structure carries no context, so the default takes it from the thread's variable,
// which LoadFrame sets just for this call. The -1 makes LoadFrame destroy the frame.
int CFrameWnd::OnCreate(LPCREATESTRUCT cs) { return OnCreateClient(cs, creating) ? 0 : -1; }

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  // A frame without a context or a view class is still a success; it simply starts without a view.
  if (!context || !context->m_pNewViewClass) return TRUE;
  return CreateView(context) ? TRUE : FALSE;
}

// Makes the view fill the frame. A frame without a main window is caught in CreateViewIn, so
// mainWindow_ is used only when a view came back, and its view window is then certain to be in the
// list.
CView* CFrameWnd::CreateView(CCreateContext* context, UINT /*id*/) {
  CView* view = CreateViewIn(context, mainWindow_);
  if (view) mainWindow_->setCentralWidget(GetViewWnd(view)->GetWidget());
  return view;
}

// Makes a view and its window for this frame, also for the splitter, which passes its own widget
// as parent. A class given by the caller goes before the one in the context.
CView* CFrameWnd::CreateViewIn(CCreateContext* context, QWidget* parent, const CRuntimeClass* viewClass) {
  if (!viewClass && context) viewClass = context->m_pNewViewClass;
  if (!viewClass || !parent) return nullptr;
  CObject* obj = viewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(obj);
  if (!view) {
    delete obj;
    return nullptr;
  }
  // The view joins the document before its window is made, so it already has a document when the
  // window is set up.
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view);
  views_.push_back(view);
  // viewWnds_ owns the window; the view itself is a plain pointer in views_ that the frame
  // deletes.
  viewWnds_.push_back(std::make_unique<CViewWnd>(view, parent));
  return view;
}

// Finds the window by its view; a view of another frame gives null.
CViewWnd* CFrameWnd::GetViewWnd(CView* view) const {
  for (const auto& w : viewWnds_)
    if (w->GetView() == view) return w.get();
  return nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* /*doc*/, BOOL makeVisible) {
  // The first view becomes active without notice, because the views have not had their initial
  // update yet; the notice follows once the frame is shown.
  if (!activeView_ && !views_.empty()) SetActiveView(views_.front(), FALSE);
  for (CView* v : views_) v->OnInitialUpdate();
  if (makeVisible) {
    auto* child = dynamic_cast<CMDIChildWnd*>(this);
    if (child) {
      child->ShowWindow(GetWidget()->windowState() & Qt::WindowMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
      child->MDIActivate();
    } else {
      ShowWindow(GetWidget()->windowState() & Qt::WindowMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    // The view is named as both the new and the old one, since no other view was active before it.
    if (activeView_) activeView_->OnActivateView(TRUE, activeView_, activeView_);
  }
  OnUpdateFrameTitle(TRUE);
}

// Changes the active view. With notify FALSE only the pointer moves, which suits views still being
// set up; naming the view that is already active does nothing.
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = activeView_;
  if (old == view) return;
  // The pointer changes before the notices, so a view that asks the frame for its active view
  // during them gets the new one.
  activeView_ = view;
  if (!notify) return;
  if (old) old->OnActivateView(FALSE, view, old);
  if (view) {
    view->OnActivateView(TRUE, view, old);
    // A view in a window not yet visible gets no focus.
    if (CViewWnd* w = GetViewWnd(view); w && w->IsWindowVisible()) w->SetFocus();
  }
}

CDocument* CFrameWnd::GetActiveDocument() { return activeView_ ? activeView_->GetDocument() : nullptr; }

// Offers a command to the active view, then to the frame's own map, and leaves the application out
// so that each caller can decide what comes next.
BOOL CFrameWnd::RouteOwn(UINT id, int code, void* extra, void* handlerInfo) {
  if (activeView_ && activeView_->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  // The qualified call matters: the virtual OnCmdMsg would come back to RouteOwn and never end.
  if (CWidgetWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  // A view that does not print itself is printed as it draws.
  if (id == ID_FILE_PRINT && activeView_) {
    // With handlerInfo given, the caller only asks whether a handler exists, so the answer is yes
    // and nothing is printed.
    if (handlerInfo) return TRUE;
    if (code == CN_UPDATE_COMMAND_UI) {
      if (extra) static_cast<CCmdUI*>(extra)->Enable(TRUE);
      return TRUE;
    }
    if (code == CN_COMMAND) {
      qt::PrintView(activeView_);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (RouteOwn(id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  // The application comes last, so a view or frame can take over a command that the application
  // also handles.
  return app ? app->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The message maps come first; the cases below are defaults for what no map handled.
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITMENUPOPUP:
      // The low word of lParam is the popup's position, the high word tells whether it is the
      // system menu. A handle that matches no menu is passed over.
      if (CMenu* m = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)))
        OnInitMenuPopup(m, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case WM_MENUSELECT:
      OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
      return 0;
    case WM_SETMESSAGESTRING:
      // A task's status line: the message pane, repainted at once.
      if (auto* status = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        status->SetPaneText(0, lParam ? reinterpret_cast<const char*>(lParam) : "", TRUE);
      return 0;
    default:
      return CWidgetWnd::WindowProc(message, wParam, lParam);
  }
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  // The items get their enabled and checked state just before the popup is seen, by asking this
  // frame along the command route.
  if (!sysMenu) UpdateMenuItems(popup, this);
}

CString CFrameWnd::DocumentTitle() const {
  CDocument* doc = activeView_ ? activeView_->GetDocument() : nullptr;
  return doc ? doc->GetTitle() : CString();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CString title = m_strTitle;
  const CString doc = DocumentTitle();
  // The document comes first here: title "Editor" and document "Plan" give "Plan - Editor". If one
  // of them is empty the other stands alone, without the dash.
  if (addToTitle && !doc.IsEmpty()) title = title.IsEmpty() ? doc : doc + " - " + title;
  // The idle timer calls this again and again, so the window is touched only when the title really
  // changes.
  if (!title.IsEmpty() && title != GetWindowTextString()) SetWindowText(title);
}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // For the main window, one refusal to save keeps the whole program open, and nothing has been
    // closed yet at that point.
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments();
  } else if (CDocument* doc = GetActiveDocument(); doc && !doc->CanCloseFrame(this)) {
    return;
  }
  DestroyWindow();
}

BOOL CFrameWnd::DestroyWindow() {
  // A view or document may ask for the same frame to be destroyed while it is going down; the
  // second call returns here. The flag also tells the destructor that the views are dealt with.
  if (destroying_) return FALSE;
  destroying_ = true;
  KillTimer(kIdleTimerId);
  if (activeView_) activeView_->OnDestroy();
  activeView_ = nullptr;
  // The view windows go first, so a document closing on its last view finds none.
  viewWnds_.clear();
  // The list is emptied before the views are deleted, so code called from a view's destructor
  // never finds half-deleted views in views_.
  std::vector<CView*> views;
  views.swap(views_);
  for (CView* v : views) delete v;
  // The program ends with its main window.
  const bool main = AfxGetApp() && AfxGetApp()->m_pMainWnd == this;
  if (main) AfxGetApp()->m_pMainWnd = nullptr;
  // PostNcDestroy deletes the frame in the course of this call. That is why main is worked out
  // beforehand and only local variables are used afterwards.
  const BOOL done = CWidgetWnd::DestroyWindow();
  if (main) platform::PostQuitMessage(0);
  return done;
}

// Because the frame deletes itself, it must be created with new and never be a local variable or a
// member.
void CFrameWnd::PostNcDestroy() { delete this; }

// Menus and accelerators

BOOL CFrameWnd::SetMenu(CMenu* menu) {
  // Only the pointer is kept, so the menu must live as long as it is shown; null empties the bar.
  menu_ = menu;
  DrawMenuBar();
  return TRUE;
}

void CFrameWnd::DrawMenuBar() {
  if (!mainWindow_) return;
  QMenuBar* bar = mainWindow_->menuBar();
  if (!menu_) {
    bar->clear();
    return;
  }
  // The callback keeps the handle and not the frame, so a popup opened late cannot reach a deleted
  // object through it. The zero high word marks the popup as not being the system menu.
  const HWND self = GetSafeHwnd();
  menu_->FillMenuBar(bar, this, [self](CMenu* popup, int index) {
    ::SendMessage(self, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                  MakeLParam(static_cast<WORD>(index), 0));
  });
}

BOOL CFrameWnd::LoadAccelTable(UINT id) {
  const std::vector<AccelRes>* table = FindAcceleratorRes(id);
  // When the id has no table the frame keeps the accelerators it had.
  if (!table) return FALSE;
  accels_ = *table;
  return TRUE;
}

// All three modifiers must match exactly: an entry for Ctrl+Tab does not answer for
// Ctrl+Shift+Tab. The MDI area asks this before it lets Ctrl+Tab go by.
bool CFrameWnd::HasAccelerator(UINT key, bool ctrl, bool shift, bool alt) const {
  for (const AccelRes& a : accels_)
    if (a.key == key && ((a.flags & FCONTROL) != 0) == ctrl && ((a.flags & FSHIFT) != 0) == shift &&
        ((a.flags & FALT) != 0) == alt)
      return true;
  return false;
}

// Turns a key press into its command before the focused widget sees it. TRUE means the key is used
// up.
BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || accels_.empty()) return FALSE;
  const UINT key = static_cast<UINT>(msg->wParam);
  // GetKeyState gives a negative value while the key is held down.
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  // Text fields come before the table, so an accelerator on Delete does not run while someone
  // edits a text.
  if (TextEntryKey(msg->hwnd, key, ctrl, alt)) return FALSE;
  for (const AccelRes& a : accels_) {
    if (a.key != key || ((a.flags & FCONTROL) != 0) != ctrl || ((a.flags & FSHIFT) != 0) != shift ||
        ((a.flags & FALT) != 0) != alt)
      continue;
    // As a menu command would come; the accelerator's mark is 1 in the high word.
    SendMessage(WM_COMMAND, MakeWParam(a.cmd, 1), 0);
    // Leaves at once: the command may have closed this frame, and accels_ with it, so the loop
    // must not go on.
    return TRUE;
  }
  return FALSE;
}

// Control bars

void CFrameWnd::AddBar(CControlBar* bar) {
  // The frame does not own its bars, and a bar added twice is kept once, so a single RemoveBar is
  // enough.
  if (std::find(bars_.begin(), bars_.end(), bar) == bars_.end()) bars_.push_back(bar);
}

void CFrameWnd::RemoveBar(CControlBar* bar) { std::erase(bars_, bar); }

// Bars are found by control id; if two share one, the bar added first is returned.
CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* b : bars_)
    if (static_cast<UINT>(b->GetDlgCtrlID()) == id) return b;
  return nullptr;
}

void CFrameWnd::DockControlBarInNewRow(CControlBar* bar, UINT dockBarId) { Dock(bar, dockBarId, nullptr, true); }

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const tagRECT* rect) {
  Dock(bar, dockBarId, rect, false);
}

// Places a bar in three ways: into an empty area, at the end of an area (in a new row if asked),
// or at a screen position among the bars already there. Qt has no call for the last, so the rows
// are rebuilt from the bars' geometry.
void CFrameWnd::Dock(CControlBar* bar, UINT dockBarId, const tagRECT* rect, bool newRow) {
  auto* tb = qobject_cast<QToolBar*>(bar ? bar->GetWidget() : nullptr);
  // Only bars that stand on a QToolBar can be docked; others are left as they are.
  if (!tb || !mainWindow_) return;
  const Qt::ToolBarArea area = AreaOf(dockBarId, bar->GetBarStyle());
  const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
  // The area's rows as they stand, each in order along it: a bar docked at a place joins
  // the row there; one without a place goes at the end of the last row, or after it.
  mainWindow_->layout()->activate();
  std::vector<std::vector<QToolBar*>> rows;
  {
    std::vector<QToolBar*> bars;
    // The bar being moved is left out, so it is never placed relative to itself. Floating and
    // hidden bars have no position in a row, and direct children only keeps out tool bars deeper
    // inside.
    for (QToolBar* other : mainWindow_->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
      if (other != tb && mainWindow_->toolBarArea(other) == area && !other->isFloating() && !other->isHidden())
        bars.push_back(other);
    // across tells the rows apart, along gives the order within one. In the top area, bars at
    // (0,0), (200,0) and (0,30) make two rows, the first with two bars.
    auto across = [horizontal](QToolBar* b) { return horizontal ? b->geometry().top() : b->geometry().left(); };
    auto along = [horizontal](QToolBar* b) { return horizontal ? b->geometry().left() : b->geometry().top(); };
    std::sort(bars.begin(), bars.end(), [&](QToolBar* x, QToolBar* y) {
      return across(x) != across(y) ? across(x) < across(y) : along(x) < along(y);
    });
    for (QToolBar* b : bars) {
      if (rows.empty() || across(rows.back().front()) != across(b)) rows.emplace_back();
      rows.back().push_back(b);
    }
  }
  // The rows have been read by now, so removing the bar cannot disturb the positions used below.
  if (mainWindow_->toolBarArea(tb) != Qt::NoToolBarArea) mainWindow_->removeToolBar(tb);
  if (rows.empty()) {
    mainWindow_->addToolBar(area, tb);
  } else if (!rect) {
    // The break makes the next bar added start a new row.
    if (newRow) mainWindow_->addToolBarBreak(area);
    mainWindow_->addToolBar(area, tb);
  } else {
    // The place asked for is on the screen; the bars' places are in the frame.
    const QPoint place = mainWindow_->mapFromGlobal(QPoint(rect->left, rect->top));
    const int at = horizontal ? place.x() : place.y(), cross = horizontal ? place.y() : place.x();
    // Starts with the last row, which stays the choice when the place lies beyond all rows.
    std::size_t row = rows.size() - 1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const QRect g = rows[r].front()->geometry();
      // QRect's bottom and right are the last pixel inside, hence the 1. With rows 30 high at 0
      // and 30, a place at 29 is in the first, 30 in the second, and 75 falls to the last.
      if (cross < (horizontal ? g.bottom() : g.right()) + 1) {
        row = r;
        break;
      }
    }
    // Before the first bar of that row that starts at or after the place.
    QToolBar* before = nullptr;
    // With bars at 0 and 200, a place at 150 goes before the second; a place at 250 finds none and
    // goes to the end of the row.
    for (QToolBar* other : rows[row])
      if ((horizontal ? other->geometry().left() : other->geometry().top()) >= at) {
        before = other;
        break;
      }
    if (before) {
      mainWindow_->insertToolBar(before, tb);
    } else if (row + 1 == rows.size()) {
      // In the last row the end of the row is also the end of the area, so adding is enough.
      mainWindow_->addToolBar(area, tb);
    } else {
      // At the end of a row with rows after it: before the next row's first bar, the
      // break moved in front of it.
      QToolBar* next = rows[row + 1].front();
      mainWindow_->removeToolBarBreak(next);
      mainWindow_->insertToolBar(next, tb);
      mainWindow_->insertToolBarBreak(next);
    }
  }
  // removeToolBar hides the bar, so it has to be shown again after a move.
  tb->show();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD) {
  auto* tb = qobject_cast<QToolBar*>(bar ? bar->GetWidget() : nullptr);
  if (!tb || !mainWindow_) return;
  // A bar that was never docked first gets a place in the main window, so the window's layout
  // knows it before it floats.
  if (mainWindow_->toolBarArea(tb) == Qt::NoToolBarArea) mainWindow_->addToolBar(tb);
  // Changing the window flags hides a widget in Qt, which is why show comes at the end. The point
  // is in screen coordinates, since the bar is now a window of its own.
  tb->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  tb->move(point.x, point.y);
  tb->adjustSize();
  tb->show();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
  if (bar && bar->GetWidget()) bar->GetWidget()->setVisible(show != FALSE);
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (mainWindow_ && mainWindow_->layout()) mainWindow_->layout()->activate();
}

void CFrameWnd::SaveBarState(const char* section) const {
  if (!mainWindow_) return;
  // The state is binary, so it is written as hex digits to fit a text setting. Qt identifies the
  // bars in it by their object names, which must therefore stay the same between runs.
  const QByteArray state = mainWindow_->saveState().toHex();
  WriteProfileString(section, "BarState", state.constData());
}

void CFrameWnd::LoadBarState(const char* section) {
  if (!mainWindow_) return;
  const CString hex = GetProfileString(section, "BarState", "");
  // With nothing stored the bars stay where the program put them. They must exist before this is
  // called, as the state is applied to the bars present.
  if (hex.IsEmpty()) return;
  // A damaged value restores nothing: restoreState checks what it reads.
  mainWindow_->restoreState(QByteArray::fromHex(QByteArray(hex.c_str())));
}

BOOL CFrameWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const {
  QWidget* w = GetWidget();
  if (!w || !wp) return FALSE;
  *wp = WINDOWPLACEMENT{};
  // The normal rectangle is the one the window returns to from maximized or minimized; if Qt has
  // none yet, the present geometry is used.
  const QRect n = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
  wp->rcNormalPosition = FromQRect(n);
  wp->showCmd = w->isMaximized() ? SW_SHOWMAXIMIZED : w->isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  return TRUE;
}

BOOL CFrameWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) {
  QWidget* w = GetWidget();
  if (!w || !wp) return FALSE;
  const CRect r = wp->rcNormalPosition;
  // The rectangle is set before the show state, so a maximized window has it to return to. An
  // empty rectangle leaves the size alone.
  if (r.Width() > 0 && r.Height() > 0) w->setGeometry(ToQRect(r));
  ShowWindow(static_cast<int>(wp->showCmd));
  return TRUE;
}

// Idle

void CFrameWnd::UpdateBars(CFrameWnd* target) {
  // Works on a copy of the list, because an update handler may add or remove bars. Hidden bars are
  // passed over until they are shown.
  for (CControlBar* b : std::vector<CControlBar*>(bars_))
    if (b->GetWidget() && !b->GetWidget()->isHidden()) b->OnUpdateCmdUI(target, TRUE);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  UpdateBars(this);
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnTimer(UINT_PTR id) {
  if (id == kIdleTimerId) OnIdleUpdateCmdUI();
}

// CMDIFrameWnd

CMDIFrameWnd::CMDIFrameWnd() = default;

namespace {

// The MDI area takes Ctrl+Tab to go to the next window before any frame sees the key.
// A frame whose accelerators bind it gets it instead, as the frame's keys come first
// on the Windows desktop too.
class QmMdiArea : public QMdiArea {
 public:
  // The area keeps the frame's handle and looks the frame up each time, so it never holds a
  // pointer to a deleted one.
  explicit QmMdiArea(HWND frame) : frame_(frame) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // Press and release are treated alike, so the area does not see one half of a key it did not
    // get the other half of.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(event);
      // Qt reports Ctrl+Shift+Tab as Backtab; both keys are looked up as VK_TAB, with Shift told
      // apart by the modifiers.
      if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (k->modifiers() & Qt::ControlModifier) &&
          Bound((k->modifiers() & Qt::ShiftModifier) != 0, (k->modifiers() & Qt::AltModifier) != 0))
        return false;
    }
    return QMdiArea::eventFilter(object, event);
  }

 private:
  bool Bound(bool shift, bool alt) const {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(frame_));
    if (!frame) return false;
    CMDIChildWnd* child = frame->MDIGetActive();
    // The child's table is asked first, then the main frame's; either binding is enough.
    return (child && child->HasAccelerator(VK_TAB, true, shift, alt)) || frame->HasAccelerator(VK_TAB, true, shift, alt);
  }

  HWND frame_;
};

}  // namespace

bool CMDIFrameWnd::CreateFrameWidget(CREATESTRUCT& cs, CWnd* parent) {
  // The base class has to run first, as the area needs both the frame's handle and its main
  // window.
  if (!CFrameWnd::CreateFrameWidget(cs, parent)) return false;
  mdiArea_ = new QmMdiArea(GetSafeHwnd());
  mdiArea_->setObjectName("MDIClient");
  GetMainWindow()->setCentralWidget(mdiArea_);
  const HWND self = GetSafeHwnd();
  // The application becoming active or not reaches the frame and its children.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, mdiArea_, [self](Qt::ApplicationState state) {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(self));
    if (!frame) return;
    const WPARAM active = state == Qt::ApplicationActive ? 1 : 0;
    frame->SendMessage(WM_ACTIVATEAPP, active, 0);
    // The handlers run over a list that Qt returned by value, so it stays whole if a child goes
    // away meanwhile.
    for (QMdiSubWindow* w : frame->mdiArea_->subWindowList())
      if (CWidgetWnd* c = CWidgetWnd::FromWidget(w)) c->SendMessage(WM_ACTIVATEAPP, active, 0);
  });
  QObject::connect(mdiArea_, &QMdiArea::subWindowActivated, mdiArea_, [self](QMdiSubWindow* w) {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(self));
    // Qt also signals with no window when the area loses its active one, for instance when the
    // user goes to another program. The recorded child then stays active.
    if (!frame || !w) return;
    if (auto* child = dynamic_cast<CMDIChildWnd*>(CWidgetWnd::FromWidget(w))) frame->OnChildActivated(child);
  });
  return true;
}

void CMDIFrameWnd::PostNcDestroy() {
  mdiArea_ = nullptr;
  CFrameWnd::PostNcDestroy();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  if (maximized) *maximized = activeChild_ && activeChild_->GetSubWindow() &&
                                      activeChild_->GetSubWindow()->isMaximized() ? TRUE : FALSE;
  return activeChild_;
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  auto* c = dynamic_cast<CMDIChildWnd*>(child);
  // A child of another main frame is refused, as is a window that is not a child at all.
  if (!c || c->GetMDIFrame() != this) return;
  if (mdiArea_ && c->GetSubWindow()) mdiArea_->setActiveSubWindow(c->GetSubWindow());
  // Qt's signal may already have reported the child, and then this call finds it active and
  // returns. It is needed when Qt sends no signal.
  OnChildActivated(c);
}

void CMDIFrameWnd::MDICascade() {
  if (!mdiArea_) return;
  // Each window a step below and right of the one behind it, as large as the steps
  // leave room for (and at least two thirds of the area): Qt's own cascade sizes them
  // by their hints, which left a table window a title bar and little else.
  std::vector<CMDIChildWnd*> children = GetMDIChildren();
  // The list comes top first; turned round, the active child is placed and raised last and ends on
  // top.
  std::reverse(children.begin(), children.end());
  const QSize area = mdiArea_->viewport()->size();
  const int step = mdiArea_->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
  const int n = static_cast<int>(children.size());
  // An area of 900 by 600, a step of 30 and three children give 840 by 540. With twelve children
  // the two thirds take over, at 600 by 400.
  const int w = std::max(area.width() - step * (n - 1), area.width() * 2 / 3);
  const int h = std::max(area.height() - step * (n - 1), area.height() * 2 / 3);
  int i = 0;
  for (CMDIChildWnd* c : children) {
    QMdiSubWindow* sub = c->GetSubWindow();
    if (!sub) continue;
    if (sub->isMaximized() || sub->isMinimized()) sub->showNormal();
    // Offsets wrap so that no window leaves the area: for those twelve the limit is 201, so they
    // go 0, 30 up to 180, then 9. The inner max keeps the divisor above zero.
    const int offset = (step * i++) % std::max(1, std::min(area.width() - w, area.height() - h) + 1);
    sub->setGeometry(offset, offset, w, h);
    sub->raise();
  }
  if (!children.empty()) mdiArea_->setActiveSubWindow(children.back()->GetSubWindow());
}

void CMDIFrameWnd::MDITile() {
  if (mdiArea_) mdiArea_->tileSubWindows();
}

void CMDIFrameWnd::MDINext() {
  const std::vector<CMDIChildWnd*> children = GetMDIChildren();
  if (children.size() < 2) return;
  // The list begins with the active child, so the second entry is the one next below it.
  MDIActivate(children[1]);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetMDIChildren() const {
  std::vector<CMDIChildWnd*> out;
  if (!mdiArea_) return out;
  // StackingOrder runs from the bottom up, so the loop reads it backwards. Hidden children are
  // left out, and both the window menu and its commands count on this same order.
  const QList<QMdiSubWindow*> list = mdiArea_->subWindowList(QMdiArea::StackingOrder);
  // The active child is on top, then the others from the top down.
  if (activeChild_ && activeChild_->IsWindowVisible()) out.push_back(activeChild_);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto* c = dynamic_cast<CMDIChildWnd*>(CWidgetWnd::FromWidget(*it));
    if (c && c != activeChild_ && c->IsWindowVisible()) out.push_back(c);
  }
  return out;
}

void CMDIFrameWnd::OnChildActivated(CMDIChildWnd* child) {
  // None again is told too: the last child, gone, left its menu on the bar.
  if (child && child == activeChild_) return;
  // The new child is recorded before the notices go out; the old one hears first, then the new
  // one. With no new child the frame's default menu comes back.
  CMDIChildWnd* old = activeChild_;
  activeChild_ = child;
  if (old) old->OnMDIActivate(FALSE, child, old);
  if (child) child->OnMDIActivate(TRUE, child, old);
  else SetMenu(m_hMenuDefault ? &m_menuDefault : nullptr);
  OnUpdateFrameTitle(TRUE);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() { return activeChild_ ? static_cast<CFrameWnd*>(activeChild_) : this; }

CDocument* CMDIFrameWnd::GetActiveDocument() {
  return activeChild_ ? activeChild_->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CMDIChildWnd* child = activeChild_) {
    // The flag stops the child from going on to this frame and the application by itself, which
    // would offer them the same command twice.
    child->routedByFrame_ = true;
    const HWND handle = child->GetSafeHwnd();
    const BOOL handled = child->OnCmdMsg(id, code, extra, handlerInfo);
    // The child may be gone after its command (File Close): only its handle is asked.
    if (CWnd::FromHandle(handle) == child) child->routedByFrame_ = false;
    if (handled) return TRUE;
  }
  if (CFrameWnd::RouteOwn(id, code, extra, handlerInfo)) return TRUE;
  if (id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_WINDOW_LIST) {
    if (handlerInfo) return TRUE;
    if (code == CN_UPDATE_COMMAND_UI) {
      if (extra) static_cast<CCmdUI*>(extra)->Enable(TRUE);
      return TRUE;
    }
    // The ids count from the first child: the first id plus 2 means the third child in the list.
    // The window list command itself falls through to the application.
    if (code == CN_COMMAND && id < AFX_IDM_WINDOW_LIST) {
      const std::vector<CMDIChildWnd*> children = GetMDIChildren();
      const std::size_t n = id - AFX_IDM_FIRST_MDICHILD;
      if (n < children.size()) {
        if (children[n]->GetSubWindow() && children[n]->GetSubWindow()->isMinimized()) children[n]->MDIRestore();
        MDIActivate(children[n]);
      }
      // The command counts as handled even when the number is past the last child, so it goes no
      // further.
      return TRUE;
    }
  }
  CWinApp* app = AfxGetApp();
  return app ? app->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

CMenu* CMDIFrameWnd::GetWindowMenuPopup(CMenu* menuBar) {
  if (!menuBar) return nullptr;
  for (int i = menuBar->GetMenuItemCount() - 1; i >= 0; --i) {
    CString text;
    menuBar->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    // The menu is recognised by its exact text, mnemonic mark included, and the search runs from
    // the right end of the bar.
    if (text == "&Window" && menuBar->GetSubMenu(i)) return menuBar->GetSubMenu(i);
  }
  return nullptr;
}

void CMDIFrameWnd::FillWindowMenu(CMenu* popup) {
  // Take the entries of the last time away, with the separator before them.
  for (int i = popup->GetMenuItemCount() - 1; i >= 0; --i) {
    const UINT id = popup->GetMenuItemID(i);
    // Going backwards keeps the positions still to be visited valid while items are removed.
    if (id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_WINDOW_LIST) {
      popup->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
      // The separator goes only once it is the last item. With it at 5 and windows at 6 and 7,
      // removing 7 leaves it, and removing 6 takes it too.
      if (i > 0 && popup->GetMenuItemID(i - 1) == 0 && i - 1 == popup->GetMenuItemCount() - 1)
        popup->RemoveMenu(static_cast<UINT>(i - 1), MF_BYPOSITION);
    }
  }
  const std::vector<CMDIChildWnd*> children = GetMDIChildren();
  if (children.empty()) return;
  popup->AppendMenu(MF_SEPARATOR);
  for (std::size_t n = 0; n < children.size(); ++n) {
    // Nine children get the digits 1 to 9 as mnemonics; from the tenth on, a single entry for the
    // window list stands for the rest.
    if (n == 9) {
      popup->AppendMenu(MF_STRING, AFX_IDM_WINDOW_LIST, "&Windows...");
      break;
    }
    CString text;
    text.Format("&%d %s", static_cast<int>(n + 1), children[n]->GetWindowTextString().c_str());
    popup->AppendMenu(MF_STRING | (children[n] == activeChild_ ? MF_CHECKED : 0), AFX_IDM_FIRST_MDICHILD + n, text);
  }
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  // The popup is filled before the base class runs, so the new entries are updated along with the
  // others.
  if (popup && popup == GetWindowMenuPopup(GetMenu())) FillWindowMenu(popup);
  CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CString title = m_strTitle;
  // Without a title of its own the frame uses the application's name. Unlike in a plain frame the
  // document stands last, as in "Editor - Plan".
  if (title.IsEmpty())
    if (CWinApp* app = AfxGetApp()) title = app->m_strAppName;
  if (addToTitle && activeChild_) {
    const CString doc = activeChild_->GetWindowTextString();
    if (!doc.IsEmpty()) title = title.IsEmpty() ? doc : title + " - " + doc;
  }
  if (!title.IsEmpty() && title != GetWindowTextString()) SetWindowText(title);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
  CFrameWnd::OnIdleUpdateCmdUI();
  // The active child has no timer, so its title and bars are refreshed from here.
  if (activeChild_) activeChild_->OnIdleUpdateCmdUI();
}

void CMDIFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && !app->SaveAllModified()) return;
  if (app) app->CloseAllDocuments();
  DestroyWindow();
}

BOOL CMDIFrameWnd::DestroyWindow() {
  if (mdiArea_) {
    // The children are collected first, since destroying one changes the area's list. They go
    // while the frame is whole, as each may still activate another or change the menu.
    std::vector<CMDIChildWnd*> all;
    for (QMdiSubWindow* w : mdiArea_->subWindowList())
      if (auto* c = dynamic_cast<CMDIChildWnd*>(CWidgetWnd::FromWidget(w))) all.push_back(c);
    for (CMDIChildWnd* c : all) c->DestroyWindow();
  }
  activeChild_ = nullptr;
  return CFrameWnd::DestroyWindow();
}

// CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() {
  // Keeps the main frame from routing commands to a deleted child.
  if (mdiFrame_ && mdiFrame_->activeChild_ == this) mdiFrame_->activeChild_ = nullptr;
}

bool CMDIChildWnd::CreateFrameWidget(CREATESTRUCT& cs, CWnd* parent) {
  // The child needs an MDI main frame with its area, either as parent or as the main window;
  // without one it fails before any widget is made.
  mdiFrame_ = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
  if (!mdiFrame_ || !mdiFrame_->GetMdiArea()) return false;
  auto* sub = new QmSubWindow;
  // A main window inside the sub-window gives each child a central view and docked bars of its
  // own.
  auto* inner = new QMainWindow;
  inner->setObjectName("ChildMain");
  sub->setWidget(inner);
  // Closing the sub-window does not make Qt delete it, so the child object decides when it ends.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  mdiFrame_->GetMdiArea()->addSubWindow(sub);
  if (cs.cx > 0 && cs.cy > 0) sub->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
  else sub->resize(480, 360);
  // From here on GetWidget is the sub-window, which is moved and shown, while GetMainWindow is the
  // inner one, which holds the view.
  AttachWidget(sub, true);
  subWindow_ = sub;
  SetMainWindow(inner);
  return true;
}

void CMDIChildWnd::OnWidgetDestroyed() {
  // Cleared first, so that this child counts as hidden and GetMDIChildren below no longer offers
  // it.
  subWindow_ = nullptr;
  if (!mdiFrame_) return;
  if (mdiFrame_->activeChild_ == this) {
    // Another child becomes active, or none.
    mdiFrame_->activeChild_ = nullptr;
    // The child is told directly, because activeChild_ is already cleared and OnChildActivated
    // will find no old child to tell.
    OnMDIActivate(FALSE, nullptr, this);
    CMDIFrameWnd* frame = mdiFrame_;
    const std::vector<CMDIChildWnd*> rest = frame->GetMDIChildren();
    if (!rest.empty()) frame->MDIActivate(rest.front());
    else frame->OnChildActivated(nullptr);
  }
}

void CMDIChildWnd::MDIActivate() {
  if (mdiFrame_) mdiFrame_->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
  if (subWindow_) subWindow_->showMaximized();
}

void CMDIChildWnd::MDIRestore() {
  if (subWindow_) subWindow_->showNormal();
}

BOOL CMDIChildWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (RouteOwn(id, code, extra, handlerInfo)) return TRUE;
  // The main frame started this route and carries on with its own maps and the application after
  // the child returns.
  if (routedByFrame_) return FALSE;
  // Reached directly (its own bars, keys): the main frame's maps and the application.
  if (mdiFrame_ && mdiFrame_->CWidgetWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app ? app->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL activate, CWnd*, HMENU alternative) {
  // A child losing activity leaves the menu alone: the next child puts up its own, or the main
  // frame restores the default when none is left.
  if (!activate || !mdiFrame_) return;
  // The menu is the caller's alternative if given, then the child's own, then the main frame's
  // default.
  HMENU menu = alternative ? alternative : m_hMenuShared;
  if (!menu) menu = mdiFrame_->m_hMenuDefault;
  mdiFrame_->SetMenu(CMenu::FromHandle(menu));
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd*) {
  if (activate) OnUpdateFrameMenu(TRUE, activated, nullptr);
  if (CView* v = GetActiveView()) v->OnActivateView(activate, v, v);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* doc = GetActiveDocument();
  CString title = addToTitle && doc ? doc->GetTitle() : m_strTitle;
  if (title.IsEmpty()) title = m_strTitle;
  if (subWindow_) {
    // Qt replaces "[*]" with its modified mark while the window is flagged as modified, and leaves
    // it out otherwise.
    const QString t = FromCp1252(title) + QStringLiteral("[*]");
    if (subWindow_->windowTitle() != t) subWindow_->setWindowTitle(t);
    subWindow_->setWindowModified(doc && doc->IsModified());
  }
}

BOOL CMDIChildWnd::ShowWindow(int command) {
  if (!subWindow_) return FALSE;
  const BOOL was = subWindow_->isVisible() ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE: subWindow_->hide(); break;
    case SW_SHOWMAXIMIZED: subWindow_->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: subWindow_->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: subWindow_->showNormal(); break;
    // Other commands, SW_SHOW among them, show the window in the state it already has.
    default: subWindow_->show(); break;
  }
  // A hidden child should not stay the target of commands, so the topmost visible one takes over.
  if (command == SW_HIDE && mdiFrame_ && mdiFrame_->activeChild_ == this) {
    const std::vector<CMDIChildWnd*> rest = mdiFrame_->GetMDIChildren();
    if (!rest.empty()) mdiFrame_->MDIActivate(rest.front());
  }
  return was;
}

BOOL CMDIChildWnd::IsWindowVisible() const {
  // Hidden by the program, not merely off screen with its main window.
  return subWindow_ && !subWindow_->isHidden() ? TRUE : FALSE;
}

void CMDIChildWnd::SetWindowText(const char* text) {
  if (subWindow_) subWindow_->setWindowTitle(FromCp1252(CString(text)) + QStringLiteral("[*]"));
}

void CMDIChildWnd::GetWindowText(CString& text) const {
  text.Empty();
  if (!subWindow_) return;
  QString t = subWindow_->windowTitle();
  // The placeholder that SetWindowText adds is taken out again, so callers get back the text they
  // set.
  t.remove(QStringLiteral("[*]"));
  text = ToCp1252(t);
}

void CMDIChildWnd::GetWindowRect(tagRECT* r) const {
  *r = CRect();
  if (!subWindow_) return;
  const QPoint tl = subWindow_->mapToGlobal(QPoint(0, 0));
  *r = CRect(tl.x(), tl.y(), tl.x() + subWindow_->width(), tl.y() + subWindow_->height());
}

// CSplitterWnd

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* parentFrame, int rows, int cols) {
  frame_ = dynamic_cast<CFrameWnd*>(parentFrame);
  // A QSplitter divides in one direction only, so either rows or cols must be 1: 1 by 3 and 4 by 1
  // pass, 2 by 2 fails. A second call on the same splitter fails too.
  if (!frame_ || !frame_->GetMainWindow() || GetWidget() || rows < 1 || cols < 1 || (rows > 1 && cols > 1) ||
      rows * cols > 16)
    return FALSE;
  rows_ = rows;
  cols_ = cols;
  auto* splitter = new QmWidget<QSplitter>(cols > 1 ? Qt::Horizontal : Qt::Vertical);
  splitter->setChildrenCollapsible(false);
  AttachWidget(splitter, false);  // the frame's window owns it
  frame_->GetMainWindow()->setCentralWidget(splitter);
  // The slots stay null until CreateView fills them, and they only refer to view windows that the
  // frame owns.
  panes_.assign(static_cast<std::size_t>(rows * cols), nullptr);
  return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, CSize size, CCreateContext* context) {
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  if (!splitter || row < 0 || row >= rows_ || col < 0 || col >= cols_) return FALSE;
  const int index = Index(row, col);
  // A pane can be filled only once.
  if (panes_[static_cast<std::size_t>(index)]) return FALSE;
  CView* view = frame_->CreateViewIn(context, splitter, viewClass);
  if (!view) return FALSE;
  CViewWnd* wnd = frame_->GetViewWnd(view);
  panes_[static_cast<std::size_t>(index)] = wnd;
  // Panes stand in the splitter in their order, whichever is made first.
  int at = 0;
  // Counts the panes already made before this one: with 0 and 2 present, pane 1 goes in at
  // position 1, between them.
  for (int i = 0; i < index; ++i) at += panes_[static_cast<std::size_t>(i)] != nullptr;
  splitter->insertWidget(at, wnd->GetWidget());
  SetInfo(index, cols_ > 1 ? size.cx : size.cy, 0);
  // The first pane made becomes the active view, without notice, as its initial update is still to
  // come.
  if (!frame_->GetActiveView()) frame_->SetActiveView(view, FALSE);
  return TRUE;
}

// Null means a position outside the splitter or a pane that has no view yet.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return nullptr;
  return panes_[static_cast<std::size_t>(Index(row, col))];
}

// Sets size and minimum along the direction of the split. An ideal of zero or less changes only
// the minimum, and a negative minimum counts as zero.
void CSplitterWnd::SetInfo(int index, int ideal, int min) {
  auto* splitter = qobject_cast<QSplitter*>(GetWidget());
  CViewWnd* wnd = index >= 0 && index < static_cast<int>(panes_.size()) ? panes_[static_cast<std::size_t>(index)] : nullptr;
  if (!splitter || !wnd) return;
  QWidget* w = wnd->GetWidget();
  if (cols_ > 1) w->setMinimumWidth(std::max(min, 0));
  else w->setMinimumHeight(std::max(min, 0));
  QList<int> sizes = splitter->sizes();
  const int at = splitter->indexOf(w);
  if (at >= 0 && at < sizes.size() && ideal > 0) {
    sizes[at] = ideal;
    // Qt fits the sizes to the room the splitter has, so the pane may end up with a different size
    // than asked for.
    splitter->setSizes(sizes);
  }
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int min) {
  // Row sizes mean something only when the panes are stacked in one column, where the row is also
  // the pane's index. Side by side the call does nothing, and SetColumnInfo applies instead.
  if (cols_ == 1) SetInfo(row, ideal, min);
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int min) {
  if (cols_ > 1) SetInfo(col, ideal, min);
}

void CSplitterWnd::RecalcLayout() {
  if (GetWidget()) GetWidget()->updateGeometry();
}
