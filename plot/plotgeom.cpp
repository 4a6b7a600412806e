// The device-independent half of plotting an element: steps from inches, the tool head
// for an element, its notches in order, the dispatch by kind, points as crosses or
// drill holes, and texts as strokes of the stroke font.
#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "geometry/splinepoly.h"
#include "platform/hooks.h"
#include "platform/resources.h"
#include "plot/plotter.h"

namespace {

// Where a text's glyphs go: the cell grid of its baseline.
struct GlyphFrame {
  // The middle of the text's baseline: PlaceGlyph starts half the width to its left and turns the
  // finished points about it.
  point2d position;
  double width;
  double unitWidth;
  double unitHeight;
  double cosine;
  double sine;
};

GlyphFrame FrameOf(const EText& t, double width, int length) {
  GlyphFrame f;
  f.position = t.GetPosition();
  f.width = width;
  // A character cell is 7 grid units wide, so a text 4.2 wide with 6 characters has units of 4.2 /
  // 42 = 0.1. An empty text gets 0 instead of a division by zero.
  f.unitWidth = length > 0 ? width / (7.0 * length) : 0.0;
  f.unitHeight = t.GetHeight() / 9.0;
  f.cosine = t.GetRotation().cosine;
  f.sine = t.GetRotation().sine;
  return f;
}

// One glyph's points in the cell that starts `cell` grid units along the baseline; a
// mirrored glyph is reflected within its cell and the cells run from the far end.
void PlaceGlyph(const unsigned short* glyph, const GlyphFrame& f, int cell, bool mirrored, CPoly& out) {
  const double half = f.width / 2.0;
  for (int i = 0; i < EText::GLYPH_PAIRS; ++i) {
    const unsigned gx = glyph[2 * i];
    // A glyph shorter than GLYPH_PAIRS ends at its mark; the values after it are not points.
    if (gx == EText::END_MARK) break;
    const unsigned gy = glyph[2 * i + 1];
    double px = gx * f.unitWidth;
    const double py = gy * f.unitHeight;
    double dx;
    if (mirrored) {
      px = 7.0 * f.unitWidth - px;
      // Mirrored cells are counted back from the far end, so the first one must be 7, not 0: with
      // a width of 4.2 and units of 0.1 it starts at 4.2 - 0.7 = 3.5 and fills the last cell.
      dx = f.width - cell * f.unitWidth;
    } else {
      dx = cell * f.unitWidth;
    }
    point2d p(f.position.x - half + dx + px, f.position.y + py);
    // The turn comes last, because the cell arithmetic above holds only along an unrotated
    // baseline.
    p.RotateAbout(f.position, f.cosine, f.sine);
    out.Add(p);
  }
}

// "%a %d %b %Y" in the C locale.
CString DateText() {
  // Fixed English names keep the text independent of the locale the process runs in.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = static_cast<std::time_t>(GetCurrentTimeSeconds());
  std::tm tm{};
  localtime_r(&now, &tm);
  CString s;
  s.Format("%s %02d %s %04d", kDays[tm.tm_wday % 7], tm.tm_mday, kMonths[tm.tm_mon % 12], tm.tm_year + 1900);
  return s;
}

// Holds a coordinate to the 32-bit range however wide LONG is, so that a value beyond it stops at
// the limit instead of wrapping in the cast.
LONG ClampToDevice(long long v) {
  return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

long Plotter::roundl(double v) {
  if (std::isnan(v)) return 0;
  const double r = v >= 0.0 ? v + 0.5 : v - 0.5;
  // Saturated: a huge length must not turn into an arbitrary coordinate.
  if (r >= static_cast<double>(LONG_MAX)) return LONG_MAX;
  if (r <= static_cast<double>(LONG_MIN)) return LONG_MIN;
  return static_cast<long>(r);
}

// Inches to device steps: the head's offset comes off in inches, then the scaled and rounded
// distance is added to the local origin, which is already in steps. With 1000 steps per inch, an
// offset of 0.5 and a local origin of 100, x = 2.5 gives 100 + 2000 = 2100.
int Plotter::ConvertPt(const point2d& in, CPoint& out) {
  // No head current (between tables): no offset.
  const point2d off = CurrentDeviceOffset();
  const double spi = m_S.stepsPerInch;
  out.x = ClampToDevice(static_cast<long long>(m_DistToLocal.x) + roundl(spi * (in.x - off.x)));
  out.y = ClampToDevice(static_cast<long long>(m_DistToLocal.y) + roundl(spi * (in.y - off.y)));
  return 0;
}

// The inverse of ConvertPt up to its rounding, valid only while the same head is current and
// stepsPerInch is not zero: 2100 gives 2000 / 1000 + 0.5 = 2.5 with the same numbers.
int Plotter::ConvertBack(point2d& out, const CPoint& in) {
  const point2d off = CurrentDeviceOffset();
  const double spi = m_S.stepsPerInch;
  out.x = (in.x - m_DistToLocal.x) / spi + off.x;
  out.y = (in.y - m_DistToLocal.y) / spi + off.y;
  return 0;
}

// A negative deviation means none was set, and the spline code's default applies; zero counts as a
// set value.
double Plotter::GetCurveDeviation() const { return m_dCurveDev >= 0.0 ? m_dCurveDev : CSplinePoly::CURV_DEV_CVT; }

// Dispatch

int Plotter::PlotEntity(entity* e) {
  if (!e) return 0;
  const unsigned type = e->GetPlotType();
  // The copy mark shares the word with the plot type, so it is taken off once the element's turn
  // has come.
  if (type & kFirstOfCopy) e->SetPlotType(type & ~kFirstOfCopy, false);
  PlotNotches(e);
  // The element's head is chosen after its notches, because PlotNotches selects heads of its own
  // and would leave the wrong one current.
  SelectDevice(GetEntityDeviceIndex(e));
  // The kind number picks the case and the cast confirms the class. An element whose number and
  // class disagree, or whose kind is unknown, plots nothing and still returns 0.
  switch (e->GetEntType()) {
    case 0:
      if (auto* p = dynamic_cast<EPoint*>(e)) return PlotEPoint(*p);
      return 0;
    case EText::TYPE_TEXT:
      if (auto* t = dynamic_cast<EText*>(e)) return PlotEText(*t, m_ElementInfo.mirrored);
      return 0;
    case ELine::TYPE_LINE:
      if (auto* l = dynamic_cast<ELine*>(e)) return PlotELine(*l);
      return 0;
    case EArc::TYPE_ARC:
      if (auto* a = dynamic_cast<EArc*>(e)) return PlotEArc(*a);
      return 0;
    case EPoly::TYPE_POLY:
      if (auto* p = dynamic_cast<EPoly*>(e)) return PlotEPoly(*p);
      return 0;
    case EBezier::TYPE_BEZIER:
      if (auto* b = dynamic_cast<EBezier*>(e)) return PlotEBezier(*b);
      return 0;
    case EEllipse::TYPE_ELLIPSE:
      if (auto* el = dynamic_cast<EEllipse*>(e)) return PlotEEllipse(*el);
      return 0;
    default:
      return 0;
  }
}

// The second cut type is 3 but its head is 2, because type 2 is the reference type, which has no
// head: 0, 1, 2, 3 map to 0, 1, -1, 2.
int Plotter::MapPlotTypeToDeviceIndex(unsigned type) {
  if (type == 0) return 0;
  if (type == 1) return 1;
  if (type == 2) return -1;
  return static_cast<int>(type) - 1;
}

namespace {

bool IsCuttingBlade(int blade) { return blade == BLADE_ROLLING || blade == BLADE_TANGENTIAL; }

bool IsStroke(unsigned kind) {
  return kind == ELine::TYPE_LINE || kind == EArc::TYPE_ARC || kind == EPoly::TYPE_POLY ||
         kind == EBezier::TYPE_BEZIER || kind == EEllipse::TYPE_ELLIPSE;
}

}  // namespace

// Returns the index of the head that plots the element, or -1 for none; PlotList::BuildCopies
// relies on the -1 to drop elements before the job starts. Pen elements, and everything under
// MAP_PEN, depend on plotEnable alone.
int Plotter::GetEntityDeviceIndex(entity* e) {
  const unsigned t = e->GetPlotType() & kPlotTypeMask;
  const unsigned kind = e->GetEntType();
  if (t == PLOT_TYPE_PEN || m_S.mapType == MAP_PEN) return m_S.plotEnable ? 0 : -1;
  auto usable = [this](int i) {
    const Device* d = m_Devices.GetAt(i);
    return d && IsCuttingBlade(d->m_nBladeIndex);
  };
  auto head = [&](int i, bool enabled) { return enabled && usable(i); };
  if (m_S.mapType == MAP_DEVICE) {
    if (kind == 0) {
      // A fitted punch takes points whatever the cut enable flags say; the cutting heads are a
      // fallback, the first before the second.
      const int punch = m_Devices.GetIndexforBlade(BLADE_PUNCH);
      if (punch != -1) return punch;
      if (head(1, m_S.cut1Enable)) return 1;
      if (head(2, m_S.cut2Enable)) return 2;
      return -1;
    }
    // Texts end here: mapped by device, a text with a cut type has no head.
    if (!IsStroke(kind)) return -1;
    // The head named by the cut type is preferred, and the other stands in when it is disabled or
    // holds no cutting blade. A cut-1 line with head 1 disabled goes to head 2 if that one is
    // usable.
    if (t == PLOT_TYPE_CUT1) {
      if (head(1, m_S.cut1Enable)) return 1;
      if (head(2, m_S.cut2Enable)) return 2;
    } else if (t == PLOT_TYPE_CUT2) {
      if (head(2, m_S.cut2Enable)) return 2;
      if (head(1, m_S.cut1Enable)) return 1;
    }
    return -1;
  }
  if (m_S.mapType != MAP_BLADE) return -1;
  BLADE_TYPE blade = BLADE_NONE;
  switch (kind) {
    case 0: blade = GetEPointBlade(t); break;
    case EText::TYPE_TEXT: blade = MapPlotTypeToDeviceIndex(t); break;
    case ELine::TYPE_LINE: blade = GetELineBlade(t); break;
    case EArc::TYPE_ARC:
      if (auto* a = dynamic_cast<EArc*>(e)) blade = GetEArcBlade(t, *a);
      break;
    case EPoly::TYPE_POLY:
      if (auto* p = dynamic_cast<EPoly*>(e)) blade = GetEPolyBlade(t, *p);
      break;
    case EBezier::TYPE_BEZIER:
      if (auto* b = dynamic_cast<EBezier*>(e)) blade = GetEBezierBlade(t, *b);
      break;
    case EEllipse::TYPE_ELLIPSE:
      if (auto* el = dynamic_cast<EEllipse*>(e)) blade = GetEEllipseBlade(t, *el);
      break;
    default: return -1;
  }
  return blade == BLADE_NONE ? -1 : m_Devices.GetIndexforBlade(blade);
}

// Blade choices

namespace {

struct BladeChoice {
  const DeviceArray& devices;
  bool Present(BLADE_TYPE b) const { return devices.GetIndexforBlade(b) != -1; }
  // The first of the two that is present.
  BLADE_TYPE First(BLADE_TYPE a, BLADE_TYPE b) const {
    if (Present(a)) return a;
    if (Present(b)) return b;
    return BLADE_NONE;
  }
};

}  // namespace

// A point goes to the punch if there is one. Otherwise a tangential blade serves second-cut points
// only, so a first-cut point needs the rolling blade and gets none without it.
BLADE_TYPE Plotter::GetEPointBlade(unsigned type) {
  const BladeChoice c{m_Devices};
  if (!m_S.pointEnable) return BLADE_NONE;
  if (c.Present(BLADE_PUNCH)) return BLADE_PUNCH;
  if (type == PLOT_TYPE_CUT2 && c.Present(BLADE_TANGENTIAL) && m_S.cut2Enable) return BLADE_TANGENTIAL;
  if (c.Present(BLADE_ROLLING) && m_S.cut1Enable) return BLADE_ROLLING;
  return BLADE_NONE;
}

BLADE_TYPE Plotter::GetELineBlade(unsigned type) {
  const BladeChoice c{m_Devices};
  // The enable flag belongs to the cut type, not to the blade finally used: a first cut that falls
  // back to the tangential blade still depends on cut1Enable.
  if (type == PLOT_TYPE_CUT1) return m_S.cut1Enable ? c.First(BLADE_ROLLING, BLADE_TANGENTIAL) : BLADE_NONE;
  return m_S.cut2Enable ? c.First(BLADE_TANGENTIAL, BLADE_ROLLING) : BLADE_NONE;
}

namespace {

// The curves' common rule once the small-radius test is done.
BLADE_TYPE CurveBlade(const BladeChoice& c, unsigned type, const PlotterSettings& s) {
  // The preference turns round with the cut type: tangential first for the second cut, rolling
  // first for the rest.
  if (type == PLOT_TYPE_CUT2) return s.cut2Enable ? c.First(BLADE_TANGENTIAL, BLADE_ROLLING) : BLADE_NONE;
  return s.cut1Enable ? c.First(BLADE_ROLLING, BLADE_TANGENTIAL) : BLADE_NONE;
}

}  // namespace

BLADE_TYPE Plotter::GetEArcBlade(unsigned type, EArc& a) {
  // Strictly smaller: with tangRadius 0.5, an arc of radius 0.5 follows the common rule. The
  // small-radius choice comes before the enable flags are looked at.
  if (m_S.tangForSmallCurve && a.GetRadius() < m_S.tangRadius) return BLADE_TANGENTIAL;
  return CurveBlade(BladeChoice{m_Devices}, type, m_S);
}

BLADE_TYPE Plotter::GetEPolyBlade(unsigned type, EPoly& p) {
  if (m_S.tangForSmallCurve && p.GetCPoly().GetMinimumRadius() < m_S.tangRadius) return BLADE_TANGENTIAL;
  return CurveBlade(BladeChoice{m_Devices}, type, m_S);
}

BLADE_TYPE Plotter::GetEBezierBlade(unsigned type, EBezier& b) {
  if (m_S.tangForSmallCurve) {
    // The curve is turned into points just for this measurement, so the work is done only when the
    // small-curve rule is on.
    CPoly poly;
    b.GetPoly(poly, false);
    if (poly.GetMinimumRadius() < m_S.tangRadius) return BLADE_TANGENTIAL;
  }
  return CurveBlade(BladeChoice{m_Devices}, type, m_S);
}

BLADE_TYPE Plotter::GetEEllipseBlade(unsigned type, EEllipse& e) {
  if (m_S.tangForSmallCurve) {
    const double r1 = std::fabs(e.radius1), r2 = std::fabs(e.radius2);
    const double a = std::max(r1, r2), b = std::min(r1, r2);
    // Compares tangRadius with the distance from a focus to the nearer end of the long axis: radii
    // 5 and 3 give 5 - 4 = 1. Taking the larger radius as a keeps the root's argument from going
    // negative.
    if (m_S.tangRadius > a - std::sqrt(a * a - b * b)) return BLADE_TANGENTIAL;
  }
  return CurveBlade(BladeChoice{m_Devices}, type, m_S);
}

BLADE_TYPE Plotter::GetENotchBlade(ENotch* n) {
  const BladeChoice c{m_Devices};
  if (!m_S.notchEnable) return BLADE_NONE;
  if (c.Present(BLADE_NOTCH)) return BLADE_NOTCH;
  const int t = n->GetPlotType();
  if (m_S.mapType != MAP_DEVICE) {
    if (t == PLOT_TYPE_CUT2 && c.Present(BLADE_TANGENTIAL)) return BLADE_TANGENTIAL;
    return c.First(BLADE_ROLLING, BLADE_TANGENTIAL);
  }
  const int head = t == PLOT_TYPE_CUT1 ? 1 : t == PLOT_TYPE_CUT2 ? 2 : -1;
  const Device* d = m_Devices.GetAt(head);
  return d && IsCuttingBlade(d->m_nBladeIndex) ? d->m_nBladeIndex : BLADE_NONE;
}

// Notches

void Plotter::SortNotches(entity* e) {
  // Takes the notches out of the element's list, drops those off the element, and appends the rest
  // ordered by distance from the start, farthest first. Other dynamic entities keep their order
  // and end up ahead of the notches.
  CDynamicEntityList& dyn = e->GetDynEntList();
  std::vector<ENotch*> notches;
  for (POSITION p = dyn.GetHeadPosition(); p;) {
    // The position is kept before GetNextElement moves on, so that removing the entry leaves the
    // walk intact.
    const POSITION here = p;
    CDynamicEntity* d = dyn.GetNextElement(p);
    if (d && d->IsKindOf(RUNTIME_CLASS(ENotch))) {
      notches.push_back(static_cast<ENotch*>(d));
      dyn.RemoveAt(here);
    }
  }
  const double length = e->GetLength();
  std::vector<std::pair<double, ENotch*>> kept;
  for (ENotch* n : notches) {
    const double at = n->GetDistance();
    if (at < 0.0 || at > length) {
      delete n;  // off the element: neither plotted nor kept
      continue;
    }
    // Distances counted from the end are turned into distances from the start, so that both sorts
    // compare: 2 from the end of a length of 10 becomes 8.
    kept.emplace_back(n->IsFromEnd() ? length - at : at, n);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& k : kept) dyn.AddTail(k.second);
}

int Plotter::PlotNotches(entity* e) {
  CDynamicEntityList& dyn = e->GetDynEntList();
  if (dyn.IsEmpty()) return 0;
  SortNotches(e);
  auto usable = [this](int i, bool enabled) {
    const Device* d = m_Devices.GetAt(i);
    return enabled && d && IsCuttingBlade(d->m_nBladeIndex);
  };
  for (POSITION p = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); p;) {
    auto* n = static_cast<ENotch*>(dyn.GetNextOfKind(p, RUNTIME_CLASS(ENotch)));
    int device;
    if (n->GetPlotType() == PLOT_TYPE_PEN || m_S.mapType == MAP_PEN) {
      device = 0;
    } else if (m_S.mapType == MAP_DEVICE) {
      const int tool = m_Devices.GetIndexforBlade(BLADE_NOTCH);
      if (tool != -1)
        device = tool;
      else if (usable(1, m_S.cut1Enable))
        device = 1;
      else if (usable(2, m_S.cut2Enable))
        device = 2;
      else
        break;
    } else {
      const BLADE_TYPE blade = GetENotchBlade(n);
      if (blade == BLADE_NONE) break;
      device = m_Devices.GetIndexforBlade(blade);
      if (device == -1) break;
    }
    SelectDevice(device);
    const Device* d = m_Devices.GetAt(device);
    // The notch tool makes the shape in its own way; the pen and the cutting blades trace it as
    // lines. Head 0 traces lines whatever blade index it carries.
    const bool tool = device != 0 && d && d->m_nBladeIndex == BLADE_NOTCH;
    switch (n->GetShape()) {
      case ENotch::VEE: tool ? VNotchTool(n) : VNotchLines(n); break;
      case ENotch::SLIT:
      case ENotch::TEE: tool ? SNotchTool(n) : SNotchLines(n); break;
      case ENotch::CASTLE: tool ? CNotchTool(n) : CNotchLines(n); break;
      default: break;
    }
  }
  return 0;
}

// Kinds handled here for every dialect

int Plotter::PlotEPoly(EPoly& p) {
  const CPoly& pts = p.GetCPoly();
  const int n = pts.GetSize();
  // A curve goes out as a spline with 4 to 200 points; a shorter or longer one, like a polygon
  // that is no curve, goes segment by segment through PlotPoly.
  if (p.IsCurve() && n > 3 && n <= 200) return PlotSpline(pts);
  return PlotPoly(pts, false);
}

int Plotter::PlotEPoint(EPoint& p) {
  const unsigned t = p.GetPlotType() & kPlotTypeMask;
  // A cut-type point is drilled when its blade would be the punch; in the other cases it is drawn
  // as a cross.
  if (t != PLOT_TYPE_PEN && GetEPointBlade(t) == BLADE_PUNCH && m_S.mapType != MAP_PEN) return DrillHole(p.GetPosition());
  line along, across;
  p.MakeCross(along, across);
  // Near an edge the arms are cut short, so that the cross stays inside the frame and the
  // material: an arm from -0.15 to 0.35 starts at 0.
  if (m_S.framing) {
    for (point2d* q : {&along.start, &along.end, &across.start, &across.end}) {
      q->x = std::clamp(q->x, 0.0, GetFrameLength());
      q->y = std::clamp(q->y, 0.0, m_dMaterialWidth);
    }
  }
  ELine vertical(across.start, across.end);
  ELine horizontal(along.start, along.end);
  int result = PlotELine(vertical);
  if (result != 0) {
    ShowMessage("Error plotting point's vertical line.", MB_ICONERROR);
  } else {
    result = PlotELine(horizontal);
    if (result != 0) ShowMessage("Error plotting point's horizontal line.", MB_ICONERROR);
  }
  SetCurrentPos(horizontal.end);
  // The name is written only with the pen, a fifth of the text height above the point, and never
  // when everything is mapped to the pen.
  if (m_nCurDevice == 0 && m_S.mapType != MAP_PEN) {
    const double h = p.GetTextHight();
    const double rads = p.GetRads();
    EText label(p.GetPosition() + point2d(0.0, 0.2 * h), p.GetName(), h, rads, rads);
    PlotEText(label, false);
  }
  return result;
}

bool Plotter::LoadFont(std::vector<unsigned short>& font) {
  const ResourceData res = FindProgramResource("plotfont");
  // A resource too short for the 95 records would be read past its end.
  if (res.IsEmpty() || res.size < static_cast<std::size_t>(EText::FONT_BYTES)) {
    ShowMessage("No Font Resource", MB_ICONERROR);
    return false;
  }
  font.resize(EText::FONT_BYTES / 2);
  // The values are stored low byte first and put together by hand, so the host's byte order does
  // not matter.
  for (size_t i = 0; i < font.size(); ++i)
    font[i] = static_cast<unsigned short>(res.data[2 * i] | (res.data[2 * i + 1] << 8));
  return true;
}

const unsigned short* Plotter::FindPlotRezChar(const unsigned short* font, char c) {
  return EText::FindPlotRezChar(font, c);
}

int Plotter::PlotEText(EText& t, bool mirrored) {
  CString text = t.GetText();
  if (text.IsEmpty()) return 0;
  double width = t.GetWidth();
  if (text.CompareNoCase("<DATE>") == 0) {
    text = DateText();
    // The date has 15 characters where the placeholder has 6, so it is given four times the width.
    width *= 4.0;
  }
  Comment("Text String");
  std::vector<unsigned short> font;
  if (!LoadFont(font)) return -1;
  const GlyphFrame frame = FrameOf(t, width, text.GetLength());
  int cell = mirrored ? 7 : 0;
  CPoly poly;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    const unsigned short* glyph = FindPlotRezChar(font.data(), c);
    // A character without a glyph takes no cell: the next one drawn moves up into its place.
    if (!glyph) continue;
    PlaceGlyph(glyph, frame, cell, mirrored, poly);
    Comment(CString("Plot Char ") + c);
    const int result = PlotPoly(poly, true);
    if (result != 0) return result;
    // PlaceGlyph appends, so without this the next character would draw this one again.
    poly.SetEmpty();
    cell += 7;
  }
  return 0;
}

// Appends one character's points to poly, with cell counted in grid units, 7 to a character. A
// failed font load gives -1; a character without a glyph gives 0 and leaves poly as it was.
// PlotList::NextFrame tells the two apart.
int Plotter::ConvertTextToPoly(EText& t, bool mirrored, char c, CPoly& poly, int cell) {
  std::vector<unsigned short> font;
  if (!LoadFont(font)) return -1;
  const unsigned short* glyph = FindPlotRezChar(font.data(), c);
  if (!glyph) return 0;
  PlaceGlyph(glyph, FrameOf(t, t.GetWidth(), t.GetText().GetLength()), cell, mirrored, poly);
  return 0;
}

point2d Plotter::GetTabPoint(const point2d& a, const point2d& b) {
  // The sign decides the direction: zero or more moves the end past a, away from b, and a negative
  // value pulls it in. With -0.5 on a segment 0.6 long the limit is 0.3 - 0.01 = 0.29, and on one
  // 0.01 long it is 0.
  const double v = GetOverUnderCutVal();
  if (v >= 0.0) return a.PointAtDistance(b, -v);
  // Shortened by at most half the segment less 0.01, and never turned into a
  // lengthening on a segment shorter than 0.02.
  const double d = std::max(0.0, std::min(-v, a.DistanceTo(b) / 2.0 - 0.01));
  return a.PointAtDistance(b, d);
}

int Plotter::PlotLineAsNotch(ELine*) { return 0; }
int Plotter::PlotPolyAsNotch(CPoly&) { return 0; }
