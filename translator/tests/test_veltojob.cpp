// Velto jobs through the interface: the two stacks and their bounds, keywords and their
// statuses, splines, pictures after PICT2, a break found on the way, and this library's
// own command text read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translator/tests/pictwriter.h"
#include "translator/tests/tarvex_test_host.h"
#include "translator/veltoreader.h"

namespace test_veltojob {
namespace {

using Lines = std::vector<std::string>;

struct Stepped {
  int status = 0;
  Lines lines;
};

// One step over the text; its status and the command text written.
Stepped Step(const std::string& text, Translator* keep = nullptr) {
  Translator own(nullptr, 3, nullptr, TARVEX_FILE_VELTO);
  Translator& t = keep ? *keep : own;
  Stepped r;
  r.status = t.Step(text);
  r.lines = TextLines(t.Take());
  return r;
}

VeltoJobReader& Reader(Translator& t) { return static_cast<VeltoJobReader&>(*t.ctx->reader); }

TEST(VeltoJob, NumbersGoOnTheirOwnStacks) {
  EXPECT_EQ(Step("1.5 2.5 AC\r").lines, (Lines{"1.5 2.5 AC\r"}));
  Translator t(nullptr, 3, nullptr, TARVEX_FILE_VELTO);
  EXPECT_EQ(Step("1 2 AC\r", &t).status, VeltoJobReader::kTooFewReals);
  EXPECT_EQ(Reader(t).IntegerCount(), 2);  // AC takes reals only
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 8, 0), 1);
  EXPECT_EQ(Step("1 2 PU\r", &t).lines, (Lines{"2 PU\r"}));
  EXPECT_EQ(Reader(t).IntegerCount(), 3);
  // Signs belong to a number; a second point starts it again after it; a lone point is
  // dropped.
  EXPECT_EQ(Step("-1.5 +2.25 AC\r1.2.5 . PU\r").lines, (Lines{"-1.5 2.25 AC\r", "5 PU\r"}));
}

TEST(VeltoJob, ArgumentsOfBothKindsOnlyWhereAllowed) {
  const Stepped mixed = Step("2 1.5 set_up_feedrate\r");
  EXPECT_EQ(mixed.status, 0);
  EXPECT_EQ(mixed.lines, (Lines{"1.5 SUF\r"}));
  const Stepped f = Step("2 1.5 F\r");
  EXPECT_EQ(f.status, VeltoJobReader::kMixedArguments);
  EXPECT_EQ(f.lines, (Lines{"1.5 F\r"}));  // F ran before the fault was seen
  EXPECT_EQ(Step("10.0 F\r600.0 FM\r4.5 SDF\r3.25 SDFZ\r").lines,
            (Lines{"10. F\r", "600. FM\r", "4.5 SDF\r", "3.25 SDFZ\r"}));
  EXPECT_EQ(Step("7 set_spindle_speedX\r").lines, (Lines{"7 SSS\r"}));
}

TEST(VeltoJob, TheStacksAreBounded) {
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += std::to_string(i) + ".5 " + std::to_string(i) + " ";
  Translator t(nullptr, 3, nullptr, TARVEX_FILE_VELTO);
  EXPECT_EQ(Step(sixty + "no_such_word\r", &t).status, 0);
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 8, 0), 1);
  ASSERT_EQ(Reader(t).RealCount(), 20);
  ASSERT_EQ(Reader(t).IntegerCount(), 20);
  EXPECT_EQ(Reader(t).Real(19), 59.5);  // the most recent stay
  EXPECT_EQ(Reader(t).Integer(0), 40);
  // Numbers without a keyword, however many: the stacks keep their most recent values.
  std::string many;
  for (int i = 0; i < 100000; ++i) many += std::to_string(i) + " 1.5 ";
  Translator u(nullptr, 3, nullptr, TARVEX_FILE_VELTO);
  EXPECT_EQ(Step(many + "\r", &u).status, 0);
  EXPECT_EQ(Reader(u).IntegerCount(), VeltoJobReader::kStackCap);
  EXPECT_EQ(Reader(u).RealCount(), VeltoJobReader::kStackCap);
  EXPECT_EQ(Reader(u).Integer(VeltoJobReader::kStackCap - 1), 99999);
  EXPECT_EQ(Step("0. 0. AC\r", &u).lines, (Lines{"0. 0. AC\r"}));
}

TEST(VeltoJob, SplineStatuses) {
  const struct {
    std::string text;
    int status;
  } cases[] = {
      {"3 start_spline\r", 0},  // two values a point, no end values to pop
      {"5 start_spline\r", VeltoJobReader::kBadSplineEnd},
      {"1. 2. SP\r", VeltoJobReader::kPointWithoutSpline},
      {"0 start_spline\r1. 2. 3. S3\r", VeltoJobReader::kWrongPointSize},
      {"0 start_spline\rend_spline\r", VeltoJobReader::kSplineWithoutPoints},
      {"end_spline\r", VeltoJobReader::kWrongPointSize},
      {"1 start_spline\r", VeltoJobReader::kTooFewReals},
      {"PICT\r", VeltoJobReader::kOldPicture},
  };
  for (const auto& c : cases) EXPECT_EQ(Step(c.text).status, c.status) << c.text;
  std::string points = "0 start_spline\r";
  for (int i = 0; i < 101; ++i) points += std::to_string(i) + ". 0. SP\r";
  EXPECT_EQ(Step(points).status, VeltoJobReader::kTooManyPoints);
  // A point equal to the last is not added: 100 distinct with repeats among them fit.
  std::string repeats = "0 start_spline\r";
  for (int i = 0; i < 100; ++i) repeats += std::to_string(i) + ". 0. SP\r" + (i < 99 ? std::to_string(i) + ". 0. SP\r" : "");
  EXPECT_EQ(Step(repeats + "end_spline\r").status, 0);
}

TEST(VeltoJob, CurvesPassThrough) {
  EXPECT_EQ(Step("1. 2. 0.5 1.25 2 start_spline\r0. 0. SP\r1. 1. SP\r2. 0. SP\rend_spline\r").lines,
            (Lines{"1. 2. 0.5 1.25 2 start_spline\r", "0. 0. SP\r", "1. 1. SP\r", "2. 0. SP\r", "end_spline\r"}));
  EXPECT_EQ(Step("1. 2. 0. 1. 0. 90. 2 -1. ahelic\r0. 0. 0. 1. 0. 90. 45. 30. arc3\r").lines,
            (Lines{"1. 2. 0. 1. 0. 90. 2 -1. ahelic\r", "0. 0. 0. 1. 0. 90. 45. 30. arc3\r"}));
  // A three-value spline's marks are for records: no marker pen strokes in the text.
  const Lines s3 = Step("0 start_spline3\r0. 0. 1. S3\r1. 1. 1. S3\rend_spline\r").lines;
  for (const auto& l : s3) EXPECT_NE(l, "9 PD\r");
}

// What this library writes, read back as a Velto job, is the same command text; the
// reader adds its own language line after the start.
TEST(VeltoJob, TheLibrarysOwnCommandTextReadsBack) {
  TempFile ini("pens.ini", "[Cnc]\nMCodeCount=2\nMCode00=08-011\nMCode01=09002 0\n");
  const std::string nc =
      "G90\rM90\r// cut 2.50 mm\rG0 X1 Y1 T3\rG0 C2.50 mm\rG1 F10\rG1 X2 Y1\rG2 X3 Y2 I0 J1\rG3 X3 Y2 I-1 J0 Z-0.5\r"
      "G72 X4 Y2 Z0 I3.5 J2 K0.5\rG26 A1 B0 R1\rG27 X4 Y3\rG27 X5 Y3.5\rG27 X6 Y3\rG25 A1 B0\rG4 F0.251\r"
      "G97 S1200\rG98 P7 D1\rG83 R1 Z-2 Q0.5 F3\rM8\rM9\rM12\rM0\rG41 I0.25\rG1 X10 Y5\rG1 X10 Y10\rG40\rG37\r"
      "G1 X0.125 Y-7.5\rM2\r";
  Translator first("PREC_OUT 4\r\x04", 3, ini.c_str());
  for (int status : FeedLikeHost(first.ctx, nc)) ASSERT_EQ(status & 0xFF, 0);
  const Lines written = first.End();
  ASSERT_GT(written.size(), 30u);
  std::string text;
  for (const auto& l : written)
    if (l[0] != '<') text += l;

  Translator again("PREC_OUT 4\r\x04", 3, nullptr, TARVEX_FILE_VELTO);
  for (int status : FeedLikeHost(again.ctx, text, 97)) ASSERT_EQ(status & 0xFF, 0);
  Lines want = written;
  want.insert(want.begin() + 2, "0 lang\r");
  EXPECT_EQ(again.End(), want);
  EXPECT_EQ(TarvexGetSetInfo(first.ctx, 8, 0), 0);
}

TEST(VeltoJob, RestartAndParkLinesReadBack) {
  EXPECT_EQ(Step("0.025 set_res\r1.5 2. restrt_here\nMPARK\r250 delay\r0.25 delay\rfind_limits\r").lines,
            (Lines{"0.025 set_res\r", "1.5 2. restrt_here\n", "MPARK\r", "250 delay\r", "250 delay\r",
                   "find_limits\r"}));
  // Every whole millisecond of the first hour comes back as written.
  std::string delays;
  for (int ms = 0; ms < 3600000; ms += 37) delays += std::to_string(ms) + " delay\r";
  Translator t(nullptr, 3, nullptr, TARVEX_FILE_VELTO);
  ASSERT_EQ(t.Step(delays), 0);
  EXPECT_EQ(t.h.Text(), delays);
}

TEST(VeltoJob, JobStartAndEnd) {
  Translator t(nullptr, 3, nullptr, TARVEX_FILE_VELTO);
  ASSERT_EQ(t.Step("start_plot\r0. 0. AC\rend_plot\rstart_plot CYCLE_START\r"), 0);
  EXPECT_EQ(t.Take(), (Lines{"<start>", "start_plot\r", "0 lang\r", "0. 0. AC\r", "end_plot\r", "<end>", "<start>",
                             "start_plot CYCLE_START\r", "0 lang\r"}));
  EXPECT_EQ(t.End(), (Lines{"end_plot\r"}));
}

// Pictures through the command text: the decoder reads them to their end, the text says
// only that one came, and nothing of a picture is ever read as commands.
TEST(VeltoJob, PicturesAreReadToTheirEnd) {
  std::vector<int> pixels;
  for (int i = 0; i < 40 * 12; ++i) pixels.push_back((i / 7) % 3 ? 255 : 0);
  const std::string lzw = pictwriter::Command(pictwriter::Lzw(pictwriter::WithRowEnds(pixels, 40)), 40, 12,
                                              pictwriter::kLzwFlags);
  const std::string runs = pictwriter::Command(pictwriter::Runs(pixels, 40), 40, 12, pictwriter::kRunFlags);
  // A payload that reads as commands, in a picture whose flags refuse it.
  const std::string refused = pictwriter::Command("1. 2. AC\r5. 5. AC\r", 40, 12, 0x40);
  const struct {
    std::string picture;
    int status;
  } cases[] = {{lzw, VeltoJobReader::kPictureComplete},
               {runs, VeltoJobReader::kPictureComplete},
               {refused, VeltoJobReader::kPictureNoStrips},
               {pictwriter::Command("", 40, 12, 0x148), VeltoJobReader::kPictureBadFlags},
               {pictwriter::Command("\x7f\x7f", 40, 12, 0x100), VeltoJobReader::kPictureNoRows},
               {pictwriter::Command(lzw.substr(30, 40), 40, 12, pictwriter::kLzwFlags), VeltoJobReader::kPictureFault}};
  for (const auto& c : cases) {
    for (std::size_t chunk : {5000, 64, 41}) {
      Translator t(nullptr, 3, nullptr, TARVEX_FILE_VELTO);
      const std::vector<int> statuses = FeedLikeHost(t.ctx, "0. 0. AC\r" + c.picture + "1. 1. AC\r", chunk);
      int ends = 0;
      for (int s : statuses) {
        if (s == c.status) ++ends;
        else EXPECT_TRUE(s == 0 || s == VeltoJobReader::kPictureData || s == VeltoJobReader::kBadArguments) << s << " " << chunk << " " << &c - cases;
      }
      EXPECT_EQ(ends, 1) << chunk;
      EXPECT_EQ(TextLines(t.Take()), (Lines{"0. 0. AC\r", "PICT-UL\r", "1. 1. AC\r"})) << chunk;
    }
  }
}

// A header the job ends inside: the command waits for more text without raising its events
// again and again, and then fails, so a host stopping at every command still gets on.
TEST(VeltoJob, AHeaderCutShortByTheJobsEndFails) {
  Translator t(nullptr, 259, nullptr, TARVEX_FILE_VELTO);
  TarvexBreakSet(t.ctx, 0x7F, 259);
  int bad = 0;
  for (int s : FeedLikeHost(t.ctx, "1. 1. AC\r63 PICT2 \x01\x02end_plot\r", 64)) bad += (s & 0xFF) == VeltoJobReader::kBadArguments;
  EXPECT_EQ(bad, 1);
}

// The search for a break point stops before the command whose line passed it by: that
// command runs again from its numbers once the restart is written.
TEST(VeltoJob, ABreakStopsBeforeTheCommandThatPassedIt) {
  Translator t(nullptr, 259, nullptr, TARVEX_FILE_VELTO);
  Search(t, 5, 1, false, 259);
  int status = 0;
  const std::string left = t.Left("start_plot\r1 PD\r10. 0. AC\r10. 20. AC\r0. 20. AC\r", &status);
  EXPECT_EQ(status, TARVEX_BREAK_REACHED << 8);
  EXPECT_EQ(left, "10. 20. AC\r0. 20. AC\r");
  EXPECT_EQ(Reader(t).RealCount(), 0);
  EXPECT_EQ(t.em().position.x, 10);
  EXPECT_EQ(t.em().position.y, 0);
  TarvexBreakSet(t.ctx, 0, 3);
  t.Take();
  TarvexGetSetInfo(t.ctx, 15, 1);
  EXPECT_EQ(TextLines(t.Take()), (Lines{"0 lang\r", "1 PD\r", "10. 0. AC\r"}));
  EXPECT_EQ(t.Step(left), 0);
  EXPECT_EQ(TextLines(t.Take()), (Lines{"10. 20. AC\r", "0. 20. AC\r"}));
}

}  // namespace
}  // namespace test_veltojob
