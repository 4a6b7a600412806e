#include "entities/earc.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "entities/dxfrecord.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/seamarc.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/dc.h"
#include "platform/file.h"
#include "platform/settings.h"

IMPLEMENT_SERIAL(EArc, CObject, 0)

namespace {

// Where a sweep counts as a full turn, and where two ends count as one point (the
// arc closes itself when an end is set that near its start).
constexpr double CLOSED_TOL = 0.00001;
constexpr double END_TOL = 0.00001;

constexpr double SNAP_STEP = 0.7853981633975;  // an eighth of a turn
constexpr double QUARTER_TURN = 1.570796326795;

// The seam outline bit the element keeps in step with its own closed flag.
unsigned short WithClosedBit(unsigned short flags, bool closed) {
  return closed ? static_cast<unsigned short>(flags | seam::SEAM_CLOSED)
                : static_cast<unsigned short>(flags & ~seam::SEAM_CLOSED);
}

// The mirror image of a through the pattern's symmetry transform.
arc Mirrored(const arc& a, const tfm2d& mirror) {
  arc m(a);
  m.XForm(mirror, true);
  m.sweep.Set(-m.sweep.rads);
  return m;
}

bool HitBox(const tfm2d& tfm, const point2d& p, tagPOINT point) {
  const CPoint q = tfm.P2P(p);
  return CRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3).PtInRect(point) != 0;
}

// Far wider than the rounding of any save, far narrower than any damage that matters.
constexpr double kConsistentTol = 1e-9;

}  // namespace

EArc::EArc() { m_nEntType = TYPE_ARC; }

EArc::EArc(point2d const& centre, double const& radius) : arc(centre, radius) {
  m_nEntType = TYPE_ARC;
  m_bClosed = true;
}

EArc::EArc(point2d const& centre, double radius, double a1, double a2)
    : arc(centre, radius, a1, a2) {
  m_nEntType = TYPE_ARC;
}

EArc::EArc(point2d const& p1, point2d const& p2, double bulge) : arc(p1, p2, bulge) {
  m_nEntType = TYPE_ARC;
}

EArc::EArc(point2d const& p1, point2d const& p2, point2d const& p3, int flag)
    : arc(p1, p2, p3, flag) {
  m_nEntType = TYPE_ARC;
}

EArc::EArc(CPoly const& poly) : arc(poly) { m_nEntType = TYPE_ARC; }

EArc::EArc(arc const& a) : arc(a) { m_nEntType = TYPE_ARC; }

EArc::EArc(const EArc& other) : entity(other), arc(other) {
  m_nEntType = TYPE_ARC;
  if (m_bSeam && other.m_pSeam) m_pSeam = new SeamArc(this, *other.m_pSeam);
}

EArc& EArc::operator=(const EArc& other) {
  if (this == &other) return *this;
  arc::operator=(other);
  entity::operator=(other);
  m_nHitCode = -1;
  if (m_bSeam && other.m_pSeam)
    m_pSeam = new SeamArc(this, *other.m_pSeam);
  else
    m_bSeam = false;
  return *this;
}

EArc::~EArc() = default;

SeamArc* EArc::GetSeamArc() const { return static_cast<SeamArc*>(m_pSeam); }

void EArc::InvalidateSeam() {
  if (m_pSeam) m_pSeam->Invalidate();
}

void EArc::SyncClosed() {
  const bool closed = IsClose() != 0;
  if (closed != m_bClosed) SetClosed(closed);
}

void EArc::Serialize(CArchive& ar) {
  ESerialize(ar, 2);
  if (ar.IsStoring()) {
    ar << center.x << center.y << radius << startVect.x << startVect.y;
    ar << sweep.rads << sweep.cosine << sweep.sine;
    return;
  }
  double cx, cy, r, vx, vy, rads, cosine, sine;
  ar >> cx >> cy >> r >> vx >> vy >> rads >> cosine >> sine;
  if (const char* why = Refusal(cx, cy, r, vx, vy, rads, cosine, sine))
    ar.ThrowArchive(CArchiveException::badFormat, why);
  center.Set(cx, cy);
  SetRadius(r);
  // A save writes a start vector as long as the radius and the cosine and sine of the
  // sweep, kept here to the bit; others would put the start off the circle, or turn
  // every end vector worked out from it by more than the sweep and stretch it to overflow.
  if (std::fabs(std::hypot(vx, vy) - radius) <= kConsistentTol * radius)
    startVect.Set(vx, vy);
  else
    SetStartVect(point2d(vx, vy));
  sweep.rads = rads;
  // Not angle::Set: it would fold a clockwise sweep into [0, 2pi).
  const double c = std::cos(rads), s = std::sin(rads);
  const bool turns = std::fabs(cosine - c) <= kConsistentTol && std::fabs(sine - s) <= kConsistentTol;
  sweep.cosine = turns ? cosine : c;
  sweep.sine = turns ? sine : s;
  if (std::fabs(sweep.rads - GEOM_2PI) <= CLOSED_TOL) m_bClosed = true;
  if (m_bSeam) {
    double width = m_dSeamWidth;
    CreateSeam(width, WithClosedBit(m_wSeamFlags, m_bClosed));
  } else if (m_pSeam) {
    DestroySeam();
  }
}

const char* EArc::Refusal(double cx, double cy, double r, double vx, double vy, double rads, double cosine,
                          double sine) {
  // An arc turns a full circle at most; a larger or undefined sweep would have every
  // outline built from it walk without end.
  if (!(std::fabs(rads) <= GEOM_2PI + CLOSED_TOL)) return kTurnsTooFar;
  // The ends, the outline and a later sweep are all worked out from these, and the
  // geometry measures nothing beyond GEOM_HUGE: a value out of range gives a NaN or
  // infinite end, and a save that no open accepts.
  const auto within = [](double v) { return std::fabs(v) < GEOM_HUGE; };
  if (!within(cx) || !within(cy) || !within(r) || !std::isfinite(vx) || !std::isfinite(vy) ||
      !std::isfinite(cosine) || !std::isfinite(sine))
    return kOutOfRange;
  return nullptr;
}

const char* EArc::Refusal() const {
  return Refusal(center.x, center.y, radius, startVect.x, startVect.y, sweep.rads, sweep.cosine, sweep.sine);
}

bool EArc::BreakAtPoint(point2d const& p, entity*& out) {
  if (DistanceTo(p) > 0.00001) return false;
  EArc* rest = new EArc(*this);
  rest->SetStartPt(p);
  SetEndPt(p);
  // Broken open, a circle's two parts are arcs: neither may keep the circle's flag.
  rest->SyncClosed();
  SyncClosed();
  out = rest;
  return true;
}

entity* EArc::Clone() const { return new EArc(*this); }

void EArc::CreateSeam(double const& width, unsigned short flags) {
  // Replacing an outline frees the old one; width may be this element's own field.
  const double w = width;
  delete m_pSeam;
  m_pSeam = nullptr;
  m_bSeam = true;
  m_dSeamWidth = w;
  m_wSeamFlags = WithClosedBit(flags, m_bClosed);
  m_pSeam = new SeamArc(this, w, m_wSeamFlags);
  if (m_nPlotType == 1) SetPlotType(2, false);
}

entity* EArc::CreateSeamEntity() const {
  const SeamArc* s = GetSeamArc();
  if (!s) return nullptr;
  EArc* e = new EArc(s->GetArc());
  e->SetFlagWord(*this);
  e->m_bSeam = false;
  e->SetPlotType(1, false);
  return e;
}

int EArc::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  if (entity::Divide(out1, out2, out3, x) == 0) return 0;
  out1 = out2 = out3 = nullptr;

  // The extent tested above includes the seam and the attached elements. An arc that
  // does not reach the cut itself goes whole to its side; its circle then need not
  // cross the cut at all.
  point2d lo, hi;
  arc::MinMaxPts(lo, hi);
  if (m_bRoundTrip) {
    lo.x += CEntityList::PERIM_PT_TOL * 0.25;
    hi.x -= CEntityList::PERIM_PT_TOL * 0.25;
  }
  if (!(x + 0.01 < hi.x)) {
    out1 = Clone();
    return 0;
  }
  if (!(x - 0.01 > lo.x)) {
    out2 = Clone();
    return 0;
  }
  // An arc of a tiny sweep that reaches across the cut is divided like any other
  // (its circle is then large); leaving it out would lose it.

  const double dx = x - center.x;
  const double h = std::sqrt(std::max(0.0, radius * radius - dx * dx));
  const point2d upper(x, center.y + h), lower(x, center.y - h);
  EArc* a = new EArc(*this);
  EArc* b = new EArc(*this);

  if (m_bClosed) {
    for (EArc* piece : {a, b}) piece->SetClosed(false);
    a->SetStartVect(point2d(dx, h));
    a->SetEndVect(point2d(dx, -h));
    b->SetStartVect(point2d(dx, -h));
    b->SetEndVect(point2d(dx, h));
    a->InvalidateSeam();
    b->InvalidateSeam();
    const bool cw = IsClockwise() != 0;
    out1 = cw ? b : a;
    out2 = cw ? a : b;
    return 0;
  }

  const point2d s = arc::GetStartPt();
  const point2d e = arc::GetEndPt();
  const bool cw = IsClockwise() != 0;
  bool startRight = s.x > x;
  // The first crossing is where the arc passes from its start's side to the other.
  auto firstIsUpper = [cw](bool fromRight) { return fromRight ? !cw : cw; };
  bool upperFirst = firstIsUpper(startRight);
  // An arc that starts at that crossing has nothing on the start's side: the piece
  // before it would close into a whole circle. It starts on the other side instead.
  if (s.CloseEnough(upperFirst ? upper : lower, END_TOL)) {
    startRight = !startRight;
    upperFirst = firstIsUpper(startRight);
  }
  const point2d c1 = upperFirst ? upper : lower;
  const point2d c2 = upperFirst ? lower : upper;
  // An end at the second crossing leaves no third piece worth making (it too would
  // close into a circle).
  const bool endAtC2 = e.CloseEnough(c2, END_TOL) != 0;
  int result = 0;

  if (startRight) {
    a->SetStartPt(c1);  // C1 -> end, left of the cut
    b->SetEndPt(c1);    // start -> C1, right of it
    a->m_DynEntList.DestroyAll();
    b->m_DynEntList.Divide(a);
    if (e.x > x && !endAtC2) {
      EArc* rest = new EArc(*a);
      rest->SetStartPt(c2);
      a->SetEndPt(c2);
      rest->m_DynEntList.DestroyAll();
      a->m_DynEntList.Divide(rest);
      out3 = rest;
      result = 1;
    }
  } else {
    a->SetEndPt(c1);    // start -> C1, left of the cut
    b->SetStartPt(c1);  // C1 -> end, right of it
    b->m_DynEntList.DestroyAll();
    a->m_DynEntList.Divide(b);
    if (e.x < x && !endAtC2) {
      EArc* rest = new EArc(*b);
      rest->SetStartPt(c2);
      b->SetEndPt(point2d(c2.x + 0.25 * CEntityList::PERIM_PT_TOL, c2.y));
      rest->m_DynEntList.DestroyAll();
      b->m_DynEntList.Divide(rest);
      out3 = rest;
      result = 1;
    }
  }
  out1 = a;
  out2 = b;
  return result;
}

int EArc::ExtendTo(point2d const* p, int mode) {
  const int result = arc::ExtendTo(p, mode);
  // Extending opens a circle; the outline follows the new ends.
  SyncClosed();
  InvalidateSeam();
  return result;
}

void EArc::GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                              double last) const {
  const double len = Length();
  double s;
  if (count < 2)
    s = first > 0 ? first : last > 0 ? len - last : len / 2;
  else if (first != 0 || last != 0 || !m_bClosed)
    s = first + index * (len - first - last) / (count - 1);
  else
    s = len / count * index;  // evenly round a whole circle
  pos = len != 0.0 ? arc::PointAtFrac(s / len) : arc::GetStartPt();
  const point2d u = sweep.rads > 0 ? (center - pos) / radius : (pos - center) / radius;
  dir.Set(angle(u, 0).rads + QUARTER_TURN);
}

void EArc::GetDistanceFromStart(point2d const& p, double& out) const {
  const double a = NormalizeRadsPositive(std::atan2(p.y - center.y, p.x - center.x));
  const double s = NormalizeRadsPositive(std::atan2(startVect.y, startVect.x));
  const double d = sweep.rads > 0 ? a - s : s - a;
  out = radius * NormalizeRadsPositive(d);
}

void EArc::GetEndLine(line& out) {
  // The tangent at the end, one radius long, pointing along the direction of travel.
  const point2d e = arc::GetEndPt();
  const angle turn(sweep.rads > 0 ? QUARTER_TURN : -QUARTER_TURN);
  point2d t = center;
  t.RotateAbout(e, turn.cosine, turn.sine);
  out = line(t, e);
}

void EArc::GetStartLine(line& out) {
  const point2d s = arc::GetStartPt();
  const angle turn(sweep.rads > 0 ? -QUARTER_TURN : QUARTER_TURN);
  point2d t = center;
  t.RotateAbout(s, turn.cosine, turn.sine);
  out = line(s, t);
}

char EArc::GetNativeData(CString& out) const {
  if (m_bClosed) {
    out = cformat::Format("A (%g,%g) %g 0 0", center.x, center.y, radius);
    return 'C';
  }
  double a1, a2;
  GetCCWAngles(a1, a2);
  out = cformat::Format("A (%g,%g) %g %g %g %d 0", center.x, center.y, radius, a1 * RAD_TO_DEG,
                        a2 * RAD_TO_DEG, IsClockwise() ? 1 : 0);
  return 'A';
}

void EArc::GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                             point2d& normal) const {
  const double len = Length();
  const double s = fromEnd ? len - dist : dist;
  pos = len != 0.0 ? arc::PointAtFrac(s / len) : arc::GetStartPt();
  // The normal lies to the right of the direction of travel.
  const bool inward = reversed == (sweep.rads > 0);
  normal = inward ? (center - pos) / radius : (pos - center) / radius;
  if (m_bShowSeam && m_bSeam && m_pSeam) {
    const double w = m_pSeam->GetWidth();
    pos = reversed ? pos - normal * w : pos + normal * w;
  }
}

void EArc::GetSeamInterconnects(CEntityList& list) {
  // A circle's outline is whole: nothing joins it to the element.
  if (!m_pSeam || m_bClosed) return;
  if (!m_pSeam->GetMet()) {
    ELine* l = new ELine(arc::GetStartPt(), m_pSeam->StartPt());
    l->SetPlotType(1, false);
    list.AddTail(l);
  }
  if (!m_pSeam->GetConnects()) {
    ELine* l = new ELine(m_pSeam->EndPt(), arc::GetEndPt());
    l->SetPlotType(1, false);
    list.AddTail(l);
  }
}

void EArc::GetTangentPts(entity* other, CPoly* out) {
  if (!other || !out) return;
  const unsigned type = other->GetEntType();
  if (type != 3 && type != 5) return;
  if (type == 5 && other->IsCurve() && other->GetSize() > 3) return;
  const int hit = other->GetHitCode();
  const int k = hit == 0 ? 1 : hit - 1;
  CPoly poly;
  other->GetPoly(poly, false);
  if (k < 0 || k >= poly.GetSize()) return;
  // The tangent points see the centre and the point at a right angle: they lie on the
  // circle over that segment as diameter.
  const point2d mid = (center + poly[k]) / 2.0;
  const circle thales(mid, center.DistanceTo(mid));
  arc::Intersect(&thales, 1, *out);
}

void EArc::GetPoly(CPoly& poly, bool outside) const {
  if (outside) {
    if (m_bClosed)
      circle::GenOutsidePoly(poly);
    else
      arc::GenOutsidePoly(poly);
  } else if (m_bClosed) {
    circle::GetPoly(poly);
  } else {
    arc::GetPoly(poly);
  }
}

entity* EArc::GetSeamEntities(CEntityList& list) const {
  // Connector lines are cut with the outline: plot type 1, no seam of their own.
  auto connector = [this, &list](const line* l) {
    if (!l) return;
    ELine* e = new ELine(*l);
    e->SetFlagWord(*this);
    e->SetSeam(false);
    e->SetPlotType(1, false);
    list.AddTail(e);
  };
  const SeamArc* s = GetSeamArc();
  connector(s ? s->GetStartConnector() : nullptr);
  entity* own = CreateSeamEntity();
  list.AddTail(own);
  connector(s ? s->GetEndConnector() : nullptr);
  return own;
}

point2d EArc::GetSnapPt(int index) {
  switch (index) {
    case 0: return arc::GetMidPt();
    case 1: return arc::GetStartPt();
    case 2: return arc::GetEndPt();
    case 3: return center;
    default: {
      const angle a((index - 4) * SNAP_STEP);
      point2d v(radius, 0.0);
      v.Rotate(a.cosine, a.sine);
      return center + v;
    }
  }
}

unsigned EArc::GetSnapPtType(int index) const {
  switch (index) {
    case 1: return 4;
    case 2: return 2;
    case 3: return 8;
    default: return 1;
  }
}

void EArc::HFlip(double const& y, unsigned) {
  startVect.y = -startVect.y;
  center.y = 2.0 * y - center.y;
  sweep.Set(-sweep.rads);
  Reverse();
  m_DynEntList.Flip();
}

int EArc::HitHandle(tagPOINT point, tfm2d const& tfm) {
  if (!m_bSelected) return -1;
  int hit = -1;
  if (HitBox(tfm, arc::GetMidPt(), point))
    hit = 0;
  else if (!m_bClosed && HitBox(tfm, arc::GetStartPt(), point))
    hit = 1;
  else if (!m_bClosed && HitBox(tfm, arc::GetEndPt(), point))
    hit = 2;
  if (HitBox(tfm, center, point)) hit = 3;
  return hit;
}

int EArc::InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const {
  if (flags & 8) return entity::InRect(rect, tfm, flags);
  return rect.PtInRect(tfm.P2P(Centroid())) ? 1 : 0;
}

int EArc::Intersect(entity const* other, int mode, CPoly& out) const {
  if (!other) return 0;
  const arc& self = *this;
  if (other->IsKindOf(RUNTIME_CLASS(EArc)))
    return self.Intersect(static_cast<const arc*>(static_cast<const EArc*>(other)), mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(ELine)))
    return self.Intersect(static_cast<const line*>(static_cast<const ELine*>(other)), mode,
                          out);
  // Polylines and Bezier curves are met through their polygons.
  const CRuntimeClass* polyClass = CRuntimeClass::FromName("EPoly");
  if (polyClass && other->IsKindOf(polyClass)) {
    const EPoly* p = static_cast<const EPoly*>(other);
    const CPoly& pts =
        p->IsCurve() && p->GetSmoothPts().GetSize() > 4 ? p->GetSmoothPts() : p->GetCPoly();
    return self.Intersect(&pts, mode, out);
  }
  const CRuntimeClass* bezClass = CRuntimeClass::FromName("EBezier");
  if (bezClass && other->IsKindOf(bezClass)) {
    CPoly poly;
    other->GetPoly(poly, false);
    return self.Intersect(&poly, mode, out);
  }
  return 0;
}

void EArc::MinMaxPts(point2d& min, point2d& max) const {
  arc::MinMaxPts(min, max);
  if (m_bSeam) {
    const SeamArc* s = GetSeamArc();
    point2d lo, hi;
    if (s && s->IsValid()) {
      s->GetArc().MinMaxPts(lo, hi);
    } else {
      arc wide;
      Expand(wide, s ? s->GetWidth() : m_dSeamWidth, 1, 1);
      wide.MinMaxPts(lo, hi);
    }
    lo.MinMaxPts(min, max);
    hi.MinMaxPts(min, max);
  }
  m_DynEntList.MinMaxPts(min, max, false);
}

void EArc::Move(point2d& delta, unsigned mode) {
  if (delta.IsNull()) return;
  if (!(mode & 0x100) && m_nHitCode >= 0 && m_nHitCode <= 2) {
    if (m_nHitCode == 0) {
      if (m_bClosed) {
        SetArcRadius(((arc::GetMidPt() - center) + delta).DistanceToOrigin());
      } else {
        const point2d s = arc::GetStartPt();
        const point2d e = arc::GetEndPt();
        if (mode & 0x400) {
          Set3Points(s, delta, e);
        } else {
          const point2d m = arc::GetMidPt() + delta;
          SetHeight(m.DistanceTo(s, e), s, e);
        }
      }
    } else {
      MovePtBulge(delta, m_nHitCode - 1);
    }
    InvalidateSeam();
    return;
  }
  center += delta;
  if (m_bSeam)
    if (SeamArc* s = GetSeamArc()) s->center += delta;
  InvalidateSeam();
}

entity* EArc::Offset(double const& d) const {
  EArc* e = new EArc(*this);
  e->SetArcRadius(radius + d);
  e->Reverse();
  e->DestroySeam();
  return e;
}

void EArc::Reverse() {
  arc::Reverse();
  InvalidateSeam();
}

void EArc::Rotate(angle& a, unsigned) {
  point2d v = startVect;
  v.Rotate(a.cosine, a.sine);
  if (m_nHitCode == 1)
    MoveStartPt(center + v);
  else if (m_nHitCode == 2)
    SetSweep(sweep.rads + a.rads);
  else
    SetStartVect(v);
  InvalidateSeam();
}

void EArc::SetClosed(bool closed) {
  if (closed != m_bClosed) {
    m_bClosed = closed;
    SetClose(closed ? 1 : 0);
  }
  if (m_bSeam && m_pSeam) m_pSeam->SetClose(m_bClosed ? 1 : 0);
}

void EArc::SetEndPt(point2d const& p) {
  arc::SetEndPt(p);
  InvalidateSeam();
}

void EArc::SetStartPt(point2d const& p) {
  MoveStartPt(p);
  InvalidateSeam();
}

// Drawing.

int EArc::Display(arc const* a, ColorDC& dc) {
  const tfm2d* t = dc.GetTfm();
  if (!a || !t) return 0;
  double k;
  t->D2D(1.0, k);
  point2d c;
  t->P2P(a->center, c);
  const double r = a->radius * k;
  // Beyond what a device coordinate holds the arc goes the polyline way anyway; the
  // bounding square is then never converted.
  const bool representable =
      std::fabs(2.0 * r) < 1e9 && std::fabs(c.x - r) < 1e9 && std::fabs(c.y - r) < 1e9;
  long d = 0, left = 0, top = 0, right = 0, bottom = 0;
  if (representable) {
    d = t->D2D(2.0 * a->radius);
    left = static_cast<long>(c.x - r);
    top = static_cast<long>(c.y - r);
    right = left + d + 1;
    bottom = top + d + 1;
  }
  if (!representable || left < -8192 || right > 8192 || top < -8192 || bottom > 8192 ||
      d > 16384) {
    CPointArray pts;
    a->GetiPoly(pts, *t);
    if (pts.GetSize() == 0) return 0;
    CPoint lo = pts[0], hi = pts[0];
    pts.MinMaxPts(lo, hi);
    CRect box(lo.x, lo.y, hi.x, hi.y);
    if (box.Height() <= 2) {
      box.top -= 2;
      box.bottom += 2;
    }
    if (box.Width() <= 2) {
      box.left -= 2;
      box.right += 2;
    }
    const bool visible = dc.RectVisible(box) != 0;
    if (visible) dc.Polyline(pts.GetData(), pts.GetSize());
    return visible ? 1 : 0;
  }
  const CPoint topLeft(static_cast<LONG>(left), static_cast<LONG>(top));
  const CPoint bottomRight(static_cast<LONG>(right), static_cast<LONG>(bottom));
  if (d < 2) {
    dc.Line(topLeft, bottomRight);
    return 1;
  }
  if (!a->IsClose()) {
    const CPoint s = t->P2P(a->GetStartPt());
    const CPoint e = t->P2P(a->GetEndPt());
    if (s != e) {
      if (a->IsClockwise())
        dc.Arc(topLeft, bottomRight, e, s);
      else
        dc.Arc(topLeft, bottomRight, s, e);
      return 1;
    }
    if (std::fabs(a->sweep.rads) <= GEOM_PI) {
      dc.Line(s, e);
      return 1;
    }
  }
  dc.SelectStockObject(NULL_BRUSH);
  dc.Ellipse(topLeft, bottomRight);
  return 1;
}

void EArc::Show(ColorDC& dc, bool showControl) {
  entity::Show(dc, true);
  dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, m_bSelected);
  const bool fast = dc.GetFast();
  if (Display(this, dc) && showControl &&
      ((m_bSelected && !fast) || (fast && m_nHitCode >= 0))) {
    if (!m_bClosed) {
      dc.ShowHandle(arc::GetStartPt());
      dc.ShowControl(arc::GetEndPt());
    }
    dc.ShowControl(arc::GetMidPt());
    dc.ShowHandle(center);
  }
  if (dc.mirrorTfm) {
    const arc m = Mirrored(*this, *dc.mirrorTfm);
    dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, false);
    Display(&m, dc);
  }
  if (m_bShowSeam && m_bSeam && showControl && !fast) ShowSeam(dc);
}

void EArc::ShowSeam(ColorDC& dc) {
  SeamArc* s = GetSeamArc();
  if (dc.GetFast() || !s) return;
  s->Validate();
  dc.SetColors(1, m_bRoundTrip, false, m_bSelected);
  Display(&s->GetArc(), dc);
  if (const line* l = s->GetEndConnector()) dc.LineWithMirror(l->start, l->end);
  if (const line* l = s->GetStartConnector()) dc.LineWithMirror(l->start, l->end);
  if (dc.mirrorTfm) {
    const arc m = Mirrored(s->GetArc(), *dc.mirrorTfm);
    dc.SetColors(1, m_bRoundTrip, false, false);
    Display(&m, dc);
  }
  if (m_bClosed) return;
  dc.SetColors(1, m_bRoundTrip, false, m_bSelected);
  if (!s->GetMet()) dc.LineWithMirror(s->StartPt(), arc::GetStartPt());
  if (!s->GetConnects()) dc.LineWithMirror(arc::GetEndPt(), s->EndPt());
}

void EArc::FitShow(ColorDC& dc, bool) {
  Show(dc, false);
  dc.ShowControl(arc::GetMidPt());
}

void EArc::ShowPrimitive(ColorDC& dc, tfm2d& tfm) const {
  arc a(*this);
  // Through its three points a circle has no centre: it keeps its sweep instead.
  a.XForm(tfm, m_bClosed);
  dc.ShowArc(a);
}

void EArc::WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const {
  const int color = dxfrec::Colour(m_nPlotType);
  if (layered && layer == dxfrec::kTurnPoints) {
    CPoly outline;
    GetPoly(outline, false);
    return dxfrec::WriteOutline(file, tfm, outline, layer, layered, true, color);
  }
  point2d c;
  tfm.P2P(center, c);
  const double dir = startVect.IsNull() ? 0.0 : angle(startVect.x, startVect.y, IsClockwise()).rads;
  double start;
  tfm.A2A(dir, start);

  if (IsClose()) {
    std::string text = "  0\nCIRCLE\n";
    text += dxfrec::LayerGroup(layer);
    text += cformat::Format(" 62\n%d\n 10\n%g\n 20\n%g\n 40\n%g\n", color, c.x, c.y, radius);
    file.WriteString(text.c_str());
    return;
  }
  // A DXF arc always runs counter-clockwise from group 50 to group 51.
  const double s = NormalizeRadsPi(start);
  const double e = NormalizeRadsPi(start + sweep.rads);
  const bool cw = IsClockwise() != 0;
  std::string text = "  0\nARC\n";
  text += dxfrec::LayerGroup(layer);
  text += cformat::Format(" 62\n%d\n 10\n%g\n 20\n%g\n 40\n%g\n", color, c.x, c.y, radius);
  text += cformat::Format(" 50\n%g\n 51\n%g\n", (cw ? e : s) * RAD_TO_DEG,
                          (cw ? s : e) * RAD_TO_DEG);
  file.WriteString(text.c_str());
}

void EArc::XForm(tfm2d& tfm, unsigned mode) {
  const double before = Length();
  arc::XForm(tfm, m_bClosed);
  if (m_pSeam) {
    if (mode & 0x100) {
      double w;
      tfm.D2D(m_pSeam->GetWidth(), w);
      m_pSeam->SetWidth(w);
    }
    // The outline's arc stays where it was (and a mirror turns the side it belongs
    // on): it is rebuilt whatever happened to the width.
    m_pSeam->Invalidate();
  }
  double ratio = before != 0.0 ? Length() / before : 1.0;
  m_DynEntList.XForm(tfm, ratio, mode);
}

void EArc::ReadDefaults() {
  CString text =
      GetProfileString("User", "Arc Offset", cformat::Format("%g", arc::DEF_OFFSET).c_str());
  double v = cformat::Atof(text);
  arc::DEF_OFFSET = v >= 0.1 ? v : 0.1;
  text = GetProfileString("User", "Arc Fillet radius", "1.0");
  v = cformat::Atof(text);
  arc::DEF_RADIUS = v >= 0.1 ? v : 0.1;
}

// The transform's element form lives with the element, so geometry needs no element header.
void tfm2d::P2P(EArc& a) const { P2P(static_cast<circle&>(a)); }
