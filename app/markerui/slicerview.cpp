/*
 * Lets the user place slice lines over a copy of a pattern and turns the result into strips.
 * OnInitialUpdate makes the copy, works its angle into the elements, centres it and binds the
 * lines to it. Mouse work runs between StartInteraction and FinishInteraction, and a turn ends in
 * BakeAngle, so between interactions the copy rests centred with angle zero. m_Moved sums up the
 * centrings, and OnSlice subtracts it to put the strips back in the marker's coordinates. Slice
 * and cancel both end in CloseFrame, and the destructor reports the outcome to the document's
 * views.
 */
#include "app/markerui/slicerview.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/marker/patternslicer.h"
#include "app/markerui/slicerrotatetask.h"
#include "app/markerui/slicersetupdlg.h"
#include "controls/framebases.h"
#include "controls/krstatusbar.h"
#include "controls/transformdlgs.h"
#include "entities/entitylist.h"
#include "geometry/angle.h"
#include "geometry/tfm2d.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/tool.h"
#include "platform/cformat.h"
#include "platform/document.h"
#include "platform/settings.h"
#include "platform/wnd.h"

IMPLEMENT_DYNCREATE(SlicerView, CPatternView)

namespace {

constexpr UINT kEditUndo = 57643;
constexpr int kBandHeight = 16;
constexpr double kFitShare = 0.96;
constexpr double kDegreesPerRad = 57.29577951308;
constexpr double kRadsPerDegree = 0.017453292519944;
constexpr UINT WM_SET_BACKGROUND = 1553;

}  // namespace

BEGIN_MESSAGE_MAP(SlicerView, CPatternView)
  ON_COMMAND(ID_SLICER_SETUP, OnSetup)
  ON_UPDATE_COMMAND_UI(ID_SLICER_SETUP, OnUpdateAlways)
  ON_COMMAND(ID_LOCK_LINE, OnLock)
  ON_UPDATE_COMMAND_UI(ID_LOCK_LINE, OnUpdateLock)
  ON_COMMAND(ID_UNLOCK_LINE, OnUnlock)
  ON_UPDATE_COMMAND_UI(ID_UNLOCK_LINE, OnUpdateUnlock)
  ON_COMMAND(ID_DEFAULT_SPACING, OnDefaultSpacing)
  ON_UPDATE_COMMAND_UI(ID_DEFAULT_SPACING, OnUpdateAlways)
  ON_COMMAND(ID_SPACING_LEFT, OnSpacingLeft)
  ON_UPDATE_COMMAND_UI(ID_SPACING_LEFT, OnUpdateInterior)
  ON_COMMAND(ID_SPACING_RIGHT, OnSpacingRight)
  ON_UPDATE_COMMAND_UI(ID_SPACING_RIGHT, OnUpdateInterior)
  ON_COMMAND(ID_SLICE, OnSlice)
  ON_UPDATE_COMMAND_UI(ID_SLICE, OnUpdateAlways)
  ON_COMMAND(ID_CANCEL_SLICE, OnCancel)
  ON_UPDATE_COMMAND_UI(ID_CANCEL_SLICE, OnUpdateAlways)
  ON_COMMAND(ID_INC_ROTATE, OnIncRotate)
  ON_UPDATE_COMMAND_UI(ID_INC_ROTATE, OnUpdateAlways)
  ON_COMMAND(kEditUndo, OnEditUndo)
  ON_UPDATE_COMMAND_UI(kEditUndo, OnUpdateEditUndo)
  // The marker's commands that make no sense on the slicer's pattern.
  ON_UPDATE_COMMAND_UI(32817, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(32820, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(32821, OnUpdateNever)
  ON_UPDATE_COMMAND_UI_RANGE(32890, 32896, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(33042, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(33043, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(33663, OnUpdateNever)
  ON_UPDATE_COMMAND_UI(ID_PANE_PATTERN, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_PANE_LEFT_LABEL, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_PANE_RIGHT_LABEL, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_PANE_SIZE, OnUpdatePaneSize)
  ON_UPDATE_COMMAND_UI(ID_PANE_LEFT, OnUpdatePaneLeft)
  ON_UPDATE_COMMAND_UI(ID_PANE_RIGHT, OnUpdatePaneRight)
  ON_MESSAGE(WM_SET_BACKGROUND, OnChangeColor)
END_MESSAGE_MAP()

SlicerView::SlicerView() : CPatternView(std::make_unique<EditTaskManager>()) {
  m_DC.SetDashedRndTrp(1);
  m_dMinLabelHeight = std::atof(GetProfileString("Slicer", "min label height", "0.0").c_str());
  // The negated test also catches NaN, so a missing, unreadable, zero or negative setting gives
  // the default height.
  if (!(m_dMinLabelHeight > 0.0)) m_dMinLabelHeight = CPatternSlicer::kDefaultMinLabelHeight;
}

SlicerView::~SlicerView() {
  // The list holds the same pointer that is deleted next, so it is emptied first. After OnSlice
  // m_pWork is null and the delete does nothing.
  m_RotateList.RemoveAll();
  delete m_pWork;
  m_Pieces.DestroyAll();
  if (CKRStatusBar* bar = CMainFrameBase::StatusBar()) bar->ActivateMainIndicators();
  // The marker's views end or cancel the slice task that waited for this window.
  if (CKestromDocBase* doc = GetDocument()) {
    doc->SendToAllAttachedViews(1568, static_cast<unsigned>(m_bAccepted), 0);
    doc->ApplyToAllAttachedViews(1568);
  }
}

// Gives null without a document or with one of another type, which OnInitialUpdate, OnSlice and
// the destructor test for.
CKestromDocBase* SlicerView::GetDocument() const { return dynamic_cast<CKestromDocBase*>(m_pDocument); }

CRect SlicerView::Client() const { return GetHost().GetClientRect(); }

void SlicerView::Repaint() { GetHost().Invalidate(); }

// Opening

void SlicerView::OnInitialUpdate() {
  CKestromDocBase* doc = GetDocument();
  const EPattern* edited = doc ? doc->m_pPatternToReplace : nullptr;
  if (edited) {
    // Working on a copy leaves the marker's pattern as it is until OnSlice replaces it.
    m_pWork = new EPattern(*edited);
    // The cut outline with its seams as elements: the strips are cut from what is cut.
    if (CEntityList* seamless = edited->GetSeamlessList(false)) {
      m_pWork->GetEntList().Become(*seamless);
      delete seamless;
    }
    m_pWork->SetPosition(point2d(0, 0));
    // Elements and perimeter are both turned by the pattern's angle before that angle is set to
    // zero. Left in place, the angle would turn the elements a second time when ShowPlaced draws
    // them.
    tfm2d turn(m_pWork->GetRotation().rads, 0.0, 0.0, 1.0, 1.0);
    m_pWork->GetEntList().XForm(turn, 1, 0);
    m_pWork->GetPerim().Rotate(m_pWork->GetRotation().rads);
    m_pWork->SetRotation(angle(0.0));
    // The first centring starts the sum; later ones are added to it.
    m_Moved = m_pWork->CenterPat();
    m_pWork->SetSelected(true);
    m_Lines.Bind(m_pWork);
    m_Lines.ResetSpacing();
    m_RotateList.AddTail(m_pWork);
  }
  if (CKRStatusBar* bar = CMainFrameBase::StatusBar()) bar->ActivateSlicerIndicators();
  m_DC.SetUsrOrigin(point2d(0, 0));
  Fit();
}

void SlicerView::OnUpdate(CView*, std::intptr_t, CObject*) { Repaint(); }

// The status bar belongs to the main frame, so the slicer's panes are put back whenever this view
// becomes the active one.
void SlicerView::OnActivateView(BOOL activate, CView* activated, CView*) {
  if (activate && activated == this)
    if (CKRStatusBar* bar = CMainFrameBase::StatusBar()) bar->ActivateSlicerIndicators();
}

// Drawing

BOOL SlicerView::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CBrush back(m_DC.GetColor(ColorDC::PEN_BKGND));
  const CRect r = Client();
  dc->FillRect(&r, &back);
  return TRUE;
}

void SlicerView::OnDraw(CDC*) {
  if (!m_pWork) return;
  m_DC.Painting();
  CSlicerRotateTask::ShowPlaced(m_DC, *m_pWork);
  m_Lines.DrawAll(m_DC);
}

void SlicerView::OnSize(UINT, int, int) {
  Fit();
  Repaint();
}

LRESULT SlicerView::OnChangeColor(WPARAM wParam, LPARAM) {
  m_DC.SetBackgroundColor(static_cast<int>(wParam));
  Repaint();
  return 0;
}

// Measures the elements and chooses scale and origin so that the whole pattern shows below the
// band. In a window of 800 x 416 the usable height is 400 and the origin (400, 216); a 40 x 40
// pattern then gets the scale 0.96 * min(20, 10) = 9.6. The box is kept in m_Lines, where the size
// pane reads it too.
void SlicerView::Fit() {
  if (!m_pWork || m_pWork->GetEntList().IsEmpty()) return;
  m_pWork->GetEntList().MinMaxPts(m_Lines.m_BoxMin, m_Lines.m_BoxMax, false);
  const CRect client = Client();
  int width = client.Width(), height = client.Height();
  // A window without a size yet would give a scale of zero or less, so a nominal 400 x 400 stands
  // in for it.
  if (width == 0 || height == 0) width = height = 400;
  height -= kBandHeight;
  m_DC.SetOrigin(width / 2, height / 2 + kBandHeight);
  // The lower limit keeps a pattern without width or height from dividing by zero.
  const double boxWidth = std::max(m_Lines.m_BoxMax.x - m_Lines.m_BoxMin.x, 1e-6);
  const double boxHeight = std::max(m_Lines.m_BoxMax.y - m_Lines.m_BoxMin.y, 1e-6);
  const double scale = kFitShare * std::min(width / boxWidth, height / boxHeight);
  // The y scale is negative because device y grows downwards while the pattern's y grows upwards.
  m_Tfm.SetRTS(0.0, 0.0, 0.0, scale, -scale);
  m_Tfm.InvTfm();
  m_Tfm.Zoom(1.0);
  Repaint();
}

// Interactions

void SlicerView::StartInteraction(const CPoint* press) {
  m_ClientRect = Client();
  if (!m_DC.IsDCValid()) m_DC.PrepDC(GetWnd(), &m_ClientRect, nullptr, press != nullptr);
  m_nMode = 0;
  m_bInteracting = true;
  m_CapturePt = press ? *press : CPoint(0, 0);
  if (press) GetHost().SetCapture();
}

void SlicerView::FinishInteraction(bool redraw) {
  m_nMode = 0;
  m_bInteracting = false;
  bool ran = false;
  // The task draws through m_DC, so it is ended before the context is finished.
  if (m_TaskManager.IsInTask()) {
    m_TaskManager.EndTask();
    ran = true;
  }
  CViewHost::ClipCursor(nullptr);
  if (m_DC.IsDCValid()) m_DC.FinishDC(GetWnd());
  if (GetHost().HasCapture()) GetHost().ReleaseCapture();
  // A line drag ends here, having run no task: the pattern has not moved and needs no centring.
  if (!ran && !redraw) return;
  if (!m_pWork) return;
  // The exact comparison works because baking sets the angle to 0.0 itself. Without an angle only
  // a shift can remain, and the centring takes it out.
  if (m_pWork->GetRotation().rads == 0.0) {
    const point2d moved = m_pWork->CenterPat();
    m_Moved += moved;
    if (!moved.IsNull() || redraw) Repaint();
    return;
  }
  BakeAngle();
}

// Makes the turn part of the elements, so that the vertical lines can go on working with an
// unturned pattern. The turn changes the width to be sliced, a 40 x 20 pattern being 20 wide after
// a quarter turn, so the lines are spaced afresh and the view is fitted again.
void SlicerView::BakeAngle() {
  const double rads = m_pWork->GetRotation().rads;
  tfm2d turn(rads, 0.0, 0.0, 1.0, 1.0);
  m_pWork->GetEntList().XForm(turn, 1, 0);
  m_pWork->GetPerim().Rotate(rads);
  m_pWork->SetRotation(angle(0.0));
  m_pWork->SetPosition(point2d(0, 0));
  m_Moved += m_pWork->CenterPat();
  m_Lines.ResetSpacing();
  Fit();
}

void SlicerView::OnLButtonDown(UINT flags, CPoint point) {
  // During a turn with the right button, the left button shifts the task's gears, on press and
  // again on release, and starts no drag.
  if (m_bInteracting) {
    if (m_nMode == CSlicerRotateTask::kTaskId) m_TaskManager.ShiftGears(false);
    return;
  }
  (void)flags;
  StartInteraction(&point);
  // The lines are vertical, so x alone picks one. The lock is tested after the pick because it
  // concerns the line just selected; a miss or a locked line ends the interaction at once.
  if (!m_Lines.PickLine(m_DC, point.x) || m_Lines.IsLocked(m_Lines.GetSelected())) {
    FinishInteraction(false);
    return;
  }
  m_nMode = MODE_DRAG;
  m_Lines.BeginDrag(m_DC);
}

void SlicerView::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bInteracting) return;
  if (m_nMode == MODE_DRAG) {
    const point2d mouse = m_Tfm.P2P(point - m_DC.GetOrigin());
    // The capture point follows the mouse, so dx is the step since the last move and not the
    // distance from the press. Both points go through the same transform, which gives dx in
    // pattern units.
    const double dx = mouse.x - m_Tfm.P2P(m_CapturePt - m_DC.GetOrigin()).x;
    m_CapturePt = point;
    // A refused drag step ends the drag as if the button had been released.
    if (!m_Lines.DragLine(mouse, dx, flags, m_DC)) OnLButtonUp(flags, point);
    return;
  }
  if (m_TaskManager.IsInTask()) m_TaskManager.ContinueTask(flags, point);
}

void SlicerView::OnLButtonUp(UINT, CPoint) {
  if (!m_bInteracting) return;
  if (m_nMode == CSlicerRotateTask::kTaskId) {
    m_TaskManager.ShiftGears(true);
    return;
  }
  if (m_nMode == MODE_DRAG) {
    // The snap marker needs the context that FinishInteraction closes, so it is hidden first. The
    // repaint is asked for here because FinishInteraction returns early after a drag.
    m_Lines.HideSnapMarker(m_DC);
    Repaint();
  }
  FinishInteraction(false);
}

void SlicerView::OnRButtonDown(UINT flags, CPoint point) {
  if (m_bInteracting || !m_pWork) return;
  StartInteraction(&point);
  const CRect window = GetHost().GetWindowRect();
  // The cursor stays within the window during the turn; FinishInteraction frees it.
  CViewHost::ClipCursor(&window);
  m_TaskManager.BeginTask(new CSlicerRotateTask(&m_DC, &m_RotateList, flags), point);
  // If the task did not stay running after its start, the mode is 0 and the interaction is closed
  // again.
  m_nMode = m_TaskManager.IsInTask() ? CSlicerRotateTask::kTaskId : 0;
  if (!m_nMode) FinishInteraction(false);
}

void SlicerView::OnRButtonUp(UINT, CPoint) {
  if (m_bInteracting) FinishInteraction(false);
}

// While a turn runs the cursor is left as it is.
BOOL SlicerView::OnSetCursor(CPoint) {
  if (m_nMode == 0)
    GetHost().SetCursor(IDC_TOOL_ARROW);
  else if (m_nMode == MODE_DRAG)
    CTask::ShowCursor(CTask::CURSOR_SIZEWE);
  return TRUE;
}

void SlicerView::OnDestroy() {
  // The task is cancelled while its drawing context is still valid.
  if (m_TaskManager.IsInTask()) m_TaskManager.CancelTask();
  if (m_DC.IsDCValid()) m_DC.FinishDC(GetWnd());
}

// Commands

void SlicerView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
void SlicerView::OnUpdateNever(CCmdUI* ui) { ui->Enable(FALSE); }
void SlicerView::OnUpdateInterior(CCmdUI* ui) { ui->Enable(m_Lines.InteriorSelected()); }

// Lock and Unlock are enabled together for an interior line, and exactly one of them then shows
// the check mark.
void SlicerView::OnUpdateLock(CCmdUI* ui) {
  ui->Enable(m_Lines.InteriorSelected());
  ui->SetCheck(m_Lines.InteriorSelected() && m_Lines.IsLocked(m_Lines.GetSelected()));
}

void SlicerView::OnUpdateUnlock(CCmdUI* ui) {
  ui->Enable(m_Lines.InteriorSelected());
  ui->SetCheck(m_Lines.InteriorSelected() && !m_Lines.IsLocked(m_Lines.GetSelected()));
}

void SlicerView::OnSetup() {
  CSlicerSetupDlg dlg(GetWnd() ? GetWnd()->GetParentFrame() : nullptr, &m_Lines);
  if (dlg.DoModal() != IDOK) return;
  // New widths take effect by laying the lines out again, which replaces the positions the user
  // had dragged.
  m_Lines.ResetSpacing();
  Repaint();
}

void SlicerView::OnLock() {
  const CRect client = Client();
  m_DC.PrepDC(GetWnd(), &client, nullptr, false);
  m_Lines.ChangeLock(m_DC, m_Lines.GetSelected(), true);
  m_DC.FinishDC(GetWnd());
  Repaint();
}

void SlicerView::OnUnlock() {
  const CRect client = Client();
  m_DC.PrepDC(GetWnd(), &client, nullptr, false);
  m_Lines.ChangeLock(m_DC, m_Lines.GetSelected(), false);
  m_DC.FinishDC(GetWnd());
  Repaint();
}

void SlicerView::OnDefaultSpacing() {
  m_Lines.ResetSpacing();
  Repaint();
}

void SlicerView::OnSpacingLeft() {
  m_Lines.RespaceFrom(false);
  Repaint();
}

void SlicerView::OnSpacingRight() {
  m_Lines.RespaceFrom(true);
  Repaint();
}

void SlicerView::OnIncRotate() {
  if (!m_pWork || m_bInteracting) return;
  // The dialog appears only while the setting is 1; otherwise the stored angle is applied
  // directly. The default of 1.5707963 radians is 90 degrees.
  int show = GetProfileInt("User", "show inc rotate dlg", 1);
  double rads = std::atof(GetProfileString("User", "inc rotate", "1.5707963").c_str());
  if (show == 1) {
    CRotateDlg dlg(GetWnd() ? GetWnd()->GetParentFrame() : nullptr);
    dlg.m_dDegrees = rads * kDegreesPerRad;
    dlg.m_bShowPreset = show;
    if (dlg.DoModal() != IDOK) return;
    WriteProfileInt("User", "show inc rotate dlg", dlg.m_bShowPreset);
    const double entered = dlg.m_dDegrees * kRadsPerDegree;
    // Only a changed angle is written back, in radians with seven decimals: 45 degrees is stored
    // as 0.7853982.
    if (entered != rads) {
      rads = entered;
      WriteProfileString("User", "inc rotate", cformat::Format("%.7f", rads).c_str());
    }
  }
  StartInteraction(nullptr);
  angle a(rads);
  m_pWork->Rotate(a, 0);
  // Passing true forces the centring and repaint, since no task ran to ask for them.
  FinishInteraction(true);
}

void SlicerView::OnEditUndo() {
  if (m_bInteracting || !m_TaskManager.CanUndo()) return;
  m_TaskManager.Undo(GetDocument());
  // An angle left by the undo is worked into the elements, as after a turn, so the pattern rests
  // at angle zero again.
  if (m_pWork && m_pWork->GetRotation().rads != 0.0) BakeAngle();
  Repaint();
}

void SlicerView::OnUpdateEditUndo(CCmdUI* ui) {
  const bool can = m_TaskManager.CanUndo() && !m_TaskManager.IsInTask();
  ui->SetText(can ? "Undo " + m_TaskManager.GetUndoDescription() + "\tCtrl-Z" : CString("Undo\tCtrl-Z"));
  ui->Enable(can);
}

// The status panes

void SlicerView::OnUpdatePaneSize(CCmdUI* ui) {
  CUnits& units = CTaskManager::Units;
  const double w = units.InchesTo(m_Lines.m_BoxMax.x - m_Lines.m_BoxMin.x);
  const double h = units.InchesTo(m_Lines.m_BoxMax.y - m_Lines.m_BoxMin.y);
  ui->Enable(TRUE);
  ui->SetText(cformat::Format("%.2f x %.3f %s", w, h, units.AbbrUnitName().c_str()).c_str());
}

// The distance between two lines by index: positions 60 and 120.5 give "60.50".
CString SlicerView::LineGap(int from, int to) const {
  return cformat::Format("%.2f", m_Lines.Position(to) - m_Lines.Position(from)).c_str();
}

void SlicerView::OnUpdatePaneLeft(CCmdUI* ui) {
  const int k = m_Lines.GetSelected();
  ui->Enable(k > 0);
  if (k > 0) ui->SetText(LineGap(k - 1, k));
}

void SlicerView::OnUpdatePaneRight(CCmdUI* ui) {
  const int k = m_Lines.GetSelected();
  // The last line has no right neighbour: of five lines, 0 to 3 show a gap and 4 does not.
  ui->Enable(k >= 0 && k < m_Lines.Count() - 1);
  if (k >= 0 && k < m_Lines.Count() - 1) ui->SetText(LineGap(k, k + 1));
}

// Slicing and closing

void SlicerView::OnSlice() {
  if (m_bInteracting || !m_pWork || m_bClosing) return;
  CKestromDocBase* doc = GetDocument();
  if (!doc) return;
  CTask::WaitCursor wait;
  // The marker's pattern still holds its own place, from which the strips' place is reckoned:
  // position (100, 50) with moves adding up to (-20, -10) gives (120, 60).
  EPattern* source = doc->m_pPatternToReplace;
  // The strips go where their parts of the pattern were: the working copy was moved by
  // every centring since it was made.
  const point2d at = (source ? source->GetPosition() : point2d(0, 0)) - m_Moved;
  // The working copy leaves the view before it is sliced: with m_pWork null, drawing, fitting and
  // new turns stop, and neither the rotation list nor the lines keep a pointer to it.
  EPattern* work = m_pWork;
  m_pWork = nullptr;
  m_RotateList.RemoveAll();
  m_Lines.Bind(nullptr);
  CPatternSlicer slicer(m_Lines, m_dMinLabelHeight);
  slicer.Slice(work, at, m_Pieces);
  // No strip at all: nothing replaces the pattern, which stays as it was.
  m_bAccepted = m_Pieces.IsEmpty() ? 0 : 1;
  if (m_bAccepted) {
    doc->ReplacePatternWithPatterns(source, &m_Pieces);
    doc->SetModifiedFlag(TRUE);
  }
  CloseFrame();
}

void SlicerView::OnCancel() {
  if (m_bClosing) return;
  // A running drag or turn is wound up first, while the context can still erase the snap marker.
  if (m_bInteracting) {
    m_Lines.HideSnapMarker(m_DC);
    FinishInteraction(false);
  }
  m_bAccepted = 0;
  CloseFrame();
}

void SlicerView::CloseFrame() {
  if (m_bClosing) return;
  // Set before the delayed close, so that a second Slice or Cancel arriving in between does
  // nothing.
  m_bClosing = true;
  CWnd* wnd = GetViewWnd();
  CWnd* frame = wnd ? wnd->GetParentFrame() : nullptr;
  if (!frame) return;
  // The frame goes, and this view with it, once the command that closed it returned.
  const HWND handle = frame->GetSafeHwnd();
  // The handle is captured instead of the pointer and looked up when the timer fires; if the frame
  // has gone by then, nothing happens.
  QTimer::singleShot(0, [handle] {
    if (CWnd* w = CWnd::FromHandle(handle)) w->DestroyWindow();
  });
}
