/*
 * Keeps a polyline's seam outline as a polygon that the owner itself offsets. Joining to
 * neighbours then overwrites the two end points, so it has to follow a rebuild. MeetSeam settles
 * the corner with another seam from the offset of the owner's end line and returns the resulting
 * connection state.
 */
#include "entities/seampoly.h"

#include "entities/epoly.h"
#include "geometry/line.h"

SeamPoly::SeamPoly(EPoly* owner, const double& width, unsigned short flags)
    : seam(width, flags), m_pOwner(owner) {
  ReCreate();
}

SeamPoly::SeamPoly(EPoly* owner, const seam& source) : seam(source), m_pOwner(owner) {
  if (const SeamPoly* other = dynamic_cast<const SeamPoly*>(&source)) {
    m_Poly = other->m_Poly;
    SetCurve(static_cast<unsigned short>(other->IsCurve()));
  } else {
    ReCreate();
  }
}

SeamPoly& SeamPoly::operator=(const SeamPoly& other) {
  if (this == &other) return *this;
  seam::operator=(other);
  m_Poly = other.m_Poly;
  m_pOwner = other.m_pOwner;
  return *this;
}

SeamPoly::~SeamPoly() = default;

// An outline that was never built has no ends; the origin stands for them.
point2d SeamPoly::StartPt() const { return m_Poly.IsEmpty() ? point2d() : m_Poly[0]; }

point2d SeamPoly::EndPt() const {
  return m_Poly.IsEmpty() ? point2d() : m_Poly[m_Poly.GetUpperBound()];
}

unsigned short SeamPoly::MatchArc(arc&) { return static_cast<unsigned short>(GetMet()); }

unsigned short SeamPoly::MatchLine(line&) { return static_cast<unsigned short>(GetMet()); }

int SeamPoly::MeetSeam(seam* other) {
  if (!other || !m_pOwner) return GetConnects();
  line endLine, candidate;
  m_pOwner->GetEndLine(endLine);
  endLine.Expand(candidate, GetWidth(), 0, 1);
  if (GetConnects()) {
    // The candidate line goes in by reference, so its end is used only after the other seam has
    // had the chance to move it.
    SetConnects(other->MatchLine(candidate));
    if (!GetConnects())
      SetSeamEnd(nullptr);
    else
      m_Poly.SetEnd(candidate.end);
  } else {
    // With no connection on this side, the other seam must not go on counting as met.
    other->SetMet(0);
  }
  return GetConnects();
}

void SeamPoly::ReCreate() {
  // A closed seam is rebuilt with both neighbour bits cleared, as a plain offset.
  if (IsSeamClosed()) {
    SetConnects(0);
    SetMet(0);
  }
  if (m_pOwner) m_pOwner->Expand(m_Poly, GetWidth(), 0, 0);
  SetBit(SEAM_INVALID, 0);
}

void SeamPoly::SetSeamEnd(entity* next) {
  m_Poly.SetEnd(FindEndConnectPoint(m_pOwner, next));
}

void SeamPoly::SetSeamStart(entity* previous) {
  const point2d p = FindStartConnectPoint(m_pOwner, previous);
  // An outline without points receives the corner as its first point, since there is no index 0 to
  // overwrite.
  if (m_Poly.IsEmpty())
    m_Poly.Add(p);
  else
    m_Poly[0] = p;
}
