// Turns the seam allowances of the selected elements into elements of their own: each
// seam outline (with its connector lines, and a line across each corner where two
// outlines do not meet) goes into the pattern, and the element stays without its seam.
// A dart gives way to its folded outline. Undo swaps the old elements back and unlinks
// the new ones; redo links them again.
#pragma once

#include "editor/temodify.h"

class TEConvertSeams : public TEModify {
  DECLARE_DYNAMIC(TEConvertSeams)
 public:
  static constexpr int ID = 32912;
  // Corner lines shorter than this (inches) join outlines that already meet.
  static constexpr double MIN_CORNER_LINE = 0.00001;
  // The plot type of the cut line.
  static constexpr unsigned PLOT_CUT = 1;

  TEConvertSeams(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                 const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // Texts and points have no seam.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Confirm() override;
  // A selection without seams cancels the task.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Convert Seams to Entities"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  // Lines across the corners where one outline ends before the next begins.
  void AddCornerLines();
  // The element at node i gives way to its seamless copy (or a dart to its outline)
  // and its seam elements go into the pattern.
  void Convert(int i);
  // The seam elements go in at the list's head (after those put there before, so the
  // cut line keeps its order) or at its end.
  void Insert(entity* piece, bool atHead);

  bool m_bStepped = false;
  POSITION m_LastAtHead = nullptr;
};
