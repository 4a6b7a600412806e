// The plot point tool ("Create Plotpoints", F2): a right click places a point (named
// in its dialog unless digitizing); a left drag moves only selected points and texts.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewPointTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewPointTool)
 public:
  CNewPointTool() = default;

  using CCreationTool::SetCursor;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
  void OnEnterFP(CPatternView* view, point2d point) override;
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;

  // Only a selected point or text moves with the left button.
  static int PointOrText(int kind, bool selected) { return selected && (kind == 0 || kind == 1) ? 1 : 0; }

 protected:
  bool BeginOwnTask(UINT flags, CPoint point, CEditorView* view) override;
  bool PlainForm() const override { return true; }
  // A plot point run in one step at the point (typed points too).
  static void PlacePoint(CEditorView* view, UINT mode, CPoint point);
};
