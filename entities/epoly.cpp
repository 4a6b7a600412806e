/*
 * Keeps a chain of vertices that is shown, measured, edited and exported either as straight
 * segments or as a spline through the same vertices. The vertices in m_Poly are the source;
 * m_pSpline and m_SmoothPts are a cache built from them on demand, and an optional seam outline
 * hangs on m_pSeam. Code that changes vertices calls Invalidate, which drops the cached curve and
 * marks the outline stale; Validate rebuilds both before drawing. Const queries that find no
 * cached spline build a temporary one. A closed polyline stores its first vertex again as its
 * last, and the editing methods work to keep that pair equal.
 */
#include "entities/epoly.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "entities/dxfrecord.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "entities/seampoly.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/file.h"
#include "platform/hooks.h"

// The class schema stays 0; differences in the record layout are told apart by the version byte
// that ESerialize returns, as Serialize does for version 1.
IMPLEMENT_SERIAL(EPoly, CObject, 0)

namespace {

// Record version 1 had neither the hit code nor the reserved word.
constexpr unsigned char kRecordVersion = 3;
// The native text breaks its vertex list into lines of about this many characters.
constexpr size_t kNativeLineWidth = 62;
// Fixed deviation of the extents: a box needs no finer curve.
constexpr double kExtentDeviation = 0.05;

// Widens min-max by every point of poly (CPoly::MinMaxPts starts a new box).
void Tally(const CPoly& poly, point2d& min, point2d& max) {
  for (int i = 0; i < poly.GetSize(); ++i) poly[i].MinMaxPts(min, max);
}

// The curve points of pts through a spline at dev.
void Curve(const CPoly& pts, bool closed, double dev, CPoly& out) {
  CSplinePoly spline(&pts, closed, dev);
  out.SetEmpty();
  spline.GenCurve(out);
}

// The device points of pts drawn as one polyline.
void DrawPoly(ColorDC& dc, const CPoly& pts) {
  // Without a transform there is no way to reach device units, so nothing is drawn.
  tfm2d* t = dc.GetTfm();
  if (!t) return;
  CPointArray dev;
  t->QP2P(pts, dev, true);
  dc.Polyline(dev.GetData(), dev.GetSize());
}

// The foot of the perpendicular from p onto the infinite line through a and b, with
// the line element's three cases; appended when it lies within the segment's box.
void AddFoot(const point2d& a, const point2d& b, const point2d& p, CPoly* out) {
  const double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
  point2d f;
  if (x1 == x2) {
    f = point2d(x1, p.y);
  } else {
    // The foot is where the segment's line meets the perpendicular of slope -1/m through p. The
    // two cases before this keep m finite and nonzero, because both m and 1/m are needed. For a
    // (0,0), b (4,4) and p (4,0), m is 1, f.x is (0 + 4 + 0 - 0) / 2 = 2 and f.y is 2, which is
    // inside the box and is added.
    const double m = (y1 - y2) / (x1 - x2);
    if (m == 0.0) {
      f = point2d(p.x, y1);
    } else {
      f.x = (x1 * m + p.x / m + p.y - y1) / (m + 1 / m);
      f.y = m * (f.x - x1) + y1;
    }
  }
  if (f.x >= std::fmin(x1, x2) && f.x <= std::fmax(x1, x2) && f.y >= std::fmin(y1, y2) &&
      f.y <= std::fmax(y1, y2))
    out->Add(f);
}

}  // namespace

EPoly::EPoly() { m_nEntType = TYPE_POLY; }

EPoly::EPoly(CPoly const& pts) : m_Poly(pts) { m_nEntType = TYPE_POLY; }

// Takes the line's two ends as vertices and its hit code as the current vertex. The seam is built
// anew with this polyline as its owner, using the line's width and flags, and is marked stale so
// that the next Validate works it out.
EPoly::EPoly(ELine const& l) : entity(l) {
  m_nEntType = TYPE_POLY;
  m_nHitCode = l.GetHitCode();
  m_Poly.Add(l.start);
  m_Poly.Add(l.end);
  if (m_bSeam && l.GetSeam()) {
    const double w = l.GetSeam()->GetWidth();
    m_pSeam = new SeamPoly(this, w, l.GetSeam()->GetFlags());
    m_pSeam->Invalidate();
  }
}

EPoly::EPoly(const EPoly& other) : entity(other), m_Poly(other.m_Poly) {
  m_nHitCode = other.m_nHitCode;  // a polyline copy keeps its current vertex
  m_bCurve = other.m_bCurve;
  CopySeamFrom(other);
}

// Unlike the copy constructor, assignment clears the current vertex. The order matters: the old
// spline and seam go first, and the flag word is taken over before CopySeamFrom, which reads
// m_bSeam to decide whether an outline is wanted.
EPoly& EPoly::operator=(const EPoly& other) {
  if (this == &other) return *this;
  m_Poly = other.m_Poly;
  DropSpline();
  delete m_pSeam;
  m_pSeam = nullptr;
  SetFlagWord(other);
  m_nHitCode = -1;
  CopySeamFrom(other);
  return *this;
}

EPoly::~EPoly() { delete m_pSpline; }

// Gives this polyline an outline object of its own, bound to it as owner, so that no two polylines
// share one. If there is nothing to copy, m_bSeam is cleared to match the missing outline.
void EPoly::CopySeamFrom(const EPoly& other) {
  // A polyline of fewer than two vertices has no outline to copy.
  if (m_bSeam && other.m_pSeam && other.m_Poly.GetSize() >= 2)
    m_pSeam = new SeamPoly(this, *other.m_pSeam);
  else
    m_bSeam = false;
}

// The cast relies on every outline made for a polyline here being a SeamPoly; storing another seam
// class in m_pSeam would break it.
SeamPoly* EPoly::GetSeamPoly() const { return static_cast<SeamPoly*>(m_pSeam); }

// The cache.

void EPoly::DropSpline() {
  // The spline and its points are dropped together, so m_SmoothPts does not outlive the spline
  // that produced it.
  if (!m_pSpline) return;
  delete m_pSpline;
  m_pSpline = nullptr;
  m_SmoothPts.SetEmpty();
}

// Must follow every direct change to m_Poly, or the curve and the outline go on showing the old
// vertices.
void EPoly::Invalidate() {
  DropSpline();
  if (m_pSeam) m_pSeam->Invalidate();
}

// Makes the cache good enough for deviation dev. A cached spline coarser than dev is rebuilt, a
// finer one is kept: one at 0.01 serves a request for 0.05, while the reverse request builds anew.
// With fewer than two vertices no spline is possible, so the cache is just dropped.
void EPoly::Validate(double const& dev) {
  if (m_bCurve) {
    if (m_Poly.GetSize() < 2) {
      Invalidate();
    } else {
      if (m_pSpline && m_pSpline->GetCurrentDeltamax() > dev) DropSpline();
      EnsureSpline(dev);
    }
  }
  // The outline of a curve is built from the spline, which now exists.
  if (m_pSeam) m_pSeam->Validate();
}

// Keeps an existing spline whatever its deviation; Validate is the place where too coarse a one is
// thrown away first.
void EPoly::EnsureSpline(double dev) {
  if (m_pSpline) return;
  m_pSpline = new CSplinePoly(&m_Poly, m_bClosed, dev);
  m_SmoothPts.SetEmpty();
  m_pSpline->GenCurve(m_SmoothPts);
}

void EPoly::CurvePoints(CPoly& out, double dev) const { Curve(m_Poly, m_bClosed, dev, out); }

// Finds the point at distance s along the straight segments and returns the index of its segment,
// or -1 with fewer than two vertices. The walk stops at the last segment, which takes whatever
// distance remains. With lengths 3, 4 and 5 and s = 8, 3 and 4 are used up and the result is
// segment 2, 1 along it. A distance ending exactly on a vertex stays with the earlier segment.
int EPoly::WalkSegments(double s, point2d& pos) const {
  const int n = m_Poly.GetSize();
  if (n < 2) {
    pos = n == 1 ? m_Poly[0] : point2d();
    return -1;
  }
  int i = 0;
  double rest = s;
  while (i < n - 2) {
    const double len = m_Poly[i].DistanceTo(m_Poly[i + 1]);
    if (!(rest > len)) break;
    rest -= len;
    ++i;
  }
  pos = m_Poly[i].PointAtDistance(m_Poly[i + 1], rest);
  return i;
}

// Archive record.

void EPoly::Serialize(CArchive& ar) {
  // The reading half must take the fields in this same order: common part, vertices, hit code as a
  // short, then the reserved word.
  if (ar.IsStoring()) {
    ESerialize(ar, kRecordVersion);
    m_Poly.Serialize(ar);
    ar << static_cast<short>(m_nHitCode) << static_cast<WORD>(0);
    return;
  }
  const unsigned char version = ESerialize(ar, kRecordVersion);
  m_Poly.Serialize(ar);
  short hit = -1;
  if (version == 1) {
    m_bCurve = false;
  } else {
    WORD reserved = 0;
    ar >> hit >> reserved;
  }
  DropSpline();
  m_nHitCode = hit;
  // The closed bit in the stored seam flags is set again from m_bClosed, so the outline agrees
  // with the polyline even if the record's two values differ.
  unsigned short flags = m_wSeamFlags;
  if (m_bClosed)
    flags |= seam::SEAM_CLOSED;
  else
    flags &= static_cast<unsigned short>(~seam::SEAM_CLOSED);
  m_wSeamFlags = flags;
  // Too few vertices cannot carry an outline. A closed polyline needs three because its last one
  // repeats the first.
  if (m_Poly.GetSize() < (m_bClosed ? 3 : 2)) m_bSeam = false;
  if (m_bSeam) {
    const double w = m_dSeamWidth;
    CreateSeam(w, flags);
  }
}

// Virtual operations.

entity* EPoly::Clone() const { return new EPoly(*this); }

// Replaces any outline with a new one of the given width. The closed and curve bits of flags are
// overruled by the polyline's own state, so callers need not set them. DelDupes also clears the
// current vertex. The final Invalidate marks the new outline stale until the next Validate.
void EPoly::CreateSeam(double const& width, unsigned short flags) {
  const double w = width;  // may be the outline's own width, freed below
  DelDupes();
  m_bSeam = true;
  if (m_bClosed)
    flags |= seam::SEAM_CLOSED;
  else
    flags &= static_cast<unsigned short>(~seam::SEAM_CLOSED);
  if (m_bCurve)
    flags |= seam::SEAM_CURVE;
  else
    flags &= static_cast<unsigned short>(~seam::SEAM_CURVE);
  delete m_pSeam;
  m_pSeam = nullptr;
  // Kept with the element too, so a flag word copied from it carries the real width.
  m_dSeamWidth = w;
  m_wSeamFlags = flags & 0x0F;
  m_pSeam = new SeamPoly(this, w, flags);
  Invalidate();
  if (m_nPlotType == 1) SetPlotType(2, false);
}

// Returns the outline as a separate polyline that the caller owns, or null if there is none. It
// takes over this element's flag word, so m_bSeam has to be cleared: the new element has no
// outline of its own.
entity* EPoly::CreateSeamEntity() const {
  const SeamPoly* s = GetSeamPoly();
  if (!s) return nullptr;
  EPoly* e = new EPoly(s->GetCPoly());
  e->SetFlagWord(*this);
  e->m_bSeam = false;
  e->SetPlotType(1, false);
  return e;
}

// On a curve this measures against the cached points, as GetDistanceFromStart does, so Validate
// must have filled them since the last change.
double EPoly::DistanceTo(point2d const& p) const {
  return AsCurve() ? m_SmoothPts.DistanceTo(p) : m_Poly.DistanceTo(p);
}

int EPoly::ExtendTo(point2d const* p, int mode) {
  const int r = m_Poly.ExtendTo(p, mode);
  if (r) Invalidate();
  return r;
}

// Spaces count buttons along the length, keeping margins first and last. With length 10, count 3
// and margins of 1 the distances are 1, 5 and 9. A closed outline without margins divides by count
// instead of count - 1: length 12 and count 4 give 0, 3, 6 and 9, because 12 would fall on the
// first button again. A single button uses the first positive margin, else the middle.
void EPoly::GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                               double last) const {
  const double len = GetLength();
  double s;
  if (count < 2)
    s = first > 0 ? first : last > 0 ? len - last : len / 2;
  else if (m_bClosed && first == 0 && last == 0)
    s = len / count * index;
  else
    s = first + index * (len - first - last) / (count - 1);

  if (AsCurve()) {
    CSplinePoly spline(&m_Poly, m_bClosed, CSplinePoly::CURV_DEV_DSP);
    if (index == 0) {
      dir = angle(spline.TangentEndPt(0), 0);
      pos = spline.GetPointAtDistance(s, nullptr);
    } else if (index == count - 1) {
      dir = angle(spline.TangentEndPt(1), 0);
      pos = spline.GetPointAtDistance(s - 0.02, nullptr);
    } else {
      pos = spline.GetPointAtDistance(s, nullptr);
      const point2d q = spline.GetPointAtDistance(s + 0.01, nullptr);
      dir = angle(q - pos, 0);
    }
    return;
  }
  const int i = WalkSegments(s, pos);
  dir = i < 0 ? angle() : angle(m_Poly[i + 1] - m_Poly[i], 0);
}

void EPoly::GetDistanceFromStart(point2d const& p, double& out) const {
  (AsCurve() ? m_SmoothPts : m_Poly).GetDistanceFromStart(p, out);
}

void EPoly::GetEndLine(line& out) {
  if (AsCurve()) {
    // The tangent is read from the spline, so one has to exist first; GetStartLine does the same.
    if (!m_pSpline) Validate(CSplinePoly::CURV_DEV_CVT);
    const point2d last = m_Poly[m_Poly.GetUpperBound()];
    out.Set(last + m_pSpline->TangentEndPt(1), last);
    return;
  }
  m_Poly.GetEndLine(out);
}

point2d EPoly::GetEndPt() {
  return m_Poly.IsEmpty() ? point2d() : m_Poly[m_Poly.GetUpperBound()];
}

// A const call cannot fill the cache, so an uncached curve is measured on a temporary spline. Its
// finer or coarser deviation may give a slightly different length from the cached points.
double EPoly::GetLength() const {
  if (!AsCurve()) return m_Poly.Length();
  if (m_pSpline) return m_SmoothPts.Length();
  return CSplinePoly(&m_Poly, m_bClosed, CSplinePoly::CURV_DEV_CVT).Length();
}

point2d EPoly::GetMidPt() {
  if (AsCurve()) {
    if (m_pSpline) return m_pSpline->GetPointAtDistance(m_pSpline->Length() / 2, nullptr);
    CSplinePoly spline(&m_Poly, m_bClosed, CSplinePoly::CURV_DEV_CVT);
    return spline.GetPointAtDistance(spline.Length() / 2, nullptr);
  }
  point2d pos;
  WalkSegments(m_Poly.Length() / 2, pos);
  return pos;
}

// Writes the vertex count, the vertices and two closing zeros, and returns 'S' for a curve or 'P'
// for straight segments. Vertices (0,0) and (1,2) give "A 2 (0,0) (1,2) 0 0".
char EPoly::GetNativeData(CString& out) const {
  std::string text = cformat::Format("A %d", m_Poly.GetSize());
  size_t mark = text.size();
  for (int i = 0; i < m_Poly.GetSize(); ++i) {
    // The length is tested before a vertex is added, so a line may run past the limit by one
    // vertex, but a coordinate pair is not split.
    if (text.size() - mark >= kNativeLineWidth) {
      text += "\n";
      mark = text.size();
    }
    text += cformat::Format(" (%g,%g)", m_Poly[i].x, m_Poly[i].y);
  }
  text += " 0 0";
  out = text.c_str();
  return m_bCurve ? 'S' : 'P';
}

void EPoly::GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                              point2d& normal) const {
  // The direction v is that of the segment, or on a curve of a chord 0.1 long, and reversed turns
  // it round. The normal is v turned by 90 degrees. With a shown seam the position moves out to
  // the outline, and the sign there cancels the turn: on a segment running to the right with width
  // 0.5, both settings move it by -0.5 in y, while the normals are opposite.
  const double s = fromEnd ? GetLength() - dist : dist;
  point2d v;
  if (AsCurve()) {
    CSplinePoly spline(&m_Poly, m_bClosed, CSplinePoly::CURV_DEV_DSP);
    pos = spline.GetPointAtDistance(s, nullptr);
    const point2d q = spline.GetPointAtDistance(s + 0.1, nullptr);
    v = reversed ? q - pos : pos - q;
  } else {
    const int i = WalkSegments(s, pos);
    if (i >= 0) v = reversed ? m_Poly[i + 1] - m_Poly[i] : m_Poly[i] - m_Poly[i + 1];
  }
  const double len = v.DistanceToOrigin();
  // No direction to turn a normal from.
  normal = len != 0.0 ? point2d(-v.y, v.x) / len : point2d(1.0, 0.0);
  if (m_bShowSeam && m_bSeam && m_pSeam) {
    const double w = m_pSeam->GetWidth();
    pos = reversed ? pos - normal * w : pos + normal * w;
  }
}

void EPoly::GetPerpPts(entity* other, CPoly* out) {
  if (!other || !out) return;
  const unsigned type = other->GetEntType();
  if (type != 3 && type != 5) return;
  if (other->IsCurve() && other->GetSize() > 3) return;
  const int hit = other->GetHitCode();
  // Picks the neighbour of the other element's current vertex: the one before it, or vertex 1 when
  // the first is current. Without a current vertex k becomes -2 and the range test ends the
  // search.
  const int k = hit == 0 ? 1 : hit - 1;
  CPoly poly;
  other->GetPoly(poly, false);
  if (k < 0 || k >= poly.GetSize()) return;
  const point2d p = poly[k];
  CPoly curve;
  if (m_bCurve) CurvePoints(curve, CSplinePoly::CURV_DEV_CVT);
  const CPoly& pts = m_bCurve ? curve : m_Poly;
  for (int i = 0; i + 1 < pts.GetSize(); ++i) AddFoot(pts[i], pts[i + 1], p, out);
}

// Appends the short lines that join the outline's ends to the polyline's ends, each new and handed
// to list. An end that the outline reports as already joined, through GetMet or GetConnects, gets
// none.
void EPoly::GetSeamInterconnects(CEntityList& list) {
  const SeamPoly* s = GetSeamPoly();
  if (!s || m_Poly.IsEmpty()) return;
  CPoly curve;
  if (m_bCurve) Curve(s->GetCPoly(), m_bClosed, CSplinePoly::CURV_DEV_PERIM, curve);
  const CPoly& pts = m_bCurve ? curve : s->GetCPoly();
  if (pts.IsEmpty()) return;
  if (!s->GetMet()) {
    ELine* l = new ELine(m_Poly[0], pts[0]);
    l->SetPlotType(1, false);
    list.AddTail(l);
  }
  if (!s->GetConnects()) {
    ELine* l = new ELine(pts[pts.GetUpperBound()], m_Poly[m_Poly.GetUpperBound()]);
    l->SetPlotType(1, false);
    list.AddTail(l);
  }
}

// Works from a fresh spline at a fixed deviation and not from the cache, so the points do not
// depend on the scale last drawn at.
void EPoly::GetPoly(CPoly& poly, bool outside) const {
  if (m_bCurve && m_Poly.GetSize() > 1) {
    CSplinePoly spline(&m_Poly, m_bClosed, CSplinePoly::CURV_DEV_PERIM);
    poly.SetEmpty();
    if (outside)
      spline.GenOutsidePoly(poly);
    else
      spline.GenCurve(poly);
    return;
  }
  poly = m_Poly;
}

// An index outside the vertices means the midpoint. GetSnapPtType uses the same ranges and answers
// 8 for it, 4 for the first vertex, 2 for the last and 1 for those between, so the two must change
// together.
point2d EPoly::GetSnapPt(int index) {
  if (index >= 0 && index < m_Poly.GetSize()) return m_Poly[index];
  return GetMidPt();
}

unsigned EPoly::GetSnapPtType(int index) const {
  const int n = m_Poly.GetSize();
  if (index < 0 || index >= n) return 8;
  if (index == 0) return 4;
  if (index == n - 1) return 2;
  return 1;
}

void EPoly::GetStartLine(line& out) {
  if (AsCurve()) {
    if (!m_pSpline) Validate(CSplinePoly::CURV_DEV_CVT);
    const point2d first = m_Poly[0];
    out.Set(first, first + m_pSpline->TangentEndPt(0));
    return;
  }
  m_Poly.GetStartLine(out);
}

point2d EPoly::GetStartPt() { return m_Poly.IsEmpty() ? point2d() : m_Poly[0]; }

// Mirrors about the horizontal at y: with y = 5 a vertex at 2 goes to 8. Mirroring turns a
// clockwise outline counterclockwise, and Reverse restores the sense, at the price of swapping
// start and end.
void EPoly::HFlip(double const& y, unsigned) {
  for (int i = 0; i < m_Poly.GetSize(); ++i) m_Poly[i].y = 2.0 * y - m_Poly[i].y;
  Reverse();
  m_DynEntList.Flip();
  Invalidate();
}

int EPoly::HitHandle(tagPOINT point, tfm2d const& tfm) {
  if (!m_bSelected) return -1;
  CPointArray pts;
  tfm.P2P(m_Poly, pts);
  const int hit = pts.HitHandle(point, 2);
  // With Ctrl held, the closing vertex of a closed outline picks its first vertex.
  if (hit >= 0 && hit == pts.GetUpperBound()) {
    // A rectangle leaves out its right and bottom edges, so -2 and +3 accept two device units on
    // either side.
    const CPoint q = pts[0];
    if (CRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3).PtInRect(point) && IsCtrlKeyDown()) return 0;
  }
  return hit;
}

int EPoly::Intersect(entity const* other, int mode, CPoly& out) const {
  if (!other) return 0;
  CPoly own;
  if (AsCurve())
    CurvePoints(own, CSplinePoly::CURV_DEV_DSP);
  else
    GetPoly(own, false);
  // The cast goes through the concrete class because entity and the geometry type are separate
  // bases; this lets the compiler adjust the pointer.
  if (other->IsKindOf(RUNTIME_CLASS(EArc)))
    return own.Intersect(static_cast<const arc*>(static_cast<const EArc*>(other)), mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(ELine)))
    return own.Intersect(static_cast<const line*>(static_cast<const ELine*>(other)), mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(EPoint)))
    return own.Intersect(static_cast<const EPoint*>(other), mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(EText)))
    return own.Intersect(static_cast<const EText*>(other), mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(EPoly))) {
    const EPoly* p = static_cast<const EPoly*>(other);
    const CPoly& pts =
        p->m_bCurve && p->m_SmoothPts.GetSize() > 4 ? p->m_SmoothPts : p->m_Poly;
    return own.Intersect(&pts, mode, out);
  }
  if (other->IsKindOf(RUNTIME_CLASS(EBezier))) {
    CPoly poly;
    other->GetPoly(poly, false);
    return own.Intersect(&poly, mode, out);
  }
  return 0;
}

void EPoly::MinMaxPts(point2d& min, point2d& max) const {
  // Only the boxes of the curves are wanted, not the curves.
  if (!AsCurve() || !CSplinePoly(&m_Poly, m_bClosed, kExtentDeviation).CurveMinMax(min, max))
    m_Poly.MinMaxPts(min, max);
  if (m_bSeam && m_pSeam) {
    const CPoly& outline = GetSeamPoly()->GetCPoly();
    // The curved outline is measured into a box of its own and merged by its two corners, which
    // keeps the polyline's box gathered above.
    point2d lo, hi;
    if (m_bCurve) {
      if (CSplinePoly(&outline, m_bClosed, kExtentDeviation).CurveMinMax(lo, hi)) {
        lo.MinMaxPts(min, max);
        hi.MinMaxPts(min, max);
      }
    } else {
      Tally(outline, min, max);
    }
  }
  m_DynEntList.MinMaxPts(min, max, false);
}

// Moves the whole polyline when no vertex is current or mode has 0x100, otherwise the current
// vertex alone. Moving the last vertex of a closed outline takes the first along. A hit code
// beyond the vertices moves nothing.
void EPoly::Move(point2d& delta, unsigned mode) {
  const int n = m_Poly.GetSize();
  if (m_nHitCode == -1 || (mode & 0x100)) {
    m_Poly.Move(delta);
    if (m_bSeam && m_pSeam) GetSeamPoly()->GetCPoly().Move(delta);
  } else if (m_nHitCode >= 0 && m_nHitCode < n) {
    m_Poly[m_nHitCode] += delta;
    if (m_bClosed && m_nHitCode == n - 1) m_Poly[0] = m_Poly[n - 1];
  }
  Invalidate();
}

entity* EPoly::Offset(double const& d) const { return OffsetEPoly(d, true); }

void EPoly::Reverse() {
  m_Poly.Reverse();
  Invalidate();
}

void EPoly::Rotate(angle& a, unsigned) {
  // The centre is taken before the loop, since it would drift as the vertices turn.
  const point2d c = m_Poly.Centroid();
  for (int i = 0; i < m_Poly.GetSize(); ++i) m_Poly[i].RotateAbout(c, a.cosine, a.sine);
  Invalidate();
}

void EPoly::SetClosed(bool closed) {
  if (closed) DelDupes();
  // SetClose reports the state it reached, and that is what is kept and passed to the outline, not
  // the state asked for.
  const bool state = m_Poly.SetClose(closed);
  if (state == m_bClosed) return;
  m_bClosed = state;
  if (m_pSeam) m_pSeam->SetClose(state);
  Invalidate();
}

void EPoly::SetEndPt(point2d const& p) {
  m_Poly.SetEnd(p);
  Invalidate();
}

void EPoly::SetStartPt(point2d const& p) {
  if (m_Poly.IsEmpty())
    m_Poly.Add(p);
  else
    m_Poly[0] = p;
  Invalidate();
}

void EPoly::ShowSeam(ColorDC& dc) {
  SeamPoly* s = GetSeamPoly();
  if (dc.GetFast() || !s) return;
  tfm2d* t = dc.GetTfm();
  if (!t) return;
  s->Validate();
  dc.SetColors(1, m_bRoundTrip, false, m_bSelected);
  CPoly curve;
  if (m_bCurve) Curve(s->GetCPoly(), m_bClosed, 0.3 * t->D2D(1), curve);
  const CPoly& pts = m_bCurve ? curve : s->GetCPoly();
  DrawPoly(dc, pts);
  if (!m_bClosed && !pts.IsEmpty() && !m_Poly.IsEmpty()) {
    if (!s->GetMet()) dc.LineWithMirror(pts[0], m_Poly[0]);
    if (!s->GetConnects())
      dc.LineWithMirror(m_Poly[m_Poly.GetUpperBound()], pts[pts.GetUpperBound()]);
  }
  // The joining lines were already mirrored by LineWithMirror, so the outline alone is left to
  // draw here.
  if (dc.mirrorTfm) {
    dc.SetColors(1, m_bRoundTrip, false, false);
    CPoly mirrored(pts);
    dc.mirrorTfm->P2P(mirrored);
    DrawPoly(dc, mirrored);
  }
}

void EPoly::Show(ColorDC& dc, bool showControl) {
  entity::Show(dc, true);
  dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, m_bSelected);
  tfm2d* t = dc.GetTfm();
  if (!t) return;
  CPointArray dev;
  t->QP2P(m_Poly, dev, true);
  if (dev.GetSize() == 0) return;
  CPoint lo = dev[0], hi = dev[0];
  dev.MinMaxPts(lo, hi);
  CRect box(lo, hi);
  // A level or upright polyline has a box without height or width, which would count as empty and
  // hide it.
  if (box.Width() == 0) ++box.right;
  if (box.Height() == 0) ++box.bottom;
  if (!dc.RectVisible(box) || m_Poly.GetSize() < 2) return;

  // The allowed deviation is 0.3 device units in the drawing's own measure. Zooming in makes it
  // smaller and forces a rebuild; zooming out reuses the finer curve. Coming after the visibility
  // test, this spares hidden polylines the work.
  Validate(0.3 * t->D2D(1));
  const CPoly& pts = AsCurve() ? m_SmoothPts : m_Poly;
  DrawPoly(dc, pts);

  const bool fast = dc.GetFast();
  if (showControl && ((m_bSelected && !fast) || (fast && m_nHitCode >= 0))) {
    // The last vertex is drawn as a control, apart from the handles. On a closed outline it
    // coincides with the first, which already has its handle.
    const int last = m_Poly.GetUpperBound();
    for (int i = 0; i < last; ++i) dc.ShowHandle(m_Poly[i]);
    if (!m_bClosed) dc.ShowControl(m_Poly[last]);
  }
  if (dc.mirrorTfm) {
    dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, false);
    CPoly mirrored(pts);
    dc.mirrorTfm->P2P(mirrored);
    DrawPoly(dc, mirrored);
  }
  if (m_bShowSeam && m_bSeam && showControl && !fast) ShowSeam(dc);
}

void EPoly::ShowPrimitive(ColorDC& dc, tfm2d& tfm) const {
  CPoly copy(m_Poly);
  tfm.P2P(copy);
  dc.ShowPoly(copy, m_bCurve);
}

void EPoly::WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const {
  const int colour = dxfrec::Colour(m_nPlotType);
  const bool curve = m_bCurve && m_Poly.GetSize() > 1;
  CPoly pts;
  GetPoly(pts, false);
  if (!curve || (layered && layer == dxfrec::kTurnPoints))
    return dxfrec::WriteOutline(file, tfm, pts, layer, layered, curve, colour);
  // WriteCurvePolyline takes no transform, unlike WriteOutline, so both lists are transformed
  // before the call.
  CPoly knots(m_Poly);
  tfm.P2P(knots);
  tfm.P2P(pts);
  dxfrec::WriteCurvePolyline(file, knots, pts, layer, colour);
}

void EPoly::WriteDXFEx(CStdioFile& file, tfm2d const& tfm, bool layered, bool boundary) const {
  if (!boundary) return WriteDXF(file, tfm, layered);
  CPoly pts(m_Poly);
  tfm.P2P(pts);
  dxfrec::WritePolyline(file, pts, dxfrec::kBoundary, dxfrec::Colour(m_nPlotType), false);
}

void EPoly::XForm(tfm2d& tfm, unsigned mode) {
  // The old length is needed for the scale of the attached elements: from 10 to 20 gives a ratio
  // of 2. Invalidate has to come before the second GetLength, which would otherwise read the
  // cached curve and return the old length. The seam width is scaled just when mode has 0x100.
  const double before = GetLength();
  tfm.P2P(m_Poly);
  if (m_bSeam && m_pSeam && (mode & 0x100)) {
    double w;
    tfm.D2D(m_pSeam->GetWidth(), w);
    m_pSeam->SetWidth(w);
  }
  Invalidate();
  // A polyline without length has no ratio; its attached elements keep their scale.
  double ratio = before != 0.0 ? GetLength() / before : 1.0;
  m_DynEntList.XForm(tfm, ratio, mode);
}

// Vertex operations.

int EPoly::Add(point2d const& p) {
  const int i = m_Poly.Add(p);
  Invalidate();
  return i;
}

void EPoly::InsertAt(int i, point2d const& p, int n) {
  m_Poly.InsertAt(i, p, n);
  Invalidate();
}

// For a closed A B C D A, removing the first vertex leaves B C D A, whose last point becomes B;
// removing the last leaves A B C D, and A is added again. If that removed last vertex was the
// current one, D becomes current and also replaces the first: D B C D.
void EPoly::RemoveAt(int i, int n) {
  const int before = m_Poly.GetSize();
  if (i < 0 || i >= before || n <= 0) return;
  m_Poly.RemoveAt(i, n);
  // The current vertex was cut off the end: the new last vertex takes its place, and
  // on a closed outline it becomes the shared first vertex too.
  const int last = m_Poly.GetUpperBound();
  if (m_nHitCode > last) {
    m_nHitCode = last;
    if (m_bClosed && last >= 0) m_Poly[0] = m_Poly[last];
  }
  // Any other removal at an end of a closed outline would leave it open: its closing
  // point follows a removed first vertex, or comes back when it was removed itself.
  if (m_bClosed && last >= 0 && m_Poly[last] != m_Poly[0]) {
    if (i + n >= before)
      m_Poly.Add(m_Poly[0]);
    else
      m_Poly[last] = m_Poly[0];
  }
  Invalidate();
}

void EPoly::SetAt(int i, point2d const& p) {
  if (i < 0 || i >= m_Poly.GetSize()) return;
  m_Poly[i] = p;
  Invalidate();
}

// Removal shifts the indices, so the current vertex is given up. The cached curve is not dropped
// here; CreateSeam and SetCurve call Invalidate afterwards.
void EPoly::DelDupes() {
  m_Poly.DelDupes();
  m_nHitCode = -1;
}

void EPoly::InitEmpty() {
  m_nHitCode = -1;
  m_Poly.RemoveAll();
  SetCurve(false);
  // SetCurve returns early on a polyline that is already straight, so the outline has to be marked
  // stale here.
  Invalidate();
}

void EPoly::SetCurve(bool on) {
  if (on == m_bCurve) return;
  if (on) DelDupes();
  m_bCurve = on;
  Invalidate();
}

// A curve is offset by its spline and ignores the two extension arguments, which apply to straight
// segments.
void EPoly::Expand(CPoly& out, double const& d, int extendStart, int extendEnd) {
  if (AsCurve()) {
    if (!m_pSpline) Validate(CSplinePoly::CURV_DEV_CVT);
    m_pSpline->Offset(out, d);
    return;
  }
  m_Poly.Expand(out, d, extendStart, extendEnd, true);
}

void EPoly::EndPointTangent(int end, line& out) {
  const int n = m_Poly.GetSize();
  if (n == 0) return;
  if (m_bCurve) {
    EnsureSpline(CSplinePoly::CURV_DEV_CVT);
    const point2d t = m_pSpline->TangentEndPt(end);
    const point2d v = end == 0 ? m_Poly[0] : m_Poly[n - 1];
    out.Set(v, v - t);
    return;
  }
  if (n < 2) {
    out.Set(m_Poly[0], m_Poly[0]);
  } else if (end == 0) {
    out.Set(m_Poly[0], m_Poly[1]);
  } else {
    out.Set(m_Poly[n - 2], m_Poly[n - 1]);
  }
}

// Returns a new polyline, owned by the caller, without a seam. Expand gets a positive distance, so
// a negative d is served by reversing the vertices beforehand, which swaps the sides. A d of zero
// or more is reversed afterwards, so either sign brings exactly one reversal.
EPoly* EPoly::OffsetEPoly(double const& d, bool remove) const {
  EPoly* c = new EPoly(*this);
  CPoly t(m_Poly);
  if (d < 0) t.Reverse();
  t.Expand(c->m_Poly, std::fabs(d), 0, 0, remove);
  c->Invalidate();
  if (d >= 0) c->Reverse();
  c->DestroySeam();
  return c;
}

// Looks at the first run of neighbouring vertices inside rect and makes the best corner current.
// One vertex is taken as it is; of two, the one nearer the centre wins, the later on a tie. An end
// vertex chosen this way gives -1. When nothing is found the current vertex stays as it was.
int EPoly::FindCornerInRect(CRect& rect, tfm2d const& tfm) {
  CPointArray pts;
  tfm.P2P(m_Poly, pts);
  const int last = pts.GetUpperBound();
  int first = -1;
  for (int i = 0; i < last; ++i) {
    if (rect.PtInRect(pts[i])) {
      first = i;
      break;
    }
  }
  if (first < 0) return -1;
  int end = first;
  while (end < last && rect.PtInRect(pts[end + 1])) ++end;

  int result;
  const int inside = end - first + 1;
  if (inside == 1) {
    result = first;
    if (result == 0 || result == last) result = -1;
  } else if (inside == 2) {
    const point2d c = tfm.P2P(rect.CenterPoint());
    result = m_Poly[end].DistanceTo(c) <= m_Poly[first].DistanceTo(c) ? end : first;
    if (result == 0 || result == last) result = -1;
  } else {
    // For three or more, the corner is the vertex farthest from the chord joining the neighbours
    // of the run: vertices 3 to 5 inside are measured against the chord from 2 to 6. At an end of
    // the polyline the chord starts or stops at that end vertex, which is then no candidate.
    const int a = std::max(first - 1, 0);
    const int b = end == last ? end : end + 1;
    const line chord(m_Poly[a], m_Poly[b]);
    // Starting below zero lets a vertex lying on the chord win too, so a straight run still yields
    // a result; on equal distances the earlier one stays.
    double best = -1.0;
    result = -1;
    int bestWhich = 1;
    for (int i = a + 1; i < b; ++i) {
      int which;
      const double dist = chord.SegDist(m_Poly[i], &which);
      if (dist > best) {
        best = dist;
        result = i;
        bestWhich = which;
      }
    }
    if (result > 0 && bestWhich == 0) --result;
  }
  if (result != -1) m_nHitCode = result;
  return result;
}

// The transform's element form lives with the element, so geometry needs no element header.
void tfm2d::P2P(EPoly& p) const {
  // This changes the vertices directly through GetCPoly, so the cached curve and outline must be
  // invalidated afterwards.
  P2P(p.GetCPoly());
  p.Invalidate();
}
