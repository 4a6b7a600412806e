/*
 * Sets up the window around a SlicerView: fixed style, maximised placing and a docked tool bar.
 * Closing is handed to the view as a command, so the close box and the menu's cancel take the same
 * way out.
 */
#include "app/markerui/slicerframe.h"

#include "app/markerui/slicerview.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNCREATE(SlicerFrame, KRChildFrame)

SlicerFrame::SlicerFrame() = default;

// The style is assigned, not added to, so flags set earlier by the caller are dropped.
BOOL SlicerFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | FWS_ADDTOTITLE;
  return KRChildFrame::PreCreateWindow(cs);
}

int SlicerFrame::OnCreate(LPCREATESTRUCT cs) {
  if (KRChildFrame::OnCreate(cs) == -1) return -1;
  PlaceMaximised();
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  // Docking needs both the bar and its buttons. If either fails, the window still opens, without a
  // docked bar.
  if (m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(), IDR_SLICER_BAR) &&
      m_wndToolBar.LoadToolBar(IDR_SLICER_BAR)) {
    m_wndToolBar.SetWindowText("Slicer");
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
  }
  return 0;
}

// The base class is not called, so the window stays until the view acts. Posting lets this handler
// return before the command runs.
void SlicerFrame::OnClose() {
  if (CView* view = GetActiveView())
    if (CWnd* wnd = view->GetViewWnd()) wnd->PostMessage(WM_COMMAND, SlicerView::ID_CANCEL_SLICE, 0);
}

BOOL SlicerFrame::PreTranslateMessage(MSG* msg) {
  // FALSE means not handled here, so the key is still dispatched to the focused window.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) return FALSE;
  return KRChildFrame::PreTranslateMessage(msg);
}
