// The geometry records of settings source 2: batches, pieces of lines, arcs, 3-D arcs,
// helices and splines, whole arcs, marks and drills, the picture raster, and a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "translator/notifyemitter.h"
#include "translator/tests/pictwriter.h"
#include "translator/tests/tarvex_test_host.h"

namespace test_notify {
namespace {

using Lines = std::vector<std::string>;

// A context of records on a job of the given language; mode 2 cuts arcs into pieces.
struct Records : Translator {
  explicit Records(int fileType = TARVEX_FILE_VELTO, unsigned mode = 2, const char* options = nullptr,
                   const char* settings = nullptr)
      : Translator(options, mode, settings, fileType, TARVEX_SOURCE_RECORDS) {}
  GeometryNotifyEmitter& notifier() { return static_cast<GeometryNotifyEmitter&>(em()); }
};

std::string Lines2D(int from, int to) {
  std::string s;
  for (int i = from; i < to; ++i) s += std::to_string(i) + ". 1. AC\r";
  return s;
}

TEST(Records, ABatchGoesWhenItsFourHundredthRecordIsTaken) {
  Records t;
  ASSERT_EQ(t.Step("start_plot\r" + Lines2D(0, 399)), 0);
  EXPECT_TRUE(t.h.batches.empty());
  ASSERT_EQ(t.Step(Lines2D(399, 400)), 0);
  EXPECT_EQ(t.h.batches, (std::vector<int>{400}));
  ASSERT_EQ(t.Step(Lines2D(400, 401)), 0);
  EXPECT_EQ(t.h.batches, (std::vector<int>{400}));
  EXPECT_EQ(t.notifier().Batch().count, 1);  // the 401st waits
  // The job's end sends the rest, then its end record; no command text at all.
  EXPECT_EQ(t.End(), (Lines{"<records start>", "<records end>"}));
  EXPECT_EQ(t.h.batches, (std::vector<int>{400, 1}));
  ASSERT_EQ(t.h.records.size(), 401u);
  const TarvexRecord& last = t.h.records.back();
  EXPECT_EQ(last.kind, TARVEX_RAPID_PIECE);  // the pen is up
  EXPECT_EQ(last.tool, 0);
  EXPECT_EQ(last.u.piece.start[0], 399);
  EXPECT_EQ(last.u.piece.end[0], 400);
  EXPECT_EQ(last.u.piece.end[1], 1);
}

TEST(Records, ArcsInPiecesOrWhole) {
  Records pieces;
  ASSERT_EQ(pieces.Step("10. 0. AC\r0. 0. 10. 0. 90. R\r"), 0);
  pieces.End();
  const auto arc = pieces.h.Kind(TARVEX_ARC_PIECE);
  ASSERT_EQ(arc.size(), 181u);  // 180 steps of half a degree and the end
  EXPECT_NEAR(arc[1].u.piece.end[0], 10 * std::cos(0.5 * M_PI / 180), 1e-12);
  EXPECT_NEAR(arc.back().u.piece.end[0], 0, 1e-12);
  EXPECT_NEAR(arc.back().u.piece.end[1], 10, 1e-12);
  for (std::size_t i = 1; i < arc.size(); ++i) EXPECT_EQ(arc[i].u.piece.start[1], arc[i - 1].u.piece.end[1]);
  Records whole(TARVEX_FILE_VELTO, 3);
  ASSERT_EQ(whole.Step("10. 0. AC\r0. 0. 10. 0. 90. R\r"), 0);
  whole.End();
  ASSERT_EQ(whole.h.records.size(), 2u);
  const TarvexRecord& r = whole.h.records[1];
  EXPECT_EQ(r.kind, TARVEX_WHOLE_ARC);
  EXPECT_EQ(r.u.arc.start[0], 10);
  EXPECT_EQ(r.u.arc.radius, 10);
  EXPECT_EQ(r.u.arc.endAngle, 90);
  EXPECT_EQ(r.u.arc.step, 0.5);
}

TEST(Records, ThreeDimensionalArcsAndHelices) {
  Records t;
  const double c[3] = {0, 0, 0};
  EXPECT_FALSE(t.em().Arc3(c, 0.0005, 0, 90, 0, 0));
  EXPECT_EQ(t.notifier().Batch().count, 0);
  // Radius 1 over 10 degrees: fewer than ten steps of 3.6 degrees, so steps of 1.
  EXPECT_TRUE(t.em().Arc3(c, 1, 0, 10, 0, 90));
  ASSERT_EQ(t.notifier().Batch().count, 11);
  const TarvexRecord& last = t.notifier().Batch().records[10];
  EXPECT_EQ(last.kind, TARVEX_ARC3_PIECE);
  EXPECT_NEAR(last.u.piece.end[0], std::cos(10 * M_PI / 180), 1e-12);
  EXPECT_NEAR(last.u.piece.end[2], std::sin(10 * M_PI / 180), 1e-12);  // tilted up into z
  // A helix about z: its height goes evenly from start to end.
  Records h;
  ASSERT_EQ(h.Step("1. 0. 0. U\r0. 0. 0. 1. 0. 90. -2. 2 ahelic\r"), 0);
  h.End();
  const auto pieces = h.h.Kind(TARVEX_HELIX_PIECE);
  ASSERT_EQ(pieces.size(), 180u);
  EXPECT_NEAR(pieces[89].u.piece.end[2], -1, 1e-9);
  EXPECT_NEAR(pieces.back().u.piece.end[1], 1, 1e-12);
  EXPECT_EQ(pieces.back().u.piece.end[2], -2);
}

TEST(Records, SplinesAndBeziersAsPieces) {
  Records t;
  ASSERT_EQ(t.Step("0. 0. AC\r0 start_spline\r0. 0. SP\r1. 1. SP\r2. 0. SP\r3. 1. SP\rend_spline\r"
                   "0. 0. 1. 2. 2. 2. 3. 0. bezier\r"),
            0);
  t.End();
  const auto spline = t.h.Kind(TARVEX_SPLINE_PIECE), bezier = t.h.Kind(TARVEX_BEZIER_PIECE);
  ASSERT_GT(spline.size(), 10u);
  ASSERT_GT(bezier.size(), 10u);
  EXPECT_EQ(spline.front().u.piece.start[0], 0);
  EXPECT_NEAR(spline.back().u.piece.end[0], 3, 1e-12);
  EXPECT_NEAR(spline.back().u.piece.end[1], 1, 1e-12);
  EXPECT_EQ(bezier.front().u.piece.start[0], 0);  // from its first control point
  EXPECT_NEAR(bezier.back().u.piece.end[0], 3, 1e-12);
  for (std::size_t i = 1; i < spline.size(); ++i) EXPECT_EQ(spline[i].u.piece.start[0], spline[i - 1].u.piece.end[0]);
}

TEST(Records, MarksToolsAndDrills) {
  // Report mask 0: no marks. Bit 2: a mark with its code after every primitive.
  for (unsigned mask : {0u, 4u}) {
    Records t(TARVEX_FILE_VELTO, mask);
    ASSERT_EQ(t.Step("3 tool_change\r1. 0. AC\r3 PD\r2. 0. AC\r1. 2. 3. peck_drill\r"), 0);
    t.End();
    const auto marks = t.h.Kind(TARVEX_MARK);
    if (mask == 0) {
      EXPECT_TRUE(marks.empty());
    } else {
      ASSERT_EQ(marks.size(), 3u);
      EXPECT_EQ(marks[0].u.mark.code, 100);
      EXPECT_EQ(marks[2].u.mark.code, 108);
      EXPECT_EQ(marks[1].u.mark.point[0], 2);
    }
    const auto lines = t.h.Kind(TARVEX_LINE_PIECE);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tool, 3);  // with the pen down
    EXPECT_EQ(t.h.Kind(TARVEX_RAPID_PIECE).at(0).tool, 0);
    const auto drills = t.h.Kind(TARVEX_DRILL);
    ASSERT_EQ(drills.size(), 1u);
    EXPECT_EQ(drills[0].tool, -1);
    EXPECT_EQ(drills[0].u.drill.x, 2);
    EXPECT_EQ(drills[0].u.drill.first, 1);
    EXPECT_EQ(drills[0].u.drill.second, 2);
  }
  // Under cutter compensation a whole arc's tool is negated (M8 puts the pen down).
  TempFile ini("m8.ini", "[Cnc]\nMCodeCount=1\nMCode00=08-011\n");
  Records nc(TARVEX_FILE_NC, 3, "TOOLC_1 0.25\r\x04", ini.c_str());
  ASSERT_EQ(nc.Step("M90\rM8\rG3 X2 Y0 I1 J0\rG41\rG1 X10 Y0\rG3 X15 Y5 I0 J5\rG40\rM2\r"), 0);
  const auto arcs = nc.h.Kind(TARVEX_WHOLE_ARC);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[0].tool, 1);
  EXPECT_EQ(arcs[1].tool, -1);
  EXPECT_EQ(nc.h.lines.front(), "<records start>");
}

// The raster of a picture: tiles of t by t where t brings it within the two limits.
TEST(Records, APictureIsTiledWithinTheHostsLimits) {
  const int width = 4800, height = 300;
  std::vector<int> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = ((x / 3 + y / 3) % 2) ? 0 : 255;
  const std::string lzw =
      pictwriter::Command(pictwriter::Lzw(pictwriter::WithRowEnds(pixels, width)), width, height, pictwriter::kLzwFlags, 300000);
  const std::string runs = pictwriter::Command(pictwriter::Runs(pixels, width), width, height, pictwriter::kRunFlags, 300000);
  for (const std::string& picture : {lzw, runs}) {
    Records t;
    TarvexGetSetInfo(t.ctx, 11, 2000);
    TarvexGetSetInfo(t.ctx, 12, 2000);
    int complete = 0;
    for (int s : FeedLikeHost(t.ctx, "1. 1. AC\r" + picture + "2. 2. AC\r")) complete += s == 201;
    EXPECT_EQ(complete, 1);
    t.End();
    const auto start = t.h.Kind(TARVEX_PICTURE_START);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].u.picture.width, 1600);
    EXPECT_EQ(start[0].u.picture.height, 100);
    EXPECT_NEAR(start[0].u.picture.pixelSize[0], 100, 1e-4);  // 300 per unit, a third
    EXPECT_NEAR(start[0].u.picture.point[0], 1 - 8, 1e-4);
    EXPECT_NEAR(start[0].u.picture.point[1], 1 + 0.5, 1e-4);
    ASSERT_EQ(t.h.blocks.size(), 1u);
    const std::string& rows = t.h.blocks[0];
    ASSERT_EQ(rows.size(), 1600u * 100u);
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 1600; ++x)
        wrong += static_cast<unsigned char>(rows[static_cast<std::size_t>(y) * 1600 + x]) != ((x + y) % 2 ? 0 : 255);
    EXPECT_EQ(wrong, 0);
    const auto end = t.h.Kind(TARVEX_PICTURE_END);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].u.end.status, 0);
    EXPECT_EQ(t.h.Kind(TARVEX_RAPID_PIECE).back().u.piece.end[0], 2);  // the job goes on after it
  }
}

TEST(Records, PicturesWithoutLimitsOrRowsAreRefusedAndPassed) {
  std::vector<int> pixels(40 * 10, 255);
  const std::string picture =
      pictwriter::Command(pictwriter::Lzw(pictwriter::WithRowEnds(pixels, 40)), 40, 10, pictwriter::kLzwFlags);
  // No raster limits: the picture is refused, its bytes passed over.
  Records none;
  std::vector<int> statuses = FeedLikeHost(none.ctx, picture + "2. 2. AC\r");
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), 205), statuses.end());
  none.End();
  EXPECT_TRUE(none.h.Kind(TARVEX_PICTURE_START).empty());
  EXPECT_EQ(none.h.Kind(TARVEX_RAPID_PIECE).size(), 1u);
  // Rows missing at the data's end: 202, counted as an error.
  Records few;
  TarvexGetSetInfo(few.ctx, 11, 100);
  TarvexGetSetInfo(few.ctx, 12, 100);
  const std::vector<int> rows(pixels.begin(), pixels.begin() + 40 * 4);
  statuses = FeedLikeHost(few.ctx, pictwriter::Command(pictwriter::Lzw(pictwriter::WithRowEnds(rows, 40)), 40, 10,
                                                       pictwriter::kLzwFlags));
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), 202), statuses.end());
  EXPECT_EQ(TarvexGetSetInfo(few.ctx, 8, 0), 1);
}

// A restart through records: the approach and the rest of the broken line as pieces.
TEST(Records, ARestartReportsTheRestOfTheBrokenLine) {
  Records t(TARVEX_FILE_VELTO, 259);
  Search(t, 5, 1, false, 259);
  int status = 0;
  const std::string left = t.Left("start_plot\r1 PD\r10. 0. AC\r10. 20. AC\r", &status);
  EXPECT_EQ(status, TARVEX_BREAK_REACHED << 8);
  EXPECT_TRUE(t.h.records.empty());  // output is off while searching
  TarvexBreakSet(t.ctx, 0, 2);
  TarvexGetSetInfo(t.ctx, 15, 0);
  ASSERT_EQ(t.Step(left), 0);
  t.End();
  ASSERT_EQ(t.h.records.size(), 3u);
  for (const TarvexRecord& r : {t.h.records[0], t.h.records[1]}) {
    EXPECT_EQ(r.u.piece.start[0], 5);
    EXPECT_EQ(r.u.piece.end[0], 10);
  }
  EXPECT_EQ(t.h.records[2].u.piece.end[1], 20);
}

}  // namespace
}  // namespace test_notify
