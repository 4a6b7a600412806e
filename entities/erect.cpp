/*
 * Keeps a rectangle as two opposite corners and turns them into a closed point list to find
 * distances, divide it or write it to DXF. The corners are not sorted, and how they lie to each
 * other decides the direction of travel and so the side of the seam. The seam outline is a
 * separate object that works from the corners handed to it through SetRect, so a method that
 * changes a corner hands them over again afterwards. When dragging, the hit code tells Move
 * whether one corner or the whole rectangle is meant.
 */
#include "entities/dxfrecord.h"
#include "entities/erect.h"

#include <cmath>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/seamrect.h"
#include "geometry/angle.h"
#include "geometry/arc.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/pointarray.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/dc.h"

IMPLEMENT_SERIAL(ERect, CObject, 0)

namespace {

// The rectangle's outline is always closed on its own; the stored bit is not kept.
constexpr unsigned short OPEN_SEAM_FLAGS = static_cast<unsigned short>(~seam::SEAM_CLOSED);

}  // namespace

ERect::ERect() { m_nEntType = TYPE_RECT; }

ERect::ERect(point2d const& a, point2d const& b) : rectangle(a, b) { m_nEntType = TYPE_RECT; }

ERect::ERect(rectangle const& r) : rectangle(r) { m_nEntType = TYPE_RECT; }

ERect::ERect(const ERect& other) : entity(other), rectangle(other) {
  m_nEntType = TYPE_RECT;
  if (m_bSeam && other.m_pSeam) {
    // Each rectangle needs a seam object of its own, because CreateSeam deletes the one it finds.
    SeamRect* s = new SeamRect(*other.GetSeamRect());
    s->SetRect(*this);
    m_pSeam = s;
  }
}

ERect& ERect::operator=(const ERect& other) {
  if (this == &other) return *this;
  // The corners are assigned before the seam is copied, as SetRect below reads them from this
  // object.
  rectangle::operator=(other);
  entity::operator=(other);
  // A copy starts with no corner held, so the next Move shifts all of it.
  m_nHitCode = -1;
  // The base assignment already dropped the flag of a source without an outline.
  if (m_bSeam && other.m_pSeam) {
    SeamRect* s = new SeamRect(*other.GetSeamRect());
    s->SetRect(*this);
    m_pSeam = s;
  } else {
    m_bSeam = false;
  }
  return *this;
}

ERect::~ERect() = default;

SeamRect* ERect::GetSeamRect() const { return static_cast<SeamRect*>(m_pSeam); }

// Does nothing without a seam, so callers need not test for one.
void ERect::InvalidateSeam() {
  if (SeamRect* s = GetSeamRect()) {
    s->SetRect(*this);
    s->Invalidate();
  }
}

void ERect::Serialize(CArchive& ar) {
  ESerialize(ar, 1);
  if (ar.IsStoring()) {
    ar << corner1.x << corner1.y << corner2.x << corner2.y;
  } else {
    ar >> corner1.x >> corner1.y >> corner2.x >> corner2.y;
    // The seam is built after the corners are read, because CreateSeam hands this rectangle to the
    // new outline.
    if (m_bSeam) {
      const unsigned short flags = static_cast<unsigned short>(m_wSeamFlags & OPEN_SEAM_FLAGS);
      const double width = m_dSeamWidth;
      CreateSeam(width, flags);
    }
  }
}

entity* ERect::Clone() const { return new ERect(*this); }

void ERect::CreateSeam(double const& width, unsigned short flags) {
  // The width may be this element's own field: take it before anything changes.
  const double w = width;
  // The pointer is cleared at once so that it does not dangle if the allocation below throws.
  delete m_pSeam;
  m_pSeam = nullptr;
  m_bSeam = true;
  m_dSeamWidth = w;
  m_wSeamFlags = flags;
  m_pSeam = new SeamRect(*this, w, flags);
  // Plot type 1 passes to the seam: the element itself drops to 2, while ShowSeam draws in colour
  // 1 and CreateSeamEntity gives its rectangle type 1.
  if (m_nPlotType == 1) SetPlotType(2, false);
}

// The rectangle whose outline lies at the seam width to the right of this one's
// direction of travel: grown for a counter-clockwise outline, shrunk for a clockwise
// one, each corner keeping its place in the corner order.
entity* ERect::CreateSeamEntity() const {
  const SeamRect* s = GetSeamRect();
  if (!s) return nullptr;
  const rectangle& r = s->GetRect();
  CPoly outline;
  r.GetPoly(outline);
  const double grow = outline.CalcArea() < 0.0 ? -s->GetWidth() : s->GetWidth();
  // The signs make a positive grow push both corners outwards, whatever their order. Corners
  // (10,0) and (0,5) with grow 1 give sx = -1 and sy = 1, and so (11,-1) and (-1,6).
  const double sx = r.corner1.x <= r.corner2.x ? 1.0 : -1.0;
  const double sy = r.corner1.y <= r.corner2.y ? 1.0 : -1.0;
  ERect* e = new ERect(point2d(r.corner1.x - sx * grow, r.corner1.y - sy * grow),
                       point2d(r.corner2.x + sx * grow, r.corner2.y + sy * grow));
  e->SetFlagWord(*this);
  // Cleared after the flags are taken over, since the new rectangle has no seam object.
  e->m_bSeam = false;
  e->SetPlotType(1, false);
  return e;
}

double ERect::DistanceTo(point2d const& p) const {
  CPoly outline;
  rectangle::GetPoly(outline);
  return outline.DistanceTo(p);
}

int ERect::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  CPoly outline;
  rectangle::GetPoly(outline);
  // The temporary polyline knows the outline's points alone, so the seam, flags and attached
  // elements of this rectangle do not pass to the parts.
  const EPoly poly(outline);
  return poly.Divide(out1, out2, out3, x);
}

char ERect::GetNativeData(CString& out) const {
  out = cformat::Format("A (%g,%g) (%g,%g) 0 0", corner1.x, corner1.y, corner2.x, corner2.y);
  return 'R';
}

void ERect::GetPoly(CPoly& poly, bool) const { rectangle::GetPoly(poly); }

// Corners 0 to 3 carry the numbers that Move expects as hit code; 4 is the centre.
point2d ERect::GetSnapPt(int index) {
  switch (index) {
    case 0: return corner1;
    case 1: return point2d(corner1.x, corner2.y);
    case 2: return corner2;
    case 3: return point2d(corner2.x, corner1.y);
    default: return Center();
  }
}

unsigned ERect::GetSnapPtType(int index) const { return index >= 0 && index <= 3 ? 1 : 8; }

void ERect::HFlip(double const&, unsigned) {}

int ERect::HitHandle(tagPOINT, tfm2d const&) { return -1; }

int ERect::Intersect(entity const* other, int mode, CPoly& out) const {
  if (!other) return 0;
  // The cast goes down to the element class first and then to its geometry base, which lets the
  // compiler adjust the pointer between the two bases.
  if (other->IsKindOf(RUNTIME_CLASS(EArc)))
    return rectangle::Intersect(static_cast<const arc*>(static_cast<const EArc*>(other)), mode,
                                out);
  if (other->IsKindOf(RUNTIME_CLASS(ELine)))
    return rectangle::Intersect(static_cast<const line*>(static_cast<const ELine*>(other)),
                                mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(EPoly)) ||
      other->IsKindOf(RUNTIME_CLASS(EBezier))) {
    CPoly poly;
    other->GetPoly(poly, false);
    return rectangle::Intersect(&poly, mode, out);
  }
  if (other->IsKindOf(RUNTIME_CLASS(ERect)))
    return rectangle::Intersect(
        static_cast<const rectangle*>(static_cast<const ERect*>(other)), mode, out);
  return 0;
}

// The outline's box alone: neither the seam nor the attached elements widen it.
void ERect::MinMaxPts(point2d& min, point2d& max) const {
  CPoly outline;
  rectangle::GetPoly(outline);
  outline.MinMaxPts(min, max);
}

void ERect::Move(point2d& delta, unsigned mode) {
  // Bit 0x100 asks for a move of the whole rectangle even while a corner is held.
  const int hit = (mode & 0x100) ? -1 : m_nHitCode;
  switch (hit) {
    case -1:
      corner1 += delta;
      corner2 += delta;
      if (m_bSeam && m_pSeam) GetSeamRect()->GetPoly().Move(delta);
      break;
    case 0:
      corner1 += delta;
      break;
    // Corners 1 and 3 borrow one coordinate from each stored corner. With (0,0) and (10,5),
    // dragging corner 1 by (2,3) takes it from (0,5) to (2,8), and the opposite corner (10,0)
    // stays.
    case 1:
      corner1.x += delta.x;
      corner2.y += delta.y;
      break;
    case 2:
      corner2 += delta;
      break;
    case 3:
      corner2.x += delta.x;
      corner1.y += delta.y;
      break;
    default:
      break;
  }
  InvalidateSeam();
}

point2d ERect::PointAtFrac(double const& f) {
  CPoly outline;
  rectangle::GetPoly(outline);
  return outline.PointAtFrac(f);
}

void ERect::Reverse() {}

// Turns the two corners about the centre; the box they span stays axis-parallel. A quarter turn
// makes a 10 by 4 rectangle 4 by 10.
void ERect::Rotate(angle& a, unsigned) {
  const point2d c = Center();
  corner1.RotateAbout(c, a.cosine, a.sine);
  corner2.RotateAbout(c, a.cosine, a.sine);
  InvalidateSeam();
}

// The outline starts and ends at corner1, so setting either end moves that corner and resizes the
// rectangle against corner2.
void ERect::SetEndPt(point2d const& p) {
  corner1 = p;
  InvalidateSeam();
}

void ERect::SetStartPt(point2d const& p) {
  corner1 = p;
  InvalidateSeam();
}

void ERect::ShowSeam(ColorDC& dc) {
  const SeamRect* s = GetSeamRect();
  if (dc.GetFast() || !s) return;
  dc.SetColors(1, m_bRoundTrip, false, m_bSelected);
  CPointArray pts;
  dc.GetTfm()->P2P(s->GetPoly(), pts);
  dc.Polyline(pts.GetData(), pts.GetSize());
  if (!s->GetMet()) dc.Line(line(corner1, s->StartPt()));
  if (!s->GetConnects()) dc.Line(line(s->EndPt(), corner1));
}

void ERect::Show(ColorDC& dc, bool) {
  entity::Show(dc, true);
  const tfm2d& t = *dc.GetTfm();
  // Two corners are enough: the other two are drawn by mixing their device coordinates, which
  // holds while the view keeps the axes parallel.
  const CPoint p1 = t.P2P(corner1);
  const CPoint p2 = t.P2P(corner2);
  dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, m_bSelected);
  CDC* cdc = dc.GetDC();
  if (!cdc) return;
  cdc->MoveTo(p1.x, p1.y);
  cdc->LineTo(p1.x, p2.y);
  cdc->LineTo(p2.x, p2.y);
  cdc->LineTo(p2.x, p1.y);
  cdc->LineTo(p1.x, p1.y);
}

void ERect::ShowPrimitive(ColorDC&, tfm2d&) const {}

// The outline's points, with the element's own plot type and place on the perimeter.
void ERect::WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const {
  CPoly outline;
  rectangle::GetPoly(outline);
  dxfrec::WriteOutline(file, tfm, outline, layer, layered, false, dxfrec::Colour(m_nPlotType));
}

void ERect::XForm(tfm2d& tfm, unsigned mode) {
  // Taken before the corners change, for the ratio below: a 10 by 5 rectangle doubled in size goes
  // from 30 to 60, a ratio of 2.
  const double before = Length();
  tfm.P2P(corner1, corner1);
  tfm.P2P(corner2, corner2);
  if (m_bSeam && m_pSeam) {
    GetSeamRect()->SetRect(*this);
    // With bit 0x100 the seam width is scaled along with the rectangle; otherwise it stays and the
    // outline is just marked for a rebuild.
    if (mode & 0x100) {
      double w;
      tfm.D2D(m_pSeam->GetWidth(), w);
      m_pSeam->SetWidth(w);
    } else {
      m_pSeam->Invalidate();
    }
  }
  // A rectangle without perimeter has no ratio; its attached elements keep their scale.
  double ratio = before != 0.0 ? Length() / before : 1.0;
  m_DynEntList.XForm(tfm, ratio, mode);
}

int ERect::ExtendTo(point2d const*) { return 0; }
