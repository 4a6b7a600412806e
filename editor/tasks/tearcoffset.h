// Replaces the current element by an arc as Fit Arc does; the first drag step then
// makes it the arc between the same ends at the arc offset's height (arc::DEF_OFFSET).
#pragma once

#include "editor/tasks/tefitarc.h"

class TEArcOffset : public TEFitArc {
  DECLARE_DYNAMIC(TEArcOffset)
 public:
  static constexpr int ID = 32906;

  using TEFitArc::TEFitArc;

  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Arc Offset"); }
  int GetTaskID() override { return ID; }
};
