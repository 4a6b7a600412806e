// Adds a notch to the fit view's current seam element at the notch position chosen on
// a notch ruler, through the Create Notches dialog; Cancel leaves no step.
#pragma once

#include "model/task.h"

class ENotch;
class entity;
class EPattern;
class FitView;

class TENotchCreate : public CTask {
 public:
  static constexpr int ID = 32846;

  TENotchCreate(ColorDC* dc, FitView* view);
  ~TENotchCreate() override;

  void Begin(CPoint& point) override;
  bool Cancel() override { return true; }
  bool Confirm() override { return m_pNotch != nullptr; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Create Notch"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  ENotch* GetNotch() const { return m_pNotch; }

 private:
  FitView* m_pView;
  EPattern* m_pPattern;
  entity* m_pElement = nullptr;
  ENotch* m_pNotch = nullptr;
  bool m_bOnElement = false;
};
