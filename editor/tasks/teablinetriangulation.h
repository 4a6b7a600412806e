// Lines from the base element's start to its end over a row of apexes, each from its
// distances to A (the start) and B (the end); the dialog adds them as they are found.
#pragma once

#include "editor/tasks/tetriangulate.h"

class TEABLineTriangulation : public TETriangulate {
  DECLARE_DYNAMIC(TEABLineTriangulation)
 public:
  static constexpr int ID = 32863;

  using TETriangulate::TETriangulate;

  // Exactly one element selected, the current one, with distinct ends.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool BuildLines(entity* base, CEntityList& lines) override;
  CString GetDescription() override { return CString("AB Line Triangulation"); }
  int GetTaskID() override { return ID; }
};
