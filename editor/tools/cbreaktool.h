// The break tools ("Break a polylines", F5, and "Break or split selected element"): a
// right click on a selected polyline or curve breaks it at the vertex clicked, on an
// unselected element cuts the selection where that element crosses it, and on an empty
// spot drags a circle whose release breaks the selection at the corners inside it.
#pragma once

#include "editor/tools/cetool.h"

class CBreakTool : public CETool {
  DECLARE_DYNAMIC(CBreakTool)
 public:
  CBreakTool() = default;

  using CETool::OnRButtonDown;
  using CETool::OnRButtonUp;
  using CETool::SetCursor;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;

 protected:
  BYTE m_bCircle = 0;
};

class CBreakEntTool : public CBreakTool {
  DECLARE_DYNAMIC(CBreakEntTool)
 public:
  CBreakEntTool() = default;
  using CBreakTool::OnMouseMove;
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
};
