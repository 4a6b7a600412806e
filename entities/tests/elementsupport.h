// Elements the tests of the element kinds and of the model build alike: lines with and
// without seams, arcs given in degrees, and the notches along an element.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/notch.h"
#include "geometry/arc.h"
#include "geometry/tests/geomsupport.h"

namespace testsupport {

inline ELine* L(double x1, double y1, double x2, double y2) {
  return new ELine(point2d(x1, y1), point2d(x2, y2));
}

inline ELine* SeamedLine(double x1, double y1, double x2, double y2, double w = 0.25) {
  ELine* l = L(x1, y1, x2, y2);
  l->CreateSeam(w, 0);
  return l;
}

// An open arc from startDeg turning sweepDeg (negative: clockwise).
inline EArc Arc(point2d c, double r, double startDeg, double sweepDeg) {
  arc a(c, r);
  a.SetStartVect(Dir(startDeg));
  a.SetSweep(sweepDeg * M_PI / 180.0);
  return EArc(a);
}

inline ENotch* AddNotch(entity& e, double distance) {
  ENotch* n = new ENotch(distance, &e);
  e.GetDynEntList().AddTail(n);
  return n;
}

// Where e's notches stand, measured from its start, in the order of its list; each
// must name e as its owner.
inline std::vector<double> NotchDistances(entity* e) {
  std::vector<double> out;
  CDynamicEntityList& list = e->GetDynEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* n = dynamic_cast<ENotch*>(list.GetNextElement(pos));
    if (n) {
      EXPECT_EQ(n->GetOwner(), e);
      out.push_back(n->IsFromEnd() ? e->GetLength() - n->GetDistance() : n->GetDistance());
    }
  }
  return out;
}

}  // namespace testsupport
