// Closes the selected open elements.
#pragma once

#include "editor/tasks/teclosedoff.h"

// Reverses TEClosedOff by answering true from Closes(), which turns both its selection filter and
// the state it sets.
class TEClosedOn : public TEClosedOff {
  DECLARE_DYNAMIC(TEClosedOn)
 public:
  static constexpr int ID = 32941;

  using TEClosedOff::TEClosedOff;

  CString GetDescription() override { return CString("Closed On"); }
  int GetTaskID() override { return ID; }

 protected:
  bool Closes() const override { return true; }
};
