// The set-length tool ("Set elements' length"): the left button selects; a right click
// on a selected element asks for its new length and stretches up to three continuous
// elements to it.
#pragma once

#include "editor/tools/cetool.h"

class CSetLenTool : public CETool {
  DECLARE_DYNAMIC(CSetLenTool)
 public:
  // More selected elements than this are refused.
  static constexpr int MAX_ELEMENTS = 3;
  CSetLenTool() = default;
  using CETool::OnLButtonDown;
  using CETool::OnLButtonUp;
  using CETool::OnRButtonDown;
  using CETool::SetCursor;
  bool OnLButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
};
