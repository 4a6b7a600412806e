// Making a gore: from a pattern of one straight line (the axis) and the profile beside
// it, the gore pattern for the number of gores asked for joins the project. One undoable
// step: undo takes the gore out of the project again and redo puts it back; a refused
// pattern, a cancelled question or no gore leave no step.
#pragma once

#include <functional>

#include "model/task.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDocument;
class EPattern;
class PatternList;

class CRevolveTask : public CTask {
 public:
  static constexpr int kTaskId = 32820;
  static constexpr const char* kOneLine = "Pattern must contain 1 line";
  // Asks for the number of gores: false when the user cancelled.
  using AskGores = std::function<bool(int& gores)>;

  // The list and the pattern stay the caller's; the gore is the task's while undone.
  CRevolveTask(ColorDC* dc, UINT mode, PatternList* patterns, EPattern* pattern, AskGores ask);
  ~CRevolveTask() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  // The pattern must hold exactly one line.
  bool Confirm() override;
  // The question and the gore; the single step.
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override { return true; }
  CString GetDescription() override { return "Revolve Pattern"; }
  int GetTaskID() override { return kTaskId; }
  void InitTask() override {}
  void Redo(CDocument* doc) override;
  void Undo(CDocument* doc) override;

  EPattern* GetGore() const { return m_pGore; }

 private:
  PatternList* m_pPatterns;
  EPattern* m_pPattern;
  AskGores m_Ask;
  EPattern* m_pGore = nullptr;
  bool m_bUndone = false;
};
