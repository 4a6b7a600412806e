// The seam outline of a Bezier element: a point polygon at the seam width to the
// right of the owner's direction of travel, offset from the owner's flattened curve.
// Its end points are replaced by the corner points when the element list connects it
// to its neighbours.
#pragma once

#include "entities/seam.h"
#include "geometry/cpoly.h"

class EBezier;

class SeamBez : public seam {
 public:
  // Builds the plain offset outline at once.
  SeamBez(EBezier* owner, const double& width, unsigned short flags);
  // Takes width, flags and outline of source as they are, without rebuilding (a
  // source of another kind has no polygon to take: the outline is then built).
  SeamBez(EBezier* owner, const seam& source);
  // A copy always names its own owner.
  SeamBez(const SeamBez&) = delete;
  // Outline and flags of other; width and owner stay.
  SeamBez& operator=(const SeamBez& other);
  // The outline only.
  SeamBez& operator=(const CPoly& outline);
  ~SeamBez() override;

  point2d EndPt() const override;
  unsigned short MatchArc(arc& a) override;
  unsigned short MatchLine(line& l) override;
  int MeetSeam(seam* other) override;
  void ReCreate() override;
  void SetSeamEnd(entity* next) override;
  void SetSeamStart(entity* previous) override;
  point2d StartPt() const override;

  EBezier* GetOwner() const { return m_pOwner; }
  CPoly& GetCPoly() { return m_Poly; }
  const CPoly& GetCPoly() const { return m_Poly; }

 private:
  EBezier* m_pOwner;
  CPoly m_Poly;
};
