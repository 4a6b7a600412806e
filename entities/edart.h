// The dart of a pattern piece: a V-shaped fold whose opening lies on the perimeter
// between two neighbouring elements and whose apex points into the piece. The apex
// follows from the opening and the depth; the anchor (pivot) lies the back-off beyond
// it on the dart's axis. When the neighbours carry seams, two legs (copies of the
// neighbour on the fold side, folded over the dart) give the seam allowance the shape
// it takes when the dart is sewn closed.
#pragma once

#include "entities/entity.h"
#include "entities/seam.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"

class EDart;
class EPoint;

// The dart's own outline: it has no geometry of its own and answers with the ends of
// the legs' outlines, or with the opening's ends while the dart has no legs.
class SeamDart : public seam {
 public:
  explicit SeamDart(EDart* owner);
  SeamDart(const SeamDart&) = delete;
  SeamDart& operator=(const SeamDart&) = delete;
  ~SeamDart() override;

  point2d EndPt() const override;
  unsigned short MatchArc(arc&) override { return 0; }
  unsigned short MatchLine(line&) override { return 0; }
  int MeetSeam(seam*) override { return 0; }
  void ReCreate() override;
  void SetSeamEnd(entity*) override {}
  void SetSeamStart(entity*) override {}
  point2d StartPt() const override;

  EDart* GetOwner() const { return m_pOwner; }

 private:
  EDart* m_pOwner;
};

class EDart : public entity {
  DECLARE_SERIAL(EDart)

 public:
  enum { TYPE_DART = 10 };

  // Depth, back-off and fold direction from the profile defaults.
  EDart();
  EDart(const EDart& other);
  // Legs are never shared: the copy has none until its seams are connected again.
  EDart& operator=(const EDart& other);
  ~EDart() override;

  void Serialize(CArchive& ar) override;

  int CanHaveSeam() const override { return 1; }
  entity* Clone() const override;
  void CreateSeam(double const& width, unsigned short flags) override;
  // The dart keeps its outline for good.
  void DestroySeam() override {}
  double DistanceTo(point2d const& p) const override;
  void GetEndLine(line& out) override;
  point2d GetEndPt() override { return m_Pts[2]; }
  // The width of the opening.
  double GetLength() const override;
  // The anchor point as last computed.
  point2d GetMidPt() override { return m_AnchorPt; }
  char GetNativeData(CString& out) const override;
  void GetPoly(CPoly& poly, bool flag) const override;
  entity* GetSeamEntities(CEntityList& list) const override;
  int GetSnapBound() const override { return 4; }
  point2d GetSnapPt(int index) override;
  unsigned GetSnapPtType(int index) const override;
  void GetStartLine(line& out) override;
  point2d GetStartPt() override { return m_Pts[0]; }
  void HFlip(double const&, unsigned) override {}
  int HitHandle(tagPOINT point, tfm2d const& tfm) override;
  void MinMaxPts(point2d& min, point2d& max) const override;
  void Move(point2d& delta, unsigned mode) override;
  void Rotate(angle& a, unsigned mode) override;
  void SetEndPt(point2d const& p) override;
  void SetStartPt(point2d const& p) override;
  void ShowSeam(ColorDC& dc) override;
  using entity::ShowSeam;
  void Show(ColorDC& dc, bool showControl) override;
  void FitShow(ColorDC& dc, bool showControl) override;
  void ShowPrimitive(ColorDC& dc, tfm2d& tfm) const override;
  // Rebuilds the legs from the neighbour on the fold side and joins their outlines.
  void ValidateConnectSeam(entity* previous, entity* next) override;
  void XForm(tfm2d& tfm, unsigned mode) override;

  // Below 4: a point element of that plot type marks the apex. The apex mark takes
  // the value in every case (4 and above: no point).
  void AddPtatApex(int plotType);
  // The apex from the opening and the depth (the apex point follows), then the anchor.
  void UpdateFoldPt() const;
  // The anchor at depth + back-off from the middle of the opening, through the apex.
  void UpdateAnchorPt() const;
  // The dart angle at the anchor point, radians.
  double GetAngle() const;
  // The reflection across the dart's axis.
  void GetMirrorTm(tfm2d& tfm) const;
  // Clones of both legs, the one on the fold side first; the legs must exist.
  void GetDartEnts(CEntityList& list) const;
  // The dart's part of the cut line; the last element put into the list, or null.
  entity* GetRoundTripSeamEntities(CEntityList& list) const;

  double GetDepth() const { return m_dDepth; }
  void SetDepth(double depth);
  double GetAnchorDepth() const { return m_dBackoff; }
  void SetBackoffDepth(double backoff);
  // The anchor after the apex has been brought up to date.
  point2d GetAnchorPt() const;
  // The apex as stored, not recomputed.
  point2d GetBackoffPt() const { return m_Pts[1]; }
  bool GetFoldDir() const { return m_bFoldDir; }
  void SetFoldDir(bool towardsNext) { m_bFoldDir = towardsNext; }
  EPoint* GetApexPoint() const { return m_pApexPt; }
  entity* GetFirstLeg() const { return m_pLeg1; }
  entity* GetSecondLeg() const { return m_pLeg2; }
  // The opening start, the apex and the opening end.
  const CPoly& GetPoints() const { return m_Pts; }

 private:
  void DeleteLegs();
  // The leg on the fold side, and the other one.
  entity* FoldLeg() const { return m_bFoldDir ? m_pLeg2 : m_pLeg1; }
  entity* OtherLeg() const { return m_bFoldDir ? m_pLeg1 : m_pLeg2; }
  // The second leg made from the first: mirrored across the axis and reversed.
  entity* MirroredLeg() const;
  // Shared by Show and FitShow; fit draws the legs with the dart's seam flag, the
  // seam regardless of the show-seam flag and no apex point.
  void Draw(ColorDC& dc, bool showControl, bool fit);
  // The colours of the dart's own lines.
  void SetDartColors(ColorDC& dc, bool selectedLook);

  EPoint* m_pApexPt = nullptr;
  bool m_bFoldDir = true;
  entity* m_pLeg1 = nullptr;
  entity* m_pLeg2 = nullptr;
  // Apex and anchor are kept up to date by the const updates.
  mutable CPoly m_Pts;
  double m_dDepth = 5.0;
  double m_dBackoff = 1.0;
  mutable point2d m_AnchorPt;
};
