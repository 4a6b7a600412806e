// Cut: the view has put a copy of the selection on the clipboard; the task takes the
// elements out as Delete Selection does, always erasing them.
#pragma once

#include "editor/tasks/tedeleteselection.h"

class TECutSelection : public TEDeleteSelection {
  DECLARE_DYNAMIC(TECutSelection)
 public:
  static constexpr int ID = 57635;

  using TEDeleteSelection::TEDeleteSelection;

  CString GetDescription() override { return CString("Cut Selection"); }
  int GetTaskID() override { return ID; }

 protected:
  bool ErasesRemoved(int /*removed*/, int /*remaining*/) const override { return true; }
};
