// The dart tool ("Create Dart"): a dart drawn out as a line from its first point.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewDartTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewDartTool)
 public:
  CNewDartTool() = default;

 protected:
  CTask* MakeTask(UINT mode, CEditorView* view) override;
};
