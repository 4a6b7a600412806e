// Gerber NC cut files: the blocks of a job, the copy count, the tool lifted between
// elements, drills the system's own Gerber reader takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/epoint.h"
#include "exchange/gerberfile.h"
#include "model/patternlist.h"
#include "plot/eplotter.h"
#include "plot/gerbernc.h"
#include "dialectjob.h"

namespace test_gerbernc {
namespace {

using plottest::Lines;

class Gerber : public plottest::DialectJob {
 protected:
  // The pen and a rolling knife at head 1.
  static void AddKnife(Plotter& p) {
    // Device 0 is the pen, so the knife is reached with SelectDevice(1).
    auto knife = std::make_unique<Device>(1);
    knife->m_nBladeIndex = BLADE_ROLLING;
    p.GetDevices().Add(std::move(knife));
  }
};

TEST_F(Gerber, TheSquareCopyIsOneNumberedPieceEndedByHomeAndM0) {
  Material* m = SquareTable();
  GerberPlotter p;
  p.SetStepsPerInch(100);
  const Lines lines = Run(p, m);
  // At 100 steps to the inch the square runs from (1, 49) to (11, 59) and returns to its first
  // corner. The pen goes down only after the move to that corner.
  EXPECT_EQ(lines, (Lines{"N1*", "X100Y4900*", "D1*", "X1100Y4900*", "X1100Y5900*", "X100Y5900*", "X100Y4900*",
                          "D2*", "M15*", "D2*", "M70*", "M0*"}));
}

TEST_F(Gerber, TheFacadeHoldsThisHostTypeToHundredthsOfAnInch) {
  profile->WriteString("Plotter", "host type", "3002");
  EPlotter f;
  f.GetPrefs();
  ASSERT_NE(dynamic_cast<GerberPlotter*>(f.GetPlotter()), nullptr);
  // The test sets no step size, so the 100 comes from setting up this host type.
  EXPECT_EQ(f.GetPlotter()->GetStepsPerInch(), 100);
  // Saved at once, so the next start reads the same.
  EXPECT_EQ(std::stod(GetProfileString("Plotter\\Generic Gerber", "steps per inch", "0").str()), 100.0);
}

TEST_F(Gerber, CoordinatesAreRoundedHundredthsWithTheirSign) {
  GerberPlotter p;
  p.SetStepsPerInch(100);
  plottest::MemoryPort* port = Attach(p);
  // 1.234 is 123.4 steps and is sent as 123; -0.5 is -50 steps and keeps its sign.
  p.MoveTo(point2d(1.234, -0.5));
  p.MoveTo(point2d(0.005, -0.015));  // half a step rounds away from zero
  p.MoveTo(point2d(0, 0));
  EXPECT_EQ(port->Lines(), (Lines{"X123Y-50*", "X1Y-2*", "X0Y0*"}));
}

TEST_F(Gerber, CopiesAreCountedOnAcrossJobsUntilATableHeader) {
  Material* m = SquareTable();
  // A second copy on the table makes each run use up two piece numbers.
  plottest::Place(*m->m_Tables[0], plottest::SquarePiece(job, "Second"), point2d(20, -6));
  GerberPlotter p;
  p.SetStepsPerInch(100);
  auto numbers = [](const Lines& lines) {
    Lines out;
    for (const auto& l : lines)
      if (plottest::StartsWith(l, "N")) out.push_back(l);
    return out;
  };
  EXPECT_EQ(numbers(Run(p, m)), (Lines{"N1*", "N2*"}));
  // The same plotter runs the job again. The count lives in it and not in the job, so the second
  // run goes on at 3.
  EXPECT_EQ(numbers(Run(p, m)), (Lines{"N3*", "N4*"}));
  // A fresh port, so that it holds the header lines alone.
  plottest::MemoryPort* port = Attach(p);
  p.StartTableMsg();
  EXPECT_EQ(port->Lines(), (Lines{"D2*", "M15*", "G70*", "M42*"}));
  EXPECT_EQ(p.GetPieceCount(), 0);
}

TEST_F(Gerber, TheKnifeIsLiftedBeforeEveryMoveAndLoweredAfterIt) {
  GerberPlotter p;
  p.SetStepsPerInch(100);
  AddKnife(p);
  plottest::MemoryPort* port = Attach(p);
  p.SelectDevice(1);
  CPoly a, b;
  a.Add(point2d(1, 1));
  a.Add(point2d(2, 1));
  b.Add(point2d(5, 5));
  b.Add(point2d(6, 5));
  p.PlotPoly(a, false);
  p.PlotPoly(b, false);
  // The knife uses M14 and M15 where the pen uses D1 and D2. It goes down after the move to (1, 1)
  // and is lifted for the jump to (5, 5). No M15 follows the last polyline, so the knife is still
  // down at the end.
  EXPECT_EQ(port->Lines(), (Lines{"X100Y100*", "M14*", "X200Y100*", "M15*", "X500Y500*", "M14*", "X600Y500*"}));
  EXPECT_TRUE(p.IsDeviceDown());
}

TEST_F(Gerber, AnArcIsAChainOfPointBlocksOnItsCircle) {
  GerberPlotter p;
  p.SetStepsPerInch(100);
  plottest::MemoryPort* port = Attach(p);
  p.SelectDevice(0);
  EArc arc(point2d(2, 2), 1.0, 0.0, 3.0);
  p.PlotEntity(&arc);
  const Lines lines = port->Lines();
  ASSERT_GT(lines.size(), 4u);
  const std::regex block("X(-?[0-9]+)Y(-?[0-9]+)\\*");
  int points = 0;
  for (const auto& l : lines) {
    // The pen-down line is the only one allowed besides point blocks; anything else fails the
    // match below.
    if (l == "D1*") continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, block)) << l;
    const double x = std::stol(m[1]) / 100.0, y = std::stol(m[2]) / 100.0;
    // A spline through the arc's own polygon: within a few hundredths of the circle.
    EXPECT_NEAR(std::hypot(x - 2, y - 2), 1.0, 0.03) << l;
    ++points;
  }
  EXPECT_GT(points, 4);
}

// The drill as the system's own Gerber reader reads it back: a hole in the piece.
TEST_F(Gerber, ADrillIsOneBlockTheGerberReaderTakesBack) {
  GerberPlotter p;
  p.SetStepsPerInch(100);
  plottest::MemoryPort* port = Attach(p);
  p.StartTableMsg();
  EPoly* outline = plottest::ClosedPoly({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, kFirstOfCopy);
  // PlotEntity is given a bare pointer, so the outline is owned here and freed when the test ends.
  std::unique_ptr<EPoly> keep(outline);
  p.PlotEntity(outline);
  // Remembers where the outline's output stops, so that the next three lines can be checked as the
  // drill's own: tool up, move, then the same point again with M43.
  const std::size_t before = port->Lines().size();
  p.DrillHole(point2d(1, 1));
  p.EndTable();
  const Lines lines = port->Lines();
  EXPECT_EQ(Lines(lines.begin() + static_cast<long>(before), lines.begin() + static_cast<long>(before) + 3),
            (Lines{"D2*", "X100Y100*", "X100Y100M43*"}));

  std::string text;
  // The port's lines carry no line ends, so they are added here, and the file is opened in binary
  // mode to keep them as written.
  for (const auto& l : lines) text += l + "\r\n";
  const std::string path = Made("drill.nc");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  PatternList read;
  CGerberFile reader;
  ASSERT_NO_THROW(reader.ReadPatterns(path.c_str(), read));
  ASSERT_EQ(read.GetCount(), 1);
  int holes = 0;
  EPattern* piece = read.PartPtr(0);
  ASSERT_NE(piece, nullptr);
  for (POSITION pos = piece->GetEntList().GetHeadPosition(); pos;) {
    auto* e = static_cast<entity*>(piece->GetEntList().GetNext(pos));
    if (auto* hole = dynamic_cast<EPoint*>(e)) {
      // The outline spans 4 by 3, so its centre is (2, 1.5) and the drill at (1, 1) becomes (-1,
      // -0.5).
      ++holes;
      // The reader puts the piece's origin at the centre of its outline.
      EXPECT_NEAR(hole->GetPosition().x, -1.0, 1e-9);
      EXPECT_NEAR(hole->GetPosition().y, -0.5, 1e-9);
    }
  }
  EXPECT_EQ(holes, 1);
  read.DestroyAll();
}

}  // namespace

}  // namespace test_gerbernc
