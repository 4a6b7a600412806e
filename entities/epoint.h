// The point element: a plot or drill mark drawn as a small cross of a given size and
// angle, with a two-character name; and the grab handle, a point that stands for one
// handle of another element (the outline text's corners and sides).
#pragma once

#include "entities/entity.h"
#include "geometry/point2d.h"
#include "platform/cstring.h"

class EPoint : public entity {
  DECLARE_SERIAL(EPoint)

 public:
  enum { TYPE_POINT = 0 };
  // Defaults of every new point, kept in the profile (ReadDefaults, SetDefaults).
  static double DEF_SIZE;
  static double DEF_ANGLE;  // radians
  static char DEF_CHARS[2];
  // The range dragging the size handle keeps to.
  static double MIN_SIZE;
  static double MAX_SIZE;

  EPoint();
  EPoint(double x, double y);
  explicit EPoint(point2d const& p);
  EPoint(const EPoint& other);
  EPoint& operator=(const EPoint& other);
  ~EPoint() override;

  void Serialize(CArchive& ar) override;

  int CanClose() const override { return 0; }
  int CanHaveSeam() const override { return 0; }
  entity* Clone() const override;
  double DistanceTo(point2d const& p) const override;
  int Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const override;
  int ExtendTo(point2d const* p, int mode) override;
  point2d GetCenterPt() override { return m_Pt; }
  point2d GetEndPt() override { return ArmEnd(); }
  double GetLength() const override { return 2.0 * m_dHalfSize; }
  char GetNativeData(CString& out) const override;
  void GetPoly(CPoly& poly, bool flag) const override;
  int GetSize() const override { return 1; }
  int GetSnapBound() const override { return 1; }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  point2d GetStartPt() override { return m_Pt; }
  void HFlip(double const& y, unsigned mode) override;
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  int Intersect(entity const* other, int mode, CPoly& out) const override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  point2d PointAtFrac(double const& f) override;
  void Rotate(angle& a, unsigned mode) override;
  void SetEndPt(point2d const& p) override { m_Pt = p; }
  void SetStartPt(point2d const& p) override { m_Pt = p; }
  void Show(ColorDC& dc, bool showControl) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  void WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const override;
  void XForm(tfm2d& tfm, unsigned mode) override;
  // The marker angle, radians.
  virtual double GetRads() const { return m_dRads; }

  // size is the whole marker size; no limits are applied.
  void SetSize(double size) { m_dHalfSize = size * 0.5; }
  double GetHalfSize() const { return m_dHalfSize; }
  double GetDegrees() const;
  void SetDegrees(double degrees);
  // The height the name is written with.
  double GetTextHight() const { return m_dHalfSize * 0.9; }
  // The two strokes of the cross: along the marker angle, then across it.
  void MakeCross(line& first, line& second) const;

  point2d const& GetPosition() const { return m_Pt; }
  void SetPosition(point2d const& p) { m_Pt = p; }
  // The name's two characters as stored (a zero character is shown as a blank).
  char GetNameChar(int i) const { return m_Name[i & 1]; }
  // The name as shown: two characters, zeros as blanks.
  CString GetName() const;
  // The first two characters of name; missing ones become zero characters.
  void SetName(CString const& name);

  static void ReadDefaults();
  static void SetDefaults(double size, double degrees, CString const& name);

 protected:
  point2d ArmEnd() const;

  point2d m_Pt;
  char m_Name[2] = {' ', ' '};
  double m_dHalfSize = 0.25;
  double m_dRads = 0.0;

 private:
  void InitDefaults();
};

// A point that marks one handle of its owner (0 to 7; the owner gives the meaning).
// Always drawn in the reference colour, as a handle square while selected.
class CHandle : public EPoint {
  DECLARE_SERIAL(CHandle)

 public:
  enum { TYPE_HANDLE = 15 };

  CHandle();
  CHandle(double const& x, double const& y, unsigned type);
  CHandle(point2d const& p, unsigned type);
  CHandle(const CHandle& other);
  CHandle& operator=(const CHandle& other);

  void Serialize(CArchive& ar) override;
  entity* Clone() const override;
  // A handle keeps the reference plot type.
  void SetPlotType(unsigned type, bool notify) override;
  void Show(ColorDC& dc, bool showControl) override;

  // Types of 8 and above become 1.
  void SetHandleType(unsigned t) { m_nHandleType = t < 8 ? t : 1; }
  unsigned GetHandleType() const { return m_nHandleType; }
  // 1 when p is within 4 join tolerances (times scale) of the handle on both axes.
  int HitTest(point2d p, double scale) const;
  point2d GetHandlePt() const { return m_Pt; }

 private:
  unsigned m_nHandleType = 0;
};
