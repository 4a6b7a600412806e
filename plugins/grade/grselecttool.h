// The grader view's mouse tool: a press picks the grade points under the mouse (or
// elements, or a pattern to move), a drag of a picked point drops its grading on the
// point it is let go over, a double click opens the Grade Point dialog and a right
// click the grader's pop-up menu.
#pragma once

#include <vector>

#include "model/tool.h"

class GraderView;

class GRSelectTool : public CPTool {
  DECLARE_DYNCREATE(GRSelectTool)
 public:
  // Cursors over and off a drop target, for end handles and for length handles.
  static constexpr UINT IDC_DROP_END = 105, IDC_DRAG_END = 130;
  static constexpr UINT IDC_DROP_LENGTH = 106, IDC_DRAG_LENGTH = 129;
  enum { STATE_GRADE_DRAG = 5 };

  GRSelectTool() = default;

  using CPTool::OnLButtonDblClk;
  using CPTool::OnLButtonDown;
  using CPTool::OnLButtonUp;
  using CPTool::OnMouseMove;
  using CPTool::OnRButtonDown;
  using CPTool::OnRButtonUp;
  using CTool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonDblClk(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CProjectView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool SetCursor(CView* view, CPoint& point, int hitCode, ColorDC* dc) override;

  bool m_bDragging = false;
  bool m_bButtonDown = false;
  bool m_bEndHandle = false;
  bool m_bOverTarget = false;
  CPoint m_DragStart;
  std::vector<CPoint> m_DropTargets;

 private:
  void CollectTargets(GraderView& view);
};
