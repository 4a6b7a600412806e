/*
 * Turns mouse and key messages into selection, moves, rubber-band frames, panning and the pop-up
 * menu of a project view. A left press picks a state in m_nState, mouse moves act by that state,
 * and the release finishes the work and returns to idle. The view holds what the handlers share:
 * the current point, current pattern, drawing context and task manager. PreEvents opens a gesture
 * on the press and PostEvents closes it, often in a later handler. Panning swaps the view's
 * current tool for one that keeps the old tool underneath.
 */
#include "model/tool.h"

#include "model/pattasks.h"
#include "model/project.h"
#include "model/projtools.h"
#include "model/viewbase.h"

IMPLEMENT_DYNAMIC(CTool, CObject)
IMPLEMENT_DYNAMIC(CPTool, CTool)

namespace {

// Auto-repeat sends further key-down messages while a key is held. Without this test, holding the
// space bar would stack one pan tool on another.
bool FirstPress(UINT flags) { return (flags & (KF_REPEAT | KF_UP)) == 0; }

// Both views answer a right press alike; only their managers and hooks differ.
template <class View>
bool RightPressToTask(UINT flags, CPoint point, View* view, CTaskManager& tm) {
  if (!tm.IsInTask()) {
    view->PreEvents(&point);
    return false;
  }
  // The task is given a point relative to the drawing origin: with the origin at (10, 20), a press
  // at (110, 70) arrives as (100, 50). If ContinueTask answers false, the gesture is closed here.
  CPoint p = point - view->m_DC.GetOrigin();
  if (!tm.ContinueTask(flags | MK_MBUTTON, p)) view->PostEvents();
  return true;
}

}  // namespace

// CTool

bool CTool::OnMouseMove(UINT flags, CPoint point, CPatternView* view) {
  if (!view->GetHost().HasCapture()) return false;
  // The user origin goes through m_Tfm before the subtraction. The answer stays false even after
  // feedback, so the view carries on with the move.
  CPoint origin = view->m_Tfm.P2P(view->m_DC.GetUsrOrigin());
  view->GiveFeedback(flags, point - origin);
  return false;
}

bool CTool::OnRButtonDown(UINT flags, CPoint point, CProjectView* view) {
  return RightPressToTask(flags, point, view, view->m_TaskManager);
}

bool CTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* view) {
  return RightPressToTask(flags, point, view, view->m_TaskManager);
}

// CPTool

void CPTool::PushPanTool(CProjectView* view, UINT id) {
  view->GetHost().SetCursor(IDC_TOOL_HAND);
  // The current tool must be read before SetTool replaces it, or the way back to it would be lost.
  auto* pan = new CPanTool(view->GetTool());
  pan->m_nID = id;
  // The tool beneath now belongs to the pan tool.
  view->m_TaskManager.SetTool(pan);
}

bool CPTool::OnLButtonDown(UINT flags, CPoint point, CProjectView* view) {
  CViewHost& host = view->GetHost();
  // A press during a running gesture is swallowed before any state changes.
  if (host.HasCapture() || view->m_DC.IsDCValid()) return true;
  // The rubber band is the default outcome; only a press that starts a move changes the state
  // again below.
  m_nState = STATE_SELRECT;
  view->PreEvents(&point);
  CProject* project = view->m_pProject;
  if (!project) {
    view->SelRectStart();
    return false;
  }
  view->m_pCurPattern = (flags & MK_SHIFT) ? project->SelectAdd(view->m_DC, view->m_CurPt, view)
                                           : project->Select(view->m_DC, view->m_CurPt, view);
  if (!view->m_pCurPattern) {
    view->SelRectStart();
    return false;
  }
  CTaskManager& tm = view->m_TaskManager;
  if (tm.IsInTask()) {
    tm.InitTask();
    return false;
  }
  tm.SetStartDelay(MOVE_START_DELAY);
  tm.BeginTask(new TPMove(&view->m_DC, &project->m_Patterns, flags, &view->m_Background), point);
  // Escape in OnKeyDown tests this id and takes 0 to mean that there is nothing to cancel.
  view->m_nTaskID = tm.GetTaskID();
  m_nState = STATE_MOVING;
  CRect clip = host.GetParentWindowRect();
  // Negative amounts shrink the rectangle: a parent window of (900, 400, 1900, 1200) clips the
  // cursor to (902, 402, 1898, 1198). OnLButtonUp lifts the clip.
  clip.InflateRect(-CLIP_INSET, -CLIP_INSET);
  CViewHost::ClipCursor(&clip);
  return false;
}

bool CPTool::OnMouseMove(UINT flags, CPoint point, CProjectView* view) {
  if (m_nState == STATE_MOVING || m_nState == STATE_DRAGDROP) {
    // Once BeginDrag takes over, the state changes and later moves end at the next test, so the
    // move task gets no further points.
    if (view->BeginDrag(flags, point)) m_nState = STATE_DRAGDROP;
  }
  if (m_nState == STATE_DRAGDROP) return true;

  CPoint previous = view->m_CurPt;
  CPoint origin = view->m_DC.GetOrigin();
  view->m_CurPt = point;
  if (tfm2d* tfm = view->m_pTfm)
    view->UpdateCurrentLocation(tfm->P2P(CPoint(point.x, point.y - 2 * origin.y)));
  // The rubber band works relative to the drawing origin. Its early return leaves this value in
  // m_CurPt, where the next move reads it as the previous point and OnLButtonUp takes it as the
  // frame's corner.
  view->m_CurPt = point - origin;
  if (m_nState == STATE_SELRECT) {
    view->SelRectUpdate(previous, flags);
    return true;
  }
  // In the other states the window point is put back, so code that reads m_CurPt after a move must
  // allow for this difference.
  view->m_CurPt = point;
  CTaskManager& tm = view->m_TaskManager;
  if (tm.IsInTask()) tm.ContinueTask(flags, point);
  return m_nState == STATE_ROTATING;
}

void CPTool::OnLButtonUp(UINT flags, CPoint /*point*/, CProjectView* view) {
  if (m_nState == STATE_SELRECT) {
    CViewHost::ClipCursor(nullptr);
    view->SelRectDraw(view->m_CurPt);
    if (CProject* project = view->m_pProject) {
      const CPoint& a = view->m_PressPt;
      const CPoint& b = view->m_CurPt;
      // The drag may run in any direction, so the corners are sorted: a press at (50, 80) released
      // at (20, 100) gives the frame (20, 80, 50, 100).
      CRect frame(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x > b.x ? a.x : b.x,
                  a.y > b.y ? a.y : b.y);
      project->SelFrame(view->m_DC, frame, flags);
      // When the project has no current pattern, the view's own pointer is left unchanged.
      if (EPattern* last = project->GetCurPattern()) view->m_pCurPattern = last;
    }
    view->PostEvents();
  } else if (m_nState == STATE_MOVING || m_nState == STATE_TOOL_TASK) {
    CViewHost::ClipCursor(nullptr);
    view->m_TaskManager.EndTask();
    view->PostEvents();
  }
  m_nState = STATE_IDLE;
  m_bRightArmed = false;
}

void CPTool::OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/, CProjectView* view) {
  view->PreEvents(nullptr);
  if (view->m_pProject) view->m_pProject->Select(view->m_DC, view->m_CurPt, nullptr);
  // The gesture is closed before editing starts.
  view->PostEvents();
  view->OnEditPat();
}

bool CPTool::OnRButtonDown(UINT /*flags*/, CPoint /*point*/, CProjectView* view) {
  CTaskManager& tm = view->m_TaskManager;
  if (m_nState == STATE_MOVING && tm.IsInTask()) {
    // Full drawing while the right button is held.
    tm.ShiftGears(false);
    return true;
  }
  return false;
}

void CPTool::OnRButtonUp(UINT /*flags*/, CPoint point, CProjectView* view) {
  m_bRightArmed = false;
  // The left button still owns these gestures, and its release ends them.
  if (m_nState == STATE_MOVING || m_nState == STATE_SELRECT) return;
  CViewHost& host = view->GetHost();
  if (host.HasCapture()) {
    view->m_TaskManager.EndTask();
    view->PostEvents();
    m_nState = STATE_IDLE;
  }
  if (m_bRotStarted) {
    // The press rotated: no menu, and the next press starts afresh.
    m_bRotStarted = false;
    return;
  }
  // The pattern under the click, in the same points a left press selects with (the
  // mouse moves leave the window's point, not the drawing's, as the current point).
  view->PreEvents(&point);
  CProject* project = view->m_pProject;
  view->m_pCurPattern = project ? project->Select(view->m_DC, view->m_CurPt, view) : nullptr;
  view->PostEvents();
  // A pattern can only have come from a project, so project is not null when the menu is built.
  if (view->m_pCurPattern)
    host.TrackPopupMenu(IDR_PATTERN_POPUP, host.ClientToScreen(point),
                        project->m_Patterns.AreAnyGraded(false));
  m_bRotStarted = false;
}

void CPTool::OnMButtonUp(UINT /*flags*/, CPoint point, CProjectView* view) {
  CViewHost& host = view->GetHost();
  CTaskManager& tm = view->m_TaskManager;
  CTool* current = view->GetTool();
  // The id tells this pan tool from one pushed by the space bar, which carries ID_MOVE_AND_ROTATE
  // and is not removed here.
  if (current && current->m_nID == ID_MIDDLE_PAN && current->IsKindOf(RUNTIME_CLASS(CPanTool))) {
    auto* pan = static_cast<CPanTool*>(current);
    if (host.HasCapture() && !tm.IsInTask()) host.ReleaseCapture();
    host.Invalidate();
    CTool* previous = pan->m_pPrevTool;
    // The pan tool owns the tool beneath it, so the link is cut before the delete and the previous
    // tool lives on in the task manager.
    pan->m_pPrevTool = nullptr;
    tm.SetTool(previous);
    // May be this very tool: nothing of it is touched from here on.
    delete pan;
    return;
  }
  host.SetCapture();
  view->m_CurPt = point - view->m_DC.GetOrigin();
  PushPanTool(view, ID_MIDDLE_PAN);
}

bool CPTool::OnKeyDown(UINT key, UINT /*repeat*/, UINT flags, CProjectView* view) {
  CViewHost& host = view->GetHost();
  switch (key) {
    case VK_ESCAPE:
      if (view->m_nTaskID != 0) {
        if (view->m_DC.IsDCValid()) {
          view->m_TaskManager.CancelTask();
          view->PostEvents();
        }
        m_nState = STATE_IDLE;
      }
      return false;
    case VK_SHIFT:
      if (FirstPress(flags) && host.HasCapture() && m_nState == STATE_MOVING) {
        CPoint p = view->m_CurPt;
        // OnMouseMove expects window points, so the logical point is converted first. The made-up
        // move lets the task see the Shift flag at once, without waiting for the mouse.
        view->m_DC.LPtoDP(&p, 1);
        view->OnMouseMove(MK_LBUTTON | MK_SHIFT, p);
        return true;
      }
      return false;
    case VK_SPACE:
      if (FirstPress(flags)) {
        PushPanTool(view, ID_MOVE_AND_ROTATE);
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool CPTool::OnKeyUp(UINT key, UINT /*repeat*/, UINT /*flags*/, CProjectView* view) {
  CViewHost& host = view->GetHost();
  if (!host.HasCapture() || m_nState != STATE_MOVING) return false;
  CPoint pos = host.GetCursorPos();
  switch (key) {
    case VK_SHIFT:
      view->OnMouseMove(MK_LBUTTON, pos);
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // Releasing an arrow key ends a move by a made-up button release, unless the left button is
      // really down; then its own release ends the move.
      if (!host.IsKeyDown(VK_LBUTTON)) view->OnLButtonUp(MK_LBUTTON, pos);
      break;
    default:
      break;
  }
  return true;
}
