/*
 * Checks the plane transform from its matrix elements up to the shapes it maps. Expected values
 * are worked out by hand, mostly on a view that scales equally on both axes and flips y. Forward
 * mapping reads the matrix and device points come back through a separately stored inverse, so
 * tests that map back depend on when that inverse was last computed. Tolerances are used where
 * sines or divisions enter, and exact equality where values are copied or the arithmetic is exact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/arc.h"
#include "geometry/circle.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/rectangle.h"
#include "geometry/tfm2d.h"
#include "platform/hooks.h"

namespace test_tfm2d {
namespace {

// Compares elements in storage order a, b, c, d, e, f. The index is advanced inside the check, so
// the message subtracts one to name the element just compared.
void ExpectMatrix(const tfm2d& t, std::initializer_list<double> m) {
  const double* got = t.GetMatrix();
  int i = 0;
  for (double v : m) EXPECT_NEAR(got[i++], v, 1e-12) << "element " << i - 1;
}

// A view's transform: s device units per inch, drawing y upwards.
tfm2d View(double s) {
  tfm2d t;
  t.SetRTS(0.0, 0.0, 0.0, s, -s);
  // SetRTS leaves the inverse at the zeros of a new transform, so without this step device points
  // would all map back to (0, 0).
  t.InvTfm();
  return t;
}

}  // namespace

// Halves go up, not away from zero: 2.5 gives floor(3.0) = 3 but -2.5 gives floor(-2.0) = -2. The
// value 32765.6 rounds to 32766 first and is then cut to 32765.
TEST(Tfm2dRounding, RoundsHalfUpAndClampsToDeviceLimit) {
  struct Case {
    point2d in;
    CPoint want;
  } cases[] = {
      {{1.25, 0}, {1, 0}},          {{-1.25, 0}, {-1, 0}},
      {{1.75, -1.75}, {2, -2}},     {{2.5, -2.5}, {3, -2}},
      {{40000, -40000}, {32765, -32765}},
      {{32765.4, 0}, {32765, 0}},   {{32765.6, 0}, {32765, 0}},
      {{-32765.6, 32766}, {-32765, 32765}},
      {{1e300, -1e300}, {32765, -32765}},
  };
  tfm2d identity;
  for (const Case& c : cases) {
    const CPoint got = identity.P2P(c.in);
    EXPECT_EQ(got.x, c.want.x) << c.in.x << ", " << c.in.y;
    EXPECT_EQ(got.y, c.want.y) << c.in.x << ", " << c.in.y;
  }
}

TEST(Tfm2dSetRTS, RotatesThenTranslatesThenScales) {
  tfm2d t;
  t.SetRTS(0.0, 0.0, 0.0, 2.0, -2.0);
  ExpectMatrix(t, {2, 0, 0, -2, 0, 0});
  EXPECT_EQ(t.IsMirrored(), 1);
  t.Scale(-1.0, 1.0);
  // The y scale was already negative, so negating x makes two flips, which amount to a half turn
  // and keep the orientation.
  EXPECT_EQ(t.IsMirrored(), 0);
  ExpectMatrix(t, {-2, 0, 0, -2, 0, 0});

  // (1, 0) turned a quarter to (0, 1), moved by (1, 2), scaled by (2, 3).
  t.SetRTS(GEOM_PI / 2, 1.0, 2.0, 2.0, 3.0);
  point2d out;
  t.P2P(point2d(1, 0), out);
  EXPECT_NEAR(out.x, 2.0, 1e-9);
  EXPECT_NEAR(out.y, 9.0, 1e-9);
  t.V2V(point2d(1, 0), out);  // vectors are not translated
  EXPECT_NEAR(out.x, 0.0, 1e-9);
  EXPECT_NEAR(out.y, 3.0, 1e-9);
  EXPECT_EQ(t.GetCurZoom(), 1.0);
  EXPECT_EQ(t.GetTotalRads(), GEOM_PI / 2);
}

TEST(Tfm2dInverse, DevicePointsMapBackOnlyAfterInvTfm) {
  tfm2d t;
  t.SetRTS(0.3, 5.0, -7.0, 40.0, -40.0);
  t.InvTfm();
  const point2d p(1.5, -2.25);
  point2d d;
  t.P2P(p, d);
  const CPoint q(static_cast<LONG>(std::lround(d.x)), static_cast<LONG>(std::lround(d.y)));
  const point2d back = t.P2P(q);
  // Rounding moves a device coordinate by at most half a unit, 0.5 / 40 = 0.0125 inch. With the
  // rotation both errors can add up to about 0.018 on one axis, which is under 0.03.
  EXPECT_NEAR(back.x, p.x, 0.03);
  EXPECT_NEAR(back.y, p.y, 0.03);

  // A new set-up without InvTfm still maps device points through the old inverse.
  t.SetRTS(0.0, 0.0, 0.0, 1.0, 1.0);
  const point2d stale = t.P2P(q);
  EXPECT_EQ(stale.x, back.x);
  EXPECT_EQ(stale.y, back.y);

  // Invert swaps the directions: the transform now maps device to drawing.
  tfm2d v = View(10.0);
  v.Invert();
  // The view sends (3, 5) to (30, -50), so after the swap the same forward call must bring (30,
  // -50) back to (3, 5).
  v.P2P(point2d(30, -50), d);
  EXPECT_NEAR(d.x, 3.0, 1e-12);
  EXPECT_NEAR(d.y, 5.0, 1e-12);
}

TEST(Tfm2dConcat, RotateTurnsTheDeviceImageAfterTheMapping) {
  tfm2d t;
  t.Translate(10.0, 0.0);
  t.Rotate(GEOM_PI / 2);
  point2d out;
  // The translation puts the origin at (10, 0), and the later quarter turn carries that point to
  // (0, 10). In the opposite order it would stay at (10, 0).
  t.P2P(point2d(0, 0), out);
  EXPECT_NEAR(out.x, 0.0, 1e-9);
  EXPECT_NEAR(out.y, 10.0, 1e-9);
  EXPECT_EQ(t.GetTotalRads(), GEOM_PI / 2);

  // Concat applies this transform first: scale by 2, then add (1, 1).
  tfm2d s;
  s.Scale(2.0, 2.0);
  const double m[6] = {1, 0, 0, 1, 1, 1};
  s.Concat(m);
  // (3, 4) is doubled to (6, 8) and then shifted to (7, 9); shifting first would give (8, 10).
  s.P2P(point2d(3, 4), out);
  EXPECT_EQ(out.x, 7.0);
  EXPECT_EQ(out.y, 9.0);
}

TEST(Tfm2dZoom, FactorSetsZoomButScalesCumulatively) {
  tfm2d t;
  t.Zoom(2.0);
  t.Zoom(2.0);
  // The stored zoom is the last factor, 2, while the matrix has been multiplied twice to 4. The
  // inverse element is therefore 1 / 4.
  EXPECT_EQ(t.GetCurZoom(), 2.0);
  ExpectMatrix(t, {4, 0, 0, 4, 0, 0});
  EXPECT_EQ(t.GetInverse()[0], 0.25);
}

TEST(Tfm2dZoom, StepsAndLimits) {
  struct Case {
    bool ctrl;
    int zoomIn;
    double shown;  // len in device units at the current scale
    double result;
  } cases[] = {
      {false, 1, 30000, 1.0},      // 45000 would pass 32767
      {false, 1, 20000, 1 / 1.5},  // 30000 fits
      {false, 0, 6, 1.0},          // 4 is below 5
      {false, 0, 7.5, 1.5},        // exactly 5 is allowed
      {true, 1, 10000, 1 / 3.0},   // Ctrl triples
      {true, 1, 11000, 1.0},       // 33000 would pass 32767
      {true, 0, 15, 3.0},
      {true, 0, 14, 1.0},
  };
  // A fresh view for each case starts at zoom 1, so the returned ratio old / new is the reciprocal
  // of the zoom afterwards. Dividing shown by the view's 20 units per inch gives the length that
  // Zoom scales back to shown.
  for (const Case& c : cases) {
    platform::Hooks fake;
    fake.ctrlDown = [&] { return c.ctrl; };
    platform::ScopedHooks hooks(fake);
    tfm2d t = View(20.0);
    const double r = t.Zoom(c.zoomIn, c.shown / 20.0);
    EXPECT_NEAR(r, c.result, 1e-12) << c.ctrl << " " << c.zoomIn << " " << c.shown;
    EXPECT_NEAR(t.GetCurZoom(), 1.0 / c.result, 1e-12);
    EXPECT_NEAR(t.GetMatrix()[0], 20.0 / c.result, 1e-9);
    EXPECT_NEAR(t.GetMatrix()[3], -20.0 / c.result, 1e-9);
    EXPECT_NEAR(t.GetInverse()[0], c.result / 20.0, 1e-12);  // inverse kept up to date
  }
}

TEST(Tfm2dOrigin, OnlyTheOutermostFrameCountsAndTheLastDisposeRestores) {
  tfm2d t = View(10.0);
  t.Rotate(0.5);
  // Rotate does not refresh the inverse. It has to be current before the copy is taken, because
  // the last dispose recomputes it and the test compares the two exactly.
  t.InvTfm();
  const tfm2d before = t;
  auto device = [&t](point2d p) {
    point2d out;
    t.P2P(p, out);
    return out;
  };
  const point2d viewOf13 = device(point2d(1, 3));

  // Local (1, 0) turns to (0, 1) and moves to (1, 3) in the view's frame.
  t.ImposeOrigin(angle(GEOM_PI / 2), point2d(1, 2));
  EXPECT_EQ(t.GetOriginCount(), 1);
  point2d p = device(point2d(1, 0));
  EXPECT_NEAR(p.x, viewOf13.x, 1e-9);
  EXPECT_NEAR(p.y, viewOf13.y, 1e-9);
  // The cast drops up to one device unit per axis, 0.1 inch at this scale. After rotation that can
  // reach about 0.14 on one axis, hence the tolerance of 0.2.
  const point2d local = t.P2P(CPoint(static_cast<LONG>(p.x), static_cast<LONG>(p.y)));
  EXPECT_NEAR(local.x, 1.0, 0.2);  // the inverse follows the imposed frame
  EXPECT_NEAR(local.y, 0.0, 0.2);

  // The angle and point of this nested call are ignored, so the local point must still land where
  // the outer frame put it.
  t.ImposeOrigin(angle(1.0), point2d(100, 100));
  EXPECT_EQ(t.GetOriginCount(), 2);
  p = device(point2d(1, 0));
  EXPECT_NEAR(p.x, viewOf13.x, 1e-9);
  EXPECT_NEAR(p.y, viewOf13.y, 1e-9);

  // The count falls from 2 to 1, so the outer frame is still in force and the matrix is not
  // touched yet.
  t.DisposeOrigin();
  EXPECT_EQ(t.GetOriginCount(), 1);
  p = device(point2d(1, 0));
  EXPECT_NEAR(p.x, viewOf13.x, 1e-9);

  t.DisposeOrigin();
  EXPECT_EQ(t.GetOriginCount(), 0);
  // Exact equality holds because the matrix is copied back and the inverse is computed again from
  // the same six numbers.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(t.GetMatrix()[i], before.GetMatrix()[i]);
    EXPECT_EQ(t.GetInverse()[i], before.GetInverse()[i]);
  }
  EXPECT_EQ(t.GetTotalRads(), before.GetTotalRads());
  // The imposed frame's zoom and orientation flag stay behind.
  EXPECT_EQ(t.GetCurZoom(), 1.0);
  EXPECT_EQ(t.IsMirrored(), 0);
}

TEST(Tfm2dPolygons, DeviceArraysKeepOrDropRepeats) {
  tfm2d t = View(1.0);
  CPoly poly;
  // The first three points all round to (0, 0) although they differ in inches, and the last maps
  // to (3, -4). Repeats are thus judged after rounding, leaving two points of four.
  for (point2d p : {point2d(0.1, 0.1), point2d(0.2, 0.3), point2d(0.4, 0.2), point2d(3, 4)})
    poly.Add(p);
  CPointArray all, kept, dropped;
  t.P2P(poly, all);
  t.QP2P(poly, kept, false);
  t.QP2P(poly, dropped, true);
  ASSERT_EQ(all.GetSize(), 4);
  EXPECT_EQ(all.growBy, 4);
  ASSERT_EQ(kept.GetSize(), 4);
  ASSERT_EQ(dropped.GetSize(), 2);
  EXPECT_EQ(dropped[0], CPoint(0, 0));
  EXPECT_EQ(dropped[1], CPoint(3, -4));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(all[i], kept[i]);

  CPoly empty;
  // The array still holds two points from the call above, so this also checks that old contents
  // are cleared when the polygon is empty.
  t.QP2P(empty, dropped, true);
  EXPECT_EQ(dropped.GetSize(), 0);

  t.P2P(poly);  // in place, unrounded
  EXPECT_EQ(poly[1].x, 0.2);
  EXPECT_EQ(poly[1].y, -0.3);
}

TEST(Tfm2dShapes, RectanglesLinesAndCurvesMapTheirPoints) {
  tfm2d t = View(10.0);
  // The translation comes after the scaling, so (x, y) maps to (100 + 10x, 200 - 10y). Corner (1,
  // 2) becomes (110, 180).
  t.Translate(100.0, 200.0);
  CPointArray pts;
  t.Rect2Rect(rectangle(1, 2, 3, 4), pts);
  const CPoint want[] = {{110, 180}, {110, 160}, {130, 160}, {130, 180}, {110, 180}};
  ASSERT_EQ(pts.GetSize(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pts[i], want[i]) << i;

  rectangle r(1, 2, 3, 4);
  t.Rect2Rect(r);
  EXPECT_EQ(r.corner1, point2d(110, 180));
  EXPECT_EQ(r.corner2, point2d(130, 160));

  line l(point2d(0, 0), point2d(1, 1)), out;
  t.L2L(l, out);
  EXPECT_EQ(out.start, point2d(100, 200));
  EXPECT_EQ(out.end, point2d(110, 190));
  t.P2P(l);
  EXPECT_EQ(l, out);

  // Curves move their centre only.
  arc a(point2d(1, 1), 2.0, 0.0, 1.0);
  const point2d v = a.startVect;
  const double sweep = a.GetSweepRads();
  t.P2P(a);
  EXPECT_EQ(a.center, point2d(110, 190));
  EXPECT_EQ(a.GetRadius(), 2.0);
  EXPECT_EQ(a.startVect, v);
  EXPECT_EQ(a.GetSweepRads(), sweep);
  circle c(point2d(2, 0), 0.5);
  t.P2P(c);
  EXPECT_EQ(c.center, point2d(120, 200));
  EXPECT_EQ(c.GetRadius(), 0.5);
}

TEST(Tfm2dMeasures, LengthsAndAngles) {
  tfm2d t;
  t.SetRTS(GEOM_PI / 2, 0.0, 0.0, 2.0, 3.0);
  t.InvTfm();
  double d;
  t.D2D(1.2, d);
  // Lengths are scaled by the image of the x axis alone. After the quarter turn that axis takes
  // the y scale, so the factor is 3 and not 2.
  EXPECT_NEAR(d, 3.6, 1e-9);  // the image of the unit x vector is (0, 3)
  EXPECT_EQ(t.D2D(1.2), 4L);
  EXPECT_EQ(t.D2D(1.1), 3L);
  EXPECT_EQ(t.D2D(-1.0), -2L);  // -2.5 truncated toward zero
  // An int argument selects the overload that goes from device units to inches. The device x axis
  // carries the scale 2, so 6 units give 3 inches.
  EXPECT_NEAR(t.D2D(6), 6.0 / 2.0, 1e-9);

  double r;
  t.A2A(5.0, r);
  EXPECT_NEAR(r, GEOM_PI / 2 + 5.0 - GEOM_4PI, 1e-12);
  angle a;
  t.A2A(angle(1.0), a);
  EXPECT_NEAR(a.rads, GEOM_PI / 2 + 1.0, 1e-12);

  angle in(0.7), untouched(0.2);
  // Both scales of t are positive, so there is no mirroring and the output angle must keep its
  // 0.2.
  t.R2R(in, untouched);
  EXPECT_EQ(untouched.rads, 0.2);
  tfm2d m = View(1.0);
  m.R2R(in, untouched);
  EXPECT_EQ(untouched.rads, -0.7);
}

}  // namespace test_tfm2d
