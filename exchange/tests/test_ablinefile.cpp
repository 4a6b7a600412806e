// The AB Line reader: the units, the triangulated points and their side, and the
// refusals with the line they name.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "entities/epoly.h"
#include "exchange/ablinefile.h"
#include "exchange/imports.h"
#include "exchange/readerstrings.h"
#include "exchange/tests/dxfsupport.h"
#include "model/epattern.h"

namespace test_ablinefile {

using dxftest::Elements;
using dxftest::Patterns;

namespace {

std::unique_ptr<EPattern> Read(const std::string& text) {
  CABLineFile f;
  CMemFile mem(std::vector<BYTE>(text.begin(), text.end()));
  f.ReadFrom(mem, "C:\\abl\\piece.abl");
  return std::unique_ptr<EPattern>(f.TakePattern());
}

// The outline points in file coordinates (the pattern is centred on its elements).
std::vector<point2d> Outline(const EPattern& p) {
  auto els = Elements(p);
  auto* poly = dynamic_cast<EPoly*>(els.at(1));
  std::vector<point2d> out;
  for (int i = 0; poly && i < poly->GetSize(); ++i) out.push_back(poly->GetAt(i) + p.GetPosition());
  return out;
}

double Baseline(const EPattern& p) { return Elements(p).at(0)->GetLength(); }

}  // namespace

TEST(ABLine, PointsFromTheirTwoDistances) {
  Patterns p;
  CString message;
  ASSERT_EQ(ImportABLineFile("data/shirt_inches.abl", p.list, message), ImportResult::ok)
      << message.c_str();
  ASSERT_EQ(p.Count(), 1);
  const EPattern& piece = *p[0];
  EXPECT_EQ(piece.GetName(), CString("shirt_inches.abl"));
  auto els = Elements(piece);
  ASSERT_EQ(els.size(), 2u);
  EXPECT_EQ(els[0]->GetPlotType(), 2u);
  EXPECT_DOUBLE_EQ(Baseline(piece), 10.0);
  auto pts = Outline(piece);
  ASSERT_EQ(pts.size(), 3u);  // the blank lines are skipped
  EXPECT_NEAR(pts[0].x, 3.6, 1e-12);
  EXPECT_NEAR(pts[0].y, 4.8, 1e-12);
  EXPECT_NEAR(pts[1].x, 3.6, 1e-12);
  EXPECT_NEAR(pts[1].y, -4.8, 1e-12);  // a trailing item: the other side
  // 10 from A and 0 from B: B itself, on the baseline.
  EXPECT_NEAR(pts[2].x, 10.0, 1e-12);
  EXPECT_NEAR(pts[2].y, 0.0, 1e-12);
  // Centred on its elements, the box of the baseline and the points.
  EXPECT_EQ(piece.GetPosition(), point2d(5, 0));
  EXPECT_FALSE(piece.IsClosed());
  EXPECT_EQ(piece.GetPerim().GetSize(), 5);
  EXPECT_GT(piece.GetRadius(), 5.0);
}

TEST(ABLine, Units) {
  struct Case {
    const char* text;
    double ab;
  };
  const Case cases[] = {
      {"inches\n10\n", 10.0},     {"INCH\n2.5\n", 2.5},        {"Feet\n2\n", 24.0},
      {"FEETINCHES\n1 , 0\n", 12.0}, {"feetinch\n2,3\n", 27.0}, {"METERS\n1\n", 39.37},
      {"meter\n0.5\n", 19.685},
  };
  for (const Case& c : cases) {
    auto p = Read(c.text);
    EXPECT_DOUBLE_EQ(Baseline(*p), c.ab) << c.text;
    // Only the units and A-B lines: the baseline and an empty polyline.
    EXPECT_TRUE(Outline(*p).empty()) << c.text;
  }
  // The reader's outline of one point (the import drops it, as a saved project's open does).
  auto fi = Read(dxftest::Fixture("feet_inches.abl"));
  auto pts = Outline(*fi);
  ASSERT_EQ(pts.size(), 1u);
  Patterns p;
  CString message;
  ASSERT_EQ(ImportABLineFile("data/feet_inches.abl", p.list, message), ImportResult::ok);
  EXPECT_EQ(Elements(*p[0]).size(), 1u);  // the baseline alone
  // 6 and 8 inches on a 12-inch baseline: cos A = (36 + 144 - 64) / (2 * 6 * 12).
  const double x = 6.0 * 116.0 / 144.0;
  EXPECT_NEAR(pts[0].x, x, 1e-12);
  EXPECT_NEAR(pts[0].y, std::sqrt(36 - x * x), 1e-12);
}

TEST(ABLine, DistancesThatMakeNoTriangleLieOnTheBaseline) {
  auto p = Read("INCHES\n10\n2 3\n5 20\n");
  auto pts = Outline(*p);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(pts[0].x, 2.0, 1e-12);  // between A and B: angle 0
  EXPECT_NEAR(pts[0].y, 0.0, 1e-12);
  EXPECT_NEAR(pts[1].x, -5.0, 1e-12);  // a + AB at most b: behind A
  EXPECT_NEAR(pts[1].y, 0.0, 1e-9);
}

TEST(ABLine, RefusalsNameTheirLine) {
  struct Case {
    const char* text;
    long id;
    long line;
  };
  const Case cases[] = {
      {"YARDS\n1\n", IDS_ABL_UNKNOWN_UNITS, 1},
      {"", IDS_ABL_UNKNOWN_UNITS, 0},
      {"INCHES\nten\n", IDS_ABL_MISSING_AB, 2},
      {"INCHES\n", IDS_ABL_MISSING_AB, 1},
      {"FEETINCH\n1\n", IDS_ABL_MISSING_AB, 2},
      {"INCHES\n10\n6\n", IDS_ABL_BAD_NUMBER, 3},
      {"INCHES\n10\n6 8\n\n6 x\n", IDS_ABL_BAD_NUMBER, 5},
      {"FEETINCH\n1 , 0\n0 , 6 8\n", IDS_ABL_BAD_NUMBER, 3},
  };
  for (const Case& c : cases) {
    CABLineFile f;
    CMemFile mem(std::vector<BYTE>(c.text, c.text + std::strlen(c.text)));
    long id = 0;
    try {
      f.ReadFrom(mem, "x.abl");
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, CFileException::genericException) << c.text;
      id = e.m_lOsError;
    }
    EXPECT_EQ(id, c.id) << c.text;
    EXPECT_EQ(f.GetLineCount(), c.line) << c.text;
    EXPECT_EQ(f.TakePattern(), nullptr) << c.text;
  }
  // Through the document's call: the message, and the caller's list as it was.
  Patterns p;
  CString message;
  EXPECT_EQ(ImportABLineFile("data/front.ntv", p.list, message), ImportResult::failed);
  EXPECT_EQ(message, CString("data/front.ntv\nUnknown Units\non line 1"));
  EXPECT_EQ(p.Count(), 0);
}

TEST(ABLine, LongLinesAreReadInPieces) {
  // 78 characters make one piece; the rest of the line is a line of its own.
  const std::string longLine = "6 8" + std::string(75, ' ') + "6 8 x\n";
  auto p = Read("INCHES\n10\n" + longLine);
  auto pts = Outline(*p);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(pts[0].y, 4.8, 1e-12);
  EXPECT_NEAR(pts[1].y, -4.8, 1e-12);
}

}  // namespace test_ablinefile
