// The axis-parallel rectangle of a pattern piece: rectangular pieces and interior
// boxes. It is itself a rectangle (two opposite corners, not normalised) and carries
// a seam allowance; most measuring, dividing and output goes through its outline as a
// plain polyline.
#pragma once

#include "entities/entity.h"
#include "geometry/rectangle.h"

class SeamRect;

class ERect : public entity, public rectangle {
  DECLARE_SERIAL(ERect)

 public:
  enum { TYPE_RECT = 7 };

  ERect();
  ERect(point2d const& a, point2d const& b);
  explicit ERect(rectangle const& r);
  ERect(const ERect& other);
  ERect& operator=(const ERect& other);
  ~ERect() override;

  void Serialize(CArchive& ar) override;

  int CanClose() const override { return 0; }
  int CanHaveSeam() const override { return 1; }
  entity* Clone() const override;
  void CreateSeam(double const& width, unsigned short flags) override;
  entity* CreateSeamEntity() const override;
  double DistanceTo(point2d const& p) const override;
  int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const override;
  point2d GetCenterPt() override { return Center(); }
  point2d GetEndPt() override { return corner1; }
  double GetLength() const override { return Length(); }
  char GetNativeData(CString& out) const override;
  void GetPoly(CPoly& poly, bool flag) const override;
  int GetSize() const override { return 2; }
  int GetSnapBound() const override { return 4; }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  point2d GetStartPt() override { return corner1; }
  void HFlip(double const& y, unsigned mode) override;
  // A rectangle offers no handles.
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  int Intersect(entity const* other, int mode, CPoly& out) const override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  point2d PointAtFrac(double const& f) override;
  void Reverse() override;
  void Rotate(angle& a, unsigned mode) override;
  void SetEndPt(point2d const& p) override;
  void SetStartPt(point2d const& p) override;
  void ShowSeam(ColorDC& dc) override;
  using entity::ShowSeam;
  void Show(ColorDC& dc, bool showControl) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;
  // Added after XForm: a rectangle has no end to extend.
  virtual int ExtendTo(point2d const* p);
  using entity::ExtendTo;

  // The seam outline as the rectangle kind it always is here; null without one.
  SeamRect* GetSeamRect() const;

 private:
  // Hands the seam outline the current corners and marks it for a rebuild.
  void InvalidateSeam();
};
