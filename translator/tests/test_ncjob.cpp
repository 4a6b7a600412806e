// NC jobs through the interface: blocks, modal codes, arcs and helices, compensation,
// drilling, ports and origins, and the step's handling of text that ends early.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "translator/tests/tarvex_test_host.h"

namespace test_ncjob {
namespace {

using Lines = std::vector<std::string>;

// The lines of a job run in one step, without the start and end lines.
Lines RunJob(const std::string& body, const char* options = nullptr, const char* settings = nullptr) {
  Translator t(options, 3, settings);
  int consumed = 0;
  const std::string job = "M90\r" + body + "M2\r";
  EXPECT_EQ(t.Step(job, &consumed), 0);
  EXPECT_EQ(consumed, static_cast<int>(job.size()));
  Lines out;
  for (const auto& l : t.Take())
    if (l[0] != '<' && l != "start_plot CYCLE_START\r" && l != "2 lang\r" && l != "end_plot\r") out.push_back(l);
  return out;
}

TEST(NcJob, SmallJobGivesTheControllersLines) {
  Translator t;
  int consumed = 0;
  const std::string job = "G90\rM90\rG0 X1 Y1\rG1 F10\rG1 X2 Y1\rG2 X3 Y2 I0 J1\rG1 X3 Y0\rM2\r";
  EXPECT_EQ(t.Step(job, &consumed), 0);
  EXPECT_EQ(consumed, static_cast<int>(job.size()));
  // The first move is a rapid, so slew mode comes first; the reader starts in no mode.
  EXPECT_EQ(t.Take(), (Lines{"<start>", "start_plot CYCLE_START\r", "2 lang\r", "SSM\r", "1. 1. AC\r", "SMM\r",
                             "10. FM\r", "2. 1. AC\r", "2. 2. 1. 270. 0. R\r", "3. 0. AC\r", "end_plot\r", "<end>"}));
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 6, 0), 9);  // lines: one more than the line ends
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 7, 0), 8);
}

TEST(NcJob, BlocksBeforeTheJobStartAreIgnored) {
  Translator t;
  EXPECT_EQ(t.Step("G1 X5 Y5\rM3\rG2 X1\rM90\rG1 X1 Y1\rM2\rG1 X7 Y7\r"), 0);
  EXPECT_EQ(t.Take(), (Lines{"<start>", "start_plot CYCLE_START\r", "2 lang\r", "SMM\r", "1. 1. AC\r", "end_plot\r",
                             "<end>"}));
}

TEST(NcJob, ModalAndIncrementalMoves) {
  EXPECT_EQ(RunJob("G1 X1 Y2\rX3\rY4 Z1\r"), (Lines{"SMM\r", "1. 2. AC\r", "3. 2. AC\r", "3. 4. 1. U\r"}));
  EXPECT_EQ(RunJob("G91\rG1 X1\rG1 X1 Y-0.5\rG90\rX0\r"), (Lines{"SMM\r", "1. 0. AC\r", "2. -0.5 AC\r", "0. -0.5 AC\r"}));
  // Eleven words: the eleventh is not read; a repeated letter keeps its first value.
  EXPECT_EQ(RunJob("G1 X1 Y2 X3 Y4 X5 Y6 X7 Y8 X9 Y10 Z11\r"), (Lines{"SMM\r", "1. 2. AC\r"}));
  // A number of no letter ends the words; a code reads only its own letters.
  EXPECT_EQ(RunJob("G1 X1 5 Y2\rG1 Q7 Y3 G0 X9\r"), (Lines{"SMM\r", "1. 0. AC\r", "9. 3. AC\r"}));
  EXPECT_EQ(RunJob("N120 G01 X1.25 Y-.5 F60\r"), (Lines{"SMM\r", "60. FM\r", "1.25 -0.5 AC\r"}));
}

TEST(NcJob, ArcsHelicesAndTheirPlanes) {
  EXPECT_EQ(RunJob("G2 X2 Y0 I1 J0\r"), (Lines{"SMM\r", "1. 0. 1. 180. 0. R\r"}));
  EXPECT_EQ(RunJob("G3 X2 Y0 I1 J0\r"), (Lines{"SMM\r", "1. 0. 1. -180. 0. R\r"}));
  EXPECT_EQ(RunJob("G3 X0 Y0 I1 J0\r"), (Lines{"SMM\r", "1. 0. 1. -180. 180. R\r"}));  // a full circle
  // Arcs with a Z word turn about Z until a job chooses another plane.
  EXPECT_EQ(RunJob("G2 X2 Y0 Z-1 I1 J0\r"), (Lines{"SMM\r", "1. 0. 0. 1. 180. 0. 2 -1. ahelic\r"}));
  EXPECT_EQ(RunJob("G19\rG2 X2 Y0 Z-1 I1 J0\r"), (Lines{"SMM\r", "1. 0. 0. 0. 0. -180. 0 2. ahelic\r"}));
  // Centres are absolute with MultiQ while coordinates are.
  TempFile ini("multiq.ini", "[Cnc]\nMultiQ=1\n");
  EXPECT_EQ(RunJob("G1 X2 Y0\rG3 X0 Y0 I1 J0\r", nullptr, ini.c_str()),
            (Lines{"SMM\r", "2. 0. AC\r", "1. 0. 1. 0. 180. R\r"}));
}

TEST(NcJob, ThreeDimensionalArcsEndWhereTheyWereAimed) {
  Translator t;
  ASSERT_EQ(t.Step("M90\rG1 X1 Y0\rG72 X-1 Y1 Z0 I0 J0 K0\r"), 0);
  const Lines lines = t.Take();
  // The plane turned half round: the quarter from -180 to -90 degrees in it.
  EXPECT_EQ(lines.back(), "0. 0. 0. 1. -180. -90. 180. 0. arc3\r");
  EXPECT_NEAR(t.em().position.x, 0, 1e-12);
  EXPECT_NEAR(t.em().position.y, 1, 1e-12);
  EXPECT_NEAR(t.em().position.z, 0, 1e-12);
  EXPECT_EQ(t.reader().x, 0);
  EXPECT_EQ(t.reader().y, 1);
}

TEST(NcJob, CodesOfStateToolsAndPorts) {
  EXPECT_EQ(RunJob("G4 F1.5\rG97 S1200\rG98 P7 D1\rM0\rG37\r"),
            (Lines{"1500 delay\r", "1200 SSS\r", "1 7 set_port\r", "0 prg_pause\r", "find_limits\r"}));
  EXPECT_EQ(RunJob("G0 T3\rG0 C2.50 mm\rG0 X1 Y1 F20\r"),
            (Lines{"SSM\r", "3 tool_change\r", "TC 2.5 mm\r\n", "20. FM\r", "1. 1. AC\r"}));
  // Drilling needs R, Z and Q (or D); without F it repeats the last peck value.
  EXPECT_EQ(RunJob("G83 R1 Z-2\rG83 R1 Z-2 D0.5 F3\rG83 R1 Z-2 Q.25\r"),
            (Lines{"SMM\r", "1. -2. 0.5 3. cnc_peck_drill\r", "1. -2. 0.25 3. cnc_peck_drill\r"}));
  EXPECT_EQ(RunJob("M12\rM22\rM12\r"), (Lines{"M1222\r"}));
}

TEST(NcJob, OriginsMoveTheOutputNotTheTool) {
  EXPECT_EQ(RunJob("G1 X5 Y0\rG92 X0 Y0\rG1 X1 Y0\r"), (Lines{"SMM\r", "5. 0. AC\r", "6. 0. AC\r"}));
  // Port 1000 puts the origin's x at 2; the reader takes the position from the emitter.
  Translator t;
  ASSERT_EQ(t.Step("M90\rG1 X5 Y0\rG98 P1000 D2000\rG91\rG1 X1\r"), 0);
  EXPECT_EQ(t.Take().back(), "6. 0. AC\r");
  EXPECT_EQ(t.reader().x, 4);
}

TEST(NcJob, MCodesOfTheSettingsMovePens) {
  TempFile ini("mcodes.ini", "[Cnc]\nMCodeCount=2\nMCode00=08-011\nMCode01=09002 0\n");
  EXPECT_EQ(RunJob("M8\rM9\rM7\r", nullptr, ini.c_str()), (Lines{"1 PD\r", "2 PU\r"}));
}

TEST(NcJob, CommentsPassThroughUnlessSwitchedOff) {
  EXPECT_EQ(RunJob("//hello 2.50 mm\r` note\r/G1 X1 Y1\r"), (Lines{"` hello 2.5 mm\r", "` note\r", "SMM\r", "1. 1. AC\r"}));
  Translator t;
  TarvexGetSetInfo(t.ctx, 22, 0);
  ASSERT_EQ(t.Step("M90\r// quiet\rN77 G1 X1 Y1\r"), 0);
  EXPECT_EQ(t.Take().back(), "1. 1. AC\r");
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 23, 0), 77);
}

TEST(NcJob, ToolsBeyondTheCountersAreRefusedAndCounted) {
  Translator t;
  ASSERT_EQ(t.Step("M90\rG0 T2000000000\rG0 T40000000000\rG0 T305\r"), 0);
  EXPECT_EQ(t.Take(), (Lines{"<start>", "start_plot CYCLE_START\r", "2 lang\r", "SSM\r"}));
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 8, 0), 2);
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 9, 0), 3);  // counted once the block's line end has passed
  EXPECT_LE(t.em().tools.size(), 2u);
}

TEST(Compensation, LinesAreOffsetToTheLeftAndMeetAtTheCorner) {
  EXPECT_EQ(RunJob("G41\rG1 X10 Y0\rG1 X10 Y10\rG40\r", "TOOLC_1 0.25\r\x04"),
            (Lines{"SMM\r", "9.875 0.125 AC\r", "9.875 10. AC\r"}));
  // Right side, and an I word adding to the tool's value.
  EXPECT_EQ(RunJob("G42 I0.25\rG1 X10 Y0\rG1 X10 Y10\rG40\r"), (Lines{"SMM\r", "10.125 -0.125 AC\r", "10.125 10. AC\r"}));
}

// A line running into a tangent arc keeps going straight: its offset end is the offset
// arc's start.
TEST(Compensation, ALineIntoATangentArcNeedsNoCorner) {
  EXPECT_EQ(RunJob("G41\rG1 X10 Y0\rG3 X15 Y5 I0 J5\rG40\r", "TOOLC_1 0.5\r\x04"),
            (Lines{"SMM\r", "10. 0.25 AC\r", "10. 5. 4.75 -90. 0. R\r"}));
}

TEST(Compensation, AnArcNoLargerThanTheToolIsCounted) {
  Translator t("TOOLC_1 2\r\x04");
  ASSERT_EQ(t.Step("M90\rG41\rG1 X1 Y0\rG3 X2 Y1 I0 J1\rG40\rM2\r") & 0xFF, 0);
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 8, 0), 1);
}

// A zero-length move after a nearly vertical one has no direction: the corner is cut
// against the move after it, not read as a vertical turn that runs 125 units on.
TEST(Compensation, AZeroLengthMoveIsPassedOverForTheCorner) {
  const Lines lines = RunJob("G41\rG1 X0.01 Y10\rG1 X0.01 Y10\rG1 X5 Y10\rG40\r", "TOOLC_1 0.25\rPREC_OUT 6\r\x04");
  ASSERT_EQ(lines.size(), 4u);
  double cx, cy;
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "%lf %lf", &cx, &cy), 2) << lines[1];
  // Half the tool's width left of the rising move and above the one to the right.
  EXPECT_NEAR(cy, 10.125, 1e-6) << lines[1];
  EXPECT_NEAR((10 * (cx - 0) - 0.01 * (cy - 0)) / std::hypot(0.01, 10), -0.125, 1e-6) << lines[1];
  EXPECT_EQ(lines[2], "0.01 10.125 AC\r");
  EXPECT_EQ(lines[3], "5. 10.125 AC\r");
}

// A modal arc block without I and J has its centre where it starts: no tangent there. The
// arc before it ends at its corner with the next real segment, not far before or past
// its end.
TEST(Compensation, AnArcWithoutCentreWordsLeavesTheArcBeforeItsEnd) {
  for (const char* side : {"G41", "G42"}) {
    // A quarter arc about (10, 5) that ends at 3 degrees, then the block without centre.
    const Lines lines = RunJob(std::string(side) + "\rG1 X10 Y0\rG3 X14.993148 Y5.261680 I0 J5\rX20 Y10\rG1 X25 Y5\rG40\r",
                               "TOOLC_1 0.25\rPREC_OUT 6\r\x04");
    ASSERT_GE(lines.size(), 3u);
    double cx, cy, r, a0, a1;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "%lf %lf %lf %lf %lf", &cx, &cy, &r, &a0, &a1), 5) << lines[2];
    EXPECT_EQ(cx, 10);
    EXPECT_EQ(cy, 5);
    // The sweep of the programmed arc is 93 degrees; the corner changes it a little.
    EXPECT_GT(a1 - a0, 88) << side << " " << lines[2];
    EXPECT_LT(a1 - a0, 98) << side << " " << lines[2];
  }
}

// Numbers of a block are decimals with a fraction; E is a letter of its own.
TEST(NcJob, AnEIsAWordNotAnExponent) {
  EXPECT_EQ(RunJob("G1 X1E1 Y2\rG1 X3e2 Y4\r"), (Lines{"SMM\r", "1. 2. AC\r", "3. 4. AC\r"}));
}

// Only codes count: a lone '/', a G or M without digits and a stray digit are passed over
// by the scan, so the command count and the break command do not drift.
TEST(Steps, OnlyCodesAreCountedAsCommands) {
  const std::string job = "M90\r/G1 X1 Y1\rG1 X2 Y2\r7\rG\rM\rG1 X3 Y3\rM2\r";
  Translator t;
  ASSERT_EQ(t.Step(job), 0);
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 7, 0), 5);
  Translator u;
  TarvexBreakSet(u.ctx, BreakRecord::kCommandReached, 3);
  TarvexBreakCmd(u.ctx, 4);
  int consumed = 0;
  EXPECT_EQ(u.Step(job, &consumed), BreakRecord::kCommandReached << 8);
  EXPECT_EQ(job.substr(static_cast<size_t>(consumed)), "M2\r");
}

// For random corners the cut corner lies half the tool's width beside both programmed
// segments, on the side the code names.
TEST(Compensation, CornersLieAtTheOffsetOfBothSegments) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> coord(-20, 20);
  int checked = 0;
  for (int i = 0; i < 400; ++i) {
    const float p[2] = {coord(rng), coord(rng)}, q[2] = {coord(rng), coord(rng)}, r[2] = {coord(rng), coord(rng)};
    const double a1 = std::atan2(q[1] - p[1], q[0] - p[0]), a2 = std::atan2(r[1] - q[1], r[0] - q[0]);
    double turn = std::fabs(std::remainder(a2 - a1, 2 * M_PI));
    if (turn < 0.1 || turn > M_PI - 0.2 || std::hypot(q[0] - p[0], q[1] - p[1]) < 1 ||
        std::hypot(r[0] - q[0], r[1] - q[1]) < 1)
      continue;
    const bool left = i % 2;
    char job[256];
    std::snprintf(job, sizeof job, "G0 X%.9g Y%.9g\rG%d\rG1 X%.9g Y%.9g\rG1 X%.9g Y%.9g\rG40\r", p[0], p[1],
                  left ? 41 : 42, q[0], q[1], r[0], r[1]);
    const Lines lines = RunJob(job, "TOOLC_1 0.5\rPREC_OUT 9\r\x04");
    ASSERT_GE(lines.size(), 4u) << job;
    double cx, cy;
    ASSERT_EQ(std::sscanf(lines[3].c_str(), "%lf %lf", &cx, &cy), 2) << lines[3];
    auto side = [&](const float* a, const float* b) {
      const double dx = double{b[0]} - a[0], dy = double{b[1]} - a[1];
      return (dx * (cy - a[1]) - dy * (cx - a[0])) / std::hypot(dx, dy);
    };
    const double want = left ? 0.25 : -0.25;
    EXPECT_NEAR(side(p, q), want, 1e-6) << job;
    EXPECT_NEAR(side(q, r), want, 1e-6) << job;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// A job fed in chunks, the rest of each read again, writes what one step over the whole
// job writes.
TEST(Steps, ChunkedFeedingWritesWhatOneStepWrites) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coord(-500, 500), kind(0, 19);
  std::ostringstream job;
  job << "G90\rM90\rG0 X0 Y0\r";
  for (int i = 0; i < 1500; ++i) {
    const double x = coord(rng) / 10.0, y = coord(rng) / 10.0;
    switch (kind(rng)) {
      case 0: job << "G41\r"; break;
      case 1: job << "G40\r"; break;
      case 2: job << "G2 X" << x << " Y" << y << " I" << coord(rng) / 50.0 << " J1\r"; break;
      case 3: job << "// note " << i << "\r"; break;
      case 4: job << "G83 R1 Z-1 Q0.5\r"; break;
      case 5: job << "N" << i << " X" << x << "\r"; break;
      case 6: job << "G0 X" << x << " Y" << y << "\r"; break;
      default: job << "G1 X" << x << " Y" << y << " F" << 10 + i % 7 << "\r"; break;
    }
  }
  job << "M2\r";
  const std::string text = job.str();
  Translator whole("TOOLC_1 0.2\r\x04");
  ASSERT_EQ(whole.Step(text) & 0xFF, 0);
  const std::string want = whole.h.Text();
  for (std::size_t chunk : {257, 1000, 5000}) {
    Translator t("TOOLC_1 0.2\r\x04");
    for (int status : FeedLikeHost(t.ctx, text, chunk)) ASSERT_EQ(status, 0);
    ASSERT_EQ(t.h.Text(), want) << chunk;
    // Blocks read again are counted once: lines and commands agree too.
    EXPECT_EQ(TarvexGetSetInfo(t.ctx, 6, 0), TarvexGetSetInfo(whole.ctx, 6, 0) + 1) << chunk;  // the added line end
    EXPECT_EQ(TarvexGetSetInfo(t.ctx, 7, 0), TarvexGetSetInfo(whole.ctx, 7, 0)) << chunk;
  }
}

TEST(Steps, TextWithNoLineEndIsTakenWhenNoMoreComes) {
  Translator t;
  ASSERT_EQ(t.Step("M90\r"), 0);
  t.Take();
  int consumed = -1;
  EXPECT_EQ(t.Step("G1 X1 Y1", &consumed), 0);
  EXPECT_EQ(consumed, 0);
  EXPECT_EQ(t.Step("G1 X1 Y1 F", &consumed), 0);  // more text came: still waiting
  EXPECT_EQ(consumed, 0);
  EXPECT_EQ(t.Step("G1 X1 Y1 F", &consumed), 0);  // the same again: that is all there is
  EXPECT_EQ(consumed, 10);
  EXPECT_EQ(t.Take(), (Lines{"SMM\r", "1. 1. AC\r"}));
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 8, 0), 1);
}

TEST(Steps, CompensationAtTheEndOfTheTextEndsThePath) {
  Translator t("TOOLC_1 0.25\r\x04");
  for (int status : FeedLikeHost(t.ctx, "M90\rG41\rG1 X10 Y0\r")) EXPECT_EQ(status, 0);
  EXPECT_EQ(t.Take().back(), "10. 0.125 AC\r");
}

TEST(Steps, BreakFlagsEndTheStep) {
  Translator t;
  TarvexBreakSet(t.ctx, BreakRecord::kCommandReached, 3);
  TarvexBreakCmd(t.ctx, 3);
  int consumed = 0;
  const std::string job = "M90\rG1 X1 Y1\rG1 X2 Y2\rG1 X3 Y3\rM2\r";
  EXPECT_EQ(t.Step(job, &consumed), BreakRecord::kCommandReached << 8);
  EXPECT_EQ(job.substr(static_cast<size_t>(consumed)), "G1 X3 Y3\rM2\r");
  TarvexBreakSet(t.ctx, BreakRecord::kLineReached, 3);
  TarvexBreakLine(t.ctx, 5);
  EXPECT_EQ(t.Step(job.substr(static_cast<size_t>(consumed)), &consumed), BreakRecord::kLineReached << 8);
  EXPECT_EQ(consumed, 9);
  // Every command ends its step; fed like a host, the job still runs to its end.
  Translator u;
  TarvexBreakSet(u.ctx, BreakRecord::kEveryCommand, 3);
  const std::vector<int> statuses = FeedLikeHost(u.ctx, job);
  EXPECT_GE(statuses.size(), 5u);
  EXPECT_EQ(u.h.lines.back(), "<end>");
}

}  // namespace

namespace {

// A block read again must not raise its line's event every time, or the host would
// feed the same text for ever.
TEST(Steps, ABlockReadAgainRaisesItsEventsOnce) {
  Translator t("TOOLC_1 0.5\r\x04");
  TarvexBreakSet(t.ctx, BreakRecord::kLineReached | BreakRecord::kError, 3);
  TarvexBreakLine(t.ctx, 4);
  // Chunks end right after the compensated block, so its look-ahead always needs more.
  const std::vector<int> statuses = FeedLikeHost(t.ctx, "M90\rG41\rG1 X1 Y1\rG1 X2 Y1\rM2\r", 17);
  int reached = 0;
  for (int s : statuses) reached += (s >> 8) == BreakRecord::kLineReached;
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(t.h.lines.back(), "<end>");
}

}  // namespace

}  // namespace test_ncjob
