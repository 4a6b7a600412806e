// The HP-GL reader: pens and plot types, polylines continued and broken, pages, arcs
// and circles, labels, the lenient reading of stray characters and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "exchange/hpglfile.h"
#include "exchange/imports.h"
#include "exchange/tests/dxfsupport.h"
#include "model/epattern.h"

namespace test_hpglfile {

using dxftest::Elements;
using dxftest::Patterns;

namespace {

std::unique_ptr<EPattern> Read(const std::string& text) {
  CHpglFile f;
  CMemFile mem(std::vector<BYTE>(text.begin(), text.end()));
  return std::unique_ptr<EPattern>(f.ReadFrom(mem, "/p/job.plt"));
}

// The points of a polyline, placed back where the file put them (the pattern is
// centred on its elements and keeps the position 0).
std::vector<point2d> Points(const EPattern& p, const point2d& shift, int index = 0) {
  auto* poly = dynamic_cast<EPoly*>(Elements(p).at(index));
  std::vector<point2d> out;
  for (int i = 0; poly && i < poly->GetSize(); ++i) out.push_back(poly->GetAt(i) + shift);
  return out;
}

constexpr double kIn = 0.000984251968503937;

}  // namespace

TEST(Hpgl, MnemonicTable) {
  EXPECT_EQ(CHpglFile::Lookup("AA"), 1);
  EXPECT_EQ(CHpglFile::Lookup("WU"), 86);
  EXPECT_EQ(CHpglFile::Lookup("PD"), 54);
  EXPECT_EQ(CHpglFile::Lookup("ZZ"), CHpglFile::kUnknown);
  EXPECT_EQ(CHpglFile::Lookup("A0"), CHpglFile::kUnknown);
}

TEST(Hpgl, PenDownMovesMakeOnePolylinePerPen) {
  struct Case {
    const char* pen;
    unsigned plotType;
  };
  for (const Case& c : {Case{"SP1;", 0}, Case{"SP2;", 1}, Case{"SP3;", 2}, Case{"", 0}}) {
    const std::string text = std::string("IN;") + c.pen + "PU0,0;PD1016,0,1016,1016;";
    auto p = Read(text);
    auto els = Elements(*p);
    ASSERT_EQ(els.size(), 1u) << text;
    EXPECT_EQ(els[0]->GetPlotType(), c.plotType) << text;
    EXPECT_EQ(p->GetPosition(), point2d(0, 0));
    EXPECT_FALSE(p->IsClosed());
    EXPECT_EQ(p->GetPerim().GetSize(), 5);
    EXPECT_EQ(p->GetName(), CString("job.plt"));
    // Centred on its elements: the box (0,0)-(1,1) now lies about the origin.
    auto pts = Points(*p, point2d(0.5, 0.5));
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[0].x, 0, 1e-12);
    EXPECT_NEAR(pts[1].x, 1016 * kIn, 1e-12);
    EXPECT_NEAR(pts[2].y, 1016 * kIn, 1e-12);
  }
}

TEST(Hpgl, PolylinesContinueOnlyFromTheSameCommand) {
  EXPECT_EQ(Elements(*Read("PD1016,0;PD2032,0;")).size(), 1u);
  EXPECT_EQ(Points(*Read("PD1016,0;PD2032,0;"), point2d()).size(), 3u);
  EXPECT_EQ(Elements(*Read("PD1016,0;PU;PD2032,0;")).size(), 2u);
  // Lower-case mnemonics are the same commands.
  EXPECT_EQ(Elements(*Read("pd1016,0;pd2032,0;")).size(), 1u);
  // A polyline of one point is no element.
  EXPECT_TRUE(Elements(*Read("PD;PU;")).empty());
  // PR draws relative to the pen and lifts it after.
  auto rel = Read("PU1016,1016;PR1016,0,0,1016;PR1016,0;");
  ASSERT_EQ(Elements(*rel).size(), 1u);
  EXPECT_EQ(Points(*rel, point2d()).size(), 4u);
}

TEST(Hpgl, PagesAndRelativeMoves) {
  // PG puts the pen 15 inches up: the polyline from there to one inch right.
  auto p = Read("PG;PU0,0;PD1016,0;");
  point2d min, max;
  p->GetEntList().MinMaxPts(min, max, false);
  EXPECT_NEAR(-min.y, 0.0, 1e-12);  // centred: the one line lies on y 0
  auto twoPages = Read("PU0,0;PD0,1016;PG;PU0,0;PD0,1016;");
  auto els = Elements(*twoPages);
  ASSERT_EQ(els.size(), 2u);
  point2d a0, a1, b0, b1;
  els[0]->MinMaxPts(a0, a1);
  els[1]->MinMaxPts(b0, b1);
  EXPECT_NEAR(b0.y - a0.y, 15.0, 1e-9);
  // A relative move is a distance: the page is not added again.
  auto rel = Read("PG;PU0,0;PR0,1016;");
  ASSERT_EQ(Elements(*rel).size(), 1u);
  EXPECT_NEAR(Elements(*rel)[0]->GetLength(), 1.0, 1e-12);
}

TEST(Hpgl, ArcsCirclesAndLabels) {
  Patterns list;
  CString message;
  ASSERT_EQ(ImportHpglFile("data/square.plt", list.list, message), ImportResult::ok) << message.c_str();
  auto els = Elements(*list[0]);
  ASSERT_EQ(els.size(), 5u);
  EXPECT_EQ(els[0]->GetPlotType(), 0u);
  EXPECT_EQ(els[1]->GetPlotType(), 1u);
  auto* circle = dynamic_cast<EArc*>(els[2]);
  ASSERT_TRUE(circle);
  EXPECT_TRUE(circle->IsClosed());
  EXPECT_NEAR(circle->GetRadius(), 0.5, 1e-12);
  EXPECT_EQ(circle->GetPlotType(), 2u);
  auto* label = dynamic_cast<EText*>(els[3]);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetText(), CString("FRONT"));
  EXPECT_NEAR(label->GetHeight(), 0.19 / 2.54, 1e-12);
  EXPECT_NEAR(label->GetRotation().rads, GEOM_PI / 2, 1e-12);
  EXPECT_NEAR(label->GetCharAngle().rads, GEOM_PI / 2, 1e-12);
  auto* quarter = dynamic_cast<EArc*>(els[4]);
  ASSERT_TRUE(quarter);
  EXPECT_FALSE(quarter->IsClosed());
  EXPECT_NEAR(quarter->GetRadius(), 1.0, 1e-12);
  EXPECT_NEAR(quarter->GetSweepDegrees(), 90.0, 1e-9);
  // From the pen at (0, 0) a quarter turn around (0, 1 inch): to (1, 1) inch.
  EXPECT_NEAR(quarter->GetStartPt().DistanceTo(quarter->GetEndPt()), std::sqrt(2.0), 1e-9);
}

TEST(Hpgl, TextSettings) {
  struct Case {
    const char* text;
    double height;
    double dir;
  };
  const double def = EText::DEF_HEIGHT;
  const Case cases[] = {
      {"DI0,1;LBA\003", def, GEOM_PI / 2},
      {"DI-1,0;LBA\003", def, 0.0},
      {"DI1,1;LBA\003", def, std::atan2(1.0, 1.0)},
      {"DI0,1;DI;LBA\003", def, 0.0},
      {"DI0,1;IN;LBA\003", def, 0.0},
      {"SI0.19,0.27;LBA\003", 0.19 / 2.54, 0.0},
      {"SI0.19,0.27;SI;LBA\003", def, 0.0},
      {"SI0.19,0.27;DF;LBA\003", def, 0.0},
      {"DT#;LBA#", def, 0.0},
      {"DT#;DT;LBA\003", def, 0.0},
  };
  for (const Case& c : cases) {
    auto p = Read(c.text);
    auto els = Elements(*p);
    ASSERT_EQ(els.size(), 1u) << c.text;
    auto* t = dynamic_cast<EText*>(els[0]);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->GetText(), CString("A")) << c.text;
    EXPECT_NEAR(t->GetHeight(), c.height, 1e-12) << c.text;
    EXPECT_NEAR(t->GetRotation().rads, c.dir, 1e-12) << c.text;
  }
}

TEST(Hpgl, AbsoluteMoves) {
  // With the pen down PA draws from the pen; with it up it only moves.
  auto drawn = Read("PU0,0;PD;PA1016,0,1016,1016;");
  ASSERT_EQ(Elements(*drawn).size(), 1u);
  EXPECT_EQ(Points(*drawn, point2d()).size(), 3u);
  EXPECT_TRUE(Elements(*Read("PU;PA0,0,1016,0,1016,1016;")).empty());
  // Back to the last point with the pen up: the next pen-down PA continues that line.
  auto continued = Read("PU0,0;PD;PA1016,0;PU;PA1016,0;PD;PA1016,1016;");
  auto els = Elements(*continued);
  ASSERT_EQ(els.size(), 1u);
  EXPECT_EQ(Points(*continued, point2d()).size(), 3u);
  // A move elsewhere breaks it.
  EXPECT_EQ(Elements(*Read("PU0,0;PD;PA1016,0;PU;PA0,1016;PD;PA1016,1016;")).size(), 2u);
}

TEST(Hpgl, StrayCharactersAndErrors) {
  // Characters between commands are skipped, and then stray characters in numbers too.
  EXPECT_EQ(Elements(*Read("\033.(IN;PU0,0;PD1016,0#,0,1016;")).size(), 1u);
  struct Case {
    const char* text;
    int cause;
    long id;
    long line;
  };
  const Case cases[] = {
      {"IN;\nPU0,0;\nPD1016#0;", CFileException::genericException, 102, 3},
      {"LBno end", CFileException::endOfFile, 115, 1},
      {"IN;\n\nLB", CFileException::endOfFile, 115, 3},
  };
  for (const Case& c : cases) {
    CHpglFile f;
    CMemFile mem(std::vector<BYTE>(c.text, c.text + std::strlen(c.text)));
    int cause = CFileException::none;
    long id = 0;
    try {
      std::unique_ptr<EPattern> p(f.ReadFrom(mem, "x.plt"));
    } catch (const CFileException& e) {
      cause = e.m_cause;
      id = e.m_lOsError;
    }
    EXPECT_EQ(cause, c.cause) << c.text;
    EXPECT_EQ(id, c.id) << c.text;
    EXPECT_EQ(f.GetLineCount(), c.line) << c.text;
  }
  // A label longer than 254 characters.
  const std::string longLabel = "LB" + std::string(300, 'x') + "\003";
  CHpglFile f;
  CMemFile mem(std::vector<BYTE>(longLabel.begin(), longLabel.end()));
  EXPECT_THROW(f.ReadFrom(mem, "x.plt"), CFileException);
  EXPECT_EQ(Elements(*Read(";" + longLabel)).size(), 1u);  // lenient after the stray ";"
}

TEST(Hpgl, MissingFileIsAnError) {
  Patterns p;
  CString message;
  EXPECT_EQ(ImportHpglFile("data/no_such.plt", p.list, message), ImportResult::failed);
  EXPECT_EQ(message, CString("data/no_such.plt\nFile Error"));
  EXPECT_EQ(p.Count(), 0);
}

}  // namespace test_hpglfile
