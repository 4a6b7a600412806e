// Piecewise cubic Bezier curve: nodes on the curve, each with two handles relative
// to it. Segment i runs from node i (with its outgoing handle V1) to node i+1 (with
// its incoming handle V0). The curve keeps its flattened length cached.
#pragma once

#include "geometry/angle.h"
#include "geometry/line.h"
#include "geometry/point2d.h"
#include "platform/object.h"
#include "platform/types.h"

class CArchive;
class CPoly;

// A node of a Bezier curve. Handles are never the zero vector, so every segment
// keeps a tangent direction at both ends.
class bezpoint {
 public:
  enum { CORNER = 0, SMOOTH = 1, SYMMETRIC = 2 };

  point2d point;
  WORD type = SYMMETRIC;
  point2d V0;  // toward the previous node
  point2d V1;  // toward the next node

  bezpoint() : point(0, 0), V0(-1, 0), V1(1, 0) {}
  bezpoint(const point2d& p, BYTE t) : point(p), type(t), V0(-0.001, 0), V1(0.001, 0) {}
  bezpoint(const point2d& p, const point2d& v0, const point2d& v1) { Set(p, v0, v1); }
  bezpoint(const point2d& p, const point2d& v0, double len) { Set(p, v0, len); }
  bezpoint(const point2d& p, double len, double rads) { Set(p, len, rads); }
  bezpoint(const bezpoint&) = default;
  bezpoint& operator=(const bezpoint&) = default;

  // Corner: both handles given.
  void Set(const point2d& p, const point2d& v0, const point2d& v1);
  // Smooth: V1 opposite to V0, of its own length.
  void Set(const point2d& p, const point2d& v0, double len);
  // Symmetric: V0 at the angle, V1 its mirror through the point.
  void Set(const point2d& p, double len, double rads);

  WORD GetType() const { return type; }
  void SetType(WORD t) { type = t; }
  const point2d& GetV0() const { return V0; }
  const point2d& GetV1() const { return V1; }
  point2d& GetV0() { return V0; }
  point2d& GetV1() { return V1; }
  void SetV0(const point2d& v);
  void SetV1(const point2d& v);

  // Absolute position of handle 0 or 1.
  point2d GetVectorPt(int h) const { return point + (h ? V1 : V0); }
  // Moves handle h's end to q; the other handle follows the node type.
  void SetVectorPt(int h, const point2d& q);
  // From V0 to V1, through the point when absolute.
  line GetLine(bool absolute) const;
  void Rotate(double c, double s);
  void Scale(double f, int h);
  // This node with its handles made collinear through the point, V1 taken from o.
  bezpoint AveragePoints(bezpoint o) const;
};

class CBezier : public CObject {
  DECLARE_SERIAL(CBezier)

 public:
  CBezier() = default;
  CBezier(const CBezier& o);
  CBezier& operator=(const CBezier& o);
  ~CBezier() override;

  void Serialize(CArchive& ar) override;
  // Moves the last node (end 1) or the first to q; refused with a beep, and 0, when
  // q comes within 0.1 of the other end.
  virtual int ExtendTo(const point2d* q, int end);

  int GetSize() const { return count_; }
  int GetUpperBound() const { return count_ - 1; }
  int GetGrowBy() const { return growBy_; }
  int GetAllocated() const { return capacity_; }
  bezpoint GetAt(int i) const { return nodes_[i]; }
  bezpoint operator[](int i) const { return nodes_[i]; }
  bezpoint& ElementAt(int i) { return nodes_[i]; }
  bezpoint& operator[](int i) { return nodes_[i]; }
  const bezpoint* GetData() const { return nodes_; }

  void SetAt(int i, const bezpoint& n);
  void SetAtGrow(int i, const bezpoint& n);
  int Add(const bezpoint& n);
  // Leaves the cached length alone; callers recompute it when done inserting.
  int InsertAt(int index, const bezpoint& n, int count = 1);
  void InsertAt(int index, const CBezier* other);
  void RemoveAt(int index, int count = 1);
  void RemoveAll();
  // New nodes are all zero (corner, zero handles). growBy -1 keeps the growth step.
  void SetSize(int newSize, int growBy = -1);
  void FreeExtra();

  void ComputeLength();
  double Length() const { return length_; }

  void Move(const point2d& v);
  void Rotate(const angle& a);
  // Runs the same curve backwards.
  void Reverse();
  void GetStartLine(line& l) const;
  void GetEndLine(line& l) const;

  point2d PointOnCurve(int seg, double t) const;
  // The point at that fraction of the length along the flattened curve.
  point2d PointAtFrac(double f) const;
  // Segment seg flattened within tol, without its end point.
  void GetSection(int seg, CPoly& poly, double tol) const;
  void GetPoly(CPoly& poly) const;
  // Every segment as GetSection flattens it, then the last node, appended to poly.
  void Flatten(CPoly& poly, double tol) const;
  // Encloses the curve on its right-hand side, for seam outlines.
  void GenOutsidePoly(CPoly& out) const;
  int NumBezPoints(int a, int b, double tol) const;
  double IncludedAngle(int a, int b) const;

  int ClosestSeg(const point2d& p) const;
  double DistanceTo(const point2d& p) const;
  // Not limited to [0, 1].
  double GetClosestTval(int seg, const point2d& p, double tol) const;
  // de Casteljau at t: the halves' inner control points and the split point.
  void SubdivideAt(int seg, double t, point2d& q1, point2d& r1, point2d& r2, point2d& q3, point2d& m) const;
  // Splits seg at t without changing the shape; inserts the new node when insert.
  point2d FitInAtX(int seg, double& t, bool insert);
  int FitIn(const point2d& p);
  void FitIn(const point2d& p, int& seg, point2d& at);
  // Puts n on the curve near its point, shaped for insertion after the result.
  int PtIndexPlace(bezpoint& n) const;
  // Removes node i, lengthening its neighbours' handles to keep the shape roughly.
  bool DeleteAtX(int i);

  // Appends a two-node curve leaving S along dirS and arriving at E along dirE.
  void Fit(const point2d& S, const point2d& dirS, const point2d& dirE, const point2d& E);
  // Scales the first segment's handles to follow the polygon; the final error.
  double FitBezierHandles(const CPoly& p, double tol);
  // Offset curves are built from flattened curves by the seam outlines instead.
  void Expand(CBezier& out, double dist, int flag) const;

 private:
  void Reallocate(int newCapacity);
  void RemoveNodes(int index, int count);
  // Nearest segment and its distance, searched as the distance queries want it.
  int Nearest(const point2d& p, double& dist) const;
  double SquaredError(const CPoly& p) const;

  bezpoint* nodes_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
  int growBy_ = 0;
  double length_ = 0.0;
};
