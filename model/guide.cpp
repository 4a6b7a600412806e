/*
 * Works out where construction guides snap, where they cross other guides and entities, and how
 * they are drawn. Guide lines that span the drawing are cut to the screen rectangle held in two
 * shared static corners, so SetMinMax has to run before such lines are asked for. Two guides meet
 * by double dispatch: one hands its lines or circle to the other's GetISectPts, which puts the
 * crossings into the caller's CPoly. User defaults sit in statics that are read from and written
 * to the profile. A guide array owns its guides and deletes them.
 */
#include "model/guide.h"

#include <cmath>

#include "entities/earc.h"
#include "entities/eline.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/pointarray.h"
#include "geometry/tfm2d.h"
#include "platform/cformat.h"
#include "platform/dc.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

namespace {

constexpr const char* kTangentOffsetKey = "Tangent Offset Width";

// Far off any drawing, so a tangent-line guide offers no snap point of its own.
point2d tanLineFarPoint(1000.0, -1000.0);

// Sets up the context for XOR drawing and gives back the mode it replaced.
int BeginShow(ColorDC& dc) {
  // XOR drawing lets a second identical Show erase the first. Callers must hand the returned mode
  // back to SetROP2 when done; the pen and background mode are not put back.
  const int old = dc.SetROP2(R2_XORPEN);
  dc.SelectPen(ColorDC::PEN_GUIDE);
  dc.SetBkMode(TRANSPARENT);
  return old;
}

// An end beyond the screen's top or bottom slides along the line (slope e) onto it.
void ClipY(point2d& p, double e) {
  // The slope must not be zero here. With a top of 10 and slope 2, the end (10, 12) moves by (10 -
  // 12) / 2 in x and becomes (9, 10).
  if (p.y > guide::ScrMax.y) {
    p.x += (guide::ScrMax.y - p.y) / e;
    p.y = guide::ScrMax.y;
  } else if (p.y < guide::ScrMin.y) {
    p.x += (guide::ScrMin.y - p.y) / e;
    p.y = guide::ScrMin.y;
  }
}

// An end beyond the screen's left or right side slides along the line onto it.
void ClipX(point2d& p, double e) {
  if (p.x > guide::ScrMax.x) {
    p.y += e * (guide::ScrMax.x - p.x);
    p.x = guide::ScrMax.x;
  } else if (p.x < guide::ScrMin.x) {
    p.y += e * (guide::ScrMin.x - p.x);
    p.x = guide::ScrMin.x;
  }
}

}  // namespace

// guide

point2d guide::ScrMin(1.0, 1.0);
// Both corners start at the same point, so a line across the screen has no length until SetMinMax
// is called.
point2d guide::ScrMax(1.0, 1.0);

void guide::SetMinMax(const point2d& a, const point2d& b) {
  // Expects a as the left top corner and b as the right bottom one, with y growing upwards;
  // nothing is swapped. For example, (0, 100) and (200, 0) give the corners (0, 0) and (200, 100).
  ScrMin = point2d(a.x, b.y);
  ScrMax = point2d(b.x, a.y);
}

bool guide::BoxesMeet(const point2d& aMin, const point2d& aMax, const point2d& bMin, const point2d& bMax) {
  // The boxes are apart only if the gap on at least one axis exceeds CROSS_MARGIN, so touching
  // boxes count as meeting.
  return !(aMax.x + CROSS_MARGIN < bMin.x || bMax.x + CROSS_MARGIN < aMin.x || aMax.y + CROSS_MARGIN < bMin.y ||
           bMax.y + CROSS_MARGIN < aMin.y);
}

// PtGuide: the cross

point2d PtGuide::GetSnapPt(const point2d& p, double& dist) {
  // dx is the distance to the vertical line and dy that to the horizontal one; a tie goes to the
  // horizontal. For a cross at (2, 3) and p at (7, 4), 5 against 1 gives (7, 3) at distance 1.
  const double dx = std::fabs(p.x - point.x);
  const double dy = std::fabs(p.y - point.y);
  if (dx >= dy) {
    dist = dy;
    return point2d(p.x, point.y);
  }
  dist = dx;
  return point2d(point.x, p.y);
}

void PtGuide::GetISectPts(const line& l, CPoly& out) {
  line h, v;
  GetHLine(h);
  GetVLine(v);
  h.Intersect(&l, 1, out);
  v.Intersect(&l, 1, out);
}

void PtGuide::GetISectPts(const circle& c, CPoly& out) {
  line h, v;
  GetHLine(h);
  GetVLine(v);
  c.Intersect(&h, 1, out);
  c.Intersect(&v, 1, out);
}

int PtGuide::ISectGuide(guide* other, CPoly& out) {
  line h, v;
  GetHLine(h);
  GetVLine(v);
  // The other guide knows its own shape, so passing it plain lines avoids a case for each pair of
  // guide kinds. The result is 1 even without a crossing, so callers must look at out.
  other->GetISectPts(h, out);
  other->GetISectPts(v, out);
  return 1;
}

int PtGuide::ISectGuideEnt(entity* e, CPoly& out) {
  line h, v;
  GetHLine(h);
  GetVLine(v);
  const ELine eh(h);
  e->Intersect(&eh, 1, out);
  const ELine ev(v);
  e->Intersect(&ev, 1, out);
  return 1;
}

bool PtGuide::MayCross(const point2d& min, const point2d& max) {
  line h, v;
  GetHLine(h);
  GetVLine(v);
  for (const line* l : {&h, &v}) {
    // Both corners begin at the line's start and are widened by its end, so the direction in which
    // the line runs does not matter.
    point2d lo = l->start, hi = l->start;
    l->end.MinMaxPts(lo, hi);
    if (BoxesMeet(lo, hi, min, max)) return true;
  }
  return false;
}

void PtGuide::Show(ColorDC& dc) {
  const int old = BeginShow(dc);
  line h, v;
  GetHLine(h);
  GetVLine(v);
  dc.Line(h);
  dc.Line(v);
  dc.ShowHandle(GetPoint());
  dc.SetROP2(old);
}

void PtGuide::GetVLine(line& out) {
  out.Set(point.x, ScrMin.y, point.x, ScrMax.y);
}

void PtGuide::GetHLine(line& out) {
  out.Set(ScrMin.x, point.y, ScrMax.x, point.y);
}

// Pt2PtGuide

point2d Pt2PtGuide::GetSnapPt(const point2d& p, double& dist) {
  dist = segment.DistanceTo(p);
  return segment.Perpendicular(p);
}

void Pt2PtGuide::Show(ColorDC& dc) {
  const int old = BeginShow(dc);
  dc.Line(segment);
  dc.ShowHandle(segment.start);
  dc.ShowControl(segment.end);
  dc.SetROP2(old);
}

// TangentGuide

double TangentGuide::m_Offset = 0.0;
int TangentGuide::ShowOffsetsDlg = 1;

void TangentGuide::ReadDefaults() {
  // One key name serves two sections: the offset is kept under the user section and the dialog
  // flag under the dialogs section.
  const CString text = GetProfileString(LoadStringRes(IDS_SECTION_USER), kTangentOffsetKey, "0.0");
  m_Offset = cformat::Atof(text);
  ShowOffsetsDlg = GetProfileInt(LoadStringRes(IDS_SECTION_DIALOGS), kTangentOffsetKey, 1) != 0 ? 1 : 0;
}

void TangentGuide::SetDefaults(double offset, int show) {
  m_Offset = offset;
  // The static keeps the full value, while the profile gets three significant digits: 12.345 is
  // read back later as 12.3.
  WriteProfileString(LoadStringRes(IDS_SECTION_USER), kTangentOffsetKey,
                     cformat::Format("%.3g", offset).c_str());
  ShowOffsetsDlg = show;
  WriteProfileInt(LoadStringRes(IDS_SECTION_DIALOGS), kTangentOffsetKey, show);
}

point2d TangentGuide::GetSnapPt(const point2d& p, double& dist) {
  line h, v;
  GetHLine(h);
  GetVLine(v);
  const double dH = h.DistanceTo(p);
  const double dV = v.DistanceTo(p);
  if (dV >= dH) {
    dist = dH;
    return h.Perpendicular(p);
  }
  dist = dV;
  return v.Perpendicular(p);
}

void TangentGuide::GetDirectionLine(line& out) const {
  const double c = direction.cosine;
  const double s = direction.sine;
  const double px = point.x;
  const double py = point.y;
  // Close to vertical the slope would grow without bound, and close to horizontal it nears zero,
  // by which ClipY divides. Both cases therefore take a straight line across the screen.
  if (std::fabs(c) < 1e-5) {
    out.Set(px, ScrMin.y, px, ScrMax.y);
    return;
  }
  if (std::fabs(c) > 0.99999) {
    out.Set(ScrMin.x, py, ScrMax.x, py);
    return;
  }
  // On a screen from (0, 0) to (10, 10), point (5, 5) with slope 2 gives ends (0, -5) and (10,
  // 15), which ClipY slides to (2.5, 0) and (7.5, 10).
  const double e = s / c;
  point2d a(ScrMin.x, py - e * (px - ScrMin.x));
  point2d b(ScrMax.x, py + e * (ScrMax.x - px));
  ClipY(a, e);
  ClipY(b, e);
  out.Set(a, b);
}

// The "horizontal" line of this guide is the one along its direction, and GetVLine gives the
// perpendicular through the same point.
void TangentGuide::GetHLine(line& out) { GetDirectionLine(out); }

void TangentGuide::GetVLine(line& out) {
  const double c = direction.cosine;
  const double s = direction.sine;
  const double px = point.x;
  const double py = point.y;
  if (std::fabs(c) < 1e-5) {
    out.Set(ScrMax.x, py, ScrMin.x, py);
    return;
  }
  if (std::fabs(c) > 0.99999) {
    out.Set(px, ScrMin.y, px, ScrMax.y);
    return;
  }
  // The perpendicular has the negative reciprocal slope, and its ends are taken at the bottom and
  // top before the sides are clipped. For the same screen and point with direction slope 2, e is
  // -0.5, the ends (15, 0) and (-5, 10) become (10, 2.5) and (0, 7.5).
  const double e = -c / s;
  point2d a(px - (py - ScrMin.y) / e, ScrMin.y);
  point2d b(px + (ScrMax.y - py) / e, ScrMax.y);
  ClipX(a, e);
  ClipX(b, e);
  out.Set(a, b);
}

// TanLineGuide

point2d& TanLineGuide::GetPoint() { return tanLineFarPoint; }

// Both lines are the one along the direction, so code that asks for the pair gets the same line
// twice and no perpendicular.
void TanLineGuide::GetVLine(line& out) { GetDirectionLine(out); }

void TanLineGuide::GetHLine(line& out) { GetDirectionLine(out); }

// AngleGuide

double AngleGuide::DefaultAngle = 0.7853981633975;
int AngleGuide::ShowAngleGuideDlg = 1;

void AngleGuide::ReadDefaults() {
  const CString section = LoadStringRes(IDS_SECTION_DEFAULTS);
  const CString text = GetProfileString(section, LoadStringRes(IDS_KEY_CONSTRUCTION_ANGLE), "45");
  // The profile holds degrees and the static holds radians; SetDefaults takes degrees and converts
  // in the same way.
  DefaultAngle = cformat::Atof(text) * DEG_TO_RAD;
  ShowAngleGuideDlg = GetProfileInt(section, LoadStringRes(IDS_KEY_SHOW_ANGLE_DLG), 1);
}

void AngleGuide::SetDefaults(double degrees, int show) {
  const CString section = LoadStringRes(IDS_SECTION_DEFAULTS);
  WriteProfileString(section, LoadStringRes(IDS_KEY_CONSTRUCTION_ANGLE),
                     cformat::Format("%.3f", degrees).c_str());
  WriteProfileInt(section, LoadStringRes(IDS_KEY_SHOW_ANGLE_DLG), show);
  DefaultAngle = degrees * DEG_TO_RAD;
  ShowAngleGuideDlg = show;
}

// DistGuide

double DistGuide::DefaultDistance = 6.0;
int DistGuide::ShowCircleGuideDlg = 1;

void DistGuide::ReadDefaults() {
  const CString section = LoadStringRes(IDS_SECTION_DEFAULTS);
  const CString text = GetProfileString(section, LoadStringRes(IDS_KEY_CONSTRUCT_DIST), "6");
  DefaultDistance = cformat::Atof(text);
  ShowCircleGuideDlg = GetProfileInt(section, LoadStringRes(IDS_KEY_SHOW_DIST_DLG), 1);
}

void DistGuide::SetDefaults(double distance, int show) {
  const CString section = LoadStringRes(IDS_SECTION_DEFAULTS);
  WriteProfileString(section, LoadStringRes(IDS_KEY_CONSTRUCT_DIST),
                     cformat::Format("%.3f", distance).c_str());
  WriteProfileInt(section, LoadStringRes(IDS_KEY_SHOW_DIST_DLG), show);
  DefaultDistance = distance;
  ShowCircleGuideDlg = show;
}

point2d DistGuide::GetSnapPt(const point2d& p, double& dist) {
  const point2d v = p - center;
  // A point on the centre has no direction, so angle 0 is used and the snap falls to the right of
  // it. Otherwise, for centre (0, 0), radius 5 and p (6, 8), the snap is (3, 4) at distance 5.
  const double theta = v.IsNull() ? 0.0 : std::atan2(v.y, v.x);
  const point2d q = center + point2d(std::cos(theta), std::sin(theta)) * radius;
  dist = p.DistanceTo(q);
  return q;
}

void DistGuide::GetISectPts(const line& l, CPoly& out) { circle::Intersect(&l, 1, out); }

void DistGuide::GetISectPts(const circle& c, CPoly& out) { circle::Intersect(&c, 1, out); }

int DistGuide::ISectGuide(guide* other, CPoly& out) {
  // The cast selects the circle overload, leaving the other guide to cross this circle with its
  // own shape.
  other->GetISectPts(static_cast<const circle&>(*this), out);
  return 1;
}

int DistGuide::ISectGuideEnt(entity* e, CPoly& out) {
  const EArc full(center, radius);
  e->Intersect(&full, 1, out);
  return 1;
}

bool DistGuide::MayCross(const point2d& min, const point2d& max) {
  // A negative radius would swap the corners of the box, hence the absolute value.
  const point2d r(std::fabs(radius), std::fabs(radius));
  return BoxesMeet(center - r, center + r, min, max);
}

void DistGuide::Show(ColorDC& dc) {
  const int old = BeginShow(dc);
  const tfm2d* t = dc.GetTfm();
  const long r = t->D2D(radius);
  // A radius that comes to zero or less in device units draws nothing.
  if (r > 0) dc.Circle(t->P2P(center), static_cast<int>(r));
  dc.SetROP2(old);
}

// CGuideArray

IMPLEMENT_DYNAMIC(CGuideArray, CPtrArray)

CGuideArray::~CGuideArray() { DestroyAll(); }

void CGuideArray::DestroyAll() {
  // The guides are deleted before the pointers are dropped, and emptying the array makes a
  // repeated call harmless.
  for (int i = 0; i < GetSize(); ++i) delete GetGuide(i);
  RemoveAll();
}

int CGuideArray::Find(const guide* g) const {
  for (int i = 0; i < GetSize(); ++i)
    if (GetAt(i) == g) return i;
  return -1;
}

void CGuideArray::Show(ColorDC& dc) {
  for (int i = 0; i < GetSize(); ++i) GetGuide(i)->Show(dc);
}

void CGuideArray::GetIPoints(CPointArray& pts, const tfm2d& t) const {
  // Every guide adds one point, even a tangent-line guide with its far point, so the points follow
  // the order of the guides.
  for (int i = 0; i < GetSize(); ++i) pts.Add(t.P2P(GetGuide(i)->GetPoint()));
}

void CGuideArray::Move(const point2d& v) {
  for (int i = 0; i < GetSize(); ++i) {
    guide* g = GetGuide(i);
    // A tangent-line guide answers the shared far point, which must stay put: its
    // own point is what carries its line.
    if (auto* t = dynamic_cast<TanLineGuide*>(g)) {
      t->point += v;
      continue;
    }
    // GetPoint gives a reference, so adding to it moves the guide itself.
    g->GetPoint() += v;
    // A segment guide snaps to and draws its segment, so the segment goes too.
    if (auto* s = dynamic_cast<Pt2PtGuide*>(g)) s->segment += v;
  }
}

CGuideArray& EditorGuides() {
  // Built on the first call and kept until the program ends, when its destructor deletes the
  // guides still in it.
  static CGuideArray guides;
  return guides;
}

CGuideArray& ViewGuides() {
  // A guide must not be in this list and the editor's at once, since both delete what they hold.
  static CGuideArray guides;
  return guides;
}
