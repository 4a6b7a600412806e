// The seam-end tool ("Select seam ends"): picks the ends of elements that carry seam
// allowances; a right click on a seam end edits the seam corner there.
//
// The ends are kept in inches and found on the screen through the view's transform
// of the moment, so they stay right after a zoom or a pan.
#pragma once

#include <vector>

#include "editor/tools/ceselecttool.h"
#include "entities/entitylist.h"
#include "geometry/point2d.h"

class CSelectSeamEndTool : public CESelectTool {
  DECLARE_DYNAMIC(CSelectSeamEndTool)
 public:
  CSelectSeamEndTool() = default;
  ~CSelectSeamEndTool() override;

  using CESelectTool::OnLButtonDown;
  using CESelectTool::OnLButtonUp;
  using CESelectTool::OnMouseMove;
  using CESelectTool::OnRButtonDown;
  using CESelectTool::OnRButtonUp;
  using CETool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnRButtonUp(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) override {}
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;

  // The pattern changed or the view was fitted again: the ends are collected anew and
  // nothing is pressed.
  void Reset();
  // Whether the device point (relative to the drawing origin) lies on a seam end.
  bool OverSeamEnd(CEditorView* view, CPoint point);
  bool IsOverSeamEnd() const { return m_bOverSeamEnd; }

 private:
  void Collect(CEditorView* view);

  std::vector<point2d> m_SeamEnds;  // inches
  CEntityList m_List;                // not owning its elements
  bool m_bCollected = false;
  bool m_bOverSeamEnd = false;
  bool m_bPressed = false;
};
