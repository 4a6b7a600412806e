// Interpolating cubic spline through the points of a CPoly, and the curve deviation
// tolerances the whole system flattens its curves with.
#pragma once

class CSplinePoly {
 public:
  // Process-wide chord deviations in inches, loaded once at start-up.
  static double CURV_DEV_DSP;    // display
  static double CURV_DEV_CVT;    // conversion to polylines
  static double CURV_DEV_PERIM;  // perimeters and seam outlines
};
