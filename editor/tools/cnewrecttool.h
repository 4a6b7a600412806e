// The rectangle tool ("Create Rectangles"): from one corner to the other.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewRectTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewRectTool)
 public:
  CNewRectTool() = default;

 protected:
  CTask* MakeTask(UINT mode, CEditorView* view) override;
  bool PlainForm() const override { return true; }
  bool TabFixesPoint() const override { return true; }
};
