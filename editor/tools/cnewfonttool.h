// The font element tool ("Create Font Element"): a right click places an outline-font
// element (its text and face from the font dialog); a left drag on a handle of a font
// element resizes it.
#pragma once

#include "editor/tools/ccreationtool.h"

class EFont;

class CNewFontTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewFontTool)
 public:
  CNewFontTool() = default;

  using CCreationTool::OnLButtonDown;
  using CCreationTool::OnLButtonUp;
  using CCreationTool::OnMouseMove;
  using CCreationTool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
  void OnEnterFP(CPatternView* view, point2d point) override;
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;

  // The handle tolerance: 1.0, or a twentieth of the pattern's width past 20 inches.
  static double HandleTolerance(CEditorView* view);

 protected:
  bool BeginOwnTask(UINT flags, CPoint point, CEditorView* view) override;

 private:
  EFont* m_pHandleEnt = nullptr;  // under the mouse; not owned
  int m_nHandle = -1;
  bool m_bResize = false;
};
