// Drill holes to circles: every selected drill hole (a point element of plot type 1 or
// 3) becomes a full circle of the radius the dialog asks for, with the hole's plot type.
#pragma once

#include "editor/tasks/tereplaceelements.h"

class TEDrillToCircles : public TEReplaceElements {
  DECLARE_DYNAMIC(TEDrillToCircles)
 public:
  static constexpr int ID = 40013;

  TEDrillToCircles(ColorDC* dc, EPattern* pattern, CPatternView* view) : TEReplaceElements(dc, pattern, view) {}

  // Anything but OK in the dialog cancels the task.
  bool End() override;
  CString GetDescription() override { return CString("Convert Drill Holes to Circles"); }
  int GetTaskID() override { return ID; }

  static bool IsDrillHole(const entity* e);
  double GetRadius() const { return m_dRadius; }

 private:
  double m_dRadius = 0.0;
};
