// The DXF reader: groups and sections, the geometry of each entity kind, polylines.
#include <cmath>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "exchange/dxfimport.h"
#include "exchange/dxfstrings.h"
#include "exchange/tests/dxfsupport.h"

namespace test_dxfreader {

using namespace dxftest;

namespace {

std::string Entities(const std::string& body) { return File(Section("ENTITIES", body)); }

EPoly* AsPoly(entity* e) { return dynamic_cast<EPoly*>(e); }

}  // namespace

TEST(DxfGroups, EofAloneGivesNothing) {
  Patterns p;
  ReadInto(p, G(0, "EOF"));
  EXPECT_EQ(p.Count(), 0);
}

TEST(DxfGroups, CommentsAreDroppedAndValuesKeepLeadingBlanks) {
  Patterns p;
  // "  LINE" is no entity name: that entity is skipped; the comment pair vanishes.
  ReadInto(p, Entities(G(999, "note") + G(0, "  LINE") + G(10, 0.0) + G(11, 5.0) + G(0, "LINE") +
                       G(8, "0") + G(999, "inside") + G(10, 1.0) + G(20, 1.0) + G(11, 2.0) +
                       G(21, 1.0)));
  ASSERT_EQ(p.Count(), 1);
  auto els = Elements(*p[0]);
  ASSERT_EQ(els.size(), 1u);
  auto* l = dynamic_cast<ELine*>(els[0]);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->GetLength(), 1.0);
  EXPECT_EQ(p[0]->GetName(), CString("test.dxf"));
}

TEST(DxfGroups, MalformedFilesAreRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    std::string text;
    long expected;
  };
  const Case cases[] = {
      {"section without code 2", G(0, "SECTION") + G(1, "ENTITIES") + G(0, "EOF"), IDS_DXF_BAD_GROUP},
      {"first group not code 0", G(5, "SECTION") + G(0, "EOF"), IDS_DXF_BAD_GROUP},
      {"entity not ended by code 0",
       G(0, "SECTION") + G(2, "ENTITIES") + G(8, "0") + G(0, "EOF"), IDS_DXF_BAD_GROUP},
      {"table section with another name",
       File(Section("TABLES", G(0, "LAYER") + G(2, "0"))), IDS_DXF_EXPECTED_ENDSEC},
      {"table without its name", File(Section("TABLES", G(0, "TABLE") + G(70, "1"))), IDS_DXF_BAD_GROUP},
      {"entity in BLOCKS without a block", File(Section("BLOCKS", G(0, "LINE") + G(8, "0"))),
       IDS_DXF_EXPECTED_BLOCK},
      {"end inside a group", G(0, "SECTION") + G(2, "ENTITIES") + "  0\n", -CFileException::endOfFile},
      {"end inside a skipped section", G(0, "SECTION") + G(2, "HEADER") + G(9, "$ACADVER"),
       -CFileException::endOfFile},
      {"no EOF after the last section", Section("ENTITIES", ""), -CFileException::endOfFile},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.expected) << c.what;
}

TEST(DxfGroups, EndOfFileReportsTheLineReached) {
  long line = 0;
  EXPECT_EQ(ErrorOf(G(0, "SECTION") + G(2, "ENTITIES") + G(0, "LINE") + G(10, "1"), nullptr, &line),
            -CFileException::endOfFile);
  EXPECT_EQ(line, 8);
  CFileException eof(CFileException::endOfFile, IDS_UNEXPECTED_EOF, "/x/a.dxf");
  EXPECT_EQ(DxfErrorMessage(eof, "/x/a.dxf", 8), CString("/x/a.dxf\nUnexpected End of File"));
  CFileException bad(CFileException::genericException, IDS_DXF_BAD_GROUP, "/x/a.dxf");
  EXPECT_EQ(DxfErrorMessage(bad, "/x/a.dxf", 12), CString("/x/a.dxf\nBad Group Code\non line 12"));
  CFileException missing(CFileException::fileNotFound, 2, "/x/a.dxf");
  EXPECT_EQ(DxfErrorMessage(missing, "/x/a.dxf", 0), CString("/x/a.dxf\nFile Error"));
}

// A coordinate that is no number, is not finite, or is beyond what the geometry
// measures (once in inches) refuses the file on its line, as a bad group does.
TEST(DxfGroups, NumbersOutOfRangeAreRefusedOnTheirLine) {
  struct Case {
    const char* value;
    int unit;
    bool refused;
  };
  const Case cases[] = {
      {"nan", CUnits::INCHES, true},  {"NaN", CUnits::INCHES, true},   {"inf", CUnits::INCHES, true},
      {"-inf", CUnits::INCHES, true}, {"1e308", CUnits::INCHES, true}, {"1e400", CUnits::INCHES, true},
      {"abc", CUnits::INCHES, true},  {"", CUnits::INCHES, true},      {"1e37", CUnits::METERS, true},
      {"1e37", CUnits::INCHES, false}, {"1e30", CUnits::MILLIMETERS, false}, {" -12.5", CUnits::INCHES, false},
  };
  for (const Case& c : cases) {
    static int unit;
    unit = c.unit;
    long line = 0;
    const std::string text =
        Entities(G(0, "LINE") + G(8, "0") + G(10, 0.0) + G(20, 0.0) + G(11, std::string(c.value)) + G(21, 5.0));
    const long error = ErrorOf(text, [](CDxfFile& f) { f.units.m_nType = unit; }, &line);
    EXPECT_EQ(error, c.refused ? long(IDS_DXF_BAD_NUMBER) : 0L) << c.value;
    if (c.refused) { EXPECT_EQ(line, 14) << c.value; }  // the value line of group 11
  }
  CFileException bad(CFileException::genericException, IDS_DXF_BAD_NUMBER, "/x/a.dxf");
  EXPECT_EQ(DxfErrorMessage(bad, "/x/a.dxf", 16),
            CString("/x/a.dxf\nA number is not finite or is too large for a pattern\non line 16"));
}

TEST(DxfGroups, LongCodeLinesAreReadInBoundedPieces) {
  // Ten characters of code: the tenth arrives as the value line and the pair after it
  // is out of step, so the file is refused instead of read past its limits.
  EXPECT_EQ(ErrorOf("         0\nSECTION\n" + G(2, "ENTITIES") + G(0, "ENDSEC") + G(0, "EOF")),
            IDS_DXF_BAD_GROUP);
  // A value of 600 characters is read 255 at a time and still ends the skip.
  Patterns p;
  ReadInto(p, Section("HEADER", G(1, std::string(600, 'x'))) +
                  Entities(G(0, "POINT") + G(8, "0") + G(10, 1.0) + G(20, 2.0)));
  ASSERT_EQ(p.Count(), 1);
}

TEST(DxfGroups, UnknownSectionsAskTheUser) {
  const std::string text = Section("THUMBNAILIMAGE", G(90, "3") + G(310, "00")) +
                           Entities(G(0, "POINT") + G(8, "0") + G(10, 1.0) + G(20, 2.0));
  for (int answer : {IQuestion::Yes, IQuestion::No}) {
    ScriptedQuestion q(answer);
    CDxfFile f;
    f.SetQuestion(&q);
    Patterns p;
    long error = 0;
    try {
      ReadText(f, File(text));
      f.GetPatterns(p.list);
    } catch (const CFileException& e) {
      error = e.m_lOsError;
    }
    ASSERT_EQ(q.asked.size(), 1u);
    EXPECT_EQ(q.asked[0], "Unknown command encountered.\nContinue reading file?");
    EXPECT_EQ(error, answer == IQuestion::Yes ? 0 : long(IDS_DXF_NOT_SECTION));
    EXPECT_EQ(p.Count(), answer == IQuestion::Yes ? 1 : 0);
  }
  // Nobody to ask: the file is refused.
  EXPECT_EQ(ErrorOf(File(text)), IDS_DXF_NOT_SECTION);
}

TEST(DxfEntities, EachKindMakesItsGeometry) {
  Patterns p;
  ReadInto(p, Fixture("flat_polylines.dxf"), "/patterns/flat.dxf");
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p[0]->GetName(), CString("flat.dxf"));
  int arcs = 0, circles = 0, polys = 0, lines = 0, texts = 0, points = 0;
  for (entity* e : Elements(*p[0])) {
    if (auto* a = dynamic_cast<EArc*>(e)) {
      a->IsClosed() ? ++circles : ++arcs;
    } else if (dynamic_cast<EPoly*>(e)) {
      ++polys;
    } else if (auto* l = dynamic_cast<ELine*>(e)) {
      ++lines;
      EXPECT_EQ(l->GetPlotType(), 2u);  // colour 2: reference
    } else if (auto* t = dynamic_cast<EText*>(e)) {
      ++texts;
      EXPECT_EQ(t->GetText(), CString("FRONT"));
      EXPECT_DOUBLE_EQ(t->GetHeight(), 0.5);
      // Left justified at (2, 2): the reference is the middle of the baseline.
      EXPECT_NEAR(t->GetPosition().x + p[0]->GetPosition().x, 2.0 + t->GetWidth() / 2.0, 1e-12);
    } else if (dynamic_cast<EPoint*>(e)) {
      ++points;
      EXPECT_EQ(e->GetPlotType(), 0u);  // no colour: plot
    }
  }
  // Outline 1: four corner arcs and four straight sides; outline 2: one half-circle
  // side and one run; the ARC, the CIRCLE, the SOLID.
  EXPECT_EQ(arcs, 4 + 1 + 1);
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(polys, 4 + 1 + 1);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(points, 1);
}

TEST(DxfEntities, ColourGivesThePlotType) {
  struct Case {
    const char* colour;
    unsigned plotType;
  };
  for (const Case& c : {Case{"1", 1u}, Case{"2", 2u}, Case{"7", 0u}, Case{nullptr, 0u}, Case{"256", 0u}}) {
    Patterns p;
    std::string colour = c.colour ? G(62, c.colour) : std::string();
    ReadInto(p, Entities(G(0, "LINE") + G(8, "0") + colour + G(10, 0.0) + G(20, 0.0) + G(11, 1.0) +
                         G(21, 0.0)));
    ASSERT_EQ(p.Count(), 1);
    EXPECT_EQ(Elements(*p[0])[0]->GetPlotType(), c.plotType) << (c.colour ? c.colour : "none");
  }
}

TEST(DxfEntities, DegenerateEntities) {
  Patterns p;
  // A zero-length line makes nothing; an arc whose angles are equal is a full circle;
  // a text without a string makes nothing.
  ReadInto(p, Entities(G(0, "LINE") + G(8, "0") + G(10, 1.0) + G(20, 1.0) + G(11, 1.0) + G(21, 1.0) +
                       G(0, "ARC") + G(8, "0") + G(10, 3.0) + G(20, 3.0) + G(40, 2.0) + G(50, 45.0) +
                       G(51, 45.0) + G(0, "TEXT") + G(8, "0") + G(10, 1.0) + G(20, 1.0)));
  ASSERT_EQ(p.Count(), 1);
  auto els = Elements(*p[0]);
  ASSERT_EQ(els.size(), 1u);
  auto* a = dynamic_cast<EArc*>(els[0]);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsClosed());
  EXPECT_DOUBLE_EQ(a->GetRadius(), 2.0);
}

TEST(DxfEntities, FileUnitsConvertLengthsOnly) {
  Patterns p;
  ReadInto(p, Entities(G(0, "ARC") + G(8, "0") + G(10, 25.4) + G(20, 0.0) + G(40, 254.0) +
                       G(50, 0.0) + G(51, 90.0)),
           "/tmp/mm.dxf", [](CDxfFile& f) { f.units.m_nType = CUnits::MILLIMETERS; });
  auto* a = dynamic_cast<EArc*>(Elements(*p[0])[0]);
  ASSERT_TRUE(a);
  EXPECT_NEAR(a->GetRadius(), 10.0, 1e-6);
  EXPECT_NEAR(a->GetSweepDegrees(), 90.0, 1e-9);
}

TEST(DxfPolyline, LongRunsSplitAt1001PointsSharingTheirEnds) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 2500; ++i) pts.push_back({i * 0.1, (i % 2) * 0.05});
  Patterns p;
  ReadInto(p, Entities(Polyline(pts, 0)));
  auto els = Elements(*p[0]);
  ASSERT_EQ(els.size(), 3u);
  const int sizes[] = {1001, 1001, 500};
  for (int i = 0; i < 3; ++i) {
    auto* e = AsPoly(els[i]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetSize(), sizes[i]);
    if (i > 0) {
      EXPECT_EQ(e->GetStartPt(), AsPoly(els[i - 1])->GetEndPt());
    }
  }
  EXPECT_EQ(AsPoly(els[2])->GetEndPt() + p[0]->GetPosition(), point2d(pts.back().first, pts.back().second));
}

// The same file with line feeds, with CR LF and after a HEADER section reads the same.
TEST(DxfPolyline, ClosedBulgedTriangleIsPolyArcPoly) {
  for (const char* name : {"bulge_closed.dxf", "bulge_closed_crlf.dxf"}) {
    Patterns p;
    ReadInto(p, Fixture(name));
    ASSERT_EQ(p.Count(), 1) << name;
    auto els = Elements(*p[0]);
    ASSERT_EQ(els.size(), 3u) << name;
    auto* first = AsPoly(els[0]);
    auto* arc = dynamic_cast<EArc*>(els[1]);
    auto* last = AsPoly(els[2]);
    ASSERT_TRUE(first && arc && last) << name;
    // The pattern is centred: compare relative to its position.
    const point2d at = p[0]->GetPosition();
    EXPECT_EQ(first->GetStartPt() + at, point2d(0, 0));
    EXPECT_EQ(first->GetEndPt() + at, point2d(6, 0));
    EXPECT_NEAR((arc->GetStartPt() + at).DistanceTo(point2d(6, 0)), 0.0, 1e-9);
    EXPECT_NEAR((arc->GetEndPt() + at).DistanceTo(point2d(6, 4)), 0.0, 1e-9);
    EXPECT_NEAR(arc->GetBulge(), 0.5, 1e-9);
    EXPECT_EQ(last->GetStartPt() + at, point2d(6, 4));
    EXPECT_EQ(last->GetEndPt() + at, point2d(0, 0));
  }
}

TEST(DxfPolyline, ClosingBulgeMakesTheArcBeforeTheRun) {
  Patterns p;
  ReadInto(p, Entities(Polyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1, {0, 0, 0, 1.0})));
  auto els = Elements(*p[0]);
  ASSERT_EQ(els.size(), 2u);
  auto* arc = dynamic_cast<EArc*>(els[0]);
  auto* run = AsPoly(els[1]);
  ASSERT_TRUE(arc && run);
  EXPECT_EQ(run->GetSize(), 4);
  EXPECT_NEAR(arc->GetStartPt().DistanceTo(run->GetEndPt()), 0.0, 1e-9);
  EXPECT_NEAR(arc->GetEndPt().DistanceTo(run->GetStartPt()), 0.0, 1e-9);
}

TEST(DxfPolyline, VerticesThatAddNothingAreLeftOut) {
  Patterns p;
  // A repeated vertex vanishes; a bulge whose sagitta is below the tolerance makes no
  // arc (its vertex still ends the run); a polygon mesh makes nothing at all.
  ReadInto(p, Entities(Polyline({{0, 0}, {0.005, 0}, {5, 0}, {5, 5}}, 0, {0, 0, 1e-9}) +
                       Polyline({{0, 0}, {1, 0}}, 16)));
  auto els = Elements(*p[0]);
  ASSERT_EQ(els.size(), 2u);
  for (entity* e : els) {
    auto* run = AsPoly(e);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->GetSize(), 2);
  }
}

TEST(DxfPolyline, FitVerticesOfCurveAndSplineFitPolylines) {
  const std::string curveFit = G(0, "POLYLINE") + G(8, "0") + G(66, "1") + G(70, "2");
  std::string body = curveFit;
  // Curve fitting added the vertices of flag 1; the others are the frame.
  const int flags[] = {0, 1, 1, 0, 1, 0};
  for (int i = 0; i < 6; ++i)
    body += G(0, "VERTEX") + G(8, "0") + G(10, i * 1.0) + G(20, (i % 3) * 1.0) + G(70, std::to_string(flags[i]));
  body += G(0, "SEQEND");
  Patterns p;
  ReadInto(p, Entities(body));
  auto els = Elements(*p[0]);
  ASSERT_EQ(els.size(), 1u);
  auto* run = AsPoly(els[0]);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->IsCurve());
  EXPECT_EQ(run->GetSize(), 3);
}

// A file that makes no pattern says what it holds and why nothing came of it, and the
// caller's list stays as it was.
TEST(DxfImport, AFileThatMakesNoPatternSaysWhy) {
  ProfileScope profile;
  struct Case {
    const char* fixture;
    bool aama;
    const char* reason;
  };
  const Case cases[] = {
      {"lwpolyline_r2000.dxf", false,
       "No patterns were found: the file holds 31 LWPOLYLINE entities, which this reader does not read"},
      {"flat_r12.dxf", true,
       "No patterns were found: the file holds 3 POLYLINE entities outside blocks, which the AAMA-292 format does not "
       "make pieces of; import it without the AAMA-292 option"},
  };
  for (const Case& c : cases) {
    profile.settings->WriteInt("AAMA-292", "format", c.aama ? 1 : 0);
    const std::string path = std::string("data/") + c.fixture;
    PatternList list;
    CString message;
    EXPECT_EQ(ImportDxfFile(path.c_str(), list, false, message), DxfImportResult::failed) << c.fixture;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(message, CString(path + "\n" + c.reason));
  }
  // Only the layout blocks a CAD program writes: nothing, in either mode.
  const std::string layouts = File(Section("BLOCKS", G(0, "BLOCK") + G(2, "$MODEL_SPACE") + G(0, "ENDBLK") +
                                                     G(0, "BLOCK") + G(2, "*Paper_Space") + G(0, "ENDBLK")));
  for (bool aama : {false, true}) {
    CDxfFile f;
    f.aama = aama;
    ReadText(f, layouts);
    Patterns p;
    f.GetPatterns(p.list);
    EXPECT_EQ(p.Count(), 0) << aama;
    EXPECT_EQ(f.NothingReadReason(), CString("No patterns were found: the file holds no entities"));
  }
  // A flat file without the option reads as one pattern.
  Patterns flat;
  ReadInto(flat, Fixture("flat_r12.dxf"), "/tmp/flat_r12.dxf");
  ASSERT_EQ(flat.Count(), 1);
  EXPECT_EQ(flat[0]->GetEntList().GetCount(), 3);
}

}  // namespace test_dxfreader
