#include "entities/dxfrecord.h"
#include "entities/eellipse.h"

#include <cmath>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "entities/erect.h"
#include "entities/seamellipse.h"
#include "geometry/angle.h"
#include "geometry/arc.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/pointarray.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/dc.h"

IMPLEMENT_SERIAL(EEllipse, CObject, 0)

namespace {

// An ellipse's outline is closed on its own; the stored bit is not kept.
constexpr unsigned short OPEN_SEAM_FLAGS = static_cast<unsigned short>(~seam::SEAM_CLOSED);

// The limits of the handle-drag sectors: the odd multiples of a quarter of pi as the
// editor has always rounded them.
constexpr double SECTOR_A = 0.7853981633975;
constexpr double SECTOR_B = 2.3561944901925;
constexpr double SECTOR_C = 3.9269908169875;
constexpr double SECTOR_D = 5.4977871437825;

// A tangent shorter than this is rounding noise, not a direction.
constexpr double kNoTangent = 1e-9;

// The signed component of a drag that grows the first radius for an ellipse turned by
// r: which axis of the drag runs nearest to the direction of the radius.
double AxisOneGrowth(double r, const point2d& d) {
  if (r > -SECTOR_A && r <= SECTOR_A) return d.x;
  if (r > SECTOR_A && r <= SECTOR_B) return d.y;
  if (r > SECTOR_B && r <= SECTOR_C) return -d.x;
  if (r > SECTOR_C && r <= SECTOR_D) return -d.y;
  if (r > SECTOR_D) return d.x;
  if (r > -SECTOR_B && r <= -SECTOR_A) return -d.y;
  if (r > -SECTOR_C && r <= -SECTOR_B) return -d.x;
  if (r > -SECTOR_D && r <= -SECTOR_C) return d.y;
  return d.x;
}

// The same for the second radius, a quarter turn further on: the drag turned back
// by a quarter turn meets the first radius's sectors.
double AxisTwoGrowth(double r, const point2d& d) { return AxisOneGrowth(r, point2d(d.y, -d.x)); }

void DrawPoints(ColorDC& dc, const CPointArray& pts) {
  if (pts.GetSize() > 0) dc.Polyline(pts.GetData(), pts.GetSize());
}

}  // namespace

EEllipse::EEllipse() { m_nEntType = TYPE_ELLIPSE; }

EEllipse::EEllipse(point2d const& centre, double const& r1, double const& r2, double const& rot,
                   int const& direction)
    : ellipse(centre, r1, r2, rot, direction) {
  m_nEntType = TYPE_ELLIPSE;
}

EEllipse::EEllipse(ellipse const& e) : ellipse(e) { m_nEntType = TYPE_ELLIPSE; }

EEllipse::EEllipse(const EEllipse& other) : entity(other), ellipse(other) {
  m_nEntType = TYPE_ELLIPSE;
  if (m_bSeam && other.m_pSeam) m_pSeam = new SeamEllipse(this, *other.m_pSeam);
}

EEllipse& EEllipse::operator=(const EEllipse& other) {
  if (this == &other) return *this;
  ellipse::operator=(other);
  entity::operator=(other);
  m_nHitCode = -1;
  // The base assignment already dropped the flag of a source without an outline.
  if (m_bSeam && other.m_pSeam)
    m_pSeam = new SeamEllipse(this, *other.m_pSeam);
  else
    m_bSeam = false;
  return *this;
}

EEllipse::~EEllipse() = default;

SeamEllipse* EEllipse::GetSeamEllipse() const { return static_cast<SeamEllipse*>(m_pSeam); }

void EEllipse::InvalidateSeam() {
  if (m_pSeam) m_pSeam->Invalidate();
}

void EEllipse::Serialize(CArchive& ar) {
  ESerialize(ar, 1);
  if (ar.IsStoring()) {
    ar << center.x << center.y << radius1 << radius2 << rotation;
    ar << static_cast<int>(clockwise);
  } else {
    int direction = 0;
    ar >> center.x >> center.y >> radius1 >> radius2 >> rotation;
    ar >> direction;
    clockwise = direction;
    if (m_bSeam) {
      const unsigned short flags = static_cast<unsigned short>(m_wSeamFlags & OPEN_SEAM_FLAGS);
      const double width = m_dSeamWidth;
      CreateSeam(width, flags);
    }
  }
}

entity* EEllipse::Clone() const { return new EEllipse(*this); }

void EEllipse::CreateSeam(double const& width, unsigned short flags) {
  // The width may be this element's own field: take it before anything changes.
  const double w = width;
  delete m_pSeam;
  m_pSeam = nullptr;
  m_bSeam = true;
  m_dSeamWidth = w;
  m_wSeamFlags = flags;
  m_pSeam = new SeamEllipse(this, w, flags);
  if (m_nPlotType == 1) SetPlotType(2, false);
}

entity* EEllipse::CreateSeamEntity() const {
  const SeamEllipse* s = GetSeamEllipse();
  if (!s) return nullptr;
  EEllipse* e = new EEllipse(static_cast<const ellipse&>(*s));
  e->SetFlagWord(*this);
  e->m_bSeam = false;
  e->SetPlotType(1, false);
  return e;
}

int EEllipse::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  CPoly outline;
  ellipse::GetPoly(outline);
  const EPoly poly(outline);
  return poly.Divide(out1, out2, out3, x);
}

void EEllipse::GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                                  double last) const {
  CPoly outline;
  ellipse::GetPoly(outline);
  const CSplinePoly spline(&outline, m_bClosed ? 1 : 0, CSplinePoly::CURV_DEV_DSP);
  const double len = Length();
  double s;
  if (count < 2)
    s = first > 0 ? first : last > 0 ? len - last : len / 2;
  else if (first != 0.0 || last != 0.0)
    s = first + index * (len - first - last) / (count - 1);
  else
    s = len / count * index;
  if (index == 0) {
    pos = spline.GetPointAtDistance(s, nullptr);
    dir = angle(spline.TangentEndPt(0), 0);
  } else if (index == count - 1) {
    pos = spline.GetPointAtDistance(s - 0.02, nullptr);
    dir = angle(spline.TangentEndPt(1), 0);
  } else {
    pos = spline.GetPointAtDistance(s, nullptr);
    const point2d q = spline.GetPointAtDistance(s + 0.01, nullptr);
    dir = angle(q - pos, 0);
  }
}

void EEllipse::GetDistanceFromStart(point2d const& p, double& out) const {
  CPoly outline;
  ellipse::GetPoly(outline);
  outline.GetDistanceFromStart(p, out);
}

char EEllipse::GetNativeData(CString& out) const {
  out = cformat::Format("A (%g,%g) %g, %g, %g %d 0 0", center.x, center.y, radius1, radius2,
                        rotation, clockwise);
  return 'E';
}

void EEllipse::GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                                 point2d& normal) const {
  CPoly outline;
  ellipse::GetPoly(outline);
  const CSplinePoly spline(&outline, 0, CSplinePoly::CURV_DEV_CVT);
  const double s = fromEnd ? Length() - dist : dist;
  pos = spline.GetPointAtDistance(s, nullptr);
  const point2d q = spline.GetPointAtDistance(s + 0.1, nullptr);
  point2d t = reversed ? q - pos : pos - q;
  if (t.DistanceToOrigin() < kNoTangent) {
    // At the curve's end there is nothing further on: look back instead.
    const point2d b = spline.GetPointAtDistance(s - 0.1, nullptr);
    t = reversed ? pos - b : b - pos;
  }
  if (t.DistanceToOrigin() < kNoTangent) {
    normal = point2d(1.0, 0.0);
    return;
  }
  normal = point2d(-t.y, t.x) / t.DistanceToOrigin();
  if (m_bShowSeam && m_bSeam && m_pSeam) {
    const double w = m_pSeam->GetWidth();
    pos = reversed ? pos - normal * w : pos + normal * w;
  }
}

void EEllipse::GetPoly(CPoly& poly, bool) const { ellipse::GetPoly(poly); }

point2d EEllipse::GetSnapPt(int index) {
  if (index == 1) return GetHandle1();
  if (index == 2) return GetHandle2();
  return center;
}

unsigned EEllipse::GetSnapPtType(int index) const { return index == 1 || index == 2 ? 1 : 8; }

void EEllipse::HFlip(double const& y, unsigned) {
  center.y = 2.0 * y - center.y;
  rotation = -rotation;
  m_DynEntList.Flip();
}

int EEllipse::HitHandle(tagPOINT point, tfm2d const& tfm) {
  if (!m_bSelected) return -1;
  const point2d handles[3] = {center, GetHandle1(), GetHandle2()};
  for (int i = 0; i < 3; ++i) {
    const CPoint q = tfm.P2P(handles[i]);
    if (CRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3).PtInRect(point)) return i;
  }
  return -1;
}

int EEllipse::Intersect(entity const* other, int mode, CPoly& out) const {
  if (!other) return 0;
  if (other->IsKindOf(RUNTIME_CLASS(EArc)))
    return ellipse::Intersect(static_cast<const arc*>(static_cast<const EArc*>(other)), mode,
                              out);
  if (other->IsKindOf(RUNTIME_CLASS(ELine)))
    return ellipse::Intersect(static_cast<const line*>(static_cast<const ELine*>(other)), mode,
                              out);
  if (other->IsKindOf(RUNTIME_CLASS(EPoly))) {
    CPoly poly;
    other->GetPoly(poly, false);
    return ellipse::Intersect(&poly, mode, out);
  }
  if (other->IsKindOf(RUNTIME_CLASS(ERect)))
    return ellipse::Intersect(static_cast<const rectangle*>(static_cast<const ERect*>(other)),
                              mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(EEllipse)))
    return ellipse::Intersect(static_cast<const ellipse*>(static_cast<const EEllipse*>(other)),
                              mode, out);
  if (other->IsKindOf(RUNTIME_CLASS(EBezier))) {
    CPoly poly;
    other->GetPoly(poly, false);
    return ellipse::Intersect(&poly, mode, out);
  }
  return 0;
}

// A counter-clockwise ellipse has its seam outside, so the seam decides the extent; a
// clockwise one's seam lies inside it.
void EEllipse::MinMaxPts(point2d& min, point2d& max) const {
  CPoly outline;
  const SeamEllipse* s = GetSeamEllipse();
  if (m_bSeam && s && clockwise == 0) {
    if (s->IsValid() && s->GetPoly().GetSize() > 0) {
      outline = s->GetPoly();
    } else {
      // Not rebuilt since the last change: measure what the rebuild will give.
      ellipse wide;
      Expand(wide, s->GetWidth(), 1, 1);
      wide.GetPoly(outline);
    }
  } else {
    ellipse::GetPoly(outline);
  }
  outline.MinMaxPts(min, max);
  m_DynEntList.MinMaxPts(min, max, false);
}

void EEllipse::Move(point2d& delta, unsigned mode) {
  const int hit = (mode & 0x100) ? -1 : m_nHitCode;
  switch (hit) {
    case -1:
      ellipse::Move(delta);
      if (SeamEllipse* s = GetSeamEllipse()) {
        s->GetPoly().Move(delta);
        s->ellipse::Move(delta);
      }
      break;
    case HIT_CENTER:
      center += delta;
      break;
    case HIT_AXIS1:
      radius1 += AxisOneGrowth(rotation, delta);
      break;
    case HIT_AXIS2:
      radius2 += AxisTwoGrowth(rotation, delta);
      break;
    default:
      break;
  }
  InvalidateSeam();
}

// The outline is built again for the other direction, at the same width; its corner
// flags start afresh.
void EEllipse::Reverse() {
  clockwise = clockwise ? 0 : 1;
  if (!m_pSeam) return;
  const double w = m_pSeam->GetWidth();
  DestroySeam();
  CreateSeam(w, 0);
  m_pSeam->Invalidate();
}

void EEllipse::Rotate(angle& a, unsigned) {
  rotation += a.rads;
  InvalidateSeam();
}

void EEllipse::SetEndPt(point2d const& p) {
  center += p - ellipse::GetStartPt();
  InvalidateSeam();
}

void EEllipse::SetStartPt(point2d const& p) {
  center += p - ellipse::GetStartPt();
  InvalidateSeam();
}

void EEllipse::ShowSeam(ColorDC& dc) {
  const SeamEllipse* s = GetSeamEllipse();
  if (dc.GetFast() || !s) return;
  dc.SetColors(1, m_bRoundTrip, false, m_bSelected);
  CPointArray pts;
  dc.GetTfm()->P2P(s->GetPoly(), pts);
  DrawPoints(dc, pts);
  if (dc.mirrorTfm) {
    dc.SetColors(1, m_bRoundTrip, false, false);
    CPoly mirrored(s->GetPoly());
    dc.mirrorTfm->P2P(mirrored);
    dc.GetTfm()->P2P(mirrored, pts);
    DrawPoints(dc, pts);
  }
}

void EEllipse::Show(ColorDC& dc, bool full) {
  entity::Show(dc, true);
  // The outline of an exact circle degenerates; it is drawn a hair stretched.
  const double keep = radius1;
  if (radius1 == radius2) radius1 *= 1.00000001;
  dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, m_bSelected);
  const tfm2d& view = *dc.GetTfm();
  CPointArray pts;
  GetiPoly(pts, view);
  bool visible = false;
  if (pts.GetSize() > 0) {
    CPoint lo = pts[0], hi = pts[0];
    pts.MinMaxPts(lo, hi);
    CRect box(lo, hi);
    if (box.Width() == 0) ++box.right;
    if (box.Height() == 0) ++box.bottom;
    visible = dc.RectVisible(box) != 0;
  }
  if (visible) {
    DrawPoints(dc, pts);
    const bool fast = dc.GetFast();
    if ((m_bSelected && !fast && full) || (fast && m_nHitCode >= 0)) {
      dc.ShowHandle(center);
      dc.ShowControl(GetHandle1());
      dc.ShowControl(GetHandle2());
    }
    if (m_bShowSeam && m_bSeam && m_pSeam && full) {
      // Erasing must draw exactly what was drawn, so only drawing rebuilds first.
      if (dc.GetDrawMode() == ColorDC::MODE_DRAWING) m_pSeam->Validate();
      ShowSeam(dc);
    }
    if (dc.mirrorTfm) {
      dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, false);
      CPoly mirrored;
      ellipse::GetPoly(mirrored);
      dc.mirrorTfm->P2P(mirrored);
      view.P2P(mirrored, pts);
      DrawPoints(dc, pts);
    }
  }
  radius1 = keep;
}

void EEllipse::ShowPrimitive(ColorDC& dc, tfm2d& tfm) const {
  ellipse e(*this);
  e.XForm(tfm);
  dc.ShowEllipse(e);
}

// The outline's points, with the element's own plot type and place on the perimeter.
void EEllipse::WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const {
  CPoly outline;
  ellipse::GetPoly(outline);
  dxfrec::WriteOutline(file, tfm, outline, layer, layered, true, dxfrec::Colour(m_nPlotType));
}

// The seam outline is left as it was: the element list rebuilds outlines in chain
// order after transforming a piece.
void EEllipse::XForm(tfm2d& tfm, unsigned mode) {
  const double before = Length();
  ellipse::XForm(tfm);
  double ratio = before != 0.0 ? Length() / before : 1.0;
  m_DynEntList.XForm(tfm, ratio, mode);
}

int EEllipse::ExtendTo(point2d const*) { return 0; }
