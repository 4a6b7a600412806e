// Reverses the plot direction of the selected elements. Notches and button rows go
// round with their owner each time (the step, its undo and its redo), so they stay
// where they were on the outline.
#pragma once

#include "editor/temodify.h"

class TEReverse : public TEModify {
  DECLARE_DYNAMIC(TEReverse)
 public:
  static constexpr int ID = 32918;
  // Lines and the kinds above them have a direction.
  static constexpr WORD MIN_KIND = 3;

  TEReverse(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
            const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Reverse Plot Dir"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // The element runs the other way with its attached elements in their places and its
  // seam outline rebuilt.
  static void ReverseWithAttached(entity* e);

 private:
  void ReverseNodes();
};
