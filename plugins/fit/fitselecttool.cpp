/*
 * Turns the mouse events of the fit view into selection changes and into tasks run by the view's
 * task manager. A plain move refreshes the hot corner or handle, and the next press acts on that
 * result, so the hot fields must stem from the latest move. m_nState tells which gesture is
 * running and decides how a button release ends it. A gesture opens with PreEvents, which readies
 * the drawing context and sets m_CurPt for the hit tests, and PostEvents closes it.
 */
#include "plugins/fit/fitselecttool.h"

#include "entities/earc.h"
#include "entities/entity.h"
#include "model/project.h"
#include "model/task.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/fitlabelpattern.h"
#include "plugins/fit/fitpattern.h"
#include "plugins/fit/fitview.h"
#include "plugins/fit/notchruler.h"
#include "plugins/fit/tpfitadjust.h"
#include "plugins/fit/tpfitmove.h"
#include "plugins/fit/tpfitsnaprotate.h"

IMPLEMENT_DYNCREATE(FitSelectTool, CPTool)

void FitSelectTool::ClearHot() {
  m_pHotPattern = nullptr;
  m_pHotCorner = nullptr;
  m_pHotHandle = nullptr;
  m_nHotHandle = -1;
  m_bHot = false;
}

void FitSelectTool::FindHot(FitView& view, CPoint point) {
  ClearHot();
  tfm2d* tfm = view.m_pTfm;
  if (!tfm) return;
  const CPoint at = point - view.m_DC.GetOrigin();
  PatternList& list = view.Patterns();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* p = dynamic_cast<FitPattern*>(list.GetNextPattern(pos));
    // Only a selected pattern whose list opens with a perimeter element can be hot. The test for
    // an empty list has to come before the head element is read.
    if (!p || !p->IsSelected() || p->GetEntList().IsEmpty() || !p->GetEntList().GetHeadEntity()->IsRoundTrip())
      continue;
    // A corner wins over a handle of the same pattern, and a pattern earlier in the list wins over
    // a later one.
    if (entity* corner = p->CornerHitTest(at, *tfm)) {
      m_pHotPattern = p;
      m_pHotCorner = corner;
    } else {
      CPoint probe = at;
      int code = -1;
      entity* e = p->HandleHitTest(probe, *tfm, code);
      // The middle handle of an arc turns no corner.
      if (e && !(code == 3 && dynamic_cast<EArc*>(e))) {
        m_pHotPattern = p;
        m_pHotHandle = e;
        m_nHotHandle = code;
      }
    }
    if (m_pHotPattern) {
      m_bHot = true;
      return;
    }
  }
}

bool FitSelectTool::OnLButtonDown(UINT flags, CPoint point, CProjectView* pv) {
  auto* view = dynamic_cast<FitView*>(pv);
  if (!view || !view->m_pProject) return CPTool::OnLButtonDown(flags, point, pv);
  m_bLeftHeld = true;
  CTaskManager& tm = view->m_TaskManager;
  // A left press during a rotation is no new gesture: it shifts the running task, and OnLButtonUp
  // shifts a free rotation back.
  if (m_nState == STATE_SNAP_ROTATING || m_nState == STATE_ROTATING) {
    tm.ShiftGears(false);
    return true;
  }
  // Holds until a branch below starts something. It remains when a task was already running and is
  // only initialised again, and OnLButtonUp then just closes the events.
  m_nState = STATE_PRESSED;
  view->PreEvents(&point);
  if (m_bHot && m_pHotHandle && m_pHotPattern) {
    view->RecomputeSelectedLength();
    tm.SetStartDelay(START_DELAY);
    m_pHotHandle->SetHitCode(m_nHotHandle);
    CPoint at = view->m_CurPt;
    tm.BeginTask(new TPFitAdjust(&view->m_DC, view, m_pHotPattern, m_pHotHandle, &view->m_Background), at);
    m_nState = STATE_TOOL_TASK;
    return false;
  }
  CProject& project = *view->m_pProject;
  entity* corner = nullptr;
  if (!(flags & MK_SHIFT)) {
    // Over a hot corner the selection is left alone, so a drag by one pattern's corner can take
    // the other selected patterns along.
    if (!m_bHot) {
      view->m_pCurPattern = project.Select(view->m_DC, view->m_CurPt, view);
      for (POSITION pos = view->Patterns().GetHeadPosition(); pos;)
        if (EPattern* p = view->Patterns().GetNextPattern(pos); p && !p->IsSelected()) p->Deselect(view->m_DC);
    } else {
      view->m_pCurPattern = m_pHotPattern;
    }
    if (view->m_pCurPattern) corner = view->m_pCurPattern->CornerHitTest(view->m_CurPt, *view->m_pTfm);
  } else if (EPattern* added = project.SelectAdd(view->m_DC, view->m_CurPt, view)) {
    view->m_pCurPattern = added;
  }
  if (EPattern* current = view->m_pCurPattern) {
    if (!corner) {
      if (project.MouseDown(view->m_CurPt, *view->m_pTfm) == current) current->Deselect(view->m_DC);
      view->m_pCurEntity = (flags & MK_SHIFT) ? current->SelectAdd(view->m_DC, view->m_CurPt)
                                              : current->Select(view->m_DC, view->m_CurPt);
    } else {
      view->m_pCurEntity = nullptr;
    }
    if (tm.IsInTask()) {
      tm.InitTask();
    } else {
      tm.SetStartDelay(START_DELAY);
      CPoint at = view->m_CurPt;
      tm.BeginTask(new TPFitMove(&view->m_DC, &view->Patterns(), current, corner, &view->m_Background), at);
      view->m_nTaskID = tm.GetTaskID();
      m_nState = STATE_MOVING;
      CRect clip = view->GetHost().GetParentWindowRect();
      // The negative inset shrinks the rectangle, which keeps the cursor inside the frame while
      // patterns move. PostEvents lifts the clip.
      clip.InflateRect(-CLIP_INSET, -CLIP_INSET);
      CViewHost::ClipCursor(&clip);
    }
  } else {
    view->SelRectStart();
    view->m_pCurEntity = nullptr;
    m_nState = STATE_SELRECT;
  }
  view->RecomputeSelectedLength();
  return false;
}

void FitSelectTool::OnLButtonUp(UINT flags, CPoint point, CProjectView* view) {
  m_bLeftHeld = false;
  if (m_nState == STATE_ROTATING) {
    view->m_TaskManager.ShiftGears(true);
    return;
  }
  if (m_nState == STATE_PRESSED) {
    view->PostEvents();
    m_nState = STATE_IDLE;
    return;
  }
  CPTool::OnLButtonUp(flags, point, view);
}

void FitSelectTool::OnLButtonDblClk(UINT /*flags*/, CPoint point, CProjectView* pv) {
  auto* view = dynamic_cast<FitView*>(pv);
  // A capture or a live drawing context means that another gesture is still open, and a second
  // PreEvents would cut into it.
  if (!view || !view->m_pProject || view->GetHost().HasCapture() || view->m_DC.IsDCValid()) return;
  view->PreEvents(&point);
  for (POSITION pos = view->Patterns().GetHeadPosition(); pos;)
    if (EPattern* p = view->Patterns().GetNextPattern(pos)) p->Deselect(view->m_DC);
  auto* hit = dynamic_cast<FitPattern*>(view->m_pProject->MouseDown(view->m_CurPt, *view->m_pTfm));
  entity* element = hit && !dynamic_cast<CFitLabelPattern*>(hit) ? hit->ElementAt(view->m_CurPt, *view->m_pTfm) : nullptr;
  if (element) {
    view->m_pCurPattern = nullptr;
    // There is one ruler per element: a second double click raises the open one.
    if (CNotchRulerDlg* open = notchruler::Find(*view, element)) {
      open->Raise();
    } else {
      view->m_Rulers.push_back(new CNotchRulerDlg(hit, element, point, view));
    }
  } else {
    view->m_pCurPattern = hit;
    view->m_pCurEntity = nullptr;
  }
  view->PostEvents();
}

bool FitSelectTool::OnMouseMove(UINT flags, CPoint point, CProjectView* pv) {
  auto* view = dynamic_cast<FitView*>(pv);
  if (!view) return CPTool::OnMouseMove(flags, point, pv);
  CTaskManager& tm = view->m_TaskManager;
  if (m_nState != STATE_IDLE && tm.IsInTask()) return CPTool::OnMouseMove(flags, point, pv);
  // Hovering goes on unless the right button is down and its drag has not been acted on yet. A
  // drag gets one try: m_bRotStarted stays set until the button is released, even when no selected
  // pattern was under the point.
  if (!m_bRightHeld || m_bRotStarted) {
    FindHot(*view, point);
  } else {
    // A right drag on a selected pattern turns the selection freely.
    m_bRotStarted = true;
    view->PreEvents(&point);
    CViewHost::ClipCursor(nullptr);
    EPattern* under = view->m_pProject ? view->m_pProject->MouseDown(view->m_CurPt, *view->m_pTfm) : nullptr;
    if (under && under->IsSelected()) {
      CPoint at = view->m_CurPt;
      tm.SetStartDelay(0);
      // The mask keeps Shift and Control and drops the button bits: with the right button and
      // Control down, 0x0A becomes 0x08.
      tm.BeginTask(new TPRotate(&view->m_DC, &view->Patterns(), flags & (MK_SHIFT | MK_CONTROL), &view->m_Background),
                   at);
      tm.Confirm();
      view->m_nTaskID = tm.GetTaskID();
      m_nState = STATE_ROTATING;
    } else {
      view->PostEvents();
    }
  }
  return CPTool::OnMouseMove(flags, point, pv);
}

bool FitSelectTool::OnRButtonDown(UINT flags, CPoint point, CProjectView* pv) {
  auto* view = dynamic_cast<FitView*>(pv);
  if (!view || !view->m_pProject) return CPTool::OnRButtonDown(flags, point, pv);
  CTaskManager& tm = view->m_TaskManager;
  // A right press during a move acts on the running task. m_bRightHeld stays false, so the move
  // cannot turn into a free rotation.
  if ((m_nState == STATE_MOVING || m_nState == STATE_TOOL_TASK) && tm.IsInTask()) {
    if (m_nState == STATE_MOVING) tm.ShiftGears(false);
    return true;
  }
  if (m_bHot && m_pHotCorner) {
    view->PreEvents(&point);
    CPoint at = view->m_CurPt;
    tm.SetStartDelay(0);
    tm.BeginTask(new TPFitSnapRotate(&view->m_DC, &view->Patterns(), m_pHotPattern, m_pHotCorner,
                                     flags & MK_CONTROL ? PATTASK_MODE_SLOW : 0, &view->m_Background),
                 at);
    tm.Confirm();
    view->m_nTaskID = tm.GetTaskID();
    m_nState = STATE_SNAP_ROTATING;
    m_bRightHeld = true;
    return false;
  }
  // The context is opened only to find the element under the point, and is closed again before the
  // menu appears or the base class gets the press.
  view->PreEvents(&point);
  auto* hit = dynamic_cast<FitPattern*>(view->m_pProject->MouseDown(view->m_CurPt, *view->m_pTfm));
  entity* element = hit ? hit->ElementAt(view->m_CurPt, *view->m_pTfm) : nullptr;
  view->PostEvents();
  if (element && element->IsSelected()) {
    view->m_pCurPattern = hit;
    view->m_pCurEntity = element;
    view->m_pCurNotch = nullptr;
    view->m_bRulerChain = false;
    CViewHost& host = view->GetHost();
    host.TrackPopupMenu(fitid::IDR_NOTCH_MENU, host.ClientToScreen(point), false);
    return true;
  }
  if (CPTool::OnRButtonDown(flags, point, pv)) return true;
  // Arms the free rotation that a following move may start.
  m_bRightHeld = true;
  return false;
}

void FitSelectTool::OnRButtonUp(UINT /*flags*/, CPoint /*point*/, CProjectView* view) {
  m_bRightHeld = false;
  if (m_nState == STATE_MOVING) {
    view->m_TaskManager.ShiftGears(true);
    m_bRotStarted = false;
    return;
  }
  if (m_nState == STATE_SNAP_ROTATING || m_nState == STATE_ROTATING) {
    if (view->m_TaskManager.IsInTask()) view->m_TaskManager.EndTask();
    view->PostEvents();
    m_nState = STATE_IDLE;
  }
  m_bRotStarted = false;
}

bool FitSelectTool::SetCursor(CView* view, CPoint& /*point*/, int /*hitCode*/, ColorDC* /*dc*/) {
  // With nothing hot, false leaves the choice of cursor to the caller.
  if (!m_bHot) return false;
  if (auto* pv = dynamic_cast<CProjectView*>(view)) pv->GetHost().SetCursor(fitid::IDC_CORNER);
  return true;
}
