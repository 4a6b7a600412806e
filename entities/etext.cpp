/*
 * Handles a label as a rotated box whose position is the middle of its baseline. Height is set by
 * the user of the class, while width is derived: it is measured on construction, again at each
 * display with a valid device, and on demand when converting to strokes. GetRealExtents turns
 * position, width, height and rotation into four corners, from which the outline, the extents, the
 * display box and the DXF insertion point are taken. The defaults for new labels are shared static
 * fields, so ReadDefaults has to run before a default label can show the stored settings.
 */
#include "entities/dxfrecord.h"
#include "entities/etext.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "entities/fontoutline.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/pointarray.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/dc.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/settings.h"

IMPLEMENT_SERIAL(EText, CObject, 0)

double EText::DEF_HEIGHT = 0.3;
// Held in radians, while the stored setting is in degrees; ReadDefaults and SetDefaults convert.
double EText::DEF_ROTATION = 0.0;
char EText::DEF_STR[40] = "ABC";
const char* EText::INI_ENTRY = "Label";
double EText::MIN_HEIGHT = 0.15;
double EText::MAX_HEIGHT = 36.0;

namespace {

constexpr const char* kDefaultsSection = "Defaults";
// Degrees to radians as the label defaults have always converted them.
constexpr double kDegToRad = 0.017453292519944003;
// A DXF text height is the height of the whole character cell.
constexpr double kDxfHeightFactor = 0.7518796992481203;

void WriteToStderr(const char* text, UINT) { std::fprintf(stderr, "%s\n", text); }

// A null text becomes an empty one. strncpy writes no terminator when the text fills the field, so
// the last byte is set by hand.
void CopyDefaultText(const char* text) {
  std::strncpy(EText::DEF_STR, text ? text : "", sizeof EText::DEF_STR - 1);
  EText::DEF_STR[sizeof EText::DEF_STR - 1] = '\0';
}

}  // namespace

// A function pointer, so that messages can be sent elsewhere than to stderr.
EText::MessageFn EText::ShowMessage = &WriteToStderr;

EText::EText() : m_Text(DEF_STR), m_dHeight(DEF_HEIGHT) {
  m_nEntType = TYPE_TEXT;
  // Comes last, because measuring reads both the text and the height.
  CalcWidth();
}

EText::EText(point2d const& position, const char* text, double height, double rotation,
             double charAngle)
    : m_Text(text), m_Position(position), m_Rotation(rotation), m_CharAngle(charAngle),
      m_dHeight(height) {
  m_nEntType = TYPE_TEXT;
  CalcWidth();
}

// The width is copied with the rest, which spares a clone from opening a font to measure again.
EText::EText(const EText& other)
    : entity(other),
      m_Text(other.m_Text),
      m_Position(other.m_Position),
      m_Rotation(other.m_Rotation),
      m_CharAngle(other.m_CharAngle),
      m_dHeight(other.m_dHeight),
      m_dWidth(other.m_dWidth) {}

EText& EText::operator=(const EText& other) {
  if (this == &other) return *this;
  entity::operator=(other);
  // No handle is held on the copy, so Move shifts it instead of changing its height.
  SetHitCode(-1);
  m_Position = other.m_Position;
  m_Text = other.m_Text;
  m_Rotation = other.m_Rotation;
  m_CharAngle = other.m_CharAngle;
  m_dHeight = other.m_dHeight;
  m_dWidth = other.m_dWidth;
  return *this;
}

EText::~EText() = default;

void EText::Serialize(CArchive& ar) {
  ESerialize(ar, 1);
  // A text never carries a seam, whatever the header said.
  m_bSeam = false;
  if (ar.IsStoring()) {
    ar << m_Text;
    ar << m_Position.x << m_Position.y << m_dHeight << m_dWidth;
    // Each angle is stored whole, with its cosine and sine, so loading computes nothing. The order
    // of the values is the record format, and both branches must keep it.
    ar << m_Rotation.rads << m_Rotation.cosine << m_Rotation.sine;
    ar << m_CharAngle.rads << m_CharAngle.cosine << m_CharAngle.sine;
  } else {
    ar >> m_Text;
    ar >> m_Position.x >> m_Position.y >> m_dHeight >> m_dWidth;
    ar >> m_Rotation.rads >> m_Rotation.cosine >> m_Rotation.sine;
    ar >> m_CharAngle.rads >> m_CharAngle.cosine >> m_CharAngle.sine;
  }
}

bool EText::BreakAtPoint(point2d const&, entity*&) { return false; }

entity* EText::Clone() const { return new EText(*this); }

double EText::DistanceTo(point2d const& p) const {
  point2d q = p;
  // Turning the point back by the text's rotation allows a plain box test. For a text at the
  // origin, 4 wide, 1 high and turned 90 degrees, the point (-0.5,1) becomes (1,0.5), which is
  // inside, so the distance is 0.
  q.RotateAbout(m_Position, m_Rotation.cosine, -m_Rotation.sine);
  const point2d d = q - m_Position;
  if (d.x >= -m_dWidth / 2 && d.x <= m_dWidth / 2 && d.y >= 0.0 && d.y <= m_dHeight) return 0.0;
  // Outside the box the distance runs to the position, not to the nearest edge: 3 units along the
  // baseline of a text 4 wide gives 3.
  return p.DistanceTo(m_Position);
}

int EText::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  if (entity::Divide(out1, out2, out3, x) == 0) return 0;
  // A text is never split: it goes whole to the side of its position.
  out1 = out2 = out3 = nullptr;
  // A position exactly on x goes to the first side: with x = 10, a text at 10 lands in out1 and
  // one at 12 in out2.
  if (m_Position.x > x)
    out2 = Clone();
  else
    out1 = Clone();
  return 0;
}

int EText::ExtendTo(point2d const*, int) { return 0; }

point2d EText::GetCenterPt() { return m_Position.Center(GetTopPoint()); }

void EText::GetEndLine(line&) {}

void EText::GetStartLine(line&) {}

point2d EText::GetEndPt() {
  point2d p = m_Position + point2d(m_dWidth / 2, 0.0);
  return p.RotateAbout(m_Position, m_Rotation.cosine, m_Rotation.sine);
}

point2d EText::GetStartPt() {
  point2d p = m_Position + point2d(-m_dWidth / 2, 0.0);
  return p.RotateAbout(m_Position, m_Rotation.cosine, m_Rotation.sine);
}

point2d EText::GetTopPoint() const {
  point2d p = m_Position + point2d(0.0, m_dHeight);
  return p.RotateAbout(m_Position, m_Rotation.cosine, m_Rotation.sine);
}

char EText::GetNativeData(CString& out) const {
  const point2d c = m_Position.Center(GetTopPoint());
  // The length goes ahead of the text because the text may itself contain blanks and brackets. The
  // point written is the centre of the box, not the baseline position.
  std::string s = cformat::Format("B %d ", m_Text.GetLength());
  s += m_Text.str();
  s += cformat::Format(" (%g,%g) %g %g %g %g 0 0 0", c.x, c.y, m_dHeight, m_dWidth,
                       m_Rotation.GetDegrees(), m_CharAngle.GetDegrees());
  out = CString(std::move(s));
  return 'T';
}

// Before rotation the order is lower left, lower right, upper right, upper left: at (10,5) with
// width 4 and height 1 that is (8,5), (12,5), (12,6), (8,6). WriteDXFOn depends on the lower left
// being first.
void EText::GetRealExtents(point2d corners[4]) const {
  const double h = m_dWidth / 2;
  corners[0] = m_Position + point2d(-h, 0.0);
  corners[1] = m_Position + point2d(h, 0.0);
  corners[2] = m_Position + point2d(h, m_dHeight);
  corners[3] = m_Position + point2d(-h, m_dHeight);
  for (int i = 0; i < 4; ++i) corners[i].RotateAbout(m_Position, m_Rotation.cosine, m_Rotation.sine);
}

void EText::GetPoly(CPoly& poly, bool) const {
  point2d c[4];
  GetRealExtents(c);
  poly.SetSize(0);
  for (const point2d& p : c) poly.Add(p);
  // The first corner is repeated so that the outline is closed.
  poly.Add(c[0]);
}

point2d EText::GetSnapPt(int index) {
  switch (index) {
    case 0: return m_Position;
    case 1: return GetStartPt();
    case 2: return GetEndPt();
    default: return GetTopPoint();
  }
}

unsigned EText::GetSnapPtType(int index) const {
  switch (index) {
    case 0: return 8;
    case 1: return 4;
    case 2: return 2;
    default: return 1;
  }
}

void EText::HFlip(double const& y, unsigned) {
  // Mirrors in the horizontal line at y: with y = 10, a position at 7 goes to 13.
  m_Position.y = 2.0 * y - m_Position.y;
  m_Rotation.Set(3.14159265359 - m_Rotation.rads);
  m_CharAngle.Set(3.14159265359 - m_CharAngle.rads);
  m_DynEntList.Reverse();
}

int EText::HitHandle(tagPOINT point, tfm2d const& tfm) {
  if (!m_bSelected) return -1;
  const CPoint q = tfm.P2P(m_Position);
  // PtInRect leaves out the right and bottom edges, so this is a square of 5 by 5 pixels centred
  // on the position.
  return CRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3).PtInRect(point) ? 0 : -1;
}

int EText::Intersect(entity const*, int, CPoly&) const { return 0; }

void EText::MinMaxPts(point2d& min, point2d& max) const {
  CPoly poly;
  GetPoly(poly, false);
  poly.MinMaxPts(min, max);
}

void EText::Move(point2d& delta, unsigned mode) {
  if (m_nHitCode == -1 || (mode & 0x100)) {
    m_Position += delta;
    return;
  }
  // The position handle is held: the drag, seen along the baseline, sets the height.
  // The width is measured again at the next display (a conversion before that
  // measures it for itself).
  point2d d = delta;
  // Turned back by the rotation, d.y is the part of the drag across the baseline. A text at 90
  // degrees dragged by (-1,0) gives (0,1) and grows one unit taller.
  d.Rotate(m_Rotation.cosine, -m_Rotation.sine);
  ResetWidth();
  // The limits also catch a drag past the baseline: 0.3 with a drag of -0.5 would be -0.2 and
  // becomes 0.15.
  m_dHeight = ClampDouble(m_dHeight + d.y, MIN_HEIGHT, MAX_HEIGHT);
}

point2d EText::PointAtFrac(double const&) { return m_Position; }

void EText::Reverse() {}

// The position is the pivot and stays; both angles turn by the same amount.
void EText::Rotate(angle& a, unsigned) {
  m_Rotation.Set(m_Rotation.rads + a.rads);
  m_CharAngle.Set(m_CharAngle.rads + a.rads);
}

void EText::SetClosed(bool) {}

void EText::SetEndPt(point2d const& p) { m_Position = p; }

void EText::SetStartPt(point2d const& p) { m_Position = p; }

void EText::ShowSeam(ColorDC&) {}

void EText::FitShow(ColorDC&, bool) {}

void EText::ShowPrimitive(ColorDC&, tfm2d&) const {}

void EText::Show(ColorDC& dc, bool full) {
  entity::Show(dc, true);
  // Without a device context there is nothing to measure with; the width stays.
  if (dc.IsDCValid()) m_dWidth = dc.TextWidth(m_Text, m_dHeight);
  dc.SetColors(static_cast<int>(m_nPlotType), m_bRoundTrip, m_bSeam, m_bSelected);
  tfm2d* tfm = dc.GetTfm();
  if (!tfm || !dc.IsDCValid()) return;
  CPoly box;
  // Built after the measuring above, so that the box fits the text as it is drawn now.
  GetPoly(box, false);
  CPointArray pts;
  tfm->P2P(box, pts);
  double deviceHeight;
  tfm->D2D(m_dHeight, deviceHeight);
  const bool fast = dc.GetFast();
  // While drawing fast, or when the letters would be too small in device units, the box stands in
  // for the text.
  if (fast || deviceHeight < dc.minTextHeight) {
    CPoint lo = pts[0], hi = pts[0];
    pts.MinMaxPts(lo, hi);
    CRect r(lo, hi);
    // A box flattened to a line would be an empty rectangle, so it gets one pixel before the
    // visibility test.
    if (r.Width() == 0) ++r.right;
    if (r.Height() == 0) ++r.bottom;
    if (dc.RectVisible(r)) dc.Polyline(pts.GetData(), pts.GetSize());
  } else {
    dc.SetTextAlign(TA_LEFT);
    CDC* device = dc.GetDC();
    const bool printing = device->IsPrinting();
    COLORREF old = 0;
    // Printed text is black whatever its plot type; the old colour is put back afterwards for
    // later drawing.
    if (printing) old = device->SetTextColor(RGB(0, 0, 0));
    dc.TextOutA(pts.GetData(), m_Text, m_dHeight, 0.0, m_Rotation.rads, m_CharAngle.rads);
    if (printing) device->SetTextColor(old);
  }
  if (m_bSelected && !fast && full) dc.ShowControl(m_Position);
}

void EText::WriteDXFOn(CStdioFile& file, tfm2d const& tfm, int layer, bool /*layered*/) const {
  point2d corners[4];
  GetRealExtents(corners);
  point2d lowerLeft;
  // A DXF TEXT is placed by its lower left point by default, so corner 0 is written and not the
  // mid-baseline position.
  tfm.P2P(corners[0], lowerLeft);
  const int color = dxfrec::Colour(m_nPlotType);
  std::string text = "  0\nTEXT\n  ";
  text += dxfrec::LayerGroup(layer);
  text += cformat::Format(" 62\n%d\n", color);
  text += cformat::Format(" 10\n%g\n", lowerLeft.x);
  text += cformat::Format(" 20\n%g\n", lowerLeft.y);
  // A height of 1.33 is written as 1.
  text += cformat::Format(" 40\n%g\n", m_dHeight * kDxfHeightFactor);
  text += cformat::Format(" 50\n%g\n", m_CharAngle.GetDegrees());
  text += " 1\n";
  text += dxfrec::ValueLine(m_Text.str());
  text += "\n";
  file.WriteString(text.c_str());
}

void EText::XForm(tfm2d& tfm, unsigned mode) {
  const double before = m_dWidth;
  tfm.P2P(m_Position, m_Position);
  // With mode 0 the text keeps its size and just its place and angles follow the transform, so the
  // ratio below is 1.
  if (mode) {
    tfm.D2D(m_dHeight, m_dHeight);
    tfm.D2D(m_dWidth, m_dWidth);
  }
  tfm.A2A(m_Rotation, m_Rotation);
  tfm.A2A(m_CharAngle, m_CharAngle);
  // A text not yet measured has no ratio; its attached elements keep their scale.
  double ratio = before != 0.0 ? m_dWidth / before : 1.0;
  m_DynEntList.XForm(tfm, ratio, mode);
}

void EText::SetHeight(double h) {
  // Width follows height in proportion: 2 wide at height 0.5 becomes 3 wide at 0.75. From a height
  // of zero there is no proportion, and the width stays.
  if (m_dHeight != 0.0) m_dWidth *= h / m_dHeight;
  m_dHeight = h;
}

double EText::MeasureWidth() const {
  std::unique_ptr<CFont> font = entity::CreateDspFont(19, 0, 0, 0);
  FontOutline outline(font->GetInfo());
  // With no font installed at all, half an em per character stands in.
  const long cx = outline.IsOpen() ? outline.TextExtent(m_Text) : m_Text.GetLength() * 19L / 2;
  // An extent of 36 at height 0.5 gives a width of 1.
  return m_dHeight * cx / 18.0;
}

void EText::CalcWidth() { m_dWidth = MeasureWidth(); }

const unsigned short* EText::FindPlotRezChar(const unsigned short* font, char c) {
  // Read as signed on every platform, so bytes from 0x80 up are negative in the range test. Null
  // means that the font has no such character.
  const signed char code = static_cast<signed char>(c);
  if (!font || code < FONT_FIRST || code > FONT_LAST) return nullptr;
  return font + (code - FONT_FIRST) * GLYPH_WORDS;
}

// Appends the points of one character to poly without clearing it; cell is its offset in glyph
// steps. An empty text or an unknown character adds nothing and still returns 0, while -1 means
// that the font could not be loaded.
int EText::ConvertTextToPoly(char c, CPoly& poly, int cell) const {
  if (m_Text.IsEmpty()) return 0;
  const ResourceData res = FindProgramResource("plotfont");
  // A resource too short for the 95 records would be read past its end.
  if (res.IsEmpty() || res.size < static_cast<std::size_t>(FONT_BYTES)) {
    ShowMessage("No Font Resource", MB_ICONERROR);
    return -1;
  }
  std::array<unsigned short, FONT_BYTES / 2> font;
  // Joins the bytes low one first, whatever the byte order of the machine: 0x34, 0x12 gives
  // 0x1234.
  for (size_t i = 0; i < font.size(); ++i)
    font[i] = static_cast<unsigned short>(res.data[2 * i] | (res.data[2 * i + 1] << 8));
  const unsigned short* glyph = FindPlotRezChar(font.data(), c);
  if (!glyph) return 0;
  const int n = m_Text.GetLength();
  // A width not measured yet would put every glyph on one vertical line.
  const double width = m_dWidth != 0.0 ? m_dWidth : MeasureWidth();
  // Seven steps per character fill the width. Four characters 2.8 wide give steps of 0.1, so gx =
  // 3 in cell 14 lies at 1.7, which is 0.3 right of the position once half the width is taken off.
  const double xs = width / (7.0 * n);
  const double ys = m_dHeight / 9.0;
  const double half = width / 2.0;
  for (int i = 0; i < GLYPH_PAIRS; ++i) {
    const unsigned gx = glyph[2 * i];
    const unsigned gy = glyph[2 * i + 1];
    // Tested before the point is made, or the mark would be taken for a coordinate; the loop bound
    // ends a glyph that has no mark.
    if (gx == END_MARK) break;
    // The sum is unsigned, so gx + cell must not fall below zero.
    point2d p((gx + cell) * xs + m_Position.x - half, gy * ys + m_Position.y);
    p.RotateAbout(m_Position, m_Rotation.cosine, m_Rotation.sine);
    poly.Add(p);
  }
  return 0;
}

void EText::ReadDefaults() {
  // The current values serve as fallback, so a missing entry leaves the defaults as they are,
  // apart from rounding.
  const std::string fallback =
      cformat::Format("%g,%.7f,%s", DEF_HEIGHT, DEF_ROTATION * RAD_TO_DEG, DEF_STR);
  const CString value = GetProfileString(kDefaultsSection, INI_ENTRY, fallback.c_str());
  DEF_HEIGHT = cformat::Atof(value);
  // Just the first two commas separate fields: "0.5,90,A,B" gives height 0.5, 90 degrees and the
  // text "A,B". If a comma is missing, the fields after it keep their values.
  const int first = value.Find(',');
  if (first < 0) return;
  DEF_ROTATION = cformat::Atof(value.Mid(first + 1)) * kDegToRad;
  const int second = value.Find(',', first + 1);
  if (second < 0) return;
  // At most the last 39 characters fit the field.
  const CString text = value.Mid(second + 1);
  const int keep = static_cast<int>(sizeof DEF_STR) - 1;
  CopyDefaultText(text.GetLength() > keep ? text.Right(keep) : text);
}

void EText::SetDefaults(double height, double degrees, const CString& text) {
  DEF_HEIGHT = height;
  DEF_ROTATION = degrees * kDegToRad;
  CopyDefaultText(text);
  // Must match what ReadDefaults splits, with the text last because it may contain commas.
  std::string value = cformat::Format("%g,%.7f,", height, degrees);
  value += text.str();
  WriteProfileString(kDefaultsSection, INI_ENTRY, value.c_str());
}

// The transform's element form lives with the element, so geometry needs no element header.
void tfm2d::P2P(EText& t) const {
  // Moves the position alone; size and angles stay, unlike in XForm.
  point2d p;
  P2P(t.GetPosition(), p);
  t.SetPosition(p);
}

// Cuts against the text's box, not its letters; a null text gives no points.
int CPoly::Intersect(const EText* t, int mode, CPoly& out) const {
  if (!t) return 0;
  CPoly outline;
  t->GetPoly(outline, false);
  return Intersect(&outline, mode, out);
}
