/*
 * Handles the mouse in the grader: picking grade points, dragging a grade from one point to
 * another, and selecting elements or moving whole patterns. A press looks for grade points first,
 * then elements, then patterns, and m_nState records whether a pattern move or a grade drag
 * follows. A grade drag starts once the mouse has moved far enough, and releasing it over another
 * point copies the grade through the view's RunTask. m_bEndHandle, set at the press, decides
 * throughout the drag whether offsets or lengths are meant. In a view that is not a GraderView the
 * mouse handlers fall back to CPTool.
 */
#include "plugins/grade/grselecttool.h"

#include <cstdlib>

#include "entities/entity.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/pattasks.h"
#include "model/project.h"
#include "model/viewbase.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/graderview.h"
#include "plugins/grade/tpcopygradedata.h"

IMPLEMENT_DYNCREATE(GRSelectTool, CPTool)

namespace {

// The element under the point, picked in the pattern's own placement.
entity* SelectElementAt(EPattern& p, ColorDC& dc, CPoint& point, bool add) {
  tfm2d* tfm = dc.GetTfm();
  if (!tfm) return nullptr;
  // The pattern's placement is put on the shared transform for this one pick and must be taken off
  // again, or the next pattern would be tested in the wrong place.
  tfm->ImposeOrigin(p.GetRotation(), p.GetPosition());
  entity* e = add ? p.SelectAdd(dc, point) : p.Select(dc, point);
  tfm->DisposeOrigin();
  return e;
}

// The flags are cleared before the list is emptied, since the list is what tells which elements
// were selected.
void DeselectElements(CProjectView& view) {
  for (POSITION pos = view.m_EntList.GetHeadPosition(); pos;)
    if (entity* e = view.m_EntList.GetNextEntity(pos)) e->SetSelected(false);
  view.m_EntList.RemoveAll();
}

// A null hit leaves the view without a current pattern. Only the previous current pattern is
// deselected; other selected patterns keep their state.
void MakeCurrent(CProjectView& view, EPattern* hit) {
  if (view.m_pCurPattern && view.m_pCurPattern != hit) view.m_pCurPattern->SetSelected(false);
  if (hit) hit->SetSelected(true);
  view.m_pCurPattern = hit;
}

}  // namespace

bool GRSelectTool::OnLButtonDown(UINT flags, CPoint point, CProjectView* view) {
  auto* g = dynamic_cast<GraderView*>(view);
  if (!g) return CPTool::OnLButtonDown(flags, point, view);
  CViewHost& host = view->GetHost();
  // A press during another mouse action counts as handled and changes nothing.
  if (host.HasCapture() || view->m_DC.IsDCValid()) return true;
  m_bEndHandle = false;
  m_bButtonDown = true;
  m_nState = STATE_IDLE;
  // The old selection goes before the new hit test, so a press on empty ground leaves no current
  // grade for the commands.
  g->m_DynList.RemoveAll();
  g->SetCurrentGrade(nullptr);
  view->PreEvents(&point);
  m_DragStart = point;
  EPattern* hit = g->HitGradePoints(view->m_CurPt);
  const std::vector<GRInfoEnd*> points = g->SelectedGradePoints();
  CProject* project = view->m_pProject;
  bool moving = false;
  if (!points.empty()) {
    g->SetCurrentGrade(points.front());
    m_bEndHandle = GraderView::AtEndHandle(points.front());
    MakeCurrent(*view, hit);
    DeselectElements(*view);
  } else if (project) {
    const bool add = (flags & MK_SHIFT) != 0;
    if (!add) DeselectElements(*view);
    entity* picked = nullptr;
    // The loop does not stop at the first hit, so where patterns overlap an element of each can be
    // picked by one press.
    for (POSITION pos = project->m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = project->m_Patterns.GetNextPattern(pos);
      if (entity* e = SelectElementAt(*p, view->m_DC, view->m_CurPt, add)) {
        picked = e;
        view->m_EntList.AddTail(e);
      }
    }
    if (picked) {
      if (view->m_pCurPattern) view->m_pCurPattern->SetSelected(false);
    } else {
      // Whole patterns are tried only when neither a grade point nor an element was hit.
      view->m_pCurPattern = add ? project->SelectAdd(view->m_DC, view->m_CurPt, view)
                                : project->Select(view->m_DC, view->m_CurPt, view);
      if (view->m_pCurPattern) {
        CTaskManager& tm = view->m_TaskManager;
        if (tm.IsInTask()) {
          tm.InitTask();
        } else {
          tm.SetStartDelay(MOVE_START_DELAY);
          tm.BeginTask(new TPMove(&view->m_DC, &project->m_Patterns, flags, &view->m_Background), point);
          view->m_nTaskID = tm.GetTaskID();
          m_nState = STATE_MOVING;
          moving = true;
          CRect clip = host.GetParentWindowRect();
          // The negative inflation shrinks the rectangle on all sides, which keeps the cursor
          // inside the window while a pattern is moved.
          clip.InflateRect(-CLIP_INSET, -CLIP_INSET);
          CViewHost::ClipCursor(&clip);
        }
      }
    }
  }
  // A move that has just begun goes on after this handler, so the event is not closed for it here.
  if (!moving) view->PostEvents();
  host.Invalidate();
  return true;
}

// Runs once when a drag starts, so that mouse moves only compare stored points. An end-handle drag
// can land on the start point of any grade point, a length drag only on the middle of an element
// that carries an adjustment.
void GRSelectTool::CollectTargets(GraderView& view) {
  m_DropTargets.clear();
  if (!view.m_pTfm || !view.m_pProject) return;
  tfm2d& tfm = *view.m_pTfm;
  for (POSITION pos = view.m_pProject->m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = view.m_pProject->m_Patterns.GetNextPattern(pos);
    tfm.ImposeOrigin(p->GetRotation(), p->GetPosition());
    for (POSITION e = p->GetEntList().GetHeadPosition(); e;) {
      entity* el = p->GetEntList().GetNextEntity(e);
      if (!el) continue;
      for (POSITION d = el->GetDynEntList().GetHeadPosition(); d;) {
        auto* g = dynamic_cast<GRInfoEnd*>(el->GetDynEntList().GetNext(d));
        if (!g) continue;
        if (m_bEndHandle)
          m_DropTargets.push_back(tfm.P2P(g->GetStartPt(-1)));
        else if (dynamic_cast<GRInfo*>(g))
          m_DropTargets.push_back(tfm.P2P(el->GetMidPt()));
      }
    }
    tfm.DisposeOrigin();
  }
}

bool GRSelectTool::OnMouseMove(UINT flags, CPoint point, CProjectView* view) {
  auto* g = dynamic_cast<GraderView*>(view);
  if (!g) return CPTool::OnMouseMove(flags, point, view);
  // While a pattern is being moved the base tool handles the mouse, and no grade drag can begin.
  if (m_nState == STATE_MOVING && CPTool::OnMouseMove(flags, point, view)) return true;
  if (m_nState == STATE_MOVING) return false;
  // A shaky click is not a drag: 3 pixels in either direction still count as a click, 4 start the
  // drag.
  if (!m_bDragging && m_bButtonDown && !g->SelectedGradePoints().empty() &&
      (std::abs(point.x - m_DragStart.x) > 3 || std::abs(point.y - m_DragStart.y) > 3)) {
    m_bDragging = true;
    m_nState = STATE_GRADE_DRAG;
    m_bOverTarget = false;
    CollectTargets(*g);
  }
  if (m_nState == STATE_GRADE_DRAG) {
    const int reach = m_bEndHandle ? 6 : 3;
    // The stored targets do not include the origin of the DC, so it is subtracted from the mouse
    // position before comparing.
    const CPoint at = point - view->m_DC.GetOrigin();
    m_bOverTarget = false;
    for (const CPoint& t : m_DropTargets)
      if (std::abs(at.x - t.x) <= reach && std::abs(at.y - t.y) <= reach) m_bOverTarget = true;
    return true;
  }
  return false;
}

// The outcome is worked out before the drag members are reset, because it depends on them. A
// release that ends no grade drag goes to the base tool; a drag released away from a target copies
// nothing.
void GRSelectTool::OnLButtonUp(UINT flags, CPoint point, CProjectView* view) {
  auto* g = dynamic_cast<GraderView*>(view);
  const bool drop = g && !g->SelectedGradePoints().empty() && m_nState == STATE_GRADE_DRAG && m_bOverTarget;
  const bool wasDrag = m_nState == STATE_GRADE_DRAG;
  m_bDragging = false;
  m_bButtonDown = false;
  m_DropTargets.clear();
  if (!g || (!drop && !wasDrag)) {
    CPTool::OnLButtonUp(flags, point, view);
    return;
  }
  if (drop) {
    // The dragged point is copied first because the next hit test refills the selection with the
    // points under the cursor.
    GRInfoEnd* dragged = TPCopyGradeData::CopyOf(*g->SelectedGradePoints().front());
    view->PreEvents(&point);
    g->HitGradePoints(view->m_CurPt);
    const std::vector<GRInfoEnd*> targets = g->SelectedGradePoints();
    // Being near a stored target is not enough: the hit test at the release point must find a
    // grade point too.
    if (!targets.empty()) {
      g->SetCurrentGrade(targets.front());
      const std::vector<GRInfoEnd*> sources{dragged};
      g->RunTask(new TPCopyGradeData(targets, sources,
                                     m_bEndHandle ? TPCopyGradeData::MODE_OFFSETS : TPCopyGradeData::MODE_LENGTHS, true));
    }
    delete dragged;
    view->PostEvents();
  }
  m_nState = STATE_IDLE;
  m_bEndHandle = false;
  view->GetHost().Invalidate();
}

void GRSelectTool::OnLButtonDblClk(UINT flags, CPoint point, CProjectView* view) {
  auto* g = dynamic_cast<GraderView*>(view);
  if (!g) return CPTool::OnLButtonDblClk(flags, point, view);
  view->PreEvents(&point);
  EPattern* hit = g->HitGradePoints(view->m_CurPt);
  // The event is closed before the modal properties dialog opens.
  view->PostEvents();
  if (!hit) return;
  // GradePointProperties takes the sizes from the current pattern, so the pattern that was hit has
  // to be made current first.
  MakeCurrent(*view, hit);
  DeselectElements(*view);
  view->GetHost().Invalidate();
  g->GradePointProperties();
}

// During a pattern move the right button goes to the running task and is used up. Otherwise it
// only refreshes the selected points and the current grade, and false is returned.
bool GRSelectTool::OnRButtonDown(UINT flags, CPoint point, CProjectView* view) {
  auto* g = dynamic_cast<GraderView*>(view);
  if (!g) return CPTool::OnRButtonDown(flags, point, view);
  if (m_nState == STATE_MOVING && view->m_TaskManager.IsInTask()) {
    view->m_TaskManager.ShiftGears(false);
    return true;
  }
  view->PreEvents(&point);
  g->HitGradePoints(view->m_CurPt);
  view->PostEvents();
  const std::vector<GRInfoEnd*> points = g->SelectedGradePoints();
  if (!points.empty()) g->SetCurrentGrade(points.front());
  return false;
}

void GRSelectTool::OnRButtonUp(UINT flags, CPoint point, CProjectView* view) {
  auto* g = dynamic_cast<GraderView*>(view);
  if (!g) return CPTool::OnRButtonUp(flags, point, view);
  // A task still running with the mouse captured is ended before the menu is considered, unless it
  // is a pattern move or a selection rectangle.
  if (m_nState != STATE_MOVING && m_nState != STATE_SELRECT) {
    CViewHost& host = view->GetHost();
    if (host.HasCapture() && view->m_TaskManager.IsInTask()) {
      view->m_TaskManager.EndTask();
      view->PostEvents();
      m_nState = STATE_IDLE;
    }
  }
  if (m_bDragging) return;
  view->PreEvents(&point);
  EPattern* hit = g->HitGradePoints(view->m_CurPt);
  view->PostEvents();
  const std::vector<GRInfoEnd*> points = g->SelectedGradePoints();
  if (!hit || points.empty()) return;
  // The menu's commands act on the current grade, the current pattern and the selected points, so
  // all of them are set before it opens.
  g->SetCurrentGrade(points.front());
  MakeCurrent(*view, hit);
  DeselectElements(*view);
  view->GetHost().Invalidate();
  view->GetHost().TrackPopupMenu(gradeid::IDR_GRADER_POPUP, view->GetHost().ClientToScreen(point), false);
  m_bDragging = false;
}

// Takes over the cursor only during a grade drag. The handle kind and whether a target is in reach
// choose one of four shapes.
bool GRSelectTool::SetCursor(CView* view, CPoint&, int, ColorDC*) {
  auto* g = dynamic_cast<GraderView*>(view);
  if (!g || m_nState != STATE_GRADE_DRAG) return false;
  g->GetHost().SetCursor(m_bEndHandle ? (m_bOverTarget ? IDC_DROP_END : IDC_DRAG_END)
                                      : (m_bOverTarget ? IDC_DROP_LENGTH : IDC_DRAG_LENGTH));
  return true;
}
