// Converts the selected elements into a line for each segment of their points. The
// first line takes the element's node, the others follow it; notches and buttons go to
// the line they lie on. Undo swaps the elements back and unlinks the extra lines; redo
// links them again.
#pragma once

#include "editor/temodify.h"

class TEConvertToLines : public TEModify {
  DECLARE_DYNAMIC(TEConvertToLines)
 public:
  static constexpr int ID = 32912;
  static constexpr WORD MIN_KIND = 4;

  TEConvertToLines(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                   const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // Arcs and the kinds above them; no kind of line.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Confirm() override;
  // Nothing to convert cancels the task.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Convert to Lines"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  // The element at node i becomes lines; false when it has no segment.
  bool Convert(int i);

  bool m_bStepped = false;
};
