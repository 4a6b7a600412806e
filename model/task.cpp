#include "model/task.h"

#include "entities/earc.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"
#include "model/guide.h"
#include "platform/hooks.h"

IMPLEMENT_DYNAMIC(CTask, CObject)

CUnits CTaskManager::Units;
bool CTaskManager::bSingleStepTask = false;

namespace {

CTaskManager::DocumentChangedFn documentChanged = nullptr;
CTaskManager::ArrowCursorFn arrowCursor = nullptr;
CTask::CursorFn cursorFn = nullptr;
CTask::CursorMoveFn cursorMoveFn = nullptr;

void DeleteFromTail(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveTail();
}

}  // namespace

CTask::CursorFn CTask::SetCursorFn(CursorFn fn) {
  CursorFn old = cursorFn;
  cursorFn = fn;
  return old;
}

void CTask::ShowCursor(int cursor) {
  if (cursorFn) cursorFn(cursor);
}

CTask::CursorMoveFn CTask::SetCursorMoveFn(CursorMoveFn fn) {
  CursorMoveFn old = cursorMoveFn;
  cursorMoveFn = fn;
  return old;
}

void CTask::MoveCursorBy(int dx, int dy) {
  if (cursorMoveFn && (dx || dy)) cursorMoveFn(dx, dy);
}

CTaskManager::DocumentChangedFn CTaskManager::SetDocumentChangedFn(DocumentChangedFn fn) {
  DocumentChangedFn old = documentChanged;
  documentChanged = fn;
  return old;
}

CTaskManager::ArrowCursorFn CTaskManager::SetArrowCursorFn(ArrowCursorFn fn) {
  ArrowCursorFn old = arrowCursor;
  arrowCursor = fn;
  return old;
}

CTaskManager::CTaskManager() = default;

CTaskManager::~CTaskManager() {
  if (m_pPartner) {
    // The partner keeps every task: if this manager held the history, hand it over.
    CTaskManager* partner = m_pPartner;
    if (m_bHolder) partner->Synchronize();
    partner->m_pPartner = nullptr;
  } else {
    m_bInTask = false;
    DeleteFromTail(m_History);
    DeleteFromTail(m_SetAside);
  }
  if (m_pTool && m_pDeleteTool) m_pDeleteTool(m_pTool);
}

CTask* CTaskManager::LastTask() const {
  return m_History.IsEmpty() ? nullptr : static_cast<CTask*>(m_History.GetTail());
}

CTask* CTaskManager::CurrentTask() const {
  return m_posCurrent ? static_cast<CTask*>(m_History.GetAt(m_posCurrent)) : nullptr;
}

void CTaskManager::DocumentChanged(CDocument* doc) {
  if (doc && documentChanged) documentChanged(doc);
}

void CTaskManager::SetStartDelay(DWORD ms) {
  m_dwStartDelay = ms;
  m_bDelayPassed = false;
}

void CTaskManager::BeginTask(CTask* task, CPoint& point) {
  if (!task) return;
  m_dwStartTick = GetTickCount();
  m_bInTask = true;
  m_bCanceled = false;
  m_bConfirmed = false;

  // Only now is the redo part set aside by the previous begin given up for good.
  DeleteFromTail(m_SetAside);
  while (m_nApplied < m_History.GetCount()) m_SetAside.AddHead(m_History.RemoveTail());

  m_posCurrent = m_History.AddTail(task);
  ++m_nApplied;

  task->Begin(point);
  if (task->m_bCancel) CancelTask();
}

bool CTaskManager::Confirm() {
  // Unsigned 32-bit difference: right across the wrap of the tick count.
  m_bDelayPassed = static_cast<DWORD>(GetTickCount() - m_dwStartTick) >= m_dwStartDelay;
  if (m_bDelayPassed) {
    CTask* task = LastTask();
    m_bConfirmed = task && task->Confirm();
  }
  return m_bConfirmed;
}

bool CTaskManager::ContinueTask(UINT flags, CPoint& point) {
  if (m_History.IsEmpty()) return false;
  CTask* task = LastTask();
  if (!task) return true;
  if (m_bConfirmed) {
    const bool r = task->Continue(flags, point);
    if (task->m_bCancel) CancelTask();
    return r;
  }
  // The move that brings the confirmation does not reach the task.
  Confirm();
  if (!m_bConfirmed && m_bDelayPassed) CancelTask();
  return true;
}

bool CTaskManager::EndTask() {
  SetStartDelay(0);
  if (arrowCursor) arrowCursor();
  if (!m_bInTask || m_History.IsEmpty()) {
    m_bInTask = false;
    return true;
  }
  CTask* task = LastTask();
  const bool redraw = task->m_bRedraw;
  bool result = true;
  if (!task->End()) {
    CancelTask();
    result = false;
  }
  m_bRedrawAfterEnd = redraw;
  m_bInTask = false;
  return result;
}

bool CTaskManager::CancelTask() {
  m_bCanceled = true;
  SetStartDelay(0);
  // Only the running task can be cancelled: a finished one is history (Escape after the
  // end of a task must not delete it), and after an undo the newest is not applied.
  if (!m_bInTask || m_History.IsEmpty() || m_nApplied != m_History.GetCount()) return false;

  m_bInTask = false;
  --m_nApplied;
  CTask* task = static_cast<CTask*>(m_History.RemoveTail());
  task->Cancel();
  delete task;
  m_posCurrent = m_History.GetTailPosition();

  // The redo part that the begin set aside is available again.
  m_History.AddTail(&m_SetAside);
  m_SetAside.RemoveAll();
  return true;
}

void CTaskManager::SingleStepTask(CTask* task, CPoint& point) {
  struct SingleStep {
    SingleStep() { bSingleStepTask = true; }
    ~SingleStep() { bSingleStepTask = false; }
  } running;

  BeginTask(task, point);
  if (!m_bInTask) return;  // cancelled itself in Begin
  if (!Confirm()) {
    CancelTask();
    return;
  }
  // A task that cancelled itself in Continue is already gone and stays cancelled.
  if (!ContinueTask(0, point) && m_bInTask) m_bCanceled = !EndTask();
}

void CTaskManager::Undo(CDocument* doc) {
  // A running task is withdrawn, not undone: it never ended.
  if (m_bInTask && CancelTask()) return;
  if (CanUndo() && m_posCurrent) {
    CTask* task = CurrentTask();
    POSITION pos = m_posCurrent;
    m_History.GetPrev(pos);
    m_posCurrent = pos;
    --m_nApplied;
    if (task) {
      task->Undo(doc);
      // An undo after a save must not be lost to a close without a prompt.
      DocumentChanged(doc);
    }
  }
  m_bInTask = false;
}

void CTaskManager::Redo(CDocument* doc) {
  if (!CanRedo()) return;
  ++m_nApplied;
  if (m_posCurrent) {
    POSITION pos = m_posCurrent;
    m_History.GetNext(pos);
    m_posCurrent = pos;
  } else {
    m_posCurrent = m_History.GetHeadPosition();
  }
  if (CTask* task = CurrentTask()) task->Redo(doc);
  DocumentChanged(doc);
}

void CTaskManager::Undoto(CDocument* doc, CTask* task) {
  // Only an applied task: one between the first entry and the current position.
  bool applied = false;
  if (m_posCurrent) {
    for (POSITION pos = m_History.GetHeadPosition(); pos;) {
      const POSITION at = pos;
      if (m_History.GetNext(pos) == task) applied = true;
      if (applied || at == m_posCurrent) break;
    }
  }
  if (!applied) return;
  while (CanUndo() && CurrentTask() != task) Undo(doc);
  if (CanUndo() && CurrentTask() == task) Undo(doc);
}

void CTaskManager::Redoto(CDocument* doc, CTask* task) {
  bool ahead = false;
  for (POSITION pos = m_posCurrent ? m_posCurrent : m_History.GetHeadPosition(); pos;) {
    if (m_History.GetNext(pos) == task) {
      ahead = true;
      break;
    }
  }
  if (!ahead) return;
  // Stops as soon as the task is applied again.
  while (CanRedo() && CurrentTask() != task) Redo(doc);
}

CString CTaskManager::GetUndoDescription() const {
  CTask* task = CurrentTask();
  return CanUndo() && task ? task->GetDescription() : CString();
}

CString CTaskManager::GetRedoDescription() const {
  if (!CanRedo()) return CString();
  POSITION pos = m_posCurrent;
  if (pos)
    m_History.GetNext(pos);
  else
    pos = m_History.GetHeadPosition();
  CTask* task = pos ? static_cast<CTask*>(m_History.GetAt(pos)) : nullptr;
  return task ? task->GetDescription() : CString();
}

int CTaskManager::GetTaskID() const {
  CTask* task = CurrentTask();
  return task ? task->GetTaskID() : 0;
}

UINT CTaskManager::GetMode() const {
  CTask* task = m_bInTask ? LastTask() : nullptr;
  return task ? task->GetMode() : MODE_MOVE_FREELY;
}

void CTaskManager::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (CTask* task = m_bInTask ? LastTask() : nullptr) task->OnKeyDown(key, repeat, flags);
}

void CTaskManager::ShiftGears(bool fast) {
  if (CTask* task = m_bInTask ? LastTask() : nullptr) task->ShiftGears(fast);
}

void CTaskManager::InitTask() {
  if (CTask* task = CurrentTask()) task->InitTask();
}

void CTaskManager::Synchronize(CTaskManager* partner) {
  if (partner && partner != this) {
    m_pPartner = partner;
    partner->m_pPartner = this;
  }
  if (!m_pPartner || m_bHolder) return;
  CTaskManager& from = *m_pPartner;
  m_bHolder = true;
  from.m_bHolder = false;

  m_History.RemoveAll();
  m_SetAside.RemoveAll();
  m_History.AddTail(&from.m_History);
  m_SetAside.AddTail(&from.m_SetAside);
  m_posCurrent = nullptr;
  if (from.m_posCurrent) {
    int index = 0;
    for (POSITION pos = from.m_History.GetHeadPosition(); pos && pos != from.m_posCurrent; ++index)
      from.m_History.GetNext(pos);
    m_posCurrent = m_History.FindIndex(index);
  }

  m_nApplied = from.m_nApplied;
  m_bConfirmed = from.m_bConfirmed;
  m_bInTask = from.m_bInTask;
  m_dwStartTick = from.m_dwStartTick;
  m_dwStartDelay = from.m_dwStartDelay;
}

void CTaskManager::ReadDefaults() {
  EArc::ReadDefaults();
  EPoint::ReadDefaults();
  EText::ReadDefaults();
  CPoly::ReadDefaults();
  CSplinePoly::ReadDefaults();
  CEntityList::ReadDefaults();
  AngleGuide::ReadDefaults();
  DistGuide::ReadDefaults();
  TangentGuide::ReadDefaults();
}
