// The Bezier tool ("Create Bezier"): it begins no curve of its own (its button stays
// disabled); it only feeds and ends a running Bezier creation.
#pragma once

#include "editor/tools/cnewpolytool.h"

class CNewBezTool : public CNewPolyTool {
  DECLARE_DYNAMIC(CNewBezTool)
 public:
  static constexpr int BEZIER_TASK = 32843;

  CNewBezTool() = default;

  using CNewPolyTool::OnRButtonDown;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnEnterFP(CPatternView* view, point2d point) override;

 protected:
  CTask* MakeTask(UINT /*mode*/, CEditorView* /*view*/) override { return nullptr; }
  bool PlainForm() const override { return false; }
  bool IsOwnTask(CEditorView* view) const override;
};
