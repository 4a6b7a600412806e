// Lengthens the seams of the selected fit patterns proportionally: each pattern's
// current element moves and the elements meeting its ends stretch with it, through
// the pattern editor's proportional move. TPFitLengthenInc applies a typed increment
// along the view's axes in one step.
#pragma once

#include <memory>
#include <vector>

#include "geometry/point2d.h"
#include "model/task.h"

class FitPattern;
class FitView;
class TEMoveProp;

class TPFitLengthen : public CTask {
 public:
  TPFitLengthen(ColorDC* dc, FitView* view);
  ~TPFitLengthen() override;

  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Confirm() override { return !m_Moves.empty(); }
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return "Lengthen Pattern"; }
  int GetTaskID() override { return 32801; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 protected:
  struct Move {
    FitPattern* pattern;
    std::unique_ptr<TEMoveProp> task;
  };
  FitView* m_pView;
  std::vector<Move> m_Moves;
  bool m_bEnded = false;
};

class TPFitLengthenInc : public TPFitLengthen {
 public:
  static constexpr int ID = 32922;

  TPFitLengthenInc(ColorDC* dc, FitView* view, point2d increment);

  // Applies the increment; false: the task ends at once.
  bool Continue(UINT flags, CPoint& point) override;
  int GetTaskID() override { return ID; }

 private:
  point2d m_Increment;
};
