// The select tool ("Move and Rotate", F1): the base's selection, frames and moves, and
// a right drag on a selected element turns the selection.
#pragma once

#include "editor/tools/cetool.h"

class CESelectTool : public CETool {
  DECLARE_DYNAMIC(CESelectTool)
 public:
  CESelectTool() = default;

  using CETool::OnLButtonDown;
  using CETool::OnLButtonUp;
  using CETool::OnRButtonDown;

  bool OnLButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
};
