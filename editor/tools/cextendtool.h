// The extend tool ("Extend to intersection"): a right click on a boundary element
// extends or trims each selected element to it, changing the end nearer the click (the
// end point with Ctrl, or always with "extend by endpoint"). Each changed element is an
// undo step of its own.
#pragma once

#include "editor/tools/cetool.h"
#include "geometry/point2d.h"

class CPoly;
class entity;

class CExtendTool : public CETool {
  DECLARE_DYNAMIC(CExtendTool)
 public:
  // A crossing this far from the changed end or farther is none; one this near it is
  // the end itself and gives way to the others.
  static constexpr double FAR_LIMIT = 9999;
  static constexpr double AT_END = 0.00001;
  // The spline tolerance while the tool works.
  static constexpr double SPLINE_TOLERANCE = 0.001;

  CExtendTool() = default;

  using CETool::OnRButtonDown;
  using CETool::SetCursor;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;

  // The crossings of e's changed end (the end point when atEnd) with the boundary,
  // found as each kind of element asks; click is the right click in inches.
  static void Candidates(entity* e, bool atEnd, entity* boundary, const point2d& click, CPoly& out);
  // The crossing taken of the candidates: false when none qualifies.
  static bool Choose(const CPoly& candidates, const point2d& end, const point2d& click, point2d& out);
};
