// Takes the fit view's current notch off its element; undo puts the same notch back.
#pragma once

#include "model/task.h"

class ENotch;
class entity;
class FitView;

class TENotchDelete : public CTask {
 public:
  static constexpr int ID = 40011;

  TENotchDelete(ColorDC* dc, FitView* view);
  ~TENotchDelete() override;

  void Begin(CPoint& point) override;
  bool Cancel() override { return true; }
  bool Confirm() override { return true; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Delete Notch"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  void Take(bool off);

  FitView* m_pView;
  entity* m_pElement = nullptr;
  ENotch* m_pNotch = nullptr;
  bool m_bOff = false;
};
