// The base of the tasks that attach something (a notch, a button row) to a selected
// element that can carry a seam: the click must lie on the element, which stays the
// pattern's; the task remembers the element's place to undo and redo on it.
#pragma once

#include "editor/tenew.h"

class TEAttach : public TENew {
  DECLARE_DYNAMIC(TEAttach)
 public:
  TEAttach(ColorDC* dc, UINT mode, EPattern* pattern) : TENew(dc, mode, pattern) {}

  // The element under the click becomes current; a click off it, on one not selected
  // or on one that carries no seam cancels the task.
  void Begin(CPoint& point) override;
  // True while the right button is held.
  bool Continue(UINT flags, CPoint& point) override;
  bool InMode() override { return false; }

 protected:
  // The element as the task ends: null when the task was cancelled (the element is
  // the pattern's and is left alone).
  entity* EndOnOwner();
  // The element's place is remembered, and it becomes the pattern's current element.
  void KeepOwner(entity* owner);
  // The element, when it is still in the pattern.
  entity* Owner() const;

  double m_dClickDistance = -1.0;  // the click's distance along the element
  POSITION m_OwnerPos = nullptr;
};
