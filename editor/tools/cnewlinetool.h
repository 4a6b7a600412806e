// The line tool ("Create Lines"): a right click begins a line, the next fixes its end.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewLineTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewLineTool)
 public:
  CNewLineTool() = default;

 protected:
  CTask* MakeTask(UINT mode, CEditorView* view) override;
};
