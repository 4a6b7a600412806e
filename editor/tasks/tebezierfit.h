// Replaces the current open element by a Bezier curve fitted to it, once the start
// delay has passed; its end handle is then current, for the tool to drag. Undo and redo
// swap the element with the curve, and its reference copy leaves the originals layer
// and comes back, as Fit Arc does.
#pragma once

#include "editor/tasks/tefitarc.h"

class TEBezierFit : public TEFitArc {
  DECLARE_DYNAMIC(TEBezierFit)
 public:
  static constexpr int ID = 32859;
  // The hit code of the curve's first handle.
  static constexpr int FIRST_HANDLE = 4096;
  // Cursors of the Bezier-fit tool: an element to fit.
  static constexpr int CURSOR_FIT_CURVE = 2167;

  using TEFitArc::TEFitArc;

  // The current element, selected and open.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // False for an element whose ends meet.
  bool Confirm() override;
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  CString GetDescription() override { return CString("Bezier Fit"); }
  int GetTaskID() override { return ID; }
  void Redo(CDocument* doc) override;

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);
};
