/*
 * Keeps a curve as a list of nodes with relative handles and answers the element interface from
 * it, mostly by flattening the curve to a polyline and measuring, cutting or intersecting that.
 * The nodes lead: edits to them end in a recomputed length and an invalidated seam outline,
 * normally through ShapeChanged, since flattening depends on the cached length and the outline on
 * the shape. Two hit words steer editing: m_CurHit is the hit that is reported, m_PreHit picks
 * what Move drags. Cutting first fits a node in at the point and then has Split share nodes and
 * attached elements between two curves.
 */
#include "entities/dxfrecord.h"
#include "entities/ebezier.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/seambez.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/pointarray.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/dc.h"
#include "platform/file.h"

IMPLEMENT_SERIAL(EBezier, CObject, 0)

namespace {

// A Bezier outline is never closed.
constexpr unsigned short OPEN_SEAM_FLAGS = static_cast<unsigned short>(~seam::SEAM_CLOSED);

// Pieces the slicer makes that are this short or shorter are dropped.
constexpr double kMinPieceLength = 0.1;

// How far ahead along a curve a placement looks for its direction.
constexpr double kLookAhead = 0.1;

// The square a handle answers in, around its device position.
bool InHandleBox(tfm2d const& tfm, point2d const& p, tagPOINT point) {
  // PtInRect leaves out the right and bottom edges, hence +3 against -2: a handle at device x 100
  // answers from 98 to 102, five pixels centred on it.
  const CPoint q = tfm.P2P(p);
  return CRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3).PtInRect(point);
}

// Sign extension of the packed hit fields.
int Signed12(int v) { return ((v & 0xFFF) ^ 0x800) - 0x800; }
// Flipping the top bit and subtracting its weight restores the sign: 0xF becomes 7 - 8 = -1, while
// 2 becomes 10 - 8 = 2.
int Signed4(int v) { return ((v & 0xF) ^ 0x8) - 0x8; }

// Widens [min, max] to take q in.
void Extend(point2d& min, point2d& max, point2d const& q) { q.MinMaxPts(min, max); }

// The control polygon the drawn curve is made of, in device units: the first node,
// then per segment both inner handle ends and the next node.
void ControlPoints(CBezier const& curve, tfm2d const& tfm, CPointArray& out) {
  // A curve of n nodes gives 3(n - 1) + 1 points, so 3 nodes give 7; an empty curve gives none.
  const int n = curve.GetSize();
  // Emptied first because Show fills the same array a second time for the mirrored curve.
  out.SetSize(0);
  if (n == 0) return;
  const bezpoint* b = curve.GetData();
  out.Add(tfm.P2P(b[0].point));
  for (int i = 1; i < n; ++i) {
    out.Add(tfm.P2P(b[i - 1].GetVectorPt(1)));
    out.Add(tfm.P2P(b[i].GetVectorPt(0)));
    out.Add(tfm.P2P(b[i].point));
  }
}

}  // namespace

EBezier::EBezier() { m_nEntType = TYPE_BEZIER; }

EBezier::EBezier(CBezier const& curve) : m_Bezier(curve) {
  m_nEntType = TYPE_BEZIER;
  ComputeLength();
}

// Fits a curve to any element and takes its seam over by width and flags, so the outline is built
// for this curve and not copied. A null source leaves a curve without nodes.
EBezier::EBezier(entity const* source) {
  m_nEntType = TYPE_BEZIER;
  if (!source) return;
  Fit(source);
  const seam* s = source->GetSeam();
  if (source->HasSeam() && s) CreateSeam(s->GetWidth(), s->GetFlags());
}

// Only the first point counts. The second node lies 0.05 further in x and y, so the new curve has
// a segment with a length and a direction from the start.
EBezier::EBezier(point2d const& a, point2d const&) {
  m_nEntType = TYPE_BEZIER;
  m_Bezier.Add(bezpoint(a, 0.1, 0.25));
  m_Bezier.Add(bezpoint(a + point2d(0.05, 0.05), 0.1, 0.25));
  ComputeLength();
}

// Both hit words are copied as well, so a clone has the same node picked; assignment clears them
// instead. The outline is made anew with this element as its owner, so that two elements do not
// share one.
EBezier::EBezier(const EBezier& other)
    : entity(other), m_CurHit(other.m_CurHit), m_Bezier(other.m_Bezier),
      m_PreHit(other.m_PreHit) {
  m_nEntType = other.m_nEntType;
  // The base copy already dropped the flag of a source without an outline.
  if (m_bSeam && other.m_pSeam) m_pSeam = new SeamBez(this, *other.m_pSeam);
}

EBezier& EBezier::operator=(const EBezier& other) {
  if (this == &other) return *this;
  m_Bezier = other.m_Bezier;
  m_nEntType = other.m_nEntType;
  entity::operator=(other);
  // The node picked before belongs to the replaced curve, so its index means nothing in the new
  // one.
  SetHitCode(-1);
  if (m_bSeam && other.m_pSeam)
    m_pSeam = new SeamBez(this, *other.m_pSeam);
  else
    m_bSeam = false;
  return *this;
}

EBezier::~EBezier() = default;

// The cast relies on m_pSeam holding nothing but a SeamBez, which is what CreateSeam and the
// copies put there. It passes null through for a curve without an outline.
SeamBez* EBezier::GetSeamBez() const { return static_cast<SeamBez*>(m_pSeam); }

// The low 12 bits hold the node and the 4 bits above them the handle: 8195 is 2 * 4096 + 3, so
// node 3 with vector 2. The node field is signed, so indices from 0 to 2047 come back as they went
// in.
EBezier::HitWord EBezier::Unpack(int code) {
  HitWord w;
  if (code == -1) return w;
  w.node = Signed12(code);
  w.vector = Signed4(code >> 12);
  return w;
}

// The flattening density follows the cached length itself, so one recomputation
// depends on the length the curve had before it. Starting from zero and repeating
// until the value settles makes the length a function of the nodes alone: a curve
// read back from its record, which holds no length, then measures and flattens
// exactly as the one that was stored.
void EBezier::ComputeLength() {
  CBezier fresh;
  fresh.SetSize(0, m_Bezier.GetGrowBy());
  fresh.InsertAt(0, &m_Bezier);  // measured once from a zero length
  // Each pass flattens with the length the pass before it found. The test is for exact equality,
  // and the limit of 16 ends the loop for a curve whose value keeps alternating between
  // neighbouring results.
  for (int pass = 0; pass < 16; ++pass) {
    const double before = fresh.Length();
    fresh.ComputeLength();
    if (fresh.Length() == before) break;
  }
  // Assigning the whole curve brings the settled length back together with the nodes.
  m_Bezier = fresh;
}

// Marks the outline as out of date without rebuilding it; ShowSeam and MinMaxPts call Validate
// before they read it.
void EBezier::InvalidateSeam() {
  if (m_pSeam) m_pSeam->Invalidate();
}

void EBezier::SetNodes(const CBezier& curve) {
  m_Bezier = curve;
  ShapeChanged();
}

// Call this after the nodes have changed, not before: the length is measured from them as they
// stand.
void EBezier::ShapeChanged() {
  ComputeLength();
  InvalidateSeam();
}

// Flattens finer than display does, for intersections, the centre and DXF output. The deviation is
// a static shared by other conversions, so the value found is put back straight after this one
// flattening.
void EBezier::ConvertToPoly(CPoly& poly) const {
  const double keep = CSplinePoly::CURV_DEV_CVT;
  CSplinePoly::CURV_DEV_CVT = 0.001;
  poly.SetSize(0);
  m_Bezier.GetPoly(poly);
  CSplinePoly::CURV_DEV_CVT = keep;
}

// The order is fixed by the record: element data, nodes, then one hit word. Reading must consume
// that word even though a stored curve has no hit, or the next object would start two bytes early.
void EBezier::Serialize(CArchive& ar) {
  ESerialize(ar, 2);
  m_Bezier.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(0xFFFF);
    return;
  }
  // The record holds no length; without it every flattening would be coarse and
  // every measurement along the curve would see a curve of length 0.
  ComputeLength();
  WORD hit = 0;
  ar >> hit;
  // The stored 0xFFFF is masked to 0x0FFF, which unpacks to node -1, so a loaded curve has nothing
  // picked.
  SetHitCode(hit & 0x0FFF);
  if (m_bSeam) {
    // Only width and flags are used to make the outline again, after the nodes are in place.
    // CreateSeam returns at once when an outline exists, so this takes effect only on an element
    // without one.
    const double width = m_dSeamWidth;
    CreateSeam(width, static_cast<unsigned short>(m_wSeamFlags & OPEN_SEAM_FLAGS));
  } else {
    DestroySeam();
  }
}

// Cuts the curve near p: this element keeps the part up to the cut and out receives a new element
// with the rest, which the caller then owns. On false, out is left untouched.
bool EBezier::BreakAtPoint(point2d const& p, entity*& out) {
  int i = -1;
  point2d at;
  FitIn(p, i, at);
  if (i < 0) return false;
  // The fitted node lies between two others, so both neighbours exist.
  const point2d prev = m_Bezier[i - 1].point;
  const point2d next = m_Bezier[i + 1].point;
  // Refused only when the node coincides with both neighbours, that is, when the segment it fell
  // into has no extent. Lying on just one of them is no obstacle.
  if (at.DistanceTo(prev) <= 0.00001 && at.DistanceTo(next) <= 0.00001) return false;
  EBezier* piece = Split(i);
  if (!piece) return false;
  out = piece;
  return true;
}

entity* EBezier::Clone() const { return new EBezier(*this); }

// An existing outline is left as it is, so a new width needs DestroySeam first.
void EBezier::CreateSeam(double const& width, unsigned short flags) {
  if (m_pSeam) return;
  m_bSeam = true;
  // The width stays with the element too, so a flag word copied from it (SetFlagWord)
  // carries the real width.
  m_dSeamWidth = width;
  // The closed bit follows the element's own flag, whatever the caller passed, so the flag word
  // and the outline agree with the element.
  if (m_bClosed)
    flags |= seam::SEAM_CLOSED;
  else
    flags &= OPEN_SEAM_FLAGS;
  m_wSeamFlags = flags;
  m_pSeam = new SeamBez(this, width, flags);
  if (m_nPlotType == 1) SetPlotType(2, false);
}

// Returns the outline as a curved polyline of its own, which the caller owns, or null without a
// seam.
entity* EBezier::CreateSeamEntity() const {
  const SeamBez* s = GetSeamBez();
  if (!s) return nullptr;
  EPoly* e = new EPoly(s->GetCPoly());
  // Must come before the setters below: it copies this element's flags, seam flag included, and
  // the polyline has no outline behind that flag.
  e->SetFlagWord(*this);
  e->SetSeam(false);
  e->SetCurve(true);
  e->SetPlotType(1, false);
  return e;
}

double EBezier::DistanceTo(point2d const& p) const { return m_Bezier.DistanceTo(p); }

// Shares the curve out at the vertical line x: out1 takes what lies left, out2 what lies right. A
// result of 1 means out3 holds a remainder that the caller must divide again, so a curve crossing
// several times is worked off one crossing per call. This element itself is not changed.
int EBezier::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  // The base decides by the element's box. Its 0 is final, with the outputs it set; otherwise they
  // are cleared and the curve itself is examined.
  if (entity::Divide(out1, out2, out3, x) == 0) return 0;
  out1 = out2 = out3 = nullptr;

  // A curve that the line does not really cross goes whole to the side it lies on:
  // only its box (seam, handles, attached elements) reached over the cut.
  auto whole = [&]() {
    CPoly poly;
    GetPoly(poly, false);
    point2d lo, hi;
    poly.MinMaxPts(lo, hi);
    // The middle of the bare curve's box decides: a curve from x 2 to 6 has its middle at 4 and
    // goes left of a cut at 5.
    if ((lo.x + hi.x) * 0.5 <= x)
      out1 = Clone();
    else
      out2 = Clone();
    return 0;
  };

  // Fitting a node in and splitting change the nodes, so the work is done on a copy.
  EBezier* first = static_cast<EBezier*>(Clone());
  ELine cut(point2d(x, -10000.0), point2d(x, 10000.0));
  CPoly crossings;
  if (first->Intersect(&cut, 1, crossings) == 0 || crossings.GetSize() == 0) {
    delete first;
    return whole();
  }
  // One crossing is enough for this call; further ones stay in the remainder.
  const point2d at = crossings[0];
  // The first piece begins at the start node, so it is the left one when that node lies left of
  // the crossing.
  const bool firstLeft = at.x > first->m_Bezier[0].point.x;
  const int node = first->FitIn(at);
  // A crossing at either end of the curve gives no inner node to split at, and the curve then goes
  // whole to one side.
  EBezier* second = node > 0 ? first->Split(node) : nullptr;
  if (!second) {
    delete first;
    return whole();
  }

  bool divided;
  if (first->GetLength() <= kMinPieceLength) {
    // Too short to keep: the rest carries on as the remainder, which the caller
    // divides again (it then lands whole on its side when it does not cross).
    delete first;
    divided = true;
  } else {
    entity* a = nullptr;
    entity* b = nullptr;
    entity* c = nullptr;
    // The base version is called by name to test the rest by its box only; the virtual call would
    // start a full division of it here. Its answer of 0 means the rest needs no further cut and
    // came back whole in a or b.
    divided = second->entity::Divide(a, b, c, x) != 0;
    entity*& own = firstLeft ? out1 : out2;
    entity*& opposite = firstLeft ? out2 : out1;
    own = first;
    if (!divided) {
      // With the first piece on the left, a rest in a is on that same side, while one in b is on
      // the other side.
      entity* sameSide = firstLeft ? a : b;
      entity* otherSide = firstLeft ? b : a;
      delete second;
      if (sameSide) {
        // The rest never gets clear of the cut: both pieces belong to one side, so
        // the element goes there whole instead of losing the rest.
        delete sameSide;
        delete first;
        own = nullptr;
        return whole();
      }
      opposite = otherSide;
      return 0;
    }
  }

  // The first piece, if kept, is already in its output, so the division ends here without a
  // remainder.
  if (second->GetLength() <= kMinPieceLength) {
    delete second;
    return 0;
  }
  // Off the cut, so the next division does not meet the same point again.
  const double nudge = CEntityList::PERIM_PT_TOL * 0.25;
  // The rest starts on the cut and leads away from the first piece, so its start moves right when
  // the first piece is on the left, and left otherwise.
  point2d start = second->m_Bezier[0].point;
  start.x += firstLeft ? nudge : -nudge;
  second->SetStartPt(start);
  out3 = second;
  return 1;
}

// The outline is invalidated even when nothing moved, while the length is measured again only
// after a change.
int EBezier::ExtendTo(point2d const* p, int mode) {
  const int moved = m_Bezier.ExtendTo(p, mode);
  if (moved) ComputeLength();
  InvalidateSeam();
  return moved;
}

// Buttons are spread evenly between the margins first and last: with a length of 100, margins of
// 10 and 30 and 4 buttons, index 1 sits at 10 + 60 / 3 = 30. A single button takes the first
// margin if positive, else the last one measured from the end, else the middle.
void EBezier::GetButtonPlacement(int count, int index, point2d& pos, angle& dir,
                                 double first, double last) const {
  const double len = GetLength();
  double s;
  if (count >= 2)
    s = first + index * (len - first - last) / (count - 1);
  else if (first > 0)
    s = first;
  else if (last > 0)
    s = len - last;
  else
    s = len / 2;
  // The flattened curve twice over, so that the look-ahead past the end still finds
  // a point.
  CPoly poly;
  GetPoly(poly, false);
  // Called on the node list directly, because the element's own GetPoly would empty poly before
  // filling it.
  m_Bezier.GetPoly(poly);
  const CSplinePoly spline(&poly, 0, CSplinePoly::CURV_DEV_DSP);
  pos = spline.GetPointAtDistance(s, nullptr);
  const point2d ahead = spline.GetPointAtDistance(s + kLookAhead, nullptr);
  dir = angle(ahead - pos, 0);
}

// The centre is the centroid of the finely flattened curve, not the middle of its box; Rotate
// turns about it and InRect tests it.
point2d EBezier::GetCenterPt() {
  CPoly poly;
  ConvertToPoly(poly);
  return poly.Centroid();
}

void EBezier::GetDistanceFromStart(point2d const& p, double& out) const {
  CPoly poly;
  GetPoly(poly, false);
  poly.GetDistanceFromStart(p, out);
}

void EBezier::GetEndLine(line& out) { m_Bezier.GetEndLine(out); }

void EBezier::GetStartLine(line& out) { m_Bezier.GetStartLine(out); }

point2d EBezier::GetEndPt() {
  const int n = m_Bezier.GetSize();
  return n ? m_Bezier[n - 1].point : point2d();
}

point2d EBezier::GetStartPt() { return m_Bezier.GetSize() ? m_Bezier[0].point : point2d(); }

// The reverse of Unpack, read from m_CurHit alone. The handle code is held within 0 to 4, so a
// negative one cannot disturb the node bits.
int EBezier::GetHitCode() const {
  if (m_CurHit.node < 0) return -1;
  return std::clamp(m_CurHit.vector, 0, 4) * 4096 + m_CurHit.node;
}

point2d EBezier::GetMidPt() {
  CPoly poly;
  GetPoly(poly, false);
  if (poly.GetSize() == 0) return point2d();
  // Walks the flattened curve using up half its length: with pieces of 3, 4 and 5 the half is 6,
  // the first piece leaves 3, and the point lies 3 along the second.
  double left = poly.Length() * 0.5;
  for (int i = 0; i + 1 < poly.GetSize(); ++i) {
    const double len = poly[i].DistanceTo(poly[i + 1]);
    if (len >= left) return poly[i].PointAtDistance(poly[i + 1], left);
    left -= len;
  }
  // Reached with a single point, or when rounding leaves a trace of length after the last piece.
  return poly[poly.GetUpperBound()];
}

char EBezier::GetNativeData(CString& out) const {
  const int n = m_Bezier.GetSize();
  std::string text = cformat::Format("A %d", n);
  for (int i = 0; i < n; ++i) {
    const bezpoint& b = m_Bezier.GetData()[i];
    if (i > 0) text += "\n";
    // The handles V0 and V1 are written as offsets from the node, not as positions, in the order
    // incoming, node, outgoing.
    text += cformat::Format(" ((%g,%g) (%g,%g) (%g,%g))", b.V0.x, b.V0.y, b.point.x, b.point.y,
                            b.V1.x, b.V1.y);
  }
  text += " 0 0";
  out = text.c_str();
  return 'B';
}

// Finds the point at dist from either end and a unit normal there, then shifts the point out to
// the seam outline when that is shown.
void EBezier::GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                                point2d& normal) const {
  const double len = GetLength();
  const double s = fromEnd ? len - dist : dist;
  CPoly poly;
  GetPoly(poly, false);
  const CSplinePoly spline(&poly, 0, CSplinePoly::CURV_DEV_DSP);
  pos = spline.GetPointAtDistance(s, nullptr);
  point2d tangent = spline.GetPointAtDistance(s + kLookAhead, nullptr) - pos;
  // At the very end there is nothing further on: the direction comes from behind.
  if (tangent.IsNull()) tangent = pos - spline.GetPointAtDistance(s - kLookAhead, nullptr);
  if (!reversed) tangent = -tangent;
  // A curve without extent has no direction; it gets a fixed normal and its point is not shifted
  // to the outline.
  if (tangent.IsNull()) {
    normal = point2d(1.0, 0.0);
    return;
  }
  // For a curve running along +x the normal is (0,-1), or (0,1) when reversed.
  normal = point2d(-tangent.y, tangent.x).PointAtDistance(1.0);
  if (m_bShowSeam && m_bSeam && m_pSeam) {
    const double w = m_pSeam->GetWidth();
    // The sign follows reversed so that the point moves to the same side either way: for that
    // curve along +x, both cases shift it by w towards -y.
    pos = reversed ? pos - normal * w : pos + normal * w;
  }
}

// Adds the short lines that join the curve's ends to the ends of its outline. The flags Met, for
// the start, and Connects, for the end, suppress the line at their end. The lines are new objects
// passed to the list.
void EBezier::GetSeamInterconnects(CEntityList& list) {
  const SeamBez* s = GetSeamBez();
  const int n = m_Bezier.GetSize();
  if (!s || n == 0) return;
  CPoly curve;
  {
    const CSplinePoly spline(&s->GetCPoly(), m_bClosed, CSplinePoly::CURV_DEV_PERIM);
    spline.GenCurve(curve);
  }
  if (curve.GetSize() == 0) return;
  if (!s->GetMet()) {
    ELine* l = new ELine(m_Bezier[0].point, curve[0]);
    l->SetPlotType(1, false);
    list.AddTail(l);
  }
  if (!s->GetConnects()) {
    ELine* l = new ELine(curve[curve.GetUpperBound()], m_Bezier[n - 1].point);
    l->SetPlotType(1, false);
    list.AddTail(l);
  }
}

void EBezier::GetPoly(CPoly& poly, bool outside) const {
  poly.SetSize(0);
  if (outside)
    m_Bezier.GenOutsidePoly(poly);
  else
    m_Bezier.GetPoly(poly);
}

// Up to 4095 the index is a plain node number; above that, bits 12 to 15 name a handle of the node
// in the low 12 bits. Anything that names no existing node falls back to the centre, such as index
// 3 on a curve of 3 nodes.
point2d EBezier::GetSnapPt(int index) {
  const int n = m_Bezier.GetSize();
  if (index < 0) return GetCenterPt();
  if (index <= 4095) return index < n ? m_Bezier[index].point : GetCenterPt();
  const int i = index & 0x0FFF;
  const int code = (index >> 12) & 0xF;
  auto node = [&](int k) -> const bezpoint* { return k >= 0 && k < n ? &m_Bezier.GetData()[k] : nullptr; };
  const bezpoint* b = nullptr;
  int h = 0;
  switch (code) {
    case VEC_V0: b = node(i); h = 0; break;
    case VEC_V1: b = node(i); h = 1; break;
    // These two codes reach the handle at the far end of the adjoining segment, so the first or
    // last node may have none.
    case VEC_PREV_V1: b = node(i - 1); h = 1; break;
    case VEC_NEXT_V0: b = node(i + 1); h = 0; break;
    default: b = node(i); return b ? b->point : GetCenterPt();
  }
  return b ? b->GetVectorPt(h) : GetCenterPt();
}

// Gives 8 for the centre, 4 for the start and 2 for the end; everything else, packed handle
// indices included, counts as 1.
unsigned EBezier::GetSnapPtType(int index) const {
  if (index < 0) return 8;
  if (index == 0) return 4;
  if (index == m_Bezier.GetUpperBound()) return 2;
  return 1;
}

// Mirrors about the horizontal line at y: with y 10, a node at 4 goes to 16. The handles are
// offsets, so only their sign changes. Reversing afterwards undoes the change of turning sense,
// and also brings length and outline up to date.
void EBezier::HFlip(double const& y, unsigned) {
  const int n = m_Bezier.GetSize();
  for (int i = 0; i < n; ++i) {
    bezpoint& b = m_Bezier[i];
    b.point.y = 2.0 * y - b.point.y;
    b.V0.y = -b.V0.y;
    b.V1.y = -b.V1.y;
  }
  m_DynEntList.Flip();
  Reverse();
}

// Returns 1 for the incoming handle, 2 for the outgoing one and 0 for neither. The first node's
// incoming and the last node's outgoing handle shape no segment and are not tested.
int EBezier::HitVector(int i, tagPOINT point, tfm2d const& tfm) const {
  const int n = m_Bezier.GetSize();
  if (i < 0 || i >= n) return 0;
  const bezpoint& b = m_Bezier.GetData()[i];
  if (i > 0 && InHandleBox(tfm, b.GetVectorPt(0), point)) return 1;
  if (i < n - 1 && InHandleBox(tfm, b.GetVectorPt(1), point)) return 2;
  return 0;
}

// Handles are tried for the whole curve before nodes, so a short handle lying over its node can
// still be grasped. The result is packed as SetHitCode expects, and -1 means no hit or an
// unselected curve.
int EBezier::HitHandle(tagPOINT point, tfm2d const& tfm) {
  if (!m_bSelected) return -1;
  const int n = m_Bezier.GetSize();
  for (int i = 0; i < n; ++i) {
    const int v = HitVector(i, point, tfm);
    if (v) return v * 4096 + i;
  }
  for (int i = 0; i < n; ++i)
    if (InHandleBox(tfm, m_Bezier[i].point, point)) return i;
  return -1;
}

int EBezier::InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const {
  // With bit 8 the nodes are tested, not the curve between them; without it the centre alone
  // decides.
  if (flags & 8) {
    CPointArray pts;
    P2P(tfm, pts);
    return pts.PtsInRect(rect);
  }
  const point2d c = const_cast<EBezier*>(this)->GetCenterPt();
  return rect.PtInRect(tfm.P2P(c)) ? 1 : 0;
}

// Flattens this curve and lets the polyline do the work against the other element's geometry.
// Kinds not listed here give 0.
int EBezier::Intersect(entity const* other, int mode, CPoly& out) const {
  if (!other) return 0;
  CPoly poly;
  ConvertToPoly(poly);
  // The cast goes through EArc first because arc is its second base: only from there does the
  // compiler adjust the pointer. Lines are treated alike.
  if (other->IsKindOf(RUNTIME_CLASS(EArc)))
    return poly.Intersect(static_cast<const arc*>(static_cast<const EArc*>(other)), mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(ELine)))
    return poly.Intersect(static_cast<const line*>(static_cast<const ELine*>(other)), mode,
                          out);
  if (other->IsKindOf(RUNTIME_CLASS(EPoint)))
    return poly.Intersect(static_cast<const EPoint*>(other), mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(EText)))
    return poly.Intersect(static_cast<const EText*>(other), mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(EPoly))) {
    const EPoly* p = static_cast<const EPoly*>(other);
    const CPoly& smooth = p->GetSmoothPts();
    // A curved polyline is met along its smoothed points, provided there are more than 4 of them;
    // otherwise its own points are used.
    const CPoly& pts = p->IsCurve() && smooth.GetSize() > 4 ? smooth : p->GetCPoly();
    return poly.Intersect(&pts, mode, out);
  }
  if (other->IsKindOf(RUNTIME_CLASS(EBezier))) {
    CPoly theirs;
    other->GetPoly(theirs, false);
    return poly.Intersect(&theirs, mode, out);
  }
  return 0;
}

// The box covers more than the curve: the handles while it is selected, the seam outline and the
// attached elements. This is why Divide measures the bare curve again before choosing a side.
void EBezier::MinMaxPts(point2d& min, point2d& max) const {
  CPoly poly;
  GetPoly(poly, false);
  if (poly.GetSize() == 0) {
    min = max = point2d();
  } else {
    poly.MinMaxPts(min, max);
  }
  const int n = m_Bezier.GetSize();
  if (m_bSelected && n > 0) {
    const bezpoint* b = m_Bezier.GetData();
    Extend(min, max, b[0].GetVectorPt(1));
    for (int i = 1; i + 1 < n; ++i) {
      Extend(min, max, b[i].GetVectorPt(0));
      Extend(min, max, b[i].GetVectorPt(1));
    }
    if (n > 1) Extend(min, max, b[n - 1].GetVectorPt(0));
  }
  if (SeamBez* s = GetSeamBez()) {
    s->Validate();
    // The seam outline is already flattened, often to thousands of points: only the
    // box of its curve is wanted, not the curve.
    point2d lo, hi;
    if (CSplinePoly(&s->GetCPoly(), m_bClosed, 0.05).CurveMinMax(lo, hi)) {
      Extend(min, max, lo);
      Extend(min, max, hi);
    }
  }
  m_DynEntList.MinMaxPts(min, max, false);
}

void EBezier::Move(point2d& delta, unsigned mode) {
  if (delta.IsNull()) return;
  // Bit 0x10 reshapes the picked segment, unless 0x100 asks for the whole curve to move.
  if ((mode & 0x10) && !(mode & 0x100)) {
    MoveShape(delta);
    return;
  }
  const int n = m_Bezier.GetSize();
  const int i = m_PreHit.node;
  // Without a valid picked node the whole curve moves; otherwise just the node or handle named by
  // m_PreHit.
  if (i < 0 || i >= n || (mode & 0x100)) {
    m_Bezier.Move(delta);
  } else {
    point2d d = delta;
    bezpoint& b = m_Bezier[i];
    switch (m_PreHit.vector) {
      case VEC_POINT: {
        // A node dropped exactly on its neighbour would leave a segment of no length
        // and no direction: it lands just beside it.
        const point2d to = b.point + d;
        if ((i + 1 < n && to == m_Bezier[i + 1].point) || (i > 0 && to == m_Bezier[i - 1].point))
          d += point2d(0.005, 0.005);
        b.point += d;
        break;
      }
      case VEC_V0: b.SetVectorPt(0, b.GetVectorPt(0) + d); break;
      case VEC_V1: b.SetVectorPt(1, b.GetVectorPt(1) + d); break;
      // The handle belongs to the neighbouring node, so nothing moves when the picked node is the
      // first; the next case mirrors this for the last.
      case VEC_PREV_V1:
        if (i > 0) {
          bezpoint& p = m_Bezier[i - 1];
          p.SetVectorPt(1, p.GetVectorPt(1) + d);
        }
        break;
      case VEC_NEXT_V0:
        if (i + 1 < n) {
          bezpoint& q = m_Bezier[i + 1];
          q.SetVectorPt(0, q.GetVectorPt(0) + d);
        }
        break;
      default: break;
    }
  }
  ShapeChanged();
}

// Bends a segment by lengthening or shortening its two inner handles along their own directions,
// so the curve keeps its tangents at the nodes.
void EBezier::MoveShape(point2d const& delta) {
  const int n = m_Bezier.GetSize();
  if (n < 2) return;
  int seg = m_CurHit.node < 0 ? 0 : m_CurHit.node;
  // The last node starts no segment, so it stands for the one before it; no picked node means the
  // first segment.
  if (seg >= n - 1) seg = n - 2;
  bezpoint& a = m_Bezier[seg];
  bezpoint& b = m_Bezier[seg + 1];
  const double l1 = a.V1.DistanceToOrigin();
  const double l0 = b.V0.DistanceToOrigin();
  // The handle grows by the part of the movement along it: for V1 (3,4) of length 5 and a delta of
  // (5,0) that is 15 / 5 = 3, giving length 8. A handle without length has no direction and is
  // skipped, which also avoids dividing by zero.
  if (l1 > 0.0) a.SetV1(a.V1.PointAtDistance(l1 + a.V1.Dot(delta) / l1));
  if (l0 > 0.0) b.SetV0(b.V0.PointAtDistance(l0 + b.V0.Dot(delta) / l0));
  m_PreHit.vector = VEC_V0;
  ShapeChanged();
}

// The result comes from offsetting a curved polyline, not from moving the nodes. It belongs to the
// caller, arrives selected and gets copies of the attached elements bound to it; null means the
// polyline gave no offset.
entity* EBezier::Offset(double const& d) const {
  CPoly poly;
  GetPoly(poly, false);
  EPoly curve(poly);
  curve.SetCurve(true);
  entity* e = curve.Offset(d);
  if (!e) return nullptr;
  CDynamicEntityList& list = e->GetDynEntList();
  for (POSITION pos = m_DynEntList.GetHeadPosition(); pos;) {
    const CDynamicEntity* a = m_DynEntList.GetNextElement(pos);
    if (a) list.AddTail(a->Clone(e));
  }
  e->SetSelected(true);
  return e;
}

void EBezier::Reverse() {
  m_Bezier.Reverse();
  // Run backwards the curve flattens a rounding apart; the length follows the nodes.
  ComputeLength();
  InvalidateSeam();
}

void EBezier::Rotate(angle& a, unsigned mode) {
  const int i = m_CurHit.node;
  // Bit 4 with a picked node turns that node alone; otherwise the whole curve turns about its
  // centre, which is shifted to the origin and back.
  if ((mode & 4) && i >= 0 && i < m_Bezier.GetSize()) {
    m_Bezier[i].Rotate(a.cosine, a.sine);
    ShapeChanged();
    return;
  }
  const point2d c = GetCenterPt();
  tfm2d t(0.0, -c.x, -c.y, 1.0, 1.0);
  t.Rotate(a);
  t.Translate(c.x, c.y);
  XForm(t, mode);
  InvalidateSeam();
}

// The handles are offsets, so they travel with the moved end node.
void EBezier::SetEndPt(point2d const& p) {
  const int n = m_Bezier.GetSize();
  if (n == 0) return;
  m_Bezier[n - 1].point = p;
  ShapeChanged();
}

void EBezier::SetStartPt(point2d const& p) {
  if (m_Bezier.GetSize() == 0) return;
  m_Bezier[0].point = p;
  ShapeChanged();
}

// Sets both hit words, so what is reported and what Move drags agree until SetVectorHitCode or
// MoveShape changes the second one.
int EBezier::SetHitCode(int code) {
  m_CurHit = m_PreHit = Unpack(code);
  return code;
}

// Changes only what Move will drag; GetHitCode goes on reporting the earlier hit.
void EBezier::SetVectorHitCode(int v) { m_PreHit.vector = std::clamp(v, 0, 4); }

void EBezier::InitEmpty() {
  m_CurHit = m_PreHit = HitWord();
  delete m_pSeam;
  m_pSeam = nullptr;
}

// Cuts at inner node i, which becomes the last node here and the first of the returned curve: 5
// nodes cut at 2 give 3 and 3. The caller owns the new curve. End nodes are refused with null, as
// one part would have no segment.
EBezier* EBezier::Split(int i) {
  const int n = m_Bezier.GetSize();
  if (i <= 0 || i >= n - 1) return nullptr;
  EBezier* second = static_cast<EBezier*>(Clone());
  // The clone's copies of the attached elements would double the originals, which are shared out
  // between the two parts below once both have their nodes and lengths.
  second->m_DynEntList.DestroyAll();
  // Node by node rather than RemoveAt, whose index wraps at 4096.
  CBezier head, tail;
  head.SetSize(i + 1, m_Bezier.GetGrowBy());
  tail.SetSize(n - i, m_Bezier.GetGrowBy());
  for (int k = 0; k <= i; ++k) head[k] = m_Bezier[k];
  for (int k = i; k < n; ++k) tail[k - i] = m_Bezier[k];
  m_Bezier = head;
  second->m_Bezier = tail;
  ShapeChanged();
  second->ShapeChanged();
  m_DynEntList.Divide(second);
  // The old hit codes count nodes of the undivided curve.
  for (EBezier* e : {this, second}) {
    e->SetHitCode(-1);
    e->SetPreHitCode();
  }
  return second;
}

// Returns the index of the fitted node, or -1 when none was fitted; only a success counts as a
// change of shape.
int EBezier::FitIn(point2d const& p) {
  const int i = m_Bezier.FitIn(p);
  if (i <= 0) return -1;
  ShapeChanged();
  return i;
}

void EBezier::FitIn(point2d const& p, int& index, point2d& at) {
  int seg = -1;
  m_Bezier.FitIn(p, seg, at);
  // The node goes in after the start of its segment: segment 2 makes it node 3.
  index = seg < 0 ? -1 : seg + 1;
  if (index >= 0) ShapeChanged();
}

bool EBezier::DeleteAtX(int i) {
  const bool done = m_Bezier.DeleteAtX(i);
  if (done) ShapeChanged();
  return done;
}

void EBezier::RemoveAt(int start, int count) {
  m_Bezier.RemoveAt(start, count);
  const int last = m_Bezier.GetUpperBound();
  // Keeps the picked index inside the shortened curve; with no nodes left it becomes -1, which
  // means no hit.
  if (m_CurHit.node > last) m_CurHit.node = last;
  ShapeChanged();
}

// Picks the node that best marks a corner within a device rectangle, looking only at the first
// unbroken run of nodes inside it. The answer, -1 included, is also stored as the picked node.
int EBezier::FindCornerInRect(CRect& rect, tfm2d const& tfm) {
  const int n = m_Bezier.GetSize();
  CPointArray pts;
  P2P(tfm, pts);
  int first = -1;
  for (int i = 0; i < n && first < 0; ++i)
    if (rect.PtInRect(pts[i])) first = i;
  int answer = -1;
  if (first >= 0) {
    int last = first;
    while (last + 1 < n && rect.PtInRect(pts[last + 1])) ++last;
    const int inside = last - first + 1;
    if (inside == 1) {
      answer = first;
    } else if (inside == 2) {
      // With two nodes inside, the one nearer the rectangle's centre wins, and the second on a
      // tie.
      const point2d centre = tfm.P2P(rect.CenterPoint());
      const double d0 = m_Bezier[first].point.DistanceTo(centre);
      const double d1 = m_Bezier[last].point.DistanceTo(centre);
      answer = d0 < d1 ? first : last;
    } else {
      // For longer runs the chord joins the nodes just outside, and the node farthest from it
      // wins: with nodes 3 to 5 of 8 inside, it runs from 2 to 6.
      const int from = first > 0 ? first - 1 : first;
      const int to = last < n - 1 ? last + 1 : last;
      const line chord(m_Bezier[from].point, m_Bezier[to].point);
      double best = 0.0;
      int side = 1;
      for (int k = from + 1; k < to; ++k) {
        int which = 1;
        const double d = chord.SegDist(m_Bezier[k].point, &which);
        if (d > best) {
          best = d;
          answer = k;
          side = which;
        }
      }
      // Nodes all on the chord mark no corner (answer stays -1).
      if (answer >= 0 && side == 0) answer -= 1;
    }
    // The curve's ends are no corners when one or two nodes lie inside.
    if (inside <= 2 && (answer == 0 || answer == n - 1)) answer = -1;
  }
  m_CurHit.node = answer;
  return answer;
}

void EBezier::P2P(tfm2d const& tfm, CPointArray& out) const {
  const int n = m_Bezier.GetSize();
  out.SetSize(0);
  for (int i = 0; i < n; ++i) out.Add(tfm.P2P(m_Bezier.GetData()[i].point));
}

line EBezier::GetHandleAsLine(int i) const {
  if (i < 0 || i >= m_Bezier.GetSize()) return line();
  return m_Bezier[i].GetLine(true);
}

// Adds a single segment approximating the source between its end points, shaped by its end
// tangents and refined only where it is really curved.
void EBezier::Fit(entity const* source) {
  if (!source) return;
  entity* src = const_cast<entity*>(source);
  CPoly poly;
  if (source->GetEntType() == EPoly::TYPE_POLY && source->IsKindOf(RUNTIME_CLASS(EPoly)))
    poly = static_cast<const EPoly*>(source)->GetCPoly();
  else
    source->GetPoly(poly, false);
  const point2d s = src->GetStartPt();
  const point2d e = src->GetEndPt();
  if (source->GetEntType() == ELine::TYPE_LINE) {
    const point2d chord = e - s;
    // Handles are offsets from their own node: for a line from (0,0) to (10,0) they are (3,0) at
    // the start and (7,0) - (10,0) = (-3,0) at the end, which keeps the curve straight.
    m_Bezier.Fit(s, chord * 0.3, (s + chord * 0.7) - e, e);
  } else {
    point2d ts, te;
    {
      const CSplinePoly spline(&poly, 0, CSplinePoly::CURV_DEV_DSP);
      ts = spline.TangentEndPt(0);
    }
    CPoly back(poly);
    // The end tangent is taken as the start tangent of the reversed points, so it points back into
    // the curve as the incoming handle does.
    back.Reverse();
    {
      const CSplinePoly spline(&back, 0, CSplinePoly::CURV_DEV_DSP);
      te = spline.TangentEndPt(0);
    }
    // Remembered because Fit appends: the new segment's nodes are base and base + 1, even if the
    // curve already had some.
    const int base = m_Bezier.GetSize();
    m_Bezier.Fit(s, ts, te, e);
    const line chord(s, e);
    const point2d h1 = m_Bezier[base + 1].GetVectorPt(0);
    const point2d h0 = m_Bezier[base].GetVectorPt(1);
    // Handles within 0.01 of the chord mean an almost straight piece, for which fitting them to
    // the points is left out.
    if (chord.DistanceTo(h1) > 0.01 || chord.DistanceTo(h0) > 0.01)
      m_Bezier.FitBezierHandles(poly, CSplinePoly::CURV_DEV_CVT);
  }
  ComputeLength();
}

// Display.

void EBezier::Show(ColorDC& dc, bool showControl) {
  entity::Show(dc, showControl);
  const int n = m_Bezier.GetSize();
  const bool fast = dc.GetFast();
  dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, m_bSelected);
  tfm2d* tfm = dc.GetTfm();
  if (n > 0 && tfm) {
    CPointArray pts;
    ControlPoints(m_Bezier, *tfm, pts);
    dc.Bezline(pts.GetData(), pts.GetSize());
    if (m_bSelected && !fast && showControl) {
      for (int i = 0; i + 1 < n; ++i) dc.ShowHandle(m_Bezier[i].point);
      dc.ShowControl(m_Bezier[n - 1].point);
      ShowVectors(dc);
    }
    // The mirror works on a copy of the nodes before device scaling, and the image is drawn
    // unselected and without handles.
    if (dc.mirrorTfm) {
      CBezier mirrored(m_Bezier);
      dc.mirrorTfm->P2P(mirrored);
      ControlPoints(mirrored, *tfm, pts);
      dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, false);
      dc.Bezline(pts.GetData(), pts.GetSize());
    }
  }
  if (dc.GetDrawMode() == ColorDC::MODE_ERASING && !dc.IsInMotion()) SetPreHitCode();
  if (m_bShowSeam && m_bSeam && m_pSeam && showControl && !fast) ShowSeam(dc);
}

void EBezier::FitShow(ColorDC& dc, bool showControl) {
  Show(dc, showControl);
  ShowVectors(dc);
}

// Draws nothing in fast mode. The outline is brought up to date first, since edits only invalidate
// it.
void EBezier::ShowSeam(ColorDC& dc) {
  SeamBez* s = GetSeamBez();
  tfm2d* tfm = dc.GetTfm();
  if (dc.GetFast() || !s || !tfm) return;
  s->Validate();
  dc.SetColors(1, m_bRoundTrip, false, m_bSelected);
  // The deviation grows with the value of D2D(1), so a coarse view gets fewer points, but it does
  // not go below the display deviation.
  const double dev = std::max(0.1 * tfm->D2D(1), CSplinePoly::CURV_DEV_DSP);
  CPoly curve;
  {
    const CSplinePoly spline(&s->GetCPoly(), m_bClosed, dev);
    spline.GenCurve(curve);
  }
  if (curve.GetSize() == 0) return;
  // The joining lines and the mirrored image still need the points of curve, so drawing gets a
  // copy.
  CPoly drawn(curve);
  dc.ShowPoly(drawn, false);
  const int n = m_Bezier.GetSize();
  if (!m_bClosed && n > 0) {
    if (!s->GetMet()) dc.LineWithMirror(curve[0], m_Bezier[0].point);
    if (!s->GetConnects()) dc.LineWithMirror(m_Bezier[n - 1].point, curve[curve.GetUpperBound()]);
  }
  if (dc.mirrorTfm) {
    CPoly mirrored(curve);
    dc.mirrorTfm->P2P(mirrored);
    dc.SetColors(1, m_bRoundTrip, false, false);
    dc.ShowPoly(mirrored, false);
  }
}

// Goes by segments, drawing the two handles each one uses, so the unused outer handles of the end
// nodes do not appear.
void EBezier::ShowVectors(ColorDC& dc) {
  const int n = m_Bezier.GetSize();
  for (int i = 1; i < n; ++i) {
    const bezpoint& b = m_Bezier[i];
    const bezpoint& prev = m_Bezier[i - 1];
    line in(b.point, b.GetVectorPt(0));
    ShowVectorLine(dc, in);
    dc.ShowControl(b.GetVectorPt(0));
    line out(prev.GetVectorPt(1), prev.point);
    ShowVectorLine(dc, out);
    dc.ShowControl(prev.GetVectorPt(1));
  }
}

void EBezier::ShowVectorLine(ColorDC& dc, line& l) {
  // In XOR mode drawing the same line again restores the pixels beneath it. The previous mode is
  // put back so that later drawing is not inverted.
  const int rop = dc.SetROP2(R2_XORPEN);
  dc.SelectPen(4);
  dc.SelectStockObject(WHITE_BRUSH);
  dc.SetBkMode(TRANSPARENT);
  dc.Line(l);
  dc.SetROP2(rop);
}

void EBezier::ShowPrimitive(ColorDC& dc, tfm2d& tfm) const {
  // The transform works in place, so a copy keeps the element's nodes in their own coordinates.
  CBezier copy(m_Bezier);
  tfm.P2P(copy);
  dc.ShowBezier(copy);
}

// DXF.

void EBezier::WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const {
  CPoly pts;
  // The curve goes out as a finely flattened outline, not as a spline.
  ConvertToPoly(pts);
  dxfrec::WriteOutline(file, tfm, pts, layer, layered, true, dxfrec::Colour(m_nPlotType));
}

void EBezier::WriteDXFEx(CStdioFile& file, tfm2d const& tfm, bool layered, bool boundary) const {
  if (!boundary) return WriteDXF(file, tfm, layered);
  CPoly poly;
  ConvertToPoly(poly);
  tfm.P2P(poly);
  dxfrec::WritePolyline(file, poly, dxfrec::kBoundary, dxfrec::Colour(m_nPlotType), false);
}

void EBezier::XForm(tfm2d& tfm, unsigned mode) {
  // Taken before the nodes change, since the attached elements need the ratio of new to old
  // length: doubling the curve's size gives about 2.
  const double before = GetLength();
  tfm.P2P(m_Bezier);
  ComputeLength();
  InvalidateSeam();
  // A curve without length has no ratio; its attached elements keep their scale.
  double ratio = before != 0.0 ? GetLength() / before : 1.0;
  m_DynEntList.XForm(tfm, ratio, mode);
}
