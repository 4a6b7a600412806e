// Moves the selection (or the symmetry line) by a fixed increment in one step: the
// Incremental Move command and the arrow keys.
#pragma once

#include "editor/tasks/temove.h"

class TEMoveInc : public TEMove {
  DECLARE_DYNAMIC(TEMoveInc)
 public:
  static constexpr int ID = 32922;

  TEMoveInc(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
            const point2d& increment)
      : TEMove(dc, mode, pattern, originals, start), m_Increment(increment) {}

  // Whole elements move: Ctrl is taken out of the mode.
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Incremental Move"); }
  int GetTaskID() override { return ID; }

  const point2d& GetIncrement() const { return m_Increment; }
  // A held arrow key grows the step of each further press.
  void SetIncrement(const point2d& increment) { m_Increment = increment; }

 private:
  point2d m_Increment;
};
