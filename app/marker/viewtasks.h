// The undoable tasks of the marker document's views that change its patterns: editing
// a pattern in the pattern editor and slicing one in the slicer (both open while their
// window is, ended when it accepts, cancelled when it does not), and dropping patterns
// from the pattern strip onto a table as new copies.
#pragma once

#include "model/copy.h"
#include "model/patternlist.h"
#include "model/task.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CKestromDocBase;
class CTable;
class EPattern;

class CEditPatternTask : public CTask {
 public:
  // pattern: the one to edit, or null for a new pattern (the editor makes it).
  CEditPatternTask(CKestromDocBase* doc, EPattern* pattern);
  ~CEditPatternTask() override;

  // Takes the pattern out of the project and gives the editor a copy of it.
  void Begin(CPoint& point) override;
  // The source goes back to the end of the project's list; the editor's copy is gone.
  bool Cancel() override;
  // The task waits for the window to close.
  bool Confirm() override { return false; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  // The edited pattern joins the project and takes the source's copies.
  bool End() override;
  CString GetDescription() override { return "Edit Pattern"; }
  int GetTaskID() override { return 32818; }
  void InitTask() override {}
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  EPattern* GetSource() const { return m_pSource; }
  EPattern* GetResult() const { return m_pResult; }

 protected:
  enum State { OPEN, ENDED, CANCELLED };
  CKestromDocBase* m_pDoc;
  EPattern* m_pSource;
  EPattern* m_pResult = nullptr;
  bool m_bUndone = false;
  State m_State = OPEN;
};

class CSlicePatternTask : public CTask {
 public:
  // Without a pattern the task cancels itself at once.
  CSlicePatternTask(CKestromDocBase* doc, EPattern* pattern);
  ~CSlicePatternTask() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override;
  bool Confirm() override { return false; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  // The pieces the slicer handed to the document replace the source in the project.
  bool End() override;
  CString GetDescription() override { return "Slice Pattern"; }
  int GetTaskID() override { return 32819; }
  void InitTask() override {}
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  const PatternList& GetPieces() const { return m_Pieces; }

 protected:
  CKestromDocBase* m_pDoc;
  EPattern* m_pSource;
  PatternList m_Pieces;
  bool m_bUndone = false;
  bool m_bCancelled = false;
  bool m_bEnded = false;
};

// Puts copies made from dropped patterns on the table. The task owns them until then
// and while undone. Given a drawing context, it runs through a drag over the table:
// the copies' outlines follow the mouse (exclusive-or figures, the first copy's
// reference point under it) and the copies are placed where they were last shown
// when the task ends; cancelled, the outlines go and nothing is placed. Without one
// it places the copies at its one step.
class CDropPatternTask : public CTask {
 public:
  // The copies of copies (new, each listed by its pattern) become the task's; the list
  // itself stays the caller's.
  CDropPatternTask(CCopyList* copies, CTable* table, ColorDC* dc = nullptr);
  ~CDropPatternTask() override;

  // Following a drag: the copies are turned as they will lie and shown at the point.
  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Confirm() override { return true; }
  // Following a drag: the outlines move to the point (logical device units); else the
  // copies are placed.
  bool Continue(UINT flags, CPoint& point) override;
  // Places the copies that are not placed yet.
  bool End() override;
  CString GetDescription() override { return "Drop Pattern"; }
  int GetTaskID() override;
  void InitTask() override {}
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  const CCopyList& GetCopies() const { return m_Copies; }
  // Whether the outlines follow a drag now.
  bool IsFollowing() const { return m_pDC && !m_bPlaced; }
  // Draws the outlines where they are shown, on the context's current pass (a repaint
  // of the view during the drag puts them back so).
  void ShowOutlines();

 protected:
  // Turned back to 0 degrees unless the pattern keeps its angle, once.
  void Turn();
  void MoveTo(const CPoint& point);
  void Place();

  CCopyList m_Copies;
  CTable* m_pTable;
  bool m_bOwnsCopies = true;
  bool m_bPlaced = false;
  bool m_bTurned = false;
  bool m_bShown = false;  // the outlines are on the picture
};
