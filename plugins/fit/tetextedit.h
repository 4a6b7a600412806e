// Edits a text of a fit pattern: a new text, written in the text dialog from the old
// one's string, height and angle, takes the place of the old text.
#pragma once

#include <memory>

#include "model/task.h"

class EPattern;
class EText;
class FitView;
class TEFitNewText;
class TETextDelete;

class TETextEdit : public CTask {
 public:
  static constexpr int ID = 32782;

  TETextEdit(ColorDC* dc, FitView* view, EPattern* pattern, EText* text);
  ~TETextEdit() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  bool Confirm() override { return m_pOld != nullptr; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  bool End() override;
  CString GetDescription() override { return "Edit Pattern Text"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  FitView* m_pView;
  EPattern* m_pPattern;
  EText* m_pOld;
  std::unique_ptr<TETextDelete> m_pDelete;
  std::unique_ptr<TEFitNewText> m_pNew;
  CPoint m_At;
  bool m_bDone = false;
};
