/*
 * Builds a curve's seam outline as a polygon: the owner is flattened, its points are offset by the
 * seam width, and joining then overwrites only the first and last point. Because a rebuild
 * replaces the whole polygon, corner points set before it are lost and must be set again.
 */
#include "entities/seambez.h"

#include "entities/ebezier.h"
#include "geometry/line.h"

SeamBez::SeamBez(EBezier* owner, const double& width, unsigned short flags)
    : seam(width, flags), m_pOwner(owner) {
  ReCreate();
}

SeamBez::SeamBez(EBezier* owner, const seam& source) : seam(source), m_pOwner(owner) {
  if (const SeamBez* other = dynamic_cast<const SeamBez*>(&source))
    m_Poly = other->m_Poly;
  else
    ReCreate();
}

SeamBez& SeamBez::operator=(const SeamBez& other) {
  if (this == &other) return *this;
  m_Poly = other.m_Poly;
  SetFlags(other.GetFlags());
  return *this;
}

SeamBez& SeamBez::operator=(const CPoly& outline) {
  m_Poly = outline;
  return *this;
}

SeamBez::~SeamBez() = default;

// An outline that was never built has no ends; the origin stands in rather than a
// read past the points.
point2d SeamBez::StartPt() const { return m_Poly.GetSize() ? m_Poly[0] : point2d(); }

point2d SeamBez::EndPt() const {
  return m_Poly.GetSize() ? m_Poly[m_Poly.GetUpperBound()] : point2d();
}

// The arc passed in stays untouched; the met state alone is the answer.
unsigned short SeamBez::MatchArc(arc&) { return static_cast<unsigned short>(GetMet()); }

unsigned short SeamBez::MatchLine(line&) { return static_cast<unsigned short>(GetMet()); }

int SeamBez::MeetSeam(seam* other) {
  if (!other) return GetConnects();
  line end;
  m_pOwner->GetEndLine(end);
  line offset;
  end.Expand(offset, GetWidth(), 0, 1);
  if (GetConnects()) {
    // MatchLine takes the offset end line by reference and may move its end, so offset.end is read
    // only after the call. An answer of zero drops the connection, and the end becomes the corner
    // point found without a neighbour.
    SetConnects(other->MatchLine(offset));
    if (!GetConnects())
      SetSeamEnd(nullptr);
    else if (m_Poly.GetSize())
      m_Poly.SetEnd(offset.end);
  } else {
    other->SetMet(0);
  }
  return GetConnects();
}

void SeamBez::ReCreate() {
  if (IsSeamClosed()) {
    SetConnects(0);
    SetMet(0);
  }
  CPoly curve;
  m_pOwner->GetPoly(curve, false);
  curve.Expand(m_Poly, GetWidth(), 0, 0, true);
  SetBit(SEAM_INVALID, 0);
}

void SeamBez::SetSeamEnd(entity* next) {
  // An unbuilt outline has no last point to replace.
  if (m_Poly.GetSize() == 0) return;
  m_Poly.SetEnd(FindEndConnectPoint(m_pOwner, next));
}

void SeamBez::SetSeamStart(entity* previous) {
  if (m_Poly.GetSize() == 0) return;
  m_Poly[0] = FindStartConnectPoint(m_pOwner, previous);
}
