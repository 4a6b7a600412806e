// Breaking a Gerber piece's polylines where the cut turns: slit notches at either end
// of a polyline and corners anywhere along it. Each break cuts the polyline at the
// point (both parts keep it), the part after it following in the element list.
#pragma once

#include "geometry/point2d.h"

class CEntityList;
class CPoly;
struct GerberNotchLimits;

namespace gerber {

// The angle between two directions in degrees, 0 to 180; NaN when either has no
// length, so that no limit takes it.
double AngleBetween(point2d const& u, point2d const& v);
// At inner point i: 180 degrees less the turn from the way in to the way out.
double CornerAngle(CPoly const& pts, int i);

// At the second or second-to-last point, where the corner angle and the outgoing
// segment both lie strictly inside the slit limits; the shortened part is looked at
// again.
void SlitPass(CEntityList& elements, GerberNotchLimits const& limits);
// At every inner point whose corner angle lies strictly inside the corner limits.
void CornerPass(CEntityList& elements, GerberNotchLimits const& limits);

}  // namespace gerber
