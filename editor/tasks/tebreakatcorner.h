// Breaks each selected polyline or Bezier curve at the corner vertex inside the frame
// dragged from the press point.
#pragma once

#include "editor/tasks/tebreak.h"

class TEBreakAtCorner : public TEBreak {
  DECLARE_DYNAMIC(TEBreakAtCorner)
 public:
  static constexpr int ID = 32833;

  TEBreakAtCorner(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                  const CPoint* start = nullptr)
      : TEBreak(dc, mode, pattern, originals, start) {}

  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // The frame from the press to point, in device units.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Break at Corner"); }
  int GetTaskID() override { return ID; }
};
