// HP-GL jobs through the interface: the mnemonics, point tuples, pens and tools, arcs and
// circles, the Z extensions, the first steps before IN, comments, point lists that go on
// over line ends, and a break found at a pen command.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "translator/hpglreader.h"
#include "translator/tests/tarvex_test_host.h"

namespace test_hpgljob {
namespace {

using Lines = std::vector<std::string>;

// The command text of a job fed as a host feeds it, up to and with TarvexEnd's lines.
Lines Translate(const std::string& job, const char* settings = nullptr, std::size_t chunk = 5000) {
  Translator t(nullptr, 3, settings, TARVEX_FILE_HPGL);
  for (int status : FeedLikeHost(t.ctx, job, chunk)) EXPECT_EQ(status & 0xFF, 0);
  return TextLines(t.End());
}

// The lines after the job's opening ones ("start_plot", "uvelto_2d", "1 lang").
Lines Body(const std::string& job, const char* settings = nullptr) {
  Lines all = Translate("IN;" + job, settings);
  EXPECT_GE(all.size(), 4u);
  EXPECT_EQ(all.back(), "end_plot\r");
  return Lines(all.begin() + 3, all.end() - 1);
}

TEST(HpglJob, ASmallJobGivesTheControllersLines) {
  EXPECT_EQ(Translate("IN;SP1;PU0,0;PD1021,0;"),
            (Lines{"start_plot CYCLE_START\r", "uvelto_2d\r", "1 lang\r", "0 tool_change\r", "0 PU\r", "0. 0. AC\r",
                   "0 PD\r", "1. 0. AC\r", "end_plot\r"}));
  // A settings file without pen keys: every pen is tool 1.
  TempFile ini("nopens.ini", "[Hpgl]\nXYResolution=1021.0\n");
  EXPECT_EQ(Translate("IN;SP1;", ini.c_str())[3], "1 tool_change\r");
  TempFile pens("pens.ini", "[Hpgl]\nPen2=7\nXYResolution=0\n");
  EXPECT_EQ(Translate("IN;SP2;PA1021,0;", pens.c_str())[3], "7 tool_change\r");
  EXPECT_EQ(Translate("IN;SP2;PA1021,0;", pens.c_str())[4], "1. 0. AC\r");  // 0 divides nothing
}

TEST(HpglJob, EveryListedMnemonicIsFound) {
  const struct {
    const char* name;
    int code;
  } names[] = {{"PA", 0},  {"PD", 1},  {"PR", 2},  {"PU", 3},  {"SF", 4},  {"VS", 5},  {"AR", 6},  {"AA", 7},
               {"CI", 8},  {"EA", 9},  {"ER", 10}, {"EW", 11}, {"IN", 12}, {"SP", 13}, {"DF", 14}, {"ZA", 15},
               {"ZR", 16}, {"ZU", 17}, {"ZD", 18}, {"ZS", 19}, {"ZZ", 20}, {"OT", 21}, {"TC", 24}, {"OH", 25},
               {"OA", 26}, {"OI", 27}, {"OE", 28}, {"IP", 29}, {"SC", 30}, {"ZO", 31}, {"ZW", 32}, {"ZX", 33}};
  for (const auto& n : names) EXPECT_EQ(HpglJobReader::Mnemonic(n.name[0], n.name[1]), n.code) << n.name;
  for (const char* other : {"pa", "Pa", "QQ", "LB", "Z1", "AB"})
    EXPECT_EQ(HpglJobReader::Mnemonic(other[0], other[1]), HpglJobReader::kUnknown) << other;
}

TEST(HpglJob, ZXEndsTheJob) {
  Translator t(nullptr, 3, nullptr, TARVEX_FILE_HPGL);
  int status = -1;
  EXPECT_EQ(t.Left("IN;PA0,0;ZX;PA5105,5105;", &status), "PA5105,5105;");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(TextLines(t.Take()).back(), "0. 0. AC\r");
  EXPECT_FALSE(t.ctx->reader->inJob);
}

TEST(HpglJob, PointsComeInTuples) {
  // Two-axis tuples; an incomplete last one keeps the coordinate it lacks.
  EXPECT_EQ(Body("PA1021,1021,2042;"), (Lines{"1. 1. AC\r", "2. 1. AC\r"}));
  // Three values a point after ZZ1.
  EXPECT_EQ(Body("ZZ1;PA0,0,5;"), (Lines{"uvelto_3d\r", "0. 0. 5. U\r"}));
  EXPECT_EQ(Body("ZZ0;ZZ2;PA0,0,5;"), (Lines{"uvelto_2d\r", "0. 0. AC\r", "0.005 0. AC\r"}));
  // Relative points add to the current one; PU and PD follow the last of PA and PR.
  EXPECT_EQ(Body("PA1021,0;PR1021,1021;PD1021,0;"),
            (Lines{"1. 0. AC\r", "2. 1. AC\r", "1 PD\r", "3. 1. AC\r"}));
  // Blanks part numbers as commas do; a lone sign reads 0; runs of signs and points.
  EXPECT_EQ(Body("PA 1021 2042,-,1021;PA-1021.5,+.0;"),
            (Lines{"1. 2. AC\r", "0. 1. AC\r", "-1. 0. AC\r"}));
}

TEST(HpglJob, PensToolsAndTheirEnd) {
  // Pen 9 is the marker pen; SP0 ends the job with its records.
  Translator t(nullptr, 3, nullptr, TARVEX_FILE_HPGL);
  ASSERT_EQ(t.Step("IN;SP9;PD;SP12;PD;SP0;PA0,0;"), 0);
  EXPECT_EQ(t.Take(), (Lines{"<start>", "start_plot CYCLE_START\r", "uvelto_2d\r", "1 lang\r", "9 PD\r",
                             "12 tool_change\r", "12 PD\r", "end_plot\r", "<end>"}));
  // A negative pen is none of the table: nothing happens.
  EXPECT_EQ(Body("SP-3;PD;"), (Lines{"1 PD\r"}));
}

TEST(HpglJob, ArcsAndCircles) {
  // A quarter about an absolute centre, then about one relative to the current point.
  EXPECT_EQ(Body("PA1021,0;AA0,0,90;AR0,-1021,-90,5;"),
            (Lines{"1. 0. AC\r", "0. 0. 1. 0. 90. R\r", "0. 0. 1. 90. 0. R\r"}));
  // Without all three numbers nothing is drawn.
  EXPECT_EQ(Body("AA0,0;AR1;"), Lines{});
  EXPECT_EQ(Body("CI1021;"), (Lines{"1 PU\r", "1. 0. AC\r", "1 PD\r", "0. 0. 1. 0. 360. R\r", "1 PU\r", "0. 0. AC\r"}));
  EXPECT_EQ(Body("PD;CI1021,10;").back(), "1 PD\r");  // the pen as it was
}

TEST(HpglJob, FeedsZExtensionsAndTexts) {
  EXPECT_EQ(Body("SF;VS;SF5,2;VS3;"), (Lines{"99999.99 SDF\r", "99999.99 SUF\r", "5. SDF\r", "2. SDFZ\r", "3. SUF\r"}));
  EXPECT_EQ(Body("ZA2;ZR-1;ZD0.5;ZW1.5;ZU7;"),
            (Lines{"0. 0. 2. U\r", "0. 0. 1. U\r", "0.5 set_pen_depth\r", "1500 delay\r"}));
  // ZS takes the resolutions, ZO 148 puts them back; other ZO codes are ports.
  EXPECT_EQ(Body("ZS100,2;PA100,0;ZA4;ZO148,0;PA1021,0;ZO7,1;"),
            (Lines{"1. 0. AC\r", "1. 0. 2. U\r", "1. 0. AC\r", "1 7 set_port\r"}));
  EXPECT_EQ(Body("ZS0;ZZ5;PA1021,0;"), (Lines{"1. 0. AC\r"}));  // refused values change nothing
  EXPECT_EQ(Body("TC blade 2.50 mm;TC;OT;"), (Lines{"TC blade 2.5 mm\r\n", "0. 0. 0. U\r", "MPARK\r"}));
  // Commands that do nothing here pass their numbers over.
  EXPECT_EQ(Body("IP0,0,4000,4000;SC0,1;DF;LB text;PA1021,1021;"), (Lines{"1. 1. AC\r"}));
}

TEST(HpglJob, CommentsPassThroughUnlessSwitchedOff) {
  EXPECT_EQ(Body("//abc 2.50 x;PA0,0;"), (Lines{"` /abc 2.5 x\r", "0. 0. AC\r"}));
  Translator t(nullptr, 3, nullptr, TARVEX_FILE_HPGL);
  TarvexGetSetInfo(t.ctx, 22, 0);
  ASSERT_EQ(t.Step("IN;//quiet;PA0,0;"), 0);
  EXPECT_EQ(t.Take().back(), "0. 0. AC\r");
}

TEST(HpglJob, BeforeINEachStepRunsOneCommand) {
  Translator t(nullptr, 3, nullptr, TARVEX_FILE_HPGL);
  int status = -1;
  EXPECT_EQ(t.Left("SP2;SP3;IN;", &status), "SP3;IN;");
  EXPECT_EQ(t.Left("SP3;IN;", &status), "IN;");
  int consumed = 0;
  EXPECT_EQ(t.Take(), (Lines{"1 tool_change\r", "2 tool_change\r"}));
  // A semicolon of its own before IN starts the job's settings afresh.
  ASSERT_EQ(t.Step("ZS10;", &consumed), 0);
  ASSERT_EQ(t.Step("x;", &consumed), 0);
  EXPECT_EQ(static_cast<HpglJobReader&>(*t.ctx->reader).xyResolution, 1021.0);
}

// The plot library's HP-GL/2 file goes on with a polyline's points over line ends; fed in
// any chunks, every point arrives.
TEST(HpglJob, PointListsGoOnOverLineEndsAndSteps) {
  TempFile ini("inch.ini", "[Hpgl]\nXYResolution=1016\n");
  const std::string square = Fixture("square.plt");
  const Lines want = {"start_plot CYCLE_START\r", "uvelto_2d\r", "1 lang\r", "1 tool_change\r", "1 PU\r",
                      "1. 49. AC\r", "1 PD\r", "11. 49. AC\r", "11. 59. AC\r", "1. 59. AC\r", "1. 49. AC\r",
                      "1 PU\r", "end_plot\r"};
  for (std::size_t chunk : {5000, 40, 27, 16}) EXPECT_EQ(Translate(square, ini.c_str(), chunk), want) << chunk;
  // The plot library's file of the sample marker: one line for every point it holds.
  const std::string shirt = Fixture("shirt.plt");
  std::size_t points = 0;
  for (std::size_t i = 0; i < shirt.size(); ++i)
    points += shirt[i] == ',' && (i + 1 == shirt.size() || shirt[i + 1] == ' ' || std::isdigit(shirt[i + 1]) != 0);
  std::size_t moves = 0;
  for (const auto& l : Translate(shirt, ini.c_str(), 61)) moves += l.size() > 4 && l.compare(l.size() - 4, 4, " AC\r") == 0;
  EXPECT_EQ(moves, points);
  EXPECT_GT(moves, 100u);
  // An odd number split over the lines makes one tuple too.
  EXPECT_EQ(Body("PA1021,\r\n1021,2042,\n\n1021;"), (Lines{"1. 1. AC\r", "2. 1. AC\r"}));
}

// A break point beside a pen-up move: the search stops at the PD that follows, before it.
TEST(HpglJob, ABreakIsFoundAtThePenCommandAfterTheApproach) {
  Translator t(nullptr, 259, nullptr, TARVEX_FILE_HPGL);
  Search(t, 5, 1, false, 259);
  int status = 0;
  const std::string left = t.Left("IN;SP1;PU10210,0;PD10210,10210;PU;\r", &status);
  EXPECT_EQ(status, TARVEX_BREAK_REACHED << 8);
  EXPECT_EQ(left, "PD10210,10210;PU;\r");
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 14, 0), 5);
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 14, 1), 0);
  // Accepted: output on, the restart, then the rest of the job.
  TarvexBreakSet(t.ctx, 0, 3);
  t.Take();
  TarvexGetSetInfo(t.ctx, 15, 0);
  EXPECT_EQ(TextLines(t.Take()), (Lines{"5. 0. AC\r", "uvelto_2d\r", "1 lang\r", "0 tool_change\r", "5. 0. AC\r",
                                        "0 PU\r", "10. 0. AC\r"}));
  EXPECT_EQ(t.Step(left), 0);
  EXPECT_EQ(TextLines(t.Take()), (Lines{"0 PD\r", "10. 10. AC\r", "0 PU\r"}));
}

}  // namespace
}  // namespace test_hpgljob
