// The element base: shared state, the default behaviour of the virtual operations,
// the common archive header and the operations that work on any kind through them.
#include "entities/entity.h"

#include <cmath>

#include "entities/dxfrecord.h"
#include "entities/entitylist.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/dc.h"
#include "platform/file.h"

namespace {

// The value every stored header carries where old files kept a seam width in
// hundredths of an inch; 10000 and above mean "an explicit width follows".
constexpr WORD kSeamValueExplicit = 10001;
constexpr WORD kSeamValueThreshold = 10000;

// The drawing context makes element text with the element base's font.
const bool dspFontInstalled = (ColorDC::SetDspFontMaker(&entity::CreateDspFont), true);

// Transform that fixes `about` and turns (and scales) the plane so that the
// direction `from` becomes the direction `to`.
tfm2d TurnAbout(const point2d& about, const point2d& from, const point2d& to, double scale) {
  // Brings about to the origin first, so the turns and the scale leave it in place until the last
  // step carries it back. With about (2,0), from (1,0), to (0,1) and scale 2, the point (3,0) goes
  // to (1,0), (2,0), (0,2) and ends at (2,2).
  tfm2d t(0.0, -about.x, -about.y, 1.0, 1.0);
  t.Rotate(-angle(from, 0).rads);
  t.Scale(scale, scale);
  t.Rotate(angle(to, 0).rads);
  t.Translate(about.x, about.y);
  return t;
}

}  // namespace

entity::entity() = default;

// Assignment leaves the type code alone, so an element assigned from another keeps its own kind; a
// new copy takes it here. The hit code is reset because no handle of the copy has been clicked.
entity::entity(const entity& other) : CObject() {
  *this = other;
  m_nEntType = other.m_nEntType;
  m_nHitCode = -1;
}

entity& entity::operator=(const entity& other) {
  if (this == &other) return *this;
  m_nAlign = other.m_nAlign;
  m_bClosed = other.m_bClosed;
  m_bCurve = other.m_bCurve;
  m_nHitCode = other.m_nHitCode;
  m_nLayer = other.m_nLayer;
  m_nPlotType = other.m_nPlotType;
  m_bRoundTrip = other.m_bRoundTrip;
  m_dSeamWidth = other.m_dSeamWidth;
  m_wSeamFlags = other.m_wSeamFlags;
  m_cSeamEndStyle = other.m_cSeamEndStyle;
  m_cSeamStartStyle = other.m_cSeamStartStyle;
  m_bSelected = other.m_bSelected;
  m_bShowSeam = other.m_bShowSeam;
  // The flag comes over only when the source really has an outline. It may then be on here while
  // m_pSeam is null, until the kind builds its own.
  m_bSeam = other.m_bSeam && other.m_pSeam != nullptr;
  // Each kind builds its own outline; the old one belongs to this element alone.
  delete m_pSeam;
  m_pSeam = nullptr;
  // Assignment replaces the attached elements (appending would double them).
  m_DynEntList.CloneFrom(other.m_DynEntList, this);
  return *this;
}

entity::~entity() {
  entity::DestroySeam();
  m_DynEntList.DestroyAll();
}

void entity::Serialize(CArchive& /*ar*/) {}

bool entity::BreakAtPoint(point2d const& /*p*/, entity*& /*out*/) { return false; }

int entity::CanClose() const { return 0; }

int entity::CanHaveSeam() const { return 0; }

// Returns a distance in device units and leaves the hit code behind, which CEntityList::MouseDown
// reads right after the call. A handle hit on a selected element counts as distance 0; an
// unselected element's handles are not asked.
long entity::ClickDist(tagPOINT point, tfm2d& tfm) {
  if (m_bSelected) {
    const int h = HitHandle(point, tfm);
    SetHitCode(h);
    if (h >= 0) return 0;
  }
  SetHitCode(-1);
  const point2d p = tfm.P2P(CPoint(point));
  return tfm.D2D(DistanceTo(p));
}

void entity::CreateSeam(double const& /*width*/, unsigned short /*flags*/) {
  // The element owns its outline: releasing the pointer would leak it.
  delete m_pSeam;
  m_pSeam = nullptr;
  m_bSeam = false;
}

entity* entity::CreateSeamEntity() const { return nullptr; }

void entity::DestroySeam() {
  delete m_pSeam;
  m_pSeam = nullptr;
  m_bSeam = false;
}

// Returns 0 with a clone in out1 when the element ends at or before the cut x, or in out2 when it
// starts at or after it, each within 0.01; the caller owns the clone. Returns 1 with all three
// null when it straddles, which leaves the cutting to the kind.
int entity::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  out1 = out2 = out3 = nullptr;
  point2d lo, hi;
  if (m_bSeam || m_pSeam || !m_DynEntList.IsEmpty()) {
    // The element's own extent decides: a seam allowance or an attached element that
    // reaches across the cut while the element itself lies on one side must not make
    // it straddle.
    std::unique_ptr<entity> bare(Clone());
    bare->DestroySeam();
    bare->GetDynEntList().DestroyAll();
    bare->MinMaxPts(lo, hi);
  } else {
    MinMaxPts(lo, hi);
  }
  // Round-trip elements get more slack: with PERIM_PT_TOL at 0.02 each side of the extent shrinks
  // by 0.005, so with the 0.01 below they may reach up to 0.015 past the cut and still count as
  // whole.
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
  return 1;
}

int entity::ExtendTo(point2d const* /*p*/, int /*mode*/) { return 1; }

void entity::GetButtonPlacement(int /*count*/, int /*index*/, point2d& pos, angle& dir,
                                double /*first*/, double /*last*/) const {
  pos = point2d(0.0, 0.0);
  dir = angle(point2d(1.0, 1.0), 0);
}

point2d entity::GetCenterPt() { return point2d(0.0, 0.0); }

void entity::GetDistanceFromStart(point2d const& /*p*/, double& out) const { out = 0.0; }

void entity::GetEndLine(line& /*out*/) {}

int entity::GetHitCode() const { return m_nHitCode; }

double entity::GetLength() const { return 0.0; }

point2d entity::GetMidPt() {
  return GetStartPt().PointAtDistance(GetEndPt(), GetLength() * 0.5);
}

void entity::GetNotchPlacement(double const& /*dist*/, bool /*fromEnd*/, bool /*reversed*/,
                               point2d& pos, point2d& normal) const {
  pos = point2d(0.0, 0.0);
  normal = point2d(1.0, 0.0);
}

void entity::GetPerpPts(entity* /*other*/, CPoly* /*out*/) {}

void entity::GetSeamInterconnects(CEntityList& /*list*/) {}

void entity::GetTangentPts(entity* /*other*/, CPoly* /*out*/) {}

entity* entity::GetSeamEntities(CEntityList& list) const {
  // Whatever CreateSeamEntity gives is appended, and the base gives null, so the list can gain an
  // empty entry that its users have to step over.
  entity* e = CreateSeamEntity();
  list.AddTail(e);
  return e;
}

int entity::GetSize() const { return 1; }

int entity::GetSnapBound() const { return 0; }

point2d entity::GetSnapPt(int /*index*/) { return point2d(0.0, 0.0); }

unsigned entity::GetSnapPtType(int /*index*/) const { return 0xFFFFFFFFu; }

void entity::GetStartLine(line& /*out*/) {}

point2d entity::GetStartPt() { return point2d(0.0, 0.0); }

int entity::InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const {
  if (flags & 8) {
    CPoly poly;
    GetPoly(poly, false);
    CPointArray pts;
    tfm.QP2P(poly, pts, true);
    return pts.PtsInRect(rect);
  }
  // The centre is asked through the kind, which answers it without changing.
  const point2d c = const_cast<entity*>(this)->GetCenterPt();
  return rect.PtInRect(tfm.P2P(c)) ? 1 : 0;
}

int entity::Intersect(entity const* other, int /*mode*/, CPoly& /*out*/) const {
  if (!other) return 0;
  point2d aLo, aHi, bLo, bHi;
  MinMaxPts(aLo, aHi);
  other->MinMaxPts(bLo, bHi);
  if (aHi.x < bLo.x || bHi.x < aLo.x || aHi.y < bLo.y || bHi.y < aLo.y) return 0;
  return 1;
}

entity* entity::Offset(double const& /*d*/) const { return nullptr; }

point2d entity::PointAtFrac(double const& f) {
  CPoly poly;
  GetPoly(poly, false);
  return poly.PointAtFrac(f);
}

void entity::Reverse() {}

void entity::SelToggle(ColorDC& dc, bool select) {
  if (m_bSelected == select) return;
  dc.Erasing();
  // The erasing pass has to show the element in its old state, or parts of the old picture could
  // stay on the screen. The hit code and the flag therefore change only between the two passes.
  Show(dc, true);
  if (!select) SetHitCode(-1);
  m_bSelected = select;
  dc.Painting();
  Show(dc, true);
}

void entity::SetClosed(bool /*closed*/) {}

int entity::SetHitCode(int code) {
  m_nHitCode = code;
  return code;
}

void entity::SetPlotType(unsigned type, bool notify) {
  if (m_nEntType == 1 && (type == 1 || type == 3)) type = 0;
  if (notify) m_DynEntList.OwnerPlotTypeChanged(m_nPlotType, static_cast<int>(type));
  m_nPlotType = type;
}

void entity::ShowSeam(ColorDC& /*dc*/) {}

void entity::Show(ColorDC& dc, bool /*showControl*/) { m_DynEntList.Show(dc); }

void entity::FitShow(ColorDC& /*dc*/, bool /*showControl*/) {}

void entity::ValidateConnectSeam(entity* previous, entity* next) {
  if (m_bSeam && m_pSeam) m_pSeam->Connect(previous, next);
}

void entity::WriteDXF(CStdioFile& file, tfm2d const& tfm, bool layered) const {
  WriteDXFOn(file, tfm, layered ? dxfrec::BlockLayer(*this) : dxfrec::kPlain, layered);
}

void entity::WriteDXFOn(CStdioFile& /*file*/, tfm2d const& /*tfm*/, int /*layer*/, bool /*layered*/) const {}

// Common header.

unsigned char entity::ESerialize(CArchive& ar, unsigned char version) {
  // Archives with the put extension pack the attributes into one flag word; others give each field
  // its own value. Storing and loading must go through the same fields in the same order and
  // widths, since nothing in the record names them.
  const bool oldLayout = ar.HasExtension("put");
  if (ar.IsStoring()) {
    double width = m_dSeamWidth;
    if (m_bSeam && m_pSeam) {
      width = m_pSeam->GetWidth();
      m_wSeamFlags = m_pSeam->GetFlags();
    }
    ar << static_cast<BYTE>(version);
    if (oldLayout) {
      ar << static_cast<WORD>(GetPUTFlags());
      // Tells the reader that a full width follows rather than hundredths. It is written even
      // without a seam, because the reader takes this word before it looks at the seam flag.
      ar << kSeamValueExplicit;
    } else {
      ar << static_cast<DWORD>(m_nAlign);
      ar << static_cast<DWORD>(m_bClosed ? 1 : 0);
      ar << static_cast<DWORD>(m_bCurve ? 1 : 0);
      ar << static_cast<DWORD>(m_nEntType);
      ar << static_cast<int>(m_nHitCode);
      ar << static_cast<BYTE>(m_cSeamEndStyle);
      ar << static_cast<BYTE>(m_cSeamStartStyle);
      ar << static_cast<BYTE>(m_cApexMark);
      ar << static_cast<BYTE>(m_nLayer & 0xFF);
      ar << static_cast<DWORD>(m_nPlotType);
      ar << static_cast<DWORD>(m_bRoundTrip ? 1 : 0);
      ar << static_cast<DWORD>(m_bSeam ? 1 : 0);
      ar << kSeamValueExplicit;
      m_DynEntList.Serialize(ar);
    }
    if (m_bSeam) {
      ar << width;
      ar << static_cast<WORD>(m_wSeamFlags);
    }
    return version;
  }

  // The header supersedes any outline this element had; the kind rebuilds it.
  delete m_pSeam;
  m_pSeam = nullptr;

  BYTE readVersion = 0;
  ar >> readVersion;
  if (oldLayout) {
    WORD flags = 0;
    WORD seamValue = 0;
    ar >> flags >> seamValue;
    // Has to precede the seam test, because m_bSeam comes out of this word. The type code in the
    // low bits is not taken over.
    SetPUTFlags(flags);
    if (m_bSeam) {
      if (seamValue >= kSeamValueThreshold) {
        // List records before version 2 kept the width as a float. The version is the
        // one this archive read (as the polygons go by it too), never another file's.
        const int listVersion = ar.m_nListVersion;
        // A float and a double differ in size, so a wrong choice here would shift everything read
        // after it. A negative version takes the double.
        if (listVersion >= 0 && listVersion < 2) {
          float w = 0.0f;
          ar >> w;
          m_dSeamWidth = w;
        } else {
          ar >> m_dSeamWidth;
        }
        WORD seamFlags = 0;
        ar >> seamFlags;
        m_wSeamFlags = seamFlags;
      } else {
        // An old value of 38 becomes a width of 0.38. No flag word follows in this form, so the
        // flags are cleared.
        m_dSeamWidth = seamValue * 0.01;
        m_wSeamFlags = 0;
      }
    }
  } else {
    DWORD align = 0, closed = 0, curve = 0, type = 0, plot = 0, roundTrip = 0, seamOn = 0;
    int hit = -1;
    BYTE endStyle = 0, startStyle = 0, apex = 0, layer = 0;
    WORD seamValue = 0;
    ar >> align >> closed >> curve >> type >> hit;
    ar >> endStyle >> startStyle >> apex >> layer;
    ar >> plot >> roundTrip >> seamOn >> seamValue;
    m_nAlign = align;
    m_bClosed = closed != 0;
    m_bCurve = curve != 0;
    m_nEntType = type;
    m_nHitCode = hit;
    m_cSeamEndStyle = endStyle;
    m_cSeamStartStyle = startStyle;
    m_cApexMark = apex;
    (void)layer;  // written for the record's sake; the element keeps its own layer
    m_nPlotType = plot;
    m_bRoundTrip = roundTrip != 0;
    m_bSeam = seamOn != 0;
    m_DynEntList.DestroyAll();
    m_DynEntList.Serialize(ar);
    m_DynEntList.SetOwner(this);
    if (m_bSeam) {
      WORD seamFlags = 0;
      ar >> m_dSeamWidth >> seamFlags;
      m_wSeamFlags = seamFlags;
    }
  }
  // Done last, because the stored flag is needed to know whether seam fields follow. A seam of
  // width 0 counts as none.
  if (m_dSeamWidth == 0.0) m_bSeam = false;
  return readVersion;
}

unsigned short entity::GetPUTFlags() const {
  // Alignment and plot type have two bits each, so larger values lose their upper bits. The type
  // code goes in unmasked and must stay below 0x0020 to keep clear of the curve bit. Type 5,
  // closed, with alignment 2 gives 0x0005 + 0x0100 + 0x1000 = 0x1105.
  unsigned flags = m_nEntType;
  if (m_bCurve) flags |= 0x0020;
  if (m_bClosed) flags |= 0x0100;
  if (m_bSeam) flags |= 0x0200;
  if (m_bRoundTrip) flags |= 0x0400;
  flags |= (m_nAlign & 3u) << 11;
  flags |= (m_nPlotType & 3u) << 13;
  if (m_bSelected) flags |= 0x8000;
  return static_cast<unsigned short>(flags);
}

void entity::SetPUTFlags(unsigned short flags) {
  m_bCurve = (flags & 0x0020) != 0;
  m_bClosed = (flags & 0x0100) != 0;
  m_bSeam = (flags & 0x0200) != 0;
  m_bRoundTrip = (flags & 0x0400) != 0;
  m_nAlign = (flags >> 11) & 3u;
  m_nPlotType = (flags >> 13) & 3u;
  m_bSelected = (flags & 0x8000) != 0;
}

void entity::SetFlagWord(entity const& other) {
  m_nAlign = other.m_nAlign;
  m_bCurve = other.m_bCurve;
  m_nLayer = other.m_nLayer;
  m_nPlotType = other.m_nPlotType;
  m_bRoundTrip = other.m_bRoundTrip;
  m_bSeam = other.m_bSeam;
  m_dSeamWidth = other.m_dSeamWidth;
  m_wSeamFlags = other.m_wSeamFlags;
  m_bSelected = other.m_bSelected;
  m_bClosed = CanClose() ? other.m_bClosed : false;
}

int entity::EndPointsMeet(entity* other, double tol) {
  if (!other) return 0;
  const point2d s = GetStartPt();
  const point2d e = GetEndPt();
  const point2d os = other->GetStartPt();
  const point2d oe = other->GetEndPt();
  if (s.CloseEnough(os, tol) || s.CloseEnough(oe, tol) || e.CloseEnough(os, tol) ||
      e.CloseEnough(oe, tol))
    return 1;
  return 0;
}

// Stretches.

int entity::Geosim(point2d const& target, int keepStart) {
  // Reversing lets the code below move the end in both cases, and the second call restores the
  // direction. Moving the start relies on the kind's Reverse, as the base's does nothing.
  if (keepStart == 0) Reverse();
  const point2d s = GetStartPt();
  const point2d e = GetEndPt();
  const double len = (e - s).DistanceToOrigin();
  const double d = (target - s).DistanceToOrigin();
  int result = 0;
  // A chord of length 0 has no direction to turn, and a target this near the fixed end would
  // shrink the element to almost nothing; both leave it unchanged.
  if (len != 0.0 && !(d < 0.01)) {
    tfm2d t = TurnAbout(s, e - s, target - s, d / len);
    XForm(t, 0);
    result = 1;
  }
  if (keepStart == 0) Reverse();
  return result;
}

int entity::Geosim(point2d const& target, entity* first, entity* second, entity* third) {
  const point2d e = GetEndPt();
  entity* neighbours[3] = {first, second, third};
  // Each code doubles as the keepStart argument of the stretch below: 0 when the neighbour's start
  // lies at this element's end, 1 when its end does. They are settled before this element moves,
  // because afterwards the joint could not be recognised.
  int codes[3] = {-1, -1, -1};
  const double tol = CEntityList::PERIM_PT_TOL;
  for (int i = 0; i < 3; ++i) {
    entity* n = neighbours[i];
    if (!n || n == this) continue;
    if (n->GetStartPt().CloseEnough(e, tol))
      codes[i] = 0;
    else if (n->GetEndPt().CloseEnough(e, tol))
      codes[i] = 1;
  }
  int result = Geosim(target, 1);
  bool moved = false;
  for (int i = 0; i < 3; ++i) {
    if (codes[i] < 0) continue;
    neighbours[i]->Geosim(target, codes[i]);
    moved = true;
  }
  return moved ? 1 : result;
}

void entity::GetGeosimTFM(point2d const& a, point2d const& b, double percent, tfm2d& t) const {
  entity* self = const_cast<entity*>(this);
  const point2d s = self->GetStartPt();
  const point2d e = self->GetEndPt();
  const double len = (e - s).DistanceToOrigin();
  const double f = 1.0 + percent * 0.01;
  if (len == 0.0) {
    t.SetRTS(0.0, 0.0, 0.0, 1.0, 1.0);
    t.Scale(f, f);
    t.Translate(a.x - s.x, a.y - s.y);
    return;
  }
  const double k = (a - b).DistanceToOrigin() / len;
  t.SetRTS(0.0, -s.x, -s.y, 1.0, 1.0);
  t.Rotate(-angle(e - s, 0).rads);
  // The chord lies along x after the turn, so x takes the pure length ratio and y the ratio with
  // the percentage. A chord of 4 laid on a distance of 6 with percent 10 scales by 1.5 along and
  // 1.65 across.
  t.Scale(k, f * k);
  if (!b.CloseEnough(a, CPoly::JOIN_TOL)) t.Rotate(angle(b - a, 0).rads);
  t.Translate(a.x, a.y);
}

bool entity::HitNotch(tagPOINT point, tfm2d const& tfm, POSITION& pos) const {
  for (POSITION p = m_DynEntList.GetHeadPosition(); p;) {
    const POSITION here = p;
    CDynamicEntity* d = m_DynEntList.GetNextElement(p);
    if (!d || !d->IsKindOf(RUNTIME_CLASS(ENotch))) continue;
    const CPoint c = tfm.P2P(static_cast<ENotch*>(d)->GetPosition());
    // PtInRect leaves out the right and bottom edges, so the box takes 5 by 5 pixels: for c.x 10,
    // x from 8 to 12.
    const CRect box(c.x - 2, c.y - 2, c.x + 3, c.y + 3);
    if (box.PtInRect(point)) {
      pos = here;
      return true;
    }
  }
  return false;
}

// Length changes.

int entity::SetLength(double const& len) {
  const double cur = GetLength();
  if (cur == 0.0) return 0;  // no direction to scale along
  const double r = len / cur;
  const point2d s = GetStartPt();
  const point2d chord = GetEndPt() - s;
  tfm2d t = TurnAbout(s, chord, chord, r);
  XForm(t, 0);
  return 1;
}

// Both far ends stay in place: the neighbour turns about its own at unchanged size, and this
// element is turned and scaled about its own until the two meet in a new joint. Returns 0 with
// nothing changed when they share no end or the length is refused.
int entity::SetLength(double const& len, entity* neighbour) {
  if (!neighbour) return 0;
  const double cur = GetLength();
  if (cur == 0.0) return 0;
  const double r = len / cur;
  const double tol = CEntityList::PERIM_PT_TOL;
  const point2d s = GetStartPt();
  const point2d e = GetEndPt();
  const point2d ns = neighbour->GetStartPt();
  const point2d ne = neighbour->GetEndPt();
  point2d c, far, g, l;  // neighbour joint, neighbour far end, own joint, own far end
  if (ns.CloseEnough(s, tol)) {
    c = ns; far = ne; g = s; l = e;
  } else if (ne.CloseEnough(s, tol)) {
    c = ne; far = ns; g = s; l = e;
  } else if (ns.CloseEnough(e, tol)) {
    c = ns; far = ne; g = e; l = s;
  } else if (ne.CloseEnough(e, tol)) {
    c = ne; far = ns; g = e; l = s;
  } else {
    return 0;
  }
  const double w = (far - c).DistanceToOrigin();
  const double u = (l - g).DistanceToOrigin();
  const double t = (l - far).DistanceToOrigin();
  const double a = u * r;
  // Refuses a chord too long or too short to reach the neighbour: with t 5, w 3 and tol 0.02,
  // below 2.02 or above 7.98.
  if (a > t + w - tol || a < t - w + tol) return 0;

  // The angle at far between the lines to l and to the new joint. With far (0,0), l (5,0), w 3 and
  // a 4 its cosine is (25 + 9 - 16) / 30 = 0.6, which puts the joint at (1.8, 2.4) or (1.8, -2.4).
  const double theta = LawOfCosinesAngle(a, t, w);
  const double base = angle(l - far, 0).rads;
  const point2d f1 = far + point2d(std::cos(base + theta), std::sin(base + theta)) * w;
  const point2d f2 = far + point2d(std::cos(base - theta), std::sin(base - theta)) * w;
  // Of the two mirrored joints the one nearer the old joint is taken, so the pair does not fold
  // over to the other side.
  const point2d joint = (f1 - c).DistanceToOrigin() < (f2 - c).DistanceToOrigin() ? f1 : f2;

  tfm2d turn = TurnAbout(far, c - far, joint - far, 1.0);
  neighbour->XForm(turn, 0);
  tfm2d stretch = TurnAbout(l, g - l, joint - l, r);
  XForm(stretch, 0);
  return 1;
}

int entity::SetLength(double const& len, entity* first, entity* second) {
  const double start = GetLength();
  // Ten small steps share the change between the neighbours: second turns at the even steps, first
  // at the odd ones. From 10 to 12 the values are 10.2, 10.4 and so on.
  const double step = (len - start) * 0.1;
  double value = start;
  for (int i = 0; i < 10; ++i) {
    // The last step takes len itself, so rounding in the added steps cannot leave the length
    // slightly off.
    value = i < 9 ? value + step : len;
    if (!SetLength(value, (i % 2) ? first : second)) return 0;
  }
  return 1;
}

void entity::VFlip(point2d const& p, unsigned mode) {
  // A half turn about p followed by a mirroring across the horizontal through p gives the mirror
  // image across the vertical through p. With p (2,1), the point (5,4) turns to (-1,-2) and then
  // mirrors to (-1,4).
  tfm2d t(0.0, -p.x, -p.y, 1.0, 1.0);
  t.Rotate(3.14159265359);
  t.Translate(p.x, p.y);
  XForm(t, mode);
  HFlip(p.y, mode);
}

std::unique_ptr<CFont> entity::CreateDspFont(int height, int width, int escapement,
                                             int orientation) {
  auto font = std::make_unique<CFont>();
  font->CreateFont(-height, width, escapement, orientation, FW_THIN, 0, 0, 0, OEM_CHARSET,
                   3, 2, PROOF_QUALITY, FF_MODERN | VARIABLE_PITCH, "Modern");
  return font;
}
