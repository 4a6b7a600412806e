#include "entities/seamrect.h"

SeamRect::SeamRect(const rectangle& r, const double& width, unsigned short flags)
    : seam(width, flags), m_Rect(r) {
  ReCreate();
}

SeamRect::SeamRect(const rectangle& r, const seam& source) : seam(source), m_Rect(r) {
  if (const SeamRect* other = dynamic_cast<const SeamRect*>(&source))
    m_Poly = other->m_Poly;
  else
    ReCreate();
}

SeamRect::SeamRect(const SeamRect& other)
    : seam(other), m_Poly(other.m_Poly), m_Rect(other.m_Rect) {}

SeamRect& SeamRect::operator=(const SeamRect& other) {
  if (this == &other) return *this;
  m_Poly = other.m_Poly;
  SetFlags(static_cast<unsigned short>(other.GetFlags() | (other.IsCurve() ? SEAM_CURVE : 0)));
  return *this;
}

SeamRect& SeamRect::operator=(const CPoly& outline) {
  if (&outline != &m_Poly) m_Poly = outline;
  return *this;
}

SeamRect::~SeamRect() = default;

// An outline without points (only possible after assigning an empty polygon) has no
// ends of its own; the rectangle's first corner stands for both.
point2d SeamRect::StartPt() const {
  return m_Poly.GetSize() > 0 ? m_Poly[0] : m_Rect.corner1;
}

point2d SeamRect::EndPt() const {
  return m_Poly.GetSize() > 0 ? m_Poly[m_Poly.GetSize() - 1] : m_Rect.corner1;
}

void SeamRect::ReCreate() {
  // An outline whose ends met last time is taken to meet itself at both ends. Before
  // the first build there is no outline yet; the rectangle's own outline is closed,
  // so it counts as meeting.
  const int n = m_Poly.GetSize();
  const int meets = n == 0 || m_Poly[0] == m_Poly[n - 1];
  SetMet(meets);
  SetConnects(meets);
  m_Rect.Expand(m_Poly, GetWidth(), GetMet(), GetConnects());
  SetBit(SEAM_INVALID, 0);
}
