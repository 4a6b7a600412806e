// A new text on the fit view's current pattern, placed and written as the pattern
// editor's text tool does, in the pattern's own frame.
#pragma once

#include "editor/tasks/tenewtext.h"

class FitView;

class TEFitNewText : public TENewText {
 public:
  TEFitNewText(ColorDC* dc, FitView* view, EPattern* pattern);

  void Begin(CPoint& point) override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;

  // The text made, once the task has begun.
  EText* GetText() const;

 private:
  FitView* m_pView;
  CPoint m_At;
};
