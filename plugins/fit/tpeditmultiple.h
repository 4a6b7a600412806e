// The marker's side of the fit editor: takes the selected marker patterns into working
// copies for the fit view and, when the fit view closes with Done, puts plain clones
// of the edited copies where the sources stood, with the sources' placement and
// copies. It stays open in the marker view's task manager while the fit view is open
// and is then one undo step of the marker ("Edit Multiple Patterns").
#pragma once

#include <utility>
#include <vector>

#include "model/fiteditrecord.h"
#include "model/patternlist.h"
#include "model/task.h"

class CKestromDocBase;
class EPattern;

class TPEditMultiple : public CTask {
 public:
  static constexpr int ID = 32859;

  // Empties the document's working list (deleting nothing).
  TPEditMultiple(PatternList* projectList, PatternList* workingList, CKestromDocBase* doc);
  ~TPEditMultiple() override;

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Confirm() override { return !m_pWorking->IsEmpty(); }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Edit Multiple Patterns"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  FitEditRecordArray& GetRecords() { return m_Records; }
  bool IsApplied() const { return m_bApplied; }

 private:
  // Puts the clone of each edited source in its place, or the source back.
  void Exchange(bool toClones);

  PatternList* m_pProject;   // not owned
  PatternList* m_pWorking;   // the document's; not owned
  CKestromDocBase* m_pDoc;   // not owned
  // Each source with the clone that replaced it (null until End).
  std::vector<std::pair<EPattern*, EPattern*>> m_Sources;
  PatternList m_Added;       // patterns made in the fit view, listed
  FitEditRecordArray m_Records;
  // What this task put into the working list: its working copies, then its clones.
  std::vector<EPattern*> m_Made;
  bool m_bApplied = false;
};
