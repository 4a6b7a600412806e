/*
 * Tracks whether the mouse is over a seam end and lets that one flag drive both the cursor and the
 * right click. The ends are gathered from the pattern at the first test after a Reset and then
 * reused, so Reset must follow a change that adds, moves or removes them. A left press selects
 * through the pattern's list; a right click gathers elements in m_List and runs one corner step on
 * them.
 */
#include "editor/tools/cselectseamendtool.h"

#include "editor/editorids.h"
#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"
#include "entities/entity.h"

IMPLEMENT_DYNAMIC(CSelectSeamEndTool, CESelectTool)

CSelectSeamEndTool::~CSelectSeamEndTool() { m_List.RemoveAll(); }

void CSelectSeamEndTool::Reset() {
  m_bCollected = false;
  m_bOverSeamEnd = false;
  m_bPressed = false;
  m_SeamEnds.clear();
}

void CSelectSeamEndTool::Collect(CEditorView* view) {
  m_SeamEnds.clear();
  const CEntityList& list = view->m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (!e || !e->CanHaveSeam()) continue;
    m_SeamEnds.push_back(e->GetStartPt());
    m_SeamEnds.push_back(e->GetEndPt());
  }
  m_bCollected = true;
}

// An end covers a square of 5 by 5 device units: one drawn at (100, 50) answers for x from 98 to
// 102 and y from 48 to 52.
bool CSelectSeamEndTool::OverSeamEnd(CEditorView* view, CPoint point) {
  if (!m_bCollected) Collect(view);
  for (const point2d& end : m_SeamEnds) {
    const CPoint p = view->m_Tfm.P2P(end);
    if (point.x >= p.x - 2 && point.x < p.x + 3 && point.y >= p.y - 2 && point.y < p.y + 3) return true;
  }
  return false;
}

bool CSelectSeamEndTool::OnMouseMove(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  // The flag is frozen while the left button is down, so a drag doesn't change it.
  if (!m_bPressed) m_bOverSeamEnd = OverSeamEnd(view, point);
  return CESelectTool::OnMouseMove(flags, point, pv);
}

bool CSelectSeamEndTool::SetCursor(CView*, CPoint&, entity*, int, ColorDC*) {
  if (!m_bOverSeamEnd) return false;
  CTask::ShowCursor(editorid::IDC_SEAM_END);
  return true;
}

bool CSelectSeamEndTool::OnLButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  m_bPressed = true;
  view->PreEvents(&point);
  CPoint at = view->m_CurPt;
  CEntityList& list = view->m_Pattern.GetEntList();
  m_List.RemoveAll();
  if (flags & MK_SHIFT)
    list.SelectSeamEntAdd(view->m_DC, at, &m_List);
  else
    list.SelectSeamEnt(view->m_DC, at, &m_List);
  m_List.RemoveAll();
  view->PostEvents();
  return true;
}

void CSelectSeamEndTool::OnLButtonUp(UINT flags, CPoint point, CPatternView* pv) {
  m_bPressed = false;
  CESelectTool::OnLButtonUp(flags, point, pv);
}

bool CSelectSeamEndTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || !m_bOverSeamEnd) return true;
  view->PreEvents(&point);
  CPoint at = view->m_CurPt;
  m_List.RemoveAll();
  view->m_Pattern.GetSelectedEntities(&m_List);
  for (POSITION pos = m_List.GetHeadPosition(); pos;) {
    entity* e = m_List.GetNextEntity(pos);
    // Hit codes are renewed for the click position, as those left by an earlier hit could refer to
    // another place.
    e->SetHitCode(e->HitHandle(at, view->m_Tfm));
  }
  if (m_List.IsEmpty()) view->m_Pattern.GetEntList().SelectSeamEndEnts(view->m_DC, at, &m_List);
  if (!m_List.IsEmpty()) {
    EditTaskArgs args = view->TaskArgs(flags);
    // The task gets a pointer to m_List, not a copy, so the list must stay filled until the step
    // has run.
    args.elements = &m_List;
    if (EditTask* corner = EditTaskFactory::Current().Make(EditTaskFactory::SEAM_CORNER, args)) {
      CPoint p = point;
      view->m_TaskManager.SingleStepTask(corner, p);
      view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
    }
  }
  m_List.RemoveAll();
  view->PostEvents();
  return true;
}
