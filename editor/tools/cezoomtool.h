// The zoom tool: a click zooms in one step at the point, a right click out; a left
// drag draws a frame of the window's proportions and zooms to it (Ctrl: centred on
// the press; Shift: a frame a fifth of the window that follows the mouse, resized
// while the right button is held). A double click zooms to all.
#pragma once

#include "editor/tools/cetool.h"

class CEZoomTool : public CETool {
  DECLARE_DYNAMIC(CEZoomTool)
 public:
  enum Mode { CENTRED = 0, CORNER = 1, MOVING_FRAME = 2 };
  // A release closer than this to the press (either way) is a click.
  static constexpr int CLICK_SLOP = 4;

  CEZoomTool() = default;

  using CETool::OnLButtonDblClk;
  using CETool::OnLButtonDown;
  using CETool::OnLButtonUp;
  using CETool::OnMouseMove;
  using CETool::OnRButtonDown;
  using CETool::OnRButtonUp;
  using CETool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonDblClk(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;

  int m_nWidth = 0, m_nHeight = 0;
  CPoint m_Anchor;
  int m_nMode = CORNER;
  bool m_bResize = false;

 private:
  // The band's far corner for the mouse at point, the frame keeping the window's shape.
  void Reshape(CEditorView* view, CPoint point);
};
