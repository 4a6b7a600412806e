/*
 * Turns right clicks into the steps of a shaping task. The first click checks the selection and
 * begins the task chosen by m_nKind; while it runs, later clicks go to ContinueTask and skip the
 * check. PreEvents is called only on the starting click, and PostEvents when the start is refused
 * or the task has ended.
 */
#include "editor/tools/cslashtool.h"

#include "editor/editorview.h"
#include "editor/tasks/cdarttransfertask.h"
#include "editor/tasks/cpleattask.h"
#include "editor/tasks/cslashtask.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(CSlashTool, CETool)
IMPLEMENT_DYNAMIC(CNotchTool, CETool)

namespace {

// Selected elements with geometry: neither points nor texts.
int SelectedGeometric(EPattern& pattern) {
  int n = 0;
  const CEntityList& list = pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    // Types 0 and 1 don't count: a line and a text selected together give 1, enough for a dart
    // transfer but not for a slash or a pleat.
    if (e->IsSelected() && e->GetEntType() > 1) ++n;
  }
  return n;
}

}  // namespace

bool CSlashTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  if (m_nState == FRAMING) return true;
  CTaskManager& tm = view->m_TaskManager;
  if (tm.IsInTask()) {
    CPoint p = point - view->m_DC.GetOrigin();
    if (!tm.ContinueTask(flags | 16, p)) view->PostEvents();
    return true;
  }
  view->PreEvents(&point);
  const int need = m_nKind == DART_TRANSFER ? 1 : 2;
  if (SelectedGeometric(view->m_Pattern) < need) {
    AfxMessageBox(m_nKind == DART_TRANSFER ? "Select a perimeter element to begin this task."
                                           : "Select at least two elements to begin this task.",
                  MB_OK | MB_ICONINFORMATION);
    view->GetHost().SetCapture();
    view->PostEvents();
    return true;
  }
  CPoint p = view->m_CurPt;
  EditTask* task = nullptr;
  if (m_nKind == SLASH) task = new CSlashTask(&view->m_DC, flags, &view->m_Pattern, &view->m_Originals, &p);
  if (m_nKind == PLEAT) task = new CPleatTask(&view->m_DC, flags, &view->m_Pattern, &view->m_Originals, &p);
  if (m_nKind == DART_TRANSFER)
    task = new CDartTransferTask(&view->m_DC, flags, &view->m_Pattern, &view->m_Originals, &p);
  tm.BeginTask(task, p);
  view->m_nLastTaskID = tm.GetTaskID();
  // A task that finishes inside BeginTask gets no later click, so the events are closed here.
  if (!tm.IsInTask()) view->PostEvents();
  return true;
}
