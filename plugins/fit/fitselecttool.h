// The fit view's default tool: selects patterns and their seam elements, moves the
// selected patterns (by a corner, which snaps onto other patterns' corners, or freely),
// drags handles, turns patterns freely with a right drag or about a corner with edge
// snapping, and opens notch rulers and the notch menu.
#pragma once

#include "model/tool.h"

class entity;
class FitPattern;
class FitView;

class FitSelectTool : public CPTool {
  DECLARE_DYNCREATE(FitSelectTool)
 public:
  static constexpr DWORD START_DELAY = 200;
  enum { STATE_PRESSED = 2, STATE_SNAP_ROTATING = 7 };

  FitSelectTool() = default;

  using CPTool::OnLButtonDblClk;
  using CPTool::OnLButtonDown;
  using CPTool::OnLButtonUp;
  using CPTool::OnMouseMove;
  using CPTool::OnRButtonDown;
  using CPTool::OnRButtonUp;
  using CPTool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonDblClk(UINT flags, CPoint point, CProjectView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CProjectView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool SetCursor(CView* view, CPoint& point, int hitCode, ColorDC* dc) override;

  bool m_bRightHeld = false;
  bool m_bLeftHeld = false;
  FitPattern* m_pHotPattern = nullptr;
  entity* m_pHotCorner = nullptr;
  entity* m_pHotHandle = nullptr;
  int m_nHotHandle = -1;
  bool m_bHot = false;

 protected:
  void ClearHot();
  // The hover test: the first selected pattern with a corner or handle under the point.
  void FindHot(FitView& view, CPoint point);
};
