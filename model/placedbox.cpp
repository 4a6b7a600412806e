/*
 * Grows one box around all listed patterns, measuring each as its rotation leaves it.
 */
#include "model/placedbox.h"

#include <memory>

#include "entities/entitylist.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/patternlist.h"

void PlacedMinMaxPts(const PatternList& patterns, point2d& min, point2d& max) {
  min = point2d(1000.0, 1000.0);
  max = point2d(-1000.0, -1000.0);
  for (POSITION pos = patterns.GetHeadPosition(); pos;) {
    const EPattern* p = patterns.GetNextPattern(pos);
    point2d a, b;
    if (p->GetRotation().rads == 0.0) {
      p->MinMaxPts(a, b);
    } else {
      // A clone is turned so the listed pattern keeps its own geometry. Turning the outline by 90
      // degrees makes a 4 by 2 box measure 2 by 4.
      std::unique_ptr<EPattern> turned(p->Clone());
      tfm2d t(p->GetRotation(), 0.0, 0.0, 1.0, 1.0);
      turned->GetEntList().XForm(t, 1, 0);
      turned->MinMaxPts(a, b);
    }
    for (const point2d& c : {a, b}) {
      if (c.x < min.x) min.x = c.x;
      if (c.y < min.y) min.y = c.y;
      if (c.x > max.x) max.x = c.x;
      if (c.y > max.y) max.y = c.y;
    }
  }
}
