// The command-text emitter and the machine state under it: lines, numbers, hand-over to
// the host, pens, tools and feeds, the transform and the job estimate.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "translator/linetext.h"
#include "translator/tests/tarvex_test_host.h"
#include "translator/veltoemitter.h"

namespace test_emitter {
namespace {

using Lines = std::vector<std::string>;

// The expected lines pin the text as well as the argument order: the values come before the
// command word, and SetPort(7, 1) puts its second argument first, as "1 7 set_port".
TEST(CommandText, LinesOfThePrimitivesAndCommands) {
  Translator t;
  JobEmitter& em = t.em();
  em.Line(12.5, 13, 0, nullptr);
  // The delay is written in whole milliseconds and the fraction is dropped, not rounded: 0.0015 s
  // makes 1.5, and the word is 1.
  em.Delay(0.0015f);
  em.Delay(2.5f);
  // Tool text goes through the same zero trimming as coordinates, so "2.50 mm" goes out as "2.5
  // mm". A null text still writes the command, with nothing after the blank.
  em.ToolText("2.50 mm");
  em.ToolText(nullptr);
  em.Pause(1);
  em.SetSpindle(1200);
  em.SetPort(7, 1);
  em.SetMode3D(true);
  em.SetPenDepth(0.25);
  em.SetDownFeed(1.5, true, 2);
  EXPECT_EQ(t.Take(), (Lines{"12.5 13. AC\r", "1 delay\r", "2500 delay\r", "TC 2.5 mm\r\n", "TC \r\n",
                             "1 prg_pause\r", "1200 SSS\r", "1 7 set_port\r", "uvelto_3d\r",
                             "0.25 set_pen_depth\r", "1.5 SDFZ\r"}));
}

TEST(CommandText, PrecisionZeroRoundsAndKeepsWholeNumbers) {
  Translator t;
  ASSERT_TRUE(t.em().SetPrecision(0));
  t.em().Line(12.5, 13.6, 0, nullptr);
  t.em().Line(100, -0.4, 0, nullptr);
  // 12.5 is an exact tie and goes to the even 12. With no decimal point in the word, the zeros of
  // 100 are kept, and -0.4 rounds to zero but keeps its sign.
  EXPECT_EQ(t.Take(), (Lines{"12 14 AC\r", "100 -0 AC\r"}));
  // A refused precision must leave the one in force untouched, hence the check for 0 after both
  // calls.
  EXPECT_FALSE(t.em().SetPrecision(16));
  EXPECT_FALSE(t.em().SetPrecision(-1));
  EXPECT_EQ(t.em().precision, 0);
}

// Zeros go only from a word that holds a point and is followed by a blank. The point itself stays,
// so "13.000" becomes "13." while "100" is left alone. The word need not be a number: "a.b00"
// loses its zeros too.
TEST(CommandText, CleanUpDropsTrailingZerosOfDecimalWordsBeforeABlank) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"12.500 13.000 AC\r", "12.5 13. AC\r"},
      {"10 100 200.0 R\r", "10 100 200. R\r"},
      {"0.000 -0.500 U\r", "0. -0.5 U\r"},
      {"TC 2.50 mm\r\n", "TC 2.5 mm\r\n"},
      {"1.500\r", "1.500\r"},  // the last word is never touched
      {"a.b00 c00 d\r", "a.b c00 d\r"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    // CleanNumbers shortens the text in place and answers the new length; without the resize the
    // old tail would still hang on the string.
    s.resize(CleanNumbers(s.data(), s.size()));
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// The numbers are those "%.*f" writes in the C locale, for any value and precision.
TEST(CommandText, NumbersMatchTheCLibrarysFixedFormat) {
  // The fixed seed makes a failure come back with the same values on the next run.
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-20, 40), digits(0, kMaxPrecision);
  char want[512];
  for (int i = 0; i < 20000; ++i) {
    double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    // Multiples of 1/8 are exact in binary, so at low precision they can fall exactly halfway.
    // 0.125 at two digits is such a tie, where a digit routine that always rounds halves up would
    // differ from the library.
    if (i % 7 == 0) v = std::round(v * 8) / 8;  // exact binary ties
    const int p = digits(rng);
    LineText line;
    line.Num(v, p);
    std::snprintf(want, sizeof want, "%.*f", p, v);
    ASSERT_EQ(std::string(line.view()), want) << v << " at " << p;
  }
  for (double v : {5e-324, -2.5e-310, 0.0005, 0.0015, 2.5, -0.0, 0.125, 1e17, 9.999999999999999e16, 4503599627370497.5}) {
    for (int p = 0; p <= kMaxPrecision; ++p) {
      LineText line;
      line.Num(v, p);
      std::snprintf(want, sizeof want, "%.*f", p, v);
      ASSERT_EQ(std::string(line.view()), want) << v << " at " << p;
    }
  }
  LineText big;
  big.Num(1.7976931348623157e308, kMaxPrecision).Num(-1.7976931348623157e308, kMaxPrecision);
  // Each of the two largest doubles has 309 digits before the point, then the point and the
  // decimals; the last 1 is the minus sign. Num therefore adds no separator between numbers.
  EXPECT_EQ(big.size(), 2 * (309 + 1 + kMaxPrecision) + 1);
}

TEST(HandOver, PartialRepliesArePausedThenFinished) {
  Translator t;
  t.h.answer = [](const TarvexNotify&) { return intptr_t{1}; };
  const std::string line = "0123456789012345678901234567\r";  // 29 bytes and the point below
  ASSERT_TRUE(t.em().Output((line + "\n").c_str(), 30));
  EXPECT_EQ(t.h.sends, 30);
  // Thirty one-byte sends have 29 pauses between them: eleven of 10 ms, then eighteen of 100 ms.
  // No pause follows the send that finishes the line.
  std::vector<int> want(11, 10);
  want.resize(29, 100);
  EXPECT_EQ(t.h.sleeps, want);
  EXPECT_EQ(t.h.lines.back(), line + "\n");
}

TEST(HandOver, ARefusalEndsTheLineAndRaisesTheResultBit) {
  Translator t;
  // A negative answer is final: one send, no pause and no second offer, whereas an answer of zero
  // or a part is retried.
  t.h.answer = [](const TarvexNotify&) { return intptr_t{-1}; };
  EXPECT_FALSE(t.em().Output("1. 2. AC\r", 9));
  EXPECT_EQ(t.h.sends, 1);
  EXPECT_TRUE(t.h.sleeps.empty());
  EXPECT_EQ(t.br().result & BreakRecord::kRefused, BreakRecord::kRefused);
}

TEST(HandOver, AHostThatNeverTakesAnythingIsGivenUp) {
  Translator t;
  t.h.answer = [](const TarvexNotify&) { return intptr_t{0}; };
  EXPECT_FALSE(t.em().Output("1. 2. AC\r", 9));
  // The test host only notes the pauses it is asked for, so the whole waiting time can be summed
  // without really waiting.
  long waited = 0;
  for (int ms : t.h.sleeps) waited += ms;
  EXPECT_LE(waited, VeltoCommandEmitter::kGiveUpMs);
  EXPECT_GT(waited, VeltoCommandEmitter::kGiveUpMs - 200);
  EXPECT_EQ(t.br().result & BreakRecord::kRefused, BreakRecord::kRefused);
}

TEST(HandOver, AHostClaimingMoreThanOfferedTookIt) {
  Translator t;
  t.h.answer = [](const TarvexNotify& r) { return intptr_t{r.count + 5}; };
  EXPECT_TRUE(t.em().Output("1. 2. AC\r", 9));
  EXPECT_EQ(t.h.sends, 1);
}

TEST(Job, StartEndAndAnOpenJobClosedOnce) {
  {
    Translator t;
    t.em().StartJob(false);
    t.em().EndJob();
    TarvexEnd(t.ctx);
    // TarvexEnd has already ended this context, so the pointer is cleared to keep the destructor
    // of Translator from ending it a second time.
    t.ctx = nullptr;
    // EndJob closed the job, so ending the context adds no second end_plot.
    EXPECT_EQ(t.h.lines, (Lines{"<start>", "start_plot\r", "end_plot\r", "<end>"}));
  }
  Translator t;
  t.em().StartJob(true);
  TarvexEnd(t.ctx);
  t.ctx = nullptr;
  // A job closed by TarvexEnd gets its end_plot line but no end record, unlike one closed by
  // EndJob.
  EXPECT_EQ(t.h.lines, (Lines{"<start>", "start_plot CYCLE_START\r", "end_plot\r"}));
}

TEST(Job, RemarkKeepsEightyCharacters) {
  Translator t;
  const std::string text(100, 'x');
  t.em().Remark(text.c_str());
  EXPECT_EQ(t.Take(), (Lines{"` " + std::string(80, 'x') + "\r"}));
}

TEST(Job, SplineHeadHoldsTheEndVectorsOnlyForGivenEnds) {
  Translator t;
  double pts[] = {0, 0, 1, 1}, ends[] = {1, 0, 0.5, 2};
  t.em().EmitSpline(2, 2, pts, 1, ends);
  t.em().EmitSpline(2, 2, pts, 3, ends);
  EXPECT_EQ(t.Take(), (Lines{"1. 0. 0.5 2. 1 start_spline\r", "0. 0. SP\r", "1. 1. SP\r", "end_spline\r",
                             "3 start_spline\r", "0. 0. SP\r", "1. 1. SP\r", "end_spline\r"}));
}

TEST(Pens, APenAlreadyDownIsNotLoweredAgainButCounted) {
  Translator t;
  JobEmitter& em = t.em();
  em.PenUpDown(1, 1);
  em.PenUpDown(1, 1);
  EXPECT_EQ(t.Take(), (Lines{"1 PD\r"}));
  // The second call wrote no line, yet the counter rose for both.
  EXPECT_EQ(em.ToolCounter(1, 4), 2);
  em.PenUpDown(1, 0);
  em.PenUpDown(9, 1);  // the marker pen marks and changes nothing
  EXPECT_EQ(t.Take(), (Lines{"1 PU\r", "9 PD\r"}));
  EXPECT_EQ(em.penDown, 0);
  EXPECT_EQ(em.ToolCounter(1, 4), 3);
}

TEST(Pens, RepeatPenDownWritesAndSignalsEveryTime) {
  Translator t;
  TarvexBreakSet(t.ctx, BreakRecord::kPenDown, 3);
  t.em().repeatPenDown = 1;
  t.em().PenUpDown(1, 1);
  EXPECT_EQ(t.br().result, BreakRecord::kPenDown);
  // Cleared by hand, so that the bit seen after the next call must come from that call and not
  // from the first one.
  t.br().result = 0;
  t.em().PenUpDown(1, 1);
  EXPECT_EQ(t.br().result, BreakRecord::kPenDown);
  EXPECT_EQ(t.Take(), (Lines{"1 PD\r", "1 PD\r"}));
}

TEST(Tools, SpecialAndOutOfRangeNumbersChangeNothing) {
  Translator t;
  JobEmitter& em = t.em();
  // ToolChange answers the tool in force afterwards, so each refused number below still gives 3.
  EXPECT_EQ(em.ToolChange(3), 3);
  EXPECT_EQ(em.ToolChange(305), 3);
  EXPECT_EQ(em.ToolChange(9), 3);
  EXPECT_EQ(em.ToolChange(2000000000), 3);
  EXPECT_EQ(em.ToolChange(-4), 3);
  em.PenUpDown(2000000000, 1);
  em.PenUpDown(-7, 1);
  EXPECT_EQ(t.Take(), (Lines{"3 tool_change\r"}));
  // Slots are indexed by tool number, so a number taken unchecked from a job would set the size of
  // this vector.
  EXPECT_LE(em.tools.size(), static_cast<size_t>(kMaxToolNumber) + 1);
  EXPECT_EQ(em.EnsureToolSlot(2000000000), 0);
  EXPECT_EQ(em.ToolCounter(2000000000, 0), -1);
}

TEST(Feeds, FeedsSetTheEstimatesSpeeds) {
  Translator t;
  JobEmitter& em = t.em();
  em.SetDownFeed(2, false, 0);
  EXPECT_NEAR(em.cutFeed, 2 * 254.0 / 60, 1e-12);
  em.SetFeed(30, false);
  // A feed per minute becomes a speed per second: 30 / 60 = 0.5.
  EXPECT_DOUBLE_EQ(em.cutFeed, 0.5);
  em.SetRapidFeed(12, true);
  EXPECT_DOUBLE_EQ(em.estimate->vMax, 12);
  em.SetDownFeed(1, true, 7);  // no such word
  EXPECT_EQ(t.Take(), (Lines{"2. SDF\r", "30. FM\r", "12. F\r"}));
}

TEST(Modes, MeasureModeIsWrittenOnlyWhenItChanges) {
  Translator t;
  t.em().SetMeasureMode(1);
  t.em().SetMeasureMode(1);
  t.em().SetMeasureMode(0);
  // A mode other than 0 or 1 writes nothing here.
  t.em().SetMeasureMode(5);
  EXPECT_EQ(t.Take(), (Lines{"SMM\r", "SSM\r"}));
}

TEST(Modes, PeckDrillOfAnotherKindRepeatsTheLast) {
  Translator t;
  t.em().PeckDrill(0, 1, 2, 0.5f, 0);
  // The values passed with the unknown kind are ignored as well: the line repeats 1, 2 and 0.5,
  // not the nines.
  t.em().PeckDrill(2, 9, 9, 9, 9);
  t.em().PeckDrill(1, 1, 2, 0.5f, 0.25f);
  EXPECT_EQ(t.Take(), (Lines{"1. 2. 0.5 peck_drill\r", "1. 2. 0.5 peck_drill\r", "1. 2. 0.5 0.25 cnc_peck_drill\r"}));
  EXPECT_FLOAT_EQ(t.em().lastPeck, 0.25f);
}

TEST(Transform, FirstRotationAboutThePivot) {
  Translator t;
  JobEmitter& em = t.em();
  em.SetFirstRotation(0, 90);
  const Point3 q = em.MapPoint(1, 0);
  EXPECT_NEAR(q.x, 0, 1e-12);
  EXPECT_NEAR(q.y, 1, 1e-12);
  const Point3 p = em.UnmapPoint(q.x, q.y);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 0, 1e-12);
  // The port takes thousandths of a degree and drops the fraction: 45500 gives 45.
  em.SetPortValue(2008, 45500);  // whole degrees
  EXPECT_EQ(em.angleA, 45);
  em.SetPortValue(2008, 0);
  EXPECT_FALSE(em.rotating);
}

// Whatever the two rotations, pivots, shift and origin, the inverse undoes the forward map,
// and the forward map is the composition the ports describe.
TEST(Transform, InverseUndoesEveryComposition) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> any(-50, 50), angle(-180, 180);
  for (int i = 0; i < 500; ++i) {
    Translator t;
    JobEmitter& em = t.em();
    em.SetOrigin(any(rng), any(rng), 0);
    em.SetPortValue(1011, static_cast<int>(any(rng) * 1000));
    em.SetPortValue(1012, static_cast<int>(any(rng) * 1000));
    em.SetPortValue(1009, static_cast<int>(any(rng) * 1000));
    em.SetPortValue(1010, static_cast<int>(any(rng) * 1000));
    // Runs divisible by 3 skip the second rotation and runs divisible by 4 the first, so each is
    // tried alone, both together, and, at multiples of 12, neither.
    if (i % 3) em.SetPortValue(1008, static_cast<int>(angle(rng) * 1000));
    if (i % 4) em.SetFirstRotation(1, any(rng)), em.SetFirstRotation(2, any(rng)), em.SetFirstRotation(0, angle(rng));
    const double px = any(rng), py = any(rng);
    const Point3 q = em.MapPoint(px, py);
    const Point3 back = em.UnmapPoint(q.x, q.y);
    ASSERT_NEAR(back.x, px, 1e-9);
    ASSERT_NEAR(back.y, py, 1e-9);
    // q + G = P + R(B) (O + R(A) (p + S - O) + G - P)
    auto rot = [](double a, double x, double y, double* ox, double* oy) {
      const double c = std::cos(a * M_PI / 180), s = std::sin(a * M_PI / 180);
      *ox = c * x - s * y, *oy = s * x + c * y;
    };
    double ax, ay, bx, by;
    rot(em.angleA, px + em.shift.x - em.pivotX, py + em.shift.y - em.pivotY, &ax, &ay);
    ax += em.pivotX, ay += em.pivotY;
    rot(em.angleB, ax + em.origin.x - em.pivot2X, ay + em.origin.y - em.pivot2Y, &bx, &by);
    // The composition is compared only while the emitter reports a rotation; otherwise the round
    // trip above is the whole check.
    if (em.rotating) {
      // The origin was added before the second turn, and MapPoint answers without it, so it is
      // taken off again.
      ASSERT_NEAR(q.x, em.pivot2X + bx - em.origin.x, 1e-9);
      ASSERT_NEAR(q.y, em.pivot2Y + by - em.origin.y, 1e-9);
    }
  }
}

// A point of a 3-D arc's plane, taken back along z, gives its cosine and sine parts.
TEST(Transform, ArcPlanePointsAndTheirParameters) {
  Translator t;
  JobEmitter& em = t.em();
  const double centre[3] = {1, -2, 3};
  em.SetArcPlane(centre, 2, 30, 40);
  for (double a = -170; a < 180; a += 17) {
    const double c = std::cos(a * M_PI / 180), s = std::sin(a * M_PI / 180);
    const Point3 p = em.ArcPoint(c, s);
    // Whatever the tilt, a point of the arc must lie at the radius, 2, from the centre.
    EXPECT_NEAR(std::hypot(std::hypot(p.x - 1, p.y + 2), p.z - 3), 2, 1e-12);
    double pc, ps;
    ASSERT_TRUE(em.ArcParam(p.x, p.y, &pc, &ps));
    EXPECT_NEAR(pc, c, 1e-12);
    EXPECT_NEAR(ps, s, 1e-12);
  }
  em.SetArcPlane(centre, 2, 30, 90);  // standing on edge: no way back from x and y
  double pc, ps;
  EXPECT_FALSE(em.ArcParam(1, 0, &pc, &ps));
}

TEST(Transform, ANewOriginLeavesTheToolWhereItIs) {
  Translator t;
  JobEmitter& em = t.em();
  em.Line(5, 2, 0, nullptr);
  em.SetOrigin(1, 1, 0.5);
  // The machine point stays and the job position gives way: after the origin moves to (1, 1),
  // position (4, 1) still adds up to (5, 2).
  EXPECT_DOUBLE_EQ(em.position.x + em.origin.x, 5);
  EXPECT_DOUBLE_EQ(em.position.y + em.origin.y, 2);
  t.Take();
  em.Line(0, 0, 0, nullptr);
  EXPECT_EQ(t.Take(), (Lines{"1. 1. AC\r"}));
}

TEST(Estimate, MoveTimeRampsAndSweeps) {
  Translator t;
  JobEmitter& em = t.em();
  // VMax 10, Accel 12: a rapid of 1 is within half the ramp.
  EXPECT_NEAR(em.MoveTime(1, true), 0.08, 1e-12);
  // Too short to reach full speed: half the way speeds up and half brakes, with a peak of sqrt(5 *
  // 12), about 7.7, below the limit of 10.
  EXPECT_NEAR(em.MoveTime(5, true), 2 * std::sqrt(5 / 12.0), 1e-12);
  // Here the speed limit is reached: 20 / 10 = 2 s at full speed, plus 10 / 12 s lost to the two
  // ramps.
  EXPECT_NEAR(em.MoveTime(20, true), 10 / 12.0 + 2, 1e-12);
  const double before = em.ToolCounter(1, 0);
  // A sweep of 720 counts as one full turn of radius 1, which is 2 pi. The -360 below adds another
  // 2 pi, as direction does not matter to the length.
  em.ArcXY(0, 0, 1, 0, 720, 0.5);
  EXPECT_NEAR(em.ToolCounter(1, 0) - before, 2 * M_PI, 1e-12);
  em.ArcXY(0, 0, 1, 0, -360, 0.5);
  EXPECT_NEAR(em.ToolCounter(1, 0) - before, 4 * M_PI, 1e-12);
  const double c[3] = {0, 0, 0};
  em.Arc3XY(c, 1, 0, -360, 0, 0);
  EXPECT_NEAR(em.ToolCounter(1, 0) - before, 4 * M_PI, 1e-12);
}

TEST(Estimate, ToolSlotsKeepTheNumbering) {
  Translator t;
  JobEmitter& em = t.em();
  // Tool 3 lands at index 3, and the indices skipped on the way are filled with -1 to mark them
  // unused.
  EXPECT_EQ(em.EnsureToolSlot(3), 2);
  ASSERT_EQ(em.tools.size(), 4u);
  EXPECT_EQ(em.tools[1].tool, -1);
  EXPECT_EQ(em.tools[2].tool, -1);
  EXPECT_EQ(em.tools[3].tool, 3);
  EXPECT_EQ(em.UsedTool(0), 1);
  EXPECT_EQ(em.UsedTool(1), 3);
  // UsedTool counts only filled slots, so the second used tool is 3 despite the gap, and past the
  // last one it answers -1.
  EXPECT_EQ(em.UsedTool(2), -1);
  EXPECT_EQ(em.UsedTool(9), -1);
  // An unknown counter code answers -2, distinct from the -1 given for a tool number out of range.
  EXPECT_EQ(em.ToolCounter(3, 7), -2);
}

TEST(History, TheRingWrapsAndStepsBack) {
  Translator t;
  JobEmitter& em = t.em();
  for (int i = 1; i <= 250; ++i) {
    em.Line(i, 0, 0, nullptr);
    ASSERT_EQ(em.Current().x, i);
  }
  // Starting from point 250, this steps back to the oldest point still held and no further; points
  // before it have been overwritten by the wrap.
  for (int i = 249; i > 250 - kHistorySize + 1; --i) {  // the ring keeps 99 points
    em.StepBack();
    ASSERT_EQ(em.Current().x, i);
  }
}

}  // namespace

}  // namespace test_emitter
