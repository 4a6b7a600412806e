// Circles to points: every selected full circle becomes a point element at its centre
// with the circle's plot type. With no circle selected the step changes nothing.
#pragma once

#include "editor/tasks/tereplaceelements.h"

class TECirclesToPoints : public TEReplaceElements {
  DECLARE_DYNAMIC(TECirclesToPoints)
 public:
  static constexpr int ID = 40014;

  TECirclesToPoints(ColorDC* dc, EPattern* pattern, CPatternView* view) : TEReplaceElements(dc, pattern, view) {}

  bool End() override;
  CString GetDescription() override { return CString("Convert Circles to Points"); }
  int GetTaskID() override { return ID; }

  static bool IsCircle(const entity* e);
};
