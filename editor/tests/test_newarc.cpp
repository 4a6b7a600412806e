/*
 * Draws arcs, circles and ellipses by clicks and by typed numbers and checks the finished shape.
 * The press gives the first point, and each further Click or Type supplies the next value the
 * prompt asks for; Click returns true and Type returns 0 while the task wants more, and false and
 * 1 when it is complete. Finish then puts the element into the pattern. The radius, sweep and
 * distances are checked instead of stored internals, so a test holds however the arc is
 * represented.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/tasks/tenewarc.h"
#include "editor/tasks/tenewcircle.h"
#include "editor/tasks/tenewellipse.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "platform/vkeys.h"

namespace test_newarc {
namespace {

using editortest::Near;

class NewArc : public editortest::EditorTest {
 protected:
  // Gives null when the element is not an arc. The index counts all elements, so a line added
  // first shifts the arcs by one.
  EArc* Arc(int i) { return dynamic_cast<EArc*>(At(i)); }
};

// The three points (0, 1), (2, 1) and (1, 2) all lie one inch from (1, 1), hence the radius of 1.
TEST_F(NewArc, AThreePointArcRunsThroughTheClickedThirdPoint) {
  Press(new TENewArc(dc_.get(), 0, &pattern_, TENewArc::THREE_POINTS), point2d(0.0, 1.0));
  EXPECT_EQ(app_.prompts.back(), "End Pt");
  MoveTo(point2d(1.0, 1.5));
  EXPECT_TRUE(Click(point2d(2.0, 1.0)));
  EXPECT_EQ(app_.prompts.back(), "3rd Point");
  EXPECT_FALSE(Click(point2d(1.0, 2.0)));
  ASSERT_TRUE(Finish());
  EArc* a = Arc(0);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Near(a->GetStartPt(), point2d(0.0, 1.0), 1e-9));
  EXPECT_TRUE(Near(a->GetEndPt(), point2d(2.0, 1.0), 1e-9));
  EXPECT_NEAR(a->DistanceTo(point2d(1.0, 2.0)), 0.0, 1e-9);
  EXPECT_NEAR(a->GetRadius(), 1.0, 1e-9);
  EXPECT_EQ(app_.prompts.back(), "Start Pt");
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "New Arc");
}

TEST_F(NewArc, TheThirdPointSnapsWithCtrlAndATypedOneSetsTheArcThroughIt) {
  Add(new ELine(point2d(1.0, -1.0), point2d(5.0, -5.0)));
  Press(new TENewArc(dc_.get(), 0, &pattern_, TENewArc::THREE_POINTS), point2d(0.0, 0.0));
  Click(point2d(2.0, 0.0));
  // The arc must run through the line's start (1.0, -1.0) itself and not through the clicked spot
  // beside it.
  Click(point2d(1.05, -0.95), MK_CONTROL);  // near the line's start
  Finish();
  EXPECT_NEAR(Arc(1)->DistanceTo(point2d(1.0, -1.0)), 0.0, 1e-9);

  Press(new TENewArc(dc_.get(), 0, &pattern_, TENewArc::THREE_POINTS), point2d(0.0, 3.0));
  // With 'D' the numbers are an offset from the start, (0, 3) + (2, 0) = (2, 3); without a letter,
  // as in the next call, they are a position in the pattern.
  EXPECT_EQ(Type(2.0, 0.0, 'D'), 0);
  EXPECT_EQ(app_.prompts.back(), "3rd point");
  EXPECT_EQ(Type(1.0, 4.0), 1);
  Finish();
  EXPECT_TRUE(Near(Arc(2)->GetEndPt(), point2d(2.0, 3.0), 1e-9));
  EXPECT_NEAR(Arc(2)->DistanceTo(point2d(1.0, 4.0)), 0.0, 1e-9);
}

TEST_F(NewArc, AHeightArcBulgesAsFarAsTheHeightHandleIsDragged) {
  Press(new TENewArc(dc_.get(), 0, &pattern_, TENewArc::HEIGHT), point2d(0.0, 1.0));
  Click(point2d(4.0, 1.0));
  EXPECT_EQ(app_.prompts.back(), "Height");
  EXPECT_EQ(app_.modes.back(), 1u);
  // The rubber band is all but flat: its middle handle is the mouse's start.
  const point2d mid = static_cast<EArc*>(mgr_->CurEntity())->GetMidPt();
  EXPECT_NEAR(mid.y, 1.0, 0.01);
  MoveTo(mid);
  // The chord's middle is (2, 1), so a drag by one inch takes the arc through (2, 2). The
  // tolerance is 0.01 because the handle started only nearly on the chord.
  Click(mid + point2d(0.0, 1.0));
  Finish();
  EXPECT_NEAR(Arc(0)->DistanceTo(point2d(2.0, 2.0)), 0.0, 0.01);
  EXPECT_TRUE(Near(Arc(0)->GetEndPt(), point2d(4.0, 1.0), 1e-9));
}

TEST_F(NewArc, ATypedHeightGivesTheArcThatHeightFromItsStart) {
  Press(new TENewArc(dc_.get(), 0, &pattern_, TENewArc::HEIGHT), point2d(0.0, 1.0));
  Type(4.0, 0.0, 'D');
  // The first number is the height. Which side the arc bulges to is left open, so the distance
  // from the chord is compared without its sign.
  EXPECT_EQ(Type(1.0, 0.0), 1);
  Finish();
  EArc* a = Arc(0);
  EXPECT_TRUE(Near(a->GetStartPt(), point2d(0.0, 1.0), 1e-9));
  EXPECT_TRUE(Near(a->GetEndPt(), point2d(4.0, 1.0), 1e-9));
  EXPECT_NEAR(std::fabs(a->GetMidPt().y - 1.0), 1.0, 1e-9);
}

TEST_F(NewArc, ACentreArcsSweepIsTheAngleTurnedToTheMouse) {
  Press(new TENewArc(dc_.get(), 0, &pattern_, TENewArc::CENTER), point2d(1.0, 1.0));
  EXPECT_EQ(app_.prompts.back(), "Start Pt");
  // The start point fixes the radius, 3 - 1 = 2. The last click adds only a direction from the
  // centre, here 90 degrees.
  Click(point2d(3.0, 1.0));
  EXPECT_EQ(app_.prompts.back(), "Sweep");
  // A quarter turn counter-clockwise, two inches from the start point.
  Click(point2d(1.0, 3.0));
  Finish();
  EArc* a = Arc(0);
  EXPECT_NEAR(a->GetRadius(), 2.0, 1e-9);
  EXPECT_TRUE(Near(a->GetStartPt(), point2d(3.0, 1.0), 1e-9));
  EXPECT_NEAR(a->GetSweepDegrees(), 90.0, 1e-9);
  EXPECT_EQ(app_.prompts.back(), "Center Pt");
}

// A sweep of 400 is cut to 359, so an arc never closes through typing here, and a negative one
// keeps its sign. Earlier arcs stay in the pattern, so the newest is at Count() - 1.
TEST_F(NewArc, ATypedSweepIsInDegreesAndAtMost359) {
  struct Case {
    double typed, sweep;
  } cases[] = {{45.0, 45.0}, {400.0, 359.0}, {-90.0, -90.0}};
  for (const Case& c : cases) {
    Press(new TENewArc(dc_.get(), 0, &pattern_, TENewArc::CENTER), point2d(0.0, 1.0));
    EXPECT_EQ(Type(1.0, 0.0, 'D'), 0);
    EXPECT_EQ(Type(c.typed, 0.0), 1);
    Finish();
    EXPECT_NEAR(Arc(Count() - 1)->GetSweepDegrees(), c.sweep, 1e-9);
    EXPECT_NEAR(Arc(Count() - 1)->GetRadius(), 1.0, 1e-9);
  }
}

TEST_F(NewArc, ACircleTakesTheRadiusToTheMouseOrTheTypedOne) {
  Press(new TENewCircle(dc_.get(), 0, &pattern_), point2d(1.0, 1.0));
  EXPECT_EQ(app_.prompts.back(), "Radius");
  EXPECT_TRUE(mgr_->InModeCreate());
  // The click lies 1.5 inches from the centre (1.0, 1.0), and that distance is the radius.
  EXPECT_FALSE(Click(point2d(1.0, 2.5)));
  Finish();
  EXPECT_NEAR(Arc(0)->GetRadius(), 1.5, 1e-9);
  EXPECT_TRUE(Arc(0)->IsClosed());
  Press(new TENewCircle(dc_.get(), 0, &pattern_), point2d(5.0, 5.0));
  // A zero radius is refused with a beep and the task goes on, so a valid value can follow. Only
  // the first number of the next entry counts: the 7.0 changes neither radius nor centre.
  EXPECT_EQ(Type(0.0, 0.0), 0);
  EXPECT_EQ(beeps.size(), 1u);
  EXPECT_EQ(Type(2.0, 7.0), 1);
  Finish();
  EXPECT_NEAR(Arc(1)->GetRadius(), 2.0, 1e-12);
  EXPECT_TRUE(Near(Arc(1)->center, point2d(5.0, 5.0)));
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "New Circle");
}

TEST_F(NewArc, WithShiftTheEllipseIsAllButACircle) {
  Press(new TENewEllipse(dc_.get(), MK_SHIFT, &pattern_), point2d(0.0, 0.0));
  EXPECT_EQ(app_.prompts.back(), "A,B axis");
  // The mouse's x gives the first radius, 2.0. With Shift the second is derived from it and the
  // 0.3 is ignored; without Shift, as typed below, each number sets its own radius.
  Click(point2d(2.0, 0.3));
  Finish();
  auto* e = dynamic_cast<EEllipse*>(At(0));
  ASSERT_NE(e, nullptr);
  EXPECT_DOUBLE_EQ(e->radius1, 2.0);
  EXPECT_DOUBLE_EQ(e->radius2, 2.0 * TENewEllipse::NEAR_CIRCLE);
  Press(new TENewEllipse(dc_.get(), 0, &pattern_), point2d(0.0, 0.0));
  EXPECT_EQ(Type(3.0, 1.0), 1);
  Finish();
  e = dynamic_cast<EEllipse*>(At(1));
  EXPECT_DOUBLE_EQ(e->radius1, 3.0);
  EXPECT_DOUBLE_EQ(e->radius2, 1.0);
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "New Ellipse");
}

}  // namespace
}  // namespace test_newarc
