// A four-sided cell on the base element (its left side) from the lengths of its other
// three sides and both diagonals; each far corner is the mean of the three places the
// triangles of the lengths give it.
#pragma once

#include "editor/tasks/tetriangulate.h"

class TECellTriangulation : public TETriangulate {
  DECLARE_DYNAMIC(TECellTriangulation)
 public:
  static constexpr int ID = 32864;

  using TETriangulate::TETriangulate;

  bool BuildLines(entity* base, CEntityList& lines) override;
  CString GetDescription() override { return CString("Cell Triangulation"); }
  int GetTaskID() override { return ID; }

  // The bottom corner (q1, joined to s) and the top corner (q2, joined to e) of the cell
  // on the side s-e, lengths indexed by CTriCellDlg::Side.
  static void Corners(const point2d& s, const point2d& e, const double* lengths, point2d& q1, point2d& q2);
};
