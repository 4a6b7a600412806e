/*
 * Passes what happens in a child frame on to the main frame: its menu, its menu messages and the
 * docking of its tool bars. Menu messages are handled by the child first and then posted, so the
 * main frame sees them after the current handler has returned. WM_ACTIVATEAPP only records in
 * m_bAppActive whether the application is active, which MouseActivateAnswer reads later.
 */
#include "controls/framebases.h"

#include "platform/document.h"
#include "platform/qt/controlbar.h"

IMPLEMENT_DYNAMIC(CMainFrameBase, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(KRChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(KRChildFrame, CMDIChildWnd)
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateAppMessage)
END_MESSAGE_MAP()

namespace {
// Whether the last OnMenuSelect of any child frame had a menu: one for the process,
// since the closing notification may reach another frame than the selection did.
bool lastSelectHadMenu = false;
}  // namespace

// CMainFrameBase

CMainFrameBase::CMainFrameBase() = default;

void CMainFrameBase::UpdateCurrentLocation(const point2d& location) {
  // The mouse may move before the status bar has been created; such a position is dropped.
  if (m_wndStatusBar.GetWidget()) m_wndStatusBar.UpdateCurrentLocation(location);
}

bool CMainFrameBase::ClosePrintPreviewIfOpen() { return false; }

// KRChildFrame

KRChildFrame::KRChildFrame() = default;

void KRChildFrame::PlaceMaximised() {
  WINDOWPLACEMENT wp;
  wp.flags = 1;
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.ptMinPosition = POINT{-1, -1};
  wp.ptMaxPosition = POINT{-4, -4};
  wp.rcNormalPosition = CRect(-4, -4, 600, 440);
  SetWindowPlacement(&wp);
}

void KRChildFrame::OnUpdateFrameMenu(BOOL activate, CWnd*, HMENU alternative) {
  if (!activate) return;
  HMENU menu = alternative;
  if (!menu)
    if (CDocument* doc = GetActiveDocument()) menu = doc->GetDefaultMenu();
  if (!menu) menu = m_hMenuShared;
  if (!menu || !GetMDIFrame()) return;
  if (CMenu* m = CMenu::FromHandle(menu)) GetMDIFrame()->SetMenu(m);
}

void KRChildFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CMDIChildWnd::OnInitMenuPopup(popup, index, sysMenu);
  // The parameters are packed as Windows packs them for this message: the pop-up's index in the
  // low word, the system menu flag in the high word.
  if (CWnd* parent = GetMDIFrame())
    parent->PostMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup ? popup->GetSafeHmenu() : nullptr),
                        MakeLParam(static_cast<WORD>(index), static_cast<WORD>(sysMenu ? 1 : 0)));
}

void KRChildFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
  CMDIChildWnd::OnMenuSelect(item, flags, menu);
  // A selection with a menu is posted and sets the flag; the first one without a menu is still
  // posted and clears it; a second one without a menu is not. The flag must therefore be updated
  // after this test.
  if (menu || lastSelectHadMenu)
    if (CWnd* parent = GetMDIFrame())
      parent->PostMessage(WM_MENUSELECT, MakeWParam(static_cast<WORD>(item), static_cast<WORD>(flags)),
                          reinterpret_cast<LPARAM>(menu));
  lastSelectHadMenu = menu != nullptr;
}

void KRChildFrame::OnActivateApp(BOOL active, DWORD) { m_bAppActive = active; }

LRESULT KRChildFrame::OnActivateAppMessage(WPARAM wParam, LPARAM lParam) {
  OnActivateApp(wParam ? TRUE : FALSE, static_cast<DWORD>(lParam));
  return 0;
}

void KRChildFrame::DockControlBarLeftOf(CToolBar* bar, CToolBar* leftBar) {
  if (!bar || !leftBar) return;
  // The layout is brought up to date first, since the rectangle read next is leftBar's actual
  // place on the screen. Moved one pixel to the right, it still overlaps leftBar, so the new bar
  // is placed in the same row, after it.
  RecalcLayout();
  CRect rect;
  leftBar->GetWindowRect(&rect);
  rect.OffsetRect(1, 0);
  DockControlBar(bar, DockBarIdForStyle(leftBar->GetBarStyle()), &rect);
}
