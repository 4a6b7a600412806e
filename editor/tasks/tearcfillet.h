// Rounds the corner where the first two selected elements meet with an arc of the
// fillet radius (arc::DEF_RADIUS): the legs are cut back to the arc's ends and the arc
// goes in after them. Legs in one straight line, legs that do not meet, or a radius
// whose arc does not fit on the legs change nothing.
#pragma once

#include "editor/temodify.h"

class TEArcFillet : public TEModify {
  DECLARE_DYNAMIC(TEArcFillet)
 public:
  static constexpr int ID = 32924;

  TEArcFillet(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
              const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  bool Confirm() override;
  // A corner that cannot be rounded cancels the task.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Arc Fillet"); }
  int GetTaskID() override { return ID; }
  // The legs swap back and the arc's node is unlinked; redo links it again.
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // The arc that rounds the corner; null before the step.
  entity* GetFillet() const;

 private:
  // The legs' element at node i becomes the pattern's current element.
  void MakeCurrent(int i);

  bool m_bStepped = false;
};
