// Takes the selected elements out of the pattern. Their nodes are unlinked, not freed,
// and linked back where they were by undo, so the positions older tasks keep still
// name the same elements; the task owns the elements while they are out.
#pragma once

#include "editor/temodify.h"

class TEDeleteSelection : public TEModify {
  DECLARE_DYNAMIC(TEDeleteSelection)
 public:
  static constexpr int ID = 57632;

  TEDeleteSelection(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                    const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("Delete Selection"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 protected:
  // Whether the elements taken out are erased one by one; else the view is redrawn.
  virtual bool ErasesRemoved(int removed, int remaining) const { return removed < remaining; }

 private:
  // The current element leaves with the rest.
  void TakeOut();
};
