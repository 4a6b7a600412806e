/*
 * Offsets the owner ellipse into the ellipse base and then takes the polygon from that base, so a
 * rebuild depends on this order. The end points are read from the polygon as long as it has
 * points.
 */
#include "entities/seamellipse.h"

SeamEllipse::SeamEllipse(const ellipse* owner, const double& width, unsigned short flags)
    : seam(width, flags), m_pOwner(owner) {
  ReCreate();
}

SeamEllipse::SeamEllipse(const ellipse* owner, const seam& source)
    : seam(source), m_pOwner(owner) {
  if (const SeamEllipse* other = dynamic_cast<const SeamEllipse*>(&source)) {
    ellipse::operator=(*other);
    m_Poly = other->m_Poly;
  } else {
    ReCreate();
  }
}

SeamEllipse& SeamEllipse::operator=(const SeamEllipse& other) {
  if (this == &other) return *this;
  m_Poly = other.m_Poly;
  // The curve bit is added from IsCurve, so the flags passed on hold it whenever the source is a
  // curve.
  SetFlags(static_cast<unsigned short>(other.GetFlags() | (other.IsCurve() ? SEAM_CURVE : 0)));
  return *this;
}

SeamEllipse& SeamEllipse::operator=(const CPoly& outline) {
  if (&outline != &m_Poly) m_Poly = outline;
  return *this;
}

SeamEllipse::~SeamEllipse() = default;

// Only an assigned empty polygon leaves the outline without points; the offset
// ellipse's start then stands for both ends.
point2d SeamEllipse::StartPt() const {
  return m_Poly.GetSize() > 0 ? m_Poly[0] : GetStartPt();
}

point2d SeamEllipse::EndPt() const {
  return m_Poly.GetSize() > 0 ? m_Poly[m_Poly.GetSize() - 1] : GetStartPt();
}

void SeamEllipse::ReCreate() {
  SetConnects(1);
  SetMet(1);
  // Without an owner the ellipse base stays as it is, and the polygon is taken from that.
  if (m_pOwner) m_pOwner->Expand(*this, GetWidth(), 1, 1);
  ellipse::GetPoly(m_Poly);
  SetBit(SEAM_INVALID, 0);
}

void SeamEllipse::Connect(entity*, entity*) { Validate(); }
