/*
 * Passes a child frame's menu messages to its parent, chooses the menu for a child that becomes
 * active, docks one tool bar beside another and asks an open print preview to close. Menu
 * selections depend on one flag shared by the child frames.
 */
#include "model/framebase.h"

IMPLEMENT_DYNCREATE(KRChildFrame, CCmdTarget)

namespace {
// Whether the last OnMenuSelect of any child frame had a menu: one for the process,
// since the closing notification may reach another frame than the selection did.
bool lastSelectHadMenu = false;
}  // namespace

bool CMainFrameBase::ClosePrintPreviewIfOpen() {
  void* preview = FindPrintPreview();
  if (!preview) return false;
  // The close command is posted, so the preview can still be open when true is returned.
  PostMessageTo(preview, WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
  return true;
}

void KRChildFrame::OnUpdateFrameMenu(BOOL activate, CWnd* /*activateWnd*/, HMENU alternative) {
  if (!activate) return;
  HMENU menu = alternative;
  if (!menu) menu = GetActiveDocumentMenu();
  if (!menu) menu = m_hMenuShared;
  if (menu) InstallMenu(menu);
}

void KRChildFrame::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) {
  PostToParent(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
               MakeLParam(static_cast<WORD>(index), static_cast<WORD>(sysMenu ? 1 : 0)));
}

void KRChildFrame::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
  // A call without a menu is forwarded only directly after one that had a menu: menu, null, null
  // gives two posts.
  if (menu || lastSelectHadMenu)
    PostToParent(WM_MENUSELECT, MakeWParam(static_cast<WORD>(item), static_cast<WORD>(flags)),
                 reinterpret_cast<LPARAM>(menu));
  lastSelectHadMenu = menu != nullptr;
}

void KRChildFrame::OnActivateApp(BOOL active, DWORD /*task*/) { m_bAppActive = active; }

UINT KRChildFrame::DockBarIdForStyle(DWORD style) {
  if (style & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (style & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (style & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (style & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return 0;
}

void KRChildFrame::DockControlBarLeftOf(CToolBar* bar, CToolBar* leftBar) {
  if (!bar || !leftBar) return;
  // The layout is brought up to date first, since the rectangle read next goes into the docking
  // call.
  RecalcLayout();
  CRect rect = GetBarWindowRect(leftBar);
  rect.OffsetRect(1, 0);
  DockControlBar(bar, DockBarIdForStyle(GetBarStyle(leftBar)), rect);
}
