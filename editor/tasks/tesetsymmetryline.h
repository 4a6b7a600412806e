// Sets or clears the pattern's symmetry line. Off: the current element (a line or a
// two-point polyline) is replaced by a symmetry line along it and the pattern is shown
// mirrored about it. On: the symmetry line is replaced by a plain line and the mirror
// goes. Undo and redo are one step, the elements changing places again.
#pragma once

#include "editor/temodify.h"

class CPatternView;

class TESetSymmetryLine : public TEModify {
  DECLARE_DYNAMIC(TESetSymmetryLine)
 public:
  static constexpr int ID = 33023;

  TESetSymmetryLine(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                    const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // With a symmetry line every start passes; without one the current element is checked.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Set Symmetry  Line"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override { Undo(doc); }

  // Whether the element can become the symmetry line.
  static bool CanBeSymmetryLine(entity* e);

 private:
  // The drawing context mirrors while the pattern says so.
  void FollowSymmetry();

  POSITION m_LinePos = nullptr;  // where the two elements change places
  bool m_bStepped = false;
};
