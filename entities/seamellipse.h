// The seam outline of an ellipse element: the owner ellipse offset by the seam width
// (its ellipse base) and that ellipse's polygon. An ellipse is a closed figure with
// no neighbours to join: both neighbour bits are set and the corners are left alone.
#pragma once

#include "entities/seam.h"
#include "geometry/cpoly.h"
#include "geometry/ellipse.h"

class SeamEllipse : public seam, public ellipse {
 public:
  // Builds the offset ellipse and its outline at once.
  SeamEllipse(const ellipse* owner, const double& width, unsigned short flags);
  // Takes width, flags, offset ellipse and outline of source as they are, without
  // rebuilding (a source of another kind has none to take: they are built from owner).
  SeamEllipse(const ellipse* owner, const seam& source);
  // A copy always names its own owner.
  SeamEllipse(const SeamEllipse&) = delete;
  // Outline and flags.
  SeamEllipse& operator=(const SeamEllipse& other);
  // The outline only.
  SeamEllipse& operator=(const CPoly& outline);
  ~SeamEllipse() override;

  point2d EndPt() const override;
  unsigned short MatchArc(arc&) override { return 0; }
  unsigned short MatchLine(line&) override { return 0; }
  int MeetSeam(seam*) override { return 0; }
  void ReCreate() override;
  void SetSeamEnd(entity*) override {}
  void SetSeamStart(entity*) override {}
  point2d StartPt() const override;
  // Nothing to join: only brings the outline up to date.
  void Connect(entity* previous, entity* next) override;

  CPoly& GetPoly() { return m_Poly; }
  const CPoly& GetPoly() const { return m_Poly; }
  const ellipse* GetOwner() const { return m_pOwner; }

 private:
  const ellipse* m_pOwner;
  CPoly m_Poly;
};
