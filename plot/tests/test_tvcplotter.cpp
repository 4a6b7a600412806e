// The text command language: the lines each operation sends and the state that keeps
// them few.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/notch.h"
#include "geometry/splinepoly.h"
#include "plot/kalixdorvan.h"
#include "plotsupport.h"

namespace test_tvcplotter {
namespace {

using Lines = std::vector<std::string>;
using plottest::CountLines;

class Language : public plottest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    p.SetStepsPerInch(1016);
    port = Attach(p);
  }
  // The lines sent since the last call.
  Lines Take() {
    Lines all = port->Lines();
    Lines out(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
    seen = all.size();
    return out;
  }
  void AddHead(int blade, point2d offset = point2d()) {
    auto d = std::make_unique<Device>(p.GetDevices().GetSize());
    d->m_nBladeIndex = blade;
    d->m_Offset = offset;
    p.GetDevices().Add(std::move(d));
  }

  TvcDorvanPlotter p;
  plottest::MemoryPort* port = nullptr;
  size_t seen = 0;
};

TEST_F(Language, ALineMovesLowersAndCutsThenOnlyCuts) {
  p.SelectDevice(0);
  p.SetRates(40, 30, 45);
  ELine first(point2d(1, 1), point2d(2, 1));
  EXPECT_EQ(p.PlotELine(first), 0);
  EXPECT_EQ(Take(), (Lines{"` Line", "0 penup", "flush_plot", "40640 set_feedrate", "1016 1016 acut", "flush_plot",
                           "0 pendown", "30480 set_feedrate", "2032 1016 acut"}));
  ELine next(point2d(2, 1), point2d(3, 1));
  p.PlotELine(next);
  EXPECT_EQ(Take(), (Lines{"` Line", "3048 1016 acut"}));
  EXPECT_EQ(p.GetCurrentPos(), point2d(3, 1));
}

TEST_F(Language, MovesWithinFiveThousandthsAreSkipped) {
  p.SelectDevice(0);
  p.MoveTo(point2d(1, 1));
  Take();
  p.MoveTo(point2d(1.003, 1.003));
  EXPECT_TRUE(Take().empty());
  p.MoveTo(point2d(1.01, 1));
  EXPECT_EQ(Take(), (Lines{"0 penup", "flush_plot", "1026 1016 acut", "flush_plot"}));
}

TEST_F(Language, TheHeadOffsetCountsInEveryConversionAndMove) {
  AddHead(BLADE_ROLLING, point2d(2, 0.5));
  p.SetDistToLocal(100, -50);
  p.SelectDevice(1);
  Take();
  CPoint c;
  p.ConvertPt(point2d(3, 1), c);
  EXPECT_EQ(c.x, 100 + 1016);
  EXPECT_EQ(c.y, -50 + 508);
  point2d back;
  p.ConvertBack(back, c);
  EXPECT_EQ(back, point2d(3, 1));
  // The head already stands where the pen would be at the offset: no move.
  p.SetCurrentPos(point2d(3, 1));
  p.MoveTo(point2d(3.001, 1));
  EXPECT_TRUE(Take().empty());
}

TEST_F(Language, PenDownIsSentOnceButLowSpeedsEveryTime) {
  p.SelectDevice(0);
  p.DeviceDown();
  p.DeviceDown();
  EXPECT_EQ(Take(), (Lines{"0 pendown"}));
  p.Settings().precisionSpeeds = true;
  p.DeviceDown();
  EXPECT_EQ(Take(), (Lines{"low_speeds"}));
  p.DeviceUp();
  p.DeviceDown();
  EXPECT_EQ(Take(), (Lines{"0 penup", "flush_plot", "low_speeds", "0 pendown"}));
}

TEST_F(Language, NoDeviceSendsNoPenLines) {
  EXPECT_EQ(p.GetCurrentDevice(), -1);
  p.DeviceDown();
  p.DeviceUp();
  EXPECT_EQ(Take(), (Lines{"flush_plot"}));
  EXPECT_FALSE(p.IsDeviceDown());
}

TEST_F(Language, SelectingAHeadSendsItsLineOnce) {
  AddHead(BLADE_ROLLING);
  AddHead(BLADE_TANGENTIAL);
  p.SelectDevice(0);
  EXPECT_TRUE(Take().empty());
  p.SelectDevice(2);
  p.SelectDevice(2);
  EXPECT_EQ(Take(), (Lines{"0 penup", "flush_plot", "2 Cutter_Select"}));
  p.SelectDevice(1);
  EXPECT_EQ(Take(), (Lines{"1 penup", "flush_plot", "1 Cutter_Select"}));
  EXPECT_EQ(p.GetPreviousDevice(), 2);
}

TEST_F(Language, AFeedRateIsSentOnlyWhenItChanges) {
  p.SetFeedrate(2.5);
  p.SetFeedrate(2.5);
  p.SetFeedrate(2.75);
  EXPECT_EQ(Take(), (Lines{"2540 set_feedrate", "2794 set_feedrate"}));
}

TEST_F(Language, CoordinatesRoundHalfAwayFromZero) {
  EXPECT_EQ(Plotter::roundl(2.5), 3);
  EXPECT_EQ(Plotter::roundl(-2.5), -3);
  EXPECT_EQ(Plotter::roundl(2.4999), 2);
  EXPECT_EQ(Plotter::roundl(-0.4), 0);
  EXPECT_EQ(Plotter::roundl(std::nan("")), 0);
  EXPECT_EQ(Plotter::roundl(1e300), LONG_MAX);
  p.SetStepsPerInch(2);
  p.SelectDevice(0);
  p.MoveTo(point2d(-1.25, 1.25));
  EXPECT_EQ(Take()[3], "-3 3 acut");
  // Far beyond any table: the device range, not an arbitrary number.
  p.SetStepsPerInch(1e12);
  CPoint c;
  p.ConvertPt(point2d(1e9, -1e9), c);
  EXPECT_EQ(c.x, INT32_MAX);
  EXPECT_EQ(c.y, INT32_MIN);
}

TEST_F(Language, PolylinesSetTheFeedBeforeLowering) {
  p.SelectDevice(0);
  p.SetRates(40, 30, 45);
  CPoly poly;
  poly.Add(point2d(0, 1));
  poly.Add(point2d(1, 1));
  poly.Add(point2d(1, 2));
  p.PlotPoly(poly, false);
  EXPECT_EQ(Take(), (Lines{"` Polyline", "0 penup", "flush_plot", "40640 set_feedrate", "0 1016 acut", "flush_plot",
                           "30480 set_feedrate", "0 pendown", "1016 1016 acut", "1016 2032 acut"}));
  // Stroke text goes slowly.
  p.PlotPoly(poly, true);
  EXPECT_EQ(Take(), (Lines{"` Polyline", "0 penup", "flush_plot", "40640 set_feedrate", "0 1016 acut", "flush_plot",
                           "low_speeds", "5080 set_feedrate", "0 pendown", "1016 1016 acut", "1016 2032 acut"}));
  CPoly empty;
  EXPECT_EQ(p.PlotPoly(empty, false), 0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(Language, ArcsGiveCentreRadiusAndDegrees) {
  p.SelectDevice(0);
  p.SetRates(40, 30, 45);
  p.SetMaxAccel(200);
  EArc a(point2d(2, 2), 1.0, 0.0, 3.14159265358979 / 2);
  p.PlotEArc(a);
  // Feed sqrt(200 x 1) = 14.14 in/s, under the plot rate.
  EXPECT_EQ(Take(), (Lines{"` Arc", "0 penup", "flush_plot", "40640 set_feedrate", "3048 2032 acut", "flush_plot",
                           "0 pendown", "14368 set_feedrate", "2032 2032 1016 0.000000 90.000000 arc"}));
  EXPECT_NEAR(p.GetCurrentPos().x, 2.0, 1e-9);
  EXPECT_NEAR(p.GetCurrentPos().y, 3.0, 1e-9);
}

TEST_F(Language, OverCutLengthensArcsAndLinesOnACuttingHead) {
  AddHead(BLADE_ROLLING);
  p.GetDevices()[1]->m_nOverUnderCutState = 1;
  p.GetDevices()[1]->m_dOverUnderCut = 0.1;
  p.SelectDevice(1);
  Take();
  ELine l(point2d(1, 1), point2d(2, 1));
  p.PlotELine(l);
  Lines lines = Take();
  EXPECT_EQ(lines[4], "914 1016 acut");  // 0.1 before the start
  EXPECT_EQ(lines.back(), "2134 1016 acut");  // 0.1 past the end
  EArc a(point2d(0, 0), 2.0, 0.0, 3.14159265358979 / 2);
  p.PlotEArc(a);
  const std::string arcLine = Take().back();
  // 0.1 inch on a 2-inch radius is 2.864789 degrees at each end.
  EXPECT_EQ(arcLine, "0 0 2032 -2.864789 92.864789 arc");
  // A radius of nothing takes no lengthening.
  EArc dot(point2d(0, 0), 1e-9, 0.0, 1.0);
  p.PlotEArc(dot);
  EXPECT_NE(Take().back().find(" arc"), std::string::npos);
  EXPECT_TRUE(std::isfinite(p.GetCurrentPos().x));
}

TEST_F(Language, TheTabPointShortensByAtMostHalfLessAHundredth) {
  AddHead(BLADE_ROLLING);
  p.SelectDevice(1);
  Device& d = *p.GetDevices()[1];
  d.m_nOverUnderCutState = 1;
  d.m_dOverUnderCut = -2;
  const point2d a(0, 0), b(3, 0);
  EXPECT_NEAR(p.GetTabPoint(a, b).x, 1.49, 1e-12);
  d.m_dOverUnderCut = -0.5;
  EXPECT_NEAR(p.GetTabPoint(a, b).x, 0.5, 1e-12);
  d.m_dOverUnderCut = 0.25;
  EXPECT_NEAR(p.GetTabPoint(a, b).x, -0.25, 1e-12);
  // A segment shorter than 0.02 is not lengthened by a shortening.
  d.m_dOverUnderCut = -0.5;
  EXPECT_EQ(p.GetTabPoint(a, point2d(0.01, 0)), a);
  EXPECT_EQ(p.GetTabPoint(a, a), a);
}

TEST_F(Language, SplinesOpenAndClosed) {
  p.SelectDevice(0);
  p.SetRates(40, 30, 45);
  CPoly open;
  for (int i = 0; i < 5; ++i) open.Add(point2d(i, std::sin(i * 0.5) + 1));
  p.PlotSpline(open);
  Lines lines = Take();
  EXPECT_EQ(lines.front(), "` Poly-Curve");
  EXPECT_EQ(CountLines(lines, ""), 1);
  EXPECT_EQ(CountLines(lines, "0. 0. 0. 0. 2 start_spline"), 1);
  EXPECT_EQ(lines.back(), "end_spline");
  int points = 0;
  for (const auto& l : lines) points += l.find("spline_pt") != std::string::npos;
  EXPECT_EQ(points, 5);

  CPoly closed = open;
  closed.Add(open[0]);
  p.PlotSpline(closed);
  EXPECT_EQ(CountLines(Take(), "0 start_spline"), 1);
}

TEST_F(Language, ASplineEndsEvenWhenItsMoveFailed) {
  p.SelectDevice(0);
  p.SetRates(40, 30, 45);
  // The lift's flush goes out; the move's own flush fails.
  int flushes = 0;
  port->failLine = [&flushes](const std::string& l) { return l == "flush_plot" && ++flushes == 2; };
  CPoly poly;
  for (int i = 0; i < 4; ++i) poly.Add(point2d(i, i * i * 0.1 + 1));
  p.PlotSpline(poly);
  port->failLine = nullptr;
  Lines lines = Take();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[4], "0 1016 acut");
  // No empty line and no pen-down after the failed move; the points and the end go out.
  EXPECT_EQ(lines[5], "0. 0. 0. 0. 2 start_spline");
  EXPECT_EQ(lines[6], "0 1016 spline_pt");
  EXPECT_EQ(lines.back(), "end_spline");
  EXPECT_TRUE(p.OutputFailed());
}

// A cusp has no radius: the head must still move.
TEST_F(Language, ACuspGetsTheSlowestFeedNotNone) {
  p.SelectDevice(0);
  p.SetRates(40, 30, 45);
  CPoly cusp;
  cusp.Add(point2d(0, 1));
  cusp.Add(point2d(1, 2));
  cusp.Add(point2d(2, 1));
  cusp.Add(point2d(1, 2));
  cusp.Add(point2d(0, 3));
  p.PlotSpline(cusp);
  for (const auto& l : Take()) EXPECT_NE(l, "0 set_feedrate");
  EXPECT_GE(TvcPlotter::kMinCurveFeed, 1.0);
}

// A Bezier flattened to more than 100 points is flattened again, coarser, until it
// has 100 or fewer; the system's tolerance is left as it was.
TEST_F(Language, BeziersAreCoarsenedToAHundredPoints) {
  p.SelectDevice(0);
  CBezier curve;
  for (int i = 0; i < 4; ++i) {
    bezpoint b;
    b.point = point2d(i * 10.0, (i % 2) * 10.0 + 1);
    b.V0 = point2d(-4, 4);
    b.V1 = point2d(4, -4);
    curve.Add(b);
  }
  EBezier e(curve);
  const double kept = CSplinePoly::CURV_DEV_CVT;
  CSplinePoly::CURV_DEV_CVT = 0.0005;
  CPoly fine;
  e.GetPoly(fine, false);
  ASSERT_GT(fine.GetSize(), 100);
  p.PlotEBezier(e);
  EXPECT_EQ(CSplinePoly::CURV_DEV_CVT, 0.0005);
  Lines lines = Take();
  int points = 0;
  for (const auto& l : lines) points += l.find("spline_pt") != std::string::npos;
  EXPECT_LE(points, 100);
  EXPECT_GT(points, 3);
  EXPECT_EQ(CountLines(lines, "` Plot Bezier "), 1);
  CSplinePoly::CURV_DEV_CVT = kept;
}

// However coarse, a curve keeps a few points per section: forty nodes cannot come
// down to 100 points, and the coarsening gives up instead of running for ever.
TEST_F(Language, ABezierOfManyNodesStillEnds) {
  p.SelectDevice(0);
  CBezier curve;
  for (int i = 0; i < 40; ++i) {
    bezpoint b;
    b.point = point2d(i * 0.5, (i % 2) + 1.0);
    curve.Add(b);
  }
  EBezier e(curve);
  p.PlotEBezier(e);
  Lines lines = Take();
  int points = 0;
  for (const auto& l : lines) points += l.find("spline_pt") != std::string::npos;
  EXPECT_GT(points, 100);
  EXPECT_EQ(lines.back(), "end_spline");
}

TEST_F(Language, TablesAreFramedByPlotAndEndTable) {
  Material m;
  m.m_PlotSpeed = 20;
  m.m_CutSpeed = 50;
  p.SetJobMaterial(&m);
  p.StartTable();
  EXPECT_EQ(Take(), (Lines{"#Plot", "` NewTable", "0 penup", "1 penup"}));
  EXPECT_EQ(p.GetPlotRate(), 20.0);
  EXPECT_EQ(p.GetCutRate(), 40.0);  // held to the curve velocity
  p.SelectDevice(0);
  p.EndTable();
  EXPECT_EQ(Take(), (Lines{"0 penup", "flush_plot", "40640 set_feedrate", "#EndTable"}));
  p.Settings().homeWhenFinished = true;
  p.SetCurrentPos(point2d(5, 5));
  p.EndTable();
  EXPECT_EQ(Take(), (Lines{"0 penup", "flush_plot", "0 penup", "flush_plot", "0 0 acut", "flush_plot", "#EndTable"}));
}

TEST_F(Language, ClosingSendsOfflineUnlessTheTableSaysNot) {
  // A serial output stays open after the job; a log file is closed with it.
  p.SetPort(COMM_1);
  p.ClosePlotter();
  EXPECT_EQ(Take(), (Lines{"#Offline"}));
  EXPECT_FALSE(p.IsPlotting());
  p.SetCurrentStatus(kTableStatusNoOffline);
  p.ClosePlotter();
  EXPECT_TRUE(Take().empty());
  p.SetPort(LOG_FILE);
  p.ClosePlotter();
  EXPECT_EQ(p.GetOutput(), nullptr);
}

TEST_F(Language, DrillingAndAskingThePosition) {
  p.SelectDevice(0);
  p.DrillHole(point2d(1, 1));
  p.GetXY();
  EXPECT_EQ(Take(), (Lines{"0 penup", "flush_plot", "40640 set_feedrate", "1016 1016 acut", "flush_plot", "punch",
                           "#GetXY"}));
}

class Notches : public Language {
 protected:
  // A notch on the owner along x at 1 inch from its start, pointing into the piece;
  // the pen selected and the lines so far taken.
  ENotch* Notch(unsigned shape) {
    auto* n = new ENotch(1.0, &owner, shape);
    n->SetDepth(0.25);
    owner.GetDynEntList().AddTail(n);
    n->Update(&owner);
    p.SelectDevice(0);
    Take();
    return n;
  }
  std::string AcutTo(const point2d& at) {
    CPoint c;
    p.ConvertPt(at, c);
    return std::to_string(c.x) + " " + std::to_string(c.y) + " acut";
  }
  ELine owner{point2d(0, 1), point2d(4, 1)};
};

TEST_F(Notches, ASlitIsOneCutIntoThePiece) {
  ENotch* n = Notch(ENotch::SLIT);
  p.SNotchLines(n);
  const Lines lines = Take();
  EXPECT_EQ(lines.back(), AcutTo(n->GetPosition() + n->GetDirection() * 0.25));
  EXPECT_EQ(CountLines(lines, "0 pendown"), 1);
}

// Each side of a V is its own cut from the apex.
TEST_F(Notches, AVeeIsTwoCutsFromItsApex) {
  ENotch* n = Notch(ENotch::VEE);
  p.VNotchLines(n);
  const Lines lines = Take();
  const point2d apex = n->GetPosition() + n->GetDirection() * (0.25 * std::cos(3.14159265359 / 6));
  EXPECT_EQ(CountLines(lines, AcutTo(apex)), 2);
  EXPECT_EQ(CountLines(lines, "0 pendown"), 2);
}

TEST_F(Notches, ANotchToolPlungesAtTheNotchAngle) {
  ENotch* n = Notch(ENotch::VEE);
  const double rads = std::atan2(n->GetDirection().y, n->GetDirection().x);
  const double turn = rads * 0.15915494309188485;
  const double t = (rads + 3.14159265359) * 0.15915494309188485;  // half a turn round
  p.VNotchTool(n);
  Lines lines = Take();
  ASSERT_GE(lines.size(), 3u);
  char a[32], b[32];
  std::snprintf(a, sizeof a, "%.6f notch", t + 0.08333);
  std::snprintf(b, sizeof b, "%.6f notch", t - 0.08333);
  EXPECT_EQ(lines[lines.size() - 3], a);
  EXPECT_EQ(lines[lines.size() - 2], b);
  EXPECT_EQ(lines.back(), "flush_plot");
  p.SNotchTool(n);
  std::snprintf(a, sizeof a, "%.6f notch", turn);
  EXPECT_EQ(CountLines(Take(), a), 1);
}

TEST_F(Language, TrimmingCutsOneEndOfTheMaterial) {
  AddHead(BLADE_ROLLING);
  p.SetMaterialWidth(50);
  p.SetTableEndPos(100);
  p.SetDistToLocal(7, 9);
  p.Settings().cutOffLeft = false;
  p.Settings().cutOffRight = false;
  EXPECT_EQ(p.TrimMtrl(), 0);
  EXPECT_TRUE(Take().empty());
  // Near the start of the table, right side only: up the table end from the origin.
  p.Settings().cutOffRight = true;
  p.SetCurrentPos(point2d(10, 10));
  p.TrimMtrl();
  Lines lines = Take();
  EXPECT_EQ(lines.front(), "` Cut off material");
  EXPECT_EQ(CountLines(lines, "1 Cutter_Select"), 1);
  EXPECT_EQ(p.GetDistToLocalY(), 0);
  EXPECT_EQ(lines.back(), "101607 50800 acut");
  // Home set: the left side, cut towards the origin, wins when both are on.
  p.Settings().cutOffLeft = true;
  p.Settings().homeWhenFinished = true;
  p.TrimMtrl();
  EXPECT_EQ(Take().back(), "7 0 acut");
}

}  // namespace

}  // namespace test_tvcplotter
