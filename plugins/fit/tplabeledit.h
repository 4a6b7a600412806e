// Changes a fit label's text and height in the label dialog.
#pragma once

#include "model/task.h"
#include "platform/cstring.h"

// Handles a label edit as a one-step task: Begin ignores its point and Continue returns false, so
// the work is left to End. Text and height are kept as old and new pairs beside the label pointer.
class CFitLabelPattern;
class FitView;

class TPLabelEdit : public CTask {
 public:
  static constexpr int ID = 32780;

  TPLabelEdit(ColorDC* dc, FitView* view, CFitLabelPattern* label);

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  // False while there is no label to edit.
  bool Confirm() override { return m_pLabel != nullptr; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Edit Fit Label"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  void Apply(const CString& text, double height);

  FitView* m_pView;
  CFitLabelPattern* m_pLabel;
  CString m_strOld, m_strNew;
  double m_dOld = 0, m_dNew = 0;
  bool m_bEdited = false;
};
