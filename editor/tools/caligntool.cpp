/*
 * Runs the align and mirror tasks as single steps from a right click. Aligning can also take two
 * clicks: Shift with no valid reference stores a selected element in m_pRef, and the next click on
 * an element, selected or not, aligns to the stored one and clears it.
 */
#include "editor/tools/caligntool.h"

#include "editor/editorview.h"
#include "editor/tasks/tegroupalign.h"
#include "editor/tasks/temirror.h"
#include "model/task.h"

IMPLEMENT_DYNAMIC(CAlignTool, CETool)
IMPLEMENT_DYNAMIC(CMirrorTool, CETool)

bool CAlignTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  EPattern& pattern = view->m_Pattern;
  entity* e = UnderMouse(view);
  // An element deleted since the Shift click is no longer in the list, so its old pointer counts
  // as no reference.
  const bool refValid = m_pRef && pattern.GetEntList().Find(m_pRef) != nullptr;
  if (!(flags & MK_SHIFT) || refValid) {
    if (!e) return false;
    if (!refValid) {
      if (!e->IsSelected()) return false;
      m_pRef = e;
    }
    MakeCurrent(view, m_pRef);
    CPoint p = view->m_CurPt;
    view->m_TaskManager.SingleStepTask(
        new TEGroupAlign(&view->m_DC, flags & ~MK_CONTROL, &pattern, &view->m_Originals, &p), p);
    view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
    m_pRef = nullptr;
    return false;
  }
  m_pRef = e && e->IsSelected() ? e : nullptr;
  return false;
}

bool CAlignTool::SetCursor(CView*, CPoint&, entity* e, int, ColorDC*) {
  // Without a reference the cursor shows over selected elements; with one it shows over unselected
  // elements.
  if (e && e->IsSelected() != (m_pRef != nullptr)) {
    CTask::ShowCursor(CURSOR_ALIGN);
    return true;
  }
  return false;
}

bool CMirrorTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  entity* e = UnderMouse(view);
  // Unlike aligning, mirroring has no stored reference, so the element clicked must itself be
  // selected.
  if (!e || !e->IsSelected()) return false;
  MakeCurrent(view, e);
  CPoint p = view->m_CurPt;
  view->m_TaskManager.SingleStepTask(
      new TEMirror(&view->m_DC, flags & ~(MK_SHIFT | MK_CONTROL), &view->m_Pattern, &view->m_Originals, &p), p);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  view->GetHost().Invalidate();
  return false;
}
