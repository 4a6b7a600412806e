// The seam outline of an arc element: its own arc, concentric with the owner at the
// seam width to the right of travel, with an optional connector line at either end
// that reaches a corner point lying outside the arc's angular span.
#pragma once

#include <memory>

#include "entities/seam.h"
#include "geometry/arc.h"
#include "geometry/line.h"

class EArc;

class SeamArc : public seam, public arc {
 public:
  // Builds the plain offset arc at once.
  SeamArc(EArc* owner, const double& width, unsigned short flags);
  // Takes width, flags, arc and connectors of source as they are, without rebuilding
  // (a source of another kind has no arc to take: the outline is then built).
  SeamArc(EArc* owner, const seam& source);
  // A copy always names its own owner.
  SeamArc(const SeamArc&) = delete;
  SeamArc& operator=(const SeamArc&) = delete;
  ~SeamArc() override;

  point2d EndPt() const override;
  unsigned short MatchArc(arc& a) override;
  unsigned short MatchLine(line& l) override;
  int MeetSeam(seam* other) override;
  void ReCreate() override;
  void SetSeamEnd(entity* next) override;
  void SetSeamStart(entity* previous) override;
  point2d StartPt() const override;

  EArc* GetOwner() const { return m_pOwner; }
  // From the corner point to the arc's start; null when the arc itself starts there.
  const line* GetStartConnector() const { return m_pStartLine.get(); }
  // From the arc's end to the corner point; null when the arc itself ends there.
  const line* GetEndConnector() const { return m_pEndLine.get(); }
  // The outline's own arc (the seam's arc base).
  arc& GetArc() { return *this; }
  const arc& GetArc() const { return *this; }

 private:
  EArc* m_pOwner;
  std::unique_ptr<line> m_pStartLine;
  std::unique_ptr<line> m_pEndLine;
};
