// The align tool ("Align Tool", F8): a right click on a selected element aligns the
// selection to it; with Shift the element is kept as the reference for the next click.
#pragma once

#include "editor/tools/cetool.h"

class CAlignTool : public CETool {
  DECLARE_DYNAMIC(CAlignTool)
 public:
  static constexpr int CURSOR_ALIGN = 166;
  CAlignTool() = default;
  using CETool::OnRButtonDown;
  using CETool::SetCursor;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;

 private:
  entity* m_pRef = nullptr;  // not owned
};

// The mirror tool ("Mirror Tool"): a right click on a selected element mirrors the
// selection across it.
class CMirrorTool : public CETool {
  DECLARE_DYNAMIC(CMirrorTool)
 public:
  CMirrorTool() = default;
  using CETool::OnRButtonDown;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
};
