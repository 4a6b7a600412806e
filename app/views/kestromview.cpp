/*
 * Runs the view that shows a project's patterns in one strip: it fits and draws them, hands mouse
 * and key events to the tool, and carries out commands on the selected ones. Drawing goes through
 * m_DC, whose origin places the strip, and m_pTfm, which holds the scale; ZoomAll sets both.
 * Nesting, revolving, editing and slicing run as tasks of m_TaskManager inside a SharedHistory.
 * The patterns belong to the document's project, and m_pCurPattern is a cached pointer to one of
 * them. OnInitialUpdate must set the project, the tool and the managers' context before the first
 * fit.
 */
#include "app/views/kestromview.h"

#include <QDrag>
#include <QMimeData>

#include <algorithm>
#include <memory>

#include "app/appids.h"
#include "app/kestromdoc.h"
#include "app/mainfrm.h"
#include "app/marker/clippayload.h"
#include "app/marker/revolvetask.h"
#include "app/marker/tcautonest.h"
#include "app/marker/viewtasks.h"
#include "app/markerui/makegoresdlg.h"
#include "app/quillomar.h"
#include "app/views/boxpattern.h"
#include "app/views/materialbar.h"
#include "app/views/patcmdmanager.h"
#include "app/views/sharedhistory.h"
#include "app/views/stripids.h"
#include "app/views/tablemenus.h"
#include "controls/framebases.h"
#include "model/appbase.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/projtools.h"
#include "model/table.h"
#include "platform/clipboard.h"
#include "platform/hooks.h"
#include "platform/msgbox.h"
#include "platform/qt/frame.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/viewwnd.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"

IMPLEMENT_DYNCREATE(CKestromView, CProjectView)

namespace {

constexpr UINT VK_F3 = VK_F1 + 2;
// Serves both as the timer's period and as the least time between two steps made by mouse moves.
constexpr DWORD kBandStepMs = 60;
constexpr UINT kBandTimerId = 1;
// The strip fits its patterns into this share of the window.
constexpr double kFitShare = 0.94;
// An empty strip shows this square.
constexpr double kEmptyHalfSize = 10.0;

// The program's drag: the block under the strip's type, a copy or move of patterns.
void StartDesktopDrag(CKestromView& view, const std::vector<std::uint8_t>& block) {
  CWnd* wnd = view.GetViewWnd();
  auto* widget = wnd ? dynamic_cast<CWidgetWnd*>(wnd) : nullptr;
  if (!widget || !widget->GetWidget()) return;
  // Neither object is deleted here: setMimeData gives the data to the drag, and Qt disposes of the
  // drag once it is over.
  auto* drag = new QDrag(widget->GetWidget());
  auto* data = new QMimeData;
  data->setData(CKestromView::kDragMimeType,
                QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size())));
  drag->setMimeData(data);
  // Returns when the drag has ended. The button's release goes to the drag and not to the view,
  // which is why OnMouseMove has to notice a press that is over.
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
}

// One starter for the views together, built on first use; SetDragStarter replaces it through the
// reference and BeginDrag calls it.
CKestromView::DragStarter& Starter() {
  static CKestromView::DragStarter starter = StartDesktopDrag;
  return starter;
}

CCommandManagerContainer* Container() {
  CKestromAppBase* app = CKestromAppBase::Get();
  return app ? &app->m_CmdManagers : nullptr;
}

// A template counts as usable when it has both a frame class and a view class, since opening a
// window needs the two.
bool TemplateHasFrame(CMultiDocTemplate* tmpl) { return tmpl && tmpl->GetFrameClass() && tmpl->GetViewClass(); }

// A pattern whose quota may not be exceeded and is met on the table.
bool QuotaMetOn(const CTable* table, EPattern* p) {
  // Without a table the quota doesn't count as met. Reaching the number is enough: with 5 copies
  // due and 5 on the table, a sixth is refused.
  return p->GetDoNotExceed() && table && table->CountCopies(p, 0) >= p->GetCopiesDue();
}

}  // namespace

// Collects the selected patterns in nesting order, tallest first. Those at their quota are left
// out and counted in atQuota, so that the caller can ask before going on. The quota is measured
// here by the pattern's own copy list, not by one table's count as in QuotaMetOn.
std::vector<EPattern*> QuickNestOrder(const CProject& project, int& atQuota) {
  atQuota = 0;
  std::vector<EPattern*> order;
  for (POSITION pos = project.m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = project.m_Patterns.GetNextPattern(pos);
    if (!p->IsSelected()) continue;
    if (p->GetDoNotExceed() && p->GetCopyList().GetCount() >= p->GetCopiesDue()) {
      ++atQuota;
      continue;
    }
    order.push_back(p);
  }
  // The sort is stable, so patterns of equal height keep the order of the project's list: heights
  // 5, 9, 9 become the two 9s as they stood, then the 5.
  std::stable_sort(order.begin(), order.end(),
                   [](const EPattern* a, const EPattern* b) { return TCAutoNest::Height(a) > TCAutoNest::Height(b); });
  return order;
}

BEGIN_MESSAGE_MAP(CKestromView, CProjectView)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(57632, OnUpdateNeedsSelection)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedsSelection)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_COMMAND(ID_GROUP, OnGroup)
  ON_COMMAND(ID_UNGROUP, OnUngroup)
  ON_UPDATE_COMMAND_UI(ID_GROUP, OnUpdateGroup)
  ON_UPDATE_COMMAND_UI(ID_UNGROUP, OnUpdateGroup)
  ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
  ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_EDIT_PATTERN_NAME, OnEditPatternName)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PATTERN_NAME, OnUpdateEditPatternName)
  ON_COMMAND(ID_EDITOR, OnEditPat)
  ON_UPDATE_COMMAND_UI(ID_EDITOR, OnUpdateEditor)
  ON_COMMAND(ID_SLICER, OnSlice)
  ON_UPDATE_COMMAND_UI(ID_SLICER, OnUpdateSlice)
  ON_UPDATE_COMMAND_UI(ID_REVOLVER, OnUpdateRevolver)
  ON_COMMAND(ID_BOX_PATTERN, OnBoxPattern)
  ON_COMMAND(ID_BOX_PATTERN_BARCODE, OnBoxPatternBarcode)
  ON_UPDATE_COMMAND_UI(ID_BOX_PATTERN, OnUpdateHasDocument)
  ON_UPDATE_COMMAND_UI(ID_BOX_PATTERN_BARCODE, OnUpdateHasDocument)
  ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
  ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
  ON_COMMAND(ID_ZOOM_ALL, OnZoomAll)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_ALL, OnUpdateAlwaysEnabled)
  ON_COMMAND(33179, OnQuickNest)
  ON_UPDATE_COMMAND_UI(33179, OnUpdateQuickNest)
  ON_COMMAND_RANGE(ID_MATERIAL_FIRST, ID_MATERIAL_LAST, OnMaterial)
  ON_COMMAND_RANGE(ID_TABLE_FIRST, ID_TABLE_LAST, OnTable)
  ON_UPDATE_COMMAND_UI(ID_MATERIAL_LIBRARY, OnUpdateMaterialMenu)
  ON_UPDATE_COMMAND_UI(ID_EFFICIENCY, OnUpdateTableMenu)
  ON_COMMAND(ID_MORE_MATERIALS, OnMoreMaterials)
  ON_UPDATE_COMMAND_UI(ID_MORE_MATERIALS, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_MORE_TABLES, OnMoreTables)
  ON_UPDATE_COMMAND_UI(ID_MORE_TABLES, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_MATERIAL_BAR, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI_RANGE(ID_MATERIAL_BAR_FIRST, ID_MATERIAL_BAR_LAST, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI_RANGE(ID_MOVE_PAD_FIRST, ID_MOVE_PAD_LAST, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(ID_STARS, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(ID_PANE_COPIES, OnUpdateCopiesPane)
  ON_MESSAGE(WM_CHANGE_COLOR, OnChangeColor)
  ON_MESSAGE(WM_TIMER, OnTimerMessage)
  ON_MESSAGE(WM_EDITOR_CLOSED, OnEditorClosed)
  ON_MESSAGE(WM_FIT_CLOSED, OnEditorClosed)
  ON_MESSAGE(WM_GRADE_CLOSED, OnGraderClosed)
END_MESSAGE_MAP()

CKestromView::DragStarter CKestromView::SetDragStarter(DragStarter starter) {
  DragStarter old = std::move(Starter());
  // An empty starter brings the desktop drag back, as BeginDrag calls the starter without testing
  // it.
  Starter() = starter ? std::move(starter) : DragStarter(StartDesktopDrag);
  return old;
}

// The base gets a transform made here; it stays this class's to delete, which the destructor does.
CKestromView::CKestromView() : CProjectView(new tfm2d) {
  m_DC.SetDashedRndTrp(1);
  m_TaskManager.SetStartDelay(kStartDelay);
  m_DragPatterns.SetTfm(m_pTfm);
}

CKestromView::~CKestromView() {
  // The managers hold addresses of this object's members, so they must let go before those members
  // are destroyed.
  ClearManagersContext();
  // The transform is the strip's own; the tasks and the tool that go after it with the
  // base draw nothing on their way out.
  delete m_pTfm;
  m_pTfm = nullptr;
}

CKestromDoc* CKestromView::GetDocument() const { return dynamic_cast<CKestromDoc*>(CView::GetDocument()); }

CMainFrame* CKestromView::MainFrame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

CRect CKestromView::ClientRect() const { return GetHost().GetClientRect(); }

void CKestromView::Redraw() { GetHost().Invalidate(); }

// Returns the pattern that single-pattern commands work on and refreshes m_pCurPattern on the way.
// The cached pointer may be to a pattern that has since been deleted, so it is first compared with
// the pointers in the list, and IsSelected is asked only after a match. If it no longer holds, the
// first selected pattern of the list takes its place; with none selected the result is null.
EPattern* CKestromView::CurrentPattern() {
  if (!m_pProject) return nullptr;
  // The pattern last hit, while it is still one of the project's and selected.
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); m_pCurPattern && pos;)
    if (m_pProject->m_Patterns.GetNextPattern(pos) == m_pCurPattern && m_pCurPattern->IsSelected())
      return m_pCurPattern;
  m_pCurPattern = nullptr;
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_pProject->m_Patterns.GetNextPattern(pos);
    if (p->IsSelected()) return m_pCurPattern = p;
  }
  return nullptr;
}

bool CKestromView::EditorAvailable() {
  CQuillomarApp* app = CQuillomarApp::Get();
  return app && TemplateHasFrame(app->m_pEditorTemplate);
}

bool CKestromView::SlicerAvailable() {
  CQuillomarApp* app = CQuillomarApp::Get();
  return app && TemplateHasFrame(app->m_pSlicerTemplate);
}

// The managers' context

void CKestromView::HandContextToManagers() {
  CCommandManagerContainer* c = Container();
  if (!c) return;
  c->m_nMode = CCommandManagerContainer::MODE_PROJECT;
  // These are addresses of members, good only while this view lives. ClearManagersContext takes
  // them back in OnDestroy and in the destructor.
  c->UpdateAll(&m_TaskManager, &m_DC, &m_nState, &m_PressPt, &m_CurPt, this);
}

void CKestromView::ClearManagersContext() {
  CCommandManagerContainer* c = Container();
  // Only our own: another document's view may be the one they work on now.
  if (c && c->m_PatManagers.m_pView == this) c->UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Updates and activation

void CKestromView::OnInitialUpdate() {
  CKestromDoc* doc = GetDocument();
  m_pProject = doc ? &doc->m_Project : nullptr;
  m_nPatternsFormat = PatternsFormat();
  if (m_pProject) m_pProject->m_Patterns.LinkGradeInfo();
  // A tool that was set earlier is kept; the select tool is the default.
  if (!GetTool()) SetTool(new CSelectTool);
  HandContextToManagers();
  // Called for its side effect: it fills m_pCurPattern before the first update.
  CurrentPattern();
  OnUpdate(nullptr, 0, nullptr);
  // The first fit centres the patterns of a file just opened: that is how the strip
  // shows them, not an edit, so the document stays unmodified.
  ZoomAll(false);
}

// Sender and hints are ignored: any update fetches the project again and redraws the whole strip.
// The setting is read again as well, so a change to it shows at the next update; 1 is the default
// when nothing is stored.
void CKestromView::OnUpdate(CView* /*sender*/, std::intptr_t /*hint*/, CObject* /*hintObject*/) {
  CKestromDoc* doc = GetDocument();
  if (doc) m_pProject = &doc->m_Project;
  if (CMainFrame* main = MainFrame())
    main->m_bShowIncRotateDlg = GetProfileInt(LoadStringRes(220), LoadStringRes(231), 1) != 0;
  if (CWnd* wnd = GetViewWnd(); wnd && doc) wnd->SetWindowText(doc->GetPathName());
  Redraw();
}

void CKestromView::OnActivateView(BOOL activate, CView* activated, CView* /*deactivated*/) {
  // The heavier work below runs just on the step from inactive to active, with m_bActive
  // remembering the last state. Being told twice of the same activation doesn't update the strip
  // twice.
  const bool nowActive = activate && activated == this;
  if (nowActive && !m_bActive) {
    if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) {
      main->ActivateSharedTools();
      if (m_pProject) main->SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(m_pProject));
    }
    OnUpdate(nullptr, 0, nullptr);
    m_TaskManager.Synchronize();
  }
  // Done on repeated activations too, since another view may have handed the managers its own
  // context in between.
  if (nowActive) HandContextToManagers();
  m_bActive = nowActive;
}

void CKestromView::OnDestroy() { ClearManagersContext(); }

// Drawing

BOOL CKestromView::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CBrush back(m_DC.GetColor(ColorDC::PEN_BKGND));
  const CRect r = ClientRect();
  dc->FillRect(&r, &back);
  return TRUE;
}

// Paints through m_DC and not through the dc passed in. The tool tips are switched here so that
// they follow the shared flag at the next paint.
void CKestromView::OnDraw(CDC* /*dc*/) {
  if (auto* wnd = dynamic_cast<CViewWnd*>(GetViewWnd())) wnd->GetToolTips().Activate(EPattern::bShowToolTips);
  if (!m_pProject || m_pProject->m_Patterns.IsEmpty()) return;
  m_DC.Painting();
  m_pProject->m_Patterns.ShowAll(m_DC);
}

// A resize fits the strip afresh, so a zoom set by hand isn't kept.
void CKestromView::OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) { OnZoomAll(); }

void CKestromView::OnZoomAll() { ZoomAll(true); }

// Centres the patterns, picks the scale that fits them into the window and writes it to the
// transform. If the info boxes would then be hard to read, the patterns are put in rows, with the
// rows' own scale and origin. markModified says whether centring counts as an edit; the move into
// rows doesn't in either case.
void CKestromView::ZoomAll(bool markModified) {
  if (!m_pTfm) return;
  CRect client = ClientRect();
  if (EPattern::bShowInfoBox) client.top = EPattern::InfoBoxHeight;
  const int width = client.Width();
  const int height = client.bottom;
  // height is the window's bottom edge, so the part below the info box is height - client.top. In
  // a window 400 high with a box of 60, the middle is at 60 + 340 / 2 = 230.
  m_DC.SetOrigin(width / 2, client.top + (height - client.top) / 2);
  point2d min(-kEmptyHalfSize, -kEmptyHalfSize), max(kEmptyHalfSize, kEmptyHalfSize);
  if (m_pProject && !m_pProject->m_Patterns.IsEmpty()) {
    point2d offset;
    // Centring moves the patterns: a change of the document.
    if (m_pProject->Balance(min, max, offset) && markModified)
      if (CKestromDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
  }
  const double w = max.x - min.x, h = max.y - min.y;
  // The tighter side decides: the empty square of 20 by 20 in a free area of 800 by 400 gives 0.94
  // * min(40, 20) = 18.8 pixels a unit. Shapes without width or without height are fitted by the
  // other side, which avoids a division by zero, and 1.0 stays when neither side can be used.
  double scale = 1.0;
  if (w > 0 && h > 0 && width > 0 && height - client.top > 0)
    scale = kFitShare * std::min(width / w, (height - client.top) / h);
  else if (w > 0 && width > 0)
    scale = kFitShare * width / w;
  else if (h > 0 && height - client.top > 0)
    scale = kFitShare * (height - client.top) / h;
  if (m_pProject && !m_pProject->m_Patterns.IsEmpty() && EPattern::bShowInfoBox) {
    // Pieces whose names and counts would be buried under others go into rows.
    const std::vector<StripPiece> pieces = StripPieces();
    // The whole window, unlike client above, whose top may have been moved below the info box.
    const CRect all = ClientRect();
    if (!StripIsLegible(pieces, scale, m_DC.GetOrigin(), all)) {
      StripArrangement rows;
      if (ArrangeStrip(pieces, all, scale, rows)) {
        POSITION pos = m_pProject->m_Patterns.GetHeadPosition();
        // Pieces and moves go by position: StripPieces makes one piece for each pattern in list
        // order, so walking the list in step pairs a pattern with its own move. A change to that
        // order must be made in both places.
        for (const point2d& by : rows.moves) m_pProject->m_Patterns.GetNextPattern(pos)->Move(by);
        // Centred to the last bit, as the next fit centres them: the rows are how the
        // strip shows the pieces, no change of the document.
        point2d offset;
        m_pProject->Balance(min, max, offset);
        // Rows come with their own scale and origin, which replace those of the plain fit. If
        // ArrangeStrip fails, the plain fit stands.
        scale = rows.scale;
        m_DC.SetOrigin(rows.origin.x, rows.origin.y);
      }
    }
  }
  // The transform has neither turn nor shift: the patterns are centred on zero, and the context's
  // origin puts them in the window. The negative y scale turns the patterns' upward y into screen
  // rows that count downwards.
  m_pTfm->SetRTS(0.0, 0.0, 0.0, scale, -scale);
  m_pTfm->InvTfm();
  Redraw();
}

std::vector<StripPiece> CKestromView::StripPieces() const {
  std::vector<StripPiece> pieces;
  if (!m_pProject) return pieces;
  // Measured as the lines are written on the view's picture.
  QPainterDC probe(1, 1);
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); pos;) {
    const EPattern* p = m_pProject->m_Patterns.GetNextPattern(pos);
    point2d a, b;
    p->InfoBoxCorners(a, b);
    StripPiece piece;
    // The two corners may come in either order, so they are sorted for each axis.
    piece.min = point2d(std::min(a.x, b.x), std::min(a.y, b.y));
    piece.max = point2d(std::max(a.x, b.x), std::max(a.y, b.y));
    piece.label = p->InfoBoxSize(probe);
    pieces.push_back(piece);
  }
  return pieces;
}

void CKestromView::ZoomClick(int in, CPoint point) { ZoomAboutClick(in, point); }

// A menu command has no click to zoom about, so the context's origin is used as the point.
void CKestromView::OnZoomIn() { ZoomClick(1, m_DC.GetOrigin()); }
void CKestromView::OnZoomOut() { ZoomClick(0, m_DC.GetOrigin()); }

// Events around the tools

void CKestromView::PreEvents(CPoint* point) { PrepareClientEvents(point); }

// Closes what PreEvents opened. It is also called with no task or band running, by OnSelectAll and
// PreEditPat, so its steps must stand that: StopBand returns at once without a band, and
// ClipCursor with null just frees the cursor.
void CKestromView::PostEvents() {
  StopBand();
  m_nTaskID = 0;
  CViewHost::ClipCursor(nullptr);
  m_DC.FinishDC(GetWnd());
  CProjectView::PostEvents();
  // The full redraw is for tasks that ask for it and went through; a cancelled one doesn't cause
  // it here.
  if (m_TaskManager.RedrawAfterEnd() && m_TaskManager.IsConfirmed() && !m_TaskManager.IsCanceled()) Redraw();
  if (CWnd* wnd = GetViewWnd())
    if (auto* frame = dynamic_cast<CFrameWnd*>(wnd->GetParentFrame())) frame->OnUpdateFrameTitle(TRUE);
}

void CKestromView::UpdateCurrentLocation(point2d inches) {
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd())) main->UpdateCurrentLocation(inches);
}

// The copy count and the name are shown for a single selected pattern. With none or several the
// counts are set to 0, so that figures of an earlier selection don't stay behind.
void CKestromView::ShowSelectionInStatusBar() {
  CMainFrame* main = MainFrame();
  if (!main || !m_pProject) return;
  const int selected = m_pProject->CountSel();
  EPattern* current = CurrentPattern();
  if (selected == 1 && current) {
    CTable* table = m_pProject->GetCurTable();
    main->SetCopyCount(table ? table->CountCopies(current, 0) : 0, current->GetCopiesDue());
    main->SetPatternName(current->GetName());
  } else {
    main->SetCopyCount(0, 0);
    main->SetPatternName(selected == 0 ? "No Selection" : "Multiple Selection");
  }
}

void CKestromView::OnLButtonDown(UINT flags, CPoint point) {
  // A new press may start a new drag; BeginDrag lets one through for each press.
  m_bDragging = false;
  if (ToolLButtonDown(flags, point)) return;
  // With the capture, moves keep coming after the mouse has left the window. BeginDrag depends on
  // that, as it starts the drag at a point outside.
  GetHost().SetCapture();
  ShowSelectionInStatusBar();
}

void CKestromView::OnLButtonUp(UINT flags, CPoint point) {
  m_bDragging = false;
  StopBand();
  ToolLButtonUp(flags, point);
  // A task that goes on after the button is up still needs the mouse, so the capture stays until
  // it is done.
  if (GetHost().HasCapture() && !m_TaskManager.IsInTask()) GetHost().ReleaseCapture();
}

void CKestromView::OnLButtonDblClk(UINT flags, CPoint point) { ToolLButtonDblClk(flags, point); }

void CKestromView::OnMouseMove(UINT flags, CPoint point) {
  // The drag and drop ate the release: the press is over.
  if (m_bDragging && !(flags & MK_LBUTTON)) {
    m_bDragging = false;
    if (auto* tool = dynamic_cast<CPTool*>(GetTool())) tool->m_nState = CPTool::STATE_IDLE;
  }
  ToolMouseMove(flags, point);
}

void CKestromView::OnRButtonDown(UINT flags, CPoint point) {
  if (ToolRButtonDown(flags, point)) return;
  GetHost().SetCapture();
}

void CKestromView::OnRButtonUp(UINT flags, CPoint point) {
  ToolRButtonUp(flags, point);
  if (GetHost().HasCapture() && !m_TaskManager.IsInTask()) GetHost().ReleaseCapture();
}

void CKestromView::OnMButtonUp(UINT flags, CPoint point) { ToolMButtonUp(flags, point); }

BOOL CKestromView::OnSetCursor(CPoint point) {
  CViewHost& host = GetHost();
  // While the mouse is captured the cursor is left as it is; TRUE says that it has been dealt
  // with.
  if (host.HasCapture()) return TRUE;
  if (!ToolSetCursor(point, 1)) host.SetCursor(IDC_TOOL_ARROW);
  return TRUE;
}

// The wheel scrolls up or down and doesn't zoom. Just the sign of delta counts: 240 moves the
// strip as far as 120 does.
BOOL CKestromView::OnMouseWheel(UINT flags, short delta, CPoint /*screenPoint*/) {
  const int step = delta < 0 ? -kWheelStep : kWheelStep;
  CViewHost& host = GetHost();
  host.ScrollWindow(0, step);
  const CPoint origin = m_DC.GetOrigin();
  // The origin moves by the same step as the pixels, so that what is painted next joins up with
  // what was scrolled.
  m_DC.SetOrigin(origin.x, origin.y + step);
  // Paints the uncovered band at once; with Ctrl held it waits for the next ordinary paint.
  if (!(flags & MK_CONTROL)) host.UpdateWindow();
  return TRUE;
}

// Takes F3 before it is dispatched and passes it to OnKeyDown itself. TRUE ends the message there,
// so the key isn't handled a second time.
BOOL CKestromView::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_F3) return FALSE;
  OnKeyDown(VK_F3, 1, static_cast<UINT>(HIWORD(msg->lParam)));
  return TRUE;
}

// A key goes through fixed stages: F3 and the page keys are handled here, the tool comes next, and
// the command managers get what the tool leaves. Shift alone stops after the tool.
void CKestromView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_F3) {
    // Once per press: the key's repeats while held run nothing.
    if (!m_bF3Held && !m_TaskManager.IsInTask()) {
      m_bF3Held = true;
      OnQuickNest();
    }
    return;
  }
  if (key == VK_PRIOR || key == VK_NEXT) {
    // Sent as commands to the main window, as a menu choice would be: Page Up asks for the next
    // table and Page Down for the previous one.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, key == VK_PRIOR ? ID_NEXT_TABLE : ID_PREV_TABLE, 0);
    return;
  }
  if (ToolKeyDown(key, repeat, flags) || key == VK_SHIFT) return;
  if (CCommandManagerContainer* c = Container()) c->OnKeyDown(key, repeat, flags);
}

void CKestromView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (key == VK_F3) {
    // A held key may repeat as pairs of release and press. A release marked as a repeat therefore
    // doesn't end the hold, or the nest would run again and again.
    if (!(flags & KF_REPEAT)) m_bF3Held = false;
    return;
  }
  if (!ToolKeyUp(key, repeat, flags))
    if (CCommandManagerContainer* c = Container()) c->OnKeyUp(key, repeat, flags);
}

// Rubber band

void CKestromView::DrawBand(CPoint to) {
  const CPoint from = m_PressPt;
  // A band without width or height isn't drawn. The test gives the same answer when the band is to
  // be erased, so drawing and erasing stay paired.
  if (from.x == to.x || from.y == to.y || !m_DC.IsDCValid()) return;
  const int l = std::min(from.x, to.x), r = std::max(from.x, to.x);
  const int t = std::min(from.y, to.y), b = std::max(from.y, to.y);
  // The gap at the top-left corner crawls along the top edge as the phase steps on.
  const POINT pts[5] = {{std::min(l + m_nBandPhase, r), t}, {r, t}, {r, b}, {l, b}, {l, t}};
  // With XOR, drawing the same rectangle again with the same phase restores the pixels beneath.
  // Callers rely on this: they erase a band by drawing it once more.
  const int rop = m_DC.SetROP2(R2_XORPEN);
  m_DC.SelectPen(ColorDC::PEN_DOTTED);
  m_DC.Polyline(pts, 5);
  m_DC.SetROP2(rop);
}

// Phase and clock start afresh with each band. The timer set here runs until StopBand ends it,
// which a release of the button or PostEvents brings about.
void CKestromView::SelRectStart() {
  m_nBandPhase = 0;
  m_dwBandTick = GetTickCount();
  m_bBandActive = true;
  if (CWnd* wnd = GetViewWnd()) wnd->SetTimer(kBandTimerId, kBandStepMs);
  m_DC.SetBkMode(TRANSPARENT);
  m_DC.SelectPen(ColorDC::PEN_DOTTED);
  m_DC.SetROP2(R2_XORPEN);
}

void CKestromView::SelRectDraw(CPoint point) { DrawBand(point); }

// The order matters: the old band is erased with the phase it was drawn with, then the phase may
// step, then the new band is drawn. Stepping first would leave traces of the old one.
void CKestromView::SelRectUpdate(CPoint previous, UINT /*flags*/) {
  DrawBand(previous);
  StepBandPhase(false);
  DrawBand(m_CurPt);
}

// Moves the phase on through 0 to 7 and round again. Mouse moves step it only when enough time has
// gone by, so fast moves don't hurry the band; the timer forces the step.
void CKestromView::StepBandPhase(bool force) {
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 4294967280 to 20 is 36 ms,
  // which is not yet a step.
  if (force || static_cast<DWORD>(now - m_dwBandTick) > kBandStepMs) {
    m_nBandPhase = (m_nBandPhase + 1) % 8;
    m_dwBandTick = now;
  }
}

// May be called at any time; without an active band it does nothing.
void CKestromView::StopBand() {
  if (!m_bBandActive) return;
  m_bBandActive = false;
  if (CWnd* wnd = GetViewWnd()) wnd->KillTimer(kBandTimerId);
}

LRESULT CKestromView::OnTimerMessage(WPARAM id, LPARAM) {
  // The band crawls while the mouse rests.
  if (id != kBandTimerId || !m_bBandActive) return 0;
  // There is nothing to draw on any more, so the timer is stopped instead of firing to no effect.
  if (!m_DC.IsDCValid()) {
    StopBand();
    return 0;
  }
  // Erase, step and draw in the same order as in SelRectUpdate, here at an unchanged point.
  DrawBand(m_CurPt);
  StepBandPhase(true);
  DrawBand(m_CurPt);
  return 0;
}

// Dragging patterns to the table

bool CKestromView::BeginDrag(UINT /*flags*/, CPoint point) {
  // One drag per press: the tool asks again on every move until the button is up.
  if (m_bDragging) return true;
  // From window pixels to pixels from the origin, as the transform takes them: (300, -5) with the
  // origin at (200, 150) becomes (100, -155).
  m_CurPt = point - m_DC.GetOrigin();
  CKestromDoc* doc = GetDocument();
  if (!doc || !m_pProject || !m_pTfm) return false;
  if (ClientRect().PtInRect(point)) {
    // Still inside: the move goes on, and the patterns have moved.
    doc->SetModifiedFlag(TRUE);
    return false;
  }
  CTable* table = m_pProject->GetCurTable();
  std::vector<EPattern*> patterns;
  std::vector<EPattern*> selected;
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_pProject->m_Patterns.GetNextPattern(pos);
    if (p->IsSelected()) selected.push_back(p);
  }
  if (selected.empty()) return false;
  const char* refusal = nullptr;
  // Of several selected patterns, those at their quota are dropped from the drag and the others
  // go; m_bQuotaMet keeps note that some were dropped. The drag is refused when none is left, or
  // when the single selected pattern is at its quota.
  if (selected.size() > 1) {
    m_bQuotaMet = false;
    for (EPattern* p : selected) {
      if (QuotaMetOn(table, p)) m_bQuotaMet = true;
      else patterns.push_back(p);
    }
    if (patterns.empty())
      refusal = "All of the selected patterns have met their quotas and no more copies can be made on this table.";
  } else if (QuotaMetOn(table, selected.front())) {
    refusal = "This pattern's quota has been met and no more copies can be made on this table.";
  } else {
    patterns = selected;
  }
  // How far the first pattern stands from the mouse, in pattern units. It is read before the task
  // is cancelled, because cancelling a move may put the pattern somewhere else.
  const point2d grabOffset = patterns.empty() ? point2d() : patterns.front()->GetPosition() - m_pTfm->P2P(m_CurPt);
  m_TaskManager.CancelTask();
  PostEvents();
  // The press is over for the tool: a refused drag asks once, not on every move.
  if (auto* tool = dynamic_cast<CPTool*>(GetTool())) tool->m_nState = CPTool::STATE_IDLE;
  // The mouse has to be free before the message box or the drag takes it over.
  GetHost().ReleaseCapture();
  if (refusal) {
    AfxMessageBox(refusal, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  m_DragPatterns.SetSource(patterns);
  const auto block = m_DragPatterns.Pack(doc, m_CurPt, grabOffset);
  // The source is set for Pack alone. Clearing it leaves no pointers to patterns that may be
  // deleted later.
  m_DragPatterns.SetSource({});
  if (!block) return false;
  // Set before the start, since the starter may process mouse events until the drop, and a move
  // arriving then must not start a second drag.
  m_bDragging = true;
  Starter()(*this, *block);
  return true;
}

// Clipboard

void CKestromView::OnEditCopy() {
  CKestromDoc* doc = GetDocument();
  if (!m_pProject || !doc) return;
  PatternList selected;
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_pProject->m_Patterns.GetNextPattern(pos);
    if (p->IsSelected()) selected.AddTail(p);
  }
  if (selected.IsEmpty()) return;
  CString error;
  if (!PutPatternsOnClipboard(selected, doc, &error) && !error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
  // The patterns are the project's and the list just borrows them, so it lets go of them before it
  // is destroyed.
  selected.RemoveAll();
}

// The data object and the format are ignored: the patterns are read from the clipboard's own
// payload. Without a list there is nowhere to put them and nothing is read.
void CKestromView::SerializeFromClipboard(COleDataObject* /*data*/, PatternList* list, CString /*format*/) {
  if (!list) return;
  ReadPatterns(ClipboardPayload(), *list);
}

// Commands

void CKestromView::OnUpdateEditUndo(CCmdUI* ui) {
  // The history is shared, so the manager that holds it now is asked, which need not be this
  // view's.
  CTaskManager& history = sharedhistory::Holder(m_TaskManager);
  const bool can = history.CanUndo();
  const CString name = can ? history.GetUndoDescription() : CString();
  // With a description of "Move" the entry reads "Undo Move"; without one it is plain "Undo". The
  // part after the tab is the shortcut's text.
  CString text = name.IsEmpty() ? CString("&Undo") : "&Undo " + name;
  text += "\tCtrl-Z";
  ui->SetText(text);
  ui->Enable(can);
}

void CKestromView::OnUpdateEditRedo(CCmdUI* ui) {
  CTaskManager& history = sharedhistory::Holder(m_TaskManager);
  const bool can = history.CanRedo();
  const CString name = can ? history.GetRedoDescription() : CString();
  CString text = name.IsEmpty() ? CString("&Redo") : "&Redo " + name;
  text += "\tCtrl-Y";
  ui->SetText(text);
  ui->Enable(can);
}

void CKestromView::OnEditUndo() {
  {
    // Held for this block, so that the history is released before the views are told to redraw.
    SharedHistory shared(m_TaskManager);
    m_TaskManager.Undo(GetDocument());
  }
  // The step may have removed or replaced the cached pattern; CurrentPattern picks one afresh from
  // the selection.
  m_pCurPattern = nullptr;
  if (CKestromDoc* doc = GetDocument()) doc->InvalidateAllAttachedViews();
  Redraw();
}

void CKestromView::OnEditRedo() {
  {
    SharedHistory shared(m_TaskManager);
    m_TaskManager.Redo(GetDocument());
  }
  // Dropped for the same reason as after an undo.
  m_pCurPattern = nullptr;
  if (CKestromDoc* doc = GetDocument()) doc->InvalidateAllAttachedViews();
  Redraw();
}

void CKestromView::OnUpdateEditCopy(CCmdUI* ui) { ui->Enable(m_pProject && m_pProject->CountSel() > 0); }
void CKestromView::OnUpdateNeedsSelection(CCmdUI* ui) { ui->Enable(m_pProject && m_pProject->CountSel() > 0); }

void CKestromView::OnUpdateEditPaste(CCmdUI* ui) {
  // While the stored format number is zero, it is looked up on the spot.
  ui->Enable(platform::Clipboard().IsFormatAvailable(m_nPatternsFormat ? m_nPatternsFormat : PatternsFormat()));
}

void CKestromView::OnUpdateGroup(CCmdUI* ui) { ui->Enable(m_pProject && m_pProject->CountSel() > 1); }

void CKestromView::OnGroup() {
  if (!m_pProject || m_pProject->CountSel() < 2) return;
  // The smallest positive number that no pattern carries.
  int group = 1;
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); pos;) {
    if (m_pProject->m_Patterns.GetNextPattern(pos)->GetGroup() == group) {
      ++group;
      // Back to the head, because a pattern already passed may carry the new number. With groups 2
      // and 1 in the list, 1 is taken, then 2, and the result is 3. Selected patterns count too,
      // so grouping group 1 anew gives it another number.
      pos = m_pProject->m_Patterns.GetHeadPosition();
    }
  }
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_pProject->m_Patterns.GetNextPattern(pos);
    if (p->IsSelected()) p->SetGroup(group);
  }
  if (CKestromDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
  Redraw();
}

void CKestromView::OnUngroup() {
  if (!m_pProject || m_pProject->CountSel() < 2) return;
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_pProject->m_Patterns.GetNextPattern(pos);
    // Group 0 means no group; OnGroup counts from 1 and so doesn't hand it out.
    if (p->IsSelected()) p->SetGroup(0);
  }
  if (CKestromDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
  Redraw();
}

void CKestromView::OnSelectAll() {
  if (!m_pProject) return;
  // A held key sets the top bit of the state, which makes the value negative.
  const bool toggle = GetKeyState(VK_SHIFT) < 0;
  // SelectAll draws with m_DC, so the context is made ready before it and finished after it. No
  // point is passed, as no mouse event is behind this.
  PreEvents(nullptr);
  const int changed = m_pProject->SelectAll(m_DC, toggle ? 4u : 0u);
  PostEvents();
  if (changed) Redraw();
}

void CKestromView::OnUpdateEditPatternName(CCmdUI* ui) { ui->Enable(m_pProject && m_pProject->CountSel() == 1); }

void CKestromView::OnEditPatternName() {
  if (!m_pProject || m_pProject->CountSel() != 1) return;
  EPattern* pattern = nullptr;
  for (POSITION pos = m_pProject->m_Patterns.GetHeadPosition(); pos && !pattern;) {
    EPattern* p = m_pProject->m_Patterns.GetNextPattern(pos);
    if (p->IsSelected()) pattern = p;
  }
  if (!pattern) return;
  CPatternNamesDlg dlg(GetViewWnd());
  dlg.m_strName = pattern->GetName();
  // Leaving the dialog, or accepting the name unchanged, doesn't mark the document as modified.
  if (dlg.DoModal() != IDOK || dlg.m_strName == pattern->GetName()) return;
  pattern->SetName(dlg.m_strName);
  if (CKestromDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
  Redraw();
}

// The editor and the slicer

void CKestromView::OnUpdateEditor(CCmdUI* ui) { ui->Enable(EditorAvailable()); }

void CKestromView::OnUpdateSlice(CCmdUI* ui) { ui->Enable(SlicerAvailable() && m_pProject && m_pProject->CountSel() > 0); }

void CKestromView::OnUpdateRevolver(CCmdUI* ui) { ui->Enable(m_pProject && m_pProject->CountSel() == 1); }

// Runs the revolve as one undoable step on the current pattern. The task asks for the number of
// gores through the callback it is given, so the dialog appears while the step runs.
void CKestromView::Revolve() {
  EPattern* pattern = CurrentPattern();
  CKestromDoc* doc = GetDocument();
  if (!pattern || !m_pProject || !doc) return;
  CWnd* owner = GetViewWnd() ? GetViewWnd()->GetParentFrame() : nullptr;
  auto ask = [owner](int& gores) { return CMakeGoresDlg::Ask(owner, gores); };
  // A changed number of patterns is the sign that the task did something; a refused dialog leaves
  // the document unmodified.
  const int before = m_pProject->m_Patterns.GetCount();
  {
    SharedHistory shared(m_TaskManager);
    CPoint at = m_CurPt;
    // A single step confirms at once; the delay for presses would cancel it.
    m_TaskManager.SetStartDelay(0);
    m_TaskManager.SingleStepTask(new CRevolveTask(&m_DC, 0, &m_pProject->m_Patterns, pattern, ask), at);
    // Presses need their delay back as soon as the step is done.
    m_TaskManager.SetStartDelay(kStartDelay);
  }
  m_nTaskID = CRevolveTask::kTaskId;
  if (m_pProject->m_Patterns.GetCount() != before) doc->SetModifiedFlag(TRUE);
  doc->UpdateAllViews(nullptr);
  Redraw();
}

void CKestromView::SetDoMax(bool on) {
  if (CQuillomarApp* app = CQuillomarApp::Get()) app->m_bMDIMaximized = on;
}

void CKestromView::NoteMaximised() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  // Stays FALSE when the main window is no MDI frame, so that counts as not maximised.
  BOOL maximised = FALSE;
  if (main) main->MDIGetActive(&maximised);
  SetDoMax(maximised != 0);
}

void CKestromView::PreEditPat(UINT code) {
  // Read before the new window is made, while the active child is still the one whose state is
  // wanted.
  NoteMaximised();
  // An empty pair of events: it stops a band, frees the cursor and finishes the context before
  // another window opens.
  PreEvents(nullptr);
  PostEvents();
  // The fit window, once open, asks the marker views to stand aside.
  if (code == WM_FIT_OPENED)
    if (CKestromDoc* doc = GetDocument()) doc->ApplyToAllAttachedViews(code);
}

// Opens the editor on the current pattern, or on a new one when none is selected. An open task
// then stands for the whole session in the editor; it ends in CloseWindowTask when the window
// reports that it is closed.
void CKestromView::OnEditPat() {
  CKestromDoc* doc = GetDocument();
  if (!doc || !m_pProject) return;
  // Several patterns: the fit plug-in may take them together.
  if (m_pProject->CountSel() > 1)
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(ID_PLUGIN_SELECTION, CN_COMMAND, nullptr, nullptr)) return;
  CQuillomarApp* app = CQuillomarApp::Get();
  // Also covers app being null, so app can be used without a test below.
  if (!EditorAvailable()) return;
  EPattern* pattern = CurrentPattern();
  const UINT code = pattern ? WM_EDITOR_OPENED : WM_EDITOR_OPENED_NEW;
  PreEditPat(code);
  CWnd* ownFrame = GetViewWnd() ? GetViewWnd()->GetParentFrame() : nullptr;
  CWnd* frame = app->m_pEditorTemplate->CreateNewFrame(doc, ownFrame);
  // The document and the history haven't been touched yet, so giving up here leaves nothing to
  // take back.
  if (!frame) return;
  if (auto* editor = dynamic_cast<KRChildFrame*>(frame)) editor->m_nMode = pattern ? 2 : 0;
  // Set before InitialUpdateFrame, so that the new window's views can find it in the document. It
  // is null when a new pattern is to be drawn.
  doc->m_pPatternToReplace = pattern;
  {
    // The task stays open while the editor is: the history stays here.
    SharedHistory shared(m_TaskManager);
    shared.Keep();
    CPoint at = m_CurPt;
    m_TaskManager.BeginTask(new CEditPatternTask(doc, pattern), at);
  }
  app->m_pEditorTemplate->InitialUpdateFrame(frame, doc, TRUE);
  doc->ApplyToAllAttachedViews(code);
  if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
    if (CMenu* menu = main->GetMenu()) {
      app->m_DllFuncs.GetEditMenus(menu);
      main->DrawMenuBar();
    }
}

// Goes the same way as OnEditPat, but needs an existing pattern, and one of which no copies have
// been made.
void CKestromView::OnSlice() {
  CKestromDoc* doc = GetDocument();
  EPattern* pattern = CurrentPattern();
  if (!doc || !pattern) return;
  if (pattern->GetCopiesMade() >= 1) {
    AfxMessageBox(IDS_CANNOT_SLICE_COPIES, MB_OK | MB_ICONERROR);
    return;
  }
  if (!SlicerAvailable()) return;
  CQuillomarApp* app = CQuillomarApp::Get();
  PreEditPat(WM_EDITOR_OPENED);
  CWnd* ownFrame = GetViewWnd() ? GetViewWnd()->GetParentFrame() : nullptr;
  CWnd* frame = app->m_pSlicerTemplate->CreateNewFrame(doc, ownFrame);
  if (!frame) return;
  if (auto* slicer = dynamic_cast<KRChildFrame*>(frame)) slicer->m_nMode = 1;
  {
    SharedHistory shared(m_TaskManager);
    // The slicing task outlives this block, so the history stays with this view as it does for the
    // editor.
    shared.Keep();
    CPoint at = m_CurPt;
    m_TaskManager.BeginTask(new CSlicePatternTask(doc, pattern), at);
  }
  doc->m_pPatternToReplace = pattern;
  app->m_pSlicerTemplate->InitialUpdateFrame(frame, doc, TRUE);
  doc->ApplyToAllAttachedViews(WM_EDITOR_OPENED);
}

// Ends the task that was opened with the editor or the slicer. On acceptance the pattern may have
// been replaced, so the cached pointer is dropped and chosen again from the selection. Without a
// task, nothing happens.
void CKestromView::CloseWindowTask(bool accept) {
  if (!m_TaskManager.IsInTask()) return;
  if (accept) {
    m_TaskManager.EndTask();
    m_pCurPattern = nullptr;
    CurrentPattern();
  } else {
    m_TaskManager.CancelTask();
  }
}

LRESULT CKestromView::OnEditorClosed(WPARAM wParam, LPARAM /*lParam*/) {
  CKestromDoc* doc = GetDocument();
  // The document's own editing is under way: its windows are not closing yet.
  if (doc && doc->m_nFlags != 0) return 0;
  // 1 means the result was accepted; any other value cancels the task.
  CloseWindowTask(wParam == 1);
  // An edited pattern can change the table's figures, so they are worked out again after the task
  // has ended.
  if (CTable* table = m_pProject ? m_pProject->GetCurTable() : nullptr) table->CompileStats();
  Redraw();
  return 0;
}

// Works as OnEditorClosed does, but leaves the table's figures alone.
LRESULT CKestromView::OnGraderClosed(WPARAM wParam, LPARAM /*lParam*/) {
  CKestromDoc* doc = GetDocument();
  if (doc && doc->m_nFlags != 0) return 0;
  CloseWindowTask(wParam == 1);
  Redraw();
  return 0;
}

LRESULT CKestromView::OnChangeColor(WPARAM wParam, LPARAM /*lParam*/) {
  m_DC.SetBackgroundColor(static_cast<int>(wParam));
  Redraw();
  return 0;
}

// Box patterns

void CKestromView::OnUpdateHasDocument(CCmdUI* ui) { ui->Enable(GetDocument() != nullptr); }

// Asks for the box, adds the pattern at the end of the list and fits the strip. Leaving the dialog
// changes nothing.
void CKestromView::AddBoxPattern(bool barcode) {
  CKestromDoc* doc = GetDocument();
  if (!doc || !m_pProject) return;
  BoxPatternSpec spec;
  if (!CBoxPatternDlg::Ask(GetViewWnd(), barcode, spec)) return;
  m_pProject->m_Patterns.AddTail(BuildBoxPattern(spec, *m_pProject));
  doc->SetModifiedFlag(TRUE);
  OnZoomAll();
  // This view is passed as the sender and so is left out; OnZoomAll has just redrawn it.
  doc->UpdateAllViews(this);
}

void CKestromView::OnBoxPattern() { AddBoxPattern(false); }
void CKestromView::OnBoxPatternBarcode() { AddBoxPattern(true); }

// Quick nest

void CKestromView::OnUpdateQuickNest(CCmdUI* ui) { ui->Enable(m_pProject && m_pProject->CountSel() > 0); }

// Nests the selected patterns on the current table as one undoable step. It needs a document, a
// material and a table, and doesn't start while another task runs, as its own step would get mixed
// up with that one.
void CKestromView::OnQuickNest() {
  CKestromDoc* doc = GetDocument();
  Material* material = m_pProject ? m_pProject->GetCurMaterial() : nullptr;
  CTable* table = m_pProject ? m_pProject->GetCurTable() : nullptr;
  if (!doc || !material || !table || m_TaskManager.IsInTask()) return;
  int atQuota = 0;
  std::vector<EPattern*> order = QuickNestOrder(*m_pProject, atQuota);
  // The question comes only when something is left to nest. With one of three patterns at its
  // quota the user is asked; with all three there, the command ends without a word.
  if (atQuota > 0 && !order.empty() &&
      AfxMessageBox("One or more of the selected patterns' copy quota has been met. Continue Nesting?",
                    MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  if (order.empty()) return;
  // One value for all tables, so it is set from the current material before the task runs.
  CTable::MaterialWidth = material->m_Width;
  {
    SharedHistory shared(m_TaskManager);
    CPoint at = m_CurPt;
    // A single step confirms at once; the delay for presses would cancel it.
    m_TaskManager.SetStartDelay(0);
    m_TaskManager.SingleStepTask(new TCAutoNest(nullptr, material, table, std::move(order)), at);
    m_TaskManager.SetStartDelay(kStartDelay);
  }
  m_nTaskID = 33179;
  // The figures are brought up to date before the views and the material bar are told to show
  // them.
  table->CompileStats();
  doc->SetModifiedFlag(TRUE);
  doc->InvalidateAllAttachedViews();
  if (auto* main = AfxGetMainWnd()) main->SendMessage(WM_REFRESH_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(m_pProject));
}

// Materials and tables

void CKestromView::OnMaterial(UINT id) {
  if (CKestromDoc* doc = GetDocument()) doc->SelectMaterial(static_cast<int>(id - ID_MATERIAL_FIRST), 0);
}

void CKestromView::OnTable(UINT id) {
  CKestromDoc* doc = GetDocument();
  if (!doc) return;
  // Tables are counted from 1 and materials from 0: ID_TABLE_FIRST gives 1, ID_MATERIAL_FIRST
  // gives 0.
  doc->SelectTable(static_cast<int>(id - (ID_TABLE_FIRST - 1)));
  doc->SetModifiedFlag(TRUE);
}

// Asking for the item's state is taken as the moment to rebuild the popup, so that its entries
// match the project. The popup is found by its caption, ampersand included, so a renamed menu has
// to be renamed here too.
void CKestromView::OnUpdateMaterialMenu(CCmdUI* ui) {
  ui->Enable(TRUE);
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CMenu* bar = main ? main->GetMenu() : nullptr;
  CMenu* popup = bar && m_pProject ? FindMenuPopup(*bar, "&Material") : nullptr;
  // A popup is found only through the main frame, so main can be used below without a test.
  if (!popup) return;
  RebuildMaterialMenu(*popup, *m_pProject);
  main->DrawMenuBar();
}

void CKestromView::OnUpdateTableMenu(CCmdUI* ui) {
  ui->Enable(TRUE);
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CMenu* bar = main ? main->GetMenu() : nullptr;
  CMenu* popup = bar && m_pProject ? FindMenuPopup(*bar, "T&able") : nullptr;
  if (!popup) return;
  // The entries come from the current material, so a change of material shows here at the next
  // update.
  RebuildTableMenu(*popup, m_pProject->GetCurMaterial());
  main->DrawMenuBar();
}

void CKestromView::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }

void CKestromView::OnMoreMaterials() {
  CProjectMaterialsDlg dlg(GetViewWnd());
  dlg.DoModal();
}

void CKestromView::OnMoreTables() {
  CProjectTablesDlg dlg(GetViewWnd());
  dlg.DoModal();
}
void CKestromView::OnUpdateNever(CCmdUI* ui) { ui->Enable(FALSE); }

// The pane's regular update also serves to refresh the rotation, the copy count and the name in
// the status bar after a change of selection.
void CKestromView::OnUpdateCopiesPane(CCmdUI* ui) {
  ui->Enable(TRUE);
  CMainFrame* main = MainFrame();
  if (!main || !m_pProject) return;
  EPattern* current = CurrentPattern();
  main->SetRotation(current ? current->GetRotation() : angle(0.0));
  ShowSelectionInStatusBar();
}

// Printing

BOOL CKestromView::OnPreparePrinting(CPrintInfo* info) {
  // The strip is scaled to fit one page, whatever the number of patterns.
  if (info) info->SetMaxPage(1);
  return TRUE;
}

// Prints a heading and, below it, the patterns as large as they fit. It borrows the view's own
// transform and context for the page and moves the patterns themselves, so all three have to be
// put back before it ends.
void CKestromView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!dc || !info || !m_pProject || !m_pTfm) return;
  CKestromDoc* doc = GetDocument();
  const CRect page = info->m_rectDraw;
  CString name;
  name.Format("Name: %s", doc ? doc->GetTitle().c_str() : "");
  const int h = dc->GetTextExtent(name).cy;
  dc->TextOut(25, 25, name, name.GetLength());
  dc->MoveTo(25, h + 55);
  dc->LineTo(page.right, h + 55);
  if (m_pProject->m_Patterns.IsEmpty()) return;

  // The patterns are centred on the origin for the page and put back afterwards.
  point2d min, max, offset;
  m_pProject->MinMaxPts(min, max);
  offset = point2d(-(min.x + max.x) / 2.0, -(min.y + max.y) / 2.0);
  // From x 2 to 10 the offset is -6 and the patterns then reach from -4 to 4. No return may come
  // between this and the Move back below, or the document would keep the shifted patterns.
  m_pProject->Move(offset, 1, 0);
  const int top = h + 155;
  // The small floor avoids a division by zero for patterns without width or height.
  const double w = std::max(max.x - min.x, 0.001), ht = std::max(max.y - min.y, 0.001);
  // Nine tenths of the tighter side, but at least one pixel a unit. Patterns of 10 by 20 on a page
  // of 2000 by 3000 with top at 200 give 0.9 * min(200, 140) = 126.
  const double scale = std::max(1.0, 0.9 * std::min(page.Width() / w, (page.Height() - top) / ht));
  // A full copy, so that assigning it back restores the transform together with its inverse.
  const tfm2d saved = *m_pTfm;
  const CPoint savedOrigin = m_DC.GetOrigin();
  m_pTfm->SetRTS(0.0, 0.0, 0.0, scale, -scale);
  m_pTfm->InvTfm();
  m_DC.PrepDC(nullptr, nullptr, dc, false);
  // The middle of the page below the heading, since the patterns are centred on zero.
  m_DC.SetOrigin(page.Width() / 2, top + (page.Height() - top) / 2);
  m_DC.ReAllocPens(2);
  m_DC.SetDashedRndTrp(0);
  m_DC.Painting();
  m_pProject->m_Patterns.ShowAll(m_DC);
  // Pens and dashes go back to the screen's settings; the constructor chose the same value for the
  // dashes.
  m_DC.ReAllocPens(1);
  m_DC.SetDashedRndTrp(1);
  m_DC.FinishDC(nullptr);
  m_DC.SetOrigin(savedOrigin.x, savedOrigin.y);
  *m_pTfm = saved;
  m_pProject->Move(point2d(-offset.x, -offset.y), 1, 0);
  // The strip is fitted to the window again, which also replaces the scale and origin just
  // restored.
  OnZoomAll();
}
