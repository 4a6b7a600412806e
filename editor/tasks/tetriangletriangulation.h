// A triangle on the base element from the lengths of its other two sides. The first
// distance of the dialog runs from the base's end, the second from its start; the apex
// lies right of the base's direction.
#pragma once

#include "editor/tasks/tetriangulate.h"

class TETriangleTriangulation : public TETriangulate {
  DECLARE_DYNAMIC(TETriangleTriangulation)
 public:
  static constexpr int ID = 32862;

  using TETriangulate::TETriangulate;

  bool BuildLines(entity* base, CEntityList& lines) override;
  CString GetDescription() override { return CString("Triangle Triangulation"); }
  int GetTaskID() override { return ID; }
};
