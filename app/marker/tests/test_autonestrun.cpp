// One automatic nesting run: the files in a folder of its own, the engine started from
// an argument vector, its progress, its end (done, failed, gone, silent, stopped) and
// the cleaning up. Real runs use the engine built beside the tests; stand-in engines
// are small scripts, and the test itself plays the engine's side of the record.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/marker/autonestrun.h"
#include "app/marker/tests/markerfixture.h"
#include "nestio/nestsession.h"

namespace test_autonestrun {

using namespace markertest;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using Phase = CAutoNestRun::Phase;

// A file that cannot be opened reads as an empty text, so a missing file fails the comparison in
// the test instead of throwing.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Measured on the steady clock, so a change of the system time during a test cannot upset the time
// limits.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class NestRun : public MarkerTest {
 protected:
  void SetUp() override {
    MarkerTest::SetUp();
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/qm-nestrun-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    fs::create_directories(dir_ / "temp");
    // The blank in the folder name is deliberate: a path that was split at blanks on its way to
    // the engine would show up in the argument test.
    fs::create_directories(dir_ / "inst dir");
    options_.width = 60;
    options_.gap = 0.25;
    options_.edgeSpacing = 0.5;
    options_.workingLength = 144;
    options_.mainDir = (dir_ / "inst dir").string() + "/";
    options_.tempRoot = (dir_ / "temp").string();
    options_.enginePath = DefaultNestEnginePath();
    options_.threads = 2;
    options_.action = NestAction::Draft;
  }
  void TearDown() override {
    MarkerTest::TearDown();
    std::error_code ec;
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // turn a passed test into a failed one.
    fs::remove_all(dir_, ec);
  }
  // Adds a selected pattern with a demand. Selection is what brings a pattern into the run.
  // Constraint 2 allows quarter turns, and 0 any angle.
  EPattern* Wanted(double w, double h, int copies, int constraint = 2) {
    EPattern* p = Add(RectPattern(w, h));
    p->SetCopiesRequired(copies);
    p->SetQuotaMultiplier(1);
    p->SetRotConstraint(constraint);
    p->SetSelected(true);
    return p;
  }
  // A stand-in engine: a script run directly (no shell starts it).
  std::string Script(const char* name, const std::string& body) {
    const fs::path p = dir_ / name;
    // The stream is a temporary and closes at the end of this statement. The script is therefore
    // complete, and no longer open for writing, before it is made executable and started.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  // Entries left in the temporary folder.
  int LeftInTemp() const {
    // Counts the direct entries only, which is enough: a run's folder is one entry, so 0 means
    // that the folder itself is gone.
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_ / "temp")) ++n;
    return n;
  }
  // Polls as the dialog's timer would, every period, until the run is over.
  CAutoNestRun::Report RunOut(CAutoNestRun& run, int periodMs = 50, double limitSeconds = 60) {
    // When the limit passes, the last report is returned with the phase still Running. A hanging
    // run then fails the caller's check of the phase instead of blocking the test program.
    const auto start = Clock::now();
    while (run.IsRunning() && Seconds(start) < limitSeconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
      run.Poll();
    }
    return run.LastReport();
  }
  bool Begin(CAutoNestRun& run) {
    // Reports the refusal's message here and leaves stopping to the caller's ASSERT_TRUE, because
    // a fatal assertion cannot be used in a function that returns a value.
    std::string message;
    const bool ok = run.Begin(patterns_, options_, message);
    EXPECT_TRUE(ok) << message;
    return ok;
  }

  fs::path dir_;
  AutoNestOptions options_;
};

TEST_F(NestRun, ADraftOfTheEngineComesBackWithEveryCopyAndLeavesNothingBehind) {
  Wanted(10, 6, 3);
  Wanted(4, 20, 2, 0);
  Add(RectPattern(3, 3))->SetCopiesRequired(5);  // not selected: not nested
  CAutoNestRun run;
  ASSERT_TRUE(Begin(run));
  // Copied now because the path is still needed after the run has ended.
  const std::string folder = run.Folder();
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the run's folder is private";
  // Searching backwards from position 0 can match at the start only, so this tests that the folder
  // lies under the temporary root.
  EXPECT_EQ(folder.rfind((dir_ / "temp").string(), 0), 0u);
  EXPECT_TRUE(fs::exists(folder + "autonest.dxf"));
  EXPECT_TRUE(fs::exists(folder + "autonest.wrk"));
  EXPECT_NE(ReadText(folder + "autonest.wrk").find("IMPORT DXF \"" + folder + "autonest.dxf\""), std::string::npos);

  const CAutoNestRun::Report r = RunOut(run);
  ASSERT_EQ(r.phase, Phase::Done) << r.text;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.progress, 100);
  EXPECT_EQ(r.text, "Task terminated successfully.");
  // 3 + 2 copies of the two selected patterns; the five of the unselected one must not appear.
  ASSERT_EQ(run.Pieces().size(), 5u);
  int first = 0;
  // Pieces carry the pattern's number counted from 0, so the first pattern, which wants three
  // copies, has number 0.
  for (const NestSessionPiece& p : run.Pieces()) first += p.number == 0;
  EXPECT_EQ(first, 3);
  EXPECT_FALSE(fs::exists(folder + "nst_ctrl.tmp")) << "the record goes when the run ends";
  const pid_t engine = run.EnginePid();
  EXPECT_EQ(engine, -1) << "the engine was waited for";
  // The end of the run removed the record but not the folder, whose files may still be wanted.
  // Cleanup takes the folder away.
  run.Cleanup();
  EXPECT_EQ(LeftInTemp(), 0);
}

TEST_F(NestRun, RefusalsLeaveNothingBehind) {
  Wanted(10, 6, 1);
  // A valid script without its execute bit, to tell a file that exists from one that can be
  // started.
  const std::string noExec = Script("plain", "exit 0");
  fs::permissions(noExec, fs::perms::owner_read | fs::perms::owner_write);
  struct Case {
    const char* what;
    std::string mainDir, engine;
    // Null marks the two folder cases, whose message is checked for the words "full path" instead
    // of being compared as a whole.
    const char* text;
  } cases[] = {
      {"relative installation folder", "inst", options_.enginePath, nullptr},
      {"empty installation folder", "", options_.enginePath, nullptr},
      {"relative engine", options_.mainDir, "tessrun", "Failed to start TESSALY!"},
      {"missing engine", options_.mainDir, (dir_ / "none").string(), "Failed to start TESSALY!"},
      {"a folder as engine", options_.mainDir, dir_.string(), "Failed to start TESSALY!"},
      {"engine not executable", options_.mainDir, noExec, "Failed to start TESSALY!"},
  };
  for (const Case& c : cases) {
    // Each case starts from the good options and spoils one value, so a refusal can be traced to
    // that value.
    AutoNestOptions o = options_;
    o.mainDir = c.mainDir;
    o.enginePath = c.engine;
    CAutoNestRun run;
    std::string message;
    EXPECT_FALSE(run.Begin(patterns_, o, message)) << c.what;
    if (c.text) EXPECT_EQ(message, c.text) << c.what;
    else EXPECT_NE(message.find("full path"), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(run.GetPhase(), Phase::Failed) << c.what;
    // Both the run's idea of its folder and the disk are checked, since a refusal that comes after
    // the folder was made has to undo that step too.
    EXPECT_TRUE(run.Folder().empty()) << c.what;
    EXPECT_EQ(LeftInTemp(), 0) << c.what;
  }
}

TEST_F(NestRun, TheEngineGetsItsArgumentsAsTheyAreAndRunsInTheRunsFolder) {
  Wanted(10, 6, 1);
  const std::string seen = (dir_ / "seen.txt").string();
  // The script learns where to write from the environment, which the engine inherits. Passing the
  // path as an argument would change the very list under test.
  setenv("QM_SEEN", seen.c_str(), 1);
  // printf repeats its format for each argument and so puts each on a line of its own. An argument
  // broken at a blank would give two lines.
  options_.enginePath = Script("engine with blank", "printf '%s\\n' \"$PWD\" \"$@\" > \"$QM_SEEN\"");
  options_.seed = 7;
  options_.engineOptions = {"--seconds", "5"};
  CAutoNestRun run;
  ASSERT_TRUE(Begin(run));
  const std::string folder = run.Folder();
  // It exits without a word: that is no success, whatever the record's status 0 says.
  const CAutoNestRun::Report r = RunOut(run);
  unsetenv("QM_SEEN");
  EXPECT_EQ(r.phase, Phase::Failed);
  EXPECT_EQ(r.text, "Failed to start TESSALY!");
  EXPECT_TRUE(run.Pieces().empty());
  // The folder's name ends in a slash and the shell's PWD does not, hence the shortened first
  // line. Then come threads, seed, the extra options, the installation folder, the work file and
  // the record, in that order.
  const std::string expected = folder.substr(0, folder.size() - 1) + "\n--threads\n2\n--seed\n7\n--seconds\n5\n" + options_.mainDir + "\n" +
                               folder + "autonest.wrk\n" + folder + "nst_ctrl.tmp\n";
  EXPECT_EQ(ReadText(seen), expected) << "no '#' for blanks, no shell";
  run.Cleanup();
  EXPECT_EQ(LeftInTemp(), 0);
}

TEST_F(NestRun, ThreadsAndSeedComeFromTheProfile) {
  // hardware_concurrency may return 0 when the count is unknown, and the engine needs at least one
  // thread.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Thread counts below 1 fall back to the number of cores, and 5000 is held to 1024. A seed must
  // be a whole unsigned 64-bit number: 18446744073709551615 is the largest and is taken, one more
  // gives no seed instead of wrapping to 0, and "7x" is refused, not read as 7.
  const struct { const char* threads; const char* seed; int wantThreads; std::optional<std::uint64_t> wantSeed; } cases[] = {
      {nullptr, nullptr, static_cast<int>(cores), std::nullopt},
      {"3", "42", 3, 42},
      {"0", "", static_cast<int>(cores), std::nullopt},
      {"-2", "-1", static_cast<int>(cores), std::nullopt},
      {"5000", "18446744073709551615", 1024, 18446744073709551615ull},
      {"1", "18446744073709551616", 1, std::nullopt},
      {"2", "7x", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    // Fresh settings for each case, so that a value written by the case before cannot stand in for
    // one that should be absent.
    SetProfile(std::make_shared<MemorySettings>());
    if (c.threads) WriteProfileString("Nesting", "engine threads", c.threads);
    if (c.seed) WriteProfileString("Nesting", "engine seed", c.seed);
    const AutoNestOptions o = AutoNestOptionsFromSettings();
    EXPECT_EQ(o.threads, c.wantThreads) << (c.threads ? c.threads : "none");
    EXPECT_EQ(o.seed, c.wantSeed) << (c.seed ? c.seed : "none");
  }
}

TEST_F(NestRun, AnEngineThatNeverAnswersIsEndedAfterTheStartTimeout) {
  Wanted(10, 6, 1);
  // exec replaces the shell with sleep, so the process the run knows is the sleeper itself and
  // ending it leaves no child behind.
  options_.enginePath = Script("silent", "exec sleep 30");
  options_.startTimeoutMs = 300;
  CAutoNestRun run;
  ASSERT_TRUE(Begin(run));
  // Taken while the engine runs, because EnginePid returns -1 once the run is over, and kill with
  // -1 addresses all processes instead of one.
  const pid_t pid = run.EnginePid();
  const auto start = Clock::now();
  const CAutoNestRun::Report r = RunOut(run);
  // Far below the script's 30 seconds, so it is the timeout of 300 ms that ended the run and not
  // the script's own exit.
  EXPECT_LT(Seconds(start), 2.0);
  EXPECT_EQ(r.phase, Phase::Failed);
  EXPECT_EQ(r.text, "Failed to start TESSALY!");
  // Signal 0 sends nothing and only asks whether the process exists. A process that was ended but
  // not waited for would still exist, so a failure here shows that both were done.
  EXPECT_NE(kill(pid, 0), 0) << "the silent engine was ended and waited for";
}

// The test plays the engine: a sleeping stand-in keeps the process alive while the
// test writes the record as the engine would.
class NestRunProtocol : public NestRun {
 protected:
  // The order matters: Begin creates the record in the run's folder, and the test can attach to it
  // as the engine only afterwards. The sleeper writes nothing, so the status changes only when a
  // test writes it.
  void SetUp() override {
    NestRun::SetUp();
    Wanted(10, 6, 2);
    options_.enginePath = Script("sleeper", "exec sleep 30");
    ASSERT_TRUE(Begin(run_));
    ASSERT_TRUE(NstCtrlAttach(engine_, run_.Folder() + "nst_ctrl.tmp"));
    engine_.lockWaitMs = 1000;
  }
  // Writes status and progress under the engine's role and leaves the command field alone, so an
  // abort sent by the run is not wiped out by a status update.
  void Write(int status, int progress) {
    ASSERT_EQ(NstCtrlUpdate(engine_,
                            [&](NstCtrlRecord& r) {
                              r.status = status;
                              r.progress = static_cast<std::int8_t>(progress);
                            }),
              0);
  }
  // A piece of pattern 0 with its box's top left corner at (x, y) inches from the
  // table's top left corner, as the engine writes it.
  static NestSessionPiece Piece(double x, double y, double rotation = 0) {
    // The scale is inches per session unit, so dividing turns inches into the file's units. Y
    // counts downwards from the table's top edge and stays positive here.
    NestSessionPiece p;
    p.rotation = rotation;
    p.offset[0] = point2d(x / kNestSessionScale, y / kNestSessionScale);
    return p;
  }
  CAutoNestRun run_;
  NstCtrlChannel engine_;
};

TEST_F(NestRunProtocol, ProgressThenSuccessWithTheSessionFile) {
  EXPECT_EQ(run_.Poll().phase, Phase::Running);
  EXPECT_EQ(run_.LastReport().status, -1) << "nothing heard from the engine yet";
  Write(kNstRunning, 40);
  CAutoNestRun::Report r = run_.Poll();
  EXPECT_EQ(r.phase, Phase::Running);
  EXPECT_EQ(r.progress, 40);
  EXPECT_EQ(r.text, "Auto nest in progress...");
  // The 10 x 6 copies an inch from the edges, the second turned and an inch further on.
  const NestSessionPiece a = Piece(1, 1), b = Piece(12, 1, 90000);
  // The session file has to be there before the status says done, because the poll that sees the
  // status reads the file at once.
  ASSERT_TRUE(WriteNestSession(run_.Folder() + "autonest.ses", {a, b}));
  Write(kNstDone, 100);
  const pid_t pid = run_.EnginePid();
  r = run_.Poll();
  ASSERT_EQ(r.phase, Phase::Done) << r.text;
  ASSERT_EQ(run_.Pieces().size(), 2u);
  EXPECT_EQ(run_.Pieces()[0].offset[0], a.offset[0]);
  EXPECT_EQ(run_.Pieces()[1].rotation, 90000);
  // The sleeper would go on for most of its 30 seconds, so its absence shows that the run ended it
  // after the success.
  EXPECT_NE(kill(pid, 0), 0) << "the engine does not outlive its run";
}

TEST_F(NestRunProtocol, ALayoutThatFailsTheCheckIsRefused) {
  // Against the two 10 x 6 copies of the marker input, on a 60-inch material with
  // 0.503 inch salvages and a 0.25 inch gap.
  const struct { std::vector<NestSessionPiece> pieces; const char* why; } cases[] = {
      {{Piece(1, 1), Piece(5, 3)}, "overlap"},
      {{Piece(1, 1), Piece(11.1, 1)}, "too close"},
      {{Piece(0.2, 1), Piece(12, 1)}, "outside the strip"},
      {{Piece(1, 1), Piece(12, 56)}, "outside the strip"},
      {{Piece(1, 1), Piece(12, 1, 45000)}, "forbidden angle"},
      {{Piece(1, 1)}, "placed 1 times"},
      {{Piece(1, 1), Piece(140, 1)}, "longer than the table"},
  };
  // The good piece covers x 1 to 11 and y 1 to 7. A second at (5, 3) lies over it; at 11.1 it
  // leaves 0.1 inch; at x 0.2 it is in the margin; at y 56 it reaches 62 on a 60 inch material; at
  // x 140 it reaches 150 on a table of 144. The 45 degree turn breaks the right angle constraint,
  // and a single piece misses one of the two copies.
  for (const auto& c : cases) {
    // A run of its own for each case, since a run that is over stays over. The fixture's run goes
    // on beside it in another folder.
    CAutoNestRun run;
    options_.enginePath = Script("sleeper", "exec sleep 30");
    ASSERT_TRUE(Begin(run));
    NstCtrlChannel engine;
    ASSERT_TRUE(NstCtrlAttach(engine, run.Folder() + "nst_ctrl.tmp"));
    ASSERT_TRUE(WriteNestSession(run.Folder() + "autonest.ses", c.pieces));
    ASSERT_EQ(NstCtrlUpdate(engine, [](NstCtrlRecord& r) { r.status = kNstDone; }), 0);
    // One poll is enough: the file and the final status are both in place before it.
    const CAutoNestRun::Report r = run.Poll();
    EXPECT_EQ(r.phase, Phase::Failed) << c.why;
    EXPECT_NE(r.text.find(c.why), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("nothing was placed"), std::string::npos) << r.text;
    EXPECT_TRUE(run.Pieces().empty());
  }
}

TEST_F(NestRunProtocol, SuccessWithoutASessionFileIsAFailure) {
  Write(kNstDone, 100);
  // The engine's word alone is not enough; without a layout to read the run counts as failed.
  const CAutoNestRun::Report r = run_.Poll();
  EXPECT_EQ(r.phase, Phase::Failed);
  EXPECT_EQ(r.text, "Failed retrieving nest.");
  EXPECT_TRUE(run_.Pieces().empty());
}

TEST_F(NestRunProtocol, AFailureOfTheEngineIsShownAndStays) {
  Write(kNstWontFit, 0);
  CAutoNestRun::Report r = run_.Poll();
  EXPECT_EQ(r.phase, Phase::Failed);
  EXPECT_EQ(r.text, "Copies won't fit on table!");
  // Once over, the run stays over.
  EXPECT_EQ(run_.Poll().phase, Phase::Failed);
}

TEST_F(NestRunProtocol, AbortIsSentAtOnceAndRepeatedUntilTheEngineStops) {
  Write(kNstRunning, 10);
  run_.Poll();
  run_.RequestAbort();
  EXPECT_EQ(run_.LastReport().text, "Sending Abort command...");
  // No poll comes between the request and this read, which shows that the request itself writes
  // the command.
  NstCtrlRecord rec;
  ASSERT_EQ(NstCtrlRead(engine_, rec), 0);
  EXPECT_EQ(rec.command, kNstCommandAbort);
  // The engine clears it (as a slow engine's later write might); the next tick sends it again.
  ASSERT_EQ(NstCtrlUpdate(engine_, [](NstCtrlRecord& r) { r.command = kNstCommandNone; }), 0);
  EXPECT_EQ(run_.Poll().phase, Phase::Running);
  ASSERT_EQ(NstCtrlRead(engine_, rec), 0);
  EXPECT_EQ(rec.command, kNstCommandAbort);
  // The phase stays Running until the engine confirms the stop. Only then does the run become
  // Aborted.
  Write(kNstStoppedByUser, 10);
  const CAutoNestRun::Report r = run_.Poll();
  EXPECT_EQ(r.phase, Phase::Aborted);
  EXPECT_EQ(r.text, "Stopped by user!");
}

TEST_F(NestRunProtocol, AnEngineThatIgnoresTheAbortIsEndedWithinASecond) {
  Write(kNstRunning, 10);
  const auto start = Clock::now();
  run_.RequestAbort();
  const CAutoNestRun::Report r = RunOut(run_, 100);
  // The engine sleeps for 30 seconds and does not look at the record, so the run has to end it by
  // itself once the grace period is over. The user sees the same result as from an engine that
  // obeyed.
  EXPECT_LT(Seconds(start), 1.0);
  EXPECT_EQ(r.phase, Phase::Aborted);
  EXPECT_EQ(r.text, "Stopped by user!");
}

TEST_F(NestRunProtocol, AnEngineThatGoesWithoutItsLastWordIsAFailure) {
  Write(kNstRunning, 30);
  run_.Poll();
  // SIGKILL leaves the process no chance to write a last status, so the record goes on saying
  // running at 30 percent. The run has to notice the end from the process and not from the record.
  kill(run_.EnginePid(), SIGKILL);
  const CAutoNestRun::Report r = RunOut(run_);
  EXPECT_EQ(r.phase, Phase::Failed);
  // The engine had reported before, so this is a lost connection and not the failed start that a
  // silent engine gets.
  EXPECT_EQ(r.text, "Connection to TESSALY failed!");
}

TEST_F(NestRun, TheRealEngineStopsWithinASecondOfTheAbort) {
  Wanted(10, 6, 6);
  Wanted(7, 5, 6, 0);
  options_.action = NestAction::Complete;
  options_.engineOptions = {"--seconds", "60"};
  options_.abortGraceMs = 5000;  // the engine must stop by itself
  CAutoNestRun run;
  ASSERT_TRUE(Begin(run));
  const auto begun = Clock::now();
  // Waits until the engine reports that it is running, for 20 seconds at most. An abort sent
  // earlier would test the start and not the stopping of a search.
  while (run.IsRunning() && run.LastReport().status != kNstRunning && Seconds(begun) < 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.Poll();
  }
  ASSERT_EQ(run.LastReport().status, kNstRunning);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = Clock::now();
  run.RequestAbort();
  const CAutoNestRun::Report r = RunOut(run, 50);
  EXPECT_LT(Seconds(start), 1.0);
  EXPECT_EQ(r.phase, Phase::Aborted);
  // This status is written by the engine. With a grace of 5 seconds and the end within one, a
  // forced end is ruled out.
  EXPECT_EQ(r.status, kNstStoppedByUser);
  EXPECT_TRUE(run.Pieces().empty());
}

TEST_F(NestRun, TwoRunsAtOnceKeepToTheirOwnFiles) {
  Wanted(10, 6, 3);
  Wanted(5, 5, 4, 0);
  CAutoNestRun one, two;
  ASSERT_TRUE(Begin(one));
  ASSERT_TRUE(Begin(two));
  EXPECT_NE(one.Folder(), two.Folder());
  const auto start = Clock::now();
  // Both runs are polled in one loop so that the two engines work at the same time from the same
  // patterns and the same temporary root.
  while ((one.IsRunning() || two.IsRunning()) && Seconds(start) < 60) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    one.Poll();
    two.Poll();
  }
  for (CAutoNestRun* run : {&one, &two}) {
    EXPECT_EQ(run->GetPhase(), Phase::Done) << run->LastReport().text;
    // 3 + 4 = 7 copies for each run; pieces of one run turning up in the other would change the
    // count.
    EXPECT_EQ(run->Pieces().size(), 7u);
  }
}

}  // namespace

}  // namespace test_autonestrun
