/*
 * Builds the child window that stacks the pattern strip over the table, with a ruler bar below,
 * and paints its own caption. OnCreateClient creates the panes, links their undo histories and
 * registers the table for drops. Messages enter through WindowProc, where subclass hooks see them
 * before the frame. WM_PAINT_CAPTION draws from the document's current material and records the
 * result in m_strShown and m_crShown, which the idle update compares to decide on a repaint. For a
 * frame without views, m_pDoc keeps the document, and DestroyWindow uses it to close that document
 * with its last window.
 */
#include "app/views/tableframe.h"

#include <QApplication>
#include <QFontInfo>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdint>

#include "app/appids.h"
#include "app/kestromdoc.h"
#include "app/quillomar.h"
#include "app/views/kestromview.h"
#include "app/views/materialview.h"
#include "app/views/syscolors.h"
#include "app/views/tabledrop.h"
#include "controls/framebases.h"
#include "model/material.h"
#include "platform/qt/menu.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/strings.h"

IMPLEMENT_DYNCREATE(CTableChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CTableChildFrame, CMDIChildWnd)
  ON_MESSAGE(WM_PAINT_CAPTION, OnPaintCaption)
  ON_COMMAND_EX(IDW_RULER_BAR, OnRulerBar)
  ON_UPDATE_COMMAND_UI(IDW_RULER_BAR, OnUpdateRulerBar)
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_NO_MATERIAL_SEPARATOR = 57676;  // " - "

// Whether a menu was being tracked at the last selection, for every table frame.
bool menuTracking = false;


// Gives null when the pane is not a view window, as when its view class is not built in, so
// callers must test the result.
CView* PaneView(CSplitterWnd& splitter, int row) {
  auto* wnd = dynamic_cast<CViewWnd*>(splitter.GetPane(row, 0));
  return wnd ? wnd->GetView() : nullptr;
}

}  // namespace


CTableChildFrame::CTableChildFrame() = default;

CTableChildFrame::~CTableChildFrame() = default;

BOOL CTableChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  CQuillomarApp* app = CQuillomarApp::Get();
  // A running application's own flag wins over the saved setting; without either the frame opens
  // maximized. The style has to be set before the base class call uses it.
  if (app ? app->m_bMDIMaximized : GetProfileInt("WindowSettings", "MDIMax", 1) != 0) cs.style |= WS_MAXIMIZE;
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CTableChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  m_pDoc = context ? dynamic_cast<CKestromDoc*>(context->m_pCurrentDoc) : nullptr;
  EnableDocking(CBRS_ALIGN_ANY);
  if (!m_wndRulerBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP | CBRS_HIDE_INPLACE,
                            IDW_RULER_BAR))
    return FALSE;
  m_wndRulerBar.SetBorders(0, 0, 0, 0);
  // Read back from what DestroyWindow saved, so a new frame starts with the ruler state of the
  // frame destroyed last.
  m_bRulerVisible = GetProfileInt("Layout", "Ruler", 1) != 0;
  ShowControlBar(&m_wndRulerBar, m_bRulerVisible, FALSE);

  m_CaptionPainter.Install(this, WM_PAINT_CAPTION);

  // The table view of the template below, the pattern strip above; what is not built
  // in is left out.
  const CRuntimeClass* tableView = context ? context->m_pNewViewClass : nullptr;
  // Looked up by name, so this file needs no fixed link to the strip's runtime class; a null
  // result leaves the upper pane out.
  const CRuntimeClass* stripView = CRuntimeClass::FromName("CKestromView");
  if (tableView || stripView) {
    if (!m_wndSplitter.CreateStatic(this, 2, 1)) return FALSE;
    CRect client;
    GetClientRect(&client);
    const CSize pane(client.Width(), client.Height() / 2);
    if (tableView && !m_wndSplitter.CreateView(1, 0, tableView, pane, context)) return FALSE;
    if (stripView && !m_wndSplitter.CreateView(0, 0, stripView, pane, context)) return FALSE;
    RecalcLayout();
    // The strip is made the active view, so commands and GetActiveDocument go through it at first.
    if (CView* strip = PaneView(m_wndSplitter, 0)) SetActiveView(strip, FALSE);
    CView* strip = PaneView(m_wndSplitter, 0);
    CView* table = PaneView(m_wndSplitter, 1);
    auto* stripPane = dynamic_cast<CKestromView*>(strip);
    auto* tablePane = dynamic_cast<MaterialView*>(table);
    // One undo history for both panes; the strip holds it first.
    if (stripPane && tablePane) stripPane->m_TaskManager.Synchronize(&tablePane->m_TaskManager);
    if (tablePane && !TableDropTarget::Register(*tablePane)) return FALSE;
  }
  // The views know their document; a frame without any keeps it itself.
  if (!GetViews().empty()) m_pDoc = nullptr;
  else if (m_pDoc) m_pDoc->AddFrame(this);
  return TRUE;
}

// Hooks get each message first, and one that they handle goes no further. What they leave goes on
// to the frame, ending in DefWindowProc below.
LRESULT CTableChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CSubclassWnd::Dispatch(this, message, wParam, lParam, result)) return result;
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

LRESULT CTableChildFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      // The base class is named on purpose: this class's SetWindowText sends WM_SETTEXT, so
      // calling it here would recurse without end.
      CMDIChildWnd::SetWindowText(reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_NCACTIVATE:
      return TRUE;
    // These messages matter to the hooks, which have already seen them in WindowProc, so they stop
    // here instead of reaching the base class.
    case WM_NCPAINT:
    case WM_NCDESTROY:
    case WM_SYSCOLORCHANGE:
    case WM_WININICHANGE:
      return 0;
    default:
      return CMDIChildWnd::DefWindowProc(message, wParam, lParam);
  }
}

// Sent as a message instead of set directly, so that the hooks learn of a new title. Null becomes
// an empty text.
void CTableChildFrame::SetWindowText(const char* text) {
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

CDocument* CTableChildFrame::GetActiveDocument() {
  CDocument* doc = CMDIChildWnd::GetActiveDocument();
  return doc ? doc : m_pDoc;
}

CKestromDoc* CTableChildFrame::GetDocument() { return dynamic_cast<CKestromDoc*>(GetActiveDocument()); }

BOOL CTableChildFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // Without a view the document is next on the route, as it would be behind its view.
  if (!GetActiveView() && m_pDoc && m_pDoc->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

void CTableChildFrame::OnClose() {
  // The handle is taken before closing and looked up again afterwards. From there on the code uses
  // locals only, since members may no longer exist.
  const HWND main = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : HWND{};
  // The frame may be gone after this.
  CMDIChildWnd::OnClose();
  if (auto* frame = dynamic_cast<CMainFrameBase*>(CWnd::FromHandle(main))) {
    CKRStatusBar& bar = frame->m_wndStatusBar;
    if (!bar.GetWidget()) return;
    bar.SetPatternName("No Selection");
    point2d zero;
    bar.SetNestLength(&zero);
    bar.SetEfficiency(0, 1);
    frame->UpdateCurrentLocation(point2d(0, 0));
  }
}

BOOL CTableChildFrame::DestroyWindow() {
  // Null for a frame with views, because OnCreateClient cleared the member; then neither
  // RemoveFrame nor the closing below applies.
  CKestromDoc* doc = m_pDoc;
  m_pDoc = nullptr;
  // Must come before the HasFrames() test, or this frame would count itself and the document would
  // not be closed with it.
  if (doc) doc->RemoveFrame(this);
  WriteProfileInt("Layout", "Ruler", m_bRulerVisible ? 1 : 0);
  m_pCaptionFont.reset();
  m_pTitleFont.reset();
  // The last window of a document made by a template takes it along (not while the
  // document is closing itself: it clears its auto-delete flag meanwhile). Decided
  // now: a document with views closes by itself when they go, and is gone after.
  const bool close = doc && doc->m_bAutoDelete && doc->GetViewCount() == 0 && !doc->HasFrames();
  const BOOL destroyed = CMDIChildWnd::DestroyWindow();
  // Done after the window is destroyed, from the local pointer, as m_pDoc is already cleared.
  if (close) doc->OnCloseDocument();
  return destroyed;
}

void CTableChildFrame::PostNcDestroy() {
  // The hooks let go before the object goes.
  WindowProc(WM_NCDESTROY, 0, 0);
  CMDIChildWnd::PostNcDestroy();
}

// Menus

void CTableChildFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CMDIChildWnd::OnInitMenuPopup(popup, index, sysMenu);
  // The main window is told as well, by a posted message that it handles after this one. The low
  // word of lParam is the index and the high word the system menu flag: index 2 of a system menu
  // gives 0x10002.
  if (CWnd* main = AfxGetMainWnd(); main && popup)
    main->PostMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                      static_cast<LPARAM>((index & 0xFFFF) | ((sysMenu ? 1u : 0u) << 16)));
}

void CTableChildFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
  CMDIChildWnd::OnMenuSelect(item, flags, menu);
  // A closing menu comes as flags 0xFFFF without a menu.
  const bool tracking = !(flags == 0xFFFF && menu == nullptr);
  // The first closing message after a selection is passed on, so the main window learns that the
  // menu has gone; further closing messages are dropped. Select, close, close therefore posts two
  // messages. The flag is shared because the closing message may reach another table frame.
  if (tracking || menuTracking)
    if (CWnd* main = AfxGetMainWnd())
      main->PostMessage(WM_MENUSELECT, static_cast<WPARAM>((item & 0xFFFF) | ((flags & 0xFFFF) << 16)),
                        reinterpret_cast<LPARAM>(menu));
  menuTracking = tracking;
}

void CTableChildFrame::OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU alternative) {
  CMDIChildWnd::OnUpdateFrameMenu(activate, activateWnd, alternative);
  // On deactivation there is nothing to add; the menu is handed over only when this frame becomes
  // active.
  if (!activate) return;
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (CQuillomarApp* app = CQuillomarApp::Get(); app && main && main->GetMenu())
    app->m_DllFuncs.GetPatMenus(main->GetMenu());
}

void CTableChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
  CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  // Gives the hooks the new activation state; DefWindowProc then merely answers TRUE.
  SendMessage(WM_NCACTIVATE, activate ? 1 : 0, 0);
}

// The ruler

BOOL CTableChildFrame::OnRulerBar(UINT) {
  // Toggles from what the bar shows, not from the stored flag, so the two agree again even if the
  // bar was hidden some other way. DestroyWindow saves the flag.
  m_bRulerVisible = !m_wndRulerBar.IsVisible();
  ShowControlBar(&m_wndRulerBar, m_bRulerVisible, FALSE);
  return TRUE;
}

void CTableChildFrame::OnUpdateRulerBar(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_wndRulerBar.IsVisible() ? 1 : 0);
}

// The caption

CString CTableChildFrame::GetCaptionText() {
  // Gives an empty text without a document, and the window text with a separator when no material
  // is current. Painting and the idle check both call this, so they compare like with like.
  CKestromDoc* doc = GetDocument();
  if (!doc) return CString();
  const CString text = GetWindowTextString();
  const Material* m = doc->m_Project.GetCurMaterial();
  if (!m) return text + LoadStringRes(IDS_NO_MATERIAL_SEPARATOR);
  // The number of the table shown: an index out of range shows the last one.
  int table = m->GetCurTableIndex();
  // With 3 tables, an index of 0 or 5 shows table 3; without tables the number shown is 0.
  if (table < 1 || table > m->GetNumTables()) table = m->GetNumTables();
  CString caption;
  caption.Format("%s : material %s, table %d", text.c_str(), m->m_Name.c_str(), table);
  return caption;
}

void CTableChildFrame::MakeFonts() {
  if (m_pCaptionFont && m_pTitleFont) return;
  const QFont font = QApplication::font("QMdiSubWindowTitleBar");
  // QFontInfo gives the real pixel size even for a font set in points. A negative height asks for
  // character height, so 12 pixels becomes -12, and the minimum of 1 avoids 0, which would mean a
  // default size.
  const int height = -std::max(1, QFontInfo(font).pixelSize());
  const QByteArray face = font.family().toLatin1();
  m_pCaptionFont = std::make_unique<CFont>();
  m_pCaptionFont->CreateFont(height, 0, 0, 0, font.bold() ? FW_BOLD : FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                             DEFAULT_QUALITY, 0, face.constData());
  m_pTitleFont = std::make_unique<CFont>();
  m_pTitleFont->CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, 0, "Book Antiqua");
}

// A null lParam asks for the cached fonts to be dropped; otherwise it points to a PAINTCAP, and
// wParam says whether the frame is active. Requests without a device context or with an empty area
// draw nothing and leave the recorded state alone.
LRESULT CTableChildFrame::OnPaintCaption(WPARAM active, LPARAM lParam) {
  if (!lParam) {
    // The desktop's colours or fonts changed: made again at the next paint.
    m_pCaptionFont.reset();
    m_pTitleFont.reset();
    return 0;
  }
  const auto* request = reinterpret_cast<const PAINTCAP*>(lParam);
  if (!request->m_pDC || request->m_nWidth <= 0 || request->m_nHeight <= 0) return 0;
  CDC& dc = *request->m_pDC;
  const int width = request->m_nWidth, height = request->m_nHeight;
  MakeFonts();

  CKestromDoc* doc = GetDocument();
  const Material* m = doc ? doc->m_Project.GetCurMaterial() : nullptr;
  if (active) {
    // The active caption takes the material's colour, or the desktop's when there is none. The
    // inactive one is a flat desktop colour, whatever the material.
    const COLORREF base = m ? m->GetColor() : GetSysColor(COLOR_ACTIVECAPTION);
    for (const CaptionStrip& s : CaptionGradient(width, base)) {
      const CRect r(s.x, 0, s.x + s.width, height);
      dc.FillSolidRect(&r, s.color);
    }
  } else {
    const CRect r(0, 0, width, height);
    dc.FillSolidRect(&r, GetSysColor(COLOR_INACTIVECAPTION));
  }

  const CaptionParts parts = m_CaptionPainter.GetParts(width, height);
  int x = parts.textLeft;
  const int right = parts.textRight;
  CFont* oldFont = dc.GetCurrentFont();
  dc.SetBkMode(TRANSPARENT);
  // Draws at x and moves x on by the width drawn, so the second call continues after the first.
  // Text is cut to the room left before textRight and centred in height: 16 pixels of text in a
  // caption of 24 start at 4.
  auto draw = [&](const CString& text) {
    const CString shown = FitWithEllipsis(dc, text, right - x);
    const CSize size = dc.GetTextExtent(shown.c_str(), shown.GetLength());
    dc.TextOut(x, (height - size.cy) / 2, shown.c_str());
    x += size.cx;
  };
  dc.SelectObject(m_pTitleFont.get());
  dc.SetTextColor(RGB(255, 255, 255));
  draw(m_strTitle + " ");
  const CString text = GetCaptionText();
  // Skipped when the title has used up the room, so that FitWithEllipsis is not given a width of
  // zero or less.
  if (x < right && !text.IsEmpty()) {
    dc.SelectObject(m_pCaptionFont.get());
    dc.SetTextColor(active ? ActiveCaptionTextColor(GetSysColor(COLOR_CAPTIONTEXT))
                           : GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    draw(text);
  }
  // The device context is the caller's, so it must not keep a font that this frame may delete
  // later.
  if (oldFont) dc.SelectObject(oldFont);
  // Recorded for OnIdleUpdateCmdUI. No material is stored as colour 0, and the idle check must use
  // the same value or it would repaint at every idle.
  m_strShown = text;
  m_crShown = m ? m->GetColor() : 0;
  return 0;
}

// Finds changes by comparing at idle time, so code that renames a material, recolours it or
// switches tables need not notify the caption.
void CTableChildFrame::OnIdleUpdateCmdUI() {
  CMDIChildWnd::OnIdleUpdateCmdUI();
  CKestromDoc* doc = GetDocument();
  const Material* m = doc ? doc->m_Project.GetCurMaterial() : nullptr;
  const COLORREF colour = m ? m->GetColor() : 0;
  const CString text = GetCaptionText();
  if (colour == m_crShown && text == m_strShown) return;
  // Stored before painting, so the same change does not ask for another repaint at the next idle
  // even if nothing could be drawn now.
  m_strShown = text;
  m_crShown = colour;
  m_CaptionPainter.PaintCaption();
}
