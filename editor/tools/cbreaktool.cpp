/*
 * Sends a right click to one of three break tasks by what lies under the mouse. A handle of a
 * selected polyline or Bezier curve goes to TEBreak, an unselected element to TEBreakEntity, and
 * an empty spot starts a circle that OnRButtonUp passes to TEBreakAtCorner. m_bCircle is set from
 * that press to the release, and CBreakEntTool reads it to redraw the circle.
 */
#include "editor/tools/cbreaktool.h"

#include <memory>

#include "editor/editorview.h"
#include "editor/tasks/tebreak.h"
#include "editor/tasks/tebreakatcorner.h"
#include "editor/tasks/tebreakentity.h"
#include "entities/ebezier.h"
#include "entities/epoly.h"

IMPLEMENT_DYNAMIC(CBreakTool, CETool)
IMPLEMENT_DYNAMIC(CBreakEntTool, CBreakTool)

bool CBreakTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  EPattern& pattern = view->m_Pattern;
  entity* e = UnderMouse(view);
  int code = -1;
  // A copy, so the hit test cannot change the view's m_CurPt.
  CPoint hat = view->m_CurPt;
  entity* handle = pattern.HandleHitTest(hat, view->m_Tfm, code);
  if (!e && !handle) {
    m_bCircle = 1;
    m_nState = CIRCLING;
    m_PressPt = view->m_CurPt;
    view->GetHost().SetCapture();
    view->SelCircleStart();
    return true;
  }
  // An ellipse clicked is cut as the polyline of its outline.
  std::unique_ptr<EPoly> stand;
  // The current element is exempt and keeps its own type. The polyline belongs to stand and is
  // freed on return, so e must not be used after this call.
  if (e && e != view->m_pCurEnt && e->GetEntType() == 8) {
    CPoly outline;
    e->GetPoly(outline, false);
    stand = std::make_unique<EPoly>(outline);
    e = stand.get();
  }
  CPoint p = view->m_CurPt;
  if ((e && e->IsSelected()) || handle) {
    const unsigned kind = handle ? handle->GetEntType() : 0;
    // A selected element hit away from its handles gets this far but is not broken: without a
    // handle the click ends with no task.
    if (handle && handle->IsSelected() && code >= 0 && (kind == EPoly::TYPE_POLY || kind == EBezier::TYPE_BEZIER)) {
      // TEBreak is passed no handle index, so the code found is left on the element before the
      // task starts.
      handle->SetHitCode(code);
      if (kind == EBezier::TYPE_BEZIER) handle->SetSelected(true);
      MakeCurrent(view, handle);
      view->m_TaskManager.SingleStepTask(new TEBreak(&view->m_DC, flags, &pattern, &view->m_Originals, &p), p);
      view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
    }
    return false;
  }
  CTask::WaitCursor wait;
  view->m_TaskManager.SingleStepTask(new TEBreakEntity(&view->m_DC, flags, &pattern, &view->m_Originals, &p, e), p);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  view->m_TaskManager.EndTask();
  view->GetHost().Invalidate();
  return false;
}

void CBreakTool::OnRButtonUp(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || !view->GetHost().HasCapture()) return;
  // m_bCircle tells the circle from the base class's own drags, which also hold the capture.
  if (view->m_TaskManager.IsInTask() || !m_bCircle) {
    CETool::OnRButtonUp(flags, point, pv);
    return;
  }
  view->SelCircleDraw(view->m_CurPt);
  m_bCircle = 0;
  m_nState = IDLE;
  FrameStep(view, new TEBreakAtCorner(&view->m_DC, flags, &view->m_Pattern, &view->m_Originals), m_PressPt,
            view->m_CurPt, flags);
  CViewHost::ClipCursor(nullptr);
  view->PostEvents();
}

bool CBreakTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  // Follows the choice made on a click: an unselected element shows the cutting cursor, anything
  // else, even no element, the vertex one.
  if (e && !e->IsSelected()) return TEBreakEntity::SetToolCursor(view, point, e, hitCode);
  return TEBreak::SetToolCursor(view, point, e, hitCode);
}

bool CBreakEntTool::OnMouseMove(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (view && m_bCircle) {
    const CPoint previous = view->m_CurPt;
    view->m_CurPt = point;
    // The circle is drawn at the old point to take it away, then at the new one, so the old point
    // must be saved before m_CurPt changes.
    view->SelCircleDraw(previous);
    view->SelCircleDraw(point);
    return true;
  }
  return CBreakTool::OnMouseMove(flags, point, pv);
}
