// The text tool ("Create Text Labels"): a right click places a label (along the
// nearest edge of a selected closed element when it is on one).
#pragma once

#include "editor/tools/cnewpointtool.h"

class CNewTextTool : public CNewPointTool {
  DECLARE_DYNAMIC(CNewTextTool)
 public:
  CNewTextTool() = default;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
  void OnEnterFP(CPatternView* view, point2d point) override;

 protected:
  bool BeginOwnTask(UINT flags, CPoint point, CEditorView* view) override;
};
