// The marker view's task while the grader is open: the selected patterns leave the
// marker for copies that carry their placed copies, so the grader's result can be
// kept for undo or the marker put back as it was.
#pragma once

#include <vector>

#include "model/task.h"

class CKestromDocBase;
class CProjectView;
class EPattern;

// The grader deletes the copies it replaces when it is accepted; cancelled, it leaves
// them, and the task takes them out again.
class TPGradePatterns : public CTask {
 public:
  static constexpr int kTaskId = 1572;

  TPGradePatterns(CKestromDocBase* doc, CProjectView* view);
  ~TPGradePatterns() override;

  void Begin(CPoint&) override {}
  // The task only waits for the grader to close.
  bool Confirm() override { return false; }
  bool Continue(UINT, CPoint&) override { return true; }
  // The grader was cancelled: the source patterns go back in their places.
  bool Cancel() override;
  // Keeps the selected patterns of the marker (the grader's result) for undo.
  bool End() override;
  CString GetDescription() override { return "Grade Patterns"; }
  int GetTaskID() override { return kTaskId; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  const std::vector<EPattern*>& Sources() const { return m_Sources; }
  const std::vector<EPattern*>& Graded() const { return m_Graded; }

 private:
  // Each of from takes the place of the pattern of the same index in to, with its
  // placed copies.
  void Swap(const std::vector<EPattern*>& out, const std::vector<EPattern*>& in);

  CKestromDocBase* m_pDoc;
  CProjectView* m_pView;
  std::vector<EPattern*> m_Sources;
  std::vector<EPattern*> m_Copies;  // what the marker holds while the grader is open
  std::vector<EPattern*> m_Graded;
  bool m_bUndone = false;
  bool m_bCancelled = false;
};
