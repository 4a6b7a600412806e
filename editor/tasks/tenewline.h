// A straight line from the press point to the point that fixes its end (or a typed
// end point); Shift keeps it horizontal or vertical.
#pragma once

#include "editor/tenew.h"

class TENewLine : public TENew {
  DECLARE_DYNAMIC(TENewLine)
 public:
  static constexpr int ID = 32838;

  TENewLine(ColorDC* dc, UINT mode, EPattern* pattern) : TENew(dc, mode, pattern) {}

  void Begin(CPoint& point) override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("New Line"); }
  int GetTaskID() override { return ID; }
  bool EnterFP(point2d value, int kind) override;
  bool InMode() override;

 protected:
  // The element of the press: a line from the snap point to itself.
  virtual entity* MakeElement(const point2d& at);
};
