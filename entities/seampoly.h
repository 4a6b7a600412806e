// The seam outline of a polyline: a point polygon at the seam width to the right of
// the owner's direction of travel, built from the owner's offset (of its spline when
// it is a curve). Its end points are replaced by the corner points when the element
// list connects it to its neighbours.
#pragma once

#include "entities/seam.h"
#include "geometry/cpoly.h"

class EPoly;

class SeamPoly : public seam {
 public:
  // Builds the plain offset outline at once.
  SeamPoly(EPoly* owner, const double& width, unsigned short flags);
  // Takes width, flags and outline of source as they are, without rebuilding (a
  // source of another kind has no polygon to take: the outline is then built).
  SeamPoly(EPoly* owner, const seam& source);
  SeamPoly(const SeamPoly&) = delete;
  // Outline, flags, width and owner of other.
  SeamPoly& operator=(const SeamPoly& other);
  ~SeamPoly() override;

  point2d EndPt() const override;
  unsigned short MatchArc(arc& a) override;
  unsigned short MatchLine(line& l) override;
  int MeetSeam(seam* other) override;
  void ReCreate() override;
  void SetSeamEnd(entity* next) override;
  void SetSeamStart(entity* previous) override;
  point2d StartPt() const override;

  EPoly* GetOwner() const { return m_pOwner; }
  CPoly& GetCPoly() { return m_Poly; }
  const CPoly& GetCPoly() const { return m_Poly; }

 private:
  EPoly* m_pOwner;
  CPoly m_Poly;
};
