// A label: placed with the mouse (along the nearest edge of a selected element that
// can carry a seam, its top on that edge), then written in the Create Text dialog.
#pragma once

#include "editor/tenew.h"

class CView;

class TENewText : public TENew {
  DECLARE_DYNAMIC(TENewText)
 public:
  static constexpr int ID = 32844;
  static constexpr int CURSOR_NO_ELEMENT = 158;
  static constexpr int CURSOR_ON_EDGE = 2168;
  // The label's height on an edge with a seam, in seam widths.
  static constexpr double SEAM_HEIGHT = 0.8;

  TENewText(ColorDC* dc, UINT mode, EPattern* pattern) : TENew(dc, mode, pattern) {}

  void Begin(CPoint& point) override;
  // True while the right button is held.
  bool Continue(UINT flags, CPoint& point) override;
  // Cancel in the dialog leaves nothing.
  bool End() override;
  CString GetDescription() override { return CString("New Text"); }
  int GetTaskID() override { return ID; }
  bool InMode() override { return false; }

  // The creation tool's cursor over e before a task runs; false when it sets none.
  // (A static of the virtual SetCursor's name and arguments cannot be declared.)
  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 private:
  CPoint m_LastDevPt;
};
