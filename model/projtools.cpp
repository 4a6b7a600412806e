#include "model/projtools.h"

#include <cstdlib>

#include "entities/eline.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/pattasks.h"
#include "model/project.h"
#include "model/viewbase.h"

IMPLEMENT_DYNCREATE(CSelectTool, CPTool)
IMPLEMENT_DYNAMIC(CZoomTool, CPTool)
IMPLEMENT_DYNAMIC(CPanTool, CPTool)
IMPLEMENT_DYNCREATE(CMeasureTool, CPTool)
IMPLEMENT_DYNAMIC(CImportTool, CTool)

namespace {

// The project form of SetCursor also reaches pattern views; only project views have
// the host these tools set the cursor through.
bool SetProjectCursor(CView* view, UINT cursor) {
  if (!view || !view->IsKindOf(RUNTIME_CLASS(CProjectView))) return false;
  static_cast<CProjectView*>(view)->GetHost().SetCursor(cursor);
  return true;
}

// A device point in inches through the view's transform; as is without one.
point2d ToInches(const CProjectView* view, CPoint p) {
  return view->m_pTfm ? view->m_pTfm->P2P(p) : point2d(p.x, p.y);
}

// Where the status bar and the measuring dialog say the mouse is: the current point
// with the origin's y taken off twice, as the location is reported on every move.
point2d HereInches(const CProjectView* view) {
  const CPoint origin = view->m_DC.GetOrigin();
  return ToInches(view, CPoint(view->m_CurPt.x, view->m_CurPt.y - 2 * origin.y));
}

}  // namespace

// Select

bool CSelectTool::OnLButtonDown(UINT flags, CPoint point, CProjectView* view) {
  if (m_nState == STATE_ROTATING) {
    // The left button during a rotation asks for full drawing.
    view->m_TaskManager.ShiftGears(false);
    return true;
  }
  return CPTool::OnLButtonDown(flags, point, view);
}

void CSelectTool::OnLButtonUp(UINT flags, CPoint point, CProjectView* view) {
  if (m_nState == STATE_ROTATING) {
    view->m_TaskManager.ShiftGears(true);
    return;
  }
  CPTool::OnLButtonUp(flags, point, view);
}

bool CSelectTool::OnRButtonDown(UINT flags, CPoint point, CProjectView* view) {
  CTaskManager& tm = view->m_TaskManager;
  if (m_nState == STATE_MOVING && tm.IsInTask()) {
    tm.ShiftGears(false);
    return true;
  }
  if (CPTool::OnRButtonDown(flags, point, view) || view->GetHost().HasCapture()) return true;
  if (!view->m_DC.IsDCValid()) {
    // The first move with the button down decides whether this is a rotation.
    m_bRightArmed = true;
    return false;
  }
  return true;
}

void CSelectTool::OnRButtonUp(UINT flags, CPoint point, CProjectView* view) {
  if (m_nState == STATE_MOVING) {
    view->m_TaskManager.ShiftGears(true);
    return;
  }
  CPTool::OnRButtonUp(flags, point, view);
}

bool CSelectTool::OnMouseMove(UINT flags, CPoint point, CProjectView* view) {
  if (m_bRightArmed && !m_bRotStarted) {
    m_bRotStarted = true;
    view->PreEvents(&point);
    CViewHost& host = view->GetHost();
    // Only sideways movement turns the patterns: keep the cursor on its line.
    const CPoint cursor = host.ClientToScreen(host.GetCursorPos());
    const CRect window = host.GetWindowRect();
    const CRect line(window.left, cursor.y, window.right, cursor.y + 1);
    CViewHost::ClipCursor(&line);
    CProject* project = view->m_pProject;
    EPattern* hit = project && view->m_pTfm ? project->MouseDown(view->m_CurPt, *view->m_pTfm) : nullptr;
    if (hit && hit->IsSelected()) {
      CTaskManager& tm = view->m_TaskManager;
      tm.BeginTask(new TPRotate(&view->m_DC, &project->m_Patterns, flags, &view->m_Background), point);
      view->m_nTaskID = tm.GetTaskID();
      m_nState = STATE_ROTATING;
    } else {
      view->PostEvents();
    }
  }
  return CPTool::OnMouseMove(flags, point, view);
}

// Zoom

bool CZoomTool::OnLButtonDown(UINT /*flags*/, CPoint point, CProjectView* view) {
  view->PreEvents(&point);
  view->SelRectStart();
  return true;
}

void CZoomTool::OnLButtonUp(UINT /*flags*/, CPoint point, CProjectView* view) {
  if (!view->m_DC.IsDCValid()) return;
  CPoint press = view->m_PressPt;
  view->m_DC.LPtoDP(&press, 1);
  if (std::abs(press.x - point.x) > CLICK_SLOP || std::abs(press.y - point.y) > CLICK_SLOP)
    view->Zoom(point);
  else
    view->ZoomClick(1, point);
  view->m_DC.FinishDC(nullptr);
}

void CZoomTool::OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/, CProjectView* view) { view->OnZoomAll(); }

void CZoomTool::OnRButtonUp(UINT /*flags*/, CPoint point, CProjectView* view) { view->ZoomClick(0, point); }

bool CZoomTool::SetCursor(CView* view, CPoint& /*point*/, int /*hitCode*/, ColorDC* /*dc*/) {
  return SetProjectCursor(view, IDC_TOOL_ZOOM);
}

// Pan

CPanTool::~CPanTool() { delete m_pPrevTool; }

bool CPanTool::OnLButtonDown(UINT /*flags*/, CPoint point, CProjectView* view) {
  view->GetHost().SetCapture();
  view->m_CurPt = point - view->m_DC.GetOrigin();
  return true;
}

bool CPanTool::OnMouseMove(UINT flags, CPoint point, CProjectView* view) {
  CViewHost& host = view->GetHost();
  if (!host.HasCapture()) return false;
  const bool inTask = view->m_TaskManager.IsInTask();
  const CPoint origin = view->m_DC.GetOrigin();
  // A running task works in device points; otherwise the points are logical.
  const CPoint current = inTask ? point : point - origin;
  const CPoint step = current - view->m_CurPt;
  view->m_CurPt = current;
  host.ScrollWindow(step.x, step.y);
  view->m_DC.SetOrigin(origin.x + step.x, origin.y + step.y);
  if (!inTask) {
    // The picture moved with the mouse: the same logical point lies under it.
    view->m_CurPt -= step;
    view->m_PressPt -= step;
    if (!(flags & MK_CONTROL)) host.UpdateWindow();
  }
  return true;
}

void CPanTool::OnLButtonUp(UINT flags, CPoint point, CProjectView* view) {
  CViewHost& host = view->GetHost();
  if (!host.HasCapture()) return;
  if (!view->m_TaskManager.IsInTask()) host.ReleaseCapture();
  host.Invalidate();
  // A move begun before panning ends with this release.
  if (m_pPrevTool) m_pPrevTool->OnLButtonUp(flags, point, view);
}

bool CPanTool::OnKeyUp(UINT key, UINT repeat, UINT flags, CProjectView* view) {
  if (key != VK_SPACE) return CPTool::OnKeyUp(key, repeat, flags, view);
  CViewHost& host = view->GetHost();
  if (host.HasCapture() && !view->m_TaskManager.IsInTask()) host.ReleaseCapture();
  CTool* previous = m_pPrevTool;
  m_pPrevTool = nullptr;
  view->m_TaskManager.SetTool(previous);
  delete this;
  return true;
}

bool CPanTool::SetCursor(CView* view, CPoint& /*point*/, int /*hitCode*/, ColorDC* /*dc*/) {
  return SetProjectCursor(view, IDC_TOOL_HAND);
}

// Measure

bool CMeasureTool::OnLButtonDown(UINT /*flags*/, CPoint point, CProjectView* view) {
  CViewHost& host = view->GetHost();
  if (host.HasCapture() || view->m_DC.IsDCValid()) return true;
  CRect clip = host.GetWindowRect();
  clip.InflateRect(-CLIP_INSET, -CLIP_INSET);
  CViewHost::ClipCursor(&clip);
  const point2d start = ToInches(view, point - view->m_DC.GetOrigin());
  const point2d here = HereInches(view);
  m_bMeasuring = true;
  // The ruler is drawn from here to the release; the release finishes the drawing.
  view->PreEvents(nullptr);

  CMeasDlgBase* oldDlg = view->m_pMeasDlg;
  ELine* oldRuler = view->m_pRuler;
  if (oldRuler) DrawRuler(view, false);
  view->m_pMeasDlg = nullptr;
  view->m_pRuler = nullptr;

  view->m_pMeasDlg = host.CreateMeasDlg(here, here);
  auto* ruler = new ELine(start, start);
  ruler->MakeMeasLine(true);
  view->m_pRuler = ruler;
  DrawRuler(view, true);
  if (view->m_pMeasDlg) view->m_pMeasDlg->UpdateInfo(here);

  delete oldDlg;
  delete oldRuler;
  return true;
}

bool CMeasureTool::OnMouseMove(UINT flags, CPoint point, CProjectView* view) {
  CPTool::OnMouseMove(flags, point, view);
  if (m_bMeasuring && view->m_pMeasDlg) {
    m_bRotStarted = true;
    view->m_pMeasDlg->UpdateInfo(HereInches(view));
    DrawRuler(view, false);
    if (view->m_pRuler) view->m_pRuler->SetEndPt(ToInches(view, point - view->m_DC.GetOrigin()));
    DrawRuler(view, true);
    view->GetHost().SetCursor(IDC_TOOL_MEASURING);
  }
  return false;
}

void CMeasureTool::OnLButtonUp(UINT /*flags*/, CPoint /*point*/, CProjectView* view) {
  CViewHost::ClipCursor(nullptr);
  m_bMeasuring = false;
  m_bRotStarted = false;
  if (view->m_pMeasDlg) view->m_pMeasDlg->UpdateInfo(HereInches(view));
  // Also without a dialog: a context left prepared would refuse every later press.
  if (view->m_DC.IsDCValid()) view->m_DC.FinishDC(nullptr);
}

void CMeasureTool::DrawRuler(CProjectView* view, bool draw) {
  if (draw)
    view->m_DC.Drawing();
  else
    view->m_DC.Erasing();
  if (view->m_pRuler) view->m_pRuler->Show(view->m_DC, false);
}

bool CMeasureTool::SetCursor(CView* view, CPoint& /*point*/, int /*hitCode*/, ColorDC* /*dc*/) {
  if (!view || !view->IsKindOf(RUNTIME_CLASS(CProjectView))) return false;
  if (!m_bRotStarted) SetProjectCursor(view, IDC_TOOL_MEASURE);
  return true;
}

// Import

CImportTool::~CImportTool() {
  delete m_pPrevTool;
  m_Imported.DestroyAll();
}

bool CImportTool::OnMouseMove(UINT /*flags*/, CPoint point, CProjectView* view) {
  CViewHost& host = view->GetHost();
  host.SetCursor(IDC_TOOL_HAND);
  const point2d here = ToInches(view, point);
  if (!host.HasCapture()) {
    m_LastPt = here;
    view->PreEvents(nullptr);
    host.SetCapture();
    for (POSITION pos = m_Imported.GetHeadPosition(); pos;) m_Imported.GetNextPattern(pos)->SetSelected(true);
    view->m_DC.Drawing();
  } else {
    const point2d step = here - m_LastPt;
    m_LastPt = here;
    for (POSITION pos = m_Imported.GetHeadPosition(); pos;) m_Imported.GetNextPattern(pos)->Move(step);
    host.Invalidate();
    host.UpdateWindow();
  }
  m_Imported.ShowAll(view->m_DC);
  return false;
}

bool CImportTool::OnLButtonDown(UINT /*flags*/, CPoint /*point*/, CProjectView* view) {
  CViewHost& host = view->GetHost();
  view->PostEvents();
  host.ReleaseCapture();
  CTool* previous = m_pPrevTool;
  m_pPrevTool = nullptr;
  view->m_TaskManager.SetTool(previous);
  if (m_pTarget) {
    m_pTarget->AddHead(&m_Imported);
    m_Imported.RemoveAll();
  }
  view->OnZoomAll();
  host.Invalidate();
  // This tool is no longer the view's: nothing of it is touched after this.
  delete this;
  return true;
}
