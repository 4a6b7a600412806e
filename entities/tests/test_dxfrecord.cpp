// What the elements' DXF records share: the layer each kind of element takes in the
// AAMA-292 block layout, and a curve written as a curve-fit polyline that readers
// which draw segments and readers which fit curves both draw the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "entities/dxfrecord.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "geometry/tfm2d.h"
#include "platform/file.h"
#include "platform/tests/testsupport.h"

namespace test_dxfrecord {

TEST(DxfRecord, BlockLayersFollowTheAamaLayerTable) {
  struct Case {
    const char* what;
    entity* (*make)();
    unsigned plot;
    bool roundTrip;
    int layer;
  };
  const auto line = []() -> entity* { return new ELine(point2d(0, 0), point2d(1, 0)); };
  const Case cases[] = {
      {"cut line", line, 1, true, dxfrec::kTurnPoints},
      {"pen line on the perimeter", line, 0, true, dxfrec::kTurnPoints},
      {"internal cut-out", line, 1, false, dxfrec::kCutOuts},
      {"internal line", line, 0, false, dxfrec::kInternalLines},
      {"grain line", line, 2, false, dxfrec::kGrainLine},
      {"second cutter", line, 3, false, dxfrec::kInternalLines},
      {"drill hole", []() -> entity* { return new EPoint(point2d(1, 1)); }, 1, false, dxfrec::kDrillHoles},
      {"text", []() -> entity* { return new EText(point2d(1, 1), "A", 1.0, 0.0, 0.0); }, 0, false, dxfrec::kText},
  };
  for (const Case& c : cases) {
    std::unique_ptr<entity> e(c.make());
    e->SetPlotType(c.plot, false);
    e->SetRoundTrip(c.roundTrip);
    EXPECT_EQ(dxfrec::BlockLayer(*e), c.layer) << c.what;
  }
}

TEST(DxfRecord, ACurveCarriesItsKnotsAmongItsPoints) {
  CPoly knots;
  for (const point2d& p : {point2d(0, 0), point2d(2, 1), point2d(4, 0), point2d(6, 1)}) knots.Add(p);
  EPoly curve(knots);
  curve.SetCurve(true);
  curve.SetPlotType(0, false);
  const std::string path = testing::TempDir() + "dxfrecord_curve.txt";
  {
    CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    curve.WriteDXF(file, tfm2d(), true);
  }
  const std::string text = testsupport::ReadAll(path);
  std::remove(path.c_str());
  EXPECT_EQ(text.rfind("  0\nPOLYLINE\n  8\n8\n  66\n 1\n 62\n3\n 70\n2\n", 0), 0u) << text.substr(0, 80);
  // Every point along the curve but the four knots is marked as fitted.
  size_t vertices = 0, fitted = 0;
  for (size_t at = text.find("VERTEX"); at != std::string::npos; at = text.find("VERTEX", at + 1)) ++vertices;
  for (size_t at = text.find(" 70\n1\n"); at != std::string::npos; at = text.find(" 70\n1\n", at + 1)) ++fitted;
  EXPECT_GT(vertices, 10u);
  EXPECT_EQ(vertices - fitted, 4u);
  EXPECT_NE(text.find("  0\nVERTEX\n  8\n8\n 10\n2\n 20\n1\n  0\nVERTEX"), std::string::npos);
}

// A line break in a text would end its value line and put every group after it out of
// step.
TEST(DxfRecord, TextsStayOnTheirValueLine) {
  EXPECT_EQ(dxfrec::ValueLine("A\nB\r\tC"), "A B  C");
  EText t(point2d(0, 0), "TWO\nLINES", 1.0, 0.0, 0.0);
  const std::string path = testing::TempDir() + "dxfrecord_text.txt";
  {
    CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    t.WriteDXF(file, tfm2d(), false);
  }
  const std::string text = testsupport::ReadAll(path);
  std::remove(path.c_str());
  EXPECT_EQ(text.substr(text.size() - 13), " 1\nTWO LINES\n");
}

}  // namespace test_dxfrecord
