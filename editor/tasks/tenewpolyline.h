// An open polyline: each click fixes a vertex, the last point follows the mouse (the
// rubber band), and the task ends when the tool ends it or a point is typed twice.
#pragma once

#include "editor/tenew.h"

class EPoly;

class TENewPolyline : public TENew {
  DECLARE_DYNAMIC(TENewPolyline)
 public:
  static constexpr int ID = 32839;

  TENewPolyline(ColorDC* dc, UINT mode, EPattern* pattern) : TENew(dc, mode, pattern) {}

  void Begin(CPoint& point) override;
  bool Continue(UINT flags, CPoint& point) override;
  // Without its rubber band; fewer than two points leave nothing.
  bool End() override;
  CString GetDescription() override { return CString("New Polyline"); }
  int GetTaskID() override { return ID; }
  // True when the point ended the polyline.
  bool EnterFP(point2d value, int kind) override;
  bool InMode() override;
  // Takes the last vertex back (the tablet's Undo Point): the one before follows the
  // mouse. False, changing nothing, with two points or fewer.
  bool DropLastVertex();

 private:
  EPoly* Poly() const;
  // The rubber band stays at p and a new one starts there.
  void FixVertex(const point2d& p);
  point2d LastFixed() const;
};
