// The polyline element: an ordered list of vertices drawn as straight segments or,
// with the curve flag, as a smooth spline through them. It is what digitized
// outlines, converted curves and pattern perimeters become; it may be closed (its
// last vertex then repeats its first) and carry a seam, notches and button rows.
//
// A curve keeps its spline and the points flattened from it as a cache. Every change
// of the vertices, the closed flag or the curve flag ends with Invalidate, which drops
// the cache and marks the seam outline; Validate rebuilds them for a deviation.
#pragma once

#include "entities/entity.h"
#include "geometry/cpoly.h"

class CSplinePoly;
class ELine;
class SeamPoly;

class EPoly : public entity {
  DECLARE_SERIAL(EPoly)

 public:
  enum { TYPE_POLY = 5 };

  EPoly();
  explicit EPoly(CPoly const& pts);
  explicit EPoly(ELine const& l);
  EPoly(const EPoly& other);
  EPoly& operator=(const EPoly& other);
  ~EPoly() override;

  void Serialize(CArchive& ar) override;

  bool BreakAtPoint(point2d const& p, entity*& out) override;
  int CanClose() const override { return 1; }
  int CanHaveSeam() const override { return 1; }
  entity* Clone() const override;
  void CreateSeam(double const& width, unsigned short flags) override;
  entity* CreateSeamEntity() const override;
  double DistanceTo(point2d const& p) const override;
  int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const override;
  int ExtendTo(point2d const* p, int mode) override;
  void GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                          double last) const override;
  point2d GetCenterPt() override { return m_Poly.Centroid(); }
  void GetDistanceFromStart(point2d const& p, double& out) const override;
  void GetEndLine(line& out) override;
  point2d GetEndPt() override;
  double GetLength() const override;
  point2d GetMidPt() override;
  char GetNativeData(CString& out) const override;
  void GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                         point2d& normal) const override;
  void GetPerpPts(entity* other, CPoly* out) override;
  void GetSeamInterconnects(CEntityList& list) override;
  void GetPoly(CPoly& poly, bool outside) const override;
  int GetSize() const override { return m_Poly.GetSize(); }
  int GetSnapBound() const override { return m_Poly.GetSize(); }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  void GetStartLine(line& out) override;
  point2d GetStartPt() override;
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  int Intersect(entity const* other, int mode, CPoly& out) const override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  entity* Offset(double const& d) const override;
  point2d PointAtFrac(double const& f) override { return m_Poly.PointAtFrac(f); }
  void Reverse() override;
  void Rotate(angle& a, unsigned mode) override;
  void SetClosed(bool closed) override;
  void SetEndPt(point2d const& p) override;
  void SetStartPt(point2d const& p) override;
  void ShowSeam(ColorDC& dc) override;
  using entity::ShowSeam;
  void Show(ColorDC& dc, bool showControl) override;
  void FitShow(ColorDC& dc, bool showControl) override { Show(dc, showControl); }
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;
  // boundary: the pattern's perimeter, always a POLYLINE on layer 1.
  virtual void WriteDXFEx(CStdioFile& file, tfm2d const& tfm, bool layered,
                          bool boundary) const;

  // Vertex operations; each but DelDupes ends with Invalidate.
  int Add(point2d const& p);
  void InsertAt(int i, point2d const& p, int n = 1);
  void RemoveAt(int i, int n = 1);
  // Ignored for an index outside the vertices.
  void SetAt(int i, point2d const& p);
  point2d GetAt(int i) const { return m_Poly[i]; }
  int GetUpperBound() const { return m_Poly.GetUpperBound(); }
  void DelDupes();
  void InitEmpty();
  void SetCurve(bool on);

  void Invalidate();
  void Validate(double const& dev);

  // The offset of the vertices (a curve: of its spline, one point per vertex).
  void Expand(CPoly& out, double const& d, int extendStart, int extendEnd);
  // The tangent line at end 0 (the start) or any other (the end). A curve's runs from
  // that end's vertex out of the curve; a straight one is the end segment itself.
  void EndPointTangent(int end, line& out);
  // A copy offset by d, running against this polyline's direction (right side for
  // positive d, left for negative); without a seam.
  EPoly* OffsetEPoly(double const& d, bool remove) const;
  // The vertex picked by a drag rectangle (device units), or -1.
  int FindCornerInRect(CRect& rect, tfm2d const& tfm);
  // Cuts at vertex i, which both parts keep; the second part, or null (then this
  // polyline is only opened).
  entity* Split(int i);

  // The vertices; callers that change them call Invalidate.
  CPoly& GetCPoly() { return m_Poly; }
  const CPoly& GetCPoly() const { return m_Poly; }
  // The spline points as last built by Validate; empty without a spline.
  const CPoly& GetSmoothPts() const { return m_SmoothPts; }
  bool HasSpline() const { return m_pSpline != nullptr; }
  // The seam outline as the polyline kind it always is here; null without one.
  SeamPoly* GetSeamPoly() const;

 private:
  // Curve flag set and more than 3 vertices: measured and drawn as a spline.
  bool AsCurve() const { return m_bCurve && m_Poly.GetSize() > 3; }
  void DropSpline();
  // Builds the cache at dev when none is there (callers that need a spline).
  void EnsureSpline(double dev);
  // The seam object built from another polyline's, or none.
  void CopySeamFrom(const EPoly& other);
  // The curve points of the vertices through a temporary spline at dev.
  void CurvePoints(CPoly& out, double dev) const;
  // The distance along the straight segments: segment index and point on it.
  int WalkSegments(double s, point2d& pos) const;

  CPoly m_Poly;
  CSplinePoly* m_pSpline = nullptr;  // reads m_Poly: dropped whenever it changes
  CPoly m_SmoothPts;
};
