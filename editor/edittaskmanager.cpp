/*
 * Builds editor behaviour on the base class's task history. Queries take a task from the history,
 * cast it to the type they need and pass the question on; a failed cast ends as null, false, 0 or
 * -1. Calls that feed input to a task also test m_bInTask, since a finished task stays in the
 * history.
 */
#include "editor/edittaskmanager.h"

#include "editor/edittask.h"
#include "editor/tenew.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "model/guide.h"
#include "model/tool.h"
#include "model/viewbase.h"
#include "platform/hooks.h"

CGuideArray& EditTaskManager::Guides = EditorGuides();
unsigned EditTaskManager::SnapType = EditTask::SNAP_ALL;

EditTaskManager::EditTaskManager() {
  SetStartDelay(0);
  // SnapType is static, so building another manager resets the mask for those that already exist.
  SnapType = EditTask::SNAP_ALL;
}

bool EditTaskManager::EndTask() {
  // Read before the base class ends the task; with no running editor task the flag keeps its
  // earlier value.
  if (m_bInTask && !m_History.IsEmpty())
    if (EditTask* task = CurTask()) m_bReCenterAtEnd = task->GetReCenterAtEnd();
  return CTaskManager::EndTask();
}

int EditTaskManager::ConfirmTask(CTask* task, CPoint& point) {
  BeginTask(task, point);
  // A task that cancelled itself in Begin is gone already.
  if (!m_bInTask || LastTask() != task) return 0;
  task->Confirm();
  // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x00000060 is
  // 112 ms, which passes the test.
  if (static_cast<DWORD>(GetTickCount() - m_dwStartTick) >= CONFIRM_AFTER_MS && task->Confirm())
    m_bConfirmed = true;
  return task->GetTaskID();
}

void EditTaskManager::RegisterTask(CTask* task, CPoint& /*point*/) {
  if (!task) return;
  if (auto* edit = dynamic_cast<EditTask*>(task)) edit->RegisterTask();
  m_dwStartTick = GetTickCount();
  m_bInTask = m_bConfirmed = true;
  m_bCanceled = false;
  while (!m_SetAside.IsEmpty()) delete static_cast<CTask*>(m_SetAside.RemoveTail());
  while (m_nApplied < m_History.GetCount()) delete static_cast<CTask*>(m_History.RemoveTail());
  // The history now holds just the applied tasks: with 5 tasks and 3 applied, the two newest were
  // deleted, and this one becomes the fourth.
  m_posCurrent = m_History.AddTail(task);
  ++m_nApplied;
}

EditTask* EditTaskManager::CurTask() const { return dynamic_cast<EditTask*>(LastTask()); }

entity* EditTaskManager::CurEntity() const {
  EditTask* task = CurTask();
  return task ? task->GetCurEnt() : nullptr;
}

bool EditTaskManager::SnapOn() const {
  EditTask* task = CurTask();
  return task && task->IsSnapped();
}

// Only the running task takes a typed point: a finished creation's element belongs to
// the pattern.
int EditTaskManager::EnterFP(point2d value, int kind) {
  auto* task = m_bInTask ? dynamic_cast<TENew*>(LastTask()) : nullptr;
  return task && task->EnterFP(value, kind) ? 1 : 0;
}

bool EditTaskManager::InModeCreate() const {
  auto* task = m_bInTask ? dynamic_cast<TENew*>(LastTask()) : nullptr;
  return task && task->InMode();
}

int EditTaskManager::GetEvHitCode() const {
  auto* task = dynamic_cast<EditTask*>(CurrentTask());
  return task ? task->GetSavedHitCode() : -1;
}

void EditTaskManager::RemoveBkgdRefs() {
  for (POSITION pos = m_History.GetHeadPosition(); pos;)
    if (auto* task = dynamic_cast<EditTask*>(static_cast<CTask*>(m_History.GetNext(pos)))) task->ClearAddedToOriginals();
}

int EditTaskManager::SetCursor(EditTOOL tool, CPatternView* view, EPattern* pattern, ColorDC* dc) {
  if (!view || !pattern || !dc || !dc->GetTfm()) return 0;
  CPoint point = view->GetHost().GetCursorPos() - dc->GetOrigin();
  tfm2d& tfm = *dc->GetTfm();
  int hitCode = -1;
  // hitCode leaves -1 only through the handle test; an element found by OnEntity has no handle, so
  // it cannot bring up the creation cursor below.
  entity* e = pattern->HandleHitTest(point, tfm, hitCode);
  if (!e) e = pattern->OnEntity(point, tfm);
  if (EditTask* task = m_bInTask ? CurTask() : nullptr)
    if (task->SetCursor(view, point, e, hitCode)) return 1;
  CTool* current = GetTool();
  if (current && current->SetCursor(view, point, e, hitCode, dc)) return 1;
  const EditTOOL id = tool ? tool : (current ? current->m_nID : 0);
  if (current && id != ID_SEAM_END_SELECTOR && hitCode >= 0) {
    CTask::ShowCursor(EditTask::CURSOR_CREATE);
    return 1;
  }
  return 0;
}
