/*
 * Builds the window around the pattern editor's view and serves it afterwards. OnCreate makes the
 * status dialog, merges the editor's menu into the main window's, creates and docks the bars, and
 * only then loads the saved layout, which DestroyWindow stores. Later the view's prompts, creation
 * mode and focus changes pass through here to the two status bars. Closing the frame does not end
 * the edit by itself: it hands the view a cancel command.
 */
#include "editor/editorframe.h"

#include "editor/editorids.h"
#include "editor/editorview.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "platform/qt/menu.h"
#include "platform/qt/viewwnd.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"

using namespace editorid;

IMPLEMENT_DYNCREATE(CEditorFrame, KRChildFrame)

namespace {

// Whether the menu or one of its popups holds the command: a menu that holds the
// editor's Done has had its items merged (a handle says nothing: a menu destroyed
// and a new one made may share it).
bool HoldsCommand(CMenu* menu, UINT id) {
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    if (CMenu* popup = menu->GetSubMenu(i)) {
      if (HoldsCommand(popup, id)) return true;
    } else if (menu->GetMenuItemID(i) == id) {
      return true;
    }
  }
  return false;
}

// Where a merged popup goes when nothing anchors it: appended to a short menu, else
// as the fifth item.
void PlacePopup(CMenu* destination, int& position, UINT flags, HMENU popup, const char* text) {
  // A position of 0 means that no anchor was found. It stays 0 here, so later entries are placed
  // without an anchor too; an anchored popup moves it on, which keeps the source's order.
  if (position == 0) {
    const int count = destination->GetMenuItemCount();
    if (count >= 1 && count <= 4)
      destination->AppendMenu(flags, reinterpret_cast<UINT_PTR>(popup), text);
    else
      destination->InsertMenu(4, flags | MF_BYPOSITION, reinterpret_cast<UINT_PTR>(popup), text);
    return;
  }
  destination->InsertMenu(static_cast<UINT>(position), flags | MF_BYPOSITION, reinterpret_cast<UINT_PTR>(popup), text);
  ++position;
}

void PlaceItem(CMenu* destination, int& position, UINT flags, UINT id, const char* text) {
  if (position <= 0) {
    destination->AppendMenu(flags, id, text);
    return;
  }
  destination->InsertMenu(static_cast<UINT>(position), flags | MF_BYPOSITION, id, text);
  ++position;
}

// The position of the top-level item of exactly this text, -1 for none.
int FindText(CMenu* menu, const CString& text) {
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString t;
    menu->GetMenuString(static_cast<UINT>(i), t, MF_BYPOSITION);
    if (t == text) return i;
  }
  return -1;
}

}  // namespace

CEditorFrame::CEditorFrame() = default;

CEditorFrame::~CEditorFrame() = default;

// Menus

void CEditorFrame::GetEditMenus(CMenu* mainMenu) {
  // The main menu outlives one editor window, so a second one may find the items already there.
  if (!mainMenu || HoldsCommand(mainMenu, ID_DONE_EDIT)) return;
  CMenu source;
  if (!source.LoadMenu(IDR_EDITOR_MENU)) return;
  MergeMenus(mainMenu, &source);
}

// Copies source into destination entry by entry. An ID_MERGE_ANCHOR item is not copied: its text
// names a destination item, and what follows goes behind that one. If the match is at index 2,
// position becomes 3 and the next two items land at 3 and 4. A popup whose text already exists is
// merged into its namesake, with a position of its own.
void CEditorFrame::MergeMenus(CMenu* destination, CMenu* source) {
  if (!destination || !source) return;
  int position = 0;
  for (int i = 0; i < source->GetMenuItemCount();) {
    CString text;
    source->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    const UINT state = source->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
    if (CMenu* popup = source->GetSubMenu(i)) {
      const int same = FindText(destination, text);
      CMenu* into = same >= 0 ? destination->GetSubMenu(same) : nullptr;
      if (into) {
        MergeMenus(into, popup);
        ++i;
        continue;
      }
      // By the Windows convention a popup's state carries its item count in the high byte, so only
      // the grey and disabled bits are kept. Eight items would give 0x800, the MF_SEPARATOR bit,
      // which is why popups are handled before the separator test.
      PlacePopup(destination, position, MF_POPUP | (state & (MF_GRAYED | MF_DISABLED)), popup->GetSafeHmenu(), text);
      // The popup now belongs to the destination. RemoveMenu detaches it without destroying it, so
      // it survives the source menu. The next entry slides into index i, hence no increment.
      source->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
      continue;
    }
    const UINT id = source->GetMenuItemID(i);
    if (state & MF_SEPARATOR) {
      PlaceItem(destination, position, MF_SEPARATOR, 0, nullptr);
    } else if (id == ID_MERGE_ANCHOR) {
      const int at = FindText(destination, text);
      position = at >= 0 ? at + 1 : 0;
    } else {
      PlaceItem(destination, position, MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), id, text);
    }
    ++i;
  }
}

// Bars

bool CEditorFrame::CreateBar(Bar bar, UINT id, UINT bitmap, const char* title, bool /*adjustable*/) {
  CEditorToolBar& b = m_Bars[bar];
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
  if (!b.CreateEx(this, TBSTYLE_FLAT, style, CRect(), id) || !b.LoadToolBar(bitmap)) return false;
  b.SetWindowText(title);
  b.EnableDocking(CBRS_ALIGN_ANY);
  return true;
}

bool CEditorFrame::CreateMainEditToolBar() { return CreateBar(MAIN, IDW_BAR_MAIN, IDB_BAR_MAIN, "Main"); }
bool CEditorFrame::CreateEditToolBar() { return CreateBar(EDIT, IDW_BAR_EDIT, IDB_BAR_EDIT, "Edit"); }
bool CEditorFrame::CreateSimpleActionsToolBar() {
  return CreateBar(ACTIONS, IDW_BAR_ACTIONS, IDB_BAR_ACTIONS, "Actions");
}
bool CEditorFrame::CreateDigiBar() { return CreateBar(DIGITIZE, IDW_BAR_DIGITIZE, IDB_BAR_DIGITIZE, "Digitize"); }
bool CEditorFrame::CreateAttEditToolBar() {
  return CreateBar(ATTRIBUTES, IDW_BAR_ATTRIBUTES, IDB_BAR_ATTRIBUTES, "Attributes");
}
bool CEditorFrame::CreateCreateEditToolBar() {
  return CreateBar(CREATION, IDW_BAR_CREATION, IDB_BAR_CREATION, "Creation");
}
bool CEditorFrame::CreateFullnessToolBar() {
  return CreateBar(FULLNESS, IDW_BAR_FULLNESS, IDB_BAR_FULLNESS, "Fullness");
}
bool CEditorFrame::CreateTriBar() {
  return CreateBar(TRIANGULATION, IDW_BAR_TRIANGULATION, IDB_BAR_TRIANGULATION, "Triangulation Bar", false);
}

bool CEditorFrame::CreateStatToolBar() {
  if (!m_wndStatToolBar.CreateBar(this)) return false;
  m_wndStatToolBar.SetBarStyle(m_wndStatToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_wndStatToolBar.EnableDocking(CBRS_ALIGN_ANY);
  return true;
}

bool CEditorFrame::CreateStatusTool() {
  if (!m_wndStatDlg.Create(this, IDD_STATUS_DLG, CBRS_BOTTOM, IDD_STATUS_DLG)) return false;
  m_wndStatDlg.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  m_wndStatDlg.OnInitStatusDlg();
  return true;
}

bool CEditorFrame::GetEditToolBars(CToolBarList* list) {
  if (!list) return false;
  bool ok = CreateStatToolBar();
  // The call stands before && ok, so one bar's failure does not keep the others from being
  // created.
  ok = CreateMainEditToolBar() && ok;
  ok = CreateEditToolBar() && ok;
  ok = CreateSimpleActionsToolBar() && ok;
  ok = CreateDigiBar() && ok;
  ok = CreateAttEditToolBar() && ok;
  ok = CreateCreateEditToolBar() && ok;
  ok = CreateFullnessToolBar() && ok;
  ok = CreateTriBar() && ok;
  // This order gives the numbers GetBar takes: 0 is MAIN, 1 is CREATION. A bar without a window is
  // left out, and those after it move up by one.
  for (Bar b : {MAIN, CREATION, ACTIONS, DIGITIZE, EDIT, FULLNESS, TRIANGULATION, ATTRIBUTES})
    if (m_Bars[b].GetSafeHwnd()) list->AddTail(&m_Bars[b]);
  return ok;
}

CEditorToolBar* CEditorFrame::GetBar(int number) {
  POSITION pos = number >= 0 ? m_ToolBars.FindIndex(number) : nullptr;
  return pos ? static_cast<CEditorToolBar*>(m_ToolBars.GetAt(pos)) : nullptr;
}

void CEditorFrame::DockControlBarUnder(CToolBar* bar, CToolBar* reference) {
  if (!bar || !reference) return;
  // The layout is brought up to date first, since the reference bar's rectangle decides the place.
  // One pixel down from it, on the same side of the frame, puts the bar after the reference.
  RecalcLayout();
  CRect rect;
  reference->GetWindowRect(&rect);
  rect.OffsetRect(0, 1);
  DockControlBar(bar, DockBarIdForStyle(reference->GetBarStyle()), &rect);
}

// The status bars

void CEditorFrame::SetStatDlgView(CView* view) {
  m_wndStatDlg.SetView(view);
  m_wndStatToolBar.SetView(view);
}

void CEditorFrame::SetCreationMode(UINT mode) { m_wndStatToolBar.SetMode(static_cast<int>(mode)); }

void CEditorFrame::SetCreationPrompt(const char* text) {
  if (!m_wndStatToolBar.GetSafeHwnd()) return;
  // The prompt in force is saved before it is replaced, so that RestoreCreationPrompt can bring it
  // back.
  m_wndStatToolBar.SavePrompt();
  CString prompt(text ? text : "");
  m_wndStatToolBar.UpdatePrompt(prompt);
}

void CEditorFrame::RestoreCreationPrompt() {
  if (m_wndStatToolBar.GetSafeHwnd()) m_wndStatToolBar.RestorePrompt();
}

CWnd* CEditorFrame::SetFocusToStatToolBar() {
  // Read before the focus moves, so the caller can give it back; it may be null.
  CWnd* old = CWnd::GetFocus();
  if (m_wndStatToolBar.GetSafeHwnd()) m_wndStatToolBar.GetPt2dCtrl()->SetFocus();
  return old;
}

CPt2dEdit* CEditorFrame::GetPt2dCtrl() {
  return m_wndStatToolBar.GetSafeHwnd() ? m_wndStatToolBar.GetPt2dCtrl() : nullptr;
}

void CEditorFrame::ShowStatDlg() {
  if (m_wndStatDlg.GetSafeHwnd() && !m_wndStatDlg.IsWindowVisible()) ShowControlBar(&m_wndStatDlg, TRUE, FALSE);
}

void CEditorFrame::HideStatDlg() {
  if (m_wndStatDlg.GetSafeHwnd() && m_wndStatDlg.IsWindowVisible()) ShowControlBar(&m_wndStatDlg, FALSE, FALSE);
}

void CEditorFrame::SetFocusToStatDlg() {
  ShowStatDlg();
  if (m_wndStatDlg.GetSafeHwnd()) m_wndStatDlg.SetFocus();
}

// The window

CString CEditorFrame::GetDocTitle() const {
  // The window's own title is the input, and OnUpdateFrameTitle writes the result back, so the old
  // suffix has to come off first. "Shirt:Sleeve" is cut to "Shirt" and gets the present name;
  // "Shirt - new" is cut to "Shirt" and gets its mark again, not a second one.
  CString text = GetWindowTextString();
  const int colon = text.Find(':');
  if (colon >= 0) text = text.Left(colon);
  // A new pattern's title already carries its mark: it is put on once.
  const CString mark = " - new";
  if (text.GetLength() >= mark.GetLength() && text.Right(mark.GetLength()) == mark)
    text = text.Left(text.GetLength() - mark.GetLength());
  auto* self = const_cast<CEditorFrame*>(this);
  auto* doc = dynamic_cast<CKestromDocBase*>(self->GetActiveDocument());
  if (text.IsEmpty() && doc) text = doc->GetTitle();
  CString name;
  if (auto* view = dynamic_cast<CEditorView*>(self->GetActiveView())) name = view->m_strPatternName;
  if (name.IsEmpty() && doc && doc->m_pPatternToReplace) name = doc->m_pPatternToReplace->GetName();
  return doc && doc->m_pPatternToReplace ? text + ":" + name : text + " - new";
}

void CEditorFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!addToTitle) return;
  const CString title = GetDocTitle();
  // An unchanged title is not set again, as this runs on each title update.
  if (title != GetWindowTextString()) SetWindowText(title);
}

BOOL CEditorFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The style is assigned, not added to, so the frame has no system menu or minimize box whatever
  // the caller passed.
  cs.style = WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | FWS_ADDTOTITLE;
  return KRChildFrame::PreCreateWindow(cs);
}

int CEditorFrame::OnCreate(LPCREATESTRUCT cs) {
  if (KRChildFrame::OnCreate(cs) == -1) return -1;
  PlaceMaximised();

  CreateStatusTool();
  if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) GetEditMenus(main->GetMenu());
  GetEditToolBars(&m_ToolBars);
  EnableDocking(CBRS_ALIGN_ANY);

  // The order matters from here on: a bar placed against another needs that one docked already, as
  // DIGITIZE needs ACTIONS and ACTIONS needs EDIT.
  DockControlBar(&m_Bars[MAIN], AFX_IDW_DOCKBAR_TOP);
  // Two rows: at 1280 pixels one would hide the last bars behind their arrows.
  DockControlBarInNewRow(&m_Bars[EDIT], AFX_IDW_DOCKBAR_TOP);
  DockControlBarLeftOf(&m_Bars[ACTIONS], &m_Bars[EDIT]);
  DockControlBarLeftOf(&m_Bars[DIGITIZE], &m_Bars[ACTIONS]);
  DockControlBarLeftOf(&m_Bars[ATTRIBUTES], &m_Bars[MAIN]);
  DockControlBarLeftOf(&m_wndStatToolBar, &m_Bars[ATTRIBUTES]);
  DockControlBarLeftOf(&m_Bars[TRIANGULATION], &m_wndStatToolBar);
  DockControlBar(&m_Bars[CREATION], AFX_IDW_DOCKBAR_LEFT);
  DockControlBarUnder(&m_Bars[FULLNESS], &m_Bars[CREATION]);
  if (m_wndStatDlg.GetSafeHwnd()) DockControlBar(&m_wndStatDlg, AFX_IDW_DOCKBAR_BOTTOM);

  // Loaded after the default docking, so that a saved layout overrides it.
  if (!m_ToolBars.IsEmpty()) LoadBarState(kBarState);
  // Comes last because the loaded state may show the dialog; the editor starts with it hidden.
  HideStatDlg();
  return 0;
}

// The base class is not called, so the frame stays until the view has dealt with the cancel
// command. Posting lets this handler return before that happens. Without a view nothing is done.
void CEditorFrame::OnClose() {
  if (CView* view = GetActiveView())
    if (CWnd* wnd = view->GetViewWnd()) wnd->PostMessage(WM_COMMAND, ID_CANCEL_EDIT, 0);
}

BOOL CEditorFrame::DestroyWindow() {
  // Saved while the bars still exist; a frame without a widget has no layout to save.
  if (GetWidget()) SaveBarState(kBarState);
  return KRChildFrame::DestroyWindow();
}

BOOL CEditorFrame::PreTranslateMessage(MSG* msg) {
  // The application sees each message first, and a TRUE from it ends the handling here.
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(ID_PRETRANSLATE, CN_COMMAND, msg, nullptr)) return TRUE;
  // The function keys make tools while the view has the focus: the main frame's keys
  // for them (Export, Import) are not the editor's.
  if (msg->message == WM_KEYDOWN && msg->wParam >= VK_F1 && msg->wParam <= VK_F1 + 8 &&
      GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0)
    if (auto* view = dynamic_cast<CEditorView*>(GetActiveView()); view && CWnd::GetFocus() == view->GetViewWnd()) {
      // Reached for F1 to F9 with Ctrl and Alt up, GetKeyState being negative for a held key. The
      // high word of lParam holds the key flags: 0x003B0001 passes 0x3B. Returning TRUE keeps the
      // key from the main frame.
      view->OnKeyDown(static_cast<UINT>(msg->wParam), 1, static_cast<UINT>(HIWORD(msg->lParam)));
      return TRUE;
    }
  return KRChildFrame::PreTranslateMessage(msg);
}
