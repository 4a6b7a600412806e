/*
 * Builds the fit editor's child window: the style is fixed before creation, the tool bar is made
 * and docked during it, and closing is passed to the active fit view.
 */
#include "plugins/fit/fitframe.h"

#include "model/framebase.h"
#include "platform/document.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/fitview.h"

IMPLEMENT_DYNCREATE(FitFrame, KRChildFrame)

FitFrame::FitFrame() { m_nMode = fitid::FRAME_KIND_FIT; }

BOOL FitFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | WS_CAPTION | WS_THICKFRAME | FWS_ADDTOTITLE;
  return KRChildFrame::PreCreateWindow(cs);
}

int FitFrame::OnCreate(LPCREATESTRUCT cs) {
  if (KRChildFrame::OnCreate(cs) == -1) return -1;
  PlaceMaximised();
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  // Answering -1 from here makes the creation of the window fail, so the frame never stays open
  // without its tool bar.
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(), fitid::ID_VIEW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(fitid::IDR_FIT_TOOLBAR))
    return -1;
  m_wndToolBar.SetWindowText("Main");
  // The bar and the frame must both allow docking before DockControlBar is called.
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
  return 0;
}

// The close box used to post a command nobody handled, leaving the window unclosable
// by it: it cancels the fit editing instead.
void FitFrame::OnClose() {
  // The base handler is not called, so destroying the window is left to what OnCancel does.
  if (auto* view = dynamic_cast<FitView*>(GetActiveView())) view->OnCancel();
}
