/*
 * Turns a string and a font description into line and Bezier elements and treats them as one text
 * element with a frame of handles. FontOutline supplies path points, which are mapped to inches
 * and split into elements in m_FontList. That list also owns the handles; m_Handles merely points
 * at them, so it must be rebuilt whenever the list is replaced. Transforms act on the list, and
 * m_dRotation records the turn so that framing and scaling can work on text laid flat.
 * SeparateLetters counts the elements per letter from the font again and deals out copies in list
 * order.
 */
#include "entities/efont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/fontoutline.h"
#include "geometry/bezier.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(EFont, CObject, 0)

namespace {

// These two must equal what Bezier elements and handles answer from GetEntType: joining, framing
// and copying pick elements out of the mixed list by them.
constexpr unsigned kTypeBezier = 6;
constexpr unsigned kTypeHandle = 15;

// Device units to inches through the inverse of a drawing transform, without the
// rounding to whole device units that would coarsen small text.
class DeviceToInch {
 public:
  // Works on its own copy of the transform, so the caller's is left alone and a temporary may be
  // passed.
  explicit DeviceToInch(tfm2d const& tfm) : tfm_(tfm) { tfm_.InvTfm(); }
  point2d operator()(point2d const& d) const {
    const double* m = tfm_.GetInverse();
    return point2d(m[0] * d.x + m[2] * d.y + m[4], m[1] * d.x + m[3] * d.y + m[5]);
  }

 private:
  tfm2d tfm_;
};

// A Bezier piece of a path as a two-node curve: V1 of the first node and V0 of the
// second point at the control points.
EBezier* MakeBezier(point2d const& from, point2d const& c1, point2d const& c2,
                    point2d const& to) {
  // The control vectors are relative to their own node. From (0,0) to (4,0) with control points
  // (1,2) and (3,2), V1 becomes (1,2) and V0 becomes (-1,2).
  CBezier curve;
  bezpoint a(from, bezpoint::SYMMETRIC);
  a.SetV1(c1 - from);
  bezpoint b(to, bezpoint::SYMMETRIC);
  b.SetV0(c2 - to);
  curve.Add(a);
  curve.Add(b);
  return new EBezier(curve);
}

// Walks path points [from, to) as the platform's path of a text: lines for the
// line-tos, Bezier curves for each three Bezier-tos, and a line back to the figure's
// start after the point that closes a figure (none when it is already there).
void PathElements(std::vector<PathPoint> const& path, size_t from, size_t to,
                  DeviceToInch const& map, std::vector<entity*>& out) {
  // The caller owns the elements put into out. A range has to begin with a move-to, or its first
  // line starts at the default point. Move (0,0), line (1,0), line (1,1) with the close flag gives
  // three lines, the last from (1,1) back to (0,0).
  point2d current, start;
  auto close = [&](point2d const& p) {
    if (p != start) out.push_back(new ELine(p, start));
    current = start;
  };
  for (size_t i = from; i < to;) {
    const BYTE type = path[i].type;
    const point2d p = map(path[i].pt);
    // The close flag is a bit added to the point's type, so it is masked off here and tested
    // separately.
    switch (type & ~PT_CLOSEFIGURE) {
      case PT_MOVETO:
        current = start = p;
        ++i;
        break;
      case PT_LINETO:
        out.push_back(new ELine(current, p));
        current = p;
        if (type & PT_CLOSEFIGURE) close(p);
        ++i;
        break;
      case PT_BEZIERTO: {
        // A curve takes three points; a range that ends in the middle of one ends the walk.
        if (i + 2 >= to) return;
        const point2d c2 = map(path[i + 1].pt);
        const point2d end = map(path[i + 2].pt);
        out.push_back(MakeBezier(current, p, c2, end));
        current = end;
        // The flag that closes a figure sits on the curve's last point, not on the one that
        // selected this case.
        if (path[i + 2].type & PT_CLOSEFIGURE) close(end);
        i += 3;
        break;
      }
      default:
        ++i;
        break;
    }
  }
}

// The number of elements the join leaves of the character's pieces, found by joining
// them as JoinBeziers would (at one inch to the em, a usual size of such text).
unsigned JoinedCount(std::vector<entity*>& pieces) {
  // Takes over the pieces: the vector comes back empty and the elements are destroyed here.
  // Positions are noted as the pieces are added, because JoinBezier is given list positions and
  // not elements.
  CEntityList list;
  CPtrArray nodes;
  for (entity* e : pieces) {
    list.AddTail(e);
    if (e->GetEntType() == kTypeBezier) nodes.Add(list.GetTailPosition());
  }
  pieces.clear();
  tfm2d unity;
  ColorDC dc(&unity);
  CEntityList removed;
  list.JoinBezier(dc, nodes, removed, 0);
  removed.DestroyAll();
  const unsigned n = static_cast<unsigned>(list.GetCount());
  list.DestroyAll();
  return n;
}

// Ends an overlong face name inside its array, so that it can be read as a C string.
void Terminate(LOGFONT& font) { font.lfFaceName[LF_FACESIZE - 1] = '\0'; }

}  // namespace

EFont::EFont() { m_nEntType = TYPE_FONT; }

EFont::EFont(CString text, double height, LOGFONT font, ColorDC* dc)
    : m_Text(std::move(text)), m_LogFont(font) {
  m_nEntType = TYPE_FONT;
  // The order matters: the outlines need the terminated font, the handles need the outlines, and
  // SetHight measures between handles. A text of blanks gets no handles, so its height reads 0 and
  // SetHight leaves it alone.
  Terminate(m_LogFont);
  // Without a view, one device unit is an inch, y upwards.
  tfm2d plain(0.0, 0.0, 0.0, 1.0, -1.0);
  tfm2d const& tfm = dc && dc->GetTfm() ? *dc->GetTfm() : plain;
  CreateFontEnt(dc ? dc->GetDC() : nullptr, tfm);
  CreateHandles();
  SetHight(height);
  m_dHScale = m_dVScale = 1.0;
  m_dReserved1 = m_dReserved2 = 0.0;
  m_nLastHit = -1;
}

// The rotation must be the one the outlines already have, since CreateHandles turns them back by
// it to fit the frame. SeparateLetters destroys its own list right after this call, so the element
// relies on the list's copy holding elements of its own.
EFont::EFont(CString text, LOGFONT font, CEntityList& outlines, double rotation, double hscale,
             double vscale)
    : m_Text(std::move(text)),
      m_FontList(outlines),
      m_LogFont(font),
      m_dRotation(rotation),
      m_dHScale(hscale),
      m_dVScale(vscale) {
  m_nEntType = TYPE_FONT;
  Terminate(m_LogFont);
  CreateHandles();
}

EFont::EFont(const EFont& other)
    : entity(other),
      m_Text(other.m_Text),
      m_FontList(other.m_FontList),
      m_LogFont(other.m_LogFont),
      m_bJoined(other.m_bJoined),
      m_dRotation(other.m_dRotation),
      m_dHScale(other.m_dHScale),
      m_dVScale(other.m_dVScale),
      m_dReserved1(other.m_dReserved1),
      m_dReserved2(other.m_dReserved2) {
  // The source's handle pointers lead into the source's list, so they are looked up afresh in the
  // copied one.
  RebuildHandles();
}

// The handles are elements of the list and go with it; m_Handles must not delete them again.
EFont::~EFont() { m_FontList.DestroyAll(); }

void EFont::CreateFontEnt(CDC* dc, tfm2d const& tfm) {
  FontOutline font(m_LogFont);
  std::vector<PathPoint> path;
  font.TextPath(m_Text, dc ? dc->GetTextAlign() : TA_LEFT | TA_TOP, path);
  std::vector<entity*> made;
  PathElements(path, 0, path.size(), DeviceToInch(tfm), made);
  // Appended in path order, which is the letter order SeparateLetters counts on.
  for (entity* e : made) m_FontList.AddTail(e);
}

void EFont::RebuildHandles() {
  m_Handles.RemoveAll();
  for (POSITION pos = m_FontList.GetHeadPosition(); pos;) {
    entity* e = m_FontList.GetNextEntity(pos);
    if (e && e->GetEntType() == kTypeHandle && e->IsKindOf(RUNTIME_CLASS(CHandle)))
      m_Handles.Add(static_cast<CHandle*>(e));
  }
}

// Archive.

void EFont::SerializeLogFont(CArchive& ar) {
  LOGFONT& f = m_LogFont;
  if (ar.IsStoring()) {
    ar << f.lfHeight << f.lfWidth << f.lfEscapement << f.lfOrientation << f.lfWeight;
    ar << f.lfItalic << f.lfUnderline << f.lfStrikeOut << f.lfCharSet << f.lfOutPrecision
       << f.lfClipPrecision << f.lfQuality << f.lfPitchAndFamily;
    ar << CString(std::string(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE)));
    return;
  }
  ar >> f.lfHeight >> f.lfWidth >> f.lfEscapement >> f.lfOrientation >> f.lfWeight;
  ar >> f.lfItalic >> f.lfUnderline >> f.lfStrikeOut >> f.lfCharSet >> f.lfOutPrecision >>
      f.lfClipPrecision >> f.lfQuality >> f.lfPitchAndFamily;
  CString face;
  ar >> face;
  // Clearing the array and copying at most LF_FACESIZE - 1 bytes keeps a terminator in place. With
  // LF_FACESIZE at 32, a stored name of 40 characters is cut to 31.
  std::memset(f.lfFaceName, 0, sizeof f.lfFaceName);
  std::memcpy(f.lfFaceName, face.c_str(),
              std::min<size_t>(static_cast<size_t>(face.GetLength()), LF_FACESIZE - 1));
}

void EFont::Serialize(CArchive& ar) {
  ESerialize(ar, 2);
  if (ar.IsStoring()) {
    m_FontList.Serialize(ar);
    SerializeLogFont(ar);
    ar << static_cast<int>(m_nEntType);
    ar << m_Text;
    ar << static_cast<int>(m_bJoined ? 1 : 0);
    ar << m_dRotation << m_dHScale << m_dVScale << m_dReserved1 << m_dReserved2;
    return;
  }
  // The pointers are dropped before the elements they lead to are destroyed. The reads below must
  // keep the order of the writes above.
  m_Handles.RemoveAll();
  m_FontList.DestroyAll();
  m_FontList.Serialize(ar);
  SerializeLogFont(ar);
  int type = 0;
  ar >> type;
  m_nEntType = static_cast<unsigned>(type);
  ar >> m_Text;
  int joined = 0;
  ar >> joined;
  m_bJoined = joined != 0 ? 1 : 0;
  ar >> m_dRotation >> m_dHScale >> m_dVScale >> m_dReserved1 >> m_dReserved2;
  RebuildHandles();
}

// Element operations.

entity* EFont::Clone() const { return new EFont(*this); }

double EFont::DistanceTo(point2d const& p) const {
  point2d lo, hi;
  MinMaxPts(lo, hi);
  // Inside the extent: on the text; outside: how far the extent is.
  const double dx = std::max({lo.x - p.x, 0.0, p.x - hi.x});
  // At most one of the two differences is positive on each axis. For an extent from (0,0) to (4,2)
  // and the point (7,6), dx is 3 and dy is 4, so the distance is 5.
  const double dy = std::max({lo.y - p.y, 0.0, p.y - hi.y});
  return std::sqrt(dx * dx + dy * dy);
}

point2d EFont::GetEndPt() {
  point2d lo, hi;
  MinMaxPts(lo, hi);
  return hi;
}

point2d EFont::GetStartPt() {
  point2d lo, hi;
  MinMaxPts(lo, hi);
  return lo;
}

char EFont::GetNativeData(CString& out) const {
  out.Empty();
  return 0;
}

void EFont::GetPoly(CPoly& poly, bool) const {
  // Adds to what poly already holds, in handle order, which is not a walk round the frame;
  // GetHandlesPoly empties it first.
  for (int i = 0; i < m_Handles.GetSize(); ++i) poly.Add(m_Handles[i]->GetHandlePt());
}

void EFont::HFlip(double const& y, unsigned mode) {
  for (POSITION pos = m_FontList.GetHeadPosition(); pos;)
    if (entity* e = m_FontList.GetNextEntity(pos)) e->HFlip(y, mode);
}

// The frame's handles are found by HandleHitTest instead, which takes a drawing point and a scale.
int EFont::HitHandle(tagPOINT, tfm2d const&) { return -1; }

void EFont::MinMaxPts(point2d& min, point2d& max) const {
  min = max = point2d(0.0, 0.0);
  m_FontList.MinMaxPts(min, max, false);
}

void EFont::Move(point2d& delta, unsigned) { m_FontList.Move(delta, 1, 0, 0); }

void EFont::Rotate(angle& a, unsigned mode) {
  // Turned as one figure about the middle of its extent; each piece turned about its
  // own middle would take the letters apart.
  point2d lo, hi;
  MinMaxPts(lo, hi);
  const point2d c = lo.Center(hi);
  // Shifts the middle to the origin, turns, and shifts back. XForm then adds the turn to
  // m_dRotation.
  tfm2d t(0.0, -c.x, -c.y, 1.0, 1.0);
  t.Rotate(a);
  t.Translate(c.x, c.y);
  XForm(t, mode);
}

void EFont::SetEndPt(point2d const& p) { m_FontList.Move(p - GetEndPt(), 1, 0, 0); }

void EFont::SetStartPt(point2d const& p) { m_FontList.Move(p - GetStartPt(), 1, 0, 0); }

void EFont::Show(ColorDC& dc, bool) {
  if (m_FontList.IsEmpty()) return;
  entity* first = m_FontList.GetHeadEntity();
  // The first piece stands for all of them: the list is walked only when its plot type differs
  // from the element's.
  if (first && first->GetPlotType() != m_nPlotType) {
    for (POSITION pos = m_FontList.GetHeadPosition(); pos;)
      if (entity* e = m_FontList.GetNextEntity(pos)) e->SetPlotType(m_nPlotType, false);
  }
  if (m_bSelected)
    m_FontList.SelectAll(dc, 0);
  else
    m_FontList.Deselect();
  m_FontList.ShowAll(dc, false);
}

void EFont::ShowPrimitive(ColorDC&, tfm2d&) const {}

void EFont::XForm(tfm2d& tfm, unsigned mode) {
  m_FontList.XForm(tfm, 1, mode);
  m_dRotation += tfm.GetTotalRads();
}

// Size, rotation and handles.

point2d EFont::GetHandlePt(unsigned type) const {
  for (int i = 0; i < m_Handles.GetSize(); ++i)
    if (m_Handles[i]->GetHandleType() == type) return m_Handles[i]->GetHandlePt();
  // A missing handle answers with the origin, so a frame without handles measures 0.
  return point2d(0.0, 0.0);
}

void EFont::SetHandlePt(unsigned type, point2d const& p) {
  // The frame stays round its text: the whole element moves.
  for (int i = 0; i < m_Handles.GetSize(); ++i)
    if (m_Handles[i]->GetHandleType() == type) {
      m_FontList.Move(p - m_Handles[i]->GetHandlePt(), 1, 0, 0);
      return;
    }
}

void EFont::GetHandlesPoly(CPoly& poly) const {
  poly.SetSize(0);
  GetPoly(poly, false);
}

double EFont::GetHight() const {
  if (m_FontList.IsEmpty()) return 0.0;
  // Measured between handles, which turn with the text. A text 3 wide and 1 high keeps height 1
  // after a quarter turn, though its extent is then 3 high.
  return GetHandlePt(TOP_MIDDLE).DistanceTo(GetHandlePt(BOTTOM_MIDDLE));
}

double EFont::GetWidth() const {
  if (m_FontList.IsEmpty()) return 0.0;
  return GetHandlePt(LEFT_MIDDLE).DistanceTo(GetHandlePt(RIGHT_MIDDLE));
}

double EFont::SetHorizontal() {
  const double r = m_dRotation;
  if (r == 0.0) return 0.0;
  // Turns about the origin, so the text also changes place; callers turn it back by the returned
  // angle or restore its corner.
  tfm2d t(-r, 0.0, 0.0, 1.0, 1.0);
  XForm(t, 0);
  // Set outright, because a remainder of the sum made by XForm would pass for a rotation in the
  // test above.
  m_dRotation = 0.0;
  return r;
}

void EFont::SetHight(double h) {
  const double current = GetHight();
  // Without a height there is nothing to scale from, and the division below would be by zero.
  if (current == 0.0) return;
  const double factor = h / current;
  const double r = SetHorizontal();
  // A height of 0.5 set to 2 gives a factor of 4. The scaling is about the origin, so the distance
  // from the origin grows by the same factor.
  tfm2d scale(0.0, 0.0, 0.0, factor, factor);
  XForm(scale, 0);
  if (r != 0.0) {
    tfm2d back(r, 0.0, 0.0, 1.0, 1.0);
    XForm(back, 0);
  }
}

void EFont::Scale(double sx, double sy) {
  m_dHScale *= sx;
  m_dVScale *= sy;
  // Taken before the text is laid flat, since the turns and the scaling about the origin all move
  // it.
  const point2d corner = GetStartPt();
  const double r = SetHorizontal();
  // Laid flat, sx acts along the text and sy across it; on turned text they would skew the
  // letters. A text 3 by 1 standing upright and scaled by 2 and 1 ends up 6 tall and 1 wide.
  tfm2d scale(0.0, 0.0, 0.0, sx, sy);
  XForm(scale, 0);
  if (r != 0.0) {
    tfm2d back(r, 0.0, 0.0, 1.0, 1.0);
    XForm(back, 0);
  }
  SetStartPt(corner);
}

void EFont::CreateHandles() {
  // A second frame would leave the first one behind in the list.
  for (POSITION pos = m_FontList.GetHeadPosition(); pos;) {
    // The next call moves pos on, while RemoveAt needs the place of this element.
    const POSITION here = pos;
    entity* e = m_FontList.GetNextEntity(pos);
    if (e && e->GetEntType() == kTypeHandle) {
      m_FontList.RemoveAt(here);
      delete e;
    }
  }
  m_Handles.RemoveAll();
  // Nothing to frame.
  if (m_FontList.IsEmpty()) return;
  // The extent lies parallel to the axes, so only flat text gets a frame that fits it closely.
  const double r = SetHorizontal();
  point2d lo, hi;
  m_FontList.MinMaxPts(lo, hi, false);
  const point2d mid = lo.Center(hi);
  const struct {
    unsigned type;
    double x, y;
  } places[8] = {{LEFT_BOTTOM, lo.x, lo.y},   {LEFT_TOP, lo.x, hi.y},
                 {LEFT_MIDDLE, lo.x, mid.y},  {RIGHT_TOP, hi.x, hi.y},
                 {RIGHT_BOTTOM, hi.x, lo.y},  {RIGHT_MIDDLE, hi.x, mid.y},
                 {TOP_MIDDLE, mid.x, hi.y},   {BOTTOM_MIDDLE, mid.x, lo.y}};
  for (const auto& p : places) {
    CHandle* h = new CHandle(p.x, p.y, p.type);
    m_FontList.AddTail(h);
    // In the list for ownership and transforms, in the array for lookup. Being in the list
    // already, the handles are turned back together with the letters below.
    m_Handles.Add(h);
  }
  if (r != 0.0) {
    tfm2d back(r, 0.0, 0.0, 1.0, 1.0);
    XForm(back, 0);
  }
}

void EFont::JoinBeziers(ColorDC* dc) {
  CPtrArray nodes;
  for (POSITION pos = m_FontList.GetHeadPosition(); pos;) {
    const POSITION here = pos;
    entity* e = m_FontList.GetNextEntity(pos);
    if (e && e->GetEntType() == kTypeBezier) nodes.Add(here);
  }
  tfm2d unity;
  ColorDC quiet(&unity);
  CEntityList removed;
  m_FontList.JoinBezier(dc ? *dc : quiet, nodes, removed, 0);
  removed.DestroyAll();
  // Tells SeparateLetters to count joined elements; unjoined counts would no longer match the
  // list.
  m_bJoined = 1;
}

void EFont::GetEntitiesPerLetter(const CString& text, const LOGFONT& font, CUIntArray& counts,
                                 bool joined) {
  FontOutline outline(font);
  std::vector<PathPoint> path;
  std::vector<size_t> starts;
  outline.TextPath(text, TA_LEFT | TA_BASELINE, path, &starts);
  // One inch to the em, y upwards.
  const double em = outline.EmHeight() > 0 ? outline.EmHeight() : 1.0;
  const DeviceToInch map(tfm2d(0.0, 0.0, 0.0, em, -em));
  // A closing entry gives the last letter an end as well. Starts 0, 5, 5 with 12 points become 0,
  // 5, 5, 12, so the second letter is empty and counts 0.
  starts.push_back(path.size());
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    std::vector<entity*> pieces;
    PathElements(path, starts[i], starts[i + 1], map, pieces);
    unsigned n = static_cast<unsigned>(pieces.size());
    if (joined) {
      // JoinedCount destroys the pieces itself; in the other case they are deleted here.
      n = JoinedCount(pieces);
    } else {
      for (entity* e : pieces) delete e;
    }
    counts.Add(n);
  }
}

void EFont::SeparateLetters(CArray<EFont*>& out) {
  CUIntArray counts;
  // The counts must come from the same font and the same joining state as the list. With counts 5,
  // 0, 4 the first letter takes five elements, the blank none and the third the next four.
  GetEntitiesPerLetter(m_Text, m_LogFont, counts, m_bJoined == 1);
  CEntityList queue;
  GetFontEnts(queue, false);
  for (int i = 0; i < m_Text.GetLength() && i < counts.GetSize(); ++i) {
    CEntityList taken;
    for (unsigned k = 0; k < counts[i] && !queue.IsEmpty(); ++k) taken.AddTail(queue.RemoveHead());
    // A blank has no outline to make an element of.
    if (taken.IsEmpty()) continue;
    EFont* letter =
        new EFont(CString(m_Text[i]), m_LogFont, taken, m_dRotation, m_dHScale, m_dVScale);
    letter->SetPlotType(m_nPlotType, false);
    // The new letters are handed to the caller, who has to delete them; this element stays as it
    // is.
    out.Add(letter);
    taken.DestroyAll();
  }
  queue.DestroyAll();
}

void EFont::GetFontEnts(CEntityList& out, bool withHandles) const {
  for (POSITION pos = m_FontList.GetHeadPosition(); pos;) {
    const entity* e = m_FontList.GetNextEntity(pos);
    if (!e || (!withHandles && e->GetEntType() == kTypeHandle)) continue;
    // Clones, which the caller has to destroy.
    out.AddTail(e->Clone());
  }
}

int EFont::HandleHitTest(point2d const& p, double scale) const {
  for (int i = 0; i < m_Handles.GetSize(); ++i)
    if (m_Handles[i]->HitTest(p, scale)) return static_cast<int>(m_Handles[i]->GetHandleType());
  return -1;
}

// A hook for setting the cursor; while it is null, SetHandleCursor still reports the hit.
EFont::CursorFn EFont::ShowCursor = nullptr;

bool EFont::SetHandleCursor(CView* view, CPoint& point, entity*, int, ColorDC* dc,
                            double scale) {
  // Reset first, so that a call without a view leaves no earlier hit behind.
  m_nLastHit = -1;
  if (!dc || !dc->GetTfm()) return false;
  const point2d p = dc->GetTfm()->P2P(point);
  m_nLastHit = HandleHitTest(p, scale);
  if (m_nLastHit < 0) return false;
  if (ShowCursor) ShowCursor(view, IDC_GROUP);
  return true;
}

int EFont::GetFontStyle() const {
  int style = 0;
  // Bit 1 is bold and bit 2 italic: weight 700 with italic set gives 3, weight 400 without it
  // gives 0.
  if (m_LogFont.lfWeight >= FW_BOLD) style |= 1;
  if (m_LogFont.lfItalic == 1) style |= 2;
  return style;
}

CString EFont::GetFontFaceName() const {
  return CString(std::string(m_LogFont.lfFaceName, strnlen(m_LogFont.lfFaceName, LF_FACESIZE)));
}
