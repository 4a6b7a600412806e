/*
 * Models a dart as three points, the opening's start, the apex and the opening's end, where the
 * apex follows from the opening and a depth, and an anchor point lies further out on the same
 * axis. Two legs close the opening: ValidateConnectSeam builds them by folding a neighbouring
 * element over the dart's side and cutting it at the axis, so methods that use them must cope with
 * their absence. The legs' seams in turn supply the ends of the dart's own outline and the
 * entities handed out for output. Copying, assigning and loading drop the legs, so
 * ValidateConnectSeam has to run again before they can be drawn.
 */
#include "entities/edart.h"

#include <algorithm>
#include <cmath>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/dc.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_SERIAL(EDart, CObject, 1)

namespace {


// Length of the dart's axis when the legs are cut at it: far past any piece.
constexpr double kAxisLength = 1000.0;

// The reflection across the line from a through m, set up about the middle of a
// and m.
tfm2d ReflectAcross(const point2d& a, const point2d& m) {
  const double dir = angle(m - a, 0).rads;
  const point2d c = m.Center(a);
  tfm2d t(0.0, -c.x, -c.y, 1.0, 1.0);
  t.Rotate(-dir);
  t.Scale(1.0, -1.0);
  t.Rotate(dir);
  t.Translate(c.x, c.y);
  return t;
}

// Widens a range that already holds values by both corners of e's box; a null e leaves it as it
// is.
void Extend(point2d& min, point2d& max, const entity* e) {
  if (!e) return;
  point2d lo, hi;
  e->MinMaxPts(lo, hi);
  lo.MinMaxPts(min, max);
  hi.MinMaxPts(min, max);
}

}  // namespace

// The dart's outline.

SeamDart::SeamDart(EDart* owner) : seam(0.0, 0), m_pOwner(owner) {}

SeamDart::~SeamDart() = default;

// The outline ends where the leg on the next element's side ends: the first leg when folding
// towards the next element, otherwise the second. Without seamed legs the dart's bare end point
// stands in.
point2d SeamDart::EndPt() const {
  const entity* leg1 = m_pOwner->GetFirstLeg();
  if (leg1 && leg1->GetSeam()) {
    const entity* leg = m_pOwner->GetFoldDir() ? leg1 : m_pOwner->GetSecondLeg();
    if (leg && leg->GetSeam()) return leg->GetSeam()->EndPt();
  }
  return m_pOwner->GetEndPt();
}

point2d SeamDart::StartPt() const {
  const entity* leg1 = m_pOwner->GetFirstLeg();
  if (leg1 && leg1->GetSeam()) {
    const entity* leg = m_pOwner->GetFoldDir() ? m_pOwner->GetSecondLeg() : leg1;
    if (leg && leg->GetSeam()) return leg->GetSeam()->StartPt();
  }
  return m_pOwner->GetStartPt();
}

// Computes no geometry, because StartPt and EndPt read the legs' seams on demand; only the state
// bits are brought up to date.
void SeamDart::ReCreate() {
  SetBit(SEAM_INVALID, 0);
  SetConnects(1);
  SetMet(1);
}

// The dart.

EDart::EDart() {
  m_nEntType = TYPE_DART;
  m_Pts.SetSize(3);
  const CString section = LoadStringRes(IDS_SECTION_USER);
  m_dDepth = cformat::Atof(GetProfileString(section, "DartDepth", "5.00"));
  m_dBackoff = cformat::Atof(GetProfileString(section, "DartBackoffDepth", "1.00"));
  m_bFoldDir = GetProfileInt(section, "DartFoldDir", 1) != 0;
  CreateSeam(0.0, 0);
}

EDart::EDart(const EDart& other) : entity(other) {
  m_nEntType = TYPE_DART;
  *this = other;
  // A SeamDart points back at its dart, so the copy needs an outline of its own; its width is 0
  // until the seam is connected.
  CreateSeam(0.0, 0);
}

EDart& EDart::operator=(const EDart& other) {
  if (this == &other) return *this;
  m_AnchorPt = other.m_AnchorPt;
  m_dBackoff = other.m_dBackoff;
  m_dDepth = other.m_dDepth;
  m_Pts = other.m_Pts;
  SetFlagWord(other);
  m_bFoldDir = other.m_bFoldDir;
  m_cApexMark = other.m_cApexMark;
  m_nHitCode = -1;
  // The legs derive from the neighbours of the dart they belong to, so they are dropped rather
  // than copied.
  DeleteLegs();
  // The apex point is this dart's own: the source's state, not a leftover of ours.
  delete m_pApexPt;
  m_pApexPt = nullptr;
  if (other.m_pApexPt) {
    m_pApexPt = static_cast<EPoint*>(other.m_pApexPt->Clone());
    UpdateFoldPt();
  }
  return *this;
}

EDart::~EDart() {
  DeleteLegs();
  delete m_pSeam;
  m_pSeam = nullptr;
  m_bSeam = false;
  delete m_pApexPt;
}

void EDart::DeleteLegs() {
  delete m_pLeg1;
  m_pLeg1 = nullptr;
  delete m_pLeg2;
  m_pLeg2 = nullptr;
}

// The opening's ends are stored a second time after the point list, and loading relies on that
// second pair. Reading must keep the order of writing: points, fold direction, depth, backoff,
// start, end.
void EDart::Serialize(CArchive& ar) {
  ESerialize(ar, 1);
  if (ar.IsStoring()) {
    m_Pts.Serialize(ar);
    ar << static_cast<BYTE>(m_bFoldDir ? 1 : 0) << m_dDepth << m_dBackoff;
    ar << m_Pts[0].x << m_Pts[0].y << m_Pts[2].x << m_Pts[2].y;
    return;
  }
  // The header took the outline away; its width and flags, when stored, go back on.
  const double width = m_bSeam ? m_dSeamWidth : 0.0;
  const unsigned short flags = m_wSeamFlags;
  m_Pts.Serialize(ar);
  BYTE fold = 0;
  point2d start, end;
  ar >> fold >> m_dDepth >> m_dBackoff;
  ar >> start.x >> start.y >> end.x >> end.y;
  m_bFoldDir = fold != 0;
  // Reading drops repeated points (a new dart has all three at one place): the
  // three places are set again from the opening.
  m_Pts.SetSize(3);
  DeleteLegs();
  delete m_pApexPt;
  m_pApexPt = nullptr;
  // The depth and backoff must be read by now, since both setters derive the apex and anchor from
  // them. The apex computed here still uses the old end point and becomes right with SetEndPt.
  SetStartPt(start);
  SetEndPt(end);
  if (m_cApexMark <= 3) {
    m_pApexPt = new EPoint(m_Pts[1]);
    m_pApexPt->SetPlotType(m_cApexMark, false);
  }
  // Every dart has its outline, as when it was made, so it joins the seam closure
  // again; a width of 0 (never connected) is what it had then.
  CreateSeam(0.0, 0);
  m_pSeam->SetFlags(flags);
  m_pSeam->SetWidth(width);
}

entity* EDart::Clone() const { return new EDart(*this); }

// Ignores both arguments: every dart outline starts with width 0, and ValidateConnectSeam later
// gives it the first leg's width. An outline already present is deleted, so pointers to it must
// not be kept.
void EDart::CreateSeam(double const&, unsigned short) {
  delete m_pSeam;
  m_bSeam = true;
  m_pSeam = new SeamDart(this);
}

double EDart::DistanceTo(point2d const& p) const { return m_Pts.DistanceTo(p); }

// The first leg lies at the opening's end when folding towards the next element, otherwise at its
// start. Without legs, out stays untouched.
void EDart::GetEndLine(line& out) {
  entity* leg = m_bFoldDir ? m_pLeg1 : m_pLeg2;
  if (m_pLeg1 && leg) leg->GetEndLine(out);
}

void EDart::GetStartLine(line& out) {
  entity* leg = m_bFoldDir ? m_pLeg2 : m_pLeg1;
  if (m_pLeg1 && leg) leg->GetStartLine(out);
}

// The width of the opening, not the length along the legs; XForm takes its scale from it.
double EDart::GetLength() const { return m_Pts[0].DistanceTo(m_Pts[2]); }

char EDart::GetNativeData(CString&) const { return 'P'; }

void EDart::GetPoly(CPoly& poly, bool flag) const {
  poly.SetSize(0);
  if (!m_pLeg1) return;
  m_pLeg1->GetPoly(poly, flag);
  tfm2d mirror;
  GetMirrorTm(mirror);
  // The count is taken before the loop because mirrored points are appended to the same list:
  // three leg points give six in the end.
  const int n = poly.GetSize();
  for (int i = 0; i < n; ++i) {
    const point2d p = poly[i];
    point2d q;
    mirror.P2P(p, q);
    poly.Add(q);
  }
}

point2d EDart::GetSnapPt(int index) {
  switch (index) {
    case 0: return m_Pts[0];
    case 1: return m_Pts[1];
    case 2: return m_Pts[2];
    case 4:
      if (m_pLeg1) return m_bFoldDir ? m_pLeg1->GetEndPt() : m_pLeg1->GetStartPt();
      return m_AnchorPt;
    default: return m_AnchorPt;
  }
}

unsigned EDart::GetSnapPtType(int index) const {
  switch (index) {
    case 0: return 4;
    case 1: return 1;
    case 2: return 2;
    case 3: return 8;
    case 4: return 1;
    default: return entity::GetSnapPtType(index);
  }
}

// Returns 0 or 2 for an end of the opening and 3 for the anchor, the codes Move acts on, and -1
// for no hit or an unselected dart.
int EDart::HitHandle(tagPOINT point, tfm2d const& tfm) {
  if (!m_bSelected) return -1;
  CPointArray pts;
  tfm.P2P(m_Pts, pts);
  const int hit = pts.HitHandle(point, 2);
  if (hit == 0 || hit == 2) return hit;
  if (hit == 1) return -1;  // the apex follows from the opening: not a handle
  const CPoint a = tfm.P2P(m_AnchorPt);
  // PtInRect leaves out the right and bottom edges, so the +3 makes the target reach two units to
  // each side of the anchor.
  if (CRect(a.x - 2, a.y - 2, a.x + 3, a.y + 3).PtInRect(point)) return 3;
  return -1;
}

void EDart::MinMaxPts(point2d& min, point2d& max) const {
  m_Pts.MinMaxPts(min, max);
  if (m_pLeg1) {
    Extend(min, max, m_pLeg1);
    Extend(min, max, m_pLeg2);
  }
}

// Without a hit, or with mode bit 0x100, the three points shift as one. Dragging an end of the
// opening keeps the depth and derives a new apex, while the remaining cases slide the apex along
// the axis and change the depth. The legs are not moved here.
void EDart::Move(point2d& delta, unsigned mode) {
  // The apex moved along the axis only: to the foot of its drag, the depth following.
  auto moveApex = [&]() {
    const point2d mid = m_Pts[0].Center(m_Pts[2]);
    const point2d apex = m_Pts[1];
    // For an opening from (0,0) to (2,0) with the apex at (1,5), a drag by (3,2) aims at (4,7);
    // its foot on the axis is (1,7), so the depth becomes 7.
    m_Pts[1] = (apex + delta).Perpendicular(apex, mid);
    m_dDepth = m_Pts[1].DistanceTo(mid);
  };
  const int hit = m_nHitCode;
  if (hit == -1 || (mode & 0x100)) {
    m_Pts.Move(delta);
  } else if (hit == 0 || hit == 2) {
    m_Pts[hit] += delta;
    UpdateFoldPt();
  } else if (hit == 1) {
    UpdateFoldPt();
    moveApex();
  } else {
    UpdateFoldPt();
    UpdateAnchorPt();
    moveApex();
    const point2d anchor = m_AnchorPt;
    // The anchor slides by the same share of the drag as the apex, which keeps the backoff between
    // them: with the apex going from (1,5) to (1,7), it goes from (1,6) to (1,8).
    m_AnchorPt = (anchor + delta).Perpendicular(anchor, m_Pts[1]);
    if (m_pApexPt) m_pApexPt->SetPosition(m_Pts[1]);
    return;
  }
  UpdateAnchorPt();
  // The mark stays on the apex, wherever the move put it.
  if (m_pApexPt) m_pApexPt->SetPosition(m_Pts[1]);
}

// Turns about the centroid of the three points. Depth and opening width survive a rotation, so
// only the anchor and the apex mark need to follow.
void EDart::Rotate(angle& a, unsigned) {
  const point2d c = m_Pts.Centroid();
  for (int i = 0; i < 3; ++i) m_Pts[i].RotateAbout(c, a.cosine, a.sine);
  UpdateAnchorPt();
  if (m_pApexPt) m_pApexPt->SetPosition(m_Pts[1]);
}

void EDart::SetEndPt(point2d const& p) {
  m_Pts[2] = p;
  UpdateFoldPt();
  UpdateAnchorPt();
}

void EDart::SetStartPt(point2d const& p) {
  m_Pts[0] = p;
  UpdateFoldPt();
  UpdateAnchorPt();
}

void EDart::XForm(tfm2d& tfm, unsigned mode) {
  const double w0 = GetLength();
  // Brings the apex in line with the opening and depth first, so that the depth measured after the
  // transformation starts from consistent points.
  UpdateFoldPt();
  tfm.P2P(m_Pts);
  // The scale factor as seen on the opening, or 0 when the opening has no width to divide by.
  double r = w0 != 0.0 ? GetLength() / w0 : w0;
  if (std::fabs(r - 1.0) >= 0.00001) {
    const double d0 = m_dDepth;
    m_dDepth = m_Pts[1].DistanceTo(m_Pts[0].Center(m_Pts[2]));
    // The backoff keeps its proportion to the depth: scaling by 2 turns a depth of 5 and a backoff
    // of 1 into 10 and 2. A depth near 0 gives no ratio, so the backoff then stays.
    if (std::fabs(d0) > 0.00001) m_dBackoff = m_dBackoff * m_dDepth / d0;
  }
  UpdateFoldPt();
  UpdateAnchorPt();
  if (m_pLeg1 && m_pLeg2) {
    m_pLeg1->XForm(tfm, mode);
    m_pLeg2->XForm(tfm, mode);
  }
  if (m_bSeam && m_pSeam && (mode & 0x100)) m_pSeam->SetWidth(m_pSeam->GetWidth() * r);
  m_DynEntList.XForm(tfm, r, mode);
}

void EDart::AddPtatApex(int plotType) {
  // Any earlier mark goes: a new one replaces it, and 4 and above ask for none.
  delete m_pApexPt;
  m_pApexPt = nullptr;
  if (plotType < 4) {
    m_pApexPt = new EPoint(m_Pts[1]);
    m_pApexPt->SetPlotType(static_cast<unsigned>(plotType), false);
  }
  // Kept even when no point is made, so that copying the dart through its archive creates none
  // either: Serialize makes a point only for values up to 3.
  m_cApexMark = static_cast<unsigned char>(plotType);
}

// Places the apex at the depth from the opening's middle, at right angles to the opening. Turning
// (x,y) into (-y,x) fixes the side, so swapping start and end would flip the dart. With start
// (0,0), end (2,0) and depth 5 the apex is (1,5); a backoff of 1 puts the anchor at (1,6). It is
// const but rewrites the apex, the anchor and the mark's position.
void EDart::UpdateFoldPt() const {
  const point2d s = m_Pts[0];
  const point2d e = m_Pts[2];
  const point2d v = e - s;
  m_Pts[1] = s.Center(e) + point2d(-v.y, v.x).PointAtDistance(m_dDepth);
  if (m_pApexPt) m_pApexPt->SetPosition(m_Pts[1]);
  UpdateAnchorPt();
}

// Measures depth plus backoff from the opening's middle towards the apex, so the apex must be up
// to date before this runs.
void EDart::UpdateAnchorPt() const {
  const point2d c = m_Pts[0].Center(m_Pts[2]);
  m_AnchorPt = c + (m_Pts[1] - c).PointAtDistance(m_dDepth + m_dBackoff);
}

// The angle at the anchor, not at the apex, in radians. The anchor is equally far from both ends,
// so one squared length replaces the product of two: for (0,0), (2,0) and anchor (1,6) it is
// acos(35/37), about 0.33. The clamp keeps rounding from pushing the argument outside the range of
// acos.
double EDart::GetAngle() const {
  UpdateFoldPt();
  const point2d a = m_AnchorPt - m_Pts[0];
  const point2d b = m_AnchorPt - m_Pts[2];
  const double aa = a.Dot(a);
  if (aa == 0.0) return 0.0;
  return std::acos(std::clamp(a.Dot(b) / aa, -1.0, 1.0));
}

// Reflects across the dart's axis, which swaps the two ends of the opening. The depth must not be
// 0, as the apex and the opening's middle would then give no direction.
void EDart::GetMirrorTm(tfm2d& tfm) const {
  tfm = ReflectAcross(m_Pts[1], m_Pts[0].Center(m_Pts[2]));
}

void EDart::SetDepth(double depth) {
  m_dDepth = depth;
  UpdateFoldPt();
}

// Only the anchor depends on the backoff; the apex stays where it is.
void EDart::SetBackoffDepth(double backoff) {
  m_dBackoff = backoff;
  UpdateAnchorPt();
}

point2d EDart::GetAnchorPt() const {
  UpdateFoldPt();
  return m_AnchorPt;
}

void EDart::GetDartEnts(CEntityList& list) const {
  if (entity* leg = FoldLeg()) list.AddTail(leg->Clone());
  if (entity* leg = OtherLeg()) list.AddTail(leg->Clone());
}

// Needs the first leg, and the caller owns the result. Mirroring alone would make both legs run
// towards or away from the axis; the reversal lets one lead into the other along the outline.
entity* EDart::MirroredLeg() const {
  entity* leg = m_pLeg1->Clone();
  tfm2d mirror;
  GetMirrorTm(mirror);
  leg->XForm(mirror, 0);
  leg->Reverse();
  return leg;
}

// Rebuilds both legs from the neighbour on the fold side and links their seams to the elements
// around the dart. No legs remain when that neighbour is missing, closed or itself a dart, or when
// the folded shape cannot be cut at the axis.
void EDart::ValidateConnectSeam(entity* previous, entity* next) {
  DeleteLegs();
  auto foldable = [](const entity* e) {
    return e && !e->IsKindOf(RUNTIME_CLASS(EDart)) && !e->IsClosed();
  };
  const entity* source = nullptr;
  if (m_bFoldDir) {
    if (foldable(next)) source = next;
  } else if (foldable(previous) && (!next || !next->IsClosed())) {
    source = previous;
  }
  if (!source) return;

  // The neighbour folded over the dart's leg on its side, then run the other way.
  const point2d apex = m_Pts[1];
  const point2d foldPt = m_bFoldDir ? m_Pts[2] : m_Pts[0];
  m_pLeg1 = source->Clone();
  // Reflects across the dart's side at the fold point, which stays fixed. With opening (0,0) to
  // (2,0) and apex (1,5), a next element running from (2,0) to (10,0) lands with its far end near
  // (-5.4,-3.1) and crosses the axis at about (1,-0.42).
  tfm2d fold = ReflectAcross(apex, apex.Center(foldPt));
  m_pLeg1->XForm(fold, 0);
  m_pLeg1->Reverse();
  m_pLeg2 = MirroredLeg();
  m_pLeg1->GetDynEntList().Reverse();

  const point2d mid = m_Pts[0].Center(m_Pts[2]);
  const ELine axis(apex, apex + (mid - apex).PointAtDistance(kAxisLength));
  CPoly crossings;
  m_pLeg1->Intersect(&axis, 1, crossings);

  if (crossings.GetSize() == 0) {
    // A neighbour too short to reach the axis: a straight leg of the dart leg's
    // length along the folded neighbour's direction at the fold point.
    line end;
    point2d dir;
    if (m_bFoldDir) {
      m_pLeg1->GetEndLine(end);
      dir = end.start - end.end;
    } else {
      m_pLeg1->GetStartLine(end);
      dir = end.end - end.start;
    }
    const point2d far = foldPt + dir.PointAtDistance(m_Pts[0].DistanceTo(apex));
    // Keeps the running direction of the leg it replaces: ending at the fold point when folding
    // towards the next element, starting there otherwise.
    ELine* straight = m_bFoldDir ? new ELine(far, foldPt) : new ELine(foldPt, far);
    straight->SetPUTFlags(m_pLeg1->GetPUTFlags());
    if (const seam* s = m_pLeg1->GetSeam()) straight->CreateSeam(s->GetWidth(), 0);
    delete m_pLeg1;
    m_pLeg1 = straight;
    // The second leg was mirrored from the discarded first one, so it is made again from the
    // straight leg.
    delete m_pLeg2;
    m_pLeg2 = MirroredLeg();
    crossings.SetSize(0);
    m_pLeg1->Intersect(&axis, 1, crossings);
  }

  bool broken = false;
  point2d lastBreak;
  for (int k = 0; k < crossings.GetSize(); ++k) {
    const point2d at = crossings[k];
    entity* piece = nullptr;
    if (!m_pLeg1->BreakAtPoint(at, piece)) continue;
    broken = true;
    lastBreak = at;
    // The part touching the opening is the one to keep. When folding towards the next element the
    // leg ends there, so the broken-off piece replaces it; otherwise the leg starts there and the
    // piece is dropped. Each further crossing trims what is left.
    if (m_bFoldDir) {
      if (piece) {
        delete m_pLeg1;
        m_pLeg1 = piece;
      }
    } else {
      delete piece;
    }
  }
  if (!broken) {
    DeleteLegs();
    return;
  }
  // A point on the axis is its own mirror image, so the first leg's last cut also fits the second
  // leg. That leg runs the other way relative to the axis, hence the opposite part is kept.
  entity* piece = nullptr;
  if (m_pLeg2->BreakAtPoint(lastBreak, piece)) {
    if (m_bFoldDir) {
      delete piece;
    } else if (piece) {
      delete m_pLeg2;
      m_pLeg2 = piece;
    }
  }

  seam* s1 = m_pLeg1->HasSeam() ? m_pLeg1->GetSeam() : nullptr;
  seam* s2 = m_pLeg2->GetSeam();
  // Legs without a seam stay in place as plain geometry, with nothing to connect.
  if (!s1) return;
  s1->Validate();
  if (s2) s2->Validate();
  if (m_pSeam) m_pSeam->SetWidth(s1->GetWidth());
  // Along the outline: previous, second leg, first leg, next when folding towards the
  // next element; previous, first leg, second leg, next otherwise.
  if (m_bFoldDir) {
    s1->Connect(m_pLeg2, next);
    if (s2) s2->Connect(previous, m_pLeg1);
  } else {
    s1->Connect(previous, m_pLeg2);
    if (s2) s2->Connect(m_pLeg1, next);
  }
}

// Appends the fold leg, a closing line if needed and the other leg, then returns the list's last
// entity, which the list still holds. Without legs it adds nothing and returns null.
entity* EDart::GetRoundTripSeamEntities(CEntityList& list) const {
  if (!m_pLeg1) return nullptr;
  auto add = [&list](const entity* leg) {
    if (!leg) return;
    entity* copy = leg->Clone();
    if (copy->HasSeam() && copy->GetSeam()) {
      const int before = list.GetCount();
      copy->GetSeamEntities(list);
      POSITION pos = list.GetTailPosition();
      // Walks back from the tail over just the entities this leg added, so earlier list contents
      // keep their flag: a count going from 3 to 5 marks two.
      for (int k = list.GetCount() - before; k > 0 && pos; --k) {
        entity* e = list.GetPrevEntity(pos);
        if (e) e->SetRoundTrip(true);
      }
      copy->DestroySeam();
      delete copy;
    } else {
      list.AddTail(copy);
    }
  };
  const entity* foldLeg = FoldLeg();
  const entity* otherLeg = OtherLeg();
  add(foldLeg);
  if (m_pLeg1->GetSeam() && foldLeg && otherLeg && foldLeg->GetSeam() && otherLeg->GetSeam()) {
    const point2d a = foldLeg->GetSeam()->EndPt();
    const point2d b = otherLeg->GetSeam()->StartPt();
    // Bridges the gap between the two legs' seams; ends that already meet get no line, which would
    // have next to no length.
    if (a.DistanceTo(b) > 0.00001) {
      ELine* l = new ELine(a, b);
      l->SetPlotType(1, false);
      list.AddTail(l);
    }
  }
  add(otherLeg);
  return list.IsEmpty() ? nullptr : list.GetTailEntity();
}

entity* EDart::GetSeamEntities(CEntityList& list) const {
  if (!m_pLeg1) return nullptr;
  GetRoundTripSeamEntities(list);
  // With seams the call above delivered outlines, so the bare legs are still to be added. Without
  // them it already added the legs, and a second copy would double them.
  if (m_pLeg1->HasSeam() && m_pLeg1->GetSeam()) {
    for (const entity* leg : {FoldLeg(), OtherLeg()}) {
      if (!leg) continue;
      entity* copy = leg->Clone();
      copy->DestroySeam();
      list.AddTail(copy);
    }
  }
  const point2d legEnd = m_bFoldDir ? m_pLeg1->GetStartPt() : m_pLeg1->GetEndPt();
  const line lines[3] = {line(m_Pts[0], m_Pts[1]), line(m_Pts[1], m_Pts[2]),
                         line(m_Pts[1], legEnd)};
  for (const line& l : lines) {
    ELine* e = new ELine(l);
    e->SetPlotType(2, false);
    list.AddTail(e);
  }
  // The first entity leaves the list and passes to the caller. It is this dart's own only if the
  // list was empty on entry.
  return list.RemoveHead();
}

// Display.

void EDart::SetDartColors(ColorDC& dc, bool selectedLook) {
  // With a seam the round-trip look is left to ShowSeam, so the dart's body shows it only when it
  // has none.
  dc.SetColors(2, m_bSeam ? false : m_bRoundTrip, false, selectedLook);
}

void EDart::Draw(ColorDC& dc, bool showControl, bool fit) {
  entity::Show(dc, showControl);
  const bool fast = dc.GetFast();
  if (m_pLeg1 && m_pLeg2) {
    m_pLeg1->SetSelected(false);
    m_pLeg2->SetSelected(false);
    const bool legSeam = m_pLeg1->HasSeam();
    if (fit) {
      // For a fit drawing the legs borrow the dart's own seam setting and get theirs back below.
      // One saved value serves both, as the second leg is a mirrored copy of the first.
      m_pLeg1->SetSeam(m_bSeam);
      m_pLeg2->SetSeam(m_bSeam);
    }
    ColorDCFlags* flags = dc.GetFlags();
    if (m_bSelected) dc.SetSelectedOverride(true);
    m_pLeg1->Show(dc, showControl);
    m_pLeg2->Show(dc, showControl);
    dc.SetFlags(flags);
    if (fit) {
      m_pLeg1->SetSeam(legSeam);
      m_pLeg2->SetSeam(legSeam);
    }
  }
  SetDartColors(dc, m_bSelected);
  if (!fast) {
    CPen pen;
    pen.CreatePen(PS_DASHDOTDOT, 1, m_bSelected ? RGB(255, 255, 0) : RGB(165, 165, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    if (m_pLeg1)
      dc.LineWithMirror(m_bFoldDir ? m_pLeg1->GetStartPt() : m_pLeg1->GetEndPt(), m_Pts[1]);
    dc.LineWithMirror(m_Pts[2], m_AnchorPt);
    dc.LineWithMirror(m_Pts[0], m_AnchorPt);
    // The pen dies here; the context must not keep it.
    if (old) dc.SelectObject(old);
  }
  dc.SetBkMode(OPAQUE);
  CPoly pts(m_Pts);
  dc.ShowPoly(pts, false);
  // Normal drawing shows the handles of a selected dart, fast drawing only while one is hit. The
  // apex is drawn too, although HitHandle accepts no hit on it.
  if (showControl && ((m_bSelected && !fast) || (fast && m_nHitCode >= 0))) {
    dc.ShowHandle(m_Pts[0]);
    dc.ShowHandle(m_Pts[1]);
    dc.ShowControl(m_Pts[2]);
    dc.ShowHandle(m_AnchorPt);
  }
  if (dc.mirrorTfm) {
    // Works on a copy, since P2P changes the points in place; the mirrored half never takes the
    // selected look.
    CPoly mirrored(m_Pts);
    dc.mirrorTfm->P2P(mirrored);
    SetDartColors(dc, false);
    dc.ShowPoly(mirrored, false);
  }
  if ((fit || m_bShowSeam) && m_bSeam && showControl && !fast) {
    ShowSeam(dc);
    if (!fit && m_pApexPt) m_pApexPt->Show(dc, false);
  }
}

void EDart::Show(ColorDC& dc, bool showControl) { Draw(dc, showControl, false); }

void EDart::FitShow(ColorDC& dc, bool showControl) { Draw(dc, showControl, true); }

// Closes the outline at the axis, joining the inner ends of the two legs' seams. The legs draw the
// rest themselves, so nothing appears here unless both have a seam.
void EDart::ShowSeam(ColorDC& dc) {
  if (!m_pLeg1 || !m_pLeg2) return;
  const seam* s1 = m_pLeg1->GetSeam();
  const seam* s2 = m_pLeg2->GetSeam();
  if (!s1 || !s2) return;
  dc.SetColors(1, m_bRoundTrip, false, m_bSelected);
  const point2d a = m_bFoldDir ? s1->StartPt() : s1->EndPt();
  const point2d b = m_bFoldDir ? s2->EndPt() : s2->StartPt();
  dc.LineWithMirror(a, b);
}

void EDart::ShowPrimitive(ColorDC& dc, tfm2d& tfm) const {
  CPoly pts(m_Pts);
  tfm.P2P(pts);
  dc.ShowPoly(pts, false);
}
