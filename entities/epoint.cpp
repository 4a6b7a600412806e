/*
 * Implements a point mark drawn as a rotatable cross with a two-character name or a ring, and a
 * handle derived from it that keeps only the position visible. MakeCross turns centre, half size
 * and angle into two strokes, and drawing, distance, hit testing, intersection and polygon output
 * all work from those strokes, so a change there reaches them all. New points take their size,
 * angle and name from static defaults, which ReadDefaults and SetDefaults exchange with the
 * profile. The closing functions let the transform and polygon classes accept a point directly.
 */
#include "entities/dxfrecord.h"
#include "entities/epoint.h"

#include <algorithm>
#include <cmath>

#include "entities/eline.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/line.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/dc.h"
#include "platform/file.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_SERIAL(EPoint, CObject, 0)
IMPLEMENT_SERIAL(CHandle, CObject, 0)

namespace {




// Characters from..from+1 of s; positions outside the text become blanks.
void TwoChars(CString const& s, int from, char out[2]) {
  // Positions are checked one by one, so short text and a negative start are both allowed.
  // ReadDefaults passes length minus 2: "0.5,0.000000AB" has 14 characters, so from is 12 and
  // gives 'A' and 'B', while a one-character text starts at -1 and gives a blank followed by that
  // character.
  for (int i = 0; i < 2; ++i) {
    const int at = from + i;
    out[i] = at >= 0 && at < s.GetLength() ? s[at] : ' ';
  }
}

// A zero byte in a name would end the C string early and cut off whatever follows it, so it is
// turned into a blank before it enters any text.
char Shown(char c) { return c == 0 ? ' ' : c; }

}  // namespace

double EPoint::DEF_SIZE = 0.5;
// Held in radians, whereas the profile text and SetDefaults use degrees.
double EPoint::DEF_ANGLE = 0.0;
char EPoint::DEF_CHARS[2] = {' ', ' '};
double EPoint::MIN_SIZE = 0.15;
double EPoint::MAX_SIZE = 24.0;

// ---- EPoint ----

void EPoint::InitDefaults() {
  // Each constructor that does not copy runs this after the position is set, so m_Pt is left alone
  // here. The CHandle constructors overwrite the entity type afterwards.
  m_nEntType = 0;
  m_Name[0] = DEF_CHARS[0];
  m_Name[1] = DEF_CHARS[1];
  m_dRads = DEF_ANGLE;
  SetSize(DEF_SIZE);
}

EPoint::EPoint() { InitDefaults(); }

EPoint::EPoint(double x, double y) : m_Pt(x, y) { InitDefaults(); }

EPoint::EPoint(point2d const& p) : m_Pt(p) { InitDefaults(); }

EPoint::EPoint(const EPoint& other)
    : entity(other),
      m_Pt(other.m_Pt),
      m_dHalfSize(other.m_dHalfSize),
      m_dRads(other.m_dRads) {
  m_Name[0] = other.m_Name[0];
  m_Name[1] = other.m_Name[1];
}

EPoint& EPoint::operator=(const EPoint& other) {
  if (this == &other) return *this;
  entity::operator=(other);
  // The hit code is reset, not copied: with 0 left in it, the next Move would resize this point
  // instead of shifting it.
  m_nHitCode = -1;
  m_Pt = other.m_Pt;
  m_Name[0] = other.m_Name[0];
  m_Name[1] = other.m_Name[1];
  m_dHalfSize = other.m_dHalfSize;
  m_dRads = other.m_dRads;
  return *this;
}

EPoint::~EPoint() = default;

void EPoint::Serialize(CArchive& ar) {
  ESerialize(ar, 2);
  m_bSeam = false;  // a point never carries a seam
  if (ar.IsStoring()) {
    // Half the size is stored, and the angle in radians. Both branches must keep the same order,
    // and CHandle appends its own fields after these.
    ar << m_Pt.x << m_Pt.y << m_dHalfSize << m_dRads << m_Name[0] << m_Name[1];
  } else {
    ar >> m_Pt.x >> m_Pt.y >> m_dHalfSize >> m_dRads >> m_Name[0] >> m_Name[1];
  }
}

entity* EPoint::Clone() const { return new EPoint(*this); }

void EPoint::MakeCross(line& first, line& second) const {
  const double h = m_dHalfSize;
  const double c = std::cos(m_dRads), s = std::sin(m_dRads);
  // The strokes are built around the origin and turned there before being moved, because rotating
  // after the move would swing them away from the centre. With half size 0.25, angle 0 and centre
  // (3,2), the first runs from (2.75,2) to (3.25,2) and the second from (3,1.75) to (3,2.25).
  first.Set(-h, 0.0, h, 0.0);
  second.Set(0.0, -h, 0.0, h);
  first.Rotate(c, s);
  second.Rotate(c, s);
  first.Move(m_Pt);
  second.Move(m_Pt);
}

point2d EPoint::ArmEnd() const {
  line first, second;
  MakeCross(first, second);
  // This end of the first stroke is where the size handle sits; it turns with the angle.
  return first.end;
}

double EPoint::DistanceTo(point2d const& p) const {
  line first, second;
  MakeCross(first, second);
  // Measured to the nearer stroke, not to the centre, so a position anywhere on an arm has
  // distance 0.
  return std::min(first.SegDist(p, nullptr), second.SegDist(p, nullptr));
}

int EPoint::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  if (entity::Divide(out1, out2, out3, x) == 0) return 0;
  // A point cannot be cut: it goes whole to the side its position lies on.
  if (m_Pt.x > x)
    out2 = Clone();
  else
    out1 = Clone();
  return 0;
}

int EPoint::ExtendTo(point2d const*, int) { return 0; }

char EPoint::GetNativeData(CString& out) const {
  CString prefix("A ");
  prefix += Shown(m_Name[0]);
  prefix += Shown(m_Name[1]);
  out = cformat::Format("%s (%g,%g) %g %g 0 0", prefix.c_str(), m_Pt.x, m_Pt.y, GetLength(),
                        GetDegrees());
  return '+';
}

void EPoint::GetPoly(CPoly& poly, bool) const {
  line first, second;
  MakeCross(first, second);
  poly.SetSize(0);
  // The second stroke is added end first. At angle 0 the corners run left, right, top, bottom, so
  // both strokes are edges of the polygon, linked by the edge from right to top.
  poly.Add(first.start);
  poly.Add(first.end);
  poly.Add(second.end);
  poly.Add(second.start);
}

// Index 0 is the arm end and any other index the centre, matching the codes HitHandle returns.
point2d EPoint::GetSnapPt(int index) { return index == 0 ? ArmEnd() : m_Pt; }

unsigned EPoint::GetSnapPtType(int index) const { return index == 0 ? 2u : 8u; }

void EPoint::HFlip(double const& y, unsigned) {
  // Mirrors across the horizontal line at y: with y = 5 a point at 3 lands on 7. The angle changes
  // sign and may stay negative until GetDegrees or Rotate normalizes it.
  m_Pt.y = 2.0 * y - m_Pt.y;
  m_dRads = -m_dRads;
  m_DynEntList.Reverse();
}

int EPoint::HitHandle(tagPOINT point, tfm2d const& tfm) {
  if (!m_bSelected) return -1;
  const CPoint p = tfm.P2P(m_Pt);
  // PtInRect leaves out the right and bottom edges, so +3 gives a square of 5 pixels centred on
  // the point. The centre is tested first and therefore wins over the size handle when a small
  // cross makes the squares overlap.
  if (CRect(p.x - 2, p.y - 2, p.x + 3, p.y + 3).PtInRect(point)) return 1;
  const CPoint a = tfm.P2P(ArmEnd());
  if (CRect(a.x - 2, a.y - 2, a.x + 3, a.y + 3).PtInRect(point)) return 0;
  return -1;
}

int EPoint::Intersect(entity const* other, int mode, CPoly& out) const {
  line first, second;
  MakeCross(first, second);
  const ELine a(first), b(second);
  // A stroke parallel to the other gives a negative code; or'ed in, it would hide the
  // other stroke's crossing, so it counts as none.
  const int r1 = std::max(0, a.Intersect(other, mode, out));
  const int r2 = std::max(0, b.Intersect(other, mode, out));
  return r1 | r2;
}

void EPoint::MinMaxPts(point2d& min, point2d& max) const {
  // The box ignores the angle. No arm reaches farther than the half size, so it encloses the cross
  // at every rotation, though loosely at angles such as 45 degrees.
  min = point2d(m_Pt.x - m_dHalfSize, m_Pt.y - m_dHalfSize);
  max = point2d(m_Pt.x + m_dHalfSize, m_Pt.y + m_dHalfSize);
}

void EPoint::Move(point2d& delta, unsigned mode) {
  // Hit code 0 means the size handle is being dragged; bit 0x100 in mode forces a plain shift even
  // then.
  if (m_nHitCode != 0 || (mode & 0x100)) {
    m_Pt += delta;
    return;
  }
  // The size handle: the arm grows with the horizontal drag.
  m_dHalfSize += delta.x * 0.5;
  // Half the drag goes to each arm, so a drag of 1.0 lengthens the stroke by 1.0 from tip to tip.
  // The limits also stop a leftward drag from turning the size negative.
  SetSize(ClampDouble(GetLength(), MIN_SIZE, MAX_SIZE));
}

point2d EPoint::PointAtFrac(double const&) { return m_Pt; }

void EPoint::Rotate(angle& a, unsigned) { m_dRads = NormalizeRads2Pi(m_dRads + a.rads); }

void EPoint::Show(ColorDC& dc, bool showControl) {
  entity::Show(dc, true);
  tfm2d* tfm = dc.GetTfm();
  line first, second;
  MakeCross(first, second);
  dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, m_bSelected);
  dc.Line(first);
  dc.Line(second);

  const bool fast = dc.GetFast();
  // These two plot types are marked by a circle through the arm ends and show no name.
  const bool ringed = m_nPlotType == 1 || m_nPlotType == 3;
  const long radius = tfm->D2D(m_dHalfSize);
  if (ringed) {
    dc.Circle(tfm->P2P(GetCenterPt()), static_cast<int>(radius));
  } else if (!fast && tfm->D2D(0.9 * m_dHalfSize) >= dc.minTextHeight) {
    const char text[3] = {Shown(m_Name[0]), Shown(m_Name[1]), 0};
    // The box the two characters cover, for erasing by repaint; drawn at the fourth.
    const double w = 0.9 * m_dHalfSize, h = m_dHalfSize;
    const double c = std::cos(m_dRads), s = std::sin(m_dRads);
    // Maps u along the first stroke and v across it to device coordinates, so the name turns with
    // the cross. The text starts at the centre, and each character is taken as 0.9 of the half
    // size wide: with half size 0.25 the box is 0.45 long.
    auto at = [&](double u, double v) {
      return tfm->P2P(point2d(m_Pt.x + u * c - v * s, m_Pt.y + u * s + v * c));
    };
    const CPoint corners[4] = {at(0, h), at(2 * w, h), at(2 * w, -0.25 * h), at(0, 0)};
    CDC* out = dc.GetDC();
    const bool printing = out && out->IsPrinting();
    COLORREF oldColor = 0;
    // Printed names are forced to black; the old text colour is put back below, as later drawing
    // shares this device context.
    if (printing) oldColor = out->SetTextColor(RGB(0, 0, 0));
    const UINT oldAlign = dc.SetTextAlign(TA_BASELINE);
    dc.TextOutA(corners, text, h, w, m_dRads, m_dRads);
    dc.SetTextAlign(oldAlign);
    if (printing) out->SetTextColor(oldColor);
  }

  if (dc.mirrorTfm) {
    // The mirrored copy is drawn in unselected colours and without the name, even when the point
    // itself is selected.
    dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, false);
    line m;
    dc.mirrorTfm->L2L(first, m);
    dc.Line(m);
    dc.mirrorTfm->L2L(second, m);
    dc.Line(m);
    if (ringed) {
      point2d centre;
      dc.mirrorTfm->P2P(m_Pt, centre);
      dc.Circle(tfm->P2P(centre), static_cast<int>(radius));
    }
  }

  // In normal drawing the control marks a selected point; in fast drawing it appears only while a
  // handle is hit, whether or not the point is selected.
  if (showControl && ((m_bSelected && !fast) || (fast && m_nHitCode >= 0)))
    dc.ShowControl(m_Pt);
}

void EPoint::ShowPrimitive(ColorDC& dc, tfm2d& tfm) const {
  // Transforming a copy keeps this element unchanged, so the same point can be shown through
  // several transforms.
  EPoint copy(*this);
  copy.XForm(tfm, 0);
  dc.ShowPoint(copy.m_Pt, copy.m_dRads, copy.m_dHalfSize);
}

// In the block layout a point is a drill hole; a reference mark (a handle) is no part
// of the piece there and is left out.
void EPoint::WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const {
  if (layered && m_nPlotType == 2) return;
  point2d p;
  tfm.P2P(m_Pt, p);
  file.WriteString(dxfrec::PointRecord(layer, dxfrec::Colour(m_nPlotType), p).c_str());
}

void EPoint::XForm(tfm2d& tfm, unsigned mode) {
  tfm.P2P(m_Pt, m_Pt);
  double rads = 0.0;
  // The angle goes through the transform as well, so the cross turns along with its surroundings.
  tfm.A2A(m_dRads, rads);
  m_dRads = rads;
  // The size is not transformed, so the attached elements keep their scale.
  double ratio = 1.0;
  m_DynEntList.XForm(tfm, ratio, mode);
}

// Normalized first because flips can leave a negative angle: -90 degrees is reported as 270.
double EPoint::GetDegrees() const { return NormalizeRads2Pi(m_dRads) * RAD_TO_DEG; }

void EPoint::SetDegrees(double degrees) { m_dRads = NormalizeRads2Pi(degrees * DEG_TO_RAD); }

CString EPoint::GetName() const {
  CString name;
  name += Shown(m_Name[0]);
  name += Shown(m_Name[1]);
  return name;
}

void EPoint::SetName(CString const& name) { TwoChars(name, 0, m_Name); }

void EPoint::ReadDefaults() {
  CString fallback(cformat::Format("%g,%.6f,", DEF_SIZE, DEF_ANGLE * RAD_TO_DEG));
  fallback += Shown(DEF_CHARS[0]);
  fallback += Shown(DEF_CHARS[1]);
  const CString text = GetProfileString(LoadStringRes(IDS_SECTION_DEFAULTS),
                                        LoadStringRes(IDS_KEY_PLOTPOINT), fallback);
  // Relies on the conversion stopping at the comma. From "0.5,90.000000,AB" the size is 0.5, the
  // angle is read after the first comma as 90 degrees, and the name is the last two characters.
  DEF_SIZE = cformat::Atof(text);
  // Without a comma there is no angle: it reads as 0, like an empty number.
  const int comma = text.Find(',');
  DEF_ANGLE = comma >= 0 ? cformat::Atof(text.c_str() + comma + 1) * DEG_TO_RAD : 0.0;
  TwoChars(text, text.GetLength() - 2, DEF_CHARS);
}

void EPoint::SetDefaults(double size, double degrees, CString const& name) {
  // The name goes through the static characters first, so the text written below is already padded
  // to two.
  TwoChars(name, 0, DEF_CHARS);
  DEF_ANGLE = degrees * DEG_TO_RAD;
  DEF_SIZE = size;
  // Exactly two name characters, so the last two of the text read back as the name.
  CString text(cformat::Format("%g,%.6f", size, degrees));
  text += Shown(DEF_CHARS[0]);
  text += Shown(DEF_CHARS[1]);
  WriteProfileString(LoadStringRes(IDS_SECTION_DEFAULTS), LoadStringRes(IDS_KEY_PLOTPOINT), text);
}

// ---- CHandle ----

CHandle::CHandle() {
  m_nEntType = TYPE_HANDLE;
  m_nPlotType = 2;
}

CHandle::CHandle(double const& x, double const& y, unsigned type) : EPoint(x, y) {
  m_nEntType = TYPE_HANDLE;
  m_nPlotType = 2;
  SetHandleType(type);
}

CHandle::CHandle(point2d const& p, unsigned type) : EPoint(p) {
  m_nEntType = TYPE_HANDLE;
  m_nPlotType = 2;
  SetHandleType(type);
}

CHandle::CHandle(const CHandle& other) : EPoint(other), m_nHandleType(other.m_nHandleType) {}

CHandle& CHandle::operator=(const CHandle& other) {
  if (this == &other) return *this;
  EPoint::operator=(other);
  m_nHandleType = other.m_nHandleType;
  return *this;
}

void CHandle::Serialize(CArchive& ar) {
  EPoint::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_nEntType) << m_nHandleType;
  } else {
    int type = 0;
    ar >> type >> m_nHandleType;
    // The entity type read from the archive replaces the one set by the constructor.
    m_nEntType = static_cast<unsigned>(type);
  }
}

entity* CHandle::Clone() const { return new CHandle(m_Pt.x, m_Pt.y, m_nHandleType); }

// Calls to change the plot type are ignored. The 2 set by the constructors is what makes
// WriteDXFOn leave a handle out of a layered file.
void CHandle::SetPlotType(unsigned, bool) {}

void CHandle::Show(ColorDC& dc, bool) {
  // Replaces the cross entirely: an unselected handle draws nothing, and neither does a selected
  // one during fast drawing.
  if (m_bSelected && !dc.GetFast()) dc.ShowHandle(m_Pt);
}

int CHandle::HitTest(point2d p, double scale) const {
  // The catch distance grows with scale, and only the position counts, not the strokes.
  return p.CloseEnough(m_Pt, 4.0 * CPoly::JOIN_TOL * scale) ? 1 : 0;
}

// ---- the geometry's forms of the point element ----

void tfm2d::P2P(EPoint& p) const {
  point2d q;
  P2P(p.GetPosition(), q);
  p.SetPosition(q);
}

int CPoly::Intersect(const EPoint* p, int mode, CPoly& out) const {
  if (!p) return 0;
  // When the result goes into this same polygon, a copy is intersected instead, since writing
  // crossings into out would alter the outline while it is still being tested.
  if (&out == this) {
    const CPoly self(*this);
    return self.Intersect(p, mode, out);
  }
  line first, second;
  p->MakeCross(first, second);
  const int r1 = std::max(0, Intersect(&first, mode, out));
  const int r2 = std::max(0, Intersect(&second, mode, out));
  return r1 | r2;
}
