// Takes a fit label out of the fit view; undo puts the same label back.
#pragma once

#include "model/task.h"

class CFitLabelPattern;
class FitView;

class TPLabelDelete : public CTask {
 public:
  static constexpr int ID = 32781;

  TPLabelDelete(ColorDC* dc, FitView* view, CFitLabelPattern* label);
  ~TPLabelDelete() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  bool Confirm() override { return m_pLabel != nullptr; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Delete Fit Label"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  void Take(bool out);

  FitView* m_pView;
  CFitLabelPattern* m_pLabel;
  bool m_bOut = false;
};
