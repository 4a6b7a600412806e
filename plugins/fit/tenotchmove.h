// One notch dragged along a notch ruler; the ruler does the dragging, the task keeps the
// notch's place before and after for undo. It refers to no ruler: rulers close while
// the step stays in the history.
#pragma once

#include "model/task.h"

class ENotch;
class FitView;

class TENotchMove : public CTask {
 public:
  static constexpr int ID = 1;

  TENotchMove(ColorDC* dc, ENotch* notch, FitView* view);

  void Begin(CPoint& point) override;
  bool Cancel() override { return false; }
  bool Confirm() override { return true; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return true; }
  // False when the notch stands where it stood: no step.
  bool End() override;
  CString GetDescription() override { return "Move Notch"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  void Place(double distance);

  ENotch* m_pNotch;
  FitView* m_pView;
  double m_dOld = 0.0;
  double m_dNew = 0.0;
};
