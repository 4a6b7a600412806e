#include "entities/seam.h"

#include <cmath>

#include "entities/eline.h"
#include "entities/entity.h"
#include "geometry/angle.h"
#include "geometry/arc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/tfm2d.h"

// Style 0 accepts any corner; the joining styles need a real left-turning corner,
// the turned-back one a clearly open one.
const double seam::STYLE_LIMITS[CORNER_STYLES][2] = {
    {-360.0, 360.0}, {10.0, 170.0}, {10.0, 170.0}, {10.0, 150.0}, {0.0, 180.0}};

namespace {

// The plain parallel at d to the right of l.
line Offset(const line& l, double d) {
  line out;
  l.Expand(out, d, 0, 0);
  return out;
}

// Point p carried on along the direction of l by d (backwards for negative d).
point2d Along(const line& l, const point2d& p, double d) {
  return p + (l.end - l.start).PointAtDistance(d);
}

// The right-hand normal of l at length d, the same vector line::Expand moves by.
point2d RightNormal(const line& l, double d) {
  point2d u = (l.end - l.start).PointAtDistance(d);
  return point2d(u.y, -u.x);
}

// The seam width of a neighbour: its outline's when it has one (the element field is
// only the archived copy), else the field.
double NeighbourWidth(entity* e) {
  const seam* s = e->GetSeam();
  return s ? s->GetWidth() : e->GetSeamWidth();
}

// q mirrored in the line through b.
line MirrorIn(const line& q, const line& b) {
  point2d mid = b.Center();
  angle dir(b.start - b.end);
  tfm2d t(0.0, -mid.x, -mid.y, 1.0, 1.0);
  t.Rotate(-dir.rads);
  t.Scale(1.0, -1.0);
  t.Rotate(dir.rads);
  t.Translate(mid.x, mid.y);
  line out;
  t.L2L(q, out);
  return out;
}

}  // namespace

seam::seam(const double& width, unsigned short flags) {
  SetFlags(flags);
  SetWidth(width);
  Invalidate();
}

seam::seam(const seam& other) : m_dWidth(other.m_dWidth), m_wFlags(other.GetFlags()) {}

seam& seam::operator=(const seam& other) {
  m_dWidth = other.m_dWidth;
  m_wFlags = other.m_wFlags;
  return *this;
}

seam::~seam() = default;

void seam::SetFlags(unsigned short f) {
  m_wFlags = f & (SEAM_CURVE | SEAM_CLOSED | SEAM_INVALID);
  if (!IsSeamClosed()) m_wFlags |= f & (SEAM_CONNECTS | SEAM_MET);
}

void seam::SetClose(unsigned short c) {
  if ((c != 0) == (IsSeamClosed() != 0)) return;
  if (c) {
    m_wFlags |= SEAM_CLOSED;
    m_wFlags &= static_cast<unsigned short>(~(SEAM_CONNECTS | SEAM_MET));
  } else {
    m_wFlags &= static_cast<unsigned short>(~SEAM_CLOSED);
  }
  Invalidate();
}

void seam::Validate() {
  if (!IsValid()) ReCreate();
}

void seam::SetWidth(const double& w) {
  if (w == m_dWidth) return;
  m_dWidth = w;
  Invalidate();
}

void seam::Connect(entity* previous, entity* next) {
  SetMet(previous && previous->HasSeam());
  SetSeamStart(previous);
  SetConnects(next && next->HasSeam());
  SetSeamEnd(next);
}

point2d seam::FindStartConnectPoint(entity* owner, entity* previous) {
  return FindConnectPoint(owner, previous, false);
}

point2d seam::FindEndConnectPoint(entity* owner, entity* next) {
  return FindConnectPoint(owner, next, true);
}

// One corner seen from either end of the owner. B is the owner's line at that end,
// A the neighbour's line at the same corner; the two sides differ in which end of B
// the answer falls back to and in how the style-0 lines are extended.
point2d seam::FindConnectPoint(entity* owner, entity* neighbour, bool atEnd) {
  const double w = GetWidth();
  line b;
  if (atEnd) owner->GetEndLine(b); else owner->GetStartLine(b);
  const line bOff = Offset(b, w);
  const point2d plain = atEnd ? bOff.end : bOff.start;
  if (!neighbour) return plain;

  // Normalise the corner's two bytes in both elements: s belongs to the later element,
  // e to the earlier one.
  entity* earlier = atEnd ? owner : neighbour;
  entity* later = atEnd ? neighbour : owner;
  unsigned char s = later->GetSeamStartStyle();
  unsigned char e = earlier->GetSeamEndStyle();
  Combined2SE(SE2Combined(static_cast<char>(s), static_cast<char>(e)), s, e);
  later->SetSeamStartStyle(s);
  earlier->SetSeamEndStyle(e);

  int style;
  if (atEnd) {
    style = e;
    if ((e != 0 && !IsValidSeamEndStyle(owner, neighbour, e)) ||
        (s != 0 && !IsValidSeamStartStyle(neighbour, owner, s)))
      style = CORNER_MITRE;
  } else {
    style = s;
    if ((s != 0 && !IsValidSeamStartStyle(owner, neighbour, s)) ||
        (e != 0 && !IsValidSeamEndStyle(neighbour, owner, e)))
      style = CORNER_MITRE;
  }

  line a;
  if (atEnd) neighbour->GetStartLine(a); else neighbour->GetEndLine(a);
  const bool neighbourSeam = neighbour->HasSeam();
  const double wn = neighbourSeam ? NeighbourWidth(neighbour) : 0.0;
  point2d x;

  switch (style) {
    case CORNER_MITRE: {
      if (!neighbourSeam) return plain;
      // Both outlines reach well past the corner on the far side, but only one
      // truncation distance past it on the near side: beyond that the corner is cut.
      line p, q;
      if (atEnd) {
        b.Expand(p, w, 0, 1);
        p.start = Along(p, p.start, -owner->GetLength());
        a.Expand(q, wn, 1, 0);
        q.end = Along(q, q.end, neighbour->GetLength());
      } else {
        b.Expand(p, w, 1, 0);
        p.end = Along(p, p.end, owner->GetLength());
        a.Expand(q, wn, 0, 1);
        q.start = Along(q, q.start, -owner->GetLength());
      }
      int code = q.Intersection(&p, x);
      if (code == 3 || code == 4) return x;
      if (code <= 0) return plain;
      return atEnd ? p.end : p.start;
    }
    case CORNER_TO_LINE:
      return a.Intersection(&bOff, x) > 0 ? x : plain;
    case CORNER_SQUARE: {
      line q = neighbourSeam ? Offset(a, wn) : a;
      point2d n = RightNormal(b, w);
      if (q.Intersection(&b, x) > 0) return x + n;
      return (atEnd ? b.end : b.start) + n;
    }
    case CORNER_TURNBACK: {
      line q = MirrorIn(neighbourSeam ? Offset(a, wn) : a, b);
      return q.Intersection(&bOff, x) > 0 ? x : plain;
    }
    case CORNER_OPEN:
    default:
      if (atEnd) SetConnects(0); else SetMet(0);
      return plain;
  }
}

bool seam::CornerAngle(const line& earlierEnd, const line& laterStart, double& degrees) {
  point2d u = earlierEnd.end - earlierEnd.start;
  point2d v = laterStart.start - laterStart.end;
  if (u.IsNull() || v.IsNull()) return false;
  // v is taken below zero where that keeps a left turn's opening angle in (0, 180).
  int negative = v.y < 0.0 && ((v.x >= 0.0 && (u.y >= 0.0 || u.x <= 0.0)) ||
                               (v.x <= 0.0 && u.y >= 0.0 && u.x > 0.0));
  angle au(u, 0);
  angle av(v, negative);
  degrees = (au.rads - av.rads) * RAD_TO_DEG;
  return true;
}

bool seam::StyleFitsAngle(int style, double degrees) {
  if (style < 0 || style >= CORNER_STYLES) return false;
  return STYLE_LIMITS[style][0] < degrees && degrees < STYLE_LIMITS[style][1];
}

bool seam::IsValidSeamStartStyle(entity* element, entity* previous, int style) {
  if (!element || !previous) return false;
  line u, v;
  previous->GetEndLine(u);
  element->GetStartLine(v);
  double deg;
  return CornerAngle(u, v, deg) && StyleFitsAngle(style, deg);
}

bool seam::IsValidSeamEndStyle(entity* element, entity* next, int style) {
  if (!element || !next) return false;
  line u, v;
  element->GetEndLine(u);
  next->GetStartLine(v);
  double deg;
  return CornerAngle(u, v, deg) && StyleFitsAngle(style, deg);
}

int seam::SE2Combined(char s, char e) {
  if (s == CORNER_OPEN || e == CORNER_OPEN) return 6;
  if (s == CORNER_SQUARE) return 3;
  if (s >= CORNER_TURNBACK) return 5;
  if (e <= 0) return 0;
  if (e == CORNER_TO_LINE) return 1;
  if (e == CORNER_SQUARE) return 2;
  return 4;
}

void seam::Combined2SE(int combined, unsigned char& s, unsigned char& e) {
  static const unsigned char pairs[7][2] = {{0, 0}, {1, 1}, {1, 2}, {2, 1},
                                            {1, 3}, {3, 1}, {4, 4}};
  if (combined < 0 || combined > 6) combined = 0;
  s = pairs[combined][0];
  e = pairs[combined][1];
}

bool seam::WithinArcSpan(const arc& seamArc, const point2d& p, bool /*atEnd*/) {
  // Measured from the start in the arc's own direction: the wedge between the two end
  // vectors is the arc's gap, not its span, for a clockwise arc of more than half a
  // turn as for a counter-clockwise one, and near a half turn it depends on rounding.
  const point2d rel = p - seamArc.center;
  const point2d s = seamArc.GetStartVect();
  if (rel.IsNull() || s.IsNull()) return false;
  const double turn = seamArc.IsClockwise() ? -1.0 : 1.0;
  double a = std::atan2(turn * s.Cross(rel), s.Dot(rel));
  if (a < 0.0) a += GEOM_2PI;
  return a > 0.0 && a < std::fabs(seamArc.GetSweepRads());
}

SeamLine::SeamLine(ELine* owner, const double& width, unsigned short flags)
    : seam(width, flags), m_pOwner(owner) {
  ReCreate();
}

SeamLine::SeamLine(ELine* owner, const seam& source) : seam(source), m_pOwner(owner) {
  if (const SeamLine* other = dynamic_cast<const SeamLine*>(&source))
    line::operator=(*other);
  else
    ReCreate();
}

SeamLine::~SeamLine() = default;

unsigned short SeamLine::MatchArc(arc&) { return static_cast<unsigned short>(GetMet()); }

unsigned short SeamLine::MatchLine(line&) { return static_cast<unsigned short>(GetMet()); }

int SeamLine::MeetSeam(seam*) { return GetConnects(); }

void SeamLine::ReCreate() {
  static_cast<const line*>(m_pOwner)->Expand(*this, GetWidth(), 0, 0);
  SetBit(SEAM_INVALID, 0);
}

void SeamLine::SetSeamEnd(entity* next) { end = FindEndConnectPoint(m_pOwner, next); }

void SeamLine::SetSeamStart(entity* previous) {
  start = FindStartConnectPoint(m_pOwner, previous);
}
