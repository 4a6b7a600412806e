// An ellipse from its centre (the press point) and the corner of its axes; Shift
// makes it all but a circle.
#pragma once

#include "editor/tenew.h"

class EEllipse;

class TENewEllipse : public TENew {
  DECLARE_DYNAMIC(TENewEllipse)
 public:
  static constexpr int ID = 32845;
  // With Shift the second radius is the first times this.
  static constexpr double NEAR_CIRCLE = 1.00000001;

  TENewEllipse(ColorDC* dc, UINT mode, EPattern* pattern) : TENew(dc, mode, pattern) {}

  void Begin(CPoint& point) override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("New Ellipse"); }
  int GetTaskID() override { return ID; }
  // The typed pair gives the two radii; a radius of 0 or less is refused.
  bool EnterFP(point2d value, int kind) override;
  bool InMode() override;

 private:
  EEllipse* Ellipse() const;
};
