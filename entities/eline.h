// The straight element of a pattern piece: an outline or interior segment that may
// carry a seam allowance, notches and button rows. The same class serves as the
// piece's symmetry line and as the measuring line, told apart by the type code.
#pragma once

#include "entities/entity.h"
#include "geometry/line.h"

class SeamLine;

class ELine : public entity, public line {
  DECLARE_SERIAL(ELine)

 public:
  // Type codes of the line kinds.
  enum { TYPE_LINE = 3, TYPE_SYMMETRY = 12, TYPE_MEASURE = 13 };

  ELine();
  ELine(point2d const& a, point2d const& b);
  explicit ELine(line const& l);
  ELine(const ELine& other);
  ELine& operator=(const ELine& other);
  ~ELine() override;

  void Serialize(CArchive& ar) override;

  bool BreakAtPoint(point2d const& p, entity*& out) override;
  int CanHaveSeam() const override { return 1; }
  entity* Clone() const override;
  void CreateSeam(double const& width, unsigned short flags) override;
  entity* CreateSeamEntity() const override;
  double DistanceTo(point2d const& p) const override;
  int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const override;
  // Overrides the element's and the line's slot alike.
  int ExtendTo(point2d const* p, int mode) override;
  void GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                          double last) const override;
  point2d GetCenterPt() override { return Center(); }
  void GetDistanceFromStart(point2d const& p, double& out) const override;
  void GetEndLine(line& out) override;
  point2d GetEndPt() override { return end; }
  double GetLength() const override { return Length(); }
  point2d GetMidPt() override { return line::GetMidPt(); }
  point2d GetMidPt() const override { return line::GetMidPt(); }
  char GetNativeData(CString& out) const override;
  void GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                         point2d& normal) const override;
  void GetPerpPts(entity* other, CPoly* out) override;
  void GetSeamInterconnects(CEntityList& list) override;
  void GetPoly(CPoly& poly, bool flag) const override;
  int GetSize() const override { return 2; }
  int GetSnapBound() const override { return 2; }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  void GetStartLine(line& out) override;
  point2d GetStartPt() override { return start; }
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  int InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const override;
  int Intersect(entity const* other, int mode, CPoly& out) const override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  entity* Offset(double const& d) const override;
  point2d PointAtFrac(double const& f) override { return line::PointAtFrac(f); }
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

  void MakeMeasLine(bool on) { m_nEntType = on ? TYPE_MEASURE : TYPE_LINE; }
  void MakeSymLine(bool on) { m_nEntType = on ? TYPE_SYMMETRY : TYPE_LINE; }
  bool IsSymLine() const { return m_nEntType == TYPE_SYMMETRY; }
  bool IsMeasLine() const { return m_nEntType == TYPE_MEASURE; }

  // Stretches the line through its two points across the box lo-hi.
  void FitInRect(point2d const& lo, point2d const& hi);

  // The seam outline as the line kind it always is here; null without one.
  SeamLine* GetSeamLine() const;

 private:
  void InvalidateSeam();
};
