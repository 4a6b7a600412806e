// A circular arc: a circle with a start vector (centre to start point, kept at the
// radius's length) and a signed sweep, positive counter-clockwise. An arc whose sweep
// is within 1e-5 of a full turn is closed; there is no separate full-circle flag.
#pragma once

#include "geometry/angle.h"
#include "geometry/circle.h"
#include "geometry/geomdefs.h"
#include "geometry/point2d.h"

class CPointArray;
class CPoly;
class line;
class rectangle;
class tfm2d;

class arc : public circle {
 public:
  static constexpr double MIN_BULGE = 1e-5;
  static constexpr double CLOSEDARC = GEOM_2PI;
  static double DEF_RADIUS;  // user setting: radius of a new arc, the fillet radius
  static double DEF_OFFSET;  // user setting: the arc offset

  point2d startVect;
  angle sweep;

  arc();
  explicit arc(const circle& c);
  arc(const point2d& centre, double r);
  arc(const arc& a);
  // The counter-clockwise span from a1 to a2, clockwise when a2 is negative.
  arc(const point2d& centre, double r, double a1, double a2);
  // flag non-zero: through the three points; flag 0: from p1 to p3 with p2 giving the
  // height, or the closed arc on the diameter p1-p2 when p1 equals p3.
  arc(const point2d& p1, const point2d& p2, const point2d& p3, int flag);
  arc(const point2d& p1, const point2d& p2, double bulge);
  // Fitted to a polyline from its first to its last point.
  explicit arc(const CPoly& poly);
  ~arc() override = default;
  arc& operator=(const arc& a) = default;

  // Moves the end (which 1) or the start to p, opening a closed arc; refused with a
  // beep when p comes within 0.1 of the other end: 1 when moved, 0 when refused.
  int ExtendTo(const point2d* p, int which) override;
  using circle::Intersect;
  int Intersect(const CPoly* poly, int mode, CPoly& out) const override;
  int Intersect(const line* l, int mode, CPoly& out) const override;
  virtual point2d GetMidPt() const;
  virtual int Intersect(const arc* a, int mode, CPoly& out) const;

  point2d GetStartPt() const { return center + startVect; }
  point2d GetEndPt() const;
  point2d GetStartVect() const { return startVect; }
  // The rotated start vector, even for a closed arc.
  point2d GetEndVect() const;
  double GetStartRads() const;
  double GetEndRads() const { return GetStartRads() + sweep.rads; }
  double GetSweepRads() const { return sweep.rads; }
  double GetStartDeg() const { return GetStartRads() * RAD_TO_DEG; }
  double GetEndDeg() const { return GetEndRads() * RAD_TO_DEG; }
  double GetSweepDegrees() const { return sweep.rads * RAD_TO_DEG; }
  // Both in [-pi, pi], in counter-clockwise order whatever the arc's direction.
  void GetCCWAngles(double& a, double& b) const;
  int IsClockwise() const { return sweep.rads < 0; }
  int IsClose() const;
  double Length() const;
  double GetBulge() const;
  point2d PointAtFrac(double t) const;
  // Centre of the bounding box, not of the circle.
  point2d Centroid() const;
  double DistanceTo(const point2d& p) const;
  // Within 0.002 of the radius and inside the sweep.
  int PointIsOnArc(const point2d& p) const;
  // Angle of p from the start, measured in the arc's direction.
  double GetRelativeRads(const point2d& p) const;
  void MinMaxPts(point2d& min, point2d& max) const;

  void SetArcRadius(double r);
  void SetStartVect(const point2d& v);
  void SetStartPt(const point2d& p);
  // A sweep of exactly 0 means a half circle.
  void SetSweep(double s);
  // Keeps the start and the direction; p at the start closes the arc.
  void SetEndPt(const point2d& p);
  void SetEndVect(const point2d& v);
  // Keeps the end.
  void MoveStartPt(const point2d& p);
  void Reverse();
  // Keeps both end points and takes the complementary arc when the direction changes.
  void SetClockwise(int cw);
  void SetClose(int close);
  void SetCCWAngles(double a1, double a2, int cw);
  void Set3Points(const point2d& p1, const point2d& p2, const point2d& p3);
  // The bulge is tan(sweep / 4): positive counter-clockwise, 1 for a half circle.
  void SetBulge(double b, const point2d& p1, const point2d& p2);
  // A positive height (middle left of p1->p2) gives a clockwise arc.
  void SetHeight(double h, const point2d& p1, const point2d& p2);
  // Keeps |b| at least MIN_BULGE (scaled by the chord); 1 when b was changed.
  static int CheckBulge(double& b, double chord);
  void MovePtBulge(const point2d& v, int which);
  void BreakAtPt(arc& other, const point2d& p);
  void BreakCircle(arc& other, const point2d& p1, const point2d& p2);
  // The offset to the right of the direction of travel.
  void Expand(arc& out, double d, int a, int b) const;
  // Rounds the corner p1-corner-p3 with this arc's radius; 0 when it cannot.
  int Fillet(const point2d& p1, const point2d& corner, const point2d& p3);
  // Each moves the meeting ends to where the shapes cross; 0 when they do not meet.
  int JoinLineTo(line& l);
  int JoinToLine(line& l);
  int JoinToArc(arc& other);
  // keepSweep false rebuilds the arc through its mapped start, middle and end, so a
  // mirroring transform reverses its direction.
  void XForm(const tfm2d& t, bool keepSweep);

  void GetPoly(CPoly& poly) const;
  void GenOutsidePoly(CPoly& poly) const;
  void GetiPoly(CPointArray& pts, const tfm2d& t) const;

 private:
  point2d Turned(double rads) const;
  void FitToPoly(const CPoly& poly);
  int NearEnds(const point2d& p) const;
};
