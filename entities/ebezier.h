// The free-curve element of a pattern piece: a piecewise cubic Bezier curve whose
// nodes and handle ends the editor drags one by one. It is never closed, may carry a
// seam allowance (SeamBez), notches and button rows, and keeps the curve's flattened
// length cached, as every measurement along it and its flattening density rely on it.
#pragma once

#include "entities/entity.h"
#include "geometry/bezier.h"

class CPointArray;
class SeamBez;

class EBezier : public entity {
  DECLARE_SERIAL(EBezier)

 public:
  enum { TYPE_BEZIER = 6 };
  // What a hit addresses at its node; a hit code is the vector code times 4096 plus
  // the node index.
  enum VectorCode {
    VEC_POINT = 0,    // the node point
    VEC_V0 = 1,       // the node's V0 handle end
    VEC_V1 = 2,       // the node's V1 handle end
    VEC_PREV_V1 = 3,  // the previous node's V1 handle end
    VEC_NEXT_V0 = 4   // the next node's V0 handle end
  };

  EBezier();
  explicit EBezier(CBezier const& curve);
  // A two-node curve fitted to the source element's shape.
  explicit EBezier(entity const* source);
  // A small starter curve at a; b is not used.
  EBezier(point2d const& a, point2d const& b);
  EBezier(const EBezier& other);
  EBezier& operator=(const EBezier& other);
  ~EBezier() override;

  void Serialize(CArchive& ar) override;

  bool BreakAtPoint(point2d const& p, entity*& out) override;
  int CanClose() const override { return 0; }
  int CanHaveSeam() const override { return 1; }
  entity* Clone() const override;
  void CreateSeam(double const& width, unsigned short flags) override;
  entity* CreateSeamEntity() const override;
  double DistanceTo(point2d const& p) const override;
  int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const override;
  int ExtendTo(point2d const* p, int mode) override;
  void GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                          double last) const override;
  point2d GetCenterPt() override;
  void GetDistanceFromStart(point2d const& p, double& out) const override;
  void GetEndLine(line& out) override;
  point2d GetEndPt() override;
  int GetHitCode() const override;
  double GetLength() const override { return m_Bezier.Length(); }
  point2d GetMidPt() override;
  char GetNativeData(CString& out) const override;
  void GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                         point2d& normal) const override;
  void GetSeamInterconnects(CEntityList& list) override;
  void GetPoly(CPoly& poly, bool outside) const override;
  int GetSize() const override { return m_Bezier.GetSize(); }
  int GetSnapBound() const override { return m_Bezier.GetUpperBound(); }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  void GetStartLine(line& out) override;
  point2d GetStartPt() override;
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  int InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const override;
  int Intersect(entity const* other, int mode, CPoly& out) const override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  entity* Offset(double const& d) const override;
  point2d PointAtFrac(double const& f) override { return m_Bezier.PointAtFrac(f); }
  void Reverse() override;
  void Rotate(angle& a, unsigned mode) override;
  void SetClosed(bool) override {}
  void SetEndPt(point2d const& p) override;
  int SetHitCode(int code) override;
  void SetStartPt(point2d const& p) override;
  void ShowSeam(ColorDC& dc) override;
  using entity::ShowSeam;
  void Show(ColorDC& dc, bool showControl) override;
  void FitShow(ColorDC& dc, bool showControl) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;

  // The line from node i's V0 handle end to its V1 handle end.
  virtual line GetHandleAsLine(int i) const;
  // boundary: the pattern's perimeter, always a POLYLINE on layer 1.
  virtual void WriteDXFEx(CStdioFile& file, tfm2d const& tfm, bool layered,
                          bool boundary) const;

  // Replaces nothing: appends a two-node curve fitted to the source's shape.
  void Fit(entity const* source);
  // Inserts a node on the curve nearest p without changing its shape; the new node's
  // index, -1 when the curve has no segment.
  int FitIn(point2d const& p);
  void FitIn(point2d const& p, int& index, point2d& at);
  // Cuts at node i, which both parts keep; the part from node i on, or null when i
  // is not an inner node.
  EBezier* Split(int i);
  int ClosestSeg(point2d const& p) const { return m_Bezier.ClosestSeg(p); }
  bool DeleteAtX(int i);
  void RemoveAt(int start, int count = 1);
  point2d GetAt(int i) const { return m_Bezier[i].point; }
  bezpoint GetBezPt(int i) const { return m_Bezier[i]; }
  int GetUpperBound() const { return m_Bezier.GetUpperBound(); }
  // The node a drag rectangle (device units) marks as a corner, or -1; it becomes the
  // current node.
  int FindCornerInRect(CRect& rect, tfm2d const& tfm);
  // 1 for node i's V0 handle end, 2 for its V1 handle end under point, else 0.
  int HitVector(int i, tagPOINT point, tfm2d const& tfm) const;
  void InitEmpty();
  int CurHitHandle() const { return m_CurHit.node; }
  int CurHitVector() const { return m_CurHit.vector; }
  // The pending hit (what Move works on) becomes the current one.
  void SetPreHitCode() { m_CurHit = m_PreHit; }
  void SetVectorHitCode(int v);
  // Bends the current node's segment by lengthening its two inner handles.
  void MoveShape(point2d const& delta);
  // The node points in device units.
  void P2P(tfm2d const& tfm, CPointArray& out) const;
  void ShowVectors(ColorDC& dc);
  void ShowVectorLine(ColorDC& dc, line& l);

  const CBezier& GetCurve() const { return m_Bezier; }
  // Replaces the nodes; the length is recomputed and the outline marked.
  void SetNodes(const CBezier& curve);
  // The seam outline as the Bezier kind it always is here; null without one.
  SeamBez* GetSeamBez() const;

 private:
  // A node index (12 bits, -1 for none) and a vector code (4 bits), both signed, as
  // the hit code packs them.
  struct HitWord {
    int node = -1;
    int vector = 0;
  };
  static HitWord Unpack(int code);

  // Recomputes the cached length from the nodes alone (see ebezier.cpp).
  void ComputeLength();
  // A change of shape: the length recomputed and the outline marked.
  void ShapeChanged();
  void InvalidateSeam();
  // The curve flattened at 0.001 inch.
  void ConvertToPoly(CPoly& poly) const;

  HitWord m_CurHit;
  CBezier m_Bezier;
  HitWord m_PreHit;
};
