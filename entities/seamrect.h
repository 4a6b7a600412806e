// The seam outline of a rectangle element: the offset of the rectangle's closed
// outline, kept as a point polygon. It has no neighbours to join, so its corner
// operations do nothing.
#pragma once

#include "entities/seam.h"
#include "geometry/cpoly.h"
#include "geometry/rectangle.h"

class SeamRect : public seam {
 public:
  // Builds the outline of r at once.
  SeamRect(const rectangle& r, const double& width, unsigned short flags);
  // Takes width, flags and outline of source as they are, without rebuilding (a source
  // of another kind has no outline to take: it is then built from r).
  SeamRect(const rectangle& r, const seam& source);
  SeamRect(const SeamRect& other);
  // Outline and flags; the width and the rectangle stay.
  SeamRect& operator=(const SeamRect& other);
  // The outline only.
  SeamRect& operator=(const CPoly& outline);
  ~SeamRect() override;

  point2d EndPt() const override;
  unsigned short MatchArc(arc&) override { return 0; }
  unsigned short MatchLine(line&) override { return 0; }
  int MeetSeam(seam*) override { return 0; }
  void ReCreate() override;
  void SetSeamEnd(entity*) override {}
  void SetSeamStart(entity*) override {}
  point2d StartPt() const override;

  CPoly& GetPoly() { return m_Poly; }
  const CPoly& GetPoly() const { return m_Poly; }
  // The rectangle the outline is built from. The owner hands it every change of its
  // corners, so a rebuild follows the element rather than where it was created.
  const rectangle& GetRect() const { return m_Rect; }
  void SetRect(const rectangle& r) { m_Rect = r; }

 private:
  CPoly m_Poly;
  rectangle m_Rect;
};
