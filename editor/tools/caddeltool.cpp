/*
 * Turns right clicks into vertex edits. On a selected element the click runs TEAddDeletePoint as a
 * single step; elsewhere it starts a frame that OnMouseMove redraws and OnRButtonUp hands to
 * TEDeletePointsByFrame. The handlers share m_nState, m_PressPt as the frame's first corner, and
 * the mouse capture taken on the press, without which the release does nothing.
 */
#include "editor/tools/caddeltool.h"

#include "editor/editorview.h"
#include "editor/tasks/teadddeletepoint.h"
#include "editor/tasks/tedeletepointsbyframe.h"
#include "entities/entity.h"

IMPLEMENT_DYNAMIC(CAddDelTool, CETool)

namespace {
constexpr unsigned kAddDelEllipse = 8;
}  // namespace

bool CAddDelTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  entity* e = UnderMouse(view);
  // An unselected element counts as an empty spot, so a frame can start on top of it.
  if (!e || !e->IsSelected()) {
    m_nState = FRAMING;
    m_PressPt = view->m_CurPt;
    view->GetHost().SetCapture();
    view->SelRectStart(32835);
    return true;
  }
  // Refused before MakeCurrent, so a click on such an element leaves the current element as it
  // was.
  if (e->GetEntType() == kAddDelEllipse) return false;
  MakeCurrent(view, e);
  e->SetSelected(true);
  CPoint p = view->m_CurPt;
  view->m_TaskManager.SingleStepTask(
      new TEAddDeletePoint(&view->m_DC, flags, &view->m_Pattern, &view->m_Originals, &p, m_bAdd != 0), p);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  return false;
}

bool CAddDelTool::OnMouseMove(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (m_nState == MOVING) return CETool::OnMouseMove(flags, point, pv);
  // Saved before m_CurPt is overwritten, because SelRectUpdate needs the frame's old corner.
  const CPoint previous = view->m_CurPt;
  view->m_CurPt = point;
  if (m_nState != FRAMING) return false;
  view->SelRectUpdate(previous, flags);
  return true;
}

void CAddDelTool::OnRButtonUp(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || !view->GetHost().HasCapture()) return;
  // A running task gets the release through the base class, and the frame code below is skipped.
  if (view->m_TaskManager.IsInTask()) {
    CETool::OnRButtonUp(flags, point, pv);
    return;
  }
  if (m_nState == FRAMING) {
    view->SelRectDraw(view->m_CurPt);
    CPoint to = view->m_CurPt + view->m_DC.GetOrigin();
    FrameStep(view, new TEDeletePointsByFrame(&view->m_DC, flags, &view->m_Pattern, &view->m_Originals), m_PressPt,
              to, flags);
    m_nState = IDLE;
  }
  CViewHost::ClipCursor(nullptr);
  view->PostEvents();
}

bool CAddDelTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TEAddDeletePoint::SetToolCursor(view, point, e, hitCode);
}

int CAddDelTool::BeginEditTask(CEditorView*, UINT, int, int, int, int hitCode, bool) { return hitCode < 0 ? 1 : 0; }
