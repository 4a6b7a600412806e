// The work file: each action as its fixture, read back, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "nestio/nestwork.h"
#include "nestio/tests/nestiotest.h"

namespace test_nestwork {

using nestiotest::ReadFile;

TEST(NestWorkFile, EachActionMatchesItsFixture) {
  const struct { NestAction action; const char* fixture; } cases[] = {
      {NestAction::Draft, "data/nest_draft.wrk"},
      {NestAction::Complete, "data/nest_complete.wrk"},
      {NestAction::FitTable, "data/nest_fittable.wrk"},
  };
  for (const auto& c : cases) {
    NestWork w;
    w.action = c.action;
    w.minutes = 1;
    w.length = 400.0;
    // The folder ends with a separator because the file names are appended to it directly; its
    // space shows that quoted paths keep blanks.
    w.tempDir = "/tmp/qm run/";
    std::string text;
    ASSERT_TRUE(FormatNestWorkFile(w, text));
    EXPECT_EQ(text, ReadFile(c.fixture)) << c.fixture;

    NestWork back;
    std::string err;
    ASSERT_TRUE(ParseNestWorkFile(text, back, err)) << err;
    EXPECT_EQ(back.action, c.action);
    EXPECT_EQ(back.markerPath, "/tmp/qm run/autonest.dxf");
    EXPECT_EQ(back.logPath, "/tmp/qm run/log.100");
    EXPECT_EQ(back.sessionDir, "/tmp/qm run/");
    // A draft line carries no time, and the parser sets its minutes to 0, not to the 1 given
    // above.
    if (c.action != NestAction::Draft) {
      EXPECT_EQ(back.minutes, 1);
    }
    if (c.action == NestAction::FitTable) {
      EXPECT_DOUBLE_EQ(back.length, 400.0);
    }
  }
  // Without a folder the two directory lines are left out.
  NestWork w;
  std::string text;
  ASSERT_TRUE(FormatNestWorkFile(w, text));
  EXPECT_EQ(text.find("DIRECTORY"), std::string::npos);
  // A path that cannot stand between double quotes is refused.
  w.tempDir = "/tmp/a\"b/";
  EXPECT_FALSE(FormatNestWorkFile(w, text));
}

TEST(NestWorkFile, LengthIsPlainWithSixSignificantDigits) {
  // The digits before the point are taken from six to get the decimals: 123.4567 leaves 3, giving
  // 123.457. 1234567 leaves none but keeps all seven digits, and 99.99999 is rounded at 4 decimals
  // to 100.0000, whose zeros and point are then cut.
  const struct { double v; const char* text; } cases[] = {
      {400.0, "400"}, {123.4567, "123.457"}, {0.5, "0.5"}, {1234567.0, "1234567"}, {99.99999, "100"}, {0.0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(NestFormatLength(c.v), c.text) << c.v;
}

TEST(NestWorkFile, IncompleteOrUnknownActionsAreRefused) {
  // The cases are edits of this fixture, so it must hold every pattern; replace throws when find
  // comes back with npos.
  const std::string good = ReadFile("data/nest_complete.wrk");
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The writer clamps minutes to 0..999, while the parser refuses 5000. An unknown word is refused
  // only where an action is expected; elsewhere it is skipped.
  const std::string cases[] = {
      replace("NESTING-WORK-FILE", "WORK"),
      replace("END_WORK_FILE", ""),
      replace("TIME= 1", "TIME= x"),
      replace("TIME= 1", "TIME= 5000"),
      replace("NEST_COMPLETE ", "FORMAT_DISK "),
      replace("\"/tmp/qm run/autonest.dxf\"", "/tmp/x"),
  };
  for (const std::string& text : cases) {
    NestWork w;
    std::string err;
    EXPECT_FALSE(ParseNestWorkFile(text, w, err)) << text;
  }
}

}  // namespace test_nestwork
