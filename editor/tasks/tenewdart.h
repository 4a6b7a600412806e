// A dart drawn like a line from one end of its opening to the other, then given its
// depth, backoff and fold in the Create Dart dialog.
#pragma once

#include "editor/tasks/tenewline.h"

class TENewDart : public TENewLine {
  DECLARE_DYNAMIC(TENewDart)
 public:
  // The Create Dart tool's command: the dart is undone as a dart, not as a line.
  static constexpr int ID = 33671;

  TENewDart(ColorDC* dc, UINT mode, EPattern* pattern) : TENewLine(dc, mode, pattern) {}

  // Cancel in the dialog leaves nothing.
  bool End() override;
  CString GetDescription() override { return CString("New Dart"); }
  int GetTaskID() override { return ID; }

 protected:
  entity* MakeElement(const point2d& at) override;
};
