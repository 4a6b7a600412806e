// A full circle from its centre (the press point) and a point on it, or a typed radius.
#pragma once

#include "editor/tenew.h"

class EArc;

class TENewCircle : public TENew {
  DECLARE_DYNAMIC(TENewCircle)
 public:
  static constexpr int ID = 32841;

  TENewCircle(ColorDC* dc, UINT mode, EPattern* pattern) : TENew(dc, mode, pattern) {}

  void Begin(CPoint& point) override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("New Circle"); }
  int GetTaskID() override { return ID; }
  // The typed x is the radius; a radius of 0 or less is refused.
  bool EnterFP(point2d value, int kind) override;
  bool InMode() override;

 private:
  EArc* Circle() const;
};
