// The fit view's text tool (the Text Label button): a click on empty space places a new
// label, on a label edits it, on a pattern adds a text to it, on a pattern's text drags
// the text; a right click offers the label and text commands of menu 1010.
#pragma once

#include "plugins/fit/fitselecttool.h"

class CTask;
class FitView;

class CFitTextTool : public FitSelectTool {
  DECLARE_DYNCREATE(CFitTextTool)
 public:
  CFitTextTool() = default;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool SetCursor(CView* view, CPoint& point, int hitCode, ColorDC* dc) override;

  bool m_bLabelTask = false;  // a label task begun by the press, ended by the release
  bool m_bTextDrag = false;

 private:
  void BeginLabelTask(FitView& view, CTask* task, CPoint point);
};
