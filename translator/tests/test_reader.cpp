// What every job reader shares: the option string, the settings file, the line fetch,
// the M-code and compensation tables, and numbers read in the C locale.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "translator/profilefile.h"
#include "translator/tests/tarvex_test_host.h"

namespace test_reader {
namespace {

using Lines = std::vector<std::string>;

// Draws one line from the pen's start to (1, 0) and returns the first text emitted, or an empty
// string if there is none. That text tells whether the options took effect: a rotation of 90
// degrees turns the end into "0. 1. AC", while ignored options leave "1. 0. AC". A context must
// exist in either case.
std::string LineToOneZero(const char* options) {
  Translator t(options);
  EXPECT_NE(t.ctx, nullptr);
  t.em().Line(1, 0, 0, nullptr);
  auto lines = t.Take();
  return lines.empty() ? std::string() : lines[0];
}

// The string is taken whole or not at all: in the case with no value, the well-formed ROT_ANG
// before the bad entry has no effect either.
TEST(Options, AppliedOnlyWhenEndedAndWellFormed) {
  EXPECT_EQ(LineToOneZero("ROT_ANG 90\rPREC_OUT 2\r\x04"), "0. 1. AC\r");
  EXPECT_EQ(LineToOneZero("ROT_ANG 90\rPREC_OUT 2\r"), "1. 0. AC\r");           // no end mark
  EXPECT_EQ(LineToOneZero("ROT_ANG 90\rROT_ANG 90\r\x04"), "1. 0. AC\r");       // a name twice
  EXPECT_EQ(LineToOneZero("ROT_ANG 90\rPREC_OUT\r\x04"), "1. 0. AC\r");         // no value
  EXPECT_EQ(LineToOneZero("ROT_ANG\t90\r\x04"), "1. 0. AC\r");                  // not a blank
  EXPECT_EQ(LineToOneZero("\x01\x02ROT_ANG 90\x07\r\x04"), "0. 1. AC\r");       // controls dropped
  // A newline ends an entry as a return does, and text after the end mark does not spoil the
  // entries before it.
  EXPECT_EQ(LineToOneZero("ROT_ANG 90\n\x04garbage"), "0. 1. AC\r");
  EXPECT_EQ(LineToOneZero((std::string(5000, ' ') + "ROT_ANG 90\r\x04").c_str()), "1. 0. AC\r");
}

// Precision 3 is what a context has without the option, so a 3 here means the value was refused.
// 2.9 is cut to 2, blanks around a number are allowed, and trailing letters or a value out of
// range refuse it. Zero is a real value, which tells it apart from "abc".
TEST(Options, NumericValues) {
  const struct {
    const char* options;
    int precision;
  } cases[] = {
      {"PREC_OUT 2.9\r\x04", 2}, {"PREC_OUT 2x\r\x04", 3},  {"PREC_OUT  4 \r\x04", 4},
      {"PREC_OUT 99\r\x04", 3},  {"PREC_OUT -3\r\x04", 3},  {"PREC_OUT 1e400\r\x04", 3},
      {"PREC_OUT 0\r\x04", 0},   {"PREC_OUT abc\r\x04", 3},
  };
  for (const auto& c : cases) {
    Translator t(c.options);
    EXPECT_EQ(t.em().precision, c.precision) << c.options;
  }
}

TEST(Options, ChainedBlocksAndToolCompensation) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "TOOLC_" + std::to_string(i) + " " + std::to_string(i) + ".5\r";
  text += "ROT_XORG 3\r\x04";
  Translator t(text.c_str());
  for (int i = 1; i <= 12; ++i) EXPECT_DOUBLE_EQ(t.reader().GetToolComp(i), i + 0.5) << i;
  EXPECT_EQ(t.em().pivotX, 3);
  // The number in the name picks the tool, not the entry's position, and a tool without an entry
  // reads as 0.
  Translator u("TOOLC_3 0.125\rTOOLC_12 0.25\r\x04");
  EXPECT_DOUBLE_EQ(u.reader().GetToolComp(3), 0.125);
  EXPECT_DOUBLE_EQ(u.reader().GetToolComp(12), 0.25);
  EXPECT_DOUBLE_EQ(u.reader().GetToolComp(4), 0.0);
}

TEST(Options, ToolTableGrowsPastItsFirstTen) {
  Translator t;
  for (int i = 0; i < 11; ++i) t.reader().SetToolComp(100 + i, i * 0.1);
  // Setting tool 105 again replaces its value in place, so the table still holds 11 entries.
  t.reader().SetToolComp(105, 9);
  for (int i = 0; i < 11; ++i) EXPECT_DOUBLE_EQ(t.reader().GetToolComp(100 + i), i == 5 ? 9 : i * 0.1);
  EXPECT_EQ(t.reader().toolComp.size(), 11u);
}

TEST(FetchLine, LongLinesAreCutAndSkipped) {
  Translator t;
  JobReader& r = t.reader();
  const std::string text = std::string(200, 'a') + "\rG1\r";
  // The reader works on raw pointers into the text, so the string must outlive the fetches.
  r.stepStart = r.cursor = text.data();
  r.stepEnd = text.data() + text.size();
  char dest[126];
  EXPECT_EQ(r.FetchLine(dest, 126), 124);
  // 124 characters, the return and the closing null fill the 126 bytes exactly. The other 76
  // characters are dropped and the cursor lands behind the line's return, at 201, so the next
  // fetch starts on G1.
  EXPECT_EQ(std::string(dest), std::string(124, 'a') + "\r");
  EXPECT_EQ(r.cursor, text.data() + 201);
  EXPECT_EQ(r.FetchLine(dest, 126), 3);
  EXPECT_STREQ(dest, "G1\r");
  // Counting starts at 1 and the cut line counts once, so two fetches give 3.
  EXPECT_EQ(r.lineNumber, 3);
  const std::string open = "G1 X";
  r.cursor = open.data();
  r.stepEnd = open.data() + open.size();
  // Without a line end nothing is consumed: the cursor stays, and the same text can be offered
  // again once more data follows.
  EXPECT_EQ(r.FetchLine(dest, 126), -9);
  EXPECT_EQ(r.cursor, open.data());
}

TEST(Settings, ProfileReadsLikeThePlatformsProfileFunctions) {
  ProfileFile p;
  const std::string text =
      "; comment\r\n[cnc]\r\nMCODECOUNT = 2\r\nmcode00=08-011\r\nMCode01=\"12 5 1\"\r\n"
      "Name= first \r\nName=second\r\n[Cnc]\r\nControl=1\r\n[JobEstimating]\nVMax=20.5\nAccel=oops\n";
  p.Parse(text.data(), text.size());
  EXPECT_EQ(p.GetInt("Cnc", "MCodeCount", 0), 2);
  EXPECT_EQ(p.GetString("CNC", "mcode00", ""), "08-011");
  EXPECT_EQ(p.GetString("Cnc", "MCode01", ""), "12 5 1");
  // Of two equal names in a section the first holds, with the blanks around its value removed.
  EXPECT_EQ(p.GetString("Cnc", "Name", ""), "first");
  EXPECT_EQ(p.GetString("Cnc", "MCode00", "", 3), "08-");
  EXPECT_EQ(p.GetInt("Cnc", "Control", 7), 7);  // a repeated section: the first one holds
  EXPECT_EQ(p.GetNumber("JobEstimating", "VMax", "10."), 20.5);
  // The default, given as text, serves only for a missing name; a value that is present but
  // unreadable gives 0, not 12.
  EXPECT_EQ(p.GetNumber("JobEstimating", "Accel", "12."), 0.0);
  EXPECT_EQ(p.GetNumber("JobEstimating", "VMin", ".3"), 0.3);
  EXPECT_EQ(p.GetInt("Cnc", "Missing", -5), -5);
}

TEST(Settings, TheNcSectionsSetTheReader) {
  TempFile ini("settings.ini",
               "[Cnc]\nMCodeCount=1\nMCode00=08-011\nControl=1\nMultiQ=1\nInchesPerSecond=1\n"
               "DefaultCutSpeed=-4\nToolCompValCount=2\nToolCompVal00=01\nToolCompVal01=030.25\n"
               "ToolCompVal02=040.5\nToolCompVal03=050.75\n[JobEstimating]\nSpindleDelay=1000.\n"
               "[Hpgl]\nHpglSendAllPenDdown=1\n");
  Translator t(nullptr, 3, ini.c_str());
  NcJobReader& r = t.reader();
  ASSERT_EQ(r.mcodes.size(), 1u);
  // "08-011" splits into M code 8, port -1 and a final 1 for pen down.
  EXPECT_EQ(r.mcodes[0].m, 8);
  EXPECT_EQ(r.mcodes[0].port, -1);
  EXPECT_TRUE(r.mcodes[0].down);
  EXPECT_EQ(r.incremental, 1);
  EXPECT_EQ(r.absoluteCentres, 1);
  EXPECT_TRUE(r.FeedPerSecond());
  // The negative speed in the file is not kept; the reader ends up with 1.
  EXPECT_EQ(r.defaultCutSpeed, 1.0f);
  // "030.25" is a two-digit tool number, 03, followed by its value, 0.25.
  EXPECT_DOUBLE_EQ(r.GetToolComp(3), 0.25);
  EXPECT_DOUBLE_EQ(r.GetToolComp(4), 0.5);
  EXPECT_DOUBLE_EQ(r.GetToolComp(5), 0.0);  // two entries were asked for
  EXPECT_EQ(t.em().repeatPenDown, 1);
  EXPECT_DOUBLE_EQ(t.em().ToolCounter(0, 1), 2.0);  // twice the spindle delay
  // With an option string the settings' compensation values are not read.
  Translator u("PREC_OUT 3\r\x04", 3, ini.c_str());
  EXPECT_DOUBLE_EQ(u.reader().GetToolComp(3), 0.0);
}

TEST(Settings, OnlyAPlainFileIsRead) {
  TempFile dir("folder");
  std::filesystem::create_directories(dir.path);
  // Opening a pipe for reading normally blocks until a writer comes, so a failure here shows as a
  // test that hangs.
  const std::string fifo = (dir.path / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Translator t(nullptr, 3, fifo.c_str());  // would wait for a writer for ever
  ASSERT_NE(t.ctx, nullptr);
  Translator u(nullptr, 3, dir.c_str());
  ASSERT_NE(u.ctx, nullptr);
  EXPECT_EQ(u.reader().mcodes.size(), 0u);
}

// The count claims two billion entries and the file has none, so the reader must not size its
// table by the count alone.
TEST(Settings, AHugeMCodeCountIsBounded) {
  TempFile ini("count.ini", "[Cnc]\nMCodeCount=2000000000\n");
  Translator t(nullptr, 3, ini.c_str());
  EXPECT_LE(t.reader().mcodes.size(), 1000u);
  EXPECT_EQ(t.reader().FindMCode(8), nullptr);
}

// The last column is how many characters were read, 0 when there is no number. An exponent without
// digits is left unread, so "1.e" uses 2. Overflow gives infinity and underflow 0, with the whole
// text used. "0x10" stops at the x, where strtod would read hexadecimal.
TEST(Numbers, DecimalsAreReadInTheCLocale) {
  const struct {
    const char* text;
    double value;
    int used;
  } cases[] = {
      {"1.5", 1.5, 3},    {"-2", -2, 2},      {".5X", 0.5, 2},   {"+4", 4, 2},      {"1e3", 1000, 3},
      {"1.e", 1, 2},      {"abc", 0, 0},      {"-", 0, 0},       {" 7", 7, 2},      {"1,5", 1, 1},
      {"1e999", HUGE_VAL, 5}, {"-1e999", -HUGE_VAL, 6}, {"1e-999", 0, 6}, {"0x10", 0, 1},
  };
  for (const auto& c : cases) {
    const char* end = nullptr;
    const char* b = c.text;
    EXPECT_EQ(ReadDecimal(b, b + std::strlen(b), &end), c.value) << c.text;
    EXPECT_EQ(end - b, c.used) << c.text;
  }
  const char* big = "99999999999999";
  EXPECT_EQ(ReadInteger(big, big + 14, nullptr), 2147483647);
  const char* neg = "-99999999999999";
  // The lowest int is written as a difference because 2147483648 itself does not fit an int.
  EXPECT_EQ(ReadInteger(neg, neg + 15, nullptr), -2147483647 - 1);
}

// Every decimal form, short or long, reads as the C library's strtod reads it.
TEST(Numbers, DecimalsMatchStrtod) {
  std::mt19937 rng(77);
  // The form die sets the odds: a sign and an exponent one time in six each, a point four times in
  // six. Counts may be 0, so empty text, a lone "-" and a lone "." also occur.
  std::uniform_int_distribution<int> digit(0, 9), count(0, 20), exponent(-330, 330), form(0, 5);
  for (int i = 0; i < 50000; ++i) {
    std::string t;
    if (form(rng) == 0) t += '-';
    for (int k = count(rng); k > 0; --k) t += static_cast<char>('0' + digit(rng));
    if (form(rng) < 4) {
      t += '.';
      for (int k = count(rng); k > 0; --k) t += static_cast<char>('0' + digit(rng));
    }
    // Dividing by 1 to 6 favours smaller exponents, yet the range still reaches past a double's
    // limits at both ends.
    if (form(rng) == 0) t += "e" + std::to_string(exponent(rng) / (form(rng) + 1));
    const char* end = nullptr;
    const double ours = ReadDecimal(t.c_str(), t.c_str() + t.size(), &end);
    char* theirs = nullptr;
    const double want = std::strtod(t.c_str(), &theirs);
    ASSERT_EQ(end - t.c_str(), theirs - t.c_str()) << t;
    if (theirs != t.c_str()) {
      // Equality is exact, with no tolerance, so the last bit must be rounded as strtod rounds it.
      ASSERT_EQ(ours, want) << t;
    }
  }
}

TEST(Errors, CountedBelowTheThreshold) {
  Translator t;
  JobReader& r = t.reader();
  TarvexBreakSet(t.ctx, BreakRecord::kError, 3);
  r.CountError(19);
  EXPECT_EQ(r.errorCount, 1);
  EXPECT_EQ(r.firstErrorLine, 1);
  EXPECT_EQ(t.br().result, BreakRecord::kError);
  // Once item 32 is set to 50, the same error 19 no longer adds to the count.
  EXPECT_EQ(TarvexGetSetInfo(t.ctx, 32, 50), 50);
  r.CountError(19);
  EXPECT_EQ(r.errorCount, 1);
}

}  // namespace

}  // namespace test_reader
