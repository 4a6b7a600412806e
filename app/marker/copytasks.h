// The undoable operations on the placed copies of one table that run in one step:
// align, delete, duplicate, fill an array, flip, paste, turn back to 0 and flip the
// whole table; and the group numbers of copies.
//
// Who owns what: a copy on the table belongs to the table. A task that took copies off
// the table (or made copies that are off it while the task is undone) owns them and
// deletes them with itself.
#pragma once

#include <vector>

#include "geometry/point2d.h"
#include "model/copy.h"
#include "model/copytask.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDocument;
class CTable;
class ColorDC;
class EPattern;
class Material;

// Groups

// The smallest positive group number no copy of the list carries.
int SmallestUnusedGroup(const CCopyList& copies);
// Every selected copy of the table gets the smallest unused group; that number.
int GroupSelectedCopies(CTable& table);
// The selected copies of the table leave their groups.
void UngroupSelectedCopies(CTable& table);

// Taking copies off a table and putting them back, for the tasks that can undo it.
// Off: out of the table's list and its pattern's list, no longer the table's current
// copy. On: back in both (at the ends).
void TakeCopyOffTable(CTable* table, Copy* c);
void PutCopyOnTable(CTable* table, Copy* c);
// A pattern's running count set to its placed count.
void SetRunningToPlaced(EPattern* p);
// Deletes copies held by a task that are in no pattern's list (their pattern may be
// gone: the reference is cleared first) and empties the list.
void DeleteDetachedCopies(CCopyList& copies);

// Copies a task made and put on a table (quick nest, the engine's result): the task
// holds them while it is undone and deletes them with itself then.
class MadeCopies {
 public:
  MadeCopies() = default;
  MadeCopies(const MadeCopies&) = delete;
  MadeCopies& operator=(const MadeCopies&) = delete;
  ~MadeCopies();

  CCopyList& List() { return m_List; }
  const CCopyList& List() const { return m_List; }
  // Undo: off the table and their patterns' lists, held by the task.
  void TakeOff(CTable* table);
  // Redo: back on both.
  void PutBack(CTable* table);
  // Cancel: off the table and deleted.
  void Discard(CTable* table);

 private:
  CCopyList m_List;
  bool m_bHeld = false;
};

// The base of the tasks below: the table's data from the table, and the helpers they
// share for drawing and for taking copies off and putting them on the table.
class CopyTableTask : public CopyTask {
 public:
  CopyTableTask(ColorDC* dc, CTable* table, Material* material, UINT flags = 0, CBitmap* bitmap = nullptr);

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  bool End() override { return true; }
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

 protected:
  // The task's own undo and redo; the views are told afterwards.
  virtual void UndoStep() = 0;
  virtual void RedoStep() = 0;
  // The selected copies of the table, in table order, become the task's copies.
  void Collect();
  void EraseCopy(Copy* c);
  void DrawCopy(Copy* c);
  void TakeOff(Copy* c) { TakeCopyOffTable(m_pTable, c); }
  void PutOn(Copy* c) { PutCopyOnTable(m_pTable, c); }
  // Only the task's copies selected.
  void SelectTaskCopies();
  static void DeleteDetached(CCopyList& copies) { DeleteDetachedCopies(copies); }
  static void UpdateViews(CDocument* doc);
};

class TCAlign : public CopyTableTask {
 public:
  // command: 33035 aligns by the pattern's align element of kind 1, 33036 of kind 2.
  TCAlign(ColorDC* dc, CTable* table, Material* material, UINT command);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return "Align by Entity"; }
  int GetTaskID() override { return 32855; }
  double GetTotal() const { return m_dTotal; }

 protected:
  void UndoStep() override;
  void RedoStep() override;
  void RotateAll(double rads);
  // Every task copy at its angle before (or after) the task.
  void SetAngles(const std::vector<double>& rads);

  UINT m_nCommand;
  std::vector<double> m_Before, m_After;
  CPoint m_Start;
  double m_dTotal = 0.0;
  point2d m_Pivot;
};

class TCDelete : public CopyTableTask {
 public:
  TCDelete(ColorDC* dc, CTable* table);
  ~TCDelete() override;

  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return "Delete"; }
  int GetTaskID() override { return 57632; }
  bool IsOnTable() const { return m_bOnTable; }

 protected:
  void UndoStep() override;
  void RedoStep() override;
  void Remove();

  bool m_bOnTable = true;
};

class TCDuplicate : public CopyTableTask {
 public:
  TCDuplicate(ColorDC* dc, CTable* table, Material* material, point2d offset);
  ~TCDuplicate() override;

  // Drops the copies whose enforced quota would be passed (once).
  void Begin(CPoint& point) override;
  void InitTask() override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return "Duplicate"; }
  int GetTaskID() override { return 32817; }

  bool IsOneGroup() const { return m_bOneGroup; }
  int GetNewGroup() const { return m_nNewGroup; }
  const CCopyList& GetNewCopies() const { return m_NewCopies; }

 protected:
  void UndoStep() override;
  void RedoStep() override;
  // A copy of c moved by offset, listed by its pattern and on the table.
  Copy* AddDuplicate(Copy* c, const point2d& offset, int group);

  point2d m_Offset;
  bool m_bOneGroup = false;
  int m_nNewGroup = 0;
  bool m_bQuotasChecked = false;
  bool m_bUndone = false;
  CCopyList m_NewCopies;
};

// Fill array: rows and columns of copies of each selected copy.
class TCStepEach : public TCDuplicate {
 public:
  // step: between columns (x) and rows (y, growing down the material).
  TCStepEach(ColorDC* dc, CTable* table, Material* material, point2d step, int rows, int columns);

  void Begin(CPoint& point) override;
  void InitTask() override;
  bool Continue(UINT flags, CPoint& point) override;

 protected:
  point2d m_Step;
  int m_nRows;
  int m_nColumns;
};

class TCFlip : public CopyTableTask {
 public:
  TCFlip(ColorDC* dc, CTable* table, bool horizontal);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return m_bHorizontal ? "Flip Horizontal" : "Flip Vertical"; }
  int GetTaskID() override { return 32899; }

 protected:
  void UndoStep() override;
  void RedoStep() override;
  void Toggle();
  void Restore();

  bool m_bHorizontal;
  CPoint m_Press;
  std::vector<BYTE> m_HFlips, m_VFlips;
};

// Pastes copies read from the clipboard. The task owns every pasted copy that is not on
// the table: those left out for their quota, and all of them while undone.
class TCPaste : public CopyTableTask {
 public:
  // The copies of pasted (read against the project's patterns, so each is listed by
  // its pattern) become the task's; the list itself stays the caller's.
  TCPaste(ColorDC* dc, CTable* table, Material* material, CCopyList* pasted, point2d offset);
  ~TCPaste() override;

  // Leaves out, once, the copies an enforced quota has no room for.
  void Begin(CPoint& point) override;
  void InitTask() override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return "Paste"; }
  int GetTaskID() override { return 57637; }

  const CCopyList& GetPasted() const { return m_MoveList; }
  int GetLeftOut() const { return m_Dropped.GetCount(); }

 protected:
  void UndoStep() override;
  void RedoStep() override;

  point2d m_Offset;
  bool m_bQuotasChecked = false;
  bool m_bPlaced = false;
  bool m_bUndone = false;
  CCopyList m_Dropped;
};

class TCRotateZero : public CopyTableTask {
 public:
  TCRotateZero(ColorDC* dc, CTable* table);

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  // Kept when some copy was not at 0.
  bool End() override;
  CString GetDescription() override { return "Rotate to 0"; }
  int GetTaskID() override { return 32889; }

 protected:
  void UndoStep() override;
  void RedoStep() override;
  void Turn(double sign);

  std::vector<double> m_Saved;
};

class TCFlipTable : public CopyTableTask {
 public:
  TCFlipTable(ColorDC* dc, CTable* table);

  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return "Flip Table"; }
  int GetTaskID() override { return 32828; }

 protected:
  void UndoStep() override;
  void RedoStep() override;
};
