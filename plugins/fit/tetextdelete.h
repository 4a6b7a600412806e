// Takes a text off a fit pattern; undo puts the same text back.
#pragma once

#include "model/task.h"

class entity;
class EPattern;
class FitView;

class TETextDelete : public CTask {
 public:
  static constexpr int ID = 32783;

  TETextDelete(ColorDC* dc, FitView* view, EPattern* pattern, entity* text, bool redraw);
  ~TETextDelete() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  // Without a text there is nothing to confirm; End checks again that the text is still listed.
  bool Confirm() override { return m_pText != nullptr; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Delete Text from the Pattern"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  // True takes the text off the pattern, false puts it back unless it is already listed.
  void Take(bool out);

  // May be null: then no redraw is made.
  FitView* m_pView;
  EPattern* m_pPattern;
  entity* m_pText;
  bool m_bRedraw;
  // True while the text is off the pattern; the destructor deletes it then.
  bool m_bOut = false;
};
