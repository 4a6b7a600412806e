// An outline-font element: its place is the press point, its text, face, height and
// proportions come from the font dialog when the task ends.
#pragma once

#include "editor/tenew.h"

class CView;

class TENewFont : public TENew {
  DECLARE_DYNAMIC(TENewFont)
 public:
  static constexpr int ID = 33677;
  static constexpr int CURSOR_FONT = 158;

  TENewFont(ColorDC* dc, EPattern* pattern) : TENew(dc, 0, pattern) {}

  void Begin(CPoint& point) override;
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return true; }
  // Cancel in the dialog leaves nothing.
  bool End() override;
  CString GetDescription() override { return CString("Create New Font Entity"); }
  int GetTaskID() override { return ID; }
  bool InMode() override { return false; }

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);
};
