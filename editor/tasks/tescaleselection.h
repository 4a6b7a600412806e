// Scales the selected elements only, as Scale does the whole pattern.
#pragma once

#include "editor/tasks/tescale.h"

class TEScaleSelection : public TEScale {
  DECLARE_DYNAMIC(TEScaleSelection)
 public:
  static constexpr int ID = 32980;

  using TEScale::TEScale;

  // Something must be selected.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  int GetTaskID() override { return ID; }

 protected:
  bool Scales(const entity* e) const override;
  void Transform(tfm2d& t, unsigned flags) override;
};
