/*
 * Places font elements and resizes them by their handles. SetCursor records the handle under the
 * mouse, and the next left press relies on that record to start a resize task. From then until the
 * release, m_bResize keeps moves and the release away from CCreationTool.
 */
#include "editor/tools/cnewfonttool.h"

#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"
#include "editor/tasks/tenewfont.h"
#include "entities/efont.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CNewFontTool, CCreationTool)

namespace {
constexpr unsigned kFontKind = 14;
}  // namespace

double CNewFontTool::HandleTolerance(CEditorView* view) {
  point2d lo, hi;
  view->m_Pattern.MinMaxPts(lo, hi);
  const double width = hi.x - lo.x;
  // The branches meet at width 20, where both give 1.0; a width of 60 gives 3.0.
  return width > 20 ? 0.05 * width : 1.0;
}

int CNewFontTool::BeginEditTask(CEditorView*, UINT, int, int, int kind, int, bool selected) {
  return selected && (kind == 0 || kind == static_cast<int>(kFontKind)) ? 1 : 0;
}

bool CNewFontTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) {
  auto* font = dynamic_cast<EFont*>(e);
  CEditorView* ev = dynamic_cast<CEditorView*>(view);
  if (font && ev && font->GetEntType() == kFontKind &&
      font->SetHandleCursor(view, point, e, hitCode, dc, HandleTolerance(ev))) {
    m_pHandleEnt = font;
    m_nHandle = font->GetLastHitHandle();
    return true;
  }
  // Cleared off a handle, so a later press cannot resize the element last hovered over.
  m_pHandleEnt = nullptr;
  m_nHandle = -1;
  return TENewFont::SetToolCursor(view, point, e, hitCode);
}

bool CNewFontTool::OnLButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (view && m_pHandleEnt && m_nHandle != -1) {
    EditTaskArgs args = view->TaskArgs(flags);
    // The handle number travels to the resize task in the kind field. If the factory makes no
    // task, the press goes on to CCreationTool.
    args.kind = m_nHandle;
    if (EditTask* resize = EditTaskFactory::Current().Make(EditTaskFactory::RESIZE_FONT, args)) {
      view->PreEvents(&point);
      Begin(view, resize, point);
      m_bResize = true;
      return true;
    }
  }
  return CCreationTool::OnLButtonDown(flags, point, pv);
}

bool CNewFontTool::OnMouseMove(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (view && m_bResize) {
    CPoint p = point;
    view->m_TaskManager.ContinueTask(flags, p);
    return true;
  }
  return CCreationTool::OnMouseMove(flags, point, pv);
}

void CNewFontTool::OnLButtonUp(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (view && m_bResize) {
    view->m_TaskManager.EndTask();
    view->PostEvents();
    m_bResize = false;
    return;
  }
  CCreationTool::OnLButtonUp(flags, point, pv);
}

bool CNewFontTool::BeginOwnTask(UINT, CPoint point, CEditorView* view) {
  // The mouse capture is given up before the task runs, as its font dialog needs the mouse.
  view->GetHost().ReleaseCapture();
  SingleStep(view, new TENewFont(&view->m_DC, &view->m_Pattern), point);
  view->m_TaskManager.EndTask();
  if (view->m_DC.IsDCValid()) view->PostEvents();
  return true;
}

void CNewFontTool::OnEnterFP(CPatternView* pv, point2d point) {
  CEditorView* view = Editor(pv);
  if (!view) return;
  view->m_CurPt = view->m_Tfm.P2P(point);
  view->m_nLastTaskID = 0;
  FocusPointEntry(view);
}
