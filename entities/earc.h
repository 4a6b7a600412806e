// The arc element: a circular arc or a full circle of a pattern piece. It may carry a
// seam allowance (SeamArc), notches and button rows, divides itself at the slicer's
// vertical cut and draws itself even when its circle lies far outside the device range.
// The element's closed flag marks a full circle.
#pragma once

#include "entities/entity.h"
#include "geometry/arc.h"

class SeamArc;

class EArc : public entity, public arc {
  DECLARE_SERIAL(EArc)

 public:
  enum { TYPE_ARC = 4 };

  EArc();
  // A full circle: the closed flag is set.
  EArc(point2d const& centre, double const& radius);
  EArc(point2d const& centre, double radius, double a1, double a2);
  EArc(point2d const& p1, point2d const& p2, double bulge);
  EArc(point2d const& p1, point2d const& p2, point2d const& p3, int flag);
  explicit EArc(CPoly const& poly);
  explicit EArc(arc const& a);
  EArc(const EArc& other);
  EArc& operator=(const EArc& other);
  ~EArc() override;

  void Serialize(CArchive& ar) override;
  // What a load refuses, and why: the sweep turns more than a full circle, or a value
  // lies beyond what the geometry measures. Readers of other files check their arcs
  // with it too, so that nothing saved is refused when it is opened again.
  static constexpr const char* kTurnsTooFar = "an arc turns more than a full circle";
  static constexpr const char* kOutOfRange = "an arc's centre, radius or direction is out of range";
  static const char* Refusal(double cx, double cy, double r, double vx, double vy, double rads, double cosine,
                             double sine);
  // The same of this arc as it stands (null when a save of it opens again).
  const char* Refusal() const;

  bool BreakAtPoint(point2d const& p, entity*& out) override;
  int CanClose() const override { return 1; }
  int CanHaveSeam() const override { return 1; }
  entity* Clone() const override;
  void CreateSeam(double const& width, unsigned short flags) override;
  entity* CreateSeamEntity() const override;
  double DistanceTo(point2d const& p) const override { return arc::DistanceTo(p); }
  int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const override;
  // Overrides the element's and the arc's slot alike.
  int ExtendTo(point2d const* p, int mode) override;
  void GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                          double last) const override;
  point2d GetCenterPt() override { return Centroid(); }
  void GetDistanceFromStart(point2d const& p, double& out) const override;
  void GetEndLine(line& out) override;
  point2d GetEndPt() override { return arc::GetEndPt(); }
  double GetLength() const override { return Length(); }
  point2d GetMidPt() override { return arc::GetMidPt(); }
  point2d GetMidPt() const override { return arc::GetMidPt(); }
  char GetNativeData(CString& out) const override;
  void GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                         point2d& normal) const override;
  void GetSeamInterconnects(CEntityList& list) override;
  void GetTangentPts(entity* other, CPoly* out) override;
  void GetPoly(CPoly& poly, bool outside) const override;
  entity* GetSeamEntities(CEntityList& list) const override;
  int GetSize() const override { return 2; }
  int GetSnapBound() const override { return 11; }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  void GetStartLine(line& out) override;
  point2d GetStartPt() override { return arc::GetStartPt(); }
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  int InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const override;
  int Intersect(entity const* other, int mode, CPoly& out) const override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  entity* Offset(double const& d) const override;
  point2d PointAtFrac(double const& f) override { return arc::PointAtFrac(f); }
  void Reverse() override;
  void Rotate(angle& a, unsigned mode) override;
  void SetClosed(bool closed) override;
  void SetEndPt(point2d const& p) override;
  void SetStartPt(point2d const& p) override;
  void ShowSeam(ColorDC& dc) override;
  using entity::ShowSeam;
  void Show(ColorDC& dc, bool showControl) override;
  void FitShow(ColorDC& dc, bool showControl) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;

  // Draws a through the context's transform; 1 when something was drawn (a polyline
  // far outside the device range counts only when visible).
  static int Display(arc const* a, ColorDC& dc);
  // The arc tool's offset and fillet radius from the profile; once at start-up.
  static void ReadDefaults();

  // The seam outline as the arc kind it always is here; null without one.
  SeamArc* GetSeamArc() const;

 private:
  void InvalidateSeam();
  // Brings the closed flag (and the outline's closed bit) in line with the geometry
  // after an operation that may open or close the arc.
  void SyncClosed();
};
