/*
 * Implements the straight pattern element: two end points from the geometry base line, joined to
 * the drawing, saving and editing behaviour of entity. A seam allowance lives in a separate
 * SeamLine that the element allocates for itself. Edits to the ends only mark that outline stale
 * through InvalidateSeam, and ShowSeam brings it up to date before drawing. The hit code chooses
 * what Move acts on, one end or the whole line. The same code also serves symmetry and measuring
 * lines, which branch off by type code when shown, measured or hit.
 */
#include "entities/eline.h"

#include <cmath>
#include <string>

#include "entities/earc.h"
#include "entities/dxfrecord.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/seam.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/dc.h"
#include "platform/file.h"

IMPLEMENT_SERIAL(ELine, CObject, 0)

namespace {

// A line's outline is never closed.
constexpr unsigned short OPEN_SEAM_FLAGS = static_cast<unsigned short>(~seam::SEAM_CLOSED);

}  // namespace

ELine::ELine() { m_nEntType = TYPE_LINE; }

ELine::ELine(point2d const& a, point2d const& b) : line(a, b) { m_nEntType = TYPE_LINE; }

ELine::ELine(line const& l) : line(l) { m_nEntType = TYPE_LINE; }

// An outline is bound to its owner, so the copy builds its own SeamLine from the source's instead
// of sharing the pointer.
ELine::ELine(const ELine& other) : entity(other), line(other) {
  m_nEntType = other.m_nEntType;
  if (m_bSeam && other.m_pSeam) m_pSeam = new SeamLine(this, *other.GetSeamLine());
  // The base copy already dropped the flag of a source without an outline.
}

ELine& ELine::operator=(const ELine& other) {
  if (this == &other) return *this;
  line::operator=(other);
  m_nEntType = other.m_nEntType;
  entity::operator=(other);
  // The target starts with no end grabbed, so the next Move shifts it whole.
  m_nHitCode = -1;
  if (m_bSeam && other.m_pSeam)
    m_pSeam = new SeamLine(this, *other.GetSeamLine());
  else
    m_bSeam = false;
  return *this;
}

ELine::~ELine() = default;

SeamLine* ELine::GetSeamLine() const { return static_cast<SeamLine*>(m_pSeam); }

void ELine::InvalidateSeam() {
  if (m_pSeam) m_pSeam->Invalidate();
}

void ELine::Serialize(CArchive& ar) {
  ESerialize(ar, 1);
  if (ar.IsStoring()) {
    ar << start.x << start.y << end.x << end.y;
  } else {
    ar >> start.x >> start.y >> end.x >> end.y;
    // The outline is rebuilt from the width and flags read with the element. The closed bit is
    // masked off because a line's outline has two open ends.
    if (m_bSeam) {
      unsigned short flags = static_cast<unsigned short>(m_wSeamFlags & OPEN_SEAM_FLAGS);
      double width = m_dSeamWidth;
      CreateSeam(width, flags);
    } else if (m_pSeam) {
      DestroySeam();
    }
  }
}

// Splits the line at p, which must lie within 0.00001 of it. This element keeps start to p and the
// new one in out runs from p to the old end. The clone has to be taken before SetEndPt, or the far
// end would be lost. On false, out is left untouched.
bool ELine::BreakAtPoint(point2d const& p, entity*& out) {
  if (DistanceTo(p) > 0.00001) return false;
  out = Clone();
  out->SetStartPt(p);
  SetEndPt(p);
  return true;
}

entity* ELine::Clone() const { return new ELine(*this); }

void ELine::CreateSeam(double const& width, unsigned short flags) {
  // Replacing an outline frees the old one; the width is kept with the element too so
  // the flag word copied from it (SetFlagWord) carries the real width.
  double w = width;
  // width is a reference and may point into the outline freed here, hence the copy taken first.
  delete m_pSeam;
  m_pSeam = nullptr;
  m_bSeam = true;
  m_dSeamWidth = w;
  m_wSeamFlags = flags;
  m_pSeam = new SeamLine(this, w, flags);
  if (m_nPlotType == 1) SetPlotType(2, false);
}

entity* ELine::CreateSeamEntity() const {
  const SeamLine* s = GetSeamLine();
  if (!s) return nullptr;
  ELine* e = new ELine(s->start, s->end);
  // The flag word brings the seam flag along, so it must be copied before the flag is cleared: the
  // new line has no outline of its own.
  e->SetFlagWord(*this);
  e->m_bSeam = false;
  e->SetPlotType(1, false);
  return e;
}

double ELine::DistanceTo(point2d const& p) const { return SegDist(p, nullptr); }

// Cuts the line at the vertical x: out1 receives what lies left of it, out2 what lies right. The
// return value is 0 on all paths, so the result is read from the out pointers.
int ELine::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  if (entity::Divide(out1, out2, out3, x) == 0) return 0;
  out1 = out2 = out3 = nullptr;
  const double x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y;
  // The extent tested above includes the seam, which can straddle the cut while the
  // line itself does not reach it: then the line goes whole to its own side.
  if (!((x1 < x && x < x2) || (x2 < x && x < x1))) {
    // A line that only touches the cut goes whole to one side: from x 2 to 5, a cut at 5 gives
    // out1 and a cut at 2 gives out2. A vertical line lying on the cut goes to out1.
    if (std::fmax(x1, x2) <= x)
      out1 = Clone();
    else
      out2 = Clone();
    return 0;
  }
  // The strict test above has ruled out x1 == x2, so the division is sound. For (0,0) to (4,2) cut
  // at 1, y is 1/4 * 2 = 0.5.
  point2d cut(x, (x - x1) / (x2 - x1) * (y2 - y1) + y1);
  ELine* first = new ELine(start, cut);
  ELine* second = new ELine(cut, end);
  for (ELine* piece : {first, second}) {
    piece->SetFlagWord(*this);
    // A piece that keeps the seam flag needs an outline of its own.
    if (piece->m_bSeam) {
      double w = m_pSeam ? m_pSeam->GetWidth() : m_dSeamWidth;
      unsigned short flags = m_pSeam ? m_pSeam->GetFlags() : m_wSeamFlags;
      flags = static_cast<unsigned short>(flags & OPEN_SEAM_FLAGS);
      if (w != 0.0) {
        piece->CreateSeam(w, flags);
        // CreateSeam raises plot type 1 to 2, so the original type is put back afterwards.
        piece->m_nPlotType = m_nPlotType;  // the piece keeps this line's flag word
      } else
        piece->m_bSeam = false;
    }
  }
  // The attached elements follow their place along the line: the first piece takes
  // them all and hands those beyond the cut on to the second.
  first->m_DynEntList.CloneFrom(m_DynEntList, first);
  first->m_DynEntList.Divide(second);
  // The first piece holds the start. When the line runs from right to left, as from x 4 to 0 cut
  // at 1, that piece is the right-hand one and belongs in out2.
  if (x1 > x) {
    out2 = first;
    out1 = second;
  } else {
    out1 = first;
    out2 = second;
  }
  return 0;
}

int ELine::ExtendTo(point2d const* p, int mode) { return line::ExtendTo(p, mode); }

// Spreads count buttons evenly between first from the start and last from the end. With length 10,
// both margins 1 and five buttons, the step is 8 / 4 = 2, giving 1, 3, 5, 7 and 9. A single button
// uses first if positive, otherwise last, otherwise the middle.
void ELine::GetButtonPlacement(int count, int index, point2d& pos, angle& dir, double first,
                               double last) const {
  const double len = Length();
  double s;
  if (count >= 2)
    s = first + index * (len - first - last) / (count - 1);
  else if (first > 0)
    s = first;
  else if (last > 0)
    s = len - last;
  else
    s = len / 2;
  // A line without length has no fraction to place at: its start stands for it.
  pos = len != 0.0 ? line::PointAtFrac(s / len) : start;
  dir = angle(end - start, 0);
}

void ELine::GetDistanceFromStart(point2d const& p, double& out) const {
  out = start.DistanceTo(p);
}

void ELine::GetEndLine(line& out) { out = static_cast<const line&>(*this); }

void ELine::GetStartLine(line& out) { out = static_cast<const line&>(*this); }

char ELine::GetNativeData(CString& out) const {
  // The %g format keeps six significant digits, so 1234.5678 is written as 1234.57.
  out = cformat::Format("A (%g,%g) (%g,%g) 0 0", start.x, start.y, end.x, end.y);
  return 'L';
}

void ELine::GetNotchPlacement(double const& dist, bool fromEnd, bool reversed, point2d& pos,
                              point2d& normal) const {
  const double len = Length();
  const double s = fromEnd ? len - dist : dist;
  if (len == 0.0) {
    // No direction to measure along or to turn a normal from.
    pos = start;
    normal = point2d(1.0, 0.0);
    return;
  }
  pos = line::PointAtFrac(s / len);
  point2d v = reversed ? (start - end) / len : (end - start) / len;
  // This is the direction turned a quarter clockwise with y up: for (0,0) to (10,0) the normal is
  // (0,-1), or (0,1) when reversed.
  normal = point2d(v.y, -v.x);
  if (m_bShowSeam && m_bSeam && m_pSeam) {
    const double w = m_pSeam->GetWidth();
    // The sign follows reversed, so the notch moves to the same side of the line in both cases;
    // only the returned normal changes direction.
    pos = reversed ? pos - normal * w : pos + normal * w;
  }
}

// Drops a perpendicular onto this line from the point next to the one grabbed on other, and
// appends its foot to out if it falls within the line's extent. Nothing is added for other element
// types or for curves of more than three points.
void ELine::GetPerpPts(entity* other, CPoly* out) {
  if (!other || !out) return;
  const unsigned type = other->GetEntType();
  if (type != 3 && type != 5) return;
  if (type == 5 && other->IsCurve() && other->GetSize() > 3) return;
  const int hit = other->GetHitCode();
  // Takes the neighbour before the grabbed point, or point 1 when point 0 is grabbed. A hit code
  // of -1 gives -2, which the range check below rejects.
  const int k = hit == 0 ? 1 : hit - 1;
  CPoly poly;
  other->GetPoly(poly, false);
  if (k < 0 || k >= poly.GetSize()) return;
  const point2d p = poly[k];
  const double x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y;
  point2d f;
  if (x1 == x2) {
    f = point2d(x1, p.y);
  } else {
    const double m = (y1 - y2) / (x1 - x2);
    if (m == 0.0) {
      f = point2d(p.x, y1);
    } else {
      // Solves the line of slope m together with the perpendicular of slope -1/m through p. For
      // (0,0) to (4,4) and p (0,2), x is 2 / 2 = 1 and y is 1. A zero slope is handled above
      // because of the division by m.
      f.x = (x1 * m + p.x / m + p.y - y1) / (m + 1 / m);
      f.y = m * (f.x - x1) + y1;
    }
  }
  if (f.x >= std::fmin(x1, x2) && f.x <= std::fmax(x1, x2) && f.y >= std::fmin(y1, y2) &&
      f.y <= std::fmax(y1, y2))
    out->Add(f);
}

// Adds short lines closing the gap between the line's ends and its outline, at whichever end the
// outline does not report as joined. They run start to outline, then outline to end.
void ELine::GetSeamInterconnects(CEntityList& list) {
  if (!m_pSeam) return;
  if (!m_pSeam->GetMet()) {
    ELine* l = new ELine(start, m_pSeam->StartPt());
    l->SetPlotType(1, false);
    list.AddTail(l);
  }
  if (!m_pSeam->GetConnects()) {
    ELine* l = new ELine(m_pSeam->EndPt(), end);
    l->SetPlotType(1, false);
    list.AddTail(l);
  }
}

void ELine::GetPoly(CPoly& poly, bool) const {
  poly.SetSize(0);
  poly.Add(start);
  poly.Add(end);
}

point2d ELine::GetSnapPt(int index) {
  if (index == 0) return start;
  if (index == 1) return end;
  return Center();
}

unsigned ELine::GetSnapPtType(int index) const {
  // The codes pair with the indices of GetSnapPt: 4 for the start, 2 for the end, 8 for the
  // centre.
  if (index == 0) return 4;
  if (index == 1) return 2;
  return 8;
}

void ELine::HFlip(double const& y, unsigned) {
  start.y = 2.0 * y - start.y;
  end.y = 2.0 * y - end.y;
  // Mirroring swaps the sides of the line. Exchanging the ends turns the normal of
  // GetNotchPlacement with it, so it still points to the same side of the piece.
  Reverse();
  m_DynEntList.Flip();
}

int ELine::HitHandle(tagPOINT point, tfm2d const& tfm) {
  if (m_nEntType == TYPE_SYMMETRY || !m_bSelected) return -1;
  const point2d ends[2] = {start, end};
  for (int i = 0; i < 2; ++i) {
    CPoint q = tfm.P2P(ends[i]);
    // PtInRect leaves out the right and bottom edges, so the target is 5 by 5 pixels around the
    // end. The start wins where both overlap, and the index returned matches the hit codes Move
    // uses.
    if (CRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3).PtInRect(point)) return i;
  }
  return -1;
}

int ELine::InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const {
  // With bit 8 both ends must be inside; otherwise the centre alone decides.
  if (flags & 8) return rect.PtInRect(tfm.P2P(start)) && rect.PtInRect(tfm.P2P(end)) ? 1 : 0;
  return rect.PtInRect(tfm.P2P(Center())) ? 1 : 0;
}

int ELine::Intersect(entity const* other, int mode, CPoly& out) const {
  // A Bezier element is met through its polygon.
  if (!other) return 0;
  // The cast goes down to the element class first and then to its geometry base. With two bases,
  // casting directly from entity would give a wrong address.
  if (other->IsKindOf(RUNTIME_CLASS(EArc)))
    return line::Intersect(static_cast<const arc*>(static_cast<const EArc*>(other)), mode,
                           out);
  if (other->IsKindOf(RUNTIME_CLASS(ELine)))
    return line::Intersect(static_cast<const line*>(static_cast<const ELine*>(other)), mode,
                           out);
  if (other->IsKindOf(RUNTIME_CLASS(EPoly))) {
    // A curve is met through its smoothed points once they are dense enough.
    const EPoly* p = static_cast<const EPoly*>(other);
    const CPoly& pts =
        p->IsCurve() && p->GetSmoothPts().GetSize() > 4 ? p->GetSmoothPts() : p->GetCPoly();
    return line::Intersect(&pts, mode, out);
  }
  // The class is looked up by name, so no Bezier header is needed; the lookup can come back null.
  const CRuntimeClass* bez = CRuntimeClass::FromName("EBezier");
  if (bez && other->IsKindOf(bez)) {
    CPoly poly;
    other->GetPoly(poly, false);
    return line::Intersect(&poly, mode, out);
  }
  return 0;
}

void ELine::MinMaxPts(point2d& min, point2d& max) const {
  if (m_nEntType == TYPE_SYMMETRY) {
    min = max = point2d(0.0, 0.0);
    return;
  }
  min = max = start;
  end.MinMaxPts(min, max);
  if (m_bSeam) {
    const SeamLine* s = GetSeamLine();
    if (s && s->IsValid()) {
      static_cast<const line*>(s)->TallyMinMaxPts(min, max);
    } else {
      // Without a valid outline the extent is estimated from a widened copy of the line, since
      // this const method does not rebuild the outline.
      line wide;
      Expand(wide, s ? s->GetWidth() : m_dSeamWidth, 1, 1);
      wide.TallyMinMaxPts(min, max);
    }
  }
  m_DynEntList.MinMaxPts(min, max, false);
}

// Moves the whole line when mode has 0x100 or no end is grabbed, otherwise just the grabbed end:
// code 0 is the start, 1 the end.
void ELine::Move(point2d& delta, unsigned mode) {
  if ((mode & 0x100) || m_nHitCode == -1) {
    *static_cast<line*>(this) += delta;
    if (SeamLine* s = GetSeamLine()) *static_cast<line*>(s) += delta;
  } else if (m_nHitCode == 0) {
    start += delta;
  } else if (m_nHitCode == 1) {
    end += delta;
  }
  InvalidateSeam();
}

entity* ELine::Offset(double const& d) const {
  ELine* e = new ELine(*this);
  point2d v = start - end;
  point2d u = v / v.DistanceToOrigin();
  // The angle runs from end to start. For (0,0) to (10,0) the shift is (0,-1) * d, so a positive d
  // moves toward the unreversed notch normal.
  angle a(u, 0);
  *static_cast<line*>(e) += point2d(-a.sine, a.cosine) * d;
  e->Reverse();
  e->DestroySeam();
  return e;
}

void ELine::Reverse() {
  point2d t = start;
  start = end;
  end = t;
  InvalidateSeam();
}

void ELine::Rotate(angle& a, unsigned) {
  // The centre is fixed before either end turns, as it would shift once start changed.
  const point2d c = Center();
  start.RotateAbout(c, a.cosine, a.sine);
  end.RotateAbout(c, a.cosine, a.sine);
  InvalidateSeam();
}

void ELine::SetEndPt(point2d const& p) {
  end = p;
  InvalidateSeam();
}

void ELine::SetStartPt(point2d const& p) {
  start = p;
  InvalidateSeam();
}

void ELine::ShowSeam(ColorDC& dc) {
  SeamLine* s = GetSeamLine();
  if (dc.GetFast() || !s) return;
  // Edits leave the outline stale, so it must be recomputed before its points are read.
  s->Validate();
  dc.SetColors(1, m_bRoundTrip, false, m_bSelected);
  dc.LineWithMirror(s->start, s->end);
  if (!s->GetMet()) dc.LineWithMirror(s->StartPt(), start);
  if (!s->GetConnects()) dc.LineWithMirror(end, s->EndPt());
}

void ELine::Show(ColorDC& dc, bool showControl) {
  entity::Show(dc, true);
  if (m_nEntType == TYPE_SYMMETRY || m_nEntType == TYPE_MEASURE) {
    CPen pen;
    if (m_nEntType == TYPE_SYMMETRY)
      pen.CreatePen(PS_DASHDOTDOT, 1, m_bSelected ? RGB(255, 255, 0) : RGB(165, 165, 0));
    else
      pen.CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    dc.Line(*this);
    // The pen dies here; the context must not keep it.
    if (old) dc.SelectObject(old);
    return;
  }
  dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, m_bSelected);
  dc.Line(*this);
  const bool fast = dc.GetFast();
  // In fast drawing the handles appear only while an end is grabbed; otherwise they follow the
  // selection.
  if (showControl && ((m_bSelected && !fast) || (fast && m_nHitCode >= 0))) {
    dc.ShowHandle(start);
    dc.ShowControl(end);
  }
  if (dc.mirrorTfm) {
    line m;
    dc.mirrorTfm->L2L(*this, m);
    dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, false);
    dc.Line(m);
  }
  if (m_bShowSeam && m_bSeam && showControl && !fast) ShowSeam(dc);
}

void ELine::ShowPrimitive(ColorDC& dc, tfm2d& tfm) const {
  line l;
  tfm.L2L(*this, l);
  dc.Line(l);
}

void ELine::WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool layered) const {
  const int color = dxfrec::Colour(m_nPlotType);
  // The turn point layer takes the two ends as an outline record; other cases write a LINE with 62
  // as colour, 10/20 as start and 11/21 as end.
  if (layered && layer == dxfrec::kTurnPoints) {
    CPoly ends;
    GetPoly(ends, false);
    return dxfrec::WriteOutline(file, tfm, ends, layer, layered, false, color);
  }
  line l;
  tfm.L2L(*this, l);
  std::string text = "  0\nLINE\n";
  text += dxfrec::LayerGroup(layer);
  text += cformat::Format(" 62\n%d\n 10\n%g\n 20\n%g\n 11\n%g\n 21\n%g\n", color, l.start.x,
                          l.start.y, l.end.x, l.end.y);
  file.WriteString(text.c_str());
}

void ELine::XForm(tfm2d& tfm, unsigned mode) {
  // The length must be read before the transform overwrites the ends, as the ratio for the
  // attached elements depends on it: 4 grown to 8 gives 2.
  const double before = Length();
  tfm.L2L(*this, *this);
  if (m_pSeam) {
    // With 0x100 the allowance scales along with the line; otherwise its width stays and only its
    // position is recomputed.
    if (mode & 0x100) {
      double w;
      tfm.D2D(m_pSeam->GetWidth(), w);
      m_pSeam->SetWidth(w);
    } else {
      m_pSeam->Invalidate();
    }
  }
  // A line without length has no ratio; its attached elements keep their scale.
  double ratio = before != 0.0 ? Length() / before : 1.0;
  m_DynEntList.XForm(tfm, ratio, mode);
}

// The result runs from low to high coordinates along x, or along y if vertical, whatever the
// line's direction was.
void ELine::FitInRect(point2d const& lo, point2d const& hi) {
  if (hi.CloseEnough(lo, 0.01)) return;
  angle a(start - end, 0);
  const double c = a.cosine, s = a.sine;
  const double x1 = start.x, y1 = start.y;
  point2d ns, ne;
  if (std::fabs(c) < 0.00001) {
    ns = point2d(x1, lo.y);
    ne = point2d(x1, hi.y);
  } else if (std::fabs(c) > 0.99999) {
    ns = point2d(lo.x, y1);
    ne = point2d(hi.x, y1);
  } else {
    const double m = s / c;
    ns = point2d(lo.x, y1 - (x1 - lo.x) * m);
    ne = point2d(hi.x, y1 + (hi.x - x1) * m);
    // Ends beyond the top or bottom slide back along the slope. For (1,1) to (2,3) in the box
    // (0,0) to (4,4), m is 2, the side points (0,-1) and (4,7) become (0.5,0) and (2.5,4).
    if (ne.y > hi.y) {
      ne.x -= (ne.y - hi.y) / m;
      ne.y = hi.y;
    } else if (ne.y < lo.y) {
      ne.x += (lo.y - ne.y) / m;
      ne.y = lo.y;
    }
    if (ns.y < lo.y) {
      ns.x += (lo.y - ns.y) / m;
      ns.y = lo.y;
    } else if (ns.y > hi.y) {
      ns.x -= (ns.y - hi.y) / m;
      ns.y = hi.y;
    }
  }
  // A sloping line that misses the box has both ends clipped to the same point, and is then left
  // as it was.
  if (ne.CloseEnough(ns, 0.01)) return;
  start = ns;
  end = ne;
  InvalidateSeam();
}

// The transform's element form lives with the element, so geometry needs no element header.
void tfm2d::P2P(ELine& l) const { P2P(static_cast<line&>(l)); }
