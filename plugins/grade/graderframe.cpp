/*
 * Builds the grader's window and its bars, and lets the user show or hide them. OnCreate makes the
 * main tool bar and three dialog bars and docks them around the view; two of the dialog bars put a
 * tree or a list over one of their controls as they start up. The view later reaches those
 * controls through the frame's members, so they must exist before its first update. The View
 * commands and their check marks share one lookup from command id to bar.
 */
#include "plugins/grade/graderframe.h"

#include <QTreeWidget>

#include "plugins/grade/gradeids.h"
#include "plugins/grade/gradelists.h"

using namespace gradeid;

namespace {

// Tall enough for a library's patterns and a size run without scrolling.
constexpr int kTreeHeight = 260;
constexpr int kListHeight = 140;

}  // namespace

IMPLEMENT_DYNAMIC(GRLDlgBar, CInitDialogBar)
IMPLEMENT_DYNAMIC(GRLibDlgBar, CInitDialogBar)
IMPLEMENT_DYNAMIC(GRSizesDlgBar, CInitDialogBar)
IMPLEMENT_DYNCREATE(GraderFrame, KRChildFrame)

BOOL GRLDlgBar::OnInitDialogBar() {
  if (!CInitDialogBar::OnInitDialogBar()) return FALSE;
  // GetTree is asked only after CreateOver has succeeded; a failure at either step returns FALSE.
  if (!m_Tree.CreateOver(this, IDC_TREE)) return FALSE;
  ShowRows(m_Tree.GetTree(), kTreeHeight);
  return TRUE;
}

GRSizesDlgBar::GRSizesDlgBar() : m_SizesList(true, false) {}

BOOL GRSizesDlgBar::OnInitDialogBar() {
  if (!CInitDialogBar::OnInitDialogBar()) return FALSE;
  if (!m_SizesList.CreateOver(this, IDC_LIST)) return FALSE;
  m_SizesList.InitUpdate();
  ShowRows(m_SizesList.GetList(), kListHeight);
  return TRUE;
}

BEGIN_MESSAGE_MAP(GraderFrame, KRChildFrame)
  ON_COMMAND_RANGE(ID_VIEW_LIB_BAR, ID_VIEW_RULES_BAR, OnViewBar)
  ON_COMMAND_RANGE(ID_VIEW_MAIN_BAR, ID_VIEW_MAIN_BAR, OnViewBar)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_LIB_BAR, ID_VIEW_RULES_BAR, OnUpdateViewBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_MAIN_BAR, OnUpdateViewBar)
END_MESSAGE_MAP()

GraderFrame::GraderFrame() { m_nMode = kFrameKind; }

BOOL GraderFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The style must be in place before the base call, which receives the same structure.
  cs.style = 0x51C48000;
  return KRChildFrame::PreCreateWindow(cs);
}

int GraderFrame::OnCreate(LPCREATESTRUCT cs) {
  if (KRChildFrame::OnCreate(cs) == -1) return -1;
  // Shown maximised in the main window, as the style asks.
  PlaceMaximised();
  // A missing main bar is only missing; a missing dialog bar fails the window.
  if (m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, 0x50002800, CRect(), 0xE800) && m_wndToolBar.LoadToolBar(IDR_GRADER_BAR)) {
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.SetWindowText("Main");
  }
  // The tests run in order and stop at the first bar that fails; -1 then tells the framework that
  // the window could not be created.
  if (!m_wndGradeRules.Create(this, IDD_GRADE_RULES_BAR, CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_ALIGN_RIGHT, IDD_GRADE_RULES_BAR) ||
      !m_wndLibrary.Create(this, IDD_LIBRARY_BAR, CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_ALIGN_RIGHT, IDD_LIBRARY_BAR) ||
      !m_wndSizes.Create(this, IDD_SIZES_BAR, CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_ALIGN_RIGHT, IDD_SIZES_BAR))
    return -1;
  m_wndGradeRules.SetWindowText("Grade Rules");
  m_wndSizes.SetWindowText("Sizes");
  m_wndLibrary.SetWindowText("Library");
  for (CControlBar* bar : {static_cast<CControlBar*>(&m_wndGradeRules), static_cast<CControlBar*>(&m_wndLibrary),
                           static_cast<CControlBar*>(&m_wndSizes)})
    bar->EnableDocking(CBRS_ALIGN_RIGHT);
  EnableDocking(CBRS_ALIGN_ANY);
  if (m_wndToolBar.GetSafeHwnd()) DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
  DockControlBar(&m_wndLibrary, AFX_IDW_DOCKBAR_RIGHT);
  // Stacked under the library bar, on its dock side.
  for (CControlBar* bar : {static_cast<CControlBar*>(&m_wndGradeRules), static_cast<CControlBar*>(&m_wndSizes)}) {
    // The library bar's rectangle is current only once the layout has run, so it is worked out
    // again before each bar is docked. One pixel further down, the rectangle lands the new bar
    // past the library bar's own start.
    RecalcLayout();
    CRect rect;
    m_wndLibrary.GetWindowRect(&rect);
    rect.OffsetRect(0, 1);
    DockControlBar(bar, DockBarIdForStyle(m_wndLibrary.GetBarStyle()), &rect);
  }
  return 0;
}

void GraderFrame::OnClose() {
  if (CView* view = GetActiveView())
    if (CWnd* wnd = view->GetViewWnd()) wnd->PostMessage(WM_COMMAND, ID_GRADER_CLOSE, 0);
}

// Null stands for an unknown id and for a main bar that has no window. Both callers test for it:
// the command then does nothing and its menu item is greyed and unchecked.
CControlBar* GraderFrame::BarOf(UINT id) {
  switch (id) {
    case ID_VIEW_LIB_BAR: return &m_wndLibrary;
    case ID_VIEW_SIZES_BAR: return &m_wndSizes;
    case ID_VIEW_RULES_BAR: return &m_wndGradeRules;
    case ID_VIEW_MAIN_BAR: return m_wndToolBar.GetSafeHwnd() ? &m_wndToolBar : nullptr;
    default: return nullptr;
  }
}

// The FALSE asks for the change at once, not at the next idle layout.
void GraderFrame::OnViewBar(UINT id) {
  if (CControlBar* bar = BarOf(id)) ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

void GraderFrame::OnUpdateViewBar(CCmdUI* ui) {
  CControlBar* bar = BarOf(ui->m_nID);
  ui->Enable(bar != nullptr);
  ui->SetCheck(bar && bar->IsWindowVisible() ? 1 : 0);
}
