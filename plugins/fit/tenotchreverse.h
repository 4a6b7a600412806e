// Turns the notches of the fit view's current element round end for end.
#pragma once

#include "model/task.h"

class entity;

class TENotchReverse : public CTask {
 public:
  static constexpr int ID = 40006;

  TENotchReverse(ColorDC* dc, entity* element);

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  bool Confirm() override;
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Reverse Notches"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  entity* m_pElement;
};
