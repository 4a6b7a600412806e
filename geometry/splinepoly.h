// Interpolating cubic spline through the points of a CPoly, and the curve deviation
// tolerances the whole system flattens its curves with.
//
// x(s) and y(s) are cubic splines over the chord-length parameter s of the knots
// (the polygon's points); segment i runs from knot i to knot i+1. A spline is
// short-lived: it reads the polygon it was built on without copying it, so the
// polygon must stay alive and unchanged while the spline is used.
#pragma once

#include <vector>

#include "geometry/point2d.h"

class CPoly;
class line;

class CSplinePoly {
 public:
  // Process-wide chord deviations in inches, loaded once at start-up.
  static double CURV_DEV_DSP;    // display
  static double CURV_DEV_CVT;    // conversion to polylines
  static double CURV_DEV_PERIM;  // perimeters and seam outlines

  // A closed spline gives both ends one common slope. The deviation used when
  // generating curves is at least 0.001.
  CSplinePoly(const CPoly* poly, int closed, double tolerance);

  double GetTmax() const;
  double GetCurrentDeltamax() const { return deviation; }

  // At offset u into segment i; a segment of zero length gives (0, 0).
  point2d Splint(int i, double u) const;
  // At the global parameter t.
  point2d Splint(double t) const;
  point2d PointAtFracSeg(int i, double f) const;
  // d/ds of x (axis 1) or y (axis 0), with that coordinate's second derivatives c2.
  double Deriv(int i, double u, int axis, const double* c2) const;
  double Deriv2(int i, double u, const double* c2) const;
  // The slope dy/dx; i beyond the last segment means the end of the last segment.
  double Deriv(int i, double u) const;
  double Deriv(double t) const;
  // (dx/ds, dy/ds) at the global parameter t.
  point2d DerivPt(double t) const;
  // At most 50; straight pieces answer 50.
  double RadiusOfCurv(int i, double f) const;
  // At most 100.
  double MinimumRadius() const;
  double Length() const;

  void GenCurve(CPoly& out) const;
  // The box of GenCurve's points without making them, so the extent of a long,
  // finely flattened outline costs a few points a segment; false with no points.
  bool CurveMinMax(point2d& min, point2d& max) const;
  void GenEvenCurve(CPoly& out) const;
  // Encloses the curve on its right-hand side within CURV_DEV_PERIM.
  void GenOutsidePoly(CPoly& out) const;
  // seg (may be null) receives the segment the point lies on. Beyond the curve's
  // length: its end, on the last segment.
  point2d GetPointAtDistance(double d, int* seg) const;
  // One point per knot, moved d along the curve's right-hand normal.
  void Offset(CPoly& out, double d) const;
  // Moves p onto the curve; returns the polygon segment nearest p.
  int PtIndexPlace(point2d& p) const;
  // End 0: from the first knot into the curve; any other: from the last knot back
  // into it.
  point2d TangentEndPt(int end) const;
  int TangentLine(int i, line& out) const;
  // y on segment i where x(s) equals x, by Newton's method to within tol.
  double YatX(int i, double x, double tol) const;

  static void ReadDefaults();

 private:
  int Count() const;
  const point2d& Knot(int i) const;
  double Interval(int i) const { return parameters[i + 1] - parameters[i]; }
  // Solves the second derivatives of x (axis 1) or y (axis 0) into c2; clamped ends
  // take the given slope at both ends, natural ends a second derivative of 0.
  void GenCoeffs(int axis, bool clamped, std::vector<double>& c2, double slope);
  // The segment holding the global parameter t.
  int SegmentAt(double t) const;
  // Points per segment so that chords stay within the deviation.
  double SegmentDivisions(int i) const;
  // GenCurve's steps on segment i: at least 1, at most kMaxSegmentPoints.
  int CurveSteps(int i) const;

  const CPoly* polygon;
  int closed;
  double deviation;
  std::vector<double> parameters;
  std::vector<double> x2;  // second derivatives of x with respect to s
  std::vector<double> y2;
};
