// Construction guides of the pattern editor: temporary lines and circles drawn in XOR
// over the pattern, to which the cursor snaps and whose crossings with each other and
// with the pattern's elements become snap points.
//
// Guide lines are not infinite: each is the part of its line on the screen, bounded by
// the extent the editor view sets at every zoom or pan (guide::SetMinMax).
#pragma once

#include "geometry/angle.h"
#include "geometry/circle.h"
#include "geometry/line.h"
#include "geometry/point2d.h"
#include "platform/carray.h"

class ColorDC;
class CPointArray;
class CPoly;
class entity;
class tfm2d;

class guide {
 public:
  // Screen corners in drawing inches, shared by every guide.
  static point2d ScrMin;
  static point2d ScrMax;

  line segment;

  guide() = default;
  guide(const guide&) = default;
  guide& operator=(const guide&) = default;

  // a and b are the screen's top-left and bottom-right corners.
  static void SetMinMax(const point2d& a, const point2d& b);

  // The defining point: a snap point of its own.
  virtual point2d& GetPoint() = 0;
  // The nearest point on the guide, with its distance in dist.
  virtual point2d GetSnapPt(const point2d& p, double& dist) = 0;
  // Crossings are appended to out, only where both shapes are (bounded).
  virtual void GetISectPts(const line& l, CPoly& out) = 0;
  virtual void GetISectPts(const circle& c, CPoly& out) = 0;
  virtual int ISectGuide(guide* other, CPoly& out) = 0;
  virtual int ISectGuideEnt(entity* e, CPoly& out) = 0;
  // Exclusive-or: showing a guide twice takes it away.
  virtual void Show(ColorDC& dc) = 0;
  // False only when the guide cannot cross anything inside the box: an element whose
  // extent it is need not be asked for crossings.
  virtual bool MayCross(const point2d& /*min*/, const point2d& /*max*/) { return true; }
  virtual ~guide() = default;

 protected:
  // Crossings are found within a tolerance: boxes this far apart still count as
  // touching.
  static constexpr double CROSS_MARGIN = 0.01;
  static bool BoxesMeet(const point2d& aMin, const point2d& aMax, const point2d& bMin, const point2d& bMax);
};

// A horizontal and vertical cross through a point.
class PtGuide : public guide {
 public:
  point2d point;

  explicit PtGuide(const point2d& p) : point(p) {}
  PtGuide(const PtGuide&) = default;
  PtGuide& operator=(const PtGuide&) = default;

  point2d& GetPoint() override { return point; }
  point2d GetSnapPt(const point2d& p, double& dist) override;
  void GetISectPts(const line& l, CPoly& out) override;
  void GetISectPts(const circle& c, CPoly& out) override;
  int ISectGuide(guide* other, CPoly& out) override;
  int ISectGuideEnt(entity* e, CPoly& out) override;
  void Show(ColorDC& dc) override;
  bool MayCross(const point2d& min, const point2d& max) override;

 protected:
  // The two lines every cross operation works on, clipped to the screen.
  virtual void GetVLine(line& out);
  virtual void GetHLine(line& out);
};

// A segment between two points. It snaps to and draws its segment, but crosses other
// shapes with the cross through its first point.
class Pt2PtGuide : public PtGuide, public line {
 public:
  explicit Pt2PtGuide(const point2d& p) : PtGuide(p), line() { segment = line(p, p); }
  Pt2PtGuide(const Pt2PtGuide&) = default;
  Pt2PtGuide& operator=(const Pt2PtGuide&) = default;

  point2d GetSnapPt(const point2d& p, double& dist) override;
  void Show(ColorDC& dc) override;
};

// A line through a point at a direction, with its perpendicular.
class TangentGuide : public PtGuide {
 public:
  // Tangent offset width, and whether to ask for it before placing.
  static double m_Offset;
  static int ShowOffsetsDlg;

  angle direction;

  TangentGuide(const point2d& p, double rads) : PtGuide(p), direction(rads) {}
  TangentGuide(const TangentGuide&) = default;
  TangentGuide& operator=(const TangentGuide&) = default;

  static void ReadDefaults();
  static void SetDefaults(double offset, int show);

  point2d GetSnapPt(const point2d& p, double& dist) override;

 protected:
  // The perpendicular.
  void GetVLine(line& out) override;
  // Along the direction.
  void GetHLine(line& out) override;
  void GetDirectionLine(line& out) const;
};

// A single tangent line. Its own point is no snap point: GetPoint answers a point far
// off every drawing, shared by all tangent-line guides.
class TanLineGuide : public TangentGuide {
 public:
  TanLineGuide(const point2d& p, double rads) : TangentGuide(p, rads) {}
  TanLineGuide(const TanLineGuide&) = default;
  TanLineGuide& operator=(const TanLineGuide&) = default;

  point2d& GetPoint() override;

 protected:
  void GetVLine(line& out) override;
  void GetHLine(line& out) override;
};

// The line and its perpendicular at the construction angle.
class AngleGuide : public TangentGuide {
 public:
  static double DefaultAngle;  // radians
  static int ShowAngleGuideDlg;

  explicit AngleGuide(const point2d& p) : TangentGuide(p, DefaultAngle) {}
  AngleGuide(const AngleGuide&) = default;
  AngleGuide& operator=(const AngleGuide&) = default;

  static void ReadDefaults();
  static void SetDefaults(double degrees, int show);
};

// A circle of the construction distance around a point.
class DistGuide : public guide, public circle {
 public:
  static double DefaultDistance;  // inches
  static int ShowCircleGuideDlg;

  explicit DistGuide(const point2d& p) : circle(p, DefaultDistance) {}
  DistGuide(const DistGuide&) = default;
  DistGuide& operator=(const DistGuide&) = default;

  static void ReadDefaults();
  static void SetDefaults(double distance, int show);

  point2d& GetPoint() override { return center; }
  point2d GetSnapPt(const point2d& p, double& dist) override;
  void GetISectPts(const line& l, CPoly& out) override;
  void GetISectPts(const circle& c, CPoly& out) override;
  int ISectGuide(guide* other, CPoly& out) override;
  int ISectGuideEnt(entity* e, CPoly& out) override;
  void Show(ColorDC& dc) override;
  bool MayCross(const point2d& min, const point2d& max) override;
};

// An ordered array of guides that owns them. Not copyable: two arrays holding the same
// pointers would delete them twice.
class CGuideArray : public CPtrArray {
  DECLARE_DYNAMIC(CGuideArray)

 public:
  CGuideArray() = default;
  CGuideArray(const CGuideArray&) = delete;
  CGuideArray& operator=(const CGuideArray&) = delete;
  ~CGuideArray() override;

  guide* GetGuide(int i) const { return static_cast<guide*>(GetAt(i)); }
  void DestroyAll();
  int Find(const guide* g) const;
  void Show(ColorDC& dc);
  // Appends the device point of each guide's defining point.
  void GetIPoints(CPointArray& pts, const tfm2d& t) const;
  // Moves every guide by v.
  void Move(const point2d& v);
};

// The two guide arrays of the pattern editor, shared by the whole library: that of its
// task manager and that of its views.
CGuideArray& EditorGuides();
CGuideArray& ViewGuides();
