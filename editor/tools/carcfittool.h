// The fitting tools: a right click on a selected element replaces it by an arc the
// mouse then shapes ("Fit an arc to replace an element", F6), by an arc of the preset
// offset ("Fit an arc, specify offset", F3), or by a Bezier curve ("Edit polylines as
// Bezier curves", F7).
#pragma once

#include "editor/tools/cetool.h"

class CArcFitTool : public CETool {
  DECLARE_DYNAMIC(CArcFitTool)
 public:
  CArcFitTool() = default;
  using CETool::OnLButtonDown;
  using CETool::OnLButtonUp;
  using CETool::OnRButtonDown;
  using CETool::SetCursor;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  // The left button held while an arc follows the mouse draws it at full quality.
  bool OnLButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;
};

class CArcFitOffsetTool : public CETool {
  DECLARE_DYNAMIC(CArcFitOffsetTool)
 public:
  CArcFitOffsetTool() = default;
  using CETool::OnRButtonDown;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;
};

class CBezEditTool : public CETool {
  DECLARE_DYNAMIC(CBezEditTool)
 public:
  CBezEditTool() = default;
  using CETool::OnRButtonDown;
  using CETool::SetCursor;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;
};
