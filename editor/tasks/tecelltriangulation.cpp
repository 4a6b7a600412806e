#include "editor/tasks/tecelltriangulation.h"

#include <cmath>

#include "controls/celldlgs.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/geomdefs.h"

IMPLEMENT_DYNAMIC(TECellTriangulation, TETriangulate)

namespace {

// The point at length from 'from', along the way to 'to' turned by the angle
// (counter-clockwise for a positive angle).
point2d TurnedFrom(const point2d& from, const point2d& to, double length, double turn) {
  point2d v = (to - from).PointAtDistance(length);
  v.Rotate(std::cos(turn), std::sin(turn));
  return from + v;
}

}  // namespace

void TECellTriangulation::Corners(const point2d& s, const point2d& e, const double* len, point2d& q1,
                                  point2d& q2) {
  using Side = CTriCellDlg::Side;
  const double left = len[Side::LEFT], top = len[Side::TOP], right = len[Side::RIGHT];
  const double bottom = len[Side::BOTTOM], up = len[Side::UPHILL], down = len[Side::DOWNHILL];
  // S, E, Q1: angles at S, Q1, E.
  double s1 = 0, q11 = 0, e1 = 0;
  Triangle(down, left, bottom, &s1, &q11, &e1);
  // E, Q1, Q2: angles at Q2, E, Q1.
  double q22 = 0, e2 = 0, q12 = 0;
  Triangle(down, right, top, &q22, &e2, &q12);
  // S, E, Q2: angles at Q2, S, E.
  double q23 = 0, s3 = 0, e3 = 0;
  Triangle(left, top, up, &q23, &s3, &e3);
  // S, Q1, Q2: angles at Q2, S, Q1.
  double q24 = 0, s4 = 0, q14 = 0;
  Triangle(bottom, right, up, &q24, &s4, &q14);

  // Right of the way s to e: turned counter-clockwise seen from e, clockwise from s;
  // the second place of each corner through the angle at the far side of the other.
  q1 = (TurnedFrom(e, s, down, e1) + TurnedFrom(e, s, down, e3 - e2) + TurnedFrom(s, e, bottom, -s1)) *
       0.3333333333333333;
  q2 = (TurnedFrom(s, e, up, -s3) + TurnedFrom(s, e, up, s4 - s1) + TurnedFrom(e, s, top, e3)) *
       0.3333333333333333;
}

bool TECellTriangulation::BuildLines(entity* base, CEntityList& lines) {
  CTriCellDlg dlg(nullptr, base);
  if (dlg.DoModal() != IDOK) return false;
  point2d s, e;
  BaseEnds(base, dlg.m_Lengths[CTriCellDlg::LEFT], lines, s, e);
  point2d q1, q2;
  Corners(s, e, dlg.m_Lengths, q1, q2);
  lines.AddTail(new ELine(q2, e));
  lines.AddTail(new ELine(s, q1));
  lines.AddTail(new ELine(q1, q2));
  for (ELine* diagonal : {new ELine(s, q2), new ELine(e, q1)}) {
    diagonal->SetPlotType(BASE_PLOT_TYPE, false);
    lines.AddTail(diagonal);
  }
  return true;
}
