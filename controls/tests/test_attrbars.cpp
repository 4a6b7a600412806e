/*
 * Drives the attribute bars for lines, arcs, polylines, darts and points the way a user would.
 * Each test builds an entity, opens a bar over it, types into fields by control id, and then
 * checks both the entity and the text the bar shows. Values reach the entity when a field loses
 * focus, so order matters: focus in, set the text, focus out. The fixture holds the global units
 * at inches, which texts such as "3.000" depend on, and fails a test that brought up a message
 * box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/attrbars.h"
#include "controls/tests/controlsupport.h"
#include "entities/earc.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "model/task.h"
#include "model/units.h"
#include "model/viewbase.h"
#include "platform/settings.h"

namespace test_attrbars {
namespace {

std::string Text(CWidgetWnd& d, int id) {
  CString s;
  d.GetDlgItemText(id, s);
  return s.str();
}
// Types into a field and leaves it, as a person would.
void Enter(CWidgetWnd& d, int id, const char* text) {
  QWidget* w = d.FindChildById(id);
  qttest::FocusIn(w);
  d.GetDlgItem(id)->SetWindowText(text);
  qttest::FocusOut(w);
}

// The unit type is global to the process, so it is saved and put back; otherwise later tests would
// inherit inches. The view supplies the device context that each bar is built with.
class AttrBars : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    EXPECT_EQ(boxes.unexpected, 0);
    EXPECT_TRUE(boxes.shown.empty());
  }
  int saved = 0;
  CPatternView view;
  platform::ScriptedMessageBoxes boxes;
};

}  // namespace

// The start stays at x = 1 and the new length is measured along the old direction: 5 gives 1 + 5 =
// 6, -2 runs backwards to -1, and 0 collapses the end onto the start. A new line is made for each
// case, so a collapsed line never feeds the next one.
TEST_F(AttrBars, LineLengthMovesTheEndAlongTheLine) {
  struct Case {
    const char* typed;
    double endX;
  } cases[] = {{"0", 1}, {"-2", -1}, {"5", 6}};
  for (const Case& c : cases) {
    ELine l(point2d(1, 0), point2d(4, 0));
    CLinDlg bar(&l, &view.m_DC, &view);
    EXPECT_EQ(Text(bar, 947), "3.000");
    Enter(bar, 947, c.typed);
    EXPECT_DOUBLE_EQ(l.end.x, c.endX) << c.typed;
    EXPECT_DOUBLE_EQ(l.end.y, 0) << c.typed;
    EXPECT_EQ(l.start, point2d(1, 0));
    // The bar's own x extent must follow the entity: typing 5 leaves 6 - 1 = 5.
    EXPECT_DOUBLE_EQ(bar.m_dX, c.endX - 1);
  }
}

TEST_F(AttrBars, LineFieldsApplyEachCoordinateAndTheFirstLeavingOf941IsIgnored) {
  ELine l(point2d(0, 0), point2d(3, 4));
  CLinDlg bar(&l, &view.m_DC, &view);
  EXPECT_EQ(Text(bar, 947), "5.000");
  EXPECT_EQ(Text(bar, 230), "in");
  // Leaving 941 the first time only clears the flag: what was typed is not taken.
  Enter(bar, 941, "2");
  EXPECT_DOUBLE_EQ(l.start.x, 0);
  Enter(bar, 941, "3");
  EXPECT_DOUBLE_EQ(l.start.x, 3);
  // 945 is an offset from the start, not a coordinate, so 1 puts the end at 3 + 1 = 4. These steps
  // build on each other and cannot be reordered.
  Enter(bar, 945, "1");
  EXPECT_DOUBLE_EQ(l.end.x, 4);
  Enter(bar, 946, "-4");
  EXPECT_DOUBLE_EQ(l.end.y, -4);
  // The angle turns the end about the start (3, 0) and keeps the length sqrt(1 + 16), about 4.123,
  // so the end lands straight above the start.
  Enter(bar, 948, "90");
  EXPECT_NEAR(l.end.x, 3, 1e-9);
  EXPECT_NEAR(l.end.y, std::hypot(1.0, 4.0), 1e-9);
  // Beyond the limits the value is held to them.
  Enter(bar, 944, "20000");
  EXPECT_DOUBLE_EQ(l.end.y, 10000);
}

TEST_F(AttrBars, LineSeamWidthZeroRemovesTheSeamAndAWidthCreatesOne) {
  ELine with(point2d(0, 0), point2d(10, 0));
  with.CreateSeam(0.5, 0);
  {
    CLinDlg bar(&with, &view.m_DC, &view);
    EXPECT_EQ(Text(bar, 949), "0.500");
    Enter(bar, 949, "0");
    EXPECT_FALSE(with.HasSeam());
    EXPECT_EQ(with.GetSeam(), nullptr);
  }
  ELine without(point2d(0, 0), point2d(10, 0));
  CLinDlg bar(&without, &view.m_DC, &view);
  Enter(bar, 949, "0.625");
  EXPECT_TRUE(without.HasSeam());
  ASSERT_NE(without.GetSeam(), nullptr);
  EXPECT_DOUBLE_EQ(without.GetSeamWidth(), 0.625);
  // The second entry changes the seam made by the first; the width read from the line and from its
  // seam object must agree.
  Enter(bar, 949, "1");
  EXPECT_DOUBLE_EQ(without.GetSeamWidth(), 1);
  EXPECT_DOUBLE_EQ(without.GetSeam()->GetWidth(), 1);
}

TEST_F(AttrBars, TextThatIsNoNumberIsRefusedNotTakenAsZero) {
  ELine l(point2d(1, 1), point2d(4, 5));
  CLinDlg bar(&l, &view.m_DC, &view);
  Enter(bar, 947, "abc");
  EXPECT_EQ(l.end, point2d(4, 5));
  // Refused text is also replaced on screen by the current length, sqrt(9 + 16) = 5.
  EXPECT_EQ(Text(bar, 947), "5.000");
}

// The switch to a closed circle happens somewhere between 358 and 359.5 degrees, in either
// direction of sweep. Below it the typed sweep is kept as it is.
TEST_F(AttrBars, ArcSweepNearAFullTurnMakesACircleStartingAtZero) {
  struct Case {
    const char* sweep;
    bool full;
  } cases[] = {{"359.5", true}, {"-359.5", true}, {"358", false}, {"90", false}};
  for (const Case& c : cases) {
    EArc a(point2d(0, 0), 2.0, 0.5, 1.5);
    CArcDlg bar(&a, &view.m_DC, &view);
    Enter(bar, 944, c.sweep);
    EXPECT_EQ(a.IsClose() != 0, c.full) << c.sweep;
    if (c.full) {
      EXPECT_NEAR(a.GetStartRads(), 0, 1e-9) << c.sweep;
      EXPECT_TRUE(a.IsClosed());
    } else {
      EXPECT_NEAR(a.GetSweepDegrees(), std::atof(c.sweep), 1e-6);
    }
  }
}

TEST_F(AttrBars, ArcOfAFullCircleKeepsItsStartAtZeroAndRadiusKeepsTheCentre) {
  EArc a(point2d(1, 1), 2.0);
  CArcDlg bar(&a, &view.m_DC, &view);
  // On a full circle the typed start angle of 45 is dropped.
  Enter(bar, 943, "45");
  EXPECT_NEAR(a.GetStartRads(), 0, 1e-9);
  Enter(bar, 945, "3");
  EXPECT_DOUBLE_EQ(a.GetRadius(), 3);
  EXPECT_EQ(a.center, point2d(1, 1));
}

TEST_F(AttrBars, PolylineBarScrollsOverTheSegmentsOfAnOpenPolyline) {
  CPoly pts;
  // The vertices are (0,0), (1,1), (2,4), (3,9) and (4,16): five points, so four segments with hit
  // codes 0 to 3.
  for (int i = 0; i < 5; ++i) pts.Add(point2d(i, i * i));
  EPoly p(pts);
  CPolDlg bar(&p, &view.m_DC, &view);
  EXPECT_EQ(bar.m_Scroll.m_nMin, 0);
  EXPECT_EQ(bar.m_Scroll.m_nMax, 3);
  EXPECT_EQ(Text(bar, 901), "X,Y-1");
  // Labels count from one while hit codes count from zero, so segment 3 runs from vertex 4 to
  // vertex 5, which is (4, 16).
  bar.OnVScroll(SB_BOTTOM, 0);
  EXPECT_EQ(bar.GetHitCode(), 3);
  EXPECT_EQ(Text(bar, 901), "X,Y-4");
  EXPECT_EQ(Text(bar, 902), "X,Y-5");
  EXPECT_EQ(Text(bar, 943), "4.000");
  EXPECT_EQ(Text(bar, 944), "16.000");
  bar.OnVScroll(SB_LINEDOWN, 0);  // past the last segment: stays on it
  EXPECT_EQ(bar.GetHitCode(), 3);
  bar.OnVScroll(SB_TOP, 0);
  EXPECT_EQ(bar.GetHitCode(), 0);
  // The segment's end moves the polyline's vertex.
  bar.OnVScroll(SB_LINEDOWN, 0);
  Enter(bar, 941, "0");  // the first leaving of 941 is ignored
  Enter(bar, 943, "7");
  EXPECT_EQ(p.GetAt(2), point2d(7, 4));
  // Hit codes at and past the upper bound.
  bar.SelectSegment(4);
  EXPECT_EQ(bar.GetHitCode(), 3);
  bar.SelectSegment(-5);
  EXPECT_EQ(bar.GetHitCode(), 0);
}

TEST_F(AttrBars, DartBarDepthIsTheShownValueLessTheBackoff) {
  EDart d;
  d.SetBackoffDepth(0.25);
  d.SetDepth(1.75);
  CDartDlg bar(&d, &view.m_DC, &view);
  EXPECT_EQ(Text(bar, 947), "2.000");
  EXPECT_EQ(Text(bar, 948), "0.250");
  // The shown depth is 1.75 + 0.25 = 2. Changing the backoff keeps that total, so the stored depth
  // becomes 2 - 0.5 = 1.5.
  Enter(bar, 948, "0.5");
  EXPECT_DOUBLE_EQ(d.GetAnchorDepth(), 0.5);
  EXPECT_DOUBLE_EQ(d.GetDepth(), 1.5);
  EXPECT_EQ(Text(bar, 947), "2.000");
}

TEST_F(AttrBars, PointDesignatorTakesTwoLettersAndAnEmptyOneRestores) {
  EPoint pt(1, 2);
  pt.SetName("AB");
  CPntDlg bar(&pt, &view.m_DC, &view);
  EXPECT_EQ(Text(bar, 1041), "AB");
  Enter(bar, 1041, "");
  EXPECT_EQ(pt.GetName().str(), "AB");
  EXPECT_EQ(Text(bar, 1041), "AB");
  Enter(bar, 1041, "CDE");
  EXPECT_EQ(pt.GetName().str(), "CD");
  // Only x is replaced; y keeps its 2.
  Enter(bar, 1042, "5");
  EXPECT_EQ(pt.GetPosition(), point2d(5, 2));
  EXPECT_TRUE(bar.IsShowing(&pt));
}

}  // namespace test_attrbars
