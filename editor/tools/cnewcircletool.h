// The circle tool ("Create Circles"): from the centre, then the radius.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewCircleTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewCircleTool)
 public:
  CNewCircleTool() = default;

 protected:
  CTask* MakeTask(UINT mode, CEditorView* view) override;
};
