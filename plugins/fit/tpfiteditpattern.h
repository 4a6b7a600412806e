// Hands one working copy of the fit view to the pattern editor (or opens it on a new
// pattern) and takes the edited pattern back as a new working copy when the editor
// closes with Done. It stays open in the fit view's task manager while the editor is.
#pragma once

#include "model/task.h"

class CKestromDocBase;
class EPattern;
class FitPattern;
class FitView;

class TPFitEditPattern : public CTask {
 public:
  static constexpr int ID = 32818;

  // working: the current working copy, or null for a new pattern.
  TPFitEditPattern(FitView* view, CKestromDocBase* doc, EPattern* working, bool showSeams);
  ~TPFitEditPattern() override;

  // Puts a plain copy of the working copy in the document's editor-pattern field.
  void Begin(CPoint& point) override;
  // Restores nothing but the field: the working copy never left its lists.
  bool Cancel() override;
  bool Confirm() override { return false; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  // The editor closed with Done: the edited pattern becomes the new working copy.
  bool End() override;
  CString GetDescription() override { return "Edit Pattern"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  EPattern* GetEdited() const { return m_pPlain; }

 private:
  // Puts in in the place of out in the view's and the document's lists.
  void Exchange(EPattern* out, EPattern* in);

  FitView* m_pView;
  CKestromDocBase* m_pDoc;
  EPattern* m_pWorking;        // the copy handed over (null: a new pattern)
  EPattern* m_pPlain = nullptr;  // what the editor edits; ours until the end
  FitPattern* m_pNew = nullptr;  // the copy made of the edited pattern
  bool m_bShowSeams;
  bool m_bEnded = false;
  bool m_bUndone = false;
  int m_nRecord = -1;          // the record appended for a new pattern
};
