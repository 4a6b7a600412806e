#include "entities/seamarc.h"

#include "entities/earc.h"

namespace {

// A corner point this near the arc's own end is that end: no connector of no length.
constexpr double SAME_POINT_TOL = 1e-9;

}  // namespace

SeamArc::SeamArc(EArc* owner, const double& width, unsigned short flags)
    : seam(width, flags), m_pOwner(owner) {
  ReCreate();
}

SeamArc::SeamArc(EArc* owner, const seam& source) : seam(source), m_pOwner(owner) {
  if (const SeamArc* other = dynamic_cast<const SeamArc*>(&source)) {
    arc::operator=(*other);
    if (other->m_pStartLine) m_pStartLine = std::make_unique<line>(*other->m_pStartLine);
    if (other->m_pEndLine) m_pEndLine = std::make_unique<line>(*other->m_pEndLine);
  } else {
    ReCreate();
  }
}

SeamArc::~SeamArc() = default;

point2d SeamArc::StartPt() const {
  return m_pStartLine ? m_pStartLine->start : arc::GetStartPt();
}

point2d SeamArc::EndPt() const { return m_pEndLine ? m_pEndLine->end : arc::GetEndPt(); }

unsigned short SeamArc::MatchArc(arc&) { return static_cast<unsigned short>(GetMet()); }

unsigned short SeamArc::MatchLine(line&) { return static_cast<unsigned short>(GetMet()); }

int SeamArc::MeetSeam(seam*) { return GetConnects(); }

void SeamArc::ReCreate() {
  const bool closed = m_pOwner->IsClose() != 0;
  SetBit(SEAM_CLOSED, closed);
  if (closed) {
    SetBit(SEAM_CONNECTS, 0);
    SetBit(SEAM_MET, 0);
  }
  static_cast<const arc*>(m_pOwner)->Expand(*this, GetWidth(), 0, 0);
  m_pStartLine.reset();
  m_pEndLine.reset();
  SetBit(SEAM_INVALID, 0);
}

// The corner point p found for either end lies on the seam circle's tangent. Within
// the arc's span the arc itself is trimmed to it; beyond, a connector line bridges
// the gap from the arc's end.

void SeamArc::SetSeamStart(entity* previous) {
  // The corner is found on the owner as it is now.
  Validate();
  // A circle's outline has no ends to join.
  if (IsSeamClosed()) {
    m_pStartLine.reset();
    return;
  }
  MoveStartPt(FindStartConnectPoint(m_pOwner, nullptr));
  const point2d p = FindStartConnectPoint(m_pOwner, previous);
  if (p.CloseEnough(arc::GetStartPt(), SAME_POINT_TOL) || WithinArcSpan(*this, p, false)) {
    m_pStartLine.reset();
    MoveStartPt(p);
    return;
  }
  if (!m_pStartLine) m_pStartLine = std::make_unique<line>();
  m_pStartLine->start = p;
  m_pStartLine->end = arc::GetStartPt();
}

void SeamArc::SetSeamEnd(entity* next) {
  Validate();
  if (IsSeamClosed()) {
    m_pEndLine.reset();
    return;
  }
  arc::SetEndPt(FindEndConnectPoint(m_pOwner, nullptr));
  const point2d p = FindEndConnectPoint(m_pOwner, next);
  if (p.CloseEnough(arc::GetEndPt(), SAME_POINT_TOL) || WithinArcSpan(*this, p, true)) {
    m_pEndLine.reset();
    arc::SetEndPt(p);
    return;
  }
  if (!m_pEndLine) m_pEndLine = std::make_unique<line>();
  m_pEndLine->start = arc::GetEndPt();
  m_pEndLine->end = p;
}
