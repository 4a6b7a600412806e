// Kalix, Dorvan, Brellis and Vellmark: what each dialect does differently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/notch.h"
#include "plot/brellisvellmark.h"
#include "plot/kalixdorvan.h"
#include "plotsupport.h"

namespace test_dialects {
namespace {

using Lines = std::vector<std::string>;
using plottest::CountLines;

// Runs single entities through a plotter whose output is kept in memory, so a test can look at the
// exact lines a dialect sends.
class Dialects : public plottest::PlotTest {
 protected:
  // The plotter keeps the port, so the raw pointer is good as long as p lives; the lines are
  // returned as a copy. They include whatever choosing device 0 sends, which is why a test
  // expecting no lines checks that step too.
  template <class P>
  Lines Plot(P& p, entity& e) {
    p.SetStepsPerInch(1016);
    plottest::MemoryPort* port = Attach(p);
    p.SelectDevice(0);
    p.PlotEntity(&e);
    return port->Lines();
  }
  // Looks for a part of a line, whereas CountLines needs the whole line to be equal. The leading
  // blank in words such as " arc" keeps the comment "` Arc" from being the match.
  static bool Has(const Lines& lines, const std::string& word) {
    for (const auto& l : lines)
      if (l.find(word) != std::string::npos) return true;
    return false;
  }
};

// The order is the point here: the range must already be set when the arc command arrives, so it
// comes even before the arc's comment line.
TEST_F(Dialects, KalixSendsADownRangeBeforeEachArc) {
  TvcKalixPlotter k;
  EArc a(point2d(2, 2), 1.0, 0.0, 1.0);
  const Lines lines = Plot(k, a);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "102 == DOWNRANGE update_theta");
  EXPECT_EQ(lines[1], "` Arc");
  EXPECT_TRUE(Has(lines, " arc"));
}

TEST_F(Dialects, KalixDownRangeFromALength) {
  TvcKalixPlotter k;
  k.SetStepsPerInch(1000);
  plottest::MemoryPort* port = Attach(k);
  // The result is cut, not rounded: 41.57 is sent as 41. The other two calls both end at 1000, the
  // steps of one inch, the first as the fallback for a zero length and the second as the upper
  // limit.
  k.SetDownRange(0.5);  // acos(1 - 3/5000) x 500 x 2.4 = 41.57
  k.SetDownRange(0.0);  // no angle: the full inch
  k.SetDownRange(400);  // 1175 steps, held to an inch of them
  EXPECT_EQ(port->Lines(), (Lines{"41 == DOWNRANGE update_theta", "1000 == DOWNRANGE update_theta",
                                  "1000 == DOWNRANGE update_theta"}));
}

// Kalix and Brellis send nothing at all for an ellipse, not even a comment line. Dorvan draws it
// as a single spline and uses no arc command.
TEST_F(Dialects, OnlyDorvanCutsEllipses) {
  EEllipse e(point2d(5, 5), 2.0, 1.0, 0.0, 0);
  TvcKalixPlotter k;
  EXPECT_TRUE(Plot(k, e).empty());
  TvcDorvanPlotter d;
  const Lines lines = Plot(d, e);
  EXPECT_EQ(lines.front(), "` Plot Ellipse ");
  EXPECT_EQ(CountLines(lines, "0 start_spline"), 1);
  EXPECT_FALSE(Has(lines, " arc"));
  BrellisPlotter b;
  EXPECT_TRUE(Plot(b, e).empty());
}

TEST_F(Dialects, DorvanShortPolylinesCutSegmentBySegment) {
  TvcDorvanPlotter d;
  d.SetStepsPerInch(1000);
  plottest::MemoryPort* port = Attach(d);
  d.SelectDevice(0);
  // Three points make two segments. At 1000 steps per inch their ends are 1000 1000 and 1000 2000,
  // each sent as its own cut, with the pen lowered once for the whole run.
  CPoly poly;
  poly.Add(point2d(0, 1));
  poly.Add(point2d(1, 1));
  poly.Add(point2d(1, 2));
  d.ShortPlotPoly(poly, false);
  const Lines lines = port->Lines();
  EXPECT_EQ(CountLines(lines, "1000 1000 acut"), 1);
  EXPECT_EQ(CountLines(lines, "1000 2000 acut"), 1);
  EXPECT_EQ(CountLines(lines, "0 pendown"), 1);
}

TEST_F(Dialects, BrellisTakesArcsAsSplinesAndNoTableLines) {
  BrellisPlotter b;
  EArc a(point2d(2, 2), 1.0, 0.0, 1.0);
  // The arc keeps its own comment line and is then handed on as a curve, so both comments appear
  // before the spline opens. The spline must also be closed by the last line.
  Lines lines = Plot(b, a);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "` Arc");
  EXPECT_EQ(lines[1], "` Poly-Curve");
  EXPECT_EQ(CountLines(lines, "0. 0. 0. 0. 2 start_spline"), 1);
  EXPECT_EQ(lines.back(), "end_spline");
  EXPECT_FALSE(Has(lines, " arc"));

  BrellisPlotter t;
  plottest::MemoryPort* port = Attach(t);
  EXPECT_EQ(t.StartTable(), 0);
  EXPECT_TRUE(port->Lines().empty());
}

TEST_F(Dialects, VellmarkCutsCurvesAsLines) {
  VellmarkPlotter v;
  CPoly pts;
  // The points zigzag between 1 and 1.5, so they do not lie on one straight line, and the curve
  // flag would ask for a spline in a dialect that has them.
  for (int i = 0; i < 6; ++i) pts.Add(point2d(i, 1 + (i % 2) * 0.5));
  EPoly curve(pts);
  curve.SetCurve(true);
  const Lines lines = Plot(v, curve);
  EXPECT_FALSE(Has(lines, "spline"));
  EXPECT_GT(CountLines(lines, "` Polyline"), 0);
  EXPECT_TRUE(Has(lines, " acut"));
}

TEST_F(Dialects, VellmarkMarksPanelsAndClearsTheMark) {
  VellmarkPlotter v;
  v.SetStepsPerInch(1016);
  plottest::MemoryPort* port = Attach(v);
  v.StartTable();
  for (const char* panel : {"Front", "Back"}) {
    ELine l(point2d(1, 1), point2d(2, 1));
    // This flag on an element is what opens a panel. Plotting clears it on the element itself, so
    // the type is 0 afterwards.
    l.SetPlotType(kFirstOfCopy, false);
    PlotElementInfo info;
    info.panel = panel;
    v.SetElementInfo(info);
    v.PlotEntity(&l);
    EXPECT_EQ(l.GetPlotType(), 0u);
  }
  v.EndTable();
  Lines marks;
  // Keeps the marker lines in the order sent and drops the cutting lines between them. A new panel
  // first closes the one before it, and the end of the table closes the last.
  for (const auto& l : port->Lines())
    if (l.rfind("#Panel", 0) == 0 || l == "#EndPanel" || l == "#EndTable") marks.push_back(l);
  EXPECT_EQ(marks, (Lines{"#Panel Front", "#EndPanel", "#Panel Back", "#EndPanel", "#EndTable"}));
}

TEST_F(Dialects, NotchToolsOnVellmarkAndBrellis) {
  ELine owner(point2d(0, 1), point2d(4, 1));
  auto* n = new ENotch(1.0, &owner, ENotch::VEE);
  owner.GetDynEntList().AddTail(n);
  // Gives the notch its place on the owner line before any plotter asks for it.
  n->Update(&owner);
  VellmarkPlotter v;
  plottest::MemoryPort* vp = Attach(v);
  EXPECT_EQ(v.VNotchTool(n), 0);
  EXPECT_EQ(v.SNotchTool(n), 0);
  // Checked before any notch line is drawn, because the port keeps everything it has received.
  // Both tool calls return 0 and leave the port empty.
  EXPECT_TRUE(vp->Lines().empty());
  // Its notch lines are two whole lines from the apex.
  v.SelectDevice(0);
  v.VNotchLines(n);
  EXPECT_EQ(CountLines(vp->Lines(), "` Line"), 2);

  BrellisPlotter b;
  plottest::MemoryPort* bp = Attach(b);
  b.VNotchTool(n);
  int plunges = 0;
  for (const auto& l : bp->Lines()) plunges += l.find(" notch") != std::string::npos;
  // Brellis makes the V with its tool in two plunges, where Vellmark draws two lines.
  EXPECT_EQ(plunges, 2);
}

TEST_F(Dialects, EveryTextDialectWaitsForItsCutter) {
  Plotter* made[] = {new TvcKalixPlotter, new TvcDorvanPlotter, new BrellisPlotter, new VellmarkPlotter};
  for (Plotter* p : made) {
    // A failed EXPECT does not leave the test, so the remaining plotters are still checked and
    // deleted.
    EXPECT_FALSE(p->GetNoHandshake());
    delete p;
  }
}

}  // namespace

}  // namespace test_dialects
