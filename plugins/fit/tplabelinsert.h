// A new label in the fit view where the text tool was clicked, through the label dialog.
#pragma once

#include "model/task.h"

class CFitLabelPattern;
class FitView;

class TPLabelInsert : public CTask {
 public:
  static constexpr int ID = 32779;

  // point: device units relative to the drawing's scroll origin.
  TPLabelInsert(ColorDC* dc, FitView* view);
  ~TPLabelInsert() override;

  void Begin(CPoint& point) override { m_At = point; }
  bool Cancel() override { return true; }
  bool Confirm() override { return true; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Insert New Label"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  CFitLabelPattern* GetLabel() const { return m_pLabel; }

 private:
  FitView* m_pView;
  CPoint m_At;
  CFitLabelPattern* m_pLabel = nullptr;
  bool m_bInView = false;
};
