// The task manager of the editor's views: the task and undo history of CTaskManager,
// with the current editor task and its element, immediate and registered tasks, the
// cursor choice, and the two settings every task shares: the construction guides and
// the snap mask.
#pragma once

#include "geometry/point2d.h"
#include "model/task.h"
#include "platform/types.h"

class CGuideArray;
class ColorDC;
class CPatternView;
class EditTask;
class entity;
class EPattern;

// A tool's command id, as the cursor choice is told it.
using EditTOOL = UINT;

class EditTaskManager : public CTaskManager {
 public:
  // The seam-end selector: its handles show no creation cursor.
  static constexpr EditTOOL ID_SEAM_END_SELECTOR = 33667;
  // ConfirmTask asks the task again once this long has passed since it began.
  static constexpr DWORD CONFIRM_AFTER_MS = 100;

  // The editor's construction guides, shared by every task for snapping.
  static CGuideArray& Guides;
  // The snap mask: EditTask::SnapKind bits; all of them (-1) by default.
  static unsigned SnapType;

  // No start delay; every snap kind.
  EditTaskManager();

  // Keeps the ending task's wish to re-centre the view, then ends it.
  bool EndTask() override;
  bool ReCenterAtEnd() const { return m_bReCenterAtEnd; }

  // Begun and confirmed at once (a command that needs no drag); the caller ends it.
  // The task's id, 0 when it cancelled itself.
  int ConfirmTask(CTask* task, CPoint& point);
  // Work already done elsewhere goes into the history as it is, as the running task
  // (the caller ends it); the redo history is given up.
  void RegisterTask(CTask* task, CPoint& point);

  // The newest task of the history when it is an editor task, else null.
  EditTask* CurTask() const;
  entity* CurEntity() const;
  bool SnapOn() const;
  // A typed point for the running creation task: its answer (1 when the point ended
  // the element), 0 when no creation task runs.
  int EnterFP(point2d value, int kind);
  bool InModeCreate() const;
  // The saved hit code of the task at the current place in the history; -1 for none.
  int GetEvHitCode() const;
  // The originals layer was emptied: no task has a copy there any more.
  void RemoveBkgdRefs();
  int IsPasteReady() const { return 0; }
  // Sets the cursor for the mouse's position in the view: the running task's choice,
  // then the tool's, then the creation cursor over a handle. 0 when the caller sets
  // its own.
  int SetCursor(EditTOOL tool, CPatternView* view, EPattern* pattern, ColorDC* dc);

 private:
  bool m_bReCenterAtEnd = false;
  point2d m_Spare;
};
