// Mirrors the selection in the current element: mirrored copies of the selected
// elements go in before it, and the mirror line itself becomes a reference line. A
// symmetry line used so leaves the pattern without symmetry. Undo puts the line back
// and unlinks the copies; redo links them again.
#pragma once

#include "editor/temodify.h"

class TEMirror : public TEModify {
  DECLARE_DYNAMIC(TEMirror)
 public:
  static constexpr int ID = 32856;
  // What the mirror line becomes.
  static constexpr unsigned PLOT_REFERENCE = 2;

  TEMirror(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr, const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // Something besides the current element, which must have two distinct ends.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Mirror"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  bool MirroredInSymmetryLine() const { return m_bSymmetry; }

 protected:
  // Whether the line at the saved position can mirror what the event nodes hold.
  bool CanMirror() const;

 private:
  // The pattern's symmetry comes back with the line, or goes again.
  void ShowSymmetry(bool on);

  bool m_bSymmetry = false;
  bool m_bStepped = false;
  bool m_bUndone = false;
};
