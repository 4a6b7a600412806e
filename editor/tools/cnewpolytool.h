// The polyline tool ("Create Polylines"): each right click adds a vertex; a left
// double click on a polyline of three or more points, or a right double click, ends it.
#pragma once

#include "editor/tools/ccreationtool.h"

class CNewPolyTool : public CCreationTool {
  DECLARE_DYNAMIC(CNewPolyTool)
 public:
  // The task the tool draws (and the double clicks end).
  static constexpr int POLYLINE_TASK = 32839;

  CNewPolyTool() = default;

  using CCreationTool::OnLButtonDblClk;
  using CCreationTool::OnRButtonDblClk;
  using CCreationTool::OnRButtonDown;

  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonDblClk(UINT flags, CPoint point, CPatternView* view) override;
  void OnRButtonDblClk(UINT flags, CPoint point, CPatternView* view) override;

 protected:
  CTask* MakeTask(UINT mode, CEditorView* view) override;
  bool PlainForm() const override { return true; }
  bool TabFixesPoint() const override { return true; }
  // The running task is the kind this tool ends.
  virtual bool IsOwnTask(CEditorView* view) const;
  // Points of the running task's element.
  static int RunningSize(CEditorView* view);
};
