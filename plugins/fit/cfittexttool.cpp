/*
 * Handles the mouse for text and labels in the fit view. A left press first runs a whole selecting
 * click through FitSelectTool, then acts on what became current: it drags a text, adds text to a
 * pattern, edits a label or inserts a new one. Drags and label tasks stay open until the release,
 * and m_bTextDrag and m_bLabelTask tell OnLButtonUp which one to finish. The right button selects
 * the same way and opens a pop-up to match.
 */
#include "plugins/fit/cfittexttool.h"

#include "entities/etext.h"
#include "model/project.h"
#include "model/task.h"
#include "platform/qt/menu.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/fitlabelpattern.h"
#include "plugins/fit/fitview.h"
#include "plugins/fit/tefitnewtext.h"
#include "plugins/fit/tpfitadjust.h"
#include "plugins/fit/tplabeledit.h"
#include "plugins/fit/tplabelinsert.h"

IMPLEMENT_DYNCREATE(CFitTextTool, FitSelectTool)

namespace {

// The pop-ups of menu 1010, in order.
enum TextPopup { NO_LABEL = 0, LABEL = 1, PATTERN_TEXT = 2, PATTERN_NO_TEXT = 3 };

}  // namespace

bool CFitTextTool::OnLButtonDown(UINT flags, CPoint point, CProjectView* pv) {
  auto* view = dynamic_cast<FitView*>(pv);
  if (!view) return false;
  m_bLabelTask = false;
  FitSelectTool::OnLButtonDown(flags, point, pv);
  // The release follows at once so that the selection is complete before m_pCurPattern is read
  // below.
  FitSelectTool::OnLButtonUp(flags, point, pv);
  EPattern* current = view->m_pCurPattern;
  auto* label = dynamic_cast<CFitLabelPattern*>(current);
  if (current && !label) {
    if (auto* text = dynamic_cast<EText*>(current->GetCurEnt())) {
      // A press on a text drags the whole text.
      view->GetHost().SetCapture();
      view->PreEvents(&point);
      CTaskManager& tm = view->m_TaskManager;
      tm.SetStartDelay(START_DELAY);
      // Goes in before BeginTask, so the task finds the handle already set when it starts.
      text->SetHitCode(m_nHotHandle);
      CPoint at = view->m_CurPt;
      tm.BeginTask(new TPFitAdjust(&view->m_DC, view, current, text, &view->m_Background), at);
      m_nState = STATE_TOOL_TASK;
      m_bTextDrag = true;
      return false;
    }
    view->PreEvents(&point);
    // Begun and finished within the press, so neither flag is set and the release has nothing to
    // end.
    view->RunOneStep(new TEFitNewText(&view->m_DC, view, current), point);
    view->PostEvents();
    return true;
  }
  if (label) {
    BeginLabelTask(*view, new TPLabelEdit(&view->m_DC, view, label), point);
    return true;
  }
  // Nothing is current here; with several patterns selected no label is inserted.
  if (view->m_pProject->CountSel() > 1) return true;
  BeginLabelTask(*view, new TPLabelInsert(&view->m_DC, view), point);
  return true;
}

// The label dialog opens in the task's end, on the release: a press that opened it
// would leave the release to the dialog.
void CFitTextTool::BeginLabelTask(FitView& view, CTask* task, CPoint point) {
  view.PreEvents(&point);
  CTaskManager& tm = view.m_TaskManager;
  tm.SetStartDelay(0);
  CPoint at = view.m_CurPt;
  tm.BeginTask(task, at);
  // A task that is not confirmed is cancelled at once, so the flag below is set only for one still
  // running.
  if (tm.IsInTask() && !tm.Confirm()) tm.CancelTask();
  m_bLabelTask = tm.IsInTask();
  // Pairs with PreEvents above. When the task lives on, OnLButtonUp makes this call instead.
  if (!m_bLabelTask) view.PostEvents();
}

void CFitTextTool::OnLButtonUp(UINT flags, CPoint point, CProjectView* view) {
  if (m_bTextDrag) {
    FitSelectTool::OnLButtonUp(flags, point, view);
    m_bTextDrag = false;
  } else if (m_bLabelTask) {
    auto* fit = dynamic_cast<FitView*>(view);
    // The task may have ended since the press, so it is checked again; PostEvents is still owed
    // either way.
    if (fit && fit->m_TaskManager.IsInTask()) fit->m_TaskManager.EndTask();
    if (fit) fit->PostEvents();
  }
  m_bLeftHeld = false;
  m_bLabelTask = false;
}

bool CFitTextTool::OnRButtonDown(UINT flags, CPoint point, CProjectView* pv) {
  // While the left button is held, a selecting click would disturb the drag or label task in
  // progress.
  if (!m_bLeftHeld) {
    FitSelectTool::OnLButtonDown(flags, point, pv);
    FitSelectTool::OnLButtonUp(flags, point, pv);
  }
  return true;
}

void CFitTextTool::OnRButtonUp(UINT /*flags*/, CPoint point, CProjectView* pv) {
  auto* view = dynamic_cast<FitView*>(pv);
  if (!view || m_bLeftHeld) return;
  view->m_MenuPoint = point;
  EPattern* current = view->m_pCurPattern;
  // The value is the position of the sub-menu, so the enum and the menu resource must keep the
  // same order.
  int popup = NO_LABEL;
  if (!current) {
    if (view->m_pProject->CountSel() > 1) return;
  } else if (dynamic_cast<CFitLabelPattern*>(current)) {
    popup = LABEL;
  } else {
    popup = dynamic_cast<EText*>(current->GetCurEnt()) ? PATTERN_TEXT : PATTERN_NO_TEXT;
  }
  CMenu menu;
  if (!menu.LoadMenu(fitid::IDR_TEXT_POPUP)) return;
  CMenu* sub = menu.GetSubMenu(popup);
  if (!sub) return;
  // TrackPopupMenu expects screen coordinates, while the mouse point is relative to the view.
  const CPoint screen = view->GetHost().ClientToScreen(point);
  sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, view->GetViewWnd());
}

bool CFitTextTool::SetCursor(CView* view, CPoint& /*point*/, int /*hitCode*/, ColorDC* /*dc*/) {
  if (auto* pv = dynamic_cast<CProjectView*>(view)) pv->GetHost().SetCursor(fitid::IDC_TEXT_TOOL);
  return true;
}
