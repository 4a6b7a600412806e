/*
 * Shows one pattern for editing: it draws and zooms it, passes mouse and key events to the current
 * tool and runs edit tasks on it. PreEvents prepares the drawing context and the press point for a
 * task; PostEvents ends the task, frees the mouse, rejoins the seams and renews the statistics and
 * the attribute bar. Points of a gesture are held relative to the context's origin, and m_Tfm
 * converts them to pattern units. The command managers are given addresses of this view's members
 * on opening, activation and focus, and these are withdrawn when the window is destroyed.
 */
#include "editor/editorview.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "controls/attrbars.h"
#include "controls/framebases.h"
#include "controls/krstatusbar.h"
#include "editor/editorclip.h"
#include "editor/editorframe.h"
#include "editor/editorids.h"
#include "editor/editorsettings.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"
#include "editor/tools/ceselecttool.h"
#include "editor/tools/cselectseamendtool.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/edart.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "model/appbase.h"
#include "model/docbase.h"
#include "model/guide.h"
#include "platform/clipboard.h"
#include "platform/hooks.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/wnd.h"

using namespace editorid;
using editorsettings::kUser;

IMPLEMENT_DYNCREATE(CEditorView, CPatternView)

namespace {

constexpr const char* kIsInEditor = "IsInEditor";

// The kinds of element the attribute bars serve.
enum : unsigned { KIND_POINT = 0, KIND_TEXT = 1, KIND_ARC2 = 2, KIND_LINE = 3, KIND_ARC = 4, KIND_POLY = 5,
                  KIND_BEZIER = 6, KIND_ELLIPSE = 8, KIND_DART = 10, KIND_FONT = 14 };

CCommandManagerContainer* Container() {
  CKestromAppBase* app = CKestromAppBase::Get();
  return app ? &app->m_CmdManagers : nullptr;
}

// The bar of class Bar showing e is refreshed; any other open bar is replaced by a new
// one for e, deleted only once the new one exists.
template <class Bar, class Element>
void OpenBar(CPosEDlg*& open, Element* e, ColorDC* dc, CEditorView* view) {
  // The exact type is compared too, so a bar of a class derived from Bar is replaced. With no open
  // bar the cast gives null and typeid is not reached.
  if (auto* bar = dynamic_cast<Bar*>(open); bar && typeid(*open) == typeid(Bar) && bar->IsShowing(e)) {
    bar->LoadEntity();
    return;
  }
  CPosEDlg* old = open;
  open = new Bar(e, dc, view);
  delete old;
}

}  // namespace

CEditorView::CEditorView() : CPatternView(std::make_unique<EditTaskManager>()) {
  m_nClipFormat = RegisterClipboardFormat(editorclip::kScrapFormat);
  m_bConfirmCancel = GetProfileInt(kUser, "confirm cancel", 1);
  m_bShowEntDlg = GetProfileInt(kUser, "show ent dlg", 0);
  m_bShowRevisionDlg = GetProfileInt(kUser, "ShowRevisionDlg", 0);
  m_bDashedPerimeter = static_cast<BYTE>(GetProfileInt(kUser, "view dash perim", 1) ? 1 : 0);
  // The drawing context has a dashed setting of its own, so it is given the same value as the
  // view's flag.
  m_DC.SetDashedRndTrp(m_bDashedPerimeter);
  m_bShowArcFilletDlg = GetProfileInt(kUser, "show arc fillet dlg", 1);
  m_dArcFilletRadius = editorsettings::ReadNumber("arc fillet radius", 1.0);
}

CEditorView::~CEditorView() {
  StopMarquee();
  // The guides are static in EditTaskManager and would otherwise outlive the view.
  EditTaskManager::Guides.DestroyAll();
  m_Originals.DestroyAll();
  DeleteAttrBar();
  if (CKRStatusBar* bar = StatusBar()) bar->ActivateMainIndicators();
  // The marker's views end or cancel the task that waited for this window.
  if (CKestromDocBase* doc = GetDocument()) {
    // The message carries the outcome that CloseEditor recorded.
    doc->SendToAllAttachedViews(1568, m_bAccepted, 0);
    doc->ApplyToAllAttachedViews(1568);
  }
}

CKestromDocBase* CEditorView::GetDocument() const { return dynamic_cast<CKestromDocBase*>(m_pDocument); }

CEditorFrame* CEditorView::GetFrame() const {
  CWnd* wnd = GetViewWnd();
  return wnd ? dynamic_cast<CEditorFrame*>(wnd->GetParentFrame()) : nullptr;
}

// A view outside a KRChildFrame reports mode 0, so OnInitialUpdate treats it like a frame opened
// in that mode.
int CEditorView::OpenMode() const {
  CWnd* wnd = GetViewWnd();
  auto* frame = wnd ? dynamic_cast<KRChildFrame*>(wnd->GetParentFrame()) : nullptr;
  return frame ? frame->m_nMode : 0;
}

// The arguments point at the view's own members and are valid only while it lives. The press point
// is a value, so a later PreEvents does not change it.
EditTaskArgs CEditorView::TaskArgs(UINT mode) {
  EditTaskArgs a;
  a.dc = &m_DC;
  a.mode = mode;
  a.pattern = &m_Pattern;
  a.originals = &m_Originals;
  a.press = m_PressPt;
  a.view = this;
  return a;
}

CRect CEditorView::Client() const { return GetHost().GetClientRect(); }

// Null until the main window has a status bar with its widget, so callers test the result.
CKRStatusBar* CEditorView::StatusBar() const {
  auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd());
  return main && main->m_wndStatusBar.GetWidget() ? &main->m_wndStatusBar : nullptr;
}

void CEditorView::Repaint() { GetHost().Invalidate(); }

void CEditorView::HandContextToManagers() {
  CCommandManagerContainer* c = Container();
  if (!c) return;
  // The press and current points go by address, not by value, because they change with each
  // gesture while the managers keep the same context.
  c->UpdateAll(&m_TaskManager, &m_DC, nullptr, &m_Pattern, &m_Selection, &m_PressPt, &m_CurPt, this);
  c->m_nMode = CCommandManagerContainer::MODE_EDITOR;
}

void CEditorView::ClearManagersContext() {
  CCommandManagerContainer* c = Container();
  // Another editor may have handed over its own context since; only the view the managers still
  // point to withdraws it.
  if (c && c->m_EditManagers.m_pView == this)
    c->UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, static_cast<CPatternView*>(nullptr));
}

// Opening and activation

void CEditorView::OnInitialUpdate() {
  CPatternView::OnInitialUpdate();
  m_CurPt = CPoint(0, 0);
  EditTaskManager::Guides.DestroyAll();
  CKestromDocBase* doc = GetDocument();
  EPattern* edited = doc ? doc->m_pPatternToReplace : nullptr;
  // An unnamed pattern, or none, takes the document's title as its name.
  m_strPatternName = edited && !edited->GetName().IsEmpty() ? edited->GetName() : (doc ? doc->GetTitle() : CString());
  const int mode = OpenMode();
  // Mode 2 assigns the document's pattern to m_Pattern, so the tasks work on this member and not
  // on the original object. Other nonzero modes take over no elements and just mark the pattern
  // closed.
  if (edited && mode == 2)
    m_Pattern = *edited;
  else if (edited && mode != 0)
    m_Pattern.SetClosed(true);
  if (mode == 0 || !edited) EditTaskManager::Guides.Add(new PtGuide(point2d(0, 0)));
  Balance(point2d(0, 0));
  // The seams are joined at their corners before the first picture, not at the first click.
  m_Pattern.UpdateSeamClosures();
  // The context gets the address of the transform inside m_Pattern, so it must not outlive the
  // pattern. A pattern flagged as symmetric but without a symmetry line loses the flag.
  if (m_Pattern.HasSymmetry()) {
    m_Pattern.UpdateSymTFM();
    if (m_Pattern.GetSymLine())
      m_DC.mirrorTfm = const_cast<tfm2d*>(&m_Pattern.GetSymTFM());
    else
      m_Pattern.SetHasSymmetry(false);
  }
  if (CKRStatusBar* bar = StatusBar()) bar->ActivateEditIndicators();
  CompileStats();
  HandContextToManagers();
  // A tool chosen before the first update is kept.
  if (!GetTool()) SetTool(new CESelectTool);
  WriteProfileInt(kUser, kIsInEditor, 1);
  // With no stored setting, -1 becomes an unsigned value with all bits set, which turns on each
  // snap bit.
  EditTaskManager::SnapType = static_cast<unsigned>(GetProfileInt(kUser, "snap to settings", -1));
  if (CEditorFrame* frame = GetFrame()) frame->SetStatDlgView(this);
  OnEditorSave();
  OnZoomAll();
}

void CEditorView::OnActivateView(BOOL activate, CView* activated, CView*) {
  const int state = activate && activated == this ? 1 : 0;
  if (state && m_bFirstActivation) {
    m_bFirstActivation = false;
    // The sender is left out of the update, so this reaches the document's other views.
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this);
  }
  // The refit happens only on the change from inactive to active. A repeated activation keeps the
  // user's zoom but still hands over the context below.
  if (state && state != m_nLastActivation) {
    if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) main->DeActivateSharedTools();
    OnUpdate(nullptr, 2, nullptr);
  }
  if (state) HandContextToManagers();
  m_nLastActivation = state;
}

// The hint is ignored: an update of any kind refits the pattern and gives up the current zoom and
// scroll.
void CEditorView::OnUpdate(CView*, std::intptr_t, CObject*) { OnZoomAll(); }

// Drawing

BOOL CEditorView::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CBrush back(m_DC.GetColor(ColorDC::PEN_BKGND));
  const CRect r = Client();
  dc->FillRect(&r, &back);
  return TRUE;
}

// The arms have a fixed length in pixels at any zoom: an origin at (100, 80) gives lines from x 85
// to 115 and from y 65 to 95.
void CEditorView::DrawOriginCross() {
  const CPoint o = m_Tfm.P2P(m_DC.GetUsrOrigin());
  m_DC.Line(CPoint(o.x - 15, o.y), CPoint(o.x + 15, o.y));
  m_DC.Line(CPoint(o.x, o.y - 15), CPoint(o.x, o.y + 15));
}

void CEditorView::DrawPerimeterStart() {
  POSITION last = nullptr;
  // The perimeter is ordered before the head element is read, because the octagon marks that
  // element's start point.
  m_Pattern.OrderPerimeter(last);
  CEntityList& list = m_Pattern.GetEntList();
  entity* first = list.IsEmpty() ? nullptr : list.GetHeadEntity();
  if (!first) return;
  const CPoint c = m_Tfm.P2P(first->GetStartPt());
  const POINT octagon[8] = {{c.x + 6, c.y + 3}, {c.x + 3, c.y + 6}, {c.x - 3, c.y + 6}, {c.x - 6, c.y + 3},
                            {c.x - 6, c.y - 3}, {c.x - 3, c.y - 6}, {c.x + 3, c.y - 6}, {c.x + 6, c.y - 3}};
  CBrush brush(RGB(128, 0, 0));
  CBrush* oldBrush = m_DC.SelectObject(&brush);
  m_DC.SelectPen(ColorDC::PEN_RNDTRP_SEL);
  const int rop = m_DC.SetROP2(R2_COPYPEN);
  m_DC.Polygon(octagon, 8);
  m_DC.SetROP2(rop);
  // The old brush goes back before the local one is destroyed at the end of the method.
  m_DC.SelectObject(oldBrush);
}

// The order decides what lies on top: the origin cross first, then the originals, the pattern and
// finally the guides.
void CEditorView::OnDraw(CDC*) {
  m_DC.Painting();
  m_DC.SelectPen(ColorDC::PEN_GUIDE);
  DrawOriginCross();
  if (m_bShowOriginals && !m_Originals.IsEmpty()) {
    m_DC.BackLines();
    m_Originals.ShowAll(m_DC, false);
  }
  // Called again because BackLines set the context up for the originals.
  m_DC.Painting();
  CEntityList& list = m_Pattern.GetEntList();
  if (!list.IsEmpty()) {
    list.ShowAll(m_DC, true);
    list.ShowSeamInterconnects(m_DC);
    if (m_Pattern.IsClosed() && !m_Pattern.AreSeamsClosed() && m_bDashedPerimeter) DrawPerimeterStart();
  }
  EditTaskManager::Guides.Show(m_DC);
}

void CEditorView::OnSize(UINT type, int, int) {
  // Minimised or hidden behind a maximised window: nothing to fit.
  if (type == 1 || type == 4) return;
  OnZoomAll();
}

LRESULT CEditorView::OnChangeColor(WPARAM wParam, LPARAM) {
  m_DC.SetBackgroundColor(static_cast<int>(wParam));
  Repaint();
  GetHost().UpdateWindow();
  return 0;
}

// The steps around every task

void CEditorView::PreEvents(CPoint* point) {
  // The bar goes and the window is brought up to date before PrepDC, so the gesture starts on a
  // picture without it.
  if (!m_bShowEntDlg && m_pAttrBar) {
    DeleteAttrBar();
    GetHost().UpdateWindow();
  }
  const CRect client = Client();
  // A gesture's moves reach the view wherever the mouse goes until PostEvents.
  if (!m_DC.IsDCValid()) m_DC.PrepDC(GetWnd(), &client, nullptr, point != nullptr);
  m_bPendingClick = false;
  // Without a point, as when ShowDlg starts a task, the cursor's position stands in. The origin is
  // taken off: (130, 90) with the origin at (100, 50) gives (30, 40).
  const CPoint device = point ? *point : GetHost().GetCursorPos();
  m_CurPt = device - m_DC.GetOrigin();
  m_PressPt = m_CurPt;
}

void CEditorView::PostEvents() {
  m_bPendingClick = false;
  EditTaskManager& tm = Tasks();
  // Stays true when no task is running, so such a call follows the cancelled path below.
  bool cancelled = true;
  bool completed = false;
  if (tm.IsInTask()) {
    // Ended while the context is still valid, as the task may draw; FinishDC comes afterwards.
    tm.EndTask();
    cancelled = tm.IsCanceled();
    completed = tm.RedrawAfterEnd() && !cancelled && tm.IsConfirmed();
  }
  StopMarquee();
  CViewHost::ClipCursor(nullptr);
  if (m_DC.IsDCValid()) m_DC.FinishDC(GetWnd());
  if (GetHost().HasCapture()) GetHost().ReleaseCapture();
  if (tm.ReCenterAtEnd() && cancelled) {
    // The old centre must be read before MeasureBox overwrites the corners. The view is refitted
    // only if the centre moved and the zoom factor is still 1.0, so a picture the user has zoomed
    // stays where it is.
    const point2d centre = m_BoxMin.Center(m_BoxMax);
    MeasureBox();
    const point2d moved = m_BoxMin.Center(m_BoxMax) - centre;
    if (!moved.IsNull() && m_Tfm.GetCurZoom() == 1.0) OnZoomAll();
  }
  // Joined before CompileStats, so that the box and the lengths are measured on the updated seams.
  m_Pattern.UpdateSeamClosures();
  Repaint();
  (void)completed;
  CompileStats();
  if (m_bShowEntDlg && m_Pattern.GetNumSel() == 1)
    ShowDlg(nullptr);
  else
    DeleteAttrBar();
  if (CWnd* wnd = GetWnd(); wnd && wnd->IsWindowVisible()) wnd->SetFocus();
  if (CEditorFrame* frame = GetFrame()) frame->OnUpdateFrameTitle(TRUE);
}

// Statistics

void CEditorView::MeasureBox() {
  CEntityList& list = m_Pattern.GetEntList();
  if (list.IsEmpty()) {
    // An empty pattern counts as a 20 by 20 square about the origin, which gives the zoom
    // something to fit.
    m_BoxMin = point2d(-10, -10);
    m_BoxMax = point2d(10, 10);
  } else {
    list.MinMaxPts(m_BoxMin, m_BoxMax, false);
  }
  m_dBoxWidth = m_BoxMax.x - m_BoxMin.x;
  m_dBoxHeight = m_BoxMax.y - m_BoxMin.y;
}

void CEditorView::Balance(const point2d& offset) {
  point2d lo, hi, shift;
  m_Pattern.Balance(lo, hi, shift, nullptr);
  if (!offset.IsNull()) m_Pattern.GetEntList().Move(offset, 1, 1, 0);
  // Measured last, since both the balancing and the offset can shift the elements.
  MeasureBox();
}

void CEditorView::CompileStats() {
  m_Pattern.CompileStats();
  m_pCurEnt = m_Pattern.GetCurEnt();
  MeasureBox();
  m_dSelectedLength = 0;
  m_bMeeting = 0;
  const int selected = m_Pattern.GetNumSel();
  CEntityList& list = m_Pattern.GetEntList();
  entity* pair[2] = {nullptr, nullptr};
  int found = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (!e || !e->IsSelected()) continue;
    // The total is built only for two or more selected elements, so a single one leaves it at 0.
    // Texts add nothing.
    if (selected > 1 && e->GetEntType() != KIND_TEXT) m_dSelectedLength += e->GetLength();
    if (found < 2) pair[found++] = e;
  }
  if (selected == 2 && pair[1]) {
    point2d probe;
    // Two selected elements meet when CommonPoint returns 0 or more for their four ends; with any
    // other number selected the flag stays 0.
    m_bMeeting = probe.CommonPoint(pair[0]->GetEndPt(), pair[0]->GetStartPt(), pair[1]->GetEndPt(),
                                   pair[1]->GetStartPt()) >= 0
                     ? 1
                     : 0;
  }
  if (CKRStatusBar* bar = StatusBar()) bar->SetPatternName(m_strPatternName);
}

// The attribute bar

void CEditorView::DeleteAttrBar() {
  CPosEDlg* bar = m_pAttrBar;
  // Cleared before the delete, so a focus change during the bar's destruction finds no bar and
  // cannot delete it twice.
  m_pAttrBar = nullptr;
  delete bar;
}

// Null stands for the pattern's current element; with none, the open bar goes. The element's kind
// picks the class of bar, and both arc kinds share one.
void CEditorView::ShowDlg(entity* e) {
  if (!e) e = m_Pattern.GetCurEnt();
  if (!e) {
    DeleteAttrBar();
    return;
  }
  switch (e->GetEntType()) {
    case KIND_POINT: OpenBar<CPntDlg>(m_pAttrBar, dynamic_cast<EPoint*>(e), &m_DC, this); break;
    case KIND_TEXT: OpenBar<CTxtDlg>(m_pAttrBar, dynamic_cast<EText*>(e), &m_DC, this); break;
    case KIND_ARC2: case KIND_ARC: OpenBar<CArcDlg>(m_pAttrBar, dynamic_cast<EArc*>(e), &m_DC, this); break;
    case KIND_LINE: OpenBar<CLinDlg>(m_pAttrBar, dynamic_cast<ELine*>(e), &m_DC, this); break;
    case KIND_POLY: OpenBar<CPolDlg>(m_pAttrBar, dynamic_cast<EPoly*>(e), &m_DC, this); break;
    case KIND_BEZIER: OpenBar<CBezDlg>(m_pAttrBar, dynamic_cast<EBezier*>(e), &m_DC, this); break;
    case KIND_ELLIPSE: OpenBar<EllipseDlg>(m_pAttrBar, dynamic_cast<EEllipse*>(e), &m_DC, this); break;
    case KIND_DART: OpenBar<CDartDlg>(m_pAttrBar, dynamic_cast<EDart*>(e), &m_DC, this); break;
    case KIND_FONT: {
      // A font element has no bar: its edit task runs at once.
      DeleteAttrBar();
      GetHost().ReleaseCapture();
      EditTaskArgs args = TaskArgs(0);
      // The task is made first: if the factory gives none, no context is prepared and PostEvents
      // is not needed.
      if (EditTask* task = EditTaskFactory::Current().Make(EditTaskFactory::FONT_ELEMENT, args)) {
        PreEvents(nullptr);
        CPoint at = m_CurPt;
        m_TaskManager.SingleStepTask(task, at);
        // Read before PostEvents, which ends the task.
        m_nLastTaskID = m_TaskManager.GetTaskID();
        PostEvents();
      }
      break;
    }
    default:
      DeleteAttrBar();
  }
}

void CEditorView::OnEditAttrib() {
  if (m_Pattern.GetNumSel() > 0 || m_Pattern.GetCurEnt()) ShowDlg(nullptr);
}

// The status tool bar

void CEditorView::SetFocusToStatToolBar() {
  if (CEditorFrame* frame = GetFrame()) frame->SetFocusToStatToolBar();
}

CWnd* CEditorView::GetPt2dCtrl() {
  CEditorFrame* frame = GetFrame();
  return frame ? reinterpret_cast<CWnd*>(frame->GetPt2dCtrl()) : nullptr;
}

void CEditorView::GiveFeedback(UINT, point2d point) {
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) main->UpdateCurrentLocation(point);
}

// The point must already be relative to the context's origin, since m_Tfm does not take the origin
// off.
void CEditorView::GiveFeedback(UINT flags, CPoint point) { GiveFeedback(flags, m_Tfm.P2P(point)); }

// Mouse and keys

void CEditorView::OnLButtonDown(UINT flags, CPoint point) { ToolLButtonDown(flags, point); }

void CEditorView::OnLButtonDblClk(UINT flags, CPoint point) { ToolLButtonDblClk(flags, point); }

void CEditorView::OnLButtonUp(UINT flags, CPoint point) {
  ToolLButtonUp(flags, point);
  m_bPendingClick = false;
}

void CEditorView::OnMButtonUp(UINT flags, CPoint point) { ToolMButtonUp(flags, point); }

void CEditorView::OnRButtonDown(UINT flags, CPoint point) {
  // A right press the tool does not take closes the gesture, ending any running task.
  if (!ToolRButtonDown(flags, point)) PostEvents();
}

void CEditorView::OnRButtonUp(UINT flags, CPoint point) { ToolRButtonUp(flags, point); }

void CEditorView::OnRButtonDblClk(UINT flags, CPoint point) { ToolRButtonDblClk(flags, point); }

void CEditorView::OnMouseMove(UINT flags, CPoint point) {
  // Moves reach the tool relative to the origin, while the button handlers pass on the client
  // point and PreEvents takes the origin off.
  const CPoint relative = point - m_DC.GetOrigin();
  if (ToolMouseMove(flags, relative)) return;
  if (!GetHost().HasCapture()) return;
  m_CurPt = relative;
  if (m_TaskManager.IsInTask() && m_pAttrBar)
    if (entity* e = Tasks().CurEntity()) {
      ShowDlg(e);
      // Painted at once so the figures follow the drag; in fast mode the bar waits for its normal
      // paint.
      if (!m_DC.GetFast() && m_pAttrBar) m_pAttrBar->UpdateWindow();
    }
}

BOOL CEditorView::OnMouseWheel(UINT flags, short delta, CPoint) {
  // Only the direction of the turn counts: a delta of 240 scrolls 7 pixels, just as 120 does.
  const int step = delta < 0 ? -7 : 7;
  GetHost().ScrollWindow(0, step);
  const CPoint origin = m_DC.GetOrigin();
  // The origin moves with the scrolled pixels; otherwise later drawing and mouse points would be 7
  // pixels off the picture.
  m_DC.SetOrigin(origin.x, origin.y + step);
  if (!(flags & MK_CONTROL)) GetHost().UpdateWindow();
  return TRUE;
}

void CEditorView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (ToolKeyDown(key, repeat, flags)) return;
  // The command managers see a key only when the tool has not used it.
  if (CCommandManagerContainer* c = Container()) c->OnKeyDown(key, repeat, flags);
}

void CEditorView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (ToolKeyUp(key, repeat, flags)) return;
  if (CCommandManagerContainer* c = Container()) c->OnKeyUp(key, repeat, flags);
}

BOOL CEditorView::OnSetCursor(CPoint) {
  CViewHost& host = GetHost();
  // During a gesture the cursor is left as it was set.
  if (host.HasCapture()) return TRUE;
  if (m_bPendingClick) return FALSE;
  if (!Tasks().SetCursor(0, this, &m_Pattern, &m_DC)) host.SetCursor(IDC_TOOL_ARROW);
  return TRUE;
}

void CEditorView::OnSetFocus(CWnd* old) {
  if (old && m_pAttrBar && old == m_pAttrBar && !m_bShowEntDlg) DeleteAttrBar();
  m_CurPt = GetHost().GetCursorPos() - m_DC.GetOrigin();
  // A task that is still running when the focus returns needs the mouse captured again to follow
  // its moves.
  if (m_TaskManager.IsInTask()) GetHost().SetCapture();
  HandContextToManagers();
}

void CEditorView::OnKillFocus(CWnd* next) {
  // Focus passing to the view's own attribute bar is not reported to the tool, so a task can go on
  // while values are typed there.
  if (next && m_pAttrBar && next == m_pAttrBar) return;
  ToolKillFocus(next);
}

// Closing

void CEditorView::OnDestroy() {
  StopMarquee();
  // A task still drawing is dropped with the window it draws in.
  if (m_TaskManager.IsInTask()) m_TaskManager.CancelTask();
  // After the task is cancelled, as above, and while the window it finishes on still exists.
  if (m_DC.IsDCValid()) m_DC.FinishDC(GetWnd());
  ClearManagersContext();
}

void CEditorView::CloseEditor(bool accepted) {
  // The first call decides the outcome; a later one cannot turn an accepted edit into a cancelled
  // one.
  if (m_bClosing) return;
  m_bClosing = true;
  m_bAccepted = accepted ? 1 : 0;
  WriteProfileInt(kUser, kIsInEditor, 0);
  CWnd* wnd = GetViewWnd();
  CWnd* frame = wnd ? wnd->GetParentFrame() : nullptr;
  if (!frame) return;
  // The frame goes (and this view with it) once the command that closed it has
  // returned through the frames that routed it.
  const HWND handle = frame->GetSafeHwnd();
  // The handle is captured instead of the frame pointer, so a frame destroyed before the timer
  // fires is not reached through a stale pointer.
  QTimer::singleShot(0, [handle] {
    if (CWnd* w = CWnd::FromHandle(handle)) w->DestroyWindow();
  });
}

// Zoom

void CEditorView::FitGuidesAndSymmetry() {
  const CRect client = Client();
  const point2d a = m_Tfm.P2P(CPoint(client.left, client.top) - m_DC.GetOrigin());
  const point2d b = m_Tfm.P2P(CPoint(client.right, client.bottom) - m_DC.GetOrigin());
  guide::SetMinMax(a, b);
  // The y axis is flipped, so the client's top left corner has the larger y; the minima and maxima
  // put the corners in order.
  if (ELine* sym = m_Pattern.GetSymLine())
    sym->FitInRect(point2d(std::min(a.x, b.x), std::min(a.y, b.y)), point2d(std::max(a.x, b.x), std::max(a.y, b.y)));
}

void CEditorView::OnZoomAll() {
  if (auto* seamEnds = dynamic_cast<CSelectSeamEndTool*>(GetTool())) seamEnds->Reset();
  MeasureBox();
  const CRect client = Client();
  // The lower limit keeps the divisions below defined for a box without width or height, such as
  // that of one horizontal line.
  const double w = std::max(m_dBoxWidth, kMinBoxSide), h = std::max(m_dBoxHeight, kMinBoxSide);
  double scale = 1.0;
  // The tighter direction decides: a 100 by 100 box in an 800 by 600 client gives ratios of 8 and
  // 6, so the scale is 6 times kZoomAllFill.
  if (client.Width() > 0 && client.Height() > 0) scale = kZoomAllFill * std::min(client.Width() / w, client.Height() / h);
  // The y scale is negative because pattern y grows upwards and device y downwards.
  m_Tfm.SetRTS(0.0, 0.0, 0.0, scale, -scale);
  m_Tfm.InvTfm();
  m_Tfm.Zoom(1.0);
  const point2d centre = m_BoxMin.Center(m_BoxMax);
  // Puts the box's centre in the middle of the client: width 800, scale 6 and centre x 50 give 400
  // - 300 = 100. The y term is added because of the flipped axis.
  m_DC.SetOrigin(static_cast<int>(std::lround(client.Width() / 2.0 - centre.x * scale)),
                 static_cast<int>(std::lround(client.Height() / 2.0 + centre.y * scale)));
  m_Pattern.UpdateSymTFM();
  if (m_Pattern.GetEntList().IsEmpty()) m_DC.SetUsrOrigin(point2d(0, 0));
  FitGuidesAndSymmetry();
  Repaint();
}

void CEditorView::ZoomClick(int in, CPoint point) {
  const double extent = std::max(m_dBoxWidth, m_dBoxHeight);
  const double z = m_Tfm.Zoom(in, extent);
  const CRect client = Client();
  const CPoint origin = m_DC.GetOrigin();
  // The clicked spot moves to the middle. If z is 0.5, a point 100 pixels right of the origin ends
  // up 200 from it; in a client 800 wide the new origin is 200, and 200 + 200 = 400.
  m_DC.SetOrigin(static_cast<int>(client.Width() / 2 - (point.x - origin.x) / z),
                 static_cast<int>(client.Height() / 2 - (point.y - origin.y) / z));
  FitGuidesAndSymmetry();
  Repaint();
}

void CEditorView::Zoom(CPoint corner) {
  CRect band(m_PressPt, corner);
  band.NormalizeRect();
  // A band of no width zooms by its height; a band of neither is a click.
  if (band.Width() < 1 && band.Height() < 1) {
    // The band is relative to the origin and ZoomClick expects a client point, so the origin is
    // added back.
    ZoomClick(1, band.CenterPoint() + m_DC.GetOrigin());
    return;
  }
  const CRect client = Client();
  // The width decides whenever there is one: a band 200 wide in a client 800 wide gives a factor
  // of 4, whatever its height.
  double factor = band.Width() >= 1 ? static_cast<double>(client.Width()) / band.Width()
                                    : static_cast<double>(client.Height()) / band.Height();
  const double shown = m_Tfm.D2D(std::max(m_dBoxWidth, m_dBoxHeight));
  // Limits the enlarged pattern to kMaxExtent: if that is twice the size now shown, the factor
  // becomes 2.
  if (shown > 0 && shown * factor > kMaxExtent) factor = kMaxExtent / shown;
  if (factor <= 0) return;
  // Taken in pattern units before the scale changes, so the same spot can be centred afterwards.
  const point2d centre = m_Tfm.P2P(band.CenterPoint());
  // Scaled by the factor, the zoom factor kept as the product of the steps.
  const double total = m_Tfm.GetCurZoom() * factor;
  // With a zoom of 2 and a factor of 4 the total is 8: scaling by 4 / 8 = 0.5 and zooming by 8
  // enlarges the picture 4 times.
  m_Tfm.Scale(factor / total, factor / total);
  m_Tfm.Zoom(total);
  const CPoint c = m_Tfm.P2P(centre);
  m_DC.SetOrigin(client.Width() / 2 - c.x, client.Height() / 2 - c.y);
  FitGuidesAndSymmetry();
  Repaint();
}

// The origin itself is the clicked point, so its offset is 0 and the pattern's origin lands in the
// middle of the client.
void CEditorView::OnZoomIn() { ZoomClick(1, m_DC.GetOrigin()); }
void CEditorView::OnZoomOut() { ZoomClick(0, m_DC.GetOrigin()); }

// The marquee and the selection circle

void CEditorView::SelRectStart(UINT mode) {
  m_nSelRectMode = mode;
  SelCircleStart();
  Tasks().EndTask();
}

void CEditorView::SelCircleStart() {
  m_nMarqueePhase = 0;
  m_dwMarqueeTick = GetTickCount();
  m_DC.SelectPen(ColorDC::PEN_DOTTED);
  m_DC.SetBkMode(TRANSPARENT);
  // In XOR mode a second drawing of the same outline removes the first, which is how the marquee
  // and the circle are erased.
  m_DC.SetROP2(R2_XORPEN);
  m_bMarqueeOn = true;
  // The pattern crawls on its own timer while the mouse rests: no waiting here.
  if (CWnd* wnd = GetViewWnd()) wnd->SetTimer(kMarqueeTimerId, kMarqueeStepMs);
}

void CEditorView::StopMarquee() {
  // Several closing paths call this, so a marquee already stopped is left alone.
  if (!m_bMarqueeOn) return;
  m_bMarqueeOn = false;
  if (CWnd* wnd = GetViewWnd()) wnd->KillTimer(kMarqueeTimerId);
}

void CEditorView::DrawMarquee(CPoint to) {
  const CPoint from = m_PressPt;
  // A flat rectangle is not drawn, and the erasing call with the same corner skips it too, so the
  // XOR pairs stay matched.
  if (from.x == to.x || from.y == to.y || !m_DC.IsDCValid()) return;
  const int l = std::min(from.x, to.x), r = std::max(from.x, to.x);
  const int t = std::min(from.y, to.y), b = std::max(from.y, to.y);
  // The phase shifts where the top edge begins, and with it the dots: left 10, right 100 and phase
  // 3 start at 13. The minimum keeps the start inside a narrow rectangle.
  const POINT pts[5] = {{std::min(l + m_nMarqueePhase, r), t}, {r, t}, {r, b}, {l, b}, {l, t}};
  const int rop = m_DC.SetROP2(R2_XORPEN);
  m_DC.SelectPen(ColorDC::PEN_DOTTED);
  m_DC.Polyline(pts, 5);
  m_DC.SetROP2(rop);
}

void CEditorView::SelRectDraw(CPoint point) { DrawMarquee(point); }

void CEditorView::SelRectUpdate(CPoint previous, UINT) {
  // Erased with the phase it was drawn with; advancing the phase first would leave dots behind.
  DrawMarquee(previous);
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  if (static_cast<DWORD>(now - m_dwMarqueeTick) >= kMarqueeStepMs) {
    m_nMarqueePhase = (m_nMarqueePhase + 1) % 8;
    m_dwMarqueeTick = now;
  }
  DrawMarquee(m_CurPt);
}

LRESULT CEditorView::OnTimerMessage(WPARAM id, LPARAM) {
  if (id != kMarqueeTimerId || !m_bMarqueeOn) return 0;
  if (!m_DC.IsDCValid()) {
    StopMarquee();
    return 0;
  }
  // Erases the outline to m_CurPt, so the last one drawn must have ended there, as SelRectUpdate
  // leaves it.
  DrawMarquee(m_CurPt);
  m_nMarqueePhase = (m_nMarqueePhase + 1) % 8;
  // Restarting the interval here keeps the next mouse move from advancing the phase again straight
  // away.
  m_dwMarqueeTick = GetTickCount();
  DrawMarquee(m_CurPt);
  return 0;
}

void CEditorView::SelCircleDraw(CPoint point) {
  const CPoint c = m_PressPt;
  // A circle less than 2 pixels from the press both ways is skipped. The test uses just the two
  // points, so the drawing and erasing calls agree.
  if (std::abs(point.x - c.x) < 2 && std::abs(point.y - c.y) < 2) return;
  if (!m_DC.IsDCValid()) return;
  const int rop = m_DC.SetROP2(R2_XORPEN);
  m_DC.SelectPen(ColorDC::PEN_DOTTED);
  m_DC.Ellipse(c, point);
  m_DC.SetROP2(rop);
}

// Looks for the first selected element hit on the handle its kind accepts, makes it current with
// that hit code and returns 1. Without such a hit it returns 0 and leaves the current element as
// it was.
int CEditorView::GetGeosimEnt(CPoint& point) {
  CEntityList& list = m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (!e || !e->IsSelected()) continue;
    const int hit = e->HitHandle(point, m_Tfm);
    if (hit < 0) continue;
    int end = -1;
    switch (e->GetEntType()) {
      case KIND_ARC2: end = 0; break;
      case KIND_LINE: end = 1; break;
      case KIND_ARC: end = 2; break;
      // The last handle counts: a size of 5 accepts handle 4.
      case KIND_POLY: end = e->GetSize() - 1; break;
      case KIND_BEZIER: end = e->GetSize() - 1; break;
      // Any handle that was hit is accepted for these kinds.
      case KIND_POINT: case KIND_TEXT: end = hit; break;
      default: break;
    }
    // For kinds not listed, end is still -1, so no hit can match and the search goes on.
    if (hit != end) continue;
    e->SetHitCode(hit);
    m_Pattern.SetCurEnt(e);
    m_pCurEnt = e;
    return 1;
  }
  return 0;
}
