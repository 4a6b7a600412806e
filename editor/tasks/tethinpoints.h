// Thins the vertices of the selected polylines to the thinning tolerance
// (CPoly::OPT_ERR). Thinning that removes nothing cancels the task.
#pragma once

#include "editor/tasks/tedeletepointsbyframe.h"

class TEThinPoints : public TEDeletePointsByFrame {
  DECLARE_DYNAMIC(TEThinPoints)
 public:
  static constexpr int ID = 32915;

  using TEDeletePointsByFrame::TEDeletePointsByFrame;

  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Thin Points"); }
  int GetTaskID() override { return ID; }
};
