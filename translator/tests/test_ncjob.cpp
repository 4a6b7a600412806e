#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translator/tests/tarvex_test_host.h"

namespace {

// Runs a whole job through the interface in one step.
std::vector<std::string> Translate(const std::string& job, const char* options = nullptr, int* status = nullptr) {
  TestHost h;
  TarvexContext* ctx = TarvexStart(1, &h.host, nullptr, 1, options, 3);
  EXPECT_NE(ctx, nullptr);
  std::string buf = job;
  int n = static_cast<int>(buf.size());
  int st = TarvexStep(ctx, buf.data(), &n);
  EXPECT_EQ(n, static_cast<int>(buf.size()));
  if (status) *status = st;
  TarvexEnd(ctx);
  return h.lines;
}

TEST(NcJob, SmallJobGivesTheControllersLines) {
  int status = -1;
  auto lines = Translate("G90\rM90\rG0 X1 Y1\rG1 F10\rG1 X2 Y1\rG2 X3 Y2 I0 J1\rG1 X3 Y0\rM2\r", nullptr, &status);
  const std::vector<std::string> want = {"<start>", "start_plot CYCLE_START\r", "2 lang\r", "SSM\r", "1. 1. AC\r",
                                         "SMM\r", "10. FM\r", "2. 1. AC\r", "2. 2. 1. 270. 0. R\r", "3. 0. AC\r",
                                         "end_plot\r", "<end>"};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(status, 0);
}

}  // namespace
