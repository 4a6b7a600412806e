/*
 * Checks the text element that turns a string into line and curve elements plus eight handles.
 * Expected sizes come from outside the code under test: fontconfig names the font file, FreeType
 * measures its glyphs, and the result is scaled to the text height. The helpers walk an element
 * list and tell outlines from handles. The tests then cover the stored record, copies, scaling,
 * turning, splitting into letters, display and handle hits. A View supplies the drawing context,
 * and a FineCurves object must be alive while exact extents are compared.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "entities/ebezier.h"
#include "entities/efont.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "geometry/colordc.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/tests/testsupport.h"

namespace test_efont {
namespace {

using testsupport::Load;
using testsupport::Store;

// The height is negative by default, which in a LOGFONT asks for a character height rather than a
// cell height. The name is cut to leave room for its terminator.
LOGFONT Font(const char* face, LONG height = -100) {
  LOGFONT lf;
  lf.lfHeight = height;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// A view of 50 device units to the inch with y upwards, drawing text on its baseline.
struct View {
  // The order of the members matters: the context takes the transform's address, so the transform
  // is declared first.
  tfm2d tfm{0.0, 0.0, 0.0, 50.0, -50.0};
  ColorDC dc{&tfm};
  CRecordDC rec;
  View() {
    tfm.InvTfm();
    dc.PrepDC(nullptr, nullptr, &rec, false);
    rec.SetTextAlign(TA_BASELINE);
  }
  // The body runs before the members are destroyed, so the context lets go of the recorder while
  // that still exists.
  ~View() { dc.FinishDC(nullptr); }
};

// Curves flattened finely enough to show their true extent.
struct FineCurves {
  // The deviation is a global setting. Its old value is stored before the constructor body changes
  // it, and the destructor puts it back even when a failed assertion leaves the test early.
  double saved = CSplinePoly::CURV_DEV_CVT;
  FineCurves() { CSplinePoly::CURV_DEV_CVT = 1e-6; }
  ~FineCurves() { CSplinePoly::CURV_DEV_CVT = saved; }
};

struct Box {
  // Starts inside out, with the lows at the largest double and the highs at its negative, so the
  // first Add sets all four sides. An empty box has a negative height, which callers can test for.
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = -x0, y1 = -x0;
  void Add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  double Height() const { return y1 - y0; }
  double Width() const { return x1 - x0; }
};

// The file fontconfig gives for the family.
std::string MatchedFile(const char* family) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions have to run before the match, since they fill in the aliases and defaults
  // that the matcher compares.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcChar8* file = nullptr;
  std::string out;
  // The name belongs to the matched pattern, so it is copied before that pattern is destroyed.
  // With no match the result is an empty string.
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) out = reinterpret_cast<char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return out;
}

// The exact extent FreeType reports for the text's glyphs set by their advances, in
// the face's design units, y upwards from the baseline.
Box GlyphBounds(const std::string& file, const char* text) {
  Box b;
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return b;
  FT_Face face;
  if (FT_New_Face(lib, file.c_str(), 0, &face) == 0) {
    double pen = 0.0;
    for (const char* p = text; *p; ++p) {
      // Loading without scaling keeps the coordinates in design units, free of hinting and
      // rounding. A character that cannot be loaded is skipped together with its advance.
      if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_NO_SCALE) != 0) continue;
      FT_BBox bb;
      // A blank has no points and adds nothing to the box, but its advance below still moves the
      // pen. The FreeType call measures the curves themselves, not their control points, which may
      // lie further out.
      if (face->glyph->outline.n_points > 0 && FT_Outline_Get_BBox(&face->glyph->outline, &bb) == 0) {
        b.Add(pen + bb.xMin, bb.yMin);
        b.Add(pen + bb.xMax, bb.yMax);
      }
      pen += face->glyph->metrics.horiAdvance;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return b;
}

// The extent of the outline elements, handles left out.
Box OutlineBounds(const CEntityList& list) {
  Box b;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const entity* e = list.GetNextEntity(pos);
    // Type 15 marks a handle. Handles would widen the box beyond the glyphs.
    if (e->GetEntType() == 15) continue;
    point2d lo, hi;
    e->MinMaxPts(lo, hi);
    b.Add(lo.x, lo.y);
    b.Add(hi.x, hi.y);
  }
  return b;
}

// Keeps the list order, so a comparison checks the sequence of the handles as well as their
// number.
std::vector<unsigned> HandleTypes(const CEntityList& list) {
  std::vector<unsigned> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const entity* e = list.GetNextEntity(pos);
    if (const CHandle* h = dynamic_cast<const CHandle*>(e)) out.push_back(h->GetHandleType());
  }
  return out;
}

int Outlines(const CEntityList& list) {
  int n = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (list.GetNextEntity(pos)->GetEntType() != 15) ++n;
  return n;
}

template <typename T>
void Put(std::vector<BYTE>& v, T value) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&value);
  v.insert(v.end(), p, p + sizeof value);
}

void PutStr(std::vector<BYTE>& v, const std::string& s) {
  // The length goes in a single byte ahead of the characters, which suits the short strings used
  // here.
  Put<BYTE>(v, static_cast<BYTE>(s.size()));
  v.insert(v.end(), s.begin(), s.end());
}

// The order in which the handles stand in the list, given by their types. It is not ascending: 1
// comes before 0, and 7 before 6.
const std::vector<unsigned> kHandleOrder = {1, 0, 2, 3, 4, 5, 7, 6};

}  // namespace

TEST(EFont, OneWordBecomesOutlinesOfTheGlyphBounds) {
  FineCurves fine;
  View view;
  const std::string file = MatchedFile("DejaVu Sans");
  // Stops early if another font was matched, because the counts and bounds below hold for this
  // one.
  ASSERT_NE(file.find("DejaVuSans.ttf"), std::string::npos) << file;
  const Box want = GlyphBounds(file, "Quill");
  ASSERT_GT(want.Height(), 0.0);

  EFont f("Quill", 2.0, Font("DejaVu Sans"), &view.dc);
  EXPECT_EQ(f.GetEntType(), 14u);
  EXPECT_EQ(f.GetText(), "Quill");
  const CEntityList& list = f.GetFontList();
  int lines = 0, curves = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const entity* e = list.GetNextEntity(pos);
    if (e->IsKindOf(RUNTIME_CLASS(ELine))) ++lines;
    else if (e->IsKindOf(RUNTIME_CLASS(EBezier))) ++curves;
  }
  EXPECT_GT(lines, 4);
  EXPECT_GT(curves, 4);
  // Lines, curves and the eight handles account for the whole list, so no other kind of element
  // was added.
  EXPECT_EQ(lines + curves + 8, list.GetCount());
  EXPECT_EQ(HandleTypes(list), kHandleOrder);
  EXPECT_EQ(f.GetHandleCount(), 8);

  // The glyph extent brought to two inches high about the origin.
  const double k = 2.0 / want.Height();
  const Box got = OutlineBounds(list);
  const double tol = 1e-4;
  EXPECT_NEAR(got.x0, want.x0 * k, tol);
  EXPECT_NEAR(got.y0, want.y0 * k, tol);
  EXPECT_NEAR(got.x1, want.x1 * k, tol);
  EXPECT_NEAR(got.y1, want.y1 * k, tol);
  EXPECT_NEAR(f.GetHight(), 2.0, 1e-12);
  EXPECT_NEAR(f.GetWidth(), got.Width(), 1e-12);
  EXPECT_NEAR(f.GetLeftBottomPt().x, got.x0, 1e-12);
  EXPECT_NEAR(f.GetRightTopPt().y, got.y1, 1e-12);
  EXPECT_EQ(f.GetRotation(), 0.0);
  EXPECT_EQ(f.GetHScaleFactor(), 1.0);
  EXPECT_EQ(f.GetLastHitHandle(), -1);

  CUIntArray counts;
  EFont::GetEntitiesPerLetter("Quill", Font("DejaVu Sans"), counts, false);
  ASSERT_EQ(counts.GetSize(), 5);
  unsigned sum = 0;
  for (int i = 0; i < counts.GetSize(); ++i) sum += counts[i];
  // The static count must agree with what the constructor built, since splitting text into letters
  // depends on those counts.
  EXPECT_EQ(static_cast<int>(sum), lines + curves);

  // Measured from the font files, the outlines are the same with no view at all.
  EFont plain("Quill", 2.0, Font("DejaVu Sans"), nullptr);
  EXPECT_EQ(plain.GetFontList().GetCount(), list.GetCount());
  EXPECT_NEAR(OutlineBounds(plain.GetFontList()).Width(), got.Width(), 1e-9);
}

TEST(EFont, RecordReadsBackEqual) {
  View view;
  LOGFONT lf = Font("DejaVu Sans", -60);
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 0;
  EFont f("Ax", 1.5, lf, &view.dc);
  f.SetPlotType(3, false);
  f.JoinBeziers(nullptr);
  // Doubles the width only, so that the two scale factors differ and a swap of them in the record
  // would show.
  f.Scale(2.0, 1.0);
  const std::vector<BYTE> bytes = Store(f, "outline.pat");

  // After the outline list: the font, the type code, the text, the joined flag and
  // the five doubles.
  std::vector<BYTE> tail;
  // The font fields are written one by one, five 32-bit values and then eight single bytes, so
  // padding in the structure plays no part.
  for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight}) Put(tail, v);
  for (BYTE v : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                 lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
    Put(tail, v);
  PutStr(tail, "DejaVu Sans");
  Put<int>(tail, 14);
  PutStr(tail, "Ax");
  Put<int>(tail, 1);
  // The second and third values are the horizontal and vertical scale factors, 2 and 1.
  for (double d : {0.0, 2.0, 1.0, 0.0, 0.0}) Put(tail, d);
  // Needed before the comparison, which steps back from the end by the length of the tail.
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()));
  EXPECT_EQ(bytes[0], 2);  // record version

  std::unique_ptr<EFont> back = Load<EFont>(bytes, "outline.pat");
  EXPECT_EQ(back->GetText(), "Ax");
  EXPECT_EQ(back->GetEntType(), 14u);
  EXPECT_EQ(back->GetPlotType(), 3u);
  EXPECT_TRUE(back->IsBezConnected());
  // Weight 700 and italic together give style 3.
  EXPECT_EQ(back->GetFontStyle(), 3);
  EXPECT_EQ(back->GetFontFaceName(), "DejaVu Sans");
  EXPECT_EQ(back->GetHScaleFactor(), 2.0);
  EXPECT_EQ(back->GetFontList().GetCount(), f.GetFontList().GetCount());
  EXPECT_EQ(HandleTypes(back->GetFontList()), kHandleOrder);
  EXPECT_EQ(back->GetHandleCount(), 8);
  EXPECT_EQ(back->GetHight(), f.GetHight());
  EXPECT_EQ(back->GetLeftTopPt(), f.GetLeftTopPt());
  point2d lo1, hi1, lo2, hi2;
  f.MinMaxPts(lo1, hi1);
  back->MinMaxPts(lo2, hi2);
  EXPECT_EQ(lo1, lo2);
  EXPECT_EQ(hi1, hi2);
  // Byte equality covers the fields that have no getter checked above.
  EXPECT_EQ(Store(*back, "outline.pat"), bytes);

  // A copy is deep and keeps its own handles.
  EFont copy(*back);
  EXPECT_EQ(copy.GetHandleCount(), 8);
  EXPECT_EQ(Store(copy, "outline.pat"), bytes);
  point2d up(0, 1);
  // Moving the copy must leave the loaded text in place. Shared outline elements or handles would
  // move with it.
  copy.Move(up, 0);
  EXPECT_EQ(back->GetLeftTopPt(), f.GetLeftTopPt());
  EXPECT_EQ(copy.GetLeftTopPt(), f.GetLeftTopPt() + up);
}

TEST(EFont, LongFaceNamesLoadAs31Characters) {
  EFont empty;
  std::vector<BYTE> bytes = Store(empty, "outline.pat");
  // Rewrite the stored face name (empty) as 40 characters.
  const std::string name(40, 'F');
  // These 49 bytes follow the face name. The empty name is a single length byte, so it lies one
  // byte before them, and the assertion confirms the zero there.
  const size_t tail = 4 + 1 + 4 + 40;  // type code, empty text, joined flag, doubles
  const size_t at = bytes.size() - tail - 1;
  ASSERT_EQ(bytes[at], 0);
  bytes[at] = static_cast<BYTE>(name.size());
  bytes.insert(bytes.begin() + static_cast<long>(at) + 1, name.begin(), name.end());
  std::unique_ptr<EFont> back = Load<EFont>(bytes, "outline.pat");
  // The face name field holds 32 characters including the terminator, so 31 of the 40 remain. The
  // fields after the name must still be read from the right place.
  EXPECT_EQ(back->GetFontFaceName(), std::string(31, 'F'));
}

TEST(EFont, AMissingFaceFallsBackToAnInstalledOne) {
  View view;
  EFont f("Ab", 1.0, Font("No Such Face Anywhere"), &view.dc);
  EXPECT_GT(Outlines(f.GetFontList()), 4);
  EXPECT_NEAR(f.GetHight(), 1.0, 1e-12);
  // The outlines come from a substitute, but the requested name is kept, so the request is not
  // lost when the text is stored.
  EXPECT_EQ(f.GetFontFaceName(), "No Such Face Anywhere");
}

TEST(EFont, HeightScaleAndRotation) {
  View view;
  EFont none;
  // An empty text has no extent to scale from, so its height stays 0 and nothing is added.
  none.SetHight(3.0);
  EXPECT_EQ(none.GetHight(), 0.0);
  EXPECT_EQ(none.GetFontList().GetCount(), 0);

  EFont f("Hi", 1.0, Font("DejaVu Sans"), &view.dc);
  const double w = f.GetWidth();
  point2d to(10, 10);
  f.SetStartPt(to);
  EXPECT_NEAR(f.GetStartPt().x, 10, 1e-12);
  // Re-heighting scales about the drawing origin.
  const point2d lb = f.GetLeftBottomPt();
  f.SetHight(2.0);
  // The height goes from 1 to 2, a factor of 2. The corner had been moved to x = 10, so it ends at
  // 20, unlike Scale, which holds that corner.
  EXPECT_NEAR(f.GetHight(), 2.0, 1e-12);
  EXPECT_NEAR(f.GetLeftBottomPt().x, 2 * lb.x, 1e-9);
  EXPECT_NEAR(f.GetLeftBottomPt().y, 2 * lb.y, 1e-9);

  // Scaling keeps the lower-left corner.
  const point2d corner = f.GetStartPt();
  f.Scale(0.5, 3.0);
  EXPECT_NEAR(f.GetStartPt().x, corner.x, 1e-9);
  EXPECT_NEAR(f.GetStartPt().y, corner.y, 1e-9);
  // Re-heighting had doubled the width to 2w, and the factor 0.5 brings it back to w. The height
  // goes from 2 to 3 * 2 = 6.
  EXPECT_NEAR(f.GetWidth(), w, 1e-9);
  EXPECT_NEAR(f.GetHight(), 6.0, 1e-9);
  EXPECT_EQ(f.GetVScaleFactor(), 3.0);

  // A turned text re-heights upright and turns back.
  tfm2d turn(0.5, 0.0, 0.0, 1.0, 1.0);
  f.XForm(turn, 0);
  EXPECT_EQ(f.GetRotation(), 0.5);
  f.SetHight(3.0);
  EXPECT_NEAR(f.GetRotation(), 0.5, 1e-12);
  EXPECT_NEAR(f.GetHight(), 3.0, 1e-9);
  const point2d up = f.GetHandlePt(EFont::TOP_MIDDLE) - f.GetHandlePt(EFont::BOTTOM_MIDDLE);
  // The line from the bottom middle to the top middle handle points a quarter turn ahead of the
  // baseline. This shows that the handles turned too, not just the stored angle.
  EXPECT_NEAR(std::atan2(up.y, up.x), 0.5 + GEOM_PI / 2, 1e-9);
  // The return value is the angle that was taken out, so a caller can turn the text back by it
  // later.
  EXPECT_NEAR(f.SetHorizontal(), 0.5, 1e-12);
  EXPECT_EQ(f.GetRotation(), 0.0);
  EXPECT_NEAR(f.GetHandlePt(EFont::TOP_MIDDLE).x, f.GetHandlePt(EFont::BOTTOM_MIDDLE).x, 1e-9);
}

TEST(EFont, SettingACornerMovesTheWholeTextThere) {
  View view;
  EFont f("Hi", 1.0, Font("DejaVu Sans"), &view.dc);
  tfm2d turn(0.5, 0.0, 0.0, 1.0, 1.0);
  f.XForm(turn, 0);
  const double w = f.GetWidth(), h = f.GetHight();
  // Worked out before the move, as the right top corner has already changed afterwards. The text
  // is turned first, so the corners are not simply those of an upright box.
  const point2d shift = point2d(3.0, -2.0) - f.GetRightTopPt();
  const point2d leftBottom = f.GetLeftBottomPt();
  f.SetRightTopPt(point2d(3.0, -2.0));
  EXPECT_NEAR(f.GetRightTopPt().x, 3.0, 1e-12);
  EXPECT_NEAR(f.GetRightTopPt().y, -2.0, 1e-12);
  // The frame stays round the text: the other corners moved as far.
  EXPECT_NEAR(f.GetLeftBottomPt().x, leftBottom.x + shift.x, 1e-12);
  EXPECT_NEAR(f.GetLeftBottomPt().y, leftBottom.y + shift.y, 1e-12);
  EXPECT_NEAR(f.GetWidth(), w, 1e-12);
  EXPECT_NEAR(f.GetHight(), h, 1e-12);
}

TEST(EFont, RotatingTurnsTheTextAsOneFigure) {
  FineCurves fine;
  View view;
  EFont f("Hi", 1.0, Font("DejaVu Sans"), &view.dc);
  const Box before = OutlineBounds(f.GetFontList());
  angle quarter(GEOM_PI / 2);
  f.Rotate(quarter, 0);
  const Box after = OutlineBounds(f.GetFontList());
  // A quarter turn exchanges width and height. The sum x0 + x1 is twice the middle, so its staying
  // the same shows that the text turned about its own centre line and did not swing away.
  EXPECT_NEAR(after.Width(), before.Height(), 1e-4);
  EXPECT_NEAR(after.Height(), before.Width(), 1e-4);
  EXPECT_NEAR(after.x0 + after.x1, before.x0 + before.x1, 1e-3);
  EXPECT_NEAR(f.GetRotation(), GEOM_PI / 2, 1e-12);
}

TEST(EFont, SeparatingGivesOneFramedElementPerLetter) {
  View view;
  for (bool joined : {false, true}) {
    EFont f("A bC", 1.0, Font("DejaVu Sans"), &view.dc);
    f.SetPlotType(2, false);
    if (joined) f.JoinBeziers(&view.dc);
    const int total = Outlines(f.GetFontList());
    CArray<EFont*> letters;
    f.SeparateLetters(letters);
    ASSERT_EQ(letters.GetSize(), 3) << joined;  // the blank has no outline
    CUIntArray counts;
    EFont::GetEntitiesPerLetter("A bC", Font("DejaVu Sans"), counts, joined);
    ASSERT_EQ(counts.GetSize(), 4);
    EXPECT_EQ(counts[1], 0u);
    // Index 1 is the blank, which yields no letter, so the counts are lined up with the three
    // letters by skipping it.
    const unsigned per[3] = {counts[0], counts[2], counts[3]};
    const char* text[3] = {"A", "b", "C"};
    int sum = 0;
    Box whole = OutlineBounds(f.GetFontList()), parts;
    for (int i = 0; i < 3; ++i) {
      EFont* l = letters[i];
      EXPECT_EQ(l->GetText(), text[i]);
      EXPECT_EQ(l->GetPlotType(), 2u);
      EXPECT_EQ(l->GetHandleCount(), 8);
      EXPECT_EQ(HandleTypes(l->GetFontList()), kHandleOrder);
      EXPECT_EQ(Outlines(l->GetFontList()), static_cast<int>(per[i])) << joined << i;
      // A letter starts out unjoined even when it was taken from a joined text.
      EXPECT_FALSE(l->IsBezConnected());
      const Box b = OutlineBounds(l->GetFontList());
      parts.Add(b.x0, b.y0);
      parts.Add(b.x1, b.y1);
      if (i > 0) {
        // Letters come in reading order. Just the left edges are compared, since neighbouring
        // glyphs may overlap.
        EXPECT_GT(b.x0, OutlineBounds(letters[i - 1]->GetFontList()).x0);
      }
      sum += Outlines(l->GetFontList());
    }
    // The array holds plain pointers, so the caller deletes the letters.
    for (int i = 0; i < letters.GetSize(); ++i) delete letters[i];
    // Every outline went to a letter.
    EXPECT_EQ(sum, total) << joined;
    // The letters stay where they stood in the word: together they reach from its left edge to its
    // right edge.
    EXPECT_NEAR(parts.x0, whole.x0, 1e-12);
    EXPECT_NEAR(parts.x1, whole.x1, 1e-12);
  }
}

TEST(EFont, ShowPassesPlotTypeAndSelection) {
  View view;
  EFont f("o", 1.0, Font("DejaVu Sans"), &view.dc);
  f.SetPlotType(2, false);
  f.SetSelected(true);
  f.Show(view.dc, true);
  const CEntityList& list = f.GetFontList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const entity* e = list.GetNextEntity(pos);
    // Show hands the text's plot type and selection on to its parts, handles included. They are
    // not passed on when the text itself is set, so the checks come after drawing.
    EXPECT_EQ(e->GetPlotType(), 2u);
    EXPECT_TRUE(e->IsSelected());
  }
  EXPECT_GT(view.rec.OutputCount(), 0);
  f.SetSelected(false);
  f.Show(view.dc, true);
  EXPECT_FALSE(list.GetHeadEntity()->IsSelected());

  CString native = "x";
  // Text has no native form: the result is 0 and the old content of the string is cleared.
  EXPECT_EQ(f.GetNativeData(native), 0);
  EXPECT_TRUE(native.IsEmpty());
  point2d lo, hi;
  f.MinMaxPts(lo, hi);
  EXPECT_EQ(f.DistanceTo(lo.Center(hi)), 0.0);
  // Three to the right and four above the upper corner gives a distance of 5. A point within the
  // box has distance 0.
  EXPECT_NEAR(f.DistanceTo(point2d(hi.x + 3, hi.y + 4)), 5.0, 1e-12);

  // Handles answer through the hit test, by their type.
  EXPECT_EQ(f.HandleHitTest(f.GetRightTopPt(), 1.0), EFont::RIGHT_TOP);
  // This point lies about 1.41 from the corner handle, beyond the reach of 1.
  EXPECT_EQ(f.HandleHitTest(point2d(hi.x + 1, hi.y + 1), 1.0), -1);
  // Static, so that the lambda below can use it without a capture.
  static std::vector<UINT> cursors;
  cursors.clear();
  const EFont::CursorFn savedCursor = EFont::ShowCursor;
  EFont::ShowCursor = [](CView*, UINT id) { cursors.push_back(id); };
  // The cursor call takes device points, so the handle's position is sent through the view's
  // transform first.
  CPoint at = view.tfm.P2P(f.GetLeftBottomPt());
  EXPECT_TRUE(f.SetHandleCursor(nullptr, at, &f, 0, &view.dc, 1.0));
  EXPECT_EQ(f.GetLastHitHandle(), EFont::LEFT_BOTTOM);
  CPoint away = view.tfm.P2P(point2d(hi.x + 1, hi.y + 1));
  EXPECT_FALSE(f.SetHandleCursor(nullptr, away, &f, 0, &view.dc, 1.0));
  // A miss resets the remembered handle, so an earlier hit cannot linger.
  EXPECT_EQ(f.GetLastHitHandle(), -1);
  EXPECT_EQ(cursors, std::vector<UINT>{151});  // the group cursor, on the hit only
  EFont::ShowCursor = savedCursor;

  CEntityList ents;
  f.GetFontEnts(ents, false);
  EXPECT_EQ(ents.GetCount(), Outlines(list));
  f.GetFontEnts(ents, true);
  // The second call adds to the list: the outlines are there twice, and the eight handles once.
  EXPECT_EQ(ents.GetCount(), 2 * Outlines(list) + 8);
  ents.DestroyAll();
}

}  // namespace test_efont
