/*
 * Exercises the text element and the stroke font that turns it into polylines. The font is a
 * resource of 95 fixed-size glyph records, found through a registered program module, so
 * conversion tests keep a ProgramFont alive while they run. A text is placed by the middle of its
 * baseline, and its width decides how far the glyphs spread. That width is set by hand where exact
 * coordinates matter, and measured where display or the font files are the subject. Label
 * defaults, the message function and the settings profile are shared state, which the tests that
 * replace them reset before they end.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"
#include "plotfont_res.h"

namespace test_etext {
namespace {

using testsupport::ExpectPt;
using testsupport::Load;
using testsupport::ReadAll;
using testsupport::Store;

// The program's module, holding the stroke font as the program registers it.
struct ProgramFont {
  // The last argument marks the module as the program's own, which FindProgramResource requires.
  // The registration lasts as long as this object, so a test declares it before anything that
  // converts text.
  CResourceModule module{"Quillomar", {{"PLOTFONT", kPlotFont, kPlotFontSize}}, true};
};

// Counts the messages a conversion shows instead of a message box.
struct Messages {
  // Record is installed as a plain function pointer and has no object to write to, so the list is
  // static. The constructor empties it, which keeps messages of an earlier test out.
  static inline std::vector<std::string> shown;
  static void Record(const char* text, UINT icon) {
    EXPECT_EQ(icon, EText::MB_ICONERROR);
    shown.push_back(text);
  }
  // This initializer runs before the constructor body, so it captures the previous function rather
  // than Record.
  EText::MessageFn saved = EText::ShowMessage;
  Messages() {
    shown.clear();
    EText::ShowMessage = &Record;
  }
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
  ~Messages() { EText::ShowMessage = saved; }
};

// The decoded words of the resource.
std::vector<unsigned short> FontWords(const ResourceData& r) {
  // Words are put together from byte pairs, low byte first, so the result depends neither on the
  // host's byte order nor on the alignment of the data.
  std::vector<unsigned short> w(r.size / 2);
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<unsigned short>(r.data[2 * i] | (r.data[2 * i + 1] << 8));
  return w;
}

using Points = std::vector<std::pair<int, int>>;

// The points of a glyph record before its end mark.
Points Glyph(const std::vector<unsigned short>& font, char c) {
  const unsigned short* g = EText::FindPlotRezChar(font.data(), c);
  Points out;
  if (!g) return out;
  // The value 7 can mark the end because glyph columns run from 0 to 6. A character without a
  // record gives an empty list, and the pair limit stops the loop if no mark is found.
  for (int i = 0; i < EText::GLYPH_PAIRS && g[2 * i] != 7; ++i) out.emplace_back(g[2 * i], g[2 * i + 1]);
  return out;
}

// Little-endian record bytes, for golden records.
struct Bytes {
  std::vector<BYTE> v;
  // Copies the value as it lies in memory, which is little-endian only on a host of that kind. The
  // type sets the number of bytes, so callers name it wherever a literal would have another size.
  template <typename T>
  Bytes& Put(T value) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    v.insert(v.end(), p, p + sizeof value);
    return *this;
  }
  Bytes& Str(const std::string& s) {
    // The length prefix is a single byte, which matches the archive's string format for texts
    // shorter than 255 characters.
    Put<BYTE>(static_cast<BYTE>(s.size()));
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
};

// The common element header of a text without seam or attached elements.
Bytes TextHeader(unsigned plot) {
  Bytes b;
  // The fourth DWORD is the element type, 1 for a text, where a rectangle has 7. The fields add up
  // to 41 bytes.
  b.Put<BYTE>(1).Put<DWORD>(0).Put<DWORD>(0).Put<DWORD>(0).Put<DWORD>(1).Put<int>(-1);
  b.Put<BYTE>(0).Put<BYTE>(0).Put<BYTE>(0).Put<BYTE>(0);
  b.Put<DWORD>(plot).Put<DWORD>(0).Put<DWORD>(0).Put<WORD>(10001).Put<WORD>(0);
  return b;
}

// Sets a fixed width of 2.8, so the baseline reaches 1.4 to either side of the position and
// expected coordinates do not depend on an installed font. One angle serves for both the baseline
// and the characters.
EText Label(const char* text, double x = 1.0, double y = 2.0, double height = 0.9,
            double rotation = 0.0) {
  EText t(point2d(x, y), text, height, rotation, rotation);
  t.SetWidth(2.8);
  return t;
}

}  // namespace

// The stroke font resource.

TEST(PlotFont, ResourceIsFoundByNameInTheProgramOnly) {
  EXPECT_EQ(kPlotFontSize, 6460u);
  EXPECT_TRUE(FindProgramResource("plotfont").IsEmpty());
  {
    CResourceModule library("TvcPlot", {{"PLOTFONT", kPlotFont, kPlotFontSize}});
    // A library's copy is no program resource, though the chain finds it.
    EXPECT_TRUE(FindProgramResource("PLOTFONT").IsEmpty());
    EXPECT_FALSE(FindResource("plotFont").IsEmpty());
    // Registered after the library, so from here on both modules offer the same name and the
    // program's copy has to be picked.
    ProgramFont program;
    const ResourceData r = FindProgramResource("plotfont");
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.size, 6460u);
    EXPECT_EQ(std::memcmp(r.data, kPlotFont, r.size), 0);
    // The whole name has to match: a longer name that merely begins with the resource's name finds
    // nothing.
    EXPECT_TRUE(FindProgramResource("plotfonts").IsEmpty());
  }
  // Both modules ended with the block, and their resources went with them.
  EXPECT_TRUE(FindResource("PLOTFONT").IsEmpty());
}

TEST(PlotFont, EveryRecordIsOnePenPathOnTheGrid) {
  ProgramFont program;
  const std::vector<unsigned short> font = FontWords(FindProgramResource("PLOTFONT"));
  // Codes 32 to 126 make 95 glyphs, and each takes 34 words, or 17 pairs. At two bytes a word that
  // is the 6460 bytes of the resource.
  ASSERT_EQ(font.size(), 95u * 34u);
  for (int code = 32; code <= 126; ++code) {
    const unsigned short* g = &font[static_cast<size_t>(code - 32) * 34];
    int n = 0;
    while (n < 17 && g[2 * n] != 7) {
      EXPECT_LE(g[2 * n], 6) << code;
      EXPECT_LE(g[2 * n + 1], 9) << code;
      ++n;
    }
    EXPECT_GE(n, 1) << code;
    // Has to be an ASSERT: without an end mark n would reach 17, and the next check would read
    // past this record, for the last glyph even past the font.
    ASSERT_LE(n, 16) << code;
    EXPECT_EQ(g[2 * n + 1], 0) << code;  // the end mark is (7, 0)
    for (int i = 2 * n + 2; i < 34; ++i) EXPECT_EQ(g[i], 0) << code << " word " << i;
  }
}

TEST(PlotFont, TellingRecords) {
  ProgramFont program;
  const std::vector<unsigned short> font = FontWords(FindProgramResource("PLOTFONT"));
  // A blank is one point and not an empty record, so its path has no length.
  EXPECT_EQ(Glyph(font, ' '), (Points{{0, 0}}));
  EXPECT_EQ(Glyph(font, '!'), (Points{{3, 1}, {2, 8}, {3, 8}, {3, 1}}));
  EXPECT_EQ(Glyph(font, '1'), (Points{{1, 7}, {3, 9}, {3, 0}, {0, 0}, {6, 0}}));
  EXPECT_EQ(Glyph(font, 'A'), (Points{{0, 0}, {3, 9}, {5, 3}, {1, 3}, {5, 3}, {6, 0}}));
  EXPECT_EQ(Glyph(font, 'O'),
            (Points{{0, 2}, {0, 7}, {2, 9}, {4, 9}, {6, 7}, {6, 2}, {4, 0}, {2, 0}, {0, 2}}));
  // With 16 points this record is as long as one can be, since the 17th pair is needed for the end
  // mark.
  EXPECT_EQ(Glyph(font, '8'), (Points{{1, 5}, {0, 6}, {0, 7}, {2, 9}, {4, 9}, {6, 7}, {6, 6}, {5, 5},
                                      {1, 5}, {0, 4}, {0, 2}, {2, 0}, {4, 0}, {6, 2}, {6, 4}, {5, 5}}));
  for (char c = 'a'; c <= 'z'; ++c) {
    Points lower = Glyph(font, c);
    Points upper = Glyph(font, static_cast<char>(c - 32));
    // Lower case repeats the capitals except for one point of q, (5, 5) instead of (5, 1). After
    // both values are checked, the point is overwritten so that the comparison below covers the
    // rest of the record.
    if (c == 'q') {
      ASSERT_GE(upper.size(), 7u);
      EXPECT_EQ(upper[6], std::make_pair(5, 1));
      EXPECT_EQ(lower[6], std::make_pair(5, 5));
      lower[6] = upper[6];
    }
    EXPECT_EQ(lower, upper) << c;
  }
}

TEST(PlotFont, OnlyCodes32To126HaveGlyphs) {
  // Zeros will do for the contents, because the test compares addresses only. '~' has code 126 and
  // so starts at record 126 - 32 = 94.
  const std::vector<unsigned short> font(95 * 34, 0);
  EXPECT_EQ(EText::FindPlotRezChar(font.data(), ' '), font.data());
  EXPECT_EQ(EText::FindPlotRezChar(font.data(), '~'), font.data() + 94 * 34);
  // Where char is signed, codes from 128 upwards arrive as negative numbers. They must give null
  // too, not an address in front of the table.
  for (int c : {0, 9, 31, 127, 128, 200, 255})
    EXPECT_EQ(EText::FindPlotRezChar(font.data(), static_cast<char>(c)), nullptr) << c;
}

// Conversion to stroke polylines.

TEST(ETextConvert, GlyphPointsAreScaledIntoTheirCell) {
  ProgramFont program;
  EText t = Label("AB C");  // 4 cells on a 2.8-inch baseline: 0.1 inch per unit across
  CPoly a;
  ASSERT_EQ(t.ConvertTextToPoly('A', a, 0), 0);
  // Four cells of 7 units make 28 units across 2.8 inches, so xs is 0.1. The height 0.9 over 9
  // rows gives the same for ys. The baseline starts at 1.0 - 1.4 = -0.4.
  const double xs = 0.1, ys = 0.1, x0 = 1.0 - 1.4;
  const int pts[][2] = {{0, 0}, {3, 9}, {5, 3}, {1, 3}, {5, 3}, {6, 0}};
  ASSERT_EQ(a.GetSize(), 6);
  for (int i = 0; i < 6; ++i) ExpectPt(a[i], x0 + pts[i][0] * xs, 2.0 + pts[i][1] * ys);
  // The caller empties the polygon; the conversion only appends.
  ASSERT_EQ(t.ConvertTextToPoly('A', a, 21), 0);
  EXPECT_EQ(a.GetSize(), 12);
  // The third argument is a column offset in glyph units. 21 is the start of the fourth cell, so
  // this point lies at x = -0.4 + 2.1 = 1.7.
  ExpectPt(a[6], x0 + 21 * xs, 2.0);

  // Turned about the position with the text.
  EText turned(point2d(1, 2), "AB C", 0.9, GEOM_PI / 2, GEOM_PI / 2);
  turned.SetWidth(2.8);
  CPoly b;
  turned.ConvertTextToPoly('A', b, 0);
  ASSERT_EQ(b.GetSize(), 6);
  // Point (3, 9) lies 0.9 above the baseline and at -1.4 + 0.3 = -1.1 along it. After the quarter
  // turn up is -x and along is +y, which gives (0.1, 0.9).
  ExpectPt(b[1], 1.0 - 0.9, 2.0 + (-1.4 + 0.3), 1e-9);
}

TEST(ETextConvert, ABlankSplitTextBecomesThreePolylinesAcrossItsWidth) {
  ProgramFont program;
  CEntityList list;
  EText* t = new EText(Label("AB C"));
  list.AddTail(t);
  list.CvtToLinesPolys();
  // Four characters yield three polylines, as the blank leaves none behind.
  ASSERT_EQ(list.GetCount(), 3);
  // The bounds start inside out, so the first point replaces both and later points widen them.
  point2d lo(1e9, 1e9), hi(-1e9, -1e9);
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(EPoly)));
    const CPoly& p = static_cast<EPoly*>(e)->GetCPoly();
    for (int i = 0; i < p.GetSize(); ++i) p[i].MinMaxPts(lo, hi);
  }
  // From the left end of the baseline to the right edge of the last cell's glyph
  // (column 27 of 28), capitals from the baseline to the height.
  ExpectPt(lo, 1.0 - 1.4, 2.0);
  ExpectPt(hi, 1.0 - 1.4 + 2.7, 2.9);
  list.DestroyAll();
}

TEST(ETextConvert, CharactersOutside32To126DrawNothing) {
  ProgramFont program;
  EText t = Label("A\x01\x7f\xe9\x80");
  for (char c : {'\x01', '\x1f', '\x7f', '\xe9', '\x80', '\xff'}) {
    CPoly p;
    // A character without a glyph counts as success with nothing drawn. It still received its
    // column offset, 7, so it can take up a cell.
    EXPECT_EQ(t.ConvertTextToPoly(c, p, 7), 0);
    EXPECT_EQ(p.GetSize(), 0) << static_cast<int>(static_cast<unsigned char>(c));
  }
  CPoly none;
  // With no characters there are no cells to divide the width into. The call must return early
  // with success and append nothing.
  EXPECT_EQ(EText(point2d(), "", 1.0, 0, 0).ConvertTextToPoly('A', none, 0), 0);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(ETextConvert, MissingOrShortFontIsReported) {
  Messages messages;
  EText t = Label("AB");
  CPoly p;
  // No program module is registered in this test yet, so the lookup itself fails.
  EXPECT_EQ(t.ConvertTextToPoly('A', p, 0), -1);
  {
    // A truncated resource would be read past its end.
    CResourceModule program("Quillomar", {{"plotfont", kPlotFont, kPlotFontSize - 2}}, true);
    EXPECT_EQ(t.ConvertTextToPoly('A', p, 0), -1);
  }
  EXPECT_EQ(p.GetSize(), 0);
  // One message is expected for each failed call. This is checked before the list conversion
  // below, which meets the same missing font.
  EXPECT_EQ(messages.shown, (std::vector<std::string>{"No Font Resource", "No Font Resource"}));
  // The element list leaves the text as it is.
  CEntityList list;
  list.AddTail(new EText(t));
  list.CvtToLinesPolys();
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_TRUE(list.GetHeadEntity()->IsKindOf(RUNTIME_CLASS(EText)));
  list.DestroyAll();
}

TEST(ETextConvert, AnUnmeasuredTextIsMeasuredNotCollapsed) {
  ProgramFont program;
  EText t = Label("AB");
  // A width of 0 stands for not measured. Taken literally it would squeeze all glyphs onto one
  // vertical line, so the conversion has to work with a measured value.
  t.ResetWidth();
  CPoly a, b;
  t.ConvertTextToPoly('A', a, 0);
  t.ConvertTextToPoly('B', b, 7);
  point2d alo, ahi, blo, bhi;
  a.MinMaxPts(alo, ahi);
  b.MinMaxPts(blo, bhi);
  EXPECT_GT(ahi.x - alo.x, 0.1);
  // Offset 7 is the start of the second cell, so B must begin to the right of where A ends.
  EXPECT_GT(blo.x, ahi.x);
  EXPECT_EQ(t.GetWidth(), 0.0);  // measuring does not change the element
}

// Editing.

TEST(EText, DraggingTheHeightResetsTheWidth) {
  ProgramFont program;
  EText t = Label("AB", 0, 0, 1.0, GEOM_PI / 2);
  t.SetHitCode(0);
  // Only the part of the drag across the baseline counts: -0.5 in x is 0.5 upwards, which takes
  // the height from 1.0 to 1.5. The 7.0 along the baseline is ignored.
  point2d up(-0.5, 7.0);  // along the turned baseline's up direction: -x
  t.Move(up, 0);
  EXPECT_NEAR(t.GetHeight(), 1.5, 1e-9);
  EXPECT_EQ(t.GetWidth(), 0.0);  // measured again at the next display
  // Converting right after the drag still spreads the glyphs over a measured width.
  CPoly a, b;
  t.ConvertTextToPoly('A', a, 0);
  t.ConvertTextToPoly('B', b, 7);
  point2d alo, ahi, blo, bhi;
  a.MinMaxPts(alo, ahi);
  b.MinMaxPts(blo, bhi);
  EXPECT_LT(ahi.y, blo.y);  // B's cell lies after A's along the turned baseline

  // The height is held between 0.15 and 36. The second case starts from the 0.15 the first one
  // left, and both drags go far beyond the limits.
  struct Case { double dy, height; };
  for (Case c : {Case{-100, 0.15}, Case{100, 36.0}}) {
    point2d d(-c.dy, 0.0);
    t.Move(d, 0);
    EXPECT_EQ(t.GetHeight(), c.height);
  }
  // The whole text moves with no handle held, or when asked to.
  point2d shift(1, 1);
  // Mode 0x100 overrides the handle that is still held. The result (1, 1) also shows that the
  // height drags left the position at the origin.
  t.Move(shift, 0x100);
  ExpectPt(t.GetPosition(), 1, 1);
  t.SetHitCode(-1);
  t.Move(shift, 0);
  ExpectPt(t.GetPosition(), 2, 2);
}

TEST(EText, BoxSnapPointsAndDistance) {
  EText t = Label("AB", 1, 2, 1.0, GEOM_PI / 2);
  point2d c[4];
  t.GetRealExtents(c);
  // The corners run from the left end of the baseline to its right end, then to the top right and
  // top left. With the quarter turn the baseline is the line x = 1, and the top edge is at x = 0.
  ExpectPt(c[0], 1, 2 - 1.4);
  ExpectPt(c[1], 1, 2 + 1.4);
  ExpectPt(c[2], 0, 2 + 1.4);
  ExpectPt(c[3], 0, 2 - 1.4);
  CPoly poly;
  t.GetPoly(poly, false);
  ASSERT_EQ(poly.GetSize(), 5);
  EXPECT_EQ(poly[4], poly[0]);
  point2d lo, hi;
  t.MinMaxPts(lo, hi);
  ExpectPt(lo, 0, 0.6);
  ExpectPt(hi, 1, 3.4);

  // Snap point 0 is the position, 1 and 2 are the left and right ends of the baseline, and 3 is
  // the middle of the top edge.
  ExpectPt(t.GetSnapPt(0), 1, 2);
  ExpectPt(t.GetSnapPt(1), 1, 0.6);
  ExpectPt(t.GetSnapPt(2), 1, 3.4);
  ExpectPt(t.GetSnapPt(3), 0, 2);
  ExpectPt(t.GetCenterPt(), 0.5, 2);
  EXPECT_EQ(t.GetSnapBound(), 3);
  EXPECT_EQ(t.GetSnapPtType(0), 8u);
  EXPECT_EQ(t.GetSnapPtType(1), 4u);
  EXPECT_EQ(t.GetSnapPtType(2), 2u);
  EXPECT_EQ(t.GetSnapPtType(3), 1u);
  EXPECT_EQ(t.GetLength(), 2.8);

  EXPECT_EQ(t.DistanceTo(point2d(0.5, 3.0)), 0.0);
  EXPECT_EQ(t.DistanceTo(point2d(0.001, 0.601)), 0.0);
  // Outside the box the distance is taken to the position, not to the nearest edge, so it jumps
  // from 0 to about 1.72 over this tiny step. In the same way (4, 6) is 3 and 4 away from (1, 2),
  // which gives 5.
  EXPECT_GT(t.DistanceTo(point2d(-0.001, 0.601)), 1.0);
  EXPECT_NEAR(t.DistanceTo(point2d(4, 6)), 5.0, 1e-12);
}

TEST(EText, HandleDivideAndFlip) {
  EText t = Label("AB");
  // The view scales by 10 and turns y over, so the position (1, 2) is at pixel (10, -20). A
  // selected text is hit two pixels away on both axes, but not three.
  tfm2d view(0.0, 0.0, 0.0, 10.0, -10.0);
  const POINT at{10, -20};
  EXPECT_EQ(t.HitHandle(at, view), -1);
  t.SetSelected(true);
  EXPECT_EQ(t.HitHandle(at, view), 0);
  EXPECT_EQ(t.HitHandle(POINT{12, -18}, view), 0);
  EXPECT_EQ(t.HitHandle(POINT{13, -20}, view), -1);

  entity *l = nullptr, *r = nullptr, *rest = nullptr;
  // A text is never cut: the whole of it goes to the side where its position lies, and the other
  // pointer is set to null. The piece belongs to the caller.
  EXPECT_EQ(t.Divide(l, r, rest, 0.9), 0);  // straddles; the position is right of the cut
  EXPECT_EQ(l, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(rest, nullptr);
  delete r;
  EXPECT_EQ(t.Divide(l, r, rest, 1.1), 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(r, nullptr);
  delete l;

  EText f(point2d(1, 2), "AB", 1.0, 0.5, 0.25);
  f.HFlip(3.0, 0);
  // The mirror line is y = 3, so y becomes 2 * 3 - 2 = 4. Both angles become pi minus their old
  // value.
  ExpectPt(f.GetPosition(), 1, 4);
  EXPECT_NEAR(f.GetRotation().rads, 3.14159265359 - 0.5, 1e-12);
  EXPECT_NEAR(f.GetCharAngle().rads, 3.14159265359 - 0.25, 1e-12);
  angle a(0.25);
  f.Rotate(a, 0);
  EXPECT_NEAR(f.GetRotation().rads, 3.14159265359 - 0.25, 1e-12);
  EXPECT_NEAR(f.GetCharAngle().rads, 3.14159265359, 1e-12);
  // Rotate adds 0.25 to both angles and turns the text about its own position, which therefore
  // stays.
  ExpectPt(f.GetPosition(), 1, 4);
}

TEST(EText, TransformAndIntersection) {
  EText t = Label("AB", 1, 2, 1.0);
  tfm2d twice(GEOM_PI / 2, 0.0, 0.0, 2.0, 2.0);
  EText sized(t);
  sized.XForm(twice, 1);
  // The quarter turn takes (1, 2) to (-2, 1) and the scale of 2 makes it (-4, 2). Mode 1 scales
  // height and width as well, while mode 0 below leaves both.
  ExpectPt(sized.GetPosition(), -4, 2);
  EXPECT_NEAR(sized.GetHeight(), 2.0, 1e-12);
  EXPECT_NEAR(sized.GetWidth(), 5.6, 1e-12);
  EXPECT_NEAR(sized.GetRotation().rads, GEOM_PI / 2, 1e-12);
  EText moved(t);
  moved.XForm(twice, 0);
  EXPECT_EQ(moved.GetHeight(), 1.0);
  EXPECT_EQ(moved.GetWidth(), 2.8);

  tfm2d shift(0.0, 3.0, -1.0, 1.0, 1.0);
  shift.P2P(t);
  ExpectPt(t.GetPosition(), 4, 1);
  EXPECT_EQ(t.GetHeight(), 1.0);

  // A line through the box meets its outline twice.
  CPoly across;
  across.Add(point2d(4, 0));
  across.Add(point2d(4, 3));
  CPoly out;
  // Passing the text as an EText pointer makes the polygon meet its box, which spans y from 1 to 2
  // here. As with rectangles, two points go with a return value of 4.
  EXPECT_EQ(across.Intersect(static_cast<const EText*>(&t), 1, out), 4);
  ASSERT_EQ(out.GetSize(), 2);
  ExpectPt(out[0], 4, 1);
  ExpectPt(out[1], 4, 2);
}

// Records.

TEST(EText, ArchiveRecordGoldenAndRoundTrip) {
  EText t(point2d(1.5, -2), "Hi", 0.5, GEOM_PI / 2, 0.25);
  t.SetWidth(0.75);
  t.SetPlotType(2, false);
  Bytes want = TextHeader(2);
  want.Str("Hi").Put(1.5).Put(-2.0).Put(0.5).Put(0.75);
  // An angle is stored as radians, cosine and sine. These values come from the text itself, so the
  // bytes do not depend on how the cosine of a quarter turn is rounded.
  want.Put(t.GetRotation().rads).Put(t.GetRotation().cosine).Put(t.GetRotation().sine);
  want.Put(0.25).Put(std::cos(0.25)).Put(std::sin(0.25));
  const std::vector<BYTE> bytes = Store(t, "label.pat");
  EXPECT_EQ(bytes, want.v);

  std::unique_ptr<EText> back = Load<EText>(bytes, "label.pat");
  EXPECT_EQ(back->GetText(), "Hi");
  EXPECT_EQ(back->GetPosition(), t.GetPosition());
  EXPECT_EQ(back->GetHeight(), 0.5);
  // The stored width is used as it is. A fresh measurement would hardly give 0.75.
  EXPECT_EQ(back->GetWidth(), 0.75);
  EXPECT_EQ(back->GetRotation().rads, t.GetRotation().rads);
  EXPECT_EQ(back->GetCharAngle().sine, std::sin(0.25));
  EXPECT_EQ(back->GetEntType(), 1u);
  EXPECT_EQ(Store(*back, "label.pat"), bytes);
}

TEST(EText, StoredSeamFlagIsDroppedOnLoad) {
  EText t = Label("AB");
  t.SetSeamWidth(0.5);
  t.SetSeam(true);
  const std::vector<BYTE> bytes = Store(t, "label.pat");
  // The text itself reports no seam after storing, so its state agrees with what the load gives
  // back.
  EXPECT_FALSE(t.HasSeam());
  std::unique_ptr<EText> back = Load<EText>(bytes, "label.pat");
  EXPECT_FALSE(back->HasSeam());
  EXPECT_EQ(back->GetText(), "AB");
}

TEST(EText, LoadingAListDropsEmptyTexts) {
  CEntityList list;
  list.AddTail(new EText(point2d(), "", 1.0, 0, 0));
  list.AddTail(new EText(Label("kept")));
  CMemFile file;
  // A memory file has no name of its own, and the archive layout is chosen by the path's
  // extension.
  file.SetFilePath("list.pat");
  {
    // The archive buffers its output and writes the rest when it is destroyed. The block must
    // therefore end before the bytes are taken from the file.
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
  }
  list.DestroyAll();
  CMemFile in(file.Data());
  in.SetFilePath("list.pat");
  // Declared after the file it reads, so it is destroyed before that file.
  CArchive ar(&in, CArchive::load);
  CEntityList back;
  back.Serialize(ar);
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(static_cast<EText*>(back.GetHeadEntity())->GetText(), "kept");
  back.DestroyAll();
}

TEST(EText, DxfText) {
  struct Case { unsigned plot; bool layered; const char* layer; int color; };
  // In the block layout every text is on the text layer.
  const Case cases[] = {{0, false, "1", 3}, {1, false, "1", 3}, {0, true, "15", 3},
                        {2, false, "1", 2}, {2, true, "15", 2}, {3, true, "15", 3}};
  const std::string path = testing::TempDir() + "etext_dxf.txt";
  const tfm2d shift(0.0, 1.0, 2.0, 1.0, 1.0);
  for (const Case& c : cases) {
    // The baseline is turned by 90 degrees and the characters by 30, and group 50 carries the 30.
    // The left end of the baseline is (2, 3 - 1) because half the width of 2.0 lies below the
    // position.
    EText t(point2d(2, 3), "AB C", 1.0, GEOM_PI / 2, GEOM_PI / 6);
    t.SetWidth(2.0);
    t.SetPlotType(c.plot, false);
    {
      CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      t.WriteDXF(file, shift, c.layered);
    }
    // Lower left corner (2, 2) shifted; the text keeps plot types 1 and 3 as 0.
    const std::string want = std::string("  0\nTEXT\n  8\n") + c.layer + "\n 62\n" +
                             std::to_string(c.color) +
                             "\n 10\n3\n 20\n4\n 40\n0.75188\n 50\n30\n 1\nAB C\n";
    EXPECT_EQ(ReadAll(path), want) << c.plot << c.layered;
  }
  std::remove(path.c_str());
}

TEST(EText, NativeText) {
  EText t(point2d(2, 3), "AB C", 1.0, GEOM_PI / 2, GEOM_PI / 6);
  t.SetWidth(2.5);
  CString out;
  EXPECT_EQ(t.GetNativeData(out), 'T');
  // The character count comes before the text, so blanks inside it can be read back. The point is
  // the middle of the box, half the height from (2, 3) towards -x, and the angles are in degrees.
  EXPECT_EQ(out, "B 4 AB C (1.5,3) 1 2.5 90 30 0 0 0");
}

TEST(EText, LabelDefaultsSetTheFirstAndReadTheLast39Characters) {
  SetProfile(std::make_shared<MemorySettings>());
  const std::string saved = EText::DEF_STR;
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";  // 46

  EText::SetDefaults(0.5, 30.0, alphabet.c_str());
  // The static keeps the first 39 characters, while the profile receives all 46. Reading back
  // keeps the last 39, so the text then starts at character 7.
  EXPECT_EQ(std::string(EText::DEF_STR), alphabet.substr(0, 39));
  EXPECT_EQ(GetProfileString("Defaults", "Label"), "0.5,30.0000000," + alphabet);
  EText::ReadDefaults();
  EXPECT_EQ(EText::DEF_HEIGHT, 0.5);
  EXPECT_NEAR(EText::DEF_ROTATION, 30.0 * 0.017453292519944003, 1e-15);
  EXPECT_EQ(std::string(EText::DEF_STR), alphabet.substr(46 - 39));

  // The text is all that follows the second comma.
  WriteProfileString("Defaults", "Label", "1.25,45,Size 4, left");
  EText::ReadDefaults();
  EXPECT_EQ(EText::DEF_HEIGHT, 1.25);
  // The profile holds degrees and the static holds radians, so reading multiplies by this factor.
  EXPECT_EQ(EText::DEF_ROTATION, 45 * 0.017453292519944003);
  EXPECT_EQ(std::string(EText::DEF_STR), "Size 4, left");
  EText fresh;
  EXPECT_EQ(fresh.GetText(), "Size 4, left");
  EXPECT_EQ(fresh.GetHeight(), 1.25);

  // Nothing stored: the statics read back as they are.
  SetProfile(std::make_shared<MemorySettings>());
  EText::ReadDefaults();
  EXPECT_EQ(EText::DEF_HEIGHT, 1.25);
  // The current rotation passes through degrees and back, so it may differ in the last digits and
  // gets a tolerance.
  EXPECT_NEAR(EText::DEF_ROTATION, 45 * 0.017453292519944003, 1e-12);
  EXPECT_EQ(std::string(EText::DEF_STR), "Size 4, left");

  // Later tests build texts from these statics, so they are put back here. The checks above are
  // all EXPECTs, so a failed one does not skip this step. The saved string came from DEF_STR and
  // fits.
  EText::DEF_HEIGHT = 0.3;
  EText::DEF_ROTATION = 0.0;
  std::strcpy(EText::DEF_STR, saved.c_str());
  SetProfile(std::make_shared<MemorySettings>());
}

// Display and measuring.

TEST(EText, ShowMeasuresAndDrawsTheText) {
  tfm2d view(0.0, 0.0, 0.0, 10.0, -10.0);
  view.InvTfm();
  ColorDC dc(&view);
  EText t = Label("ABCD", 1, 2, 2.0);
  // Without a device context there is nothing to measure with, so the width set by Label must
  // survive.
  t.Show(dc, true);  // no device context: the width stays
  EXPECT_EQ(t.GetWidth(), 2.8);

  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  t.SetSelected(true);
  t.Show(dc, true);
  // The recorder measures n x h / 2: four characters at two inches.
  EXPECT_NEAR(t.GetWidth(), 4.0, 1e-12);
  const DCRecord* text = rec.Last(DCOp::TextOut);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "ABCD");
  ASSERT_EQ(text->points.size(), 1u);
  // The new width is used for this very drawing: half of 4.0 left of x = 1 is -1, or pixel -10,
  // where the old 2.8 would give -4. The top is at 2 + 2 = 4, or pixel -40.
  EXPECT_EQ(text->points[0], CPoint(-10, -40));  // the upper left corner
  EXPECT_EQ(text->state.textAlign, static_cast<UINT>(TA_LEFT));
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 1);  // the control mark

  rec.Clear();
  dc.SetFast(true);
  t.Show(dc, true);
  EXPECT_EQ(rec.Count(DCOp::TextOut), 0);
  // Fast mode replaces the text by its closed box of five points and drops the mark, even though
  // the text is still selected.
  const DCRecord* box = rec.Last(DCOp::Polyline);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->points.size(), 5u);
  EXPECT_EQ(rec.Count(DCOp::Ellipse), 0);
  dc.FinishDC(nullptr);
}

TEST(EText, WidthIsMeasuredWithTheFontFiles) {
  // The display font, as fontconfig resolves it, read directly with FreeType.
  std::unique_ptr<CFont> dsp = entity::CreateDspFont(19, 0, 0, 0);
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(dsp->GetInfo().lfFaceName));
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(FW_THIN));
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions have to come before the match, since fontconfig expects a pattern completed
  // by them.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  ASSERT_NE(match, nullptr);
  FcChar8* file = nullptr;
  int index = 0;
  // The file name belongs to the matched pattern, which must therefore live until the face has
  // been opened.
  ASSERT_EQ(FcPatternGetString(match, FC_FILE, 0, &file), FcResultMatch);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &face), 0);
  long cx = 0;
  for (const char* p = "Label 12"; *p; ++p) {
    ASSERT_EQ(FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_NO_SCALE), 0);
    // FT_LOAD_NO_SCALE gives advances in font units, scaled here to a size of 19. Rounding is done
    // per character, as a device adds whole pixels, so the sum can differ from rounding once at
    // the end.
    cx += std::lround(face->glyph->metrics.horiAdvance * 19.0 / face->units_per_EM);
  }
  // The face goes first, because closing the library would release it as well.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  FcPatternDestroy(match);
  FcPatternDestroy(pat);

  EText t(point2d(), "Label 12", 0.36, 0, 0);
  // Guards against a measurement that comes out near zero, which would make the comparisons below
  // say little.
  EXPECT_GT(cx, 40);
  EXPECT_NEAR(t.GetWidth(), 0.36 * cx / 18.0, 1e-12);
  // SetHeight measures at once, unlike dragging the handle, which resets the width to 0. The pixel
  // sum is the same for both heights, so the width doubles with the height.
  t.SetHeight(0.72);
  EXPECT_NEAR(t.GetWidth(), 0.72 * cx / 18.0, 1e-12);
}

}  // namespace test_etext
