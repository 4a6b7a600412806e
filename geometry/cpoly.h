// The point list of the geometry: an open polyline, or a closed polygon when its last
// point repeats its first (the closing point is always stored, never implied).
// Curves are flattened into one, outlines are built in one, and every intersection
// routine returns its points in one.
#pragma once

#include "geometry/angle.h"
#include "geometry/point2d.h"
#include "platform/carray.h"
#include "platform/object.h"

class CArchive;
class rectangle;
class arc;
class line;
class EPoint;
class EText;

class CPoly : public CArray<point2d> {
  DECLARE_SERIAL(CPoly)

 public:
  // Process-wide tolerances, loaded once at start-up by ReadDefaults.
  static double OPT_ERR;                    // point thinning, inches
  static double JOIN_TOL;                   // ends closer than this count as joined
  // Points closer than this to the one before are duplicates (DelDupes).
  static constexpr double DUPE_TOL = 0.01;
  static double TRUNCATE_AFTER_SEAMWIDTHS;  // offset-line extension, in offset distances

  CPoly() = default;
  CPoly(const CPoly& o);
  CPoly& operator=(const CPoly& o);
  ~CPoly() override;

  void Serialize(CArchive& ar) override;
  virtual int ExtendTo(const point2d* p, int end);
  // Intersections append to out without clearing it; mode 1 keeps only points on both
  // bounded shapes. The result is the largest crossing code met.
  // The text element's outline box, as a polygon.
  virtual int Intersect(const EText* t, int mode, CPoly& out) const;
  // The point element's two cross strokes, as lines; the codes of both or'ed.
  virtual int Intersect(const EPoint* p, int mode, CPoly& out) const;
  virtual int Intersect(const rectangle* r, int mode, CPoly& out) const;
  virtual int Intersect(const arc* a, int mode, CPoly& out) const;
  virtual int Intersect(const CPoly* p, int mode, CPoly& out) const;
  virtual int Intersect(const line* l, int mode, CPoly& out) const;

  static void ReadDefaults();

  using CArray<point2d>::InsertAt;
  // Overwrites from index on with src's points from start on; the count becomes
  // index + (src count - start). Joins a polyline whose first point replaces this
  // one's last when index is count - 1 and start is 0.
  void InsertAt(int index, const CPoly* src, int start);
  void SetEmpty(int growBy = -1) { SetSize(0, growBy); }
  void SetEnd(const point2d& p);
  bool SetClose(bool close);

  int IsClose() const;
  double Length() const;
  void MinMaxPts(point2d& min, point2d& max) const;
  // Signed, positive counter-clockwise with y up; an open list is measured as if closed.
  double CalcArea() const;
  // Centroid of the outline, not of the area.
  point2d Centroid() const;
  int ClosestHandle(const point2d& p) const;
  int ClosestSeg(const point2d& p) const;
  double DistanceTo(const point2d& p) const;
  void GetDistanceFromStart(const point2d& p, double& d) const;
  point2d PointAtFrac(double f) const;
  // Moves p onto the line of its nearest segment and returns that segment; callers
  // insert at the result + 1.
  int PtIndexPlace(point2d& p) const;
  // Even-odd rule; a point on the outline may go either way.
  int PtInPoly(const point2d* p) const;
  void GetStartLine(line& l) const;
  void GetEndLine(line& l) const;
  double GetMinimumRadius() const;
  // A bare polygon offers no notch placement.
  void GetNotchPlacement(double dist, bool fromEnd, point2d& pos, point2d& dir) const;

  void Move(const point2d& v);
  void Rotate(const angle& a);
  void Scale(double sx, double sy);
  void Reverse();
  void DelDupes();
  // DelDupes again until it removes nothing, so that no two neighbours are closer than
  // DUPE_TOL: what a load keeps, and what a later load keeps again unchanged.
  void DelDupesFully();
  int WeedPoints(double tol);
  // Cuts the loop made when the last segment crosses an earlier one; 1 when changed.
  // Without remove the count stays and the cut-off points move onto the crossing.
  int ClipEndCross(bool remove);
  // The offset outline at dist to the right of the direction of travel (a positive
  // dist grows a counter-clockwise polygon), its loops cut by ClipEndCross.
  void Expand(CPoly& out, double dist, int extendStart, int extendEnd, bool remove) const;
  int RemoveMinMax(const point2d& min, const point2d& max, int closed, int inside);
  void Shift(int k);

 private:
  void SwapPoints(CPoly& o);
};
