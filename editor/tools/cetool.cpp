/*
 * Translates mouse and key events into selection, frames, moves and panning, with m_nState telling
 * each handler what the last press began. A left press calls PreEvents and ends up either FRAMING
 * or, over an element, MOVING with a task; moves then feed the frame or the task, and the release
 * calls PostEvents and returns to IDLE. The view's m_CurPt is kept relative to the drawing origin,
 * so raw window points have the origin subtracted before they are stored or hit-tested. The mouse
 * capture marks a gesture in progress, and several handlers do nothing without it.
 */
#include "editor/tools/cetool.h"

#include <cstdlib>

#include "controls/posedlg.h"
#include "controls/stattoolbar.h"
#include "editor/editorframe.h"
#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"
#include "editor/tools/cepantool.h"
#include "entities/entity.h"
#include "entities/etext.h"
#include "platform/hooks.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CETool, CTool)

namespace {

// Bit 0x4000 is set when the key was already down and 0x8000 on release. Space held down repeats
// with 0x4039, which leaves 0x4000 after the mask and is refused; the first press, 0x0039, passes.
bool FirstPress(UINT keyFlags) { return (keyFlags & 0xC000) == 0; }

bool PointEntryHasFocus(CEditorView* view) {
  CWnd* entry = view->GetPt2dCtrl();
  return entry && entry->GetSafeHwnd() && CWnd::GetFocus() == entry;
}

}  // namespace

CEditorView* CETool::Editor(CPatternView* view) { return dynamic_cast<CEditorView*>(view); }

void CETool::Replace(CEditorView* view, CTool* tool) { view->SetTool(tool); }

// The base answers 1, so a press on any element kind may begin a move; an override returning 0
// prevents it.
int CETool::BeginEditTask(CEditorView*, UINT, int, int, int, int, bool) { return 1; }

bool CETool::OnLButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  // With the point entry focused, the click only brings the focus back to the view and selects
  // nothing.
  if (PointEntryHasFocus(view)) {
    if (CWnd* wnd = view->GetWnd()) wnd->SetFocus();
    return true;
  }
  if (view->GetHost().HasCapture() || view->m_DC.IsDCValid()) return true;
  view->m_bMouseDown = true;
  // FRAMING is assumed until the hit test finds an element, which sets the state back to IDLE
  // below.
  m_nState = FRAMING;
  view->PreEvents(&point);
  // Moves reach the tool while the button is held, wherever the mouse goes.
  view->GetHost().SetCapture();
  // Taken after PreEvents, which receives the point by address and so can change it.
  m_PressPt = point;
  EPattern& pattern = view->m_Pattern;
  CPoint at = view->m_CurPt;
  entity* e = (flags & MK_SHIFT) ? pattern.SelectAdd(view->m_DC, at) : pattern.Select(view->m_DC, at);
  pattern.SetCurEnt(e);
  if (!e) {
    view->CompileStats();
    view->SelRectStart(0);
    return true;
  }
  m_nState = IDLE;
  int hitCode = e->GetHitCode();
  const int kind = static_cast<int>(e->GetEntType());
  // A text element is passed on with hit code 0, whatever handle was hit.
  if (auto* text = dynamic_cast<EText*>(e)) {
    text->ResetWidth();
    hitCode = 0;
  }
  if (BeginEditTask(view, flags, point.x, point.y, kind, hitCode, e->IsSelected())) {
    EditTaskArgs args = view->TaskArgs(flags);
    if (EditTask* move = EditTaskFactory::Current().Make(EditTaskFactory::MOVE, args)) {
      // The delay must be set before BeginTask for this move to start with it.
      view->m_TaskManager.SetStartDelay(MOVE_START_DELAY);
      m_nState = MOVING;
      CPoint p = point;
      view->m_TaskManager.BeginTask(move, p);
      view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
      if (CEditorFrame* frame = view->GetFrame()) frame->SetCreationPrompt("Distance");
      m_PressPt = point;
      return true;
    }
  }
  // A move begun above has already returned, so MOVING here can only come from a BeginEditTask
  // override that started its own; its PostEvents then waits for the button release.
  if (m_nState != MOVING) view->PostEvents();
  return true;
}

void CETool::OnLButtonDblClk(UINT, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  CPoint at = point - view->m_DC.GetOrigin();
  if (entity* e = view->m_Pattern.MouseDown(at, view->m_Tfm)) {
    view->m_Pattern.SetCurEnt(e);
    view->OnEditAttrib();
  }
}

void CETool::OnLButtonUp(UINT flags, CPoint /*point*/, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  // Remembered before the state is reset, because the capture is released below only for a press
  // this tool took itself.
  const bool ownPress = m_nState == FRAMING || m_nState == MOVING;
  if (m_nState == FRAMING) {
    CViewHost::ClipCursor(nullptr);
    view->SelRectDraw(view->m_CurPt);
    CRect frame(view->m_PressPt, view->m_CurPt);
    frame.NormalizeRect();
    // Either dimension is enough: a flat frame of 12 by 0 still selects, while a click without
    // movement, 0 by 0, does not.
    if (frame.Width() > 0 || frame.Height() > 0) view->m_Pattern.SelFrame(view->m_DC, frame, flags);
    view->PostEvents();
  } else if (m_nState == MOVING) {
    view->PostEvents();
  }
  m_nState = IDLE;
  view->m_bMouseDown = false;
  if (ownPress && !view->m_TaskManager.IsInTask() && view->GetHost().HasCapture()) view->GetHost().ReleaseCapture();
  if (CEditorFrame* frame = view->GetFrame()) frame->RestoreCreationPrompt();
}

void CETool::OnMButtonUp(UINT, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || m_nID == ID_MIDDLE_PAN) return;
  // The capture must be held before the pan tool takes over, since its move and middle-release
  // handlers ignore events without it.
  view->GetHost().SetCapture();
  view->m_CurPt = point - view->m_DC.GetOrigin();
  view->GetHost().SetCursor(IDC_TOOL_HAND);
  CEPanTool::PushOver(view, ID_MIDDLE_PAN);
}

bool CETool::OnMouseMove(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  CEditorFrame* frame = view->GetFrame();
  CStatToolBar* bar = frame ? frame->GetStatToolBar() : nullptr;
  if (bar && !PointEntryHasFocus(view)) {
    if (view->m_bMouseDown) {
      const CPoint d = point - view->m_PressPt;
      // The distance shown is a tenth of the pixel offset, without sign: a drag by (-25, 40) shows
      // 2.5 and 4.0.
      bar->ShowDistance(point2d(std::abs(d.x) * 0.1, std::abs(d.y) * 0.1));
    }
    const point2d inches = view->m_Tfm.P2P(point);
    const point2d user(view->m_DC.GetUsrX(inches.x), view->m_DC.GetUsrY(inches.y));
    view->GiveFeedback(flags, user);
    bar->UpdateMousePt(user);
  }
  // Without the capture this is plain hovering: the feedback above is enough and m_CurPt keeps its
  // value.
  if (!view->GetHost().HasCapture()) return true;
  const CPoint previous = view->m_CurPt;
  view->m_CurPt = point;
  switch (m_nState) {
    case FRAMING:
      view->SelRectUpdate(previous, flags);
      return true;
    case CIRCLING:
      view->SelCircleDraw(previous);
      view->SelCircleDraw(point);
      return true;
    default:
      if (view->m_TaskManager.IsInTask()) {
        CPoint p = point;
        view->m_TaskManager.ContinueTask(flags, p);
        return view->Tasks().SnapOn();
      }
      return false;
  }
}

bool CETool::ContinueWithRightButton(UINT flags, CPoint point, CEditorView* view) {
  CTaskManager& tm = view->m_TaskManager;
  // With no task running, PreEvents is still called, preparing the view for the action the caller
  // may begin after the false answer.
  if (!tm.IsInTask()) {
    view->PreEvents(&point);
    return false;
  }
  CPoint p = point - view->m_DC.GetOrigin();
  // MK_MBUTTON is 16, so a right press with flags 2 reaches the task as 18, which tells it apart
  // from moves and releases. A false answer means the task has ended.
  if (!tm.ContinueTask(flags | MK_MBUTTON, p)) view->PostEvents();
  return true;
}

bool CETool::BaseRButtonDown(UINT flags, CPoint point, CEditorView* view) {
  if (m_nID == ID_MIDDLE_PAN) return true;
  CTaskManager& tm = view->m_TaskManager;
  // A right press during a left-button move shifts the task's gears; OnRButtonUp shifts them back
  // while the state is still MOVING.
  if (m_nState == MOVING && tm.IsInTask()) {
    tm.ShiftGears(false);
    return true;
  }
  // A state other than IDLE without a task, such as a frame drag, returns before PreEvents, so the
  // view's preparation is not repeated in mid-gesture.
  if (!tm.IsInTask() && m_nState != IDLE) return false;
  CPoint at = view->m_CurPt;
  if (entity* e = view->m_Pattern.MouseDown(at, view->m_Tfm); e && e->IsSelected()) view->m_Pattern.SetCurEnt(e);
  return ContinueWithRightButton(flags, point, view);
}

bool CETool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  return view && BaseRButtonDown(flags, point, view);
}

void CETool::OnRButtonUp(UINT flags, CPoint /*point*/, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  CTaskManager& tm = view->m_TaskManager;
  if (m_nState == MOVING) {
    tm.ShiftGears(true);
  } else if (view->GetHost().HasCapture() && m_nState != FRAMING) {
    if (tm.IsInTask()) {
      CPoint p = view->m_CurPt;
      // The release is a step of its own for the task, sent without the MK_MBUTTON mark of the
      // press. If it ends the task, the cursor confinement goes as well.
      if (!tm.ContinueTask(flags, p)) {
        CViewHost::ClipCursor(nullptr);
        view->PostEvents();
      }
    } else if (m_nState == ROTATING) {
      CViewHost::ClipCursor(nullptr);
      view->PostEvents();
    }
  }
  m_nState = IDLE;
}

bool CETool::OnKeyDown(UINT key, UINT /*repeat*/, UINT keyFlags, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  CTaskManager& tm = view->m_TaskManager;
  switch (key) {
    case VK_ESCAPE:
      // Once a task id has been noted, Escape cancels only while the DC is valid, and answers
      // false either way. OnCancel is reached only with no noted id and no running task.
      if (view->m_nLastTaskID) {
        if (view->m_DC.IsDCValid()) {
          tm.CancelTask();
          view->PostEvents();
          view->GetHost().Invalidate();
        }
        m_nState = IDLE;
        return false;
      }
      if (tm.IsInTask()) return false;
      view->OnCancel();
      m_nState = IDLE;
      return true;
    case VK_SHIFT:
      if (FirstPress(keyFlags) && view->GetHost().HasCapture() && m_nState == MOVING) {
        // Repeats the move at the same spot with MK_SHIFT, so the task learns of the key without
        // mouse movement. The origin is added back because m_CurPt is relative to it.
        view->OnMouseMove(MK_LBUTTON | MK_SHIFT, view->m_CurPt + view->m_DC.GetOrigin());
        return true;
      }
      return false;
    case VK_SPACE:
      // Auto-repeat is refused, so holding Space pushes a single pan tool.
      if (FirstPress(keyFlags)) {
        CTask::ShowCursor(IDC_TOOL_HAND);
        CEPanTool::PushOver(view, m_nID == ID_MIDDLE_PAN ? ID_MIDDLE_PAN : m_nID);
        return true;
      }
      return false;
    case VK_TAB:
      if (!tm.IsInTask())
        if (CPosEDlg* bar = view->GetAttrBar(); bar && bar->GetSafeHwnd()) bar->SetFocus();
      return true;
    default:
      return false;
  }
}

bool CETool::OnKeyUp(UINT key, UINT /*repeat*/, UINT /*keyFlags*/, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  // Key releases matter only during a captured move, and then each one counts as used, even those
  // with no action below.
  if (!view || !view->GetHost().HasCapture() || m_nState != MOVING) return false;
  const CPoint at = view->GetHost().GetCursorPos();
  if (key == VK_SHIFT) {
    // The move is sent again without MK_SHIFT, undoing what OnKeyDown sent.
    view->OnMouseMove(MK_LBUTTON, at);
  } else if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) &&
             !view->GetHost().IsKeyDown(VK_LBUTTON)) {
    // Releasing an arrow key with the left button up ends the move as a button release would.
    view->OnLButtonUp(MK_LBUTTON, at);
  }
  return true;
}

void CETool::OnKillFocus(CPatternView* pv, CWnd* /*newFocus*/) {
  CEditorView* view = Editor(pv);
  // Focus lost to another window passes without a beep; only the point entry is refused.
  if (!view || !PointEntryHasFocus(view)) return;
  MessageBeep(0);
  if (CWnd* wnd = view->GetWnd()) wnd->SetFocus();
}
