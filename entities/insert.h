// A reference to a named block of elements, as a DXF block insertion gives it. The
// exchange reader keeps inserts only while it reads a file and replaces each by the
// block's elements before anything is stored, so an insert draws nothing, never moves
// and is never archived.
#pragma once

#include "entities/entity.h"
#include "platform/cstring.h"

class EInsert : public entity {
  DECLARE_DYNAMIC(EInsert)

 public:
  EInsert();
  EInsert(const EInsert& other);
  EInsert& operator=(const EInsert& other);
  ~EInsert() override;

  entity* Clone() const override;
  double DistanceTo(point2d const& p) const override;
  point2d GetEndPt() override { return m_InsertPt; }
  char GetNativeData(CString& out) const override;
  void GetPoly(CPoly& poly, bool flag) const override;
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  void Rotate(angle& a, unsigned mode) override;
  void SetEndPt(point2d const& p) override;
  void SetStartPt(point2d const& p) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;

  // The block insertion's values, filled by the reader.
  CString m_BlockName;
  point2d m_InsertPt;
  point2d m_Spacing;   // column and row spacing
  int m_nColumns = 1;
  int m_nRows = 1;
  double m_XScale = 1.0;
  double m_YScale = 1.0;
  double m_Rotation = 0.0;  // radians
};
