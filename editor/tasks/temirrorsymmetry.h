// Mirrors the whole pattern in its symmetry line, as Mirror does with the current
// element: the pattern becomes the full piece and has no symmetry line any more.
#pragma once

#include "editor/tasks/temirror.h"

class TEMirrorSymmetry : public TEMirror {
  DECLARE_DYNAMIC(TEMirrorSymmetry)
 public:
  using TEMirror::TEMirror;

  // The symmetry line first, then every other element of the pattern.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
};
