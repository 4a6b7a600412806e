// The notch tool ("Create Notches"): a right click on a selected element that can
// carry a seam adds a notch there; a left double click on an element edits its notches.
// A typed point makes no notch.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewNotchTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewNotchTool)
 public:
  CNewNotchTool() = default;

  using CCreationTool::OnLButtonDblClk;
  using CCreationTool::SetCursor;
  void OnLButtonDblClk(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
  void OnEnterFP(CPatternView* view, point2d point) override;
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;

 protected:
  bool BeginOwnTask(UINT flags, CPoint point, CEditorView* view) override;
};
