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
      text->SetHitCode(m_nHotHandle);
      CPoint at = view->m_CurPt;
      tm.BeginTask(new TPFitAdjust(&view->m_DC, view, current, text), at);
      m_nState = STATE_TOOL_TASK;
      m_bTextDrag = true;
      return false;
    }
    view->PreEvents(&point);
    view->RunOneStep(new TEFitNewText(&view->m_DC, view, current), point);
    view->PostEvents();
    return true;
  }
  if (label) {
    view->PreEvents(&point);
    view->RunOneStep(new TPLabelEdit(&view->m_DC, view, label), view->m_CurPt);
    view->PostEvents();
    m_bLabelTask = true;
    return true;
  }
  if (view->m_pProject->CountSel() > 1) return true;
  view->PreEvents(&point);
  view->RunOneStep(new TPLabelInsert(&view->m_DC, view), view->m_CurPt);
  view->PostEvents();
  m_bLabelTask = true;
  return true;
}

void CFitTextTool::OnLButtonUp(UINT flags, CPoint point, CProjectView* view) {
  if (m_bTextDrag) {
    FitSelectTool::OnLButtonUp(flags, point, view);
    m_bTextDrag = false;
  }
  m_bLeftHeld = false;
  m_bLabelTask = false;
}

bool CFitTextTool::OnRButtonDown(UINT flags, CPoint point, CProjectView* pv) {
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
  const CPoint screen = view->GetHost().ClientToScreen(point);
  sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, view->GetViewWnd());
}

bool CFitTextTool::SetCursor(CView* view, CPoint& /*point*/, int /*hitCode*/, ColorDC* /*dc*/) {
  if (auto* pv = dynamic_cast<CProjectView*>(view)) pv->GetHost().SetCursor(fitid::IDC_TEXT_TOOL);
  return true;
}
