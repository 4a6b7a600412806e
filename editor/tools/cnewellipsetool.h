// The ellipse tool ("Create Ellipse"): from the centre, then the two radii.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewEllipseTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewEllipseTool)
 public:
  CNewEllipseTool() = default;

 protected:
  CTask* MakeTask(UINT mode, CEditorView* view) override;
};
