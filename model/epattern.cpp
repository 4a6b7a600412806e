/*
 * Keeps a pattern's elements, the perimeter polygon derived from them and its placement, and
 * draws, hit-tests and selects with them. Elements and perimeter are in the pattern's own
 * coordinates; rotation and position are applied when it is shown, hit or measured. MakePerim ties
 * the parts together: it closes the seams, turns the round trip of the elements into a polygon or
 * falls back to a box, and sets radius and area, so it has to follow a change of the elements. The
 * symmetry line, current position and last aligned element refer into the element list and are
 * looked up there before they are used.
 */
#include "model/epattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "entities/eline.h"
#include "entities/entity.h"
#include "geometry/colordc.h"
#include "geometry/pointarray.h"
#include "model/grinfo.h"
#include "platform/tooltip.h"
#include "platform/wnd.h"

IMPLEMENT_SERIAL(EPattern, CObject, 0)

bool EPattern::bShowInfoBox = false;
bool EPattern::bShowToolTips = false;
int EPattern::InfoBoxHeight = 0;

namespace {

constexpr unsigned kTypeSymmetry = 12;
constexpr unsigned kTypeMask = 0x000F;
constexpr unsigned kSelected = 0x8000;
// Element type codes counted by the selection statistics.
constexpr unsigned kTypeLine = 3;
constexpr unsigned kTypeArc = 4;
constexpr unsigned kTypePoly = 5;
constexpr unsigned kTypeBezier = 6;
constexpr unsigned kTypeEllipse = 8;

// Ends within this distance of the symmetry axis are snapped onto it.
constexpr double kSymSnapTol = 0.05;

// Placement flag of XForm: map only the position and rotation.
constexpr unsigned kXFormPlacementOnly = 0x200;

// Lists hold their elements as CObject pointers: compare as such.
const CObject* AsObject(const entity* e) { return e; }

void Extend(point2d& min, point2d& max, const point2d& p) {
  min.MakeMin(min, p);
  max.MakeMax(max, p);
}

// The reflection across the line through s and e.
tfm2d Reflection(const point2d& s, const point2d& e) {
  // Moves the line's centre to the origin, turns the line onto the x axis, flips y and undoes the
  // first two steps. With s (0, 0) and e (2, 0), the point (1, 3) goes to (1, -3).
  const point2d c = e.Center(s);
  const double a = angle(s - e, 0).rads;
  tfm2d t(0.0, -c.x, -c.y, 1.0, 1.0);
  t.Rotate(-a);
  t.Scale(1.0, -1.0);
  t.Rotate(a);
  t.Translate(c.x, c.y);
  return t;
}

// Extends the box by the mirror images of its corners.
void ExtendByMirror(const tfm2d& t, point2d& min, point2d& max) {
  // All four corners are copied first, because the loop widens min and max as it goes. Two would
  // not do: across a slanted line any of the four can land outermost.
  const point2d corners[4] = {min, max, point2d(min.x, max.y), point2d(max.x, min.y)};
  for (const point2d& c : corners) {
    point2d m;
    t.P2P(c, m);
    Extend(min, max, m);
  }
}

// Twice the signed area of the triangle a, b, p, widened to 64 bits before multiplying so that
// large coordinates do not overflow. With a (0, 0), b (0, 10) and p (-5, 5) it gives 50: for an
// edge of rising y, positive means that p has the smaller x.
std::int64_t Cross(const CPoint& a, const CPoint& b, const CPoint& p) {
  return static_cast<std::int64_t>(b.x - a.x) * (p.y - a.y) -
         static_cast<std::int64_t>(p.x - a.x) * (b.y - a.y);
}

// Non-zero winding rule over the closed polygon of the points.
bool InsideWinding(const CPointArray& pts, const CPoint& p) {
  int winding = 0;
  const int n = pts.GetSize();
  for (int i = 0; i < n; ++i) {
    const CPoint a = pts[i];
    const CPoint b = pts[(i + 1) % n];
    // An edge covers its lower y but not its higher one. So a corner at p's height where the
    // outline passes through is counted once, and a level edge never.
    if (a.y <= p.y) {
      if (b.y > p.y && Cross(a, b, p) > 0) ++winding;
    } else if (b.y <= p.y && Cross(a, b, p) < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// The ellipse inscribed in the points' box (right and bottom exclusive).
bool InsideBoxEllipse(const CPointArray& pts, const CPoint& p) {
  if (pts.GetSize() == 0) return false;
  CPoint lo, hi;
  pts.MinMaxPts(lo, hi);
  const double rx = (hi.x - lo.x) / 2.0, ry = (hi.y - lo.y) / 2.0;
  // A flat box has no inside, and its zero radius must not reach the divisions below.
  if (rx <= 0.0 || ry <= 0.0) return false;
  const double dx = (p.x - (lo.x + rx)) / rx, dy = (p.y - (lo.y + ry)) / ry;
  return dx * dx + dy * dy <= 1.0;
}

}  // namespace

// Construction and copying.

EPattern::EPattern() = default;

EPattern::EPattern(CEntityList& elements) {
  m_EntList.Become(elements);
  MakePerim();
}

EPattern::EPattern(CEntityList const& elements, point2d const& pos, double rads)
    : m_EntList(elements), m_Rotation(rads), m_Position(pos) {
  MakePerim();
}

// Takes m_strGradeName2 and m_Sizes besides the common members; assignment goes through CopyCommon
// alone and leaves the target's own.
EPattern::EPattern(EPattern const& other)
    : CObject(other),
      m_strGradeName2(other.m_strGradeName2),
      m_Sizes(other.m_Sizes) {
  CopyCommon(other);
  // Cloned grade points still point into the source's elements.
  if (IsGraded()) LinkGradeInfo();
}

EPattern& EPattern::operator=(EPattern const& other) {
  if (this == &other) return *this;
  // The old elements go: positions and pointers into them go with them.
  m_CurPos = nullptr;
  m_pLastAlign = nullptr;
  CopyCommon(other);
  if (IsGraded()) LinkGradeInfo();
  // The selection counts are not among the copied members, so they are taken afresh from the new
  // elements.
  CompileStats();
  return *this;
}

void EPattern::CopyCommon(EPattern const& other) {
  m_bSelected = other.m_bSelected;
  m_strGradeName = other.m_strGradeName;
  m_EntList = other.m_EntList;
  m_Perim = other.m_Perim;
  m_strName = other.m_strName;
  m_Rotation = other.m_Rotation;
  m_Position = other.m_Position;
  m_bInverted = other.m_bInverted;
  m_bClosed = other.m_bClosed;
  m_bSeamsClosed = other.m_bSeamsClosed;
  m_bFlag3 = other.m_bFlag3;
  m_bPerimOrder = other.m_bPerimOrder;
  m_bFlag5 = other.m_bFlag5;
  m_bFlag6 = other.m_bFlag6;
  m_bInitRotFromPat = other.m_bInitRotFromPat;
  m_nRotConstraint = other.m_nRotConstraint;
  m_fRotStep = other.m_fRotStep;
  m_fTilt = other.m_fTilt;
  m_nReserved = other.m_nReserved;
  m_nCopiesRequired = other.m_nCopiesRequired;
  m_nQuotaMultiplier = other.m_nQuotaMultiplier;
  m_bDoNotExceed = other.m_bDoNotExceed;
  m_nPatFillStyle = other.m_nPatFillStyle;
  m_nCopyFillStyle = other.m_nCopyFillStyle;
  m_PatFillColor = other.m_PatFillColor;
  m_CopyFillColor = other.m_CopyFillColor;
  m_dArea = other.m_dArea;
  m_dRadius = other.m_dRadius;
  m_nGroup = other.m_nGroup;
  // The placed copies and their count stay with the pattern they were made for: a
  // copy listed by two patterns would be left dangling by whichever goes first.
  m_RevList.CopyFrom(other.m_RevList);
  // The source's symmetry line is an element of the source's list. Null makes FindSymLine search
  // this pattern's own elements.
  m_pSymLine = nullptr;
  m_bHasSymmetry = other.m_bHasSymmetry;
  m_nNestNumber = -1;
}

EPattern::~EPattern() {
  // Copies still listed must not reach back into a pattern that is gone.
  for (POSITION pos = m_CopyList.GetHeadPosition(); pos;)
    if (Copy* c = m_CopyList.GetNextCopy(pos)) c->SetPattern(nullptr);
  m_CopyList.RemoveAll();
  m_EntList.DestroyAll();
}

EPattern* EPattern::Clone() const { return new EPattern(*this); }

void EPattern::TransferCopies(EPattern* from, EPattern* to) {
  // With from equal to to, the loop would never end: each copy taken off the head would return at
  // the tail.
  if (!from || !to || from == to) return;
  CCopyList& list = from->m_CopyList;
  while (!list.IsEmpty()) {
    Copy* c = static_cast<Copy*>(list.RemoveHead());
    if (!c) continue;
    to->m_CopyList.AddTail(c);
    c->SetPattern(to);
    c->UpdateData();
  }
  // The sum of both counts goes to the target and the source drops to zero: 3 and 2 become 5 and
  // 0.
  to->SetCopiesMade(to->m_nCopiesMade + from->m_nCopiesMade);
  from->m_nCopiesMade = 0;
}

// Placement and geometry.

void EPattern::Move(point2d const& delta) { m_Position += delta; }

void EPattern::Rotate(angle& a, unsigned /*mode*/) { m_Rotation += a.rads; }

// With flag 0x200 the elements stay as they are, so the perimeter remains valid. Otherwise the
// elements are transformed, the placement is kept and the perimeter is built again.
void EPattern::XForm(tfm2d& tfm, unsigned flags) {
  if (flags & kXFormPlacementOnly) {
    point2d p;
    tfm.P2P(m_Position, p);
    m_Position = p;
    angle r;
    tfm.A2A(m_Rotation, r);
    m_Rotation = r;
    return;
  }
  m_EntList.XForm(tfm, 1, flags);
  MakePerim();
}

// MinMaxPts adds the position, so it is taken off again to get the centre in the pattern's own
// coordinates. A box from (2, 0) to (6, 4) has its centre at (4, 2), and (-4, -2) is applied and
// returned. The perimeter shifts with the elements and needs no rebuilding. The position is not
// changed, so the caller needs the returned offset to make up for the shift.
point2d EPattern::CenterPat() {
  point2d min, max;
  MinMaxPts(min, max);
  const point2d centre = (min - m_Position).Center(max - m_Position);
  if (centre.IsNull()) return point2d(0.0, 0.0);
  const point2d offset = -centre;
  m_EntList.Move(offset, 1, 1, 0);
  m_Perim.Move(offset);
  return offset;
}

bool EPattern::Balance(point2d& min, point2d& max, point2d& offset, CEntityList* /*unused*/) {
  if (m_EntList.IsEmpty()) {
    min = max = point2d(0.0, 0.0);
    // Here the incoming offset is read too: (4, 2) becomes (-2, -1) with the result false, while a
    // null offset stays null with the result true.
    const bool result = offset.IsNull();
    offset = offset * -0.5;
    return result;
  }
  min = point2d(1000.0, 1000.0);
  max = point2d(-1000.0, -1000.0);
  MinMaxPts(min, max);
  min -= m_Position;
  max -= m_Position;
  // On success min and max come back centred on the origin: (2, 0) and (6, 4) become (-2, -2) and
  // (2, 2). Elements that are centred already are not moved, and the result is false.
  offset = -min.Center(max);
  if (offset.IsNull()) return false;
  m_EntList.Move(offset, 1, 1, 0);
  min += offset;
  max += offset;
  return true;
}

// Being const, this cannot refresh m_pSymLine or m_SymTfm, so it checks the line and computes the
// reflection on the spot. Only the position is added; the rotation is not, so the box is that of
// the unturned pattern.
void EPattern::MinMaxPts(point2d& min, point2d& max) const {
  m_EntList.MinMaxPts(min, max, false);
  // The remembered line only counts while it is still one of the elements.
  if (m_pSymLine && m_EntList.Find(AsObject(m_pSymLine)))
    ExtendByMirror(Reflection(m_pSymLine->start, m_pSymLine->end), min, max);
  min += m_Position;
  max += m_Position;
}

void EPattern::SetRadius() {
  point2d min(0.0, 0.0), max(0.0, 0.0);
  MinMaxPts(min, max);
  m_dRadius = min.DistanceTo(max) / 2.0;
}

// The sign is kept: it tells which way the outline runs, and PerimDirectionCheck depends on it.
double EPattern::GetArea() {
  m_dArea = m_Perim.CalcArea();
  return m_dArea;
}

double EPattern::GetLength() const { return m_Perim.Length(); }

double EPattern::DistanceTo(point2d const& p) const { return m_Position.DistanceTo(p); }

void EPattern::GetPerimPoly(CPoly& out) const { out = m_Perim; }

// Perimeter and seams.

ELine* EPattern::FindSymLine() {
  // The remembered line may have left the list since. Find compares pointer values, so the line is
  // not read before it is known to be there.
  if (m_pSymLine && !m_EntList.Find(AsObject(m_pSymLine))) m_pSymLine = nullptr;
  if (m_pSymLine) return m_pSymLine;
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
    entity* e = m_EntList.GetNextEntity(pos);
    if (e && e->GetEntType() == kTypeSymmetry) {
      if (ELine* l = dynamic_cast<ELine*>(e)) {
        m_pSymLine = l;
        break;
      }
    }
  }
  return m_pSymLine;
}

void EPattern::UpdateSymTFM() {
  if (FindSymLine()) m_SymTfm = Reflection(m_pSymLine->start, m_pSymLine->end);
}

// With symmetry, first moves element ends that lie near the axis exactly onto it and cuts the
// symmetry line to the outermost of them; the list then closes seams between the corrected ends.
// Returns 1 when the seams close, otherwise 0.
int EPattern::UpdateSeamClosures() {
  if (m_bHasSymmetry) {
    ELine* sym = FindSymLine();
    if (!sym) {
      // A symmetry flag without a line is dropped. This call ends before the list closes any seam;
      // the next one takes the plain path.
      m_bHasSymmetry = false;
      m_bSeamsClosed = false;
      return 0;
    }
    const point2d s0 = sym->start, e0 = sym->end;
    const point2d c = e0.Center(s0);
    const double a = angle(s0 - e0, 0).rads;
    // toAxis puts the line on the x axis with its centre at the origin, and fromAxis is its
    // inverse. Both are built from the old ends, before FitInRect can change them.
    tfm2d toAxis(0.0, -c.x, -c.y, 1.0, 1.0);
    toAxis.Rotate(-a);
    const tfm2d fromAxis(a, c.x, c.y, 1.0, 1.0);
    sym->FitInRect(point2d(-1000.0, -1000.0), point2d(1000.0, 1000.0));

    CPoly snapped;
    for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
      entity* e = m_EntList.GetNextEntity(pos);
      if (!e || e == sym || !e->CanHaveSeam()) continue;
      const point2d ends[2] = {e->GetStartPt(), e->GetEndPt()};
      for (int end = 0; end < 2; ++end) {
        point2d t;
        toAxis.P2P(ends[end], t);
        // Written so that a NaN is never near: a line or end that is not a number
        // would hand its NaN to every end it snapped.
        if (!(std::fabs(t.y) <= kSymSnapTol)) continue;
        // In axis coordinates t.y is the distance from the line, so clearing it drops the end
        // straight onto the axis. An end at 0.03 is moved, one at 0.08 was skipped above.
        t.y = 0.0;
        point2d back;
        fromAxis.P2P(t, back);
        if (!std::isfinite(back.x) || !std::isfinite(back.y)) continue;
        e->ExtendTo(&back, end);
        snapped.Add(back);
      }
    }
    // Two elements that meet on the axis give the same point, which must count once: a single
    // meeting point cannot define the line's new ends.
    snapped.DelDupes();
    bool restore = snapped.GetSize() < 2;
    if (!restore) {
      // Distances run from one end of the fitted line, so the nearest and farthest points are the
      // outermost. Points at 5, 20 and 12 make the line run from the one at 5 to the one at 20.
      const point2d from = sym->start;
      double nearest = 10000.0, farthest = -1.0;
      point2d nearPt, farPt;
      for (int i = 0; i < snapped.GetSize(); ++i) {
        const double d = from.DistanceTo(snapped[i]);
        if (d < nearest) {
          nearest = d;
          nearPt = snapped[i];
        }
        if (d > farthest) {
          farthest = d;
          farPt = snapped[i];
        }
      }
      // Ends this close would leave the line without a usable direction for the reflection.
      if (nearPt.CloseEnough(farPt, 0.01)) {
        restore = true;
      } else {
        sym->SetStartPt(nearPt);
        sym->SetEndPt(farPt);
      }
    }
    if (restore) {
      sym->SetStartPt(s0);
      sym->SetEndPt(e0);
    }
  }
  m_bSeamsClosed = m_EntList.UpdateSeamClosures(m_bClosed, m_bPerimOrder);
  return m_bSeamsClosed ? 1 : 0;
}

// Writes m_Perim only when a round trip was found; on false the old polygon is still there and the
// caller decides what replaces it.
bool EPattern::PerimFromRndTrp() {
  std::unique_ptr<CEntityList> loop(m_EntList.GetSeamlessRndTrp(false));
  if (!loop || loop->IsEmpty()) return false;
  loop->CvtToPoly(m_Perim);  // deletes the loop's elements
  return true;
}

// The closure depends on m_bClosed, so when the seams of a closed pattern do not meet, the flag is
// cleared and the closure runs again as for an open one. An open pattern, or one without a round
// trip, gets the box. The direction check comes last because it needs the finished polygon and may
// replace it.
void EPattern::MakePerim() {
  m_bSeamsClosed = UpdateSeamClosures() != 0;
  if (!m_bSeamsClosed && m_bClosed) {
    m_bClosed = false;
    m_bSeamsClosed = UpdateSeamClosures() != 0;
  }
  if (!m_bClosed) {
    MakePerimBox();
    return;
  }
  if (!PerimFromRndTrp()) {
    MakePerimBox();
    return;
  }
  point2d min, max;
  m_Perim.MinMaxPts(min, max);
  m_dRadius = min.DistanceTo(max) / 2.0;
  PerimDirectionCheck();
}

bool EPattern::PerimDirectionCheck() {
  if (GetArea() >= 0.0) return false;
  // An outline that crosses itself can keep its sense whichever way its first element
  // runs: turning the element then gains nothing, and every later open would turn it
  // again and build another outline. So the turn is tried on copies first.
  if (!TurningFirstRightsOutline()) return false;
  if (entity* first = m_EntList.IsEmpty() ? nullptr : m_EntList.GetHeadEntity()) first->Reverse();
  // The seams must be closed again after the turn, before the round trip is read from the
  // elements.
  UpdateSeamClosures();
  PerimFromRndTrp();
  // The sign is changed without measuring the new outline: -12 becomes 12.
  m_dArea = -m_dArea;
  return true;
}

bool EPattern::TurningFirstRightsOutline() const {
  if (m_EntList.IsEmpty()) return false;
  std::unique_ptr<CEntityList> trial(m_EntList.Clone());
  if (!trial || trial->IsEmpty()) return false;
  trial->GetHeadEntity()->Reverse();
  trial->UpdateSeamClosures(m_bClosed, m_bPerimOrder);
  std::unique_ptr<CEntityList> loop(trial->GetSeamlessRndTrp(false));
  CPoly outline;
  if (loop && !loop->IsEmpty()) loop->CvtToPoly(outline);  // deletes the loop's elements
  trial->DestroyAll();
  // An empty outline must not pass as righted, hence the size test beside the area.
  return outline.GetSize() > 0 && outline.CalcArea() >= 0.0;
}

void EPattern::MakePerimBox() {
  point2d min(-1.0, -1.0), max(1.0, 1.0);
  m_EntList.MinMaxPts(min, max, false);
  if (ELine* sym = FindSymLine()) {
    UpdateSymTFM();
    ExtendByMirror(m_SymTfm, min, max);
    sym->FitInRect(min, max);
  }
  m_Perim.SetSize(5);
  m_Perim[0] = min;
  m_Perim[1] = point2d(max.x, min.y);
  m_Perim[2] = max;
  m_Perim[3] = point2d(min.x, max.y);
  m_Perim[4] = min;
  // An open pattern's perimeter is only this box, and Show draws it dotted on the strength of this
  // flag.
  m_bClosed = false;
  m_dRadius = min.DistanceTo(max) / 2.0;
  GetArea();
}

int EPattern::OrderPerimeter(POSITION& last) {
  return m_EntList.OrderPerimeter(last, m_bPerimOrder) & 0xFF;
}

void EPattern::ClearRndTrp(POSITION pos) { m_EntList.ClearRndTrp(pos); }

void EPattern::SetShowSeam(bool on) {
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;)
    if (entity* e = m_EntList.GetNextEntity(pos)) e->SetShowSeam(on);
}

// Hit tests.

long EPattern::ClickDist(CPoint point, tfm2d& tfm) {
  CPointArray pts;
  tfm.ImposeOrigin(m_Rotation, m_Position);
  tfm.P2P(m_Perim, pts);
  // The transform is the caller's, so the origin has to come off again. It also has to go before
  // the distance below, which is measured in the coordinates of m_Position.
  tfm.DisposeOrigin();
  // Fewer than three points make no polygon region: the box's ellipse stands in.
  const bool inside = pts.GetSize() >= 3 ? InsideWinding(pts, point) : InsideBoxEllipse(pts, point);
  // Inside, a selected pattern gives 0 and another gives 1, so a selected one wins where two
  // overlap and the smaller value is preferred.
  if (inside) return m_bSelected ? 0 : 1;
  return tfm.D2D(m_Position.DistanceTo(tfm.P2P(point)));
}

bool EPattern::InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const {
  if (flags & 8) {
    tfm2d placed(tfm);
    placed.ImposeOrigin(m_Rotation, m_Position);
    CPointArray pts;
    placed.P2P(m_Perim, pts);
    return pts.PtsInRect(rect) != 0;
  }
  return rect.PtInRect(tfm.P2P(m_Position));
}

// Returns the first element within one device unit of the point, otherwise the nearest, and null
// when that is 6 device units away or more. At 2 device units to one pattern unit, a distance of
// 2.5 gives 5 and hits, while 3 gives 6 and misses. No origin is imposed here, so tfm must already
// map to the elements' coordinates.
entity* EPattern::OnEntity(CPoint point, tfm2d& tfm) {
  const point2d p = tfm.P2P(point);
  const double oneUnit = tfm.D2D(1);
  double best = 10000.0;
  entity* found = nullptr;
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
    entity* e = m_EntList.GetNextEntity(pos);
    if (!e) continue;
    const double d = e->DistanceTo(p);
    if (d < best) {
      best = d;
      found = e;
      if (d < oneUnit) break;
    }
  }
  if (!found) return nullptr;
  double device = 0.0;
  tfm.D2D(best, device);
  return device < 6.0 ? found : nullptr;
}

entity* EPattern::MouseDown(CPoint point, tfm2d& tfm) { return m_EntList.MouseDown(point, tfm); }

// Only selected elements are asked, in list order. code gets the handle of the first hit, or -1
// together with a null result.
entity* EPattern::HandleHitTest(CPoint& point, tfm2d& tfm, int& code) {
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
    entity* e = m_EntList.GetNextEntity(pos);
    if (!e || !e->IsSelected()) continue;
    const int c = e->HitHandle(point, tfm);
    if (c >= 0) {
      code = c;
      return e;
    }
  }
  code = -1;
  return nullptr;
}

entity* EPattern::NotchHitTest(CPoint point, tfm2d const& tfm, POSITION& pos) {
  for (POSITION p = m_EntList.GetHeadPosition(); p;) {
    entity* e = m_EntList.GetNextEntity(p);
    if (e && e->IsSelected() && e->HitNotch(point, tfm, pos)) return e;
  }
  pos = nullptr;
  return nullptr;
}

entity* EPattern::CornerHitTest(CPoint /*point*/, tfm2d& /*tfm*/) { return nullptr; }

int EPattern::HitHandle(CPoint /*point*/, tfm2d const& /*tfm*/) const { return -1; }

// Selection.

entity* EPattern::Select(ColorDC& dc, CPoint& point) {
  entity* e = m_EntList.Select(dc, point);
  if (e) SetCurEnt(e);
  return e;
}

entity* EPattern::SelectAdd(ColorDC& dc, CPoint& point) {
  entity* e = m_EntList.SelectAdd(dc, point);
  if (e) SetCurEnt(e);
  return e;
}

int EPattern::SelectAll(ColorDC& dc, unsigned flags) {
  if (flags & 4)
    if (entity* cur = GetCurEnt()) cur->SelToggle(dc, !cur->IsSelected());
  return m_EntList.SelectAll(dc, flags);
}

void EPattern::SelFrame(ColorDC& dc, CRect& rect, unsigned flags) { m_EntList.SelFrame(dc, rect, flags); }

// Show draws according to m_bSelected, so the flag has to change between the two passes: the first
// removes the old look, the second paints the new one.
void EPattern::SelToggle(ColorDC& dc, bool select, CView* /*view*/) {
  if (m_bSelected == select) return;
  dc.Erasing();
  Show(dc, true);
  m_bSelected = select;
  dc.Painting();
  Show(dc, true);
}

void EPattern::Deselect(ColorDC& dc) {
  m_EntList.Deselect(dc);
  m_nNumSel = 0;
  m_nNumSelPolysArcs = 0;
  m_nNumSelCurves = 0;
  m_nNumSelPolys = 0;
  m_CurPos = nullptr;
}

// A remembered position counts as long as it is in the list. Otherwise the first selected element
// with a hit code of 0 or more is taken, or failing that the first selected one. With A selected
// at -1 and B selected at 2, B becomes current although A comes first.
entity* EPattern::GetCurEnt() {
  if (m_CurPos && m_EntList.IsInList(m_CurPos)) return m_EntList.GetEntityAt(m_CurPos);
  m_CurPos = nullptr;
  m_nNumSel = m_EntList.CountSel(0x7fff);
  if (m_nNumSel == 0) return nullptr;
  POSITION firstSelected = nullptr;
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
    const POSITION here = pos;
    entity* e = m_EntList.GetNextEntity(pos);
    if (!e || !e->IsSelected()) continue;
    if (e->GetHitCode() >= 0) {
      m_CurPos = here;
      return e;
    }
    if (!firstSelected) firstSelected = here;
  }
  m_CurPos = firstSelected;
  return m_CurPos ? m_EntList.GetEntityAt(m_CurPos) : nullptr;
}

POSITION EPattern::GetCurPos() {
  GetCurEnt();
  return m_CurPos;
}

void EPattern::SetCurEnt(entity* e) { m_CurPos = e ? m_EntList.Find(AsObject(e)) : nullptr; }

// Appends the pattern's own elements, not clones, so out must not delete them.
void EPattern::GetSelectedEntities(CEntityList* out) const {
  if (!out) return;
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
    entity* e = m_EntList.GetNextEntity(pos);
    if (e && e->IsSelected()) out->AddTail(e);
  }
}

void EPattern::CompileStats() {
  m_nNumSel = m_EntList.CountSel(0x7fff);
  auto count = [this](unsigned type) {
    CPtrArray nodes;
    // The second argument is the value wanted and the third the bits compared. For a selected arc
    // that is 0x8004 under 0x800F, so other flag bits do not matter.
    m_EntList.GetNodes(nodes, kSelected | type, kSelected | kTypeMask);
    return nodes.GetSize();
  };
  m_nNumSelPolys = count(kTypePoly);
  m_nNumSelBeziers = count(kTypeBezier);
  m_nNumSelLines = count(kTypeLine);
  m_nNumSelArcs = count(kTypeArc);
  m_nNumSelEllipses = count(kTypeEllipse);
  m_nNumSelPolysArcs = m_nNumSelPolys + m_nNumSelArcs;
  m_nNumSelCurves =
      m_nNumSelPolys + m_nNumSelBeziers + m_nNumSelLines + m_nNumSelArcs + m_nNumSelEllipses;
}

bool EPattern::HasAlignEnt() const {
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
    const entity* e = m_EntList.GetNextEntity(pos);
    if (e && e->GetAlign() == 1) return true;
  }
  return false;
}

// Repeated calls go round the matching elements: the search starts after the last one returned and
// wraps to the head. If A and C match, the results are A, C, A. The starting point is shared by
// all align values, so asking for another one goes on from the same place.
entity* EPattern::GetAlignEntity(unsigned align) {
  POSITION start = m_pLastAlign ? m_EntList.Find(AsObject(m_pLastAlign)) : nullptr;
  if (!start) m_pLastAlign = nullptr;
  auto search = [&](POSITION pos) -> entity* {
    while (pos) {
      entity* e = m_EntList.GetNextEntity(pos);
      if (e && e->GetAlign() == align && e->GetEntType() != 0) return e;
    }
    return nullptr;
  };
  if (start) m_EntList.GetNext(start);  // after the last one returned
  entity* found = start ? search(start) : nullptr;
  if (!found) found = search(m_EntList.GetHeadPosition());
  if (found) m_pLastAlign = found;
  return found;
}

// Display.

void EPattern::Show(ColorDC& dc, bool seamInterconnects) {
  tfm2d* tfm = dc.GetTfm();
  if (!tfm) return;
  // From here to the end the caller's transform carries the pattern's origin and dc may carry its
  // mirror. Both are put back at the bottom, so no return may be added in between.
  tfm->ImposeOrigin(m_Rotation, m_Position);
  tfm2d* const oldMirror = dc.mirrorTfm;
  if (m_bHasSymmetry) {
    if (FindSymLine()) {
      UpdateSymTFM();
      dc.mirrorTfm = &m_SymTfm;
    } else {
      m_bHasSymmetry = false;
    }
  }

  CPointArray pts;
  tfm->P2P(m_Perim, pts);
  const int n = pts.GetSize();
  CRect rect;
  if (n > 0) {
    CPoint lo, hi;
    pts.MinMaxPts(lo, hi);
    rect = CRect(lo.x - 1, lo.y - 1, hi.x + 1, hi.y + 1);
  }
  const bool fast = dc.GetFast();
  const CPoint origin = dc.GetOrigin();

  if (!fast && dc.GetDrawMode() == ColorDC::MODE_ERASING && CWnd::GetCapture()) {
    // Erasing while a window holds the mouse: repaint what lies under the pattern.
    CRect dirty = rect;
    // Only outlines of 4 to 119 points are grown; for others the plain box of the points is used.
    if (n >= 4 && n < 120) {
      CPoly grown;
      m_Perim.Expand(grown, tfm->D2D(2), 0, 0, true);
      CPointArray gp;
      tfm->P2P(grown, gp);
      if (gp.GetSize() > 0) {
        // Regions here are unions of rectangles: the grown outline's box covers it.
        CPoint lo, hi;
        gp.MinMaxPts(lo, hi);
        dirty = CRect(lo.x, lo.y, hi.x + 1, hi.y + 1);
      }
    }
    dirty.OffsetRect(origin.x, origin.y);
    dc.InvalidateRect(dirty);
  } else {
    CDC* out = dc.GetDC();
    // Exclusive-or pens let a second fast drawing of the same outline take the first one off
    // again.
    const int oldRop = dc.SetROP2(fast ? (dc.GetBackground() == 2 ? R2_NOTXORPEN : R2_XORPEN)
                                       : R2_COPYPEN);
    if (!fast && !m_bSelected && n > 0 && m_nPatFillStyle != 0 && m_nCopiesMade > 0 &&
        dc.RectVisible(rect) && !m_CopyList.IsEmpty() && out) {
      COLORREF color = m_PatFillColor;
      // Style 2 takes the colour of the last listed copy, or white when it has none; other styles
      // use the pattern's own.
      if (m_nPatFillStyle == 2) {
        const Copy* last = m_CopyList.GetCopyAt(m_CopyList.GetTailPosition());
        color = last && last->GetColor() ? *last->GetColor() : RGB(255, 255, 255);
      }
      // Exactly one mirrored copy (its two flips different) is marked by a cross hatch.
      int mirrored = 0;
      // Both flips together amount to a half turn, not a mirror image, so only unequal flips
      // count.
      for (POSITION pos = m_CopyList.GetHeadPosition(); pos;) {
        const Copy* c = m_CopyList.GetCopyAt(pos);
        m_CopyList.GetNext(pos);
        if (c && c->GetHFlip() != c->GetVFlip()) ++mirrored;
      }
      CBrush brush;
      if (mirrored == 1) brush.CreateHatchBrush(HS_DIAGCROSS, color);
      else brush.CreateSolidBrush(color);
      CPen pen(PS_SOLID, 1, color);
      CBrush* oldBrush = dc.SelectObject(&brush);
      CPen* oldPen = dc.SelectObject(&pen);
      dc.Polygon(pts.GetData(), n);
      // The old pen and brush go back before the local ones are destroyed, which must not happen
      // while they are selected.
      if (oldPen) dc.SelectObject(oldPen);
      if (oldBrush) dc.SelectObject(oldBrush);
    }
    dc.SetSelectedOverride(m_bSelected);
    if (seamInterconnects) m_EntList.ShowSeamInterconnects(dc);
    m_EntList.ShowAll(dc, true);
    if (m_bSelected) {
      const int rop = dc.SetROP2(dc.GetBackground() == 2 ? R2_NOTXORPEN : R2_XORPEN);
      // With the origin imposed, (0, 0) is the pattern's position. The handle is 7 units square,
      // as right and bottom are exclusive.
      const CPoint o = tfm->P2P(point2d(0.0, 0.0));
      dc.ShowHandle(CRect(o.x - 3, o.y - 3, o.x + 4, o.y + 4));
      dc.SetROP2(rop);
    }
    dc.SetSelectedOverride(false);

    if (n > 0 && (fast || !m_bClosed)) {
      dc.SelectPen(ColorDC::PEN_DOTTED);
      dc.SetBkMode(TRANSPARENT);
      dc.Polyline(pts.GetData(), n);
    }

    if (!fast && (bShowInfoBox || bShowToolTips) && out) {
      point2d lo, hi;
      m_EntList.MinMaxPts(lo, hi, false);
      const CPoint a = tfm->P2P(lo), b = tfm->P2P(hi);
      CRect box(a, b);
      // The transform can turn or flip the box, so its corners may arrive swapped.
      box.NormalizeRect();
      const CString copies = CopyLine();
      // The tool tip while grade points are not shown, over the box where the view has it.
      if (bShowToolTips && !GRInfoEnd::bShow && dc.toolTip && dc.GetPassWnd()) {
        CRect tip = box;
        tip.OffsetRect(origin.x, origin.y);
        dc.toolTip->ReplaceTool(this, tip, m_strName + ", " + copies);
      }
      if (bShowInfoBox) ShowInfoBox(dc, *out, box, copies);
    }
    dc.SetROP2(oldRop);
  }

  tfm->DisposeOrigin();
  dc.mirrorTfm = oldMirror;
}

namespace {

// The info box's font on a screen: 8 points at 96 dots per inch. A printer keeps its own.
CFont* SelectInfoBoxFont(CDC& out, CFont& font) {
  // Null tells the caller that there is no font to put back. Otherwise the caller must select the
  // old one again before its font object goes.
  if (out.IsPrinting()) return nullptr;
  // 8 points of 1/72 inch at 96 dots per inch are 10.67, rounded to 11; the minus sign asks for
  // character height, not cell height.
  font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                  "MS Sans Serif");
  return out.SelectObject(&font);
}

}  // namespace

CString EPattern::CopyLine() const { return CopyLineOf(m_CopyList.GetCount()); }

// The word follows the number due, not the number placed: "0 of 1 Copy", "1 of 3 Copies".
CString EPattern::CopyLineOf(int placed) const {
  const int due = GetCopiesDue();
  CString copies;
  copies.Format("%d of %d %s", placed, due, due > 1 ? "Copies" : "Copy");
  return copies;
}

// The two corners are turned and moved with the pattern, so after a rotation a need not be the
// lower one.
void EPattern::InfoBoxCorners(point2d& a, point2d& b) const {
  point2d lo, hi;
  m_EntList.MinMaxPts(lo, hi, false);
  tfm2d placed;
  placed.SetRTS(m_Rotation, m_Position.x, m_Position.y, 1.0, 1.0);
  placed.P2P(lo, a);
  placed.P2P(hi, b);
}

CSize EPattern::InfoBoxSize(CDC& out) const {
  CFont font;
  CFont* oldFont = SelectInfoBoxFont(out, font);
  const CSize nameSize = out.GetTextExtent(m_strName);
  const CSize copySize = out.GetTextExtent(CopyLine());
  const CSize lSize = out.GetTextExtent("L");
  if (oldFont) out.SelectObject(oldFont);
  return CSize(std::max(nameSize.cx, copySize.cx), lSize.cy + 1 + copySize.cy);
}

void EPattern::ShowInfoBox(ColorDC& dc, CDC& out, const CRect& box, const CString& copies) {
  const bool printing = out.IsPrinting();
  COLORREF text = 0;
  if (!printing) {
    const std::int32_t shade = static_cast<std::int32_t>(
        m_bSelected ? RGB(255, 255, 255) : RGB(192, 192, 192));
    text = static_cast<COLORREF>(shade - static_cast<std::int32_t>(dc.GetBkColor()));
  }
  const COLORREF oldText = out.SetTextColor(text);
  CFont font;
  CFont* oldFont = SelectInfoBoxFont(out, font);
  const CSize nameSize = out.GetTextExtent(m_strName);
  const CSize copySize = out.GetTextExtent(copies);
  const CSize lSize = out.GetTextExtent("L");
  InfoBoxHeight = nameSize.cy + copySize.cy + 4;
  out.TextOut(box.left + 1, box.bottom, m_strName);
  // The name starts at the bottom of the box and this line one text height plus 1 lower, so both
  // stand below the elements.
  out.TextOut(box.left + 1, box.bottom + lSize.cy + 1, copies);
  if (oldFont) out.SelectObject(oldFont);
  out.SetTextColor(oldText);
}

