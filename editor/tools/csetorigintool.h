// The set-origin tool: made by the Set Origin command over the current tool, it drags
// the user origin while the button is held and gives the tool back on release.
#pragma once

#include "editor/tools/cetool.h"

class CSetOriginTool : public CETool {
  DECLARE_DYNAMIC(CSetOriginTool)
 public:
  // previous: the tool it stands over, owned from now on.
  explicit CSetOriginTool(CTool* previous) : m_pPrevTool(previous) {}
  ~CSetOriginTool() override;

  using CETool::OnLButtonUp;
  using CETool::OnMouseMove;

  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  // Ends the drag; the tool beneath comes back and this one is deleted.
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;

 private:
  CTool* m_pPrevTool;
};
