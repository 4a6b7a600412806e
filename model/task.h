// Tasks and their manager: every undoable operation of a view is a CTask, begun by a
// press or a command, fed with mouse moves and then ended or cancelled. The view's
// CTaskManager runs the task in progress and keeps the finished ones as the view's undo
// and redo history; two managers (the panes of one marker window) can share one.
#pragma once

#include "model/units.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CDocument;
class CTool;
class ColorDC;

class CTask : public CObject {
  DECLARE_DYNAMIC(CTask)
 public:
  // Not resources: the wait cursor goes on, the cursor before it comes back, and the
  // platform's north-south and west-east sizing arrows.
  static constexpr int CURSOR_WAIT = -1;
  static constexpr int CURSOR_END_WAIT = -2;
  static constexpr int CURSOR_SIZENS = -3;
  static constexpr int CURSOR_SIZEWE = -4;
  // How a task changes the cursor: a cursor resource or one of the codes above (the
  // desktop side installs it; null does nothing). Returns the previous function.
  using CursorFn = void (*)(int cursor);
  static CursorFn SetCursorFn(CursorFn fn);
  static void ShowCursor(int cursor);
  // The wait cursor for the life of the object.
  class WaitCursor {
   public:
    WaitCursor() { ShowCursor(CURSOR_WAIT); }
    ~WaitCursor() { ShowCursor(CURSOR_END_WAIT); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
  };
  // How a task moves the screen cursor by a device offset, so that it sits on a point
  // the task snapped to (the desktop side installs it). Returns the previous function.
  using CursorMoveFn = void (*)(int dx, int dy);
  static CursorMoveFn SetCursorMoveFn(CursorMoveFn fn);
  static void MoveCursorBy(int dx, int dy);

  CTask(ColorDC* dc, UINT mode) : m_pDC(dc), m_nMode(mode) {}
  CTask(const CTask&) = delete;
  CTask& operator=(const CTask&) = delete;

  virtual void Begin(CPoint& point) = 0;
  // Withdraw everything shown or changed so far.
  virtual bool Cancel() = 0;
  // Asked once the start delay has passed: true lets the task go on.
  virtual bool Confirm() = 0;
  // One mouse move; true while the task wants further input.
  virtual bool Continue(UINT flags, CPoint& point) = 0;
  // False refuses, and the manager cancels the task.
  virtual bool End() = 0;
  virtual CString GetDescription() = 0;
  virtual int GetTaskID() = 0;
  virtual void InitTask() = 0;
  virtual void OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
  virtual void OnKeyUp(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
  virtual UINT GetMode() { return 0; }
  // Fast outline drawing while the mouse moves, full drawing at rest.
  virtual void ShiftGears(bool /*fast*/) {}
  virtual void Redo(CDocument* doc) = 0;
  virtual void Undo(CDocument* doc) = 0;

  ColorDC* m_pDC;        // the view's drawing context; not owned
  bool m_bCancel = false;  // the task asks the manager to cancel it (set in Begin or Continue)
  bool m_bRedraw = false;  // the whole view is to be repainted after the task ends
  UINT m_nMode;          // option bits; each task kind gives them their meaning
};

class CTaskManager {
 public:
  // The mode reported when no task runs: the "Move Freely" command.
  static constexpr UINT MODE_MOVE_FREELY = 32875;

  // The user's unit, shared by every task, dialog and display.
  static CUnits Units;
  // True only while SingleStepTask runs; the editor's tasks skip their snapping set-up.
  static bool bSingleStepTask;

  // How an undo or redo tells its document that it changed (the document base installs
  // it, so the manager needs no more of a document than its pointer). Returns the
  // previous function; null does nothing.
  using DocumentChangedFn = void (*)(CDocument* doc);
  static DocumentChangedFn SetDocumentChangedFn(DocumentChangedFn fn);
  // How EndTask puts the standard arrow cursor back (the desktop side installs it).
  using ArrowCursorFn = void (*)();
  static ArrowCursorFn SetArrowCursorFn(ArrowCursorFn fn);

  CTaskManager();
  CTaskManager(const CTaskManager&) = delete;
  CTaskManager& operator=(const CTaskManager&) = delete;
  virtual bool EndTask();
  virtual void ShiftGears(bool fast);
  virtual ~CTaskManager();

  void BeginTask(CTask* task, CPoint& point);
  bool ContinueTask(UINT flags, CPoint& point);
  bool Confirm();
  bool CancelTask();
  void SingleStepTask(CTask* task, CPoint& point);
  void SetStartDelay(DWORD ms);

  bool IsInTask() const { return m_bInTask; }
  bool IsCanceled() const { return m_bCanceled; }
  bool IsConfirmed() const { return m_bConfirmed; }
  // The redraw request of the task ended last.
  bool RedrawAfterEnd() const { return m_bRedrawAfterEnd; }

  bool CanUndo() const { return m_nApplied > 0; }
  bool CanRedo() const { return m_nApplied < m_History.GetCount(); }
  void Undo(CDocument* doc);
  void Redo(CDocument* doc);
  void Undoto(CDocument* doc, CTask* task);
  void Redoto(CDocument* doc, CTask* task);
  CString GetUndoDescription() const;
  CString GetRedoDescription() const;
  int GetTaskID() const;
  UINT GetMode() const;
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void InitTask();
  void MakeLastTaskVisible(CDocument* /*doc*/) {}

  // Links this manager with partner (when given) and takes the shared history over.
  void Synchronize(CTaskManager* partner = nullptr);

  static void ReadDefaults();

  // The view's current tool, owned by the manager and deleted with it. SetTool hands the
  // previous tool back: whoever replaces a tool deletes it or keeps it (a pan tool keeps
  // the tool beneath it).
  CTool* GetTool() const { return m_pTool; }
  template <class Tool>
  CTool* SetTool(Tool* tool) {
    CTool* old = m_pTool;
    m_pTool = tool;
    // Made where the tool's class is known; the manager only forward-declares it.
    m_pDeleteTool = [](CTool* t) { delete static_cast<Tool*>(t); };
    return old;
  }

  // The history, oldest first, and the number of applied tasks in it.
  const CObList& GetHistory() const { return m_History; }
  int GetAppliedCount() const { return m_nApplied; }

 protected:
  CTask* LastTask() const;
  CTask* CurrentTask() const;
  void DocumentChanged(CDocument* doc);

  bool m_bCanceled = false;
  bool m_bConfirmed = false;
  POSITION m_posCurrent = nullptr;  // the last applied task
  int m_nApplied = 0;
  bool m_bInTask = false;
  bool m_bRedrawAfterEnd = false;
  CTaskManager* m_pPartner = nullptr;
  bool m_bDelayPassed = false;
  DWORD m_dwStartTick = 0;
  DWORD m_dwStartDelay = 0;
  CObList m_History{10};
  // The redo part that the last BeginTask took out of the history; a cancel puts it back.
  CObList m_SetAside{10};
  bool m_bHolder = false;  // took the shared history over last

 private:
  CTool* m_pTool = nullptr;
  void (*m_pDeleteTool)(CTool*) = nullptr;
};
