// The alternative selector ("Alt selector"): as the select tool, but a left drag on
// any element moves the selection proportionally.
#pragma once

#include "editor/tools/ceselecttool.h"

class CSelectPropTool : public CESelectTool {
  DECLARE_DYNAMIC(CSelectPropTool)
 public:
  CSelectPropTool() = default;
  int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected) override;
};
