/*
 * Runs the window in which working copies of marker patterns are arranged, edited, printed and
 * then accepted or dropped. Mouse and key events go to the current tool, which starts tasks on the
 * view's task manager; work that draws is bracketed by PreEvents and PostEvents. The patterns sit
 * in the view's own project but belong to the document, while labels and saved views belong to
 * this window until they are handed over. Done and Cancel only record the outcome and close the
 * frame. The destructor then reports it to the marker views.
 */
#include "plugins/fit/fitview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/confirmdlgs.h"
#include "controls/framebases.h"
#include "controls/krstatusbar.h"
#include "entities/entity.h"
#include "entities/etext.h"
#include "model/appbase.h"
#include "model/cmdmanager.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/placedbox.h"
#include "model/project.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/fitlabelpattern.h"
#include "plugins/fit/fitpattern.h"
#include "plugins/fit/fitselecttool.h"
#include "plugins/fit/notchruler.h"
#include "plugins/fit/tefitnewtext.h"
#include "plugins/fit/tetextdelete.h"
#include "plugins/fit/tetextedit.h"
#include "plugins/fit/tpfiteditpattern.h"
#include "plugins/fit/tplabeldelete.h"
#include "plugins/fit/tplabeledit.h"
#include "plugins/fit/tplabelinsert.h"

using namespace fitid;

IMPLEMENT_DYNCREATE(FitView, CProjectView)

BEGIN_MESSAGE_MAP(FitView, CProjectView)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
  ON_COMMAND(ID_FIT_DONE, OnDone)
  ON_UPDATE_COMMAND_UI(ID_FIT_DONE, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_FIT_CANCEL, OnCancel)
  ON_UPDATE_COMMAND_UI(ID_FIT_CANCEL, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_SHOW_SEAMS, OnShowSeams)
  ON_UPDATE_COMMAND_UI(ID_SHOW_SEAMS, OnUpdateShowSeams)
  ON_COMMAND(ID_CONFIRM_CANCEL, OnConfirmCancel)
  ON_UPDATE_COMMAND_UI(ID_CONFIRM_CANCEL, OnUpdateConfirmCancel)
  ON_COMMAND(ID_ZOOM_ALL, OnZoomAll)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_ALL, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_SAVE_AS_PATTERN, OnSaveAsPattern)
  ON_UPDATE_COMMAND_UI(ID_SAVE_AS_PATTERN, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(1263, OnUpdatePanePattern)
  ON_UPDATE_COMMAND_UI(1251, OnUpdatePaneLength)
  ON_COMMAND(ID_EDIT_PATTERN, OnEditPat)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PATTERN, OnUpdateAlwaysEnabled)
  ON_MESSAGE(WM_EDITOR_CLOSED, OnEditorClosed)
  ON_COMMAND(ID_NEW_LABEL, OnNewLabel)
  ON_COMMAND(ID_EDIT_LABEL, OnEditLabel)
  ON_COMMAND(ID_DELETE_LABEL, OnDeleteLabel)
  ON_COMMAND(ID_ADD_TEXT, OnAddText)
  ON_COMMAND(ID_DELETE_TEXT, OnDeleteText)
  ON_COMMAND(ID_EDIT_TEXT, OnEditText)
END_MESSAGE_MAP()

namespace {

// The share of the window Zoom All fills.
constexpr double kFitZoomShare = 0.85;
// Pixels scrolled per wheel event, whatever the size of the wheel's delta.
constexpr int kFitWheelStep = 7;

CCommandManagerContainer* FitContainer() {
  CKestromAppBase* app = CKestromAppBase::Get();
  return app ? &app->m_CmdManagers : nullptr;
}

}  // namespace

// The base class works through m_pProject, which is made to point at the view's own project, so
// both names mean one object. The transform created here is deleted in the destructor. Asking
// before Cancel is on unless the profile says otherwise.
FitView::FitView() : CProjectView(new tfm2d), m_pOwnProject(new CProject) {
  m_pProject = m_pOwnProject;
  m_bFitView = true;
  m_nConfirmCancel = GetProfileInt("User", "confirm cancel", 1);
  m_DC.SetDashedRndTrp(0);
}

// The order matters: the pattern list is emptied before the project that holds it is deleted, and
// the document is told of the outcome while m_bAccepted can still be read.
FitView::~FitView() {
  // Labels live only here; the working copies belong to the document's working list.
  PatternList& list = Patterns();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNextPattern moves pos on, so the position of this pattern is kept for RemoveAt.
    const POSITION at = pos;
    EPattern* p = list.GetNextPattern(pos);
    if (dynamic_cast<CFitLabelPattern*>(p)) {
      list.RemoveAt(at);
      delete p;
    } else if (p) {
      // The working copies outlive this window, so a hidden seam is shown again before they are
      // let go.
      p->SetShowSeam(true);
    }
  }
  // Unlinks the working copies without deleting them; otherwise they would go down with the
  // project below.
  list.RemoveAll();
  notchruler::CloseAll(*this);
  // Whatever OnDone or OnCancel did not hand to the document is deleted here.
  m_SavedView.DestroyAll();
  CCommandManagerContainer* c = FitContainer();
  // Another view may have put its own context into the managers meanwhile, and that must not be
  // wiped.
  if (c && c->m_PatManagers.m_pView == this) c->UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (CKRStatusBar* bar = StatusBar()) bar->ActivateMainIndicators();
  CKestromDocBase* doc = GetDocument();
  if (doc) {
    doc->m_nFlags = 0;
    // The marker views end (accepted) or cancel the task that waited for this window.
    doc->SendToAllAttachedViews(WM_FIT_CLOSED, m_bAccepted ? 1 : 0, 0);
    doc->ApplyToAllAttachedViews(WM_FIT_CLOSED);
  }
  // The tasks and the tool go with the base; they draw nothing on their way out.
  delete m_pOwnProject;
  m_pProject = nullptr;
  delete m_pTfm;
  m_pTfm = nullptr;
}

CKestromDocBase* FitView::GetDocument() const { return dynamic_cast<CKestromDocBase*>(m_pDocument); }

PatternList& FitView::Patterns() { return m_pOwnProject->m_Patterns; }

CKRStatusBar* FitView::StatusBar() const {
  auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd());
  return main && main->m_wndStatusBar.GetSafeHwnd() ? &main->m_wndStatusBar : nullptr;
}

// The command managers are shared by the program's views. They receive pointers to this view's
// members, so they have to be set again whenever the view becomes active and cleared before it
// dies.
void FitView::HandContextToManagers() {
  CCommandManagerContainer* c = FitContainer();
  if (!c) return;
  c->m_nMode = MODE_FIT;
  c->UpdateAll(&m_TaskManager, &m_DC, &m_nState, &m_PressPt, &m_CurPt, this);
}

void FitView::OnInitialUpdate() {
  m_pActiveRuler = nullptr;
  HandContextToManagers();
  // The default tool is created only when none is set, so a repeated initial update keeps the tool
  // in use.
  if (!GetTool()) {
    auto* tool = new FitSelectTool;
    tool->m_nID = 0;
    SetTool(tool);
  }
  m_ClientRect = GetHost().GetClientRect();
  if (CKestromDocBase* doc = GetDocument()) m_pEditRecords = doc->m_pEditRecords;
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) main->DeActivateSharedTools();
  if (CKRStatusBar* bar = StatusBar()) bar->ActivateFitIndicators();
}

void FitView::OnActivateView(BOOL activate, CView* activated, CView* /*deactivated*/) {
  const bool nowActive = activate && activated == this;
  // Synchronizes only on the change from inactive to active. Repeated activation messages skip
  // this, which is why m_bActive is updated last.
  if (nowActive && !m_bActive) m_TaskManager.Synchronize();
  if (nowActive) {
    HandContextToManagers();
    m_bFitView = true;
    if (CKRStatusBar* bar = StatusBar()) bar->ActivateFitIndicators();
    if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) main->DeActivateSharedTools();
  }
  m_bActive = nowActive;
}

void FitView::OnDestroy() {
  // The rulers are children of the view's window.
  notchruler::CloseAll(*this);
  // A running task is cancelled while the window and its drawing context still exist; the context
  // is released after that.
  if (m_TaskManager.IsInTask()) m_TaskManager.CancelTask();
  if (m_DC.IsDCValid()) m_DC.FinishDC(GetWnd());
}

// Drawing

BOOL FitView::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CBrush back(m_DC.GetColor(ColorDC::PEN_BKGND));
  const CRect r = GetHost().GetClientRect();
  dc->FillRect(&r, &back);
  return TRUE;
}

void FitView::OnDraw(CDC* /*dc*/) {
  if (Patterns().IsEmpty()) return;
  m_DC.Painting();
  Patterns().ShowAll(m_DC);
}

BOOL FitView::OnPreparePrinting(CPrintInfo* info) {
  if (info) {
    info->SetMaxPage(1);
    // "Selection" with nothing selected would print a bare header.
    for (POSITION pos = Patterns().GetHeadPosition(); pos;)
      if (EPattern* p = Patterns().GetNextPattern(pos); p && p->IsSelected()) {
        info->EnableSelection();
        break;
      }
  }
  return TRUE;
}

// Gathers the patterns to print in list order: the selected ones if the print dialog asked for the
// selection, otherwise the whole list. The list only borrows the patterns.
void FitView::CollectPrinted(const CPrintInfo& info, PatternList& out) {
  const bool selectedOnly = info.PrintSelection();
  for (POSITION pos = Patterns().GetHeadPosition(); pos;)
    if (EPattern* p = Patterns().GetNextPattern(pos); p && (!selectedOnly || p->IsSelected())) out.AddTail(p);
}

// Prints a title line, a rule and the patterns below it, centred and enlarged. It borrows the
// view's own transform, origin and pattern positions for this, so whatever it changes has to be
// put back before it returns.
void FitView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!dc || !info || !m_pTfm) return;
  CKestromDocBase* doc = GetDocument();
  CRect page = info->m_rectDraw;
  const CString name = cformat::Format("Name: %s", doc ? doc->GetTitle().c_str() : "").c_str();
  dc->TextOut(25, 25, name, name.GetLength());
  const int rule = dc->GetTextExtent(name).cy + 55;
  dc->MoveTo(25, rule);
  dc->LineTo(page.right, rule);
  PatternList printed;
  CollectPrinted(*info, printed);
  if (printed.IsEmpty()) return;

  page.top += rule + 100;
  // With a rule at 100 and a page from 0 to 3000, the top moves to 200 and the centre lies at 200
  // + 2800 / 2 = 1600.
  const CPoint centre((page.right - page.left) / 2, rule + 100 + (page.bottom - page.top) / 2);
  point2d min, max;
  PlacedMinMaxPts(printed, min, max);
  const point2d middle = min.Center(max);
  // Moves the patterns themselves so that the middle of the printed ones falls on the origin. The
  // opposite move below undoes it.
  m_pOwnProject->Move(-middle, 1, 0);
  // The box's corner at the view's zoom, blown up to half the page (less a margin).
  const double zoom = m_pTfm->GetCurZoom();
  const double x = std::fabs((max.x - middle.x) * zoom), y = std::fabs((max.y - middle.y) * zoom);
  // The smaller of the two limits wins, so both directions fit. With half sizes of 300 and 500
  // pixels, a page 2400 wide and a centre at 1600, the limits are 4 and 3.2, and 3.2 * 0.9 gives
  // 2.88. A zero size sets no limit by division, and the result does not go below 1.
  double factor = x > 0.0 ? std::max(1.0, page.Width() / 2.0 / x) : 1.0;
  if (y > 0.0) factor = std::min(factor, centre.y / y);
  factor = std::max(1.0, factor * 0.9);
  const tfm2d saved = *m_pTfm;
  const CPoint savedOrigin = m_DC.GetOrigin();
  // The vertical zoom is negative because pattern coordinates grow upwards and device coordinates
  // downwards. The inverse has to be computed anew after each change.
  m_pTfm->SetRTS(0.0, 0.0, 0.0, zoom * factor, -zoom * factor);
  m_pTfm->InvTfm();
  m_DC.PrepDC(nullptr, nullptr, dc, false);
  m_DC.SetOrigin(centre.x, centre.y);
  m_DC.ReAllocPens(2);
  m_DC.Painting();
  printed.ShowAll(m_DC);
  m_DC.ReAllocPens(1);
  m_DC.FinishDC(nullptr);
  m_DC.SetOrigin(savedOrigin.x, savedOrigin.y);
  *m_pTfm = saved;
  m_pOwnProject->Move(middle, 1, 0);
  OnZoomAll();
}

void FitView::Redraw() {
  GetHost().Invalidate(TRUE);
  GetHost().UpdateWindow();
}

void FitView::OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {
  OnZoomAll();
  m_ClientRect = GetHost().GetClientRect();
}

// Moves the patterns so that their common box is centred on zero, puts the drawing origin in the
// middle of the window and picks the zoom that fits the box. Windows or boxes without area keep
// the old zoom, as the divisions would have no meaning.
void FitView::OnZoomAll() {
  if (!m_pTfm || Patterns().IsEmpty()) return;
  const CRect client = GetHost().GetClientRect();
  m_DC.SetOrigin(client.Width() / 2, client.Height() / 2);
  point2d min, max, offset;
  m_pOwnProject->MinMaxPts(min, max);
  const point2d centre = min.Center(max);
  m_pOwnProject->Move(-centre, 1, 0);
  m_Min = min - centre;
  m_Max = max - centre;
  int height = client.Height();
  if (EPattern::bShowInfoBox) height -= EPattern::InfoBoxHeight;
  const int width = client.Width();
  if (width <= 0 || height <= 0) return;
  const double w = m_Max.x - m_Min.x, h = m_Max.y - m_Min.y;
  if (w <= 0 || h <= 0) return;
  // The tighter direction decides: a box of 50 by 20 inches in 1000 by 800 pixels allows 20 and 40
  // pixels per inch, so the zoom is 20 * 0.85 = 17.
  const double zoom = std::min(width / w, height / h) * kFitZoomShare;
  m_pTfm->SetRTS(0.0, 0.0, 0.0, zoom, -zoom);
  m_pTfm->InvTfm();
  Rescale();
}

// The picking margins keep their size on the screen at the new zoom.
void FitView::Rescale() {
  for (POSITION pos = Patterns().GetHeadPosition(); pos;)
    if (auto* fp = dynamic_cast<FitPattern*>(Patterns().GetNextPattern(pos))) {
      // The scale has to be set before MakePerim, which builds the picking outline from it.
      fp->SetScale(m_pTfm->GetCurZoom());
      fp->MakePerim();
    }
  RefreshRulers();
  Redraw();
}

// Brings the clicked point to the middle of the window at the new zoom. In a window 1000 wide with
// the origin at 500, a click at 700 and a ratio of 0.5 give 500 - 200 / 0.5 = 100 as the new
// origin.
void FitView::ZoomClick(int in, CPoint point) {
  if (!m_pTfm) return;
  point2d min, max;
  m_pOwnProject->MinMaxPts(min, max);
  const double extent = std::max(max.x - min.x, max.y - min.y);
  const double ratio = m_pTfm->Zoom(in, extent);
  const CRect client = GetHost().GetClientRect();
  const CPoint origin = m_DC.GetOrigin();
  m_DC.SetOrigin(static_cast<int>(client.Width() / 2 - (point.x - origin.x) / ratio),
                 static_cast<int>(client.Height() / 2 - (point.y - origin.y) / ratio));
  Rescale();
}

void FitView::RefreshRulers() { notchruler::RefreshAll(*this); }

// Keeps open rulers pointing at a live element when an element is exchanged for another; rulers on
// other elements are untouched.
void FitView::ReplaceRulerElement(entity* from, entity* to) {
  for (CNotchRulerDlg* r : m_Rulers)
    if (r->GetElement() == from) r->SetElement(to);
}

void FitView::ApplyShowSeams() {
  for (POSITION pos = Patterns().GetHeadPosition(); pos;)
    if (EPattern* p = Patterns().GetNextPattern(pos)) p->SetShowSeam(m_bShowSeams);
}

// Adds up the selected elements of selected patterns, in inches. An element still marked in a
// pattern that is not selected does not count.
void FitView::RecomputeSelectedLength() {
  double total = 0.0;
  for (POSITION pos = Patterns().GetHeadPosition(); pos;) {
    EPattern* p = Patterns().GetNextPattern(pos);
    if (!p || !p->IsSelected()) continue;
    for (POSITION e = p->GetEntList().GetHeadPosition(); e;)
      if (entity* el = p->GetEntList().GetNextEntity(e); el && el->IsSelected()) total += el->GetLength();
  }
  m_dSelectedLength = total;
}

// Events

void FitView::PreEvents(CPoint* point) {
  const CRect client = GetHost().GetClientRect();
  m_DC.PrepDC(GetWnd(), &client, nullptr, false);
  if (point) {
    // Window coordinates become relative to the drawing origin: a click at 620, 410 with the
    // origin at 500, 400 gives 120, 10. With a null point the earlier values stay.
    m_CurPt = *point - m_DC.GetOrigin();
    m_PressPt = m_CurPt;
  }
}

// Ends what PreEvents began. The context is checked first, so a call after it was already finished
// does no harm, and the cursor clip set for a move is lifted here.
void FitView::PostEvents() {
  CViewHost::ClipCursor(nullptr);
  m_nTaskID = 0;
  if (m_DC.IsDCValid()) m_DC.FinishDC(GetWnd());
  CProjectView::PostEvents();
  RefreshRulers();
  Redraw();
}

void FitView::UpdateCurrentLocation(point2d inches) {
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) main->UpdateCurrentLocation(inches);
}

void FitView::OnLButtonDown(UINT flags, CPoint point) {
  if (!ToolLButtonDown(flags, point)) GetHost().SetCapture();
  if (CKRStatusBar* bar = StatusBar()) {
    const int selected = m_pOwnProject->CountSel();
    EPattern* current = m_pCurPattern;
    // The name appears only for a single selected pattern that is also current. One selected
    // without a current pattern reads the same as none.
    bar->SetPatternName(current && selected == 1 ? current->GetName()
                        : selected < 2            ? CString("No Selection")
                                                  : CString("Multiple Selection"));
  }
}

void FitView::OnLButtonUp(UINT flags, CPoint point) {
  m_pActiveRuler = nullptr;
  ToolLButtonUp(flags, point);
  // The capture is kept while a task is still running, since it needs the moves that follow even
  // outside the window.
  if (GetHost().HasCapture() && !m_TaskManager.IsInTask()) GetHost().ReleaseCapture();
}

void FitView::OnLButtonDblClk(UINT flags, CPoint point) { ToolLButtonDblClk(flags, point); }
void FitView::OnMouseMove(UINT flags, CPoint point) {
  const CPoint origin = m_DC.GetOrigin();
  ToolMouseMove(flags, point);
  // The pan tool scrolls the drawing under the rulers.
  if (m_DC.GetOrigin() != origin) RefreshRulers();
}
void FitView::OnRButtonDown(UINT flags, CPoint point) { ToolRButtonDown(flags, point); }
void FitView::OnRButtonUp(UINT flags, CPoint point) { ToolRButtonUp(flags, point); }

void FitView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Shift held down repeats as key presses. Tools see it in the flags of mouse events instead.
  if (key == VK_SHIFT) return;
  ToolKeyDown(key, repeat, flags);
}

void FitView::OnKeyUp(UINT key, UINT repeat, UINT flags) { ToolKeyUp(key, repeat, flags); }

BOOL FitView::OnSetCursor(CPoint point) {
  if (ToolSetCursor(point, 1)) return TRUE;
  GetHost().SetCursor(IDC_TOOL_ARROW);
  return TRUE;
}

BOOL FitView::OnMouseWheel(UINT flags, short delta, CPoint /*screenPoint*/) {
  const int step = delta > 0 ? kFitWheelStep : -kFitWheelStep;
  GetHost().ScrollWindow(0, step);
  const CPoint o = m_DC.GetOrigin();
  // The origin moves by as much as the pixels were scrolled; otherwise hit tests would be off by
  // the step. Holding Control leaves out the full redraw.
  m_DC.SetOrigin(o.x, o.y + step);
  RefreshRulers();
  if (!(flags & MK_CONTROL)) Redraw();
  return TRUE;
}

// Commands

void FitView::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }

void FitView::OnUpdatePanePattern(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetText(m_pCurPattern ? m_pCurPattern->GetName() : CString("No Selection"));
}

void FitView::OnUpdatePaneLength(CCmdUI* ui) {
  ui->Enable(TRUE);
  // The length is kept in inches and converted to the chosen unit only for display.
  ui->SetText(cformat::Format("%.3f", CTaskManager::Units.InchesTo(m_dSelectedLength)).c_str());
}

// Undo and redo are refused while a task runs. The step gets a drawing context but no point, so
// m_CurPt stays as it was. Seams are applied again afterwards because a step can bring back
// patterns whose seam setting differs from the view's.
void FitView::StepHistory(bool redo) {
  if (m_TaskManager.IsInTask() || !(redo ? m_TaskManager.CanRedo() : m_TaskManager.CanUndo())) return;
  const CRect client = GetHost().GetClientRect();
  m_DC.PrepDC(GetWnd(), &client, nullptr, false);
  if (redo)
    m_TaskManager.Redo(GetDocument());
  else
    m_TaskManager.Undo(GetDocument());
  m_DC.FinishDC(GetWnd());
  ApplyShowSeams();
  RefreshRulers();
  Redraw();
}

void FitView::OnEditUndo() { StepHistory(false); }
void FitView::OnEditRedo() { StepHistory(true); }

void FitView::OnUpdateEditUndo(CCmdUI* ui) {
  const bool can = m_TaskManager.CanUndo() && !m_TaskManager.IsInTask();
  ui->SetText(can ? "&Undo " + m_TaskManager.GetUndoDescription() + "\tCtrl-Z" : CString("&Undo\tCtrl-Z"));
  ui->Enable(can);
}

void FitView::OnUpdateEditRedo(CCmdUI* ui) {
  const bool can = m_TaskManager.CanRedo() && !m_TaskManager.IsInTask();
  ui->SetText(can ? "&Redo " + m_TaskManager.GetRedoDescription() + "\tCtrl-Y" : CString("&Redo\tCtrl-Y"));
  ui->Enable(can);
}

void FitView::OnShowSeams() {
  m_bShowSeams = !m_bShowSeams;
  ApplyShowSeams();
  Redraw();
}

void FitView::OnUpdateShowSeams(CCmdUI* ui) { ui->SetCheck(m_bShowSeams ? 1 : 0); }

void FitView::OnConfirmCancel() { m_nConfirmCancel = m_nConfirmCancel ? 0 : 1; }

void FitView::OnUpdateConfirmCancel(CCmdUI* ui) { ui->SetCheck(m_nConfirmCancel ? 1 : 0); }

namespace {

// Dialog 1011: the name is read when OK is pressed.
class CSaveViewDlg : public CDialog {
 public:
  explicit CSaveViewDlg(CWnd* parent) : CDialog(IDD_SAVE_VIEW, parent) {}
  void OnOK() override {
    // The text is copied before the base class ends the dialog, so SaveViewAsPattern can read it
    // after DoModal.
    GetDlgItemText(941, m_strName);
    CDialog::OnOK();
  }
  CString m_strName;
};

}  // namespace

// Merges copies of the elements of all patterns, at the places where they now lie, into one new
// pattern. It returns false when the dialog is cancelled. The result waits in m_SavedView until
// OnDone or OnCancel decides about it, and an empty name leaves the pattern's default.
bool FitView::SaveViewAsPattern() {
  CSaveViewDlg dlg(GetViewWnd());
  if (dlg.DoModal() != IDOK) return false;
  auto* made = new EPattern;
  const CString name = dlg.m_strName;
  if (!name.IsEmpty()) made->SetName(name);
  for (POSITION pos = Patterns().GetHeadPosition(); pos;) {
    EPattern* p = Patterns().GetNextPattern(pos);
    if (!p) continue;
    // The elements are cloned so that the working copies stay untouched by the transform.
    std::unique_ptr<CEntityList> copy(p->GetEntList().Clone());
    tfm2d placed;
    // Turns by the pattern's rotation and then shifts to its position, as PlacedPoint does: with a
    // half turn and a position of 10, 5, the point 2, 0 lands at 8, 5.
    placed.SetRTS(p->GetRotation(), p->GetPosition().x, p->GetPosition().y, 1.0, 1.0);
    made->GetEntList().ClearRndTrp(nullptr);
    for (POSITION e = copy->GetHeadPosition(); e;) {
      entity* el = copy->GetNextEntity(e);
      el->XForm(placed, 0);
      // Outlines of several patterns do not form one perimeter, so the copies lose the mark that
      // ForEachPerimElement looks for.
      el->SetRoundTrip(false);
      made->GetEntList().AddTail(el);
    }
    // The new pattern now owns the elements. The temporary list is emptied so that its destruction
    // does not touch them.
    copy->RemoveAll();
  }
  made->MakePerimBox();
  m_SavedView.AddTail(made);
  return true;
}

void FitView::OnSaveAsPattern() { SaveViewAsPattern(); }

void FitView::CloseFrame() {
  // Done and Cancel also test this flag, so a second command before the frame is gone has no
  // effect.
  if (m_bClosing) return;
  m_bClosing = true;
  CWnd* wnd = GetViewWnd();
  if (auto* frame = dynamic_cast<KRChildFrame*>(wnd ? wnd->GetParentFrame() : nullptr)) frame->DestroyLater();
}

void FitView::OnDone() {
  if (m_TaskManager.IsInTask() || m_bClosing) return;
  CKestromDocBase* doc = GetDocument();
  // The question comes only when nothing has been saved from this view so far.
  if (m_SavedView.IsEmpty() &&
      AfxMessageBox("Do you want to save current view as a pattern?", MB_YESNO | MB_ICONQUESTION) == IDYES)
    SaveViewAsPattern();
  if (doc) {
    for (POSITION pos = m_SavedView.GetHeadPosition(); pos;) doc->m_Project.m_Patterns.AddTail(m_SavedView.GetNextPattern(pos));
    // The document owns the saved patterns now; unlinking them keeps the destructor from deleting
    // them.
    m_SavedView.RemoveAll();
    // Element selection belongs to the fit editor, so it is cleared from the working copies before
    // they go back to the marker.
    for (POSITION pos = doc->m_PatternList2.GetHeadPosition(); pos;)
      if (EPattern* p = doc->m_PatternList2.GetNextPattern(pos))
        for (POSITION e = p->GetEntList().GetHeadPosition(); e;)
          if (entity* el = p->GetEntList().GetNextEntity(e)) el->SetSelected(false);
    doc->SetModifiedFlag(TRUE);
  }
  // The destructor reads this to tell the marker views whether to end or cancel their waiting
  // task.
  m_bAccepted = true;
  CloseFrame();
}

void FitView::OnCancel() {
  if (m_bClosing) return;
  // An open print preview takes the command: it is closed and the editor stays.
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd()); main && main->ClosePrintPreviewIfOpen()) return;
  if (m_TaskManager.IsInTask()) PostEvents();
  CKestromDocBase* doc = GetDocument();
  if (m_nConfirmCancel == 1) {
    CConfirmDlg confirm(GetViewWnd(), false);
    // Declining the confirmation leaves the editor open with its changes.
    if (confirm.DoModal() != IDOK) return;
    if (!m_SavedView.IsEmpty() &&
        AfxMessageBox("You have saved this view as a pattern.\nDo you want to keep saved data?",
                      MB_YESNO | MB_ICONQUESTION) == IDYES &&
        doc) {
      for (POSITION pos = m_SavedView.GetHeadPosition(); pos;)
        doc->m_Project.m_Patterns.AddTail(m_SavedView.GetNextPattern(pos));
      m_SavedView.RemoveAll();
      doc->SetModifiedFlag(TRUE);
    }
    m_nConfirmCancel = confirm.m_bDontShow ? 0 : 1;
    WriteProfileInt("User", "confirm cancel", m_nConfirmCancel);
  }
  // Deletes saved patterns that were not kept. After a transfer to the document the list is
  // already empty.
  m_SavedView.DestroyAll();
  m_bAccepted = false;
  CloseFrame();
}

// The text tool's pop-up commands

void FitView::RunOneStep(CTask* task, CPoint at) {
  m_TaskManager.SetStartDelay(0);
  m_TaskManager.SingleStepTask(task, at);
}

// Runs a task as a single step at the place where the pop-up was opened. PreEvents gets no point,
// as the cursor has since moved to the menu item.
void FitView::RunAtMenuPoint(CTask* task) {
  PreEvents(nullptr);
  RunOneStep(task, m_MenuPoint - m_DC.GetOrigin());
  PostEvents();
}

void FitView::OnNewLabel() { RunAtMenuPoint(new TPLabelInsert(&m_DC, this)); }

void FitView::OnEditLabel() {
  // The cast yields null both for a missing current pattern and for one that is no label, so the
  // command then does nothing.
  if (auto* label = dynamic_cast<CFitLabelPattern*>(m_pCurPattern)) RunAtMenuPoint(new TPLabelEdit(&m_DC, this, label));
}

void FitView::OnDeleteLabel() {
  if (auto* label = dynamic_cast<CFitLabelPattern*>(m_pCurPattern)) RunAtMenuPoint(new TPLabelDelete(&m_DC, this, label));
}

void FitView::OnAddText() {
  if (!m_pCurPattern) return;
  PreEvents(nullptr);
  RunOneStep(new TEFitNewText(&m_DC, this, m_pCurPattern), m_MenuPoint);
  PostEvents();
}

void FitView::OnDeleteText() {
  if (!m_pCurPattern) return;
  RunAtMenuPoint(new TETextDelete(&m_DC, this, m_pCurPattern, m_pCurPattern->GetCurEnt(), true));
}

// The pattern editor on one working copy

namespace {

// The program's pattern editor template: the one whose frame is the editor's.
CDocTemplate* EditorTemplate() {
  // The template is found by the class name of its frame. Without a match the result is null and
  // OnEditPat gives up.
  CWinApp* app = AfxGetApp();
  for (POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr; pos;) {
    CDocTemplate* t = app->GetNextDocTemplate(pos);
    if (t->GetFrameClass() && std::string(t->GetFrameClass()->m_lpszClassName) == "CEditorFrame") return t;
  }
  return nullptr;
}

}  // namespace

void FitView::OnEditPat() {
  CKestromDocBase* doc = GetDocument();
  CDocTemplate* tmpl = EditorTemplate();
  if (!doc || !tmpl || m_TaskManager.IsInTask()) return;
  EPattern* current = m_pCurPattern;
  // Labels and patterns that are not closed cannot be edited, so the editor then opens without a
  // pattern, in mode 0 instead of 2.
  if (current && (!current->IsClosed() || dynamic_cast<CFitLabelPattern*>(current))) current = nullptr;
  // The arrangement below hides this frame with the marker's while the editor is open.
  m_bFitView = false;
  CWnd* ownFrame = GetViewWnd() ? GetViewWnd()->GetParentFrame() : nullptr;
  CWnd* frame = tmpl->CreateNewFrame(doc, ownFrame);
  if (!frame) {
    m_bFitView = true;
    return;
  }
  if (auto* editor = dynamic_cast<KRChildFrame*>(frame)) editor->m_nMode = current ? 2 : 0;
  if (current) {
    PreEvents(nullptr);
    current->Deselect(m_DC);
    PostEvents();
    current->SetShowSeam(true);
  }
  CPoint at = m_CurPt;
  m_TaskManager.SetStartDelay(0);
  // This task stays open for as long as the editor does. Until OnEditorClosed ends or cancels it,
  // Done, undo, redo and a second editor are refused.
  m_TaskManager.BeginTask(new TPFitEditPattern(this, doc, current, m_bShowSeams), at);
  tmpl->InitialUpdateFrame(frame, doc, TRUE);
  doc->ApplyToAllAttachedViews(current ? 1561 : 1560);
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) {
    if (CMenu* menu = main->GetMenu())
      if (CKestromAppBase* app = CKestromAppBase::Get()) app->m_DllFuncs.GetEditMenus(menu);
    main->DeActivateSharedTools();
    main->DrawMenuBar();
  }
}

LRESULT FitView::OnEditorClosed(WPARAM wParam, LPARAM /*lParam*/) {
  if (m_TaskManager.IsInTask()) {
    if (wParam) {
      m_TaskManager.EndTask();
      // The edit may have replaced the pattern, so the old pointer is dropped and the first
      // selected pattern becomes current, or none if nothing is selected.
      m_pCurPattern = nullptr;
      for (POSITION pos = Patterns().GetHeadPosition(); pos && !m_pCurPattern;)
        if (EPattern* p = Patterns().GetNextPattern(pos); p && p->IsSelected()) m_pCurPattern = p;
    } else {
      m_TaskManager.CancelTask();
    }
  }
  // OnEditPat turned the seam on for the edited pattern, so the view's own setting is applied
  // again.
  ApplyShowSeams();
  if (CKestromDocBase* doc = GetDocument()) doc->m_nFlags = 1;
  Redraw();
  return 0;
}

void FitView::OnEditText() {
  // Text can be edited only when the current element of the current pattern is a text; anything
  // else gives null and no task.
  auto* text = m_pCurPattern ? dynamic_cast<EText*>(m_pCurPattern->GetCurEnt()) : nullptr;
  if (text) RunAtMenuPoint(new TETextEdit(&m_DC, this, m_pCurPattern, text));
}
