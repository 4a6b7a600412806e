// The arc tool ("Create Arcs"): the arc type of the presets ("User"/"arc type": 0 or 1
// start point first, 3 centre first) is read again for every arc.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewArcTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewArcTool)
 public:
  CNewArcTool() = default;
  static int ArcType();

 protected:
  CTask* MakeTask(UINT mode, CEditorView* view) override;
};
