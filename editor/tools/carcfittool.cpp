/*
 * Replaces the selected element under the mouse by an arc or a Bezier curve. ToReplace picks the
 * target for all three tools and makes it current before a task is created. CArcFitTool then
 * leaves a task running for the mouse to shape, CBezEditTool finishes in a single step, and
 * CArcFitOffsetTool may ask for the offset first and then registers and continues its task itself.
 */
#include "editor/tools/carcfittool.h"

#include "controls/transformdlgs.h"
#include "editor/editorsettings.h"
#include "editor/editorview.h"
#include "editor/tasks/tearcoffset.h"
#include "editor/tasks/tebezierfit.h"
#include "editor/tasks/tefitarc.h"
#include "geometry/arc.h"
#include "platform/cformat.h"

IMPLEMENT_DYNAMIC(CArcFitTool, CETool)
IMPLEMENT_DYNAMIC(CArcFitOffsetTool, CETool)
IMPLEMENT_DYNAMIC(CBezEditTool, CETool)

namespace carcfit {

constexpr unsigned kFitArc = 4, kFitBezier = 6;

// The selected element under the mouse that is not already of the kind; null else.
entity* ToReplace(CEditorView* view, unsigned notKind) {
  entity* e = CETool::UnderMouse(view);
  // The checks come before MakeCurrent, so a refused click leaves the current element alone.
  if (!e || !e->IsSelected() || e->GetEntType() == notKind) return nullptr;
  CETool::MakeCurrent(view, e);
  return e;
}

// Elements keep still under the left button: the right one fits.
int NoMoveOnHandles(int hitCode) { return hitCode < 0 ? 1 : 0; }

}  // namespace carcfit

using namespace carcfit;

bool CArcFitTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  if (!ToReplace(view, kFitArc)) return false;
  CPoint p = view->m_CurPt;
  // The mouse flags are not forwarded: the task gets a fixed 1, so Shift or Control held during
  // the click does not reach it through this argument.
  view->m_TaskManager.BeginTask(new TEFitArc(&view->m_DC, 1, &view->m_Pattern, &view->m_Originals, &p), p);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  return true;
}

bool CArcFitTool::OnLButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  // While the mouse is captured, or a move is under way on a valid DC, the press stops here and
  // the base class does not see it.
  if (view && (view->GetHost().HasCapture() || (view->m_DC.IsDCValid() && m_nState == MOVING))) {
    view->m_TaskManager.ShiftGears(false);
    return true;
  }
  return CETool::OnLButtonDown(flags, point, pv);
}

void CArcFitTool::OnLButtonUp(UINT flags, CPoint point, CPatternView* pv) {
  // These two states belong to the base class, which has to finish them. Other releases undo the
  // ShiftGears(false) of the press.
  if (m_nState == MOVING || m_nState == FRAMING) {
    CETool::OnLButtonUp(flags, point, pv);
    return;
  }
  if (CEditorView* view = Editor(pv)) view->m_TaskManager.ShiftGears(true);
}

bool CArcFitTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TEFitArc::SetToolCursor(view, point, e, hitCode);
}

int CArcFitTool::BeginEditTask(CEditorView*, UINT, int, int, int, int hitCode, bool) { return NoMoveOnHandles(hitCode); }

bool CArcFitOffsetTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  if (!ToReplace(view, kFitArc)) return false;
  using namespace editorsettings;
  // Without a stored setting the dialog appears; once 0 is stored from m_bShowPreset, later clicks
  // use arc::DEF_OFFSET without asking.
  int show = ReadInt("ShowArcDlg", 1);
  if (show) {
    CArcFilletDlg dlg(view->GetWnd());
    dlg.m_strTitle = "Replace with Offset Arc";
    dlg.m_strLabel = "Offset";
    dlg.m_strOKCaption = "&Replace";
    dlg.m_dRadius = arc::DEF_OFFSET;
    dlg.m_bShowPreset = show;
    // Cancel leaves the element and both settings unchanged, yet the click still counts as
    // handled.
    if (dlg.DoModal() != IDOK) return true;
    if (dlg.m_dRadius != arc::DEF_OFFSET) {
      WriteNumber("Arc Offset", "%g", dlg.m_dRadius);
      arc::DEF_OFFSET = dlg.m_dRadius;
    }
    WriteInt("ShowArcDlg", dlg.m_bShowPreset);
  }
  view->GetHost().UpdateWindow();
  view->PostEvents();
  view->PreEvents(nullptr);
  CPoint origin(0, 0);
  // The task is created and registered at (0, 0); the mouse position reaches it only through
  // ContinueTask below.
  auto* task = new TEArcOffset(&view->m_DC, 2, &view->m_Pattern, &view->m_Originals, &origin);
  view->Tasks().RegisterTask(task, origin);
  CPoint cur = view->m_CurPt;
  view->m_TaskManager.ContinueTask(0, cur);
  view->m_nLastTaskID = task->GetTaskID();
  // Read again from the pattern, because the element ToReplace made current is the one the task is
  // meant to replace.
  view->m_pCurEnt = view->m_Pattern.GetCurEnt();
  view->PostEvents();
  return true;
}

int CArcFitOffsetTool::BeginEditTask(CEditorView*, UINT, int, int, int, int hitCode, bool) {
  return NoMoveOnHandles(hitCode);
}

bool CBezEditTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (BaseRButtonDown(flags, point, view)) return true;
  if (!ToReplace(view, kFitBezier)) return false;
  CPoint p = view->m_CurPt;
  // A single step leaves no task for later mouse moves, so this returns false where CArcFitTool
  // returns true.
  view->m_TaskManager.SingleStepTask(new TEBezierFit(&view->m_DC, 1, &view->m_Pattern, &view->m_Originals, &p), p);
  view->m_nLastTaskID = view->m_TaskManager.GetTaskID();
  return false;
}

bool CBezEditTool::SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC*) {
  return TEBezierFit::SetToolCursor(view, point, e, hitCode);
}

int CBezEditTool::BeginEditTask(CEditorView*, UINT, int, int, int, int hitCode, bool) { return NoMoveOnHandles(hitCode); }
