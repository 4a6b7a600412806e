// The device-independent half of plotting: which head an element goes to, the order of
// its notches, the kinds, points and stroke text.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "platform/hooks.h"
#include "plot/kalixdorvan.h"
#include "plotsupport.h"

namespace test_geometry {
namespace {

using Lines = std::vector<std::string>;
using plottest::CountLines;

class Geometry : public plottest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    // With 1000 steps to the inch, coordinates in the output read as thousandths: 2.0 is sent as
    // 2000.
    p.SetStepsPerInch(1000);
    port = Attach(p);
  }
  // Heads 1 to 3 carrying these blades.
  void Heads(std::initializer_list<int> blades) {
    // Numbers follow the order of the list and start again at 1 on each call. Head 0, the pen, is
    // not added here.
    int id = 1;
    for (int b : blades) {
      auto d = std::make_unique<Device>(id++);
      d->m_nBladeIndex = b;
      p.GetDevices().Add(std::move(d));
    }
  }
  // Returns only what was sent since the last call, by remembering how much of the port's record
  // was already handed out. Calling it and dropping the result discards earlier output.
  Lines Take() {
    Lines all = port->Lines();
    Lines out(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
    seen = all.size();
    return out;
  }

  TvcDorvanPlotter p;
  plottest::MemoryPort* port = nullptr;
  size_t seen = 0;
};

TEST_F(Geometry, ElementsFindTheirHead) {
  Heads({BLADE_ROLLING, BLADE_TANGENTIAL, BLADE_PUNCH});
  // A text is always a pen element: it takes no cut type.
  struct Case {
    int map;
    int kind;  // 0 point, 1 text, 3 line, 4 small arc, 8 ellipse
    unsigned type;
    int head;
  };
  // By blade, a line of type 2 or 3 goes to the tangential head 2 and a cut point to the punch at
  // head 3. With MAP_PEN everything lands on head 0, whatever its type.
  const Case cases[] = {
      {MAP_BLADE, 3, 0, 0},  {MAP_BLADE, 3, 1, 1}, {MAP_BLADE, 3, 3, 2}, {MAP_BLADE, 3, 2, 2},
      {MAP_BLADE, 0, 1, 3},  {MAP_BLADE, 1, 1, 0}, {MAP_BLADE, 1, 3, 0}, {MAP_BLADE, 4, 1, 1},
      {MAP_BLADE, 8, 3, 2},  {MAP_DEVICE, 3, 1, 1}, {MAP_DEVICE, 3, 3, 2}, {MAP_DEVICE, 0, 3, 3},
      {MAP_DEVICE, 1, 1, 0}, {MAP_PEN, 3, 3, 0},  {MAP_PEN, 0, 1, 0},
  };
  for (const auto& c : cases) {
    p.SetMapDeviceState(c.map);
    std::unique_ptr<entity> e;
    switch (c.kind) {
      case 0: e = std::make_unique<EPoint>(1.0, 1.0); break;
      case 1: e = std::make_unique<EText>(point2d(1, 1), "A", 1.0, 0.0, 0.0); break;
      case 3: e = std::make_unique<ELine>(point2d(0, 0), point2d(1, 0)); break;
      case 4: e = std::make_unique<EArc>(point2d(0, 0), 0.05, 0.0, 1.0); break;
      default: e = std::make_unique<EEllipse>(point2d(0, 0), 2.0, 1.0, 0.0, 0); break;
    }
    e->SetPlotType(c.type, false);
    EXPECT_EQ(p.GetEntityDeviceIndex(e.get()), c.head) << "map " << c.map << " kind " << c.kind << " type " << c.type;
  }
}

TEST_F(Geometry, SwitchesAndSmallRadiiChooseTheBlade) {
  Heads({BLADE_ROLLING, BLADE_TANGENTIAL});
  ELine line(point2d(0, 0), point2d(1, 0));
  EXPECT_EQ(p.GetELineBlade(1), BLADE_ROLLING);
  // The switch silences cut type 1 alone; type 3 still finds its blade below.
  p.Settings().cut1Enable = false;
  EXPECT_EQ(p.GetELineBlade(1), BLADE_NONE);
  EXPECT_EQ(p.GetELineBlade(3), BLADE_TANGENTIAL);
  p.Settings().cut1Enable = true;

  EArc small(point2d(0, 0), 0.05, 0.0, 1.0);
  EXPECT_EQ(p.GetEArcBlade(1, small), BLADE_ROLLING);
  p.Settings().tangForSmallCurve = true;
  EXPECT_EQ(p.GetEArcBlade(1, small), BLADE_TANGENTIAL);
  // a - sqrt(a^2 - b^2) of radii 2 and 1 is 0.268.
  EEllipse e(point2d(0, 0), 2.0, 1.0, 0.0, 0);
  // The ellipse's 0.268 is above 0.25, so it counts as wide enough for the rolling knife. At 0.3
  // it falls below the limit and goes to the tangential one.
  p.Settings().tangRadius = 0.25;
  EXPECT_EQ(p.GetEEllipseBlade(1, e), BLADE_ROLLING);
  p.Settings().tangRadius = 0.3;
  EXPECT_EQ(p.GetEEllipseBlade(1, e), BLADE_TANGENTIAL);

  // With no punch among the heads, a point takes the blade a line of its type would.
  EXPECT_EQ(p.GetEPointBlade(3), BLADE_TANGENTIAL);
  EXPECT_EQ(p.GetEPointBlade(1), BLADE_ROLLING);
  p.Settings().pointEnable = false;
  EXPECT_EQ(p.GetEPointBlade(1), BLADE_NONE);
  // Type 2 has no device index and gives -1, whereas type 5 gives index 4.
  EXPECT_EQ(Plotter::MapPlotTypeToDeviceIndex(2), -1);
  EXPECT_EQ(Plotter::MapPlotTypeToDeviceIndex(5), 4);
}

TEST_F(Geometry, CurvesOfFourToTwoHundredPointsGoAsSplines) {
  p.SelectDevice(0);
  struct Case {
    int points;
    bool curve;
    const char* comment;
  };
  // Both ends of the range count: 4 and 200 points go as a curve, 3 and 201 do not although they
  // are marked as one. Ten points without the mark stay a polyline.
  const Case cases[] = {{3, true, "` Polyline"}, {4, true, "` Poly-Curve"}, {200, true, "` Poly-Curve"},
                        {201, true, "` Polyline"}, {10, false, "` Polyline"}};
  for (const auto& c : cases) {
    CPoly pts;
    for (int i = 0; i < c.points; ++i) pts.Add(point2d(i * 0.1, 1 + (i % 3) * 0.05));
    EPoly e(pts);
    if (c.curve) e.SetCurve(true);
    // The limits are tested to the exact point, so the polygon must not have gained or lost any on
    // the way.
    ASSERT_EQ(e.GetCPoly().GetSize(), c.points);
    // Empties the record, so that front() below is the first line of this polyline.
    Take();
    p.PlotEPoly(e);
    EXPECT_EQ(Take().front(), c.comment) << c.points;
  }
}

TEST_F(Geometry, TheFirstOfCopyMarkIsClearedBeforeSending) {
  ELine l(point2d(0, 1), point2d(1, 1));
  // The type holds nothing but the mark, so once it is cleared 0 remains and the line goes to the
  // pen.
  l.SetPlotType(kFirstOfCopy, false);
  p.PlotEntity(&l);
  EXPECT_EQ(l.GetPlotType(), 0u);
  EXPECT_EQ(p.GetCurrentDevice(), 0);
}

TEST_F(Geometry, NotchesArePlottedFromTheFarEndAndOffElementOnesDropped) {
  ELine owner(point2d(0, 1), point2d(10, 1));
  CDynamicEntityList& dyn = owner.GetDynEntList();
  // The owner is 10 long, so -1 and 11 lie off its two ends and must disappear.
  for (double at : {1.0, 5.0, 3.0, -1.0, 11.0}) dyn.AddTail(new ENotch(at, &owner, ENotch::SLIT));
  auto* fromEnd = new ENotch(1.0, &owner, ENotch::SLIT);
  fromEnd->SetFromEnd(true);
  dyn.AddTail(fromEnd);
  // Works on the owner's own list: it drops the notches that miss the element and reorders the
  // rest in place.
  p.SortNotches(&owner);
  std::vector<double> order;
  for (POSITION pos = dyn.GetHeadPosition(); pos;) {
    auto* n = static_cast<ENotch*>(dyn.GetNextElement(pos));
    // Brings both kinds to a distance from the start; the notch 1 from the end counts as 9.
    order.push_back(n->IsFromEnd() ? 10.0 - n->GetDistance() : n->GetDistance());
  }
  EXPECT_EQ(order, (std::vector<double>{9, 5, 3, 1}));
}

TEST_F(Geometry, NotchPlottingStopsWhereNoHeadCanCut) {
  ELine owner(point2d(0, 1), point2d(10, 1));
  // The pen notch lies farther along the line than the cut one. Taken from the far end it comes
  // first, and so is drawn before plotting stops at the cut notch.
  auto* pen = new ENotch(2.0, &owner, ENotch::SLIT);
  auto* cut = new ENotch(1.0, &owner, ENotch::SLIT);
  pen->SetPlotType(PLOT_TYPE_PEN);
  cut->SetPlotType(PLOT_TYPE_CUT1);
  owner.GetDynEntList().AddTail(pen);
  owner.GetDynEntList().AddTail(cut);
  owner.GetDynEntList().Update(&owner);
  // Blade mapping without any cutting head: the pen notch goes, the cut one cannot.
  p.PlotNotches(&owner);
  EXPECT_EQ(CountLines(Take(), "0 pendown"), 1);
  // With a notch tool the cut notch is a plunge.
  Heads({BLADE_NOTCH});
  p.PlotNotches(&owner);
  const Lines lines = Take();
  EXPECT_EQ(CountLines(lines, "1 Cutter_Select"), 1);
  int plunges = 0;
  // Each comparison adds 0 or 1, so this counts the lines that contain a notch command.
  for (const auto& l : lines) plunges += l.find(" notch") != std::string::npos;
  EXPECT_EQ(plunges, 1);
}

TEST_F(Geometry, APointIsACrossThenItsName) {
  EPoint pt(2.0, 2.0);
  pt.SetSize(0.5);
  pt.SetName("AB");
  p.PlotEntity(&pt);
  const Lines lines = Take();
  // The stroke across the marker angle first, then the one along it.
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(lines[0], "` Line");
  // A size of 0.5 reaches 0.25 to each side of (2, 2), so this stroke runs in y from 1750 to 2250
  // while x stays at 2000.
  EXPECT_EQ(lines[4], "2000 1750 acut");
  EXPECT_EQ(lines[8], "2000 2250 acut");
  EXPECT_EQ(lines[9], "` Line");
  EXPECT_EQ(lines[13], "1750 2000 acut");
  EXPECT_EQ(CountLines(lines, "` Text String"), 1);
  EXPECT_EQ(CountLines(lines, "` Plot Char A"), 1);
  EXPECT_EQ(CountLines(lines, "` Plot Char B"), 1);
}

TEST_F(Geometry, ACutPointOnAPunchIsDrilled) {
  Heads({BLADE_PUNCH});
  EPoint pt(2.0, 3.0);
  pt.SetPlotType(PLOT_TYPE_CUT1, false);
  p.PlotEntity(&pt);
  const Lines lines = Take();
  EXPECT_EQ(lines.back(), "punch");
  EXPECT_EQ(CountLines(lines, "2000 3000 acut"), 1);
}

// The date texts are written as the day they are plotted, four times as wide.
TEST_F(Geometry, ADateTextPlotsTheDay) {
  platform::Hooks h;
  // Noon keeps the date at 5 February in any local time zone less than twelve hours ahead of UTC.
  h.currentTime = [] { return std::int64_t{1707134400}; };  // 5 February 2024, noon UTC
  platform::ScopedHooks scoped(h);
  EText t(point2d(10, 10), "<date>", 1.0, 0.0, 0.0);
  const double width = t.GetWidth();
  ASSERT_GT(width, 0.0);
  p.PlotEntity(&t);
  Lines lines = Take();
  std::string chars;
  // Starts at the largest value so that the first stroke replaces it. If no stroke were plotted,
  // the width check below would fail.
  long left = LONG_MAX;
  for (const auto& l : lines) {
    // The prefix is 12 characters long, and what follows is the plotted character. Blanks are
    // plotted as characters too, so the date comes back with its spaces.
    if (l.rfind("` Plot Char ", 0) == 0) chars += l.substr(12);
    if (l.size() > 5 && l.compare(l.size() - 5, 5, " acut") == 0) left = std::min(left, std::stol(l));
  }
  EXPECT_EQ(chars, "Mon 05 Feb 2024");
  // Centred on its position, four times as wide: it starts two widths to the left.
  EXPECT_NEAR(left / 1000.0, 10.0 - 2.0 * width, width / 15.0);
}

TEST_F(Geometry, AMirroredTextIsReflectedAboutItsPosition) {
  // Plots the text and returns the x of each stroke that belongs to the A, which lasts until the
  // next character's comment line.
  auto pointsOfA = [this](bool mirrored) {
    EText t(point2d(10, 10), "AB", 0.9, 0.0, 0.0);
    t.SetWidth(1.4);
    Take();
    p.PlotEText(t, mirrored);
    std::vector<long> xs;
    bool inA = false;
    for (const auto& l : Take()) {
      if (l.rfind("` Plot Char ", 0) == 0) inA = l == "` Plot Char A";
      if (inA && l.size() > 5 && l.compare(l.size() - 5, 5, " acut") == 0) xs.push_back(std::stol(l));
    }
    return xs;
  };
  const std::vector<long> plain = pointsOfA(false), mirrored = pointsOfA(true);
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(plain.size(), mirrored.size());
  // Reflection about x = 10 turns x into 20 - x, or 20000 - x in steps: a stroke at 9500 comes
  // back at 10500.
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(mirrored[i], 20000 - plain[i]);
  // Plain, A stands in the first cell (left of the position), mirrored in the second.
  for (long x : plain) EXPECT_LE(x, 10000);
  for (long x : mirrored) EXPECT_GE(x, 10000);
}

TEST_F(Geometry, WithoutTheFontATextIsReportedAndSkipped) {
  // Nothing below names this module; its being there is enough to leave the text without its font.
  CResourceModule other{"Other", {}, true};
  EText t(point2d(1, 1), "X", 1.0, 0.0, 0.0);
  EXPECT_EQ(p.PlotEText(t, false), -1);
  EXPECT_EQ(messages(), (std::vector<std::string>{"No Font Resource"}));
  for (const auto& l : Take()) EXPECT_EQ(l.find("acut"), std::string::npos);
}

}  // namespace

}  // namespace test_geometry
