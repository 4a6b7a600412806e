// The button tool ("Create Buttons"): a right click on a selected element that can
// carry a seam sets its button row. A typed point makes a plot point.
#pragma once

#include "editor/tools/cnewpointtool.h"

class CNewButtonTool : public CNewPointTool {
  DECLARE_DYNAMIC(CNewButtonTool)
 public:
  CNewButtonTool() = default;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;

 protected:
  bool BeginOwnTask(UINT flags, CPoint point, CEditorView* view) override;
};
