// The control record shared with the engine: its bytes, its file, its lock and its
// counter.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "nestio/nestctrl.h"
#include "nestio/tests/nestiotest.h"

namespace test_nestctrl {

using nestiotest::DeadPid;
using nestiotest::TempDir;

TEST(NestCtrlRecord, FieldsSitAtTheirOffsets) {
  NstCtrlRecord rec;
  rec.pid = 0x01020304;
  rec.enginePid = 7;
  rec.progress = 55;
  rec.command = kNstCommandAbort;
  rec.status = kNstWontFit;
  rec.SetText(0, "first");
  rec.SetText(1, std::string(300, 'x'));
  rec.SetText(2, "third");
  rec.counter = -2;
  rec.engine[955] = 0xAB;
  unsigned char b[kNstCtrlRecordSize];
  rec.ToBytes(b);
  EXPECT_EQ(sizeof b, 1752u);
  EXPECT_EQ(b[0], 0x04);
  EXPECT_EQ(b[3], 0x01);
  EXPECT_EQ(b[4], 7);
  EXPECT_EQ(b[12], 55);
  EXPECT_EQ(b[16], 1);
  EXPECT_EQ(b[20], 28);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 24)), "first");
  EXPECT_EQ(b[280 + 254], 'x');
  EXPECT_EQ(b[280 + 255], 0);  // a long text keeps its terminator
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 536)), "third");
  EXPECT_EQ(b[792], 0xFE);
  EXPECT_EQ(b[795], 0xFF);
  EXPECT_EQ(b[1751], 0xAB);
  NstCtrlRecord back;
  back.FromBytes(b);
  EXPECT_EQ(back.pid, rec.pid);
  EXPECT_EQ(back.counter, -2);
  EXPECT_EQ(back.Text(1), std::string(255, 'x'));
}

TEST(NestCtrlRecord, StatusTexts) {
  EXPECT_EQ(NstStatusText(0), "Task terminated successfully.");
  EXPECT_EQ(NstStatusText(19), "Stopped by user!");
  EXPECT_EQ(NstStatusText(28), "Copies won't fit on table!");
  EXPECT_EQ(NstStatusText(23), "  ");
  EXPECT_EQ(NstStatusText(99), "Unknown nesting status 99.");
}

TEST(NestCtrlFile, PathJoinsWithTheFoldersOwnSeparator) {
  const struct { const char* folder; const char* path; } cases[] = {
      {"/opt/q/", "/opt/q/nst_ctrl.tmp"},
      {"/opt/q", "/opt/q/nst_ctrl.tmp"},
      {"C:\\Q\\bin", "C:\\Q\\bin\\nst_ctrl.tmp"},
      {"C:\\Q\\", "C:\\Q\\nst_ctrl.tmp"},
      {"q", "q/nst_ctrl.tmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(NstCtrlPath(c.folder), c.path);
}

TEST(NestCtrlFile, CreateRefusesALiveOwnerAndTakesOverADeadOne) {
  TempDir dir;
  NstCtrlChannel first;
  ASSERT_TRUE(NstCtrlCreate(first, dir.path()));
  EXPECT_EQ(first.path, dir.file(kNstCtrlFileName));
  struct stat st;
  ASSERT_EQ(stat(first.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1752);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Owned by this (live) process: a second nesting may not take it.
  NstCtrlChannel second;
  EXPECT_FALSE(NstCtrlCreate(second, dir.path()));
  EXPECT_EQ(second.lastError, NstCtrlChannel::kOwnedByLiveProcess);
  EXPECT_TRUE(second.path.empty());

  // Owned by another live process (our parent).
  NstCtrlRecord rec;
  ASSERT_EQ(NstCtrlRead(first, rec), 0);
  rec.pid = getppid();
  ASSERT_EQ(NstCtrlWrite(first, rec), 0);
  EXPECT_FALSE(NstCtrlCreate(second, dir.path()));

  // A crashed run's record is taken over, with the counter started afresh.
  rec.pid = DeadPid();
  rec.counter = 40;
  ASSERT_EQ(NstCtrlWrite(first, rec), 0);
  ASSERT_TRUE(NstCtrlCreate(second, dir.path()));
  EXPECT_EQ(second.counter, 0);
  ASSERT_EQ(NstCtrlRead(second, rec), 0);
  EXPECT_EQ(rec.pid, getpid());
  EXPECT_EQ(rec.status, 0);
  EXPECT_EQ(rec.counter, 0);
  EXPECT_EQ(NstCtrlChanged(second), 0);  // nothing from an engine yet

  NstCtrlRemove(second);
  EXPECT_TRUE(second.path.empty());
  EXPECT_NE(stat(dir.file(kNstCtrlFileName).c_str(), &st), 0);

  // An empty or relative folder is refused.
  for (const char* folder : {"", "relative/dir"}) {
    NstCtrlChannel ch;
    EXPECT_FALSE(NstCtrlCreate(ch, folder));
    EXPECT_EQ(ch.lastError, NstCtrlChannel::kOpenFailed);
  }
}

TEST(NestCtrlFile, TheProgramSeesEachEngineWriteOnce) {
  TempDir dir;
  NstCtrlChannel program;
  ASSERT_TRUE(NstCtrlCreate(program, dir.path()));
  NstCtrlChannel engine;
  ASSERT_TRUE(NstCtrlAttach(engine, program.path));

  ASSERT_EQ(NstCtrlUpdate(engine, [](NstCtrlRecord& r) {
              r.status = kNstRunning;
              r.progress = 10;
            }), 0);
  EXPECT_EQ(NstCtrlChanged(program), 1);
  NstCtrlRecord rec;
  ASSERT_EQ(NstCtrlRead(program, rec), 0);
  EXPECT_EQ(rec.counter, 1);
  EXPECT_EQ(rec.progress, 10);
  EXPECT_EQ(NstCtrlChanged(program), 0);

  // The program's own write does not count as news for the program, but does for the
  // engine; the engine's fields survive the command.
  ASSERT_EQ(NstCtrlSetCommand(program, kNstCommandAbort), 0);
  EXPECT_EQ(NstCtrlChanged(program), 0);
  EXPECT_EQ(NstCtrlChanged(engine), 1);
  ASSERT_EQ(NstCtrlRead(engine, rec), 0);
  EXPECT_EQ(rec.command, kNstCommandAbort);
  EXPECT_EQ(rec.status, kNstRunning);
  EXPECT_EQ(rec.progress, 10);
  EXPECT_EQ(rec.counter, 2);
}

TEST(NestCtrlFile, AHeldLockFailsAtOnceAndIsRetriedLater) {
  TempDir dir;
  NstCtrlChannel program;
  ASSERT_TRUE(NstCtrlCreate(program, dir.path()));
  NstCtrlChannel engine;
  ASSERT_TRUE(NstCtrlAttach(engine, program.path));
  int changed = 99;
  NstCtrlUpdate(engine, [&](NstCtrlRecord& r) {
    r.status = kNstDone;
    // The program's tick while the engine holds the lock: no wait, a lock failure.
    changed = NstCtrlChanged(program);
  });
  EXPECT_EQ(changed, -1);
  EXPECT_EQ(program.lastError, NstCtrlChannel::kLockFailed);
  EXPECT_EQ(NstCtrlChanged(program), 1);  // the next tick
}

TEST(NestCtrlFile, ShortRecordsAndMissingFilesFail) {
  TempDir dir;
  NstCtrlChannel ch;
  ch.path = dir.file("short.tmp");
  {
    std::ofstream(ch.path) << "short";
  }
  NstCtrlRecord rec;
  EXPECT_EQ(NstCtrlRead(ch, rec), -1);
  EXPECT_EQ(ch.lastError, NstCtrlChannel::kShortRead);
  EXPECT_EQ(NstCtrlChanged(ch), -1);
  NstCtrlChannel missing;
  EXPECT_FALSE(NstCtrlAttach(missing, dir.file("none.tmp")));
  EXPECT_EQ(missing.lastError, NstCtrlChannel::kOpenFailed);
  // A short record left by a crash is taken over.
  std::rename(ch.path.c_str(), dir.file(kNstCtrlFileName).c_str());
  EXPECT_TRUE(NstCtrlCreate(ch, dir.path()));
}

}  // namespace test_nestctrl
