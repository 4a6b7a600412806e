/*
 * Checks how guides snap a cursor, clip their lines to the screen, cross each other and drawing
 * elements, keep their defaults in a profile and draw themselves. The screen extent and the
 * default angle, distance and offset are static state shared between tests, so fixtures or tests
 * save them first and put them back. Guides copy the default angle or distance when they are
 * built, which is why a test sets the default, constructs the guide and can then restore the
 * default at once. The drawing tests send output through a ColorDC to a recording context and
 * inspect the records. Expected points are worked out by hand from small coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "entities/earc.h"
#include "entities/eline.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/pointarray.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "model/guide.h"
#include "platform/recorddc.h"
#include "platform/settings.h"

namespace test_guide {
namespace {

using testsupport::ExpectPt;

// The ends are compared in order, so a line with the right ends but the opposite direction fails.
void ExpectLine(const line& l, double x1, double y1, double x2, double y2) {
  ExpectPt(l.start, x1, y1);
  ExpectPt(l.end, x2, y2);
}

// Copying into a vector lets a whole result be compared at once, including its size and the order
// of its points.
std::vector<point2d> Points(const CPoly& poly) {
  std::vector<point2d> v;
  for (int i = 0; i < poly.GetSize(); ++i) v.push_back(poly.GetAt(i));
  return v;
}

// Reaches the two protected lines of each kind.
template <class G>
struct Lines : G {
  using G::G;
  // The explicit this-> is needed because the base is a template parameter, so its members are not
  // looked up by plain name.
  line H() {
    line l;
    this->GetHLine(l);
    return l;
  }
  line V() {
    line l;
    this->GetVLine(l);
    return l;
  }
};

// Every test runs on the screen (0, 0)-(20, 10) and puts the extent back afterwards,
// as the extent is shared by all guides.
class Guides : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMin_ = guide::ScrMin;
    savedMax_ = guide::ScrMax;
    // The arguments are top left and bottom right, with y growing upwards, so this gives ScrMin
    // (0, 0) and ScrMax (20, 10).
    guide::SetMinMax(point2d(0, 10), point2d(20, 0));
  }
  void TearDown() override {
    // The saved points are already minimum and maximum corners, so they are assigned directly and
    // not passed through SetMinMax, which expects the other pair of corners.
    guide::ScrMin = savedMin_;
    guide::ScrMax = savedMax_;
  }

 private:
  point2d savedMin_, savedMax_;
};

TEST_F(Guides, SetMinMaxTakesTopLeftAndBottomRight) {
  ExpectPt(guide::ScrMin, 0, 0);
  ExpectPt(guide::ScrMax, 20, 10);
  // The minimum takes x from the first point and y from the second: (-3, 7) and (5, -2) give (-3,
  // -2) and (5, 7).
  guide::SetMinMax(point2d(-3, 7), point2d(5, -2));
  ExpectPt(guide::ScrMin, -3, -2);
  ExpectPt(guide::ScrMax, 5, 7);
}

TEST_F(Guides, PointGuideSnapsToTheNearerLineOfItsCross) {
  struct Case {
    point2d cursor;
    point2d snapped;
    double dist;
  } cases[] = {
      {{8, 6}, {8, 5}, 1},
      {{6, 9}, {5, 9}, 1},
      {{7, 7}, {7, 5}, 2},   // equal offsets: the horizontal line
      {{2, 5}, {2, 5}, 0},
      {{5, -4}, {5, -4}, 0},  // beyond the screen, the cross still snaps
  };
  // The cross is x = 5 and y = 5. A cursor at (8, 6) is 3 from the vertical and 1 from the
  // horizontal, so it keeps its x and drops to (8, 5) at distance 1.
  PtGuide g(point2d(5, 5));
  for (const Case& c : cases) {
    // No distance is negative, so a call that leaves dist unset is noticed.
    double dist = -1;
    ExpectPt(g.GetSnapPt(c.cursor, dist), c.snapped.x, c.snapped.y);
    EXPECT_DOUBLE_EQ(dist, c.dist);
  }
}

TEST_F(Guides, PointGuideCrossSpansTheScreen) {
  Lines<PtGuide> g(point2d(5, 5));
  ExpectLine(g.H(), 0, 5, 20, 5);
  ExpectLine(g.V(), 5, 0, 5, 10);
}

// Each case gives the line through p at the angle, then its perpendicular, both cut at the screen
// edge. The order of the ends matters: the direction line runs along the angle and the
// perpendicular along the angle plus 90 degrees. At 45 degrees through (5, 5) the first is y = x
// from (0, 0) to (10, 10), and the second is x + y = 10 from (10, 0) up to (0, 10).
TEST_F(Guides, TangentLinesAreClippedToTheScreen) {
  struct Case {
    point2d p;
    double degrees;
    line h, v;
  } cases[] = {
      // The far end of the direction line is clipped at the top.
      {{5, 5}, 45, {0, 0, 10, 10}, {10, 0, 0, 10}},
      // Falling line: both ends meet the screen's top and bottom.
      {{10, 5}, -45, {5, 10, 15, 0}, {5, 0, 15, 10}},
      // A steep perpendicular ends on the top and bottom, inside the sides.
      {{10, 5}, 10, {0, 5 - 10 * std::tan(10 * DEG_TO_RAD), 20, 5 + 10 * std::tan(10 * DEG_TO_RAD)},
       {10 + 5 * std::tan(10 * DEG_TO_RAD), 0, 10 - 5 * std::tan(10 * DEG_TO_RAD), 10}},
      // A shallow perpendicular leaves the screen at the sides, not the top or bottom.
      {{10, 5}, 80, {10 - 5 / std::tan(80 * DEG_TO_RAD), 0, 10 + 5 / std::tan(80 * DEG_TO_RAD), 10},
       {20, 5 - 10 / std::tan(80 * DEG_TO_RAD), 0, 5 + 10 / std::tan(80 * DEG_TO_RAD)}},
  };
  for (const Case& c : cases) {
    // The angle is added to a failure message, as the checks in ExpectLine are shared by all cases
    // and would not tell which one failed.
    SCOPED_TRACE(c.degrees);
    Lines<TangentGuide> g(c.p, c.degrees * DEG_TO_RAD);
    const line h = g.H(), v = g.V();
    ExpectLine(h, c.h.start.x, c.h.start.y, c.h.end.x, c.h.end.y);
    ExpectLine(v, c.v.start.x, c.v.start.y, c.v.end.x, c.v.end.y);
  }
}

TEST_F(Guides, NearlyAxialDirectionsGiveExactAxisLines) {
  // Taken literally, this slope would put the ends at about y = 4.999995 and y = 5.000015. The
  // expected line is level at 5.
  Lines<TangentGuide> flat(point2d(5, 5), 0.000001);
  EXPECT_EQ(flat.H(), line(0, 5, 20, 5));
  EXPECT_EQ(flat.V(), line(5, 0, 5, 10));
  // Upright: the perpendicular runs from right to left.
  Lines<TangentGuide> upright(point2d(5, 5), GEOM_PI / 2);
  EXPECT_EQ(upright.H(), line(5, 0, 5, 10));
  EXPECT_EQ(upright.V(), line(20, 5, 0, 5));
}

TEST_F(Guides, TangentGuideSnapsToTheNearerOfItsLines) {
  // The two lines are y = x and x + y = 10. The cursor (8, 6) is sqrt(2) from the first and 2 *
  // sqrt(2) from the second, so it lands on (7, 7). For (3, 8) the second is nearer, at sqrt(0.5).
  TangentGuide g(point2d(5, 5), 45 * DEG_TO_RAD);
  double dist = -1;
  // On the 45 degree line itself.
  ExpectPt(g.GetSnapPt(point2d(10, 10), dist), 10, 10);
  EXPECT_NEAR(dist, 0, 1e-12);
  // Nearer the direction line.
  ExpectPt(g.GetSnapPt(point2d(8, 6), dist), 7, 7);
  EXPECT_NEAR(dist, std::sqrt(2.0), 1e-12);
  // Nearer the perpendicular x + y = 10.
  ExpectPt(g.GetSnapPt(point2d(3, 8), dist), 2.5, 7.5);
  EXPECT_NEAR(dist, std::sqrt(0.5), 1e-12);
}

TEST_F(Guides, TangentLineGuideIsOneLineAndNoSnapPoint) {
  Lines<TanLineGuide> g(point2d(5, 5), 45 * DEG_TO_RAD);
  ExpectLine(g.H(), 0, 0, 10, 10);
  // The vertical line repeats the direction line, so code that asks for both lines gets the same
  // one twice.
  ExpectLine(g.V(), 0, 0, 10, 10);
  double dist = -1;
  // The perpendicular is gone: this point would have snapped to it.
  ExpectPt(g.GetSnapPt(point2d(3, 8), dist), 5.5, 5.5);
  EXPECT_NEAR(dist, 2.5 * std::sqrt(2.0), 1e-12);
  TanLineGuide other(point2d(1, 2), 1.0);
  // GetPoint does not give the point passed to the constructor but one far outside the screen.
  // Equal addresses show that both guides hand out the same object, so changing it through one
  // guide would change it for the other.
  ExpectPt(g.GetPoint(), 1000, -1000);
  EXPECT_EQ(&g.GetPoint(), &other.GetPoint());
}

TEST_F(Guides, AngleGuideTakesTheConstructionAngle) {
  // The fixture restores only the screen extent, so this static has to be saved and put back here.
  const double saved = AngleGuide::DefaultAngle;
  // 45 degrees, as built in or as read from a profile by an earlier test.
  EXPECT_NEAR(AngleGuide::DefaultAngle, 0.7853981633975, 1e-12);
  AngleGuide::DefaultAngle = 30 * DEG_TO_RAD;
  AngleGuide g(point2d(1, 2));
  // The default is held in radians and becomes the direction of the guide without conversion.
  EXPECT_DOUBLE_EQ(g.direction.rads, 30 * DEG_TO_RAD);
  ExpectPt(g.GetPoint(), 1, 2);
  AngleGuide::DefaultAngle = saved;
}

TEST_F(Guides, SegmentGuideSnapsToItsLineButCrossesAsACross) {
  Pt2PtGuide g(point2d(0, 0));
  EXPECT_EQ(g.segment, line(0, 0, 0, 0));
  // Seen as a plain line, the guide equals a default one; the two points are kept in segment.
  EXPECT_EQ(static_cast<line&>(g), line());
  double dist = -1;
  // A zero segment snaps to its point.
  ExpectPt(g.GetSnapPt(point2d(3, 4), dist), 0, 0);
  // With both ends at (0, 0) there is no direction to project on, so the distance is that to the
  // point itself: sqrt(9 + 16) = 5.
  EXPECT_DOUBLE_EQ(dist, 5);

  g.segment.end = point2d(4, 4);
  // The foot of (4, 0) on y = x is (2, 2), at sqrt(4 + 4). The next cursor, (10, 6), has its foot
  // at (8, 8), past the segment's end at (4, 4).
  ExpectPt(g.GetSnapPt(point2d(4, 0), dist), 2, 2);
  EXPECT_NEAR(dist, std::sqrt(8.0), 1e-12);
  // The infinite line, not the segment.
  ExpectPt(g.GetSnapPt(point2d(10, 6), dist), 8, 8);

  // Crossing the diagonal x + y = 6 finds the cross through (0, 0), not the segment.
  CPoly out;
  // The axes y = 0 and x = 0 give (6, 0) and (0, 6), the horizontal one first. Had the segment
  // been used, the single point would be (3, 3).
  g.GetISectPts(line(-1, 7, 7, -1), out);
  ASSERT_EQ(out.GetSize(), 2);
  ExpectPt(out.GetAt(0), 6, 0);
  ExpectPt(out.GetAt(1), 0, 6);
}

TEST_F(Guides, DistanceGuideSnapsToItsCircle) {
  const double saved = DistGuide::DefaultDistance;
  DistGuide::DefaultDistance = 6;
  DistGuide g(point2d(0, 0));
  // The guide has taken its radius by now, so restoring the default does not change it.
  DistGuide::DefaultDistance = saved;
  EXPECT_DOUBLE_EQ(g.GetRadius(), 6);
  double dist = -1;
  // The cursor is 5 from the centre and is pushed out along its ray by 6 / 5, to (3.6, 4.8), a
  // distance of 1.
  ExpectPt(g.GetSnapPt(point2d(3, 4), dist), 3.6, 4.8, 1e-12);
  EXPECT_NEAR(dist, 1, 1e-12);
  // At the centre there is no ray to follow, so the guide picks the point at angle zero, one
  // radius away.
  ExpectPt(g.GetSnapPt(point2d(0, 0), dist), 6, 0);
  EXPECT_DOUBLE_EQ(dist, 6);
  ExpectPt(g.GetSnapPt(point2d(0, -10), dist), 0, -6, 1e-12);
  EXPECT_NEAR(dist, 4, 1e-12);
  // The addresses are compared: GetPoint refers to the centre itself, not to a copy.
  EXPECT_EQ(&g.GetPoint(), &g.center);
}

TEST_F(Guides, CrossesMeetOnlyWithinTheScreen) {
  PtGuide a(point2d(0, 0)), b(point2d(3, 4));
  CPoly out;
  // The horizontal of a, y = 0, meets x = 3 at (3, 0), then its vertical, x = 0, meets y = 4 at
  // (0, 4). The guide making the call sets the order, so the reversed call below gives the same
  // points swapped.
  EXPECT_EQ(a.ISectGuide(&b, out), 1);
  EXPECT_EQ(Points(out), (std::vector<point2d>{{3, 0}, {0, 4}}));
  // Appended, not cleared.
  EXPECT_EQ(b.ISectGuide(&a, out), 1);
  ASSERT_EQ(out.GetSize(), 4);
  ExpectPt(out.GetAt(2), 0, 4);
  ExpectPt(out.GetAt(3), 3, 0);

  // A cross whose lines lie off the screen has nothing to meet.
  PtGuide off(point2d(30, 30));
  CPoly none;
  a.ISectGuide(&off, none);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(Guides, TangentMeetsCrossAndCircle) {
  TangentGuide t(point2d(5, 5), 45 * DEG_TO_RAD);
  PtGuide p(point2d(2, 8));
  CPoly out;
  t.ISectGuide(&p, out);
  // Direction line with y = 8, then x = 2; the perpendicular with y = 8, then x = 2.
  EXPECT_EQ(out.GetSize(), 4);
  ExpectPt(out.GetAt(0), 8, 8);
  ExpectPt(out.GetAt(1), 2, 2);
  // The point (2, 8) lies on x + y = 10, so the perpendicular meets both arms of the cross there.
  // The duplicate is kept in the result.
  ExpectPt(out.GetAt(2), 2, 8);
  ExpectPt(out.GetAt(3), 2, 8);

  const double saved = DistGuide::DefaultDistance;
  DistGuide::DefaultDistance = 2;
  DistGuide c(point2d(5, 5));
  DistGuide::DefaultDistance = saved;
  CPoly fromCircle, fromTangent;
  c.ISectGuide(&t, fromCircle);
  // Here both call directions must give the same points in the same order, unlike two crosses.
  // Both tangent lines pass through the centre, so each cuts the circle twice, 2 away from it.
  t.ISectGuide(&c, fromTangent);
  ASSERT_EQ(fromCircle.GetSize(), 4);
  EXPECT_EQ(Points(fromCircle), Points(fromTangent));
  for (const point2d& q : Points(fromCircle)) EXPECT_NEAR(q.DistanceTo(point2d(5, 5)), 2, 1e-9);
}

TEST_F(Guides, CirclesMeetCircles) {
  const double saved = DistGuide::DefaultDistance;
  DistGuide::DefaultDistance = 5;
  // The centres are 8 apart with radius 5, so the circles meet at x = 4, at sqrt(25 - 16) = 3
  // above and below y = 5. The checks accept the two points in either order.
  DistGuide a(point2d(0, 5)), b(point2d(8, 5));
  DistGuide::DefaultDistance = saved;
  CPoly out;
  EXPECT_EQ(a.ISectGuide(&b, out), 1);
  ASSERT_EQ(out.GetSize(), 2);
  for (const point2d& q : Points(out)) {
    EXPECT_NEAR(q.x, 4, 1e-9);
    EXPECT_NEAR(std::fabs(q.y - 5), 3, 1e-9);
  }
  // The circle's line form keeps the points between the line's ends.
  CPoly onLine;
  // The circle crosses y = 5 at x = -5 and x = 5. The first lies before the start of the line and
  // is dropped.
  a.GetISectPts(line(0, 5, 20, 5), onLine);
  ASSERT_EQ(onLine.GetSize(), 1);
  ExpectPt(onLine.GetAt(0), 5, 5, 1e-12);
}

TEST_F(Guides, GuidesMeetALineElement) {
  // The element lies on y = x from 1 to 9. The cross at (3, 6) meets it with y = 6 first, then x =
  // 3, both within its ends.
  ELine e(point2d(1, 1), point2d(9, 9));
  PtGuide p(point2d(3, 6));
  CPoly out;
  EXPECT_EQ(p.ISectGuideEnt(&e, out), 1);
  EXPECT_EQ(Points(out), (std::vector<point2d>{{6, 6}, {3, 3}}));

  const double saved = DistGuide::DefaultDistance;
  DistGuide::DefaultDistance = 2;
  DistGuide c(point2d(5, 5));
  DistGuide::DefaultDistance = saved;
  CPoly onCircle;
  EXPECT_EQ(c.ISectGuideEnt(&e, onCircle), 1);
  ASSERT_EQ(onCircle.GetSize(), 2);
  for (const point2d& q : Points(onCircle)) {
    EXPECT_NEAR(q.DistanceTo(point2d(5, 5)), 2, 1e-9);
    EXPECT_NEAR(q.x, q.y, 1e-9);
  }
}

TEST_F(Guides, GuidesMeetAnArcElement) {
  // The upper half of the circle of radius 4 around (10, 2).
  EArc e(point2d(10, 2), 4, 0, GEOM_PI);
  // At y = 4 the arc is met at x = 10 plus and minus sqrt(12). The line x = 10 also cuts the full
  // circle at (10, -2), which is in the lower half and must not be reported.
  PtGuide p(point2d(10, 4));
  CPoly out;
  EXPECT_EQ(p.ISectGuideEnt(&e, out), 1);
  // y = 4 meets the half twice, x = 10 once at its top.
  ASSERT_EQ(out.GetSize(), 3);
  for (const point2d& q : Points(out)) {
    EXPECT_NEAR(q.DistanceTo(point2d(10, 2)), 4, 1e-6);
    EXPECT_GE(q.y, 2);
  }

  const double saved = DistGuide::DefaultDistance;
  DistGuide::DefaultDistance = 4;
  DistGuide c(point2d(10, -2));  // meets the full circle at y = 0, below the half
  DistGuide d(point2d(13, 7));   // meets the upper half twice, away from its ends
  DistGuide::DefaultDistance = saved;
  CPoly below, above;
  c.ISectGuideEnt(&e, below);
  EXPECT_EQ(below.GetSize(), 0);
  d.ISectGuideEnt(&e, above);
  ASSERT_EQ(above.GetSize(), 2);
  // Lying on both circles is enough to identify the points, so neither their order nor their
  // coordinates are fixed.
  for (const point2d& q : Points(above)) {
    EXPECT_NEAR(q.DistanceTo(point2d(10, 2)), 4, 1e-6);
    EXPECT_NEAR(q.DistanceTo(point2d(13, 7)), 4, 1e-6);
  }
}

// Gives each test an empty in-memory profile and saves the defaults that reading or setting would
// change. The test keeps a pointer to the same settings object, so it can plant values and look at
// what was written.
class GuideDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_shared<MemorySettings>();
    SetProfile(settings_);
    // The positions in these two lists, offset, angle and distance, must match the indexes used in
    // TearDown.
    saved_ = {TangentGuide::m_Offset, AngleGuide::DefaultAngle, DistGuide::DefaultDistance};
    savedFlags_ = {TangentGuide::ShowOffsetsDlg, AngleGuide::ShowAngleGuideDlg,
                   DistGuide::ShowCircleGuideDlg};
  }
  void TearDown() override {
    // A fresh empty profile replaces the used one, so values written here do not reach later
    // tests.
    SetProfile(std::make_shared<MemorySettings>());
    TangentGuide::m_Offset = saved_[0];
    AngleGuide::DefaultAngle = saved_[1];
    DistGuide::DefaultDistance = saved_[2];
    TangentGuide::ShowOffsetsDlg = savedFlags_[0];
    AngleGuide::ShowAngleGuideDlg = savedFlags_[1];
    DistGuide::ShowCircleGuideDlg = savedFlags_[2];
  }
  std::shared_ptr<MemorySettings> settings_;

 private:
  std::vector<double> saved_;
  std::vector<int> savedFlags_;
};

TEST_F(GuideDefaults, EmptyProfileGivesTheDefaults) {
  // Values other than the defaults are planted first, so the test fails if a read leaves a
  // variable as it was.
  TangentGuide::m_Offset = 9;
  TangentGuide::ShowOffsetsDlg = 0;
  AngleGuide::DefaultAngle = 0;
  AngleGuide::ShowAngleGuideDlg = 0;
  DistGuide::DefaultDistance = 0;
  DistGuide::ShowCircleGuideDlg = 0;
  TangentGuide::ReadDefaults();
  AngleGuide::ReadDefaults();
  DistGuide::ReadDefaults();
  EXPECT_EQ(TangentGuide::m_Offset, 0.0);
  EXPECT_EQ(TangentGuide::ShowOffsetsDlg, 1);
  EXPECT_DOUBLE_EQ(AngleGuide::DefaultAngle, 45 * DEG_TO_RAD);
  EXPECT_EQ(AngleGuide::ShowAngleGuideDlg, 1);
  EXPECT_EQ(DistGuide::DefaultDistance, 6.0);
  EXPECT_EQ(DistGuide::ShowCircleGuideDlg, 1);
}

TEST_F(GuideDefaults, SetDefaultsWritesTheProfileAndReadsBack) {
  TangentGuide::SetDefaults(0.123456, 0);
  // The angle is passed in degrees but held in radians, so 30.25 is converted in memory and
  // written to the profile as degrees.
  AngleGuide::SetDefaults(30.25, 0);
  DistGuide::SetDefaults(2.5, 7);
  EXPECT_EQ(TangentGuide::m_Offset, 0.123456);  // kept as given, written rounded
  EXPECT_DOUBLE_EQ(AngleGuide::DefaultAngle, 30.25 * DEG_TO_RAD);
  EXPECT_EQ(DistGuide::ShowCircleGuideDlg, 7);

  // Widths, angles and distances are written as text with three decimals. The offset and its
  // dialog switch share one key name and differ only by section.
  EXPECT_EQ(settings_->GetString("User", "Tangent Offset Width", ""), "0.123");
  EXPECT_EQ(settings_->GetString("Dialogs", "Tangent Offset Width", ""), "0");
  EXPECT_EQ(settings_->GetString("Defaults", "construction angle", ""), "30.250");
  EXPECT_EQ(settings_->GetString("Defaults", "show construct angle dlg", ""), "0");
  EXPECT_EQ(settings_->GetString("Defaults", "construct dist", ""), "2.500");
  EXPECT_EQ(settings_->GetString("Defaults", "show construct distance dlg", ""), "7");

  TangentGuide::ReadDefaults();
  AngleGuide::ReadDefaults();
  DistGuide::ReadDefaults();
  // Reading back replaces the full value in memory with the rounded one, so 0.123456 becomes
  // 0.123.
  EXPECT_DOUBLE_EQ(TangentGuide::m_Offset, 0.123);
  EXPECT_EQ(TangentGuide::ShowOffsetsDlg, 0);
  EXPECT_DOUBLE_EQ(AngleGuide::DefaultAngle, 30.25 * DEG_TO_RAD);
  EXPECT_EQ(AngleGuide::ShowAngleGuideDlg, 0);
  EXPECT_EQ(DistGuide::DefaultDistance, 2.5);
  EXPECT_EQ(DistGuide::ShowCircleGuideDlg, 7);
}

TEST_F(GuideDefaults, OffsetDialogSwitchReadsAsZeroOrOne) {
  settings_->WriteString("Dialogs", "Tangent Offset Width", "5");
  settings_->WriteString("Defaults", "show construct angle dlg", "5");
  TangentGuide::ReadDefaults();
  AngleGuide::ReadDefaults();
  // The tangent switch turns 5 into 1, while the angle switch keeps the number it reads.
  EXPECT_EQ(TangentGuide::ShowOffsetsDlg, 1);
  EXPECT_EQ(AngleGuide::ShowAngleGuideDlg, 5);
}

// Counts the guides alive, so the array's ownership shows.
struct CountedGuide : PtGuide {
  static int alive;
  // Only this constructor counts up. An implicit copy would be counted down but not up, so these
  // guides are handled by pointer.
  explicit CountedGuide(const point2d& p) : PtGuide(p) { ++alive; }
  ~CountedGuide() override { --alive; }
};
// A static member that is not inline needs this one definition outside its class.
int CountedGuide::alive = 0;

TEST_F(Guides, ArrayOwnsAndFindsItsGuides) {
  EXPECT_STREQ(RUNTIME_CLASS(CGuideArray)->m_lpszClassName, "CGuideArray");
  {
    CGuideArray a;
    a.DestroyAll();  // empty: nothing happens
    EXPECT_EQ(a.GetSize(), 0);
    CountedGuide* g1 = new CountedGuide(point2d(1, 1));
    CountedGuide* g2 = new CountedGuide(point2d(2, 2));
    a.Add(g1);
    a.Add(g2);
    EXPECT_EQ(a.Find(g2), 1);
    EXPECT_EQ(a.Find(g1), 0);
    // This one lives on the stack and is not added to the array. It accounts for the third guide
    // alive below and is the one left after DestroyAll.
    CountedGuide stranger(point2d(0, 0));
    EXPECT_EQ(a.Find(&stranger), -1);
    EXPECT_EQ(a.Find(nullptr), -1);
    EXPECT_EQ(CountedGuide::alive, 3);
    a.DestroyAll();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(CountedGuide::alive, 1);
    // Leaves the array a guide to delete when it goes out of scope, after DestroyAll has already
    // been used on it.
    a.Add(new CountedGuide(point2d(3, 3)));
  }
  EXPECT_EQ(CountedGuide::alive, 0);  // the destructor deleted the last one
  // The editor and the view each have an array of their own.
  EXPECT_NE(&EditorGuides(), &ViewGuides());
}

TEST_F(Guides, ArrayGivesDevicePointsAndMovesEveryGuide) {
  CGuideArray a;
  // The array deletes these guides when the test ends. The raw pointers are kept only to look at
  // them after the move.
  PtGuide* p = new PtGuide(point2d(1, 2));
  Pt2PtGuide* s = new Pt2PtGuide(point2d(0, 0));
  s->segment.end = point2d(4, 4);
  TanLineGuide* t = new TanLineGuide(point2d(5, 5), 45 * DEG_TO_RAD);
  DistGuide* c = new DistGuide(point2d(3, 3));
  a.Add(p);
  a.Add(s);
  a.Add(t);
  a.Add(c);

  tfm2d scale;
  scale.Scale(10, 10);
  CPointArray pts;
  pts.Add(-1, -1);  // appended after what is there
  a.GetIPoints(pts, scale);
  // One point was there before and each of the four guides adds one, in the order they were added.
  // The tangent line contributes its shared far point, not (5, 5).
  ASSERT_EQ(pts.GetSize(), 5);
  EXPECT_EQ(pts[1], scale.P2P(point2d(1, 2)));
  EXPECT_EQ(pts[2], scale.P2P(point2d(0, 0)));
  EXPECT_EQ(pts[3], scale.P2P(point2d(1000, -1000)));
  EXPECT_EQ(pts[4], scale.P2P(point2d(3, 3)));

  // Every guide is shifted by (1, -1), so the cross goes from (1, 2) to (2, 1).
  a.Move(point2d(1, -1));
  ExpectPt(p->point, 2, 1);
  ExpectPt(s->point, 1, -1);
  ExpectPt(c->center, 4, 2);
  // The segment moves with its guide, so snapping follows what is drawn.
  EXPECT_EQ(s->segment, line(1, -1, 5, 3));
  // The tangent line moves by its own point; the shared far point stays where it is.
  ExpectPt(t->point, 6, 4);
  ExpectPt(t->GetPoint(), 1000, -1000);
  // A guide built after the move still reports the far point unshifted, so the move has not
  // altered it for later guides.
  TanLineGuide fresh(point2d(0, 0), 0);
  ExpectPt(fresh.GetPoint(), 1000, -1000);
}

// Draws on a recording context through a unit transform.
class GuideShow : public Guides {
 protected:
  void SetUp() override {
    Guides::SetUp();
    dc_.PrepDC(nullptr, nullptr, &rec_, false);
    // Starts from a known mode other than XOR, so that putting it back can be recognised. The
    // records made so far are then cleared, leaving only what a guide draws.
    rec_.SetROP2(R2_COPYPEN);
    rec_.Clear();
  }
  void TearDown() override {
    dc_.FinishDC(nullptr);
    Guides::TearDown();
  }
  // Every output call was drawn in XOR and the mode was put back.
  void ExpectXorAndRestored() {
    // Counting the outputs keeps the check from passing when nothing was drawn.
    int outputs = 0;
    for (const DCRecord& r : rec_.Records()) {
      if (r.op == DCOp::LineTo || r.op == DCOp::Rectangle || r.op == DCOp::Ellipse) {
        EXPECT_EQ(r.state.rop, R2_XORPEN);
        ++outputs;
      }
    }
    EXPECT_GT(outputs, 0);
    // The mode change must be the very last record, so no output can follow the restore.
    EXPECT_EQ(rec_.Records().back().op, DCOp::SetROP2);
    EXPECT_EQ(rec_.Records().back().state.rop, R2_COPYPEN);
  }

  // Declared before dc_, which is built with its address, so the transform exists first and is
  // destroyed after it.
  tfm2d unity_;
  ColorDC dc_{&unity_};
  CRecordDC rec_;
};

TEST_F(GuideShow, CrossDrawsTwoLinesAndAHandle) {
  PtGuide g(point2d(5, 5));
  g.Show(dc_);
  auto lines = rec_.Find(DCOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  // One LineTo record carries both ends of the line. The expected points go through the same
  // transform, so the test does not depend on how device coordinates are laid out.
  EXPECT_EQ(lines[0]->points, (std::vector<CPoint>{unity_.P2P(point2d(0, 5)), unity_.P2P(point2d(20, 5))}));
  EXPECT_EQ(lines[1]->points, (std::vector<CPoint>{unity_.P2P(point2d(5, 0)), unity_.P2P(point2d(5, 10))}));
  EXPECT_EQ(lines[0]->state.bkMode, TRANSPARENT);
  EXPECT_EQ(lines[0]->state.pen.color, dc_.GetColor(ColorDC::PEN_GUIDE));
  EXPECT_EQ(rec_.Count(DCOp::Rectangle), 1);
  ExpectXorAndRestored();
}

TEST_F(GuideShow, SegmentDrawsItsLineHandleAndControl) {
  Pt2PtGuide g(point2d(1, 1));
  g.segment.end = point2d(8, 3);
  g.Show(dc_);
  auto lines = rec_.Find(DCOp::LineTo);
  // Although it crosses other lines as a cross, this guide draws just its segment, end to end, not
  // lines across the screen.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->points, (std::vector<CPoint>{unity_.P2P(point2d(1, 1)), unity_.P2P(point2d(8, 3))}));
  EXPECT_EQ(rec_.Count(DCOp::Rectangle), 1);
  EXPECT_EQ(rec_.Count(DCOp::Ellipse), 1);
  ExpectXorAndRestored();
}

TEST_F(GuideShow, CircleDrawnOnlyWithADeviceRadius) {
  const double saved = DistGuide::DefaultDistance;
  DistGuide::DefaultDistance = 6;
  DistGuide g(point2d(10, 20));
  // Under the unit transform 0.2 becomes a device radius of 0, and no ellipse must be drawn. The
  // first guide keeps its radius of 6.
  DistGuide::DefaultDistance = 0.2;
  DistGuide tiny(point2d(10, 20));  // rounds to no device unit
  DistGuide::DefaultDistance = saved;

  g.Show(dc_);
  ASSERT_EQ(rec_.Count(DCOp::Ellipse), 1);
  const CPoint c = unity_.P2P(point2d(10, 20));
  // The bounding box reaches 6 device units from the centre on each side.
  EXPECT_EQ(rec_.Last(DCOp::Ellipse)->rect, CRect(c.x - 6, c.y - 6, c.x + 6, c.y + 6));
  ExpectXorAndRestored();

  rec_.Clear();
  tiny.Show(dc_);
  EXPECT_EQ(rec_.Count(DCOp::Ellipse), 0);
}

TEST_F(GuideShow, ArrayShowsEachGuideInOrder) {
  CGuideArray a;
  Pt2PtGuide* s = new Pt2PtGuide(point2d(1, 1));
  s->segment.end = point2d(3, 1);
  a.Add(s);
  a.Add(new PtGuide(point2d(5, 5)));
  a.Show(dc_);
  auto lines = rec_.Find(DCOp::LineTo);
  // The segment gives one line and the cross two. The first start point belongs to the segment and
  // the second to the cross, which is the order they were added in.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->points[0], unity_.P2P(point2d(1, 1)));
  EXPECT_EQ(lines[1]->points[0], unity_.P2P(point2d(0, 5)));
}

}  // namespace

}  // namespace test_guide
