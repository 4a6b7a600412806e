// The add/delete tool ("Add or remove polyline points", F4): a right click on a
// selected polyline or curve adds a vertex there or deletes the vertex clicked; on an
// empty spot it drags a frame, and the vertices inside it go on release.
#pragma once

#include "editor/tools/cetool.h"

class CAddDelTool : public CETool {
  DECLARE_DYNAMIC(CAddDelTool)
 public:
  CAddDelTool() = default;

  using CETool::OnMouseMove;
  using CETool::OnRButtonDown;
  using CETool::OnRButtonUp;
  using CETool::SetCursor;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
  // A handle pressed with the left button is for the right one here.
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;

 private:
  BYTE m_bAdd = 1;
};
