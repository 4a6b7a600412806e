// A rectangle (a closed five-point polyline) from the press corner to the far corner;
// Shift makes it a square. Whichever way it is drawn it is stored counter-clockwise.
#pragma once

#include "editor/tenew.h"

class EPoly;

class TENewRectangle : public TENew {
  DECLARE_DYNAMIC(TENewRectangle)
 public:
  static constexpr int ID = 32842;

  TENewRectangle(ColorDC* dc, UINT mode, EPattern* pattern) : TENew(dc, mode, pattern) {}

  void Begin(CPoint& point) override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("New Rectangle"); }
  int GetTaskID() override { return ID; }
  // The typed point is the far corner.
  bool EnterFP(point2d value, int kind) override;
  bool InMode() override { return m_pCurEnt != nullptr; }

 private:
  EPoly* Poly() const;
  void SetFarCorner(const point2d& corner);
};
