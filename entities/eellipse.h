// The whole-ellipse element of a pattern piece: an ellipse (centre, two semi-axes,
// rotation, direction of travel) with the common element data. It is edited through
// its centre and two axis handles and carries a seam allowance, the ellipse offset by
// the seam width.
#pragma once

#include "entities/entity.h"
#include "geometry/ellipse.h"

class SeamEllipse;

class EEllipse : public entity, public ellipse {
  DECLARE_SERIAL(EEllipse)

 public:
  enum { TYPE_ELLIPSE = 8 };
  // Hit codes of the handles.
  enum { HIT_CENTER = 0, HIT_AXIS1 = 1, HIT_AXIS2 = 2 };

  EEllipse();
  EEllipse(point2d const& centre, double const& r1, double const& r2, double const& rot,
           int const& direction);
  explicit EEllipse(ellipse const& e);
  EEllipse(const EEllipse& other);
  EEllipse& operator=(const EEllipse& other);
  ~EEllipse() override;

  void Serialize(CArchive& ar) override;

  int CanClose() const override { return 0; }
  int CanHaveSeam() const override { return 1; }
  entity* Clone() const override;
  void CreateSeam(double const& width, unsigned short flags) override;
  entity* CreateSeamEntity() const override;
  double DistanceTo(point2d const& p) const override { return ellipse::DistanceTo(p); }
  int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const override;
  void GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                          double last) const override;
  point2d GetCenterPt() override { return center; }
  void GetDistanceFromStart(point2d const& p, double& out) const override;
  point2d GetEndPt() override { return ellipse::GetStartPt(); }
  double GetLength() const override { return Length(); }
  char GetNativeData(CString& out) const override;
  void GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                         point2d& normal) const override;
  void GetPoly(CPoly& poly, bool flag) const override;
  int GetSize() const override { return 2; }
  int GetSnapBound() const override { return 4; }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  point2d GetStartPt() override { return ellipse::GetStartPt(); }
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  int Intersect(entity const* other, int mode, CPoly& out) const override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  void Reverse() override;
  void Rotate(angle& a, unsigned mode) override;
  void SetEndPt(point2d const& p) override;
  void SetStartPt(point2d const& p) override;
  void ShowSeam(ColorDC& dc) override;
  using entity::ShowSeam;
  void Show(ColorDC& dc, bool full) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;

  // The ellipse's own slot: an ellipse has no end to extend.
  int ExtendTo(point2d const* p) override;
  using entity::ExtendTo;

  // The seam outline as the ellipse kind it always is here; null without one.
  SeamEllipse* GetSeamEllipse() const;

 private:
  void InvalidateSeam();
};
