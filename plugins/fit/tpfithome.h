// Sends every working copy of the fit view back to the placement of the marker pattern
// it was taken from, and zooms to all.
#pragma once

#include <utility>
#include <vector>

#include "geometry/angle.h"
#include "geometry/point2d.h"
#include "model/task.h"

class FitView;

class TPFitHome : public CTask {
 public:
  static constexpr int ID = 32770;

  TPFitHome(ColorDC* dc, FitView* view);

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override { return true; }
  bool Confirm() override { return true; }
  // Homes the copies; false: the task ends at once.
  bool Continue(UINT flags, CPoint& point) override;
  // False when there was nothing to home (no step).
  bool End() override { return !m_Saved.empty(); }
  CString GetDescription() override { return "Home Patterns"; }
  int GetTaskID() override { return ID; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  FitView* m_pView;
  // Each record's working copy's placement before it went home.
  std::vector<std::pair<point2d, angle>> m_Saved;
};
