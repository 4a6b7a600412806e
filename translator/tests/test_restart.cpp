// Break points, the re-entry they capture, the restart output and the restart file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "translator/tests/tarvex_test_host.h"

namespace test_restart {
namespace {

using Lines = std::vector<std::string>;

// Bytes of the restart file's fixed blocks, before the pen map.
constexpr std::size_t kFixedBlocks = 9 * 40 + 80 + 4 + 80 + 1 + 3 * 4 + 3200 + 64 + 2 * 24 + 4 * 4 + 8 + 24 + 64 + 16;

// A break record searching for (x, y) with the context's tolerance; output stays on.
TEST(BreakTests, ALineThroughTheBreakPoint) {
  Translator t;
  Search(t, 5, 0, true);
  EXPECT_TRUE(t.rs().CheckLine({0, 0, 1}, {10, 0, 2}));
  EXPECT_EQ(t.br().state, BreakRecord::kFound);
  EXPECT_EQ(t.br().result & BreakRecord::kReached, BreakRecord::kReached);
  EXPECT_EQ(t.br().lastDistance, 0);
  EXPECT_EQ(t.rs().footPoint.x, 5);
  // The foot lies halfway along, where the height would be 1.5, but z is the line's end height, 2:
  // it is not interpolated.
  EXPECT_EQ(t.rs().footPoint.z, 2);
}

// The break point is tried against the line from (0, 0) to (10, 0), and the rows put the tolerance
// between 7 and 7.7. Distance along the line and distance across it are tested separately: (-6, 6)
// is 6 before the start and 6 to the side, so it hits although it is 8.49 from the nearest end.
// The foot is held to the ends, as with (15, 0), whose foot is 10 and whose distance is 5.
TEST(BreakTests, BeyondTheEndWithinTheTolerance) {
  const struct {
    double bx, by;
    bool hit;
    double distance, footX;
  } cases[] = {
      {18, 0, false, 0, 0}, {15, 0, true, 5, 10}, {-5, 0, true, 5, 0}, {5, 7, true, 7, 5},
      {5, 7.7, false, 0, 0}, {-6, 6, true, std::hypot(6, 6), 0}, {-6, 7.7, false, 0, 0}, {10, -7, true, 7, 10},
  };
  for (const auto& c : cases) {
    // A new translator for each row, since a passage stays in the break record and would change
    // how the next line is judged.
    Translator t;
    Search(t, c.bx, c.by);
    EXPECT_EQ(t.rs().CheckLine({0, 0, 0}, {10, 0, 0}), c.hit) << c.bx << "," << c.by;
    // A miss leaves nothing to compare, so the zeros in those rows are only fillers.
    if (!c.hit) continue;
    EXPECT_NEAR(t.br().lastDistance, c.distance, 1e-12);
    EXPECT_NEAR(t.rs().footPoint.x, c.footX, 1e-12);
  }
}

// Passages at 3, 2 and then 4: the second is the closest, and the third finds the break.
TEST(BreakTests, TheClosestPassageIsCaptured) {
  Translator t;
  Search(t, 5, 0);
  EXPECT_TRUE(t.rs().CheckLine({0, 3, 0}, {10, 3, 0}));
  EXPECT_EQ(t.br().state, BreakRecord::kApproaching);
  EXPECT_TRUE(t.rs().CheckLine({0, 2, 0}, {10, 2, 0}));
  // A closer passage replaces the one held and reports nothing yet, because the next line could be
  // closer still.
  EXPECT_EQ(t.br().result, 0);
  // At 4 this line is still within the tolerance, but it is farther than the 2 already held. That
  // shows the closest passage is past, so the check returns false and the break is reported.
  EXPECT_FALSE(t.rs().CheckLine({0, 4, 0}, {10, 4, 0}));
  EXPECT_EQ(t.br().state, BreakRecord::kFound);
  EXPECT_EQ(t.br().result & BreakRecord::kReached, BreakRecord::kReached);
  // A miss after the approach finds it as well.
  Translator u;
  Search(u, 5, 0);
  EXPECT_TRUE(u.rs().CheckLine({0, 3, 0}, {10, 3, 0}));
  EXPECT_FALSE(u.rs().CheckLine({50, 50, 0}, {60, 50, 0}));
  EXPECT_EQ(u.br().result & BreakRecord::kReached, BreakRecord::kReached);
  // Both endings set kReached, but the state tells them apart: a farther passage leaves kFound, a
  // plain miss goes back to kSearching.
  EXPECT_EQ(u.br().state, BreakRecord::kSearching);
}

TEST(BreakTests, ArcsAndTheirEnds) {
  Translator t;
  Search(t, 0, 10.5, true);
  EXPECT_TRUE(t.rs().CheckArc(0, 0, 10, 0, 90));
  EXPECT_NEAR(t.br().lastDistance, 0.5, 1e-12);
  EXPECT_NEAR(t.rs().footPoint.x, 0, 1e-12);
  EXPECT_NEAR(t.rs().footPoint.y, 10, 1e-12);
  // arcValues[1] is the angle where the rest of the arc starts. The break at (0, 10.5) lies under
  // 90 degrees, the very end of this arc.
  EXPECT_NEAR(t.rs().arcValues[1], 90, 1e-12);
  // Just past the end the rest of the arc starts at its end, not a turn before it.
  Translator u;
  // (-1, 10.2) lies at about 95.6 degrees, 5.6 past the end, and has to be held to 90.
  Search(u, -1, 10.2, true);
  EXPECT_TRUE(u.rs().CheckArc(0, 0, 10, 0, 90));
  EXPECT_NEAR(u.rs().arcValues[1], 90, 1e-12);
  EXPECT_NEAR(u.rs().footPoint.y, 10, 1e-12);
  // Clockwise, and far off the circle.
  Translator w;
  // The break lies on the circle at -0.5 radians, about -28.65 degrees. The angle has to stay
  // negative, inside the clockwise range from 0 to -90.
  Search(w, 10 * std::cos(-0.5), 10 * std::sin(-0.5), true);
  EXPECT_TRUE(w.rs().CheckArc(0, 0, 10, 0, -90));
  EXPECT_NEAR(w.rs().arcValues[1], -0.5 * 180 / M_PI, 1e-9);
  Translator f;
  Search(f, 0, 30);
  EXPECT_FALSE(f.rs().CheckArc(0, 0, 10, 0, 90));
  EXPECT_FALSE(f.rs().CheckArc(0, 30, 10, 0, 90));  // inside the circle by more than the tolerance
}

TEST(BreakTests, ThreeDimensionalArcsAreTestedInTheirPlane) {
  Translator t;
  Search(t, 0, 1, true);
  const double c[3] = {0, 0, 2};
  EXPECT_TRUE(t.rs().CheckArc3(c, 1, 0, 180, 0, 30));  // tilted: (0, 1) lies under 90 degrees
  EXPECT_NEAR(t.rs().arcValues[1], 90, 1e-9);
  // At 90 degrees a unit arc tilted by 30 has risen sin 30 = 0.5 above its centre at height 2, so
  // the foot is at 2.5.
  EXPECT_NEAR(t.rs().footPoint.z, 2 + std::sin(30 * M_PI / 180), 1e-9);
  // Testing in the arc's plane must leave the stored break point as it was given.
  EXPECT_EQ(t.br().point.y, 1);
  Translator u;
  Search(u, 0, 1, true);
  // Tilted by 90, the arc shrinks to a straight line in x and y, so the break's x and y cannot be
  // carried into its plane.
  EXPECT_FALSE(u.rs().CheckArc3(c, 1, 0, 180, 0, 90));  // the plane stands on edge
}

TEST(BreakTests, AMoveStraightDownTakesTheBreaksHeight) {
  Translator t;
  TarvexBreakSet(t.ctx, BreakRecord::kReached, 259 | 0x80);
  const double xyz[3] = {1, 1, -2};
  // 7 goes with three coordinates; Restart below passes 3 with only x and y.
  TarvexBreakXYZ(t.ctx, 7, xyz);
  // The move has no length in x and y, so they cannot place the foot on it. The height comes from
  // the break's own z, -2, which lies between 0 and -5.
  EXPECT_TRUE(t.rs().CheckLine3({1, 1, 0}, {1, 1, -5}));
  EXPECT_EQ(t.rs().footPoint.z, -2);
  // A 3-axis spline of two points over one spot.
  Translator u;
  TarvexBreakSet(u.ctx, BreakRecord::kReached, 259 | 0x80);
  TarvexBreakXYZ(u.ctx, 7, xyz);
  double pts[6] = {1, 1, 0, 1, 1, -5}, ends[8] = {};
  EXPECT_FALSE(u.em().Spline(3, 2, pts, 2, ends));
  EXPECT_EQ(u.rs().reentryKind, kSplineReentry);
  // Both points share x and y, so their distance there is zero; a division by it would show up
  // here as a value that is not finite.
  EXPECT_TRUE(std::isfinite(u.rs().restartPoint.z));
}

// What the control's restart thread does: translate with output off until a break point
// is reported, answer it, and go on from where the step stopped.
Lines Restart(TestHost& h, const std::string& job, double x, double y, const std::string& answers,
              unsigned reentryFlags = 1, double* lines = nullptr, int fileType = TARVEX_FILE_NC) {
  // The context starts with the same 259 that the search is set up with below, and the break point
  // has to be in place before the first text is fed.
  TarvexContext* ctx = TarvexStart(1, &h.host, nullptr, fileType, nullptr, 259);
  TarvexBreakSet(ctx, 1, 259);
  const double xy[2] = {x, y};
  TarvexBreakXYZ(ctx, 3, xy);
  std::size_t asked = 0;
  FeedJob(
      job, 5000, [&](char* buf, int* n) { return TarvexStep(ctx, buf, n); },
      [&](int status) {
        // The part of the status above the low byte is 1 when a break is reported; for other
        // statuses the job simply goes on.
        if ((status >> 8) != 1) return 0;
        // Answers are used up in order, one for each reported break. Once they run out the answer
        // is N, which returns 0 and leaves the search running.
        if ((asked < answers.size() ? answers[asked++] : 'N') != 'Y') return 0;
        // The search is ended before the restart lines are asked for, so that they reach the
        // host's output.
        TarvexBreakSet(ctx, 0, 3);
        TarvexGetSetInfo(ctx, 15, reentryFlags);
        return static_cast<int>(TarvexGetSetInfo(ctx, 10, 0));
      },
      50 * (job.size() + 16));
  // Read while the context still exists; TarvexEnd comes next.
  if (lines) *lines = TarvexGetSetInfo(ctx, 6, 0);
  TarvexEnd(ctx);
  return h.lines;
}

TEST(RestartOutput, ReentryOnALineThenTheRestOfTheJob) {
  TestHost h;
  double counted = 0;
  const Lines lines = Restart(h, "M90\rG1 F10\rG1 X10 Y0\rG1 X10 Y10\rM2\r", 5, 0, "Y", 1, &counted);
  EXPECT_EQ(counted, 7);  // five lines, the added line end, and one: the broken block counted once
  // The break at 5 cuts the first move, so only its rest, to (10, 0), is written. The feed was
  // read during the search and is brought back ahead of it.
  EXPECT_EQ(lines, (Lines{"<start>", "2 lang\r", "SMM\r", "10. FM\r", "10. 0. AC\r", "10. 10. AC\r", "end_plot\r",
                          "<end>"}));
}

TEST(RestartOutput, ARefusedPointGoesOnSearching) {
  TestHost h;
  // Refused at the first passage, taken at the second.
  const Lines lines = Restart(h, "M90\rG1 X10 Y0\rG1 X10 Y5\rG1 X0 Y5\rG1 X0 Y0\rG1 X10 Y0\rG1 X20 Y20\rM2\r", 5, 0, "NY");
  EXPECT_EQ(lines, (Lines{"<start>", "2 lang\r", "SMM\r", "10. 0. AC\r", "20. 20. AC\r", "end_plot\r", "<end>"}));
}

// In one HP-GL point list: the refused passage is not found again, the next one is.
TEST(RestartOutput, ARefusedPointInAListGoesOnSearching) {
  // HP-GL coordinates come out divided by 1021: 10210 is 10, 5105 is 5 and 20420 is 20. This is
  // the path of the test above as a single point list.
  TestHost h;
  const Lines lines =
      Restart(h, "IN;SP1;PD10210,0,10210,5105,0,5105,0,0,10210,0,20420,20420;", 5, 0, "NY", 1, nullptr, TARVEX_FILE_HPGL);
  EXPECT_EQ(lines, (Lines{"<start>", "uvelto_2d\r", "1 lang\r", "0 tool_change\r", "5. 0. AC\r", "0 PD\r",
                          "10. 0. AC\r", "20. 20. AC\r", "end_plot\r"}));
}

TEST(RestartOutput, ReentryOnAnArcAndTheApproach) {
  TestHost h;
  // With flags 0 the approach is written first: 0. 10. AC is the foot of (0, 10.5) on the arc. The
  // arc then runs from 90 to its old end at 180.
  const Lines lines = Restart(h, "M90\rG0 X10 Y0\rG3 X-10 Y0 I-10 J0\rG1 X-10 Y-5\rM2\r", 0, 10.5, "Y", 0);
  EXPECT_EQ(lines, (Lines{"<start>", "0. 10. AC\r", "2 lang\r", "SMM\r", "0. 0. 10. 90. 180. R\r", "-10. -5. AC\r",
                          "end_plot\r", "<end>"}));
}

TEST(RestartOutput, TheStateComesBackInItsOrder) {
  Translator t;
  Search(t, 5, 0, true);
  // The state is set in one order and must come back in another, which the expected lines fix. The
  // two pen lines even part: 350 PD comes before set_res and 2 PD after it.
  JobEmitter& em = t.em();
  em.SetMode3D(false);
  em.ToolChange(4);
  em.SetPenDepth(0.25);
  em.ToolText("cutter");
  em.SetSpindle(900);
  em.SetFeed(10, false);
  em.PenUpDown(350, 1);
  em.PenUpDown(2, 1);
  em.SetPort(12, 1);
  TarvexGetSetInfo(t.ctx, 16, 0.002);
  t.reader().measureMode = 1;
  em.Line(10, 0, 0, nullptr);  // the break: captured with tool 4
  // Drops what was written so far, so that only the restart lines are compared below.
  t.Take();
  // Changed after the capture: the restart has to write tool 4 from the captured state, not the
  // tool that is current now, and set currentTool back to 4.
  em.currentTool = 1;
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 15, 1), 1.0);
  EXPECT_EQ(t.Take(), (Lines{"uvelto_2d\r", "4 tool_change\r", "5. 0. AC\r", "0.25 set_pen_depth\r", "TC cutter\r\n",
                             "900 SSS\r", "SMM\r", "10. FM\r", "350 PD\r", "0.002 set_res\r", "2 PD\r",
                             "1 12 set_port\r", "10. 0. AC\r"}));
  EXPECT_EQ(em.currentTool, 4);
  EXPECT_EQ(t.rs().reentryKind, kNoReentry);  // the restart state is spent
}

// Nothing but the move was set, so no state line is written, and without a tool change the place
// of the break is not written either.
TEST(RestartOutput, NoToolChangeMeansNoPositioningLine) {
  Translator t;
  Search(t, 5, 0, true);
  t.em().Line(10, 0, 0, nullptr);
  t.Take();
  TarvexGetSetInfo(t.ctx, 15, 1);
  EXPECT_EQ(t.Take(), (Lines{"10. 0. AC\r"}));
}

// --- the restart file ---

class RestartFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied before setenv can invalidate the pointer. had_ keeps an empty variable
    // apart from an unset one, which TearDown must unset again.
    if (old) saved_ = old, had_ = true;
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (had_) setenv("XDG_DATA_HOME", saved_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  // Has to match what RestartState::DefaultPath builds from the variable set above;
  // RestartFilePath spells that path out.
  std::filesystem::path File() const { return dir_.path / "Tavelcor" / "Quillomar 2000" / "NwcRestart.bin"; }
  // A context that has met a break, with pen and port lines, a spline and long lines.
  void Fill(Translator& t) {
    Search(t, 5, 0);
    JobEmitter& em = t.em();
    em.PenUpDown(1, 1);
    em.PenUpDown(7, 0);
    em.SetPort(12, 1);
    em.SetPenDepth(0.125);
    em.ToolText(std::string(120, 't').c_str());
    em.SetFeed(1e38f, false);  // 39 digits: longer than its block
    double pts[6] = {0, 0, 1, 1, 2, 0}, ends[4] = {};
    // The spline fields are filled by hand because the break below falls on a line, yet the file
    // has to carry them too.
    t.rs().splineCount = 3;
    t.rs().splineStep = 2;
    std::copy(pts, pts + 6, t.rs().splinePoints);
    std::copy(ends, ends + 4, t.rs().splineEnds);
    TarvexGetSetInfo(t.ctx, 16, 0.5);
    t.Step("M90\rG41\rG1 X3 Y1\rG1 X10 Y0\rG1 X10 Y5\r");
    ASSERT_EQ(t.rs().reentryKind, kLineReentry);
  }
  TempFile dir_{"data"};
  std::string saved_;
  bool had_ = false;
};

TEST_F(RestartFile, SavedStateLoadsIntoAFreshContext) {
  Translator t;
  Fill(t);
  // Info 20 saves to the default path and 21 loads from it. Both give 0 on success; a refused load
  // gives -1.
  ASSERT_EQ(TarvexGetSetInfo(t.ctx, 20, 0), 0.0);
  ASSERT_TRUE(std::filesystem::exists(File()));
  EXPECT_EQ((std::filesystem::status(File().parent_path()).permissions() & std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  Translator u;
  ASSERT_EQ(TarvexGetSetInfo(u.ctx, 21, 0), 0.0);
  const RestartState &a = t.rs(), &b = u.rs();
  EXPECT_EQ(b.pens, a.pens);
  EXPECT_EQ(b.ports, a.ports);
  EXPECT_EQ(a.pens.size(), 2u);
  EXPECT_EQ(a.ports.size(), 1u);
  for (int i = 0; i < kRestartLines; ++i) EXPECT_EQ(b.lines[i], a.lines[i]) << i;
  EXPECT_EQ(b.lines[kPenDepthLine], "0.125 set_pen_depth\r");
  // "TC " is 3 characters, the text 120 and the line end 2, which makes 125.
  EXPECT_EQ(b.lines[kToolTextLine].size(), 125u);
  EXPECT_EQ(b.capturedPosition.x, a.capturedPosition.x);
  EXPECT_EQ(b.capturedJobPosition.x, a.capturedJobPosition.x);
  EXPECT_EQ(b.restartPoint.x, a.restartPoint.x);
  // On the programmed move from (3, 1) to (10, 0) the foot of (5, 0) is at 3 + 7 * 15 / 50 = 5.1,
  // hence the margin.
  EXPECT_NEAR(b.restartPoint.x, 5, 0.2);
  EXPECT_EQ(b.reentryKind, kLineReentry);
  EXPECT_EQ(std::memcmp(b.comp, a.comp, sizeof a.comp), 0);
  EXPECT_EQ(b.splineCount, 3);
  // Comparing the whole serialized state also covers the fields not checked one by one.
  EXPECT_EQ(b.Serialize(), a.Serialize());
  // The loaded context restarts where the saved one would.
  TarvexGetSetInfo(t.ctx, 15, 1);
  TarvexGetSetInfo(u.ctx, 15, 1);
  t.Take();
  u.Take();
  EXPECT_EQ(u.em().position.x, t.em().position.x);
  EXPECT_EQ(u.reader().x, t.reader().x);
}

TEST_F(RestartFile, ShortLongAndMalformedFilesChangeNothing) {
  Translator t;
  Fill(t);
  const std::vector<std::uint8_t> bytes = t.rs().Serialize();
  Translator u;
  // The state before any load. Every refusal below has to leave it untouched, so nothing may be
  // taken over from a file before all of it has been checked.
  const std::vector<std::uint8_t> before = u.rs().Serialize();
  std::filesystem::create_directories(File().parent_path());
  auto write = [&](const std::vector<std::uint8_t>& b) {
    std::ofstream(File(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()),
                                                                      static_cast<std::streamsize>(b.size()));
  };
  // The tag is looked for only behind the fixed blocks, since it follows the pen and port maps,
  // whose size depends on their entries.
  const std::size_t tag = std::search(bytes.begin() + kFixedBlocks, bytes.end(), "QmRx", "QmRx" + 4) - bytes.begin();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    if (n == tag) continue;  // a file of the plain layout ends here
    ASSERT_FALSE(u.rs().Parse(bytes.data(), n)) << n;
  }
  // The cuts fall at an empty file, one byte short of the first 40-byte line, just before the pen
  // map's count, inside the tag, and one byte short of the end.
  for (std::size_t n : {std::size_t{0}, std::size_t{39}, kFixedBlocks, tag + 2, bytes.size() - 1}) {
    write(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    ASSERT_EQ(TarvexGetSetInfo(u.ctx, 21, 0), -1.0) << n;
  }
  std::vector<std::uint8_t> longer = bytes;
  // One byte too many is refused as well: the length has to match exactly.
  longer.push_back(0);
  write(longer);
  EXPECT_EQ(TarvexGetSetInfo(u.ctx, 21, 0), -1.0);
  std::vector<std::uint8_t> bad = bytes;
  // In little-endian order this is the count's highest byte, so 2 entries become 0x7F000002, far
  // more than the file can hold.
  bad[kFixedBlocks + 3] = 0x7F;  // the pen map's count
  write(bad);
  EXPECT_EQ(TarvexGetSetInfo(u.ctx, 21, 0), -1.0);
  bad = bytes;
  std::fill(bad.begin(), bad.begin() + 40, 'x');  // a line with no end
  write(bad);
  EXPECT_EQ(TarvexGetSetInfo(u.ctx, 21, 0), -1.0);
  EXPECT_EQ(u.rs().Serialize(), before);
  std::filesystem::remove(File());
  EXPECT_EQ(TarvexGetSetInfo(u.ctx, 21, 0), -1.0);
  // Opening a FIFO to read normally blocks until a writer comes, so a loader that did not check
  // the file type would hang here.
  ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);  // not a file: refused, not waited on
  EXPECT_EQ(TarvexGetSetInfo(u.ctx, 21, 0), -1.0);
  std::filesystem::remove(File());
  // The same context still loads a good file after all the refusals.
  write(bytes);
  EXPECT_EQ(TarvexGetSetInfo(u.ctx, 21, 0), 0.0);
}

TEST_F(RestartFile, ThePlainLayoutAloneIsAccepted) {
  Translator t;
  Search(t, 5, 0, true);
  t.em().Line(10, 0, 0, nullptr);
  std::vector<std::uint8_t> bytes = t.rs().Serialize();
  // Each empty map is just its 4-byte count, so the tag comes 8 bytes after the fixed blocks.
  const std::size_t prefix = kFixedBlocks + 8;  // and two empty maps
  ASSERT_EQ(std::string(bytes.begin() + prefix, bytes.begin() + prefix + 4), "QmRx");
  bytes.resize(prefix);
  Translator u;
  ASSERT_TRUE(u.rs().Parse(bytes.data(), bytes.size()));
  EXPECT_EQ(u.rs().reentryKind, kLineReentry);
  // The entry point is the end of the broken line, 10, not the break at 5.
  EXPECT_EQ(u.rs().entryPoint.x, 10);
}

TEST(RestartFilePath, TheUsersDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string keep = old ? old : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(RestartState::DefaultPath(), "/srv/data/Tavelcor/Quillomar 2000/NwcRestart.bin");
  // A relative value is ignored and the folder under HOME is used instead, as the XDG rules ask.
  setenv("XDG_DATA_HOME", "relative", 1);
  const char* home = std::getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(RestartState::DefaultPath(), std::string(home) + "/.local/share/Tavelcor/Quillomar 2000/NwcRestart.bin");
  }
  // Here old only tells whether the variable was set; its text comes from the copy, because setenv
  // may have invalidated the pointer.
  if (old) setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace

}  // namespace test_restart
