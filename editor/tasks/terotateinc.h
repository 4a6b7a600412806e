// Turns the selection (or the symmetry line) about the centre of its box by a fixed
// angle in one step: the Incremental Rotate command and the rotation bar's buttons.
#pragma once

#include "editor/tasks/terotate.h"

class TERotateInc : public TERotate {
  DECLARE_DYNAMIC(TERotateInc)
 public:
  static constexpr int ID = 32897;

  // rads: the increment, which is the task's whole turn.
  TERotateInc(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start, double rads)
      : TERotate(dc, mode, pattern, originals, start) {
    m_dTotal = rads;
  }

  // Nothing is turned back or recorded before the step has turned.
  bool Cancel() override;
  bool End() override;
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Incremental Rotate"); }
  int GetTaskID() override { return ID; }

 private:
  bool m_bTurned = false;
};
