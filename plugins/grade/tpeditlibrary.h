// The undoable change of the grader's library sizes (Edit Sizes, New): the working
// patterns are replaced by copies that follow the new sizes, and the library by the
// edited one; undo puts the old patterns and the library before back.
#pragma once

#include <vector>

#include "model/pattask.h"

class CProjectView;
class EPattern;
class GRLibrary;
class PatternList;

class TPEditLibrary : public PatTask {
 public:
  static constexpr int kTaskId = 1128;

  // The new patterns are the task's until it is done; the libraries are copied.
  TPEditLibrary(std::vector<EPattern*> newPatterns, std::vector<EPattern*> oldPatterns, PatternList* working,
                PatternList* projectList, GRLibrary* library, const GRLibrary& before, const GRLibrary& after,
                CProjectView* view);
  ~TPEditLibrary() override;

  void Begin(CPoint&) override {}
  // The task works on points, not on a list of patterns: always ready.
  bool Confirm() override { return true; }
  bool Cancel() override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override { return "Edit Library"; }
  int GetTaskID() override { return kTaskId; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  void Replace(const std::vector<EPattern*>& out, const std::vector<EPattern*>& in, const GRLibrary& library);

  std::vector<EPattern*> m_New;
  std::vector<EPattern*> m_Old;
  PatternList* m_pWorking;
  PatternList* m_pProjectList;
  GRLibrary* m_pLibrary;
  GRLibrary* m_pBefore;
  GRLibrary* m_pAfter;
  CProjectView* m_pView;
  bool m_bUndone = false;
  bool m_bDone = false;
};
