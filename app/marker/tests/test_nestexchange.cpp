// The nesting exchange files: marker input, work file, session file and the
// control record shared with the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/marker/nestexchange.h"
#include "model/epattern.h"
#include "model/patternlist.h"

namespace test_nestexchange {
namespace {

// Binary mode keeps the CR LF pairs that the fixtures are compared by. A file that cannot be
// opened gives an empty string, so the comparison fails instead of the read. The fixture paths are
// relative, so the tests must run from the folder that holds data.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Closes the outline by repeating the first point, so a triangle has four entries. The list must
// not be empty.
CPoly Poly(std::initializer_list<point2d> pts) {
  CPoly p;
  for (const point2d& q : pts) p.Add(q);
  p.Add(*pts.begin());
  return p;
}

// The pattern is allocated here and freed by the DestroyAll of the list it is added to.
EPattern* MakePattern(const CPoly& perim, int constraint, int copies, bool selected, float tilt = 0.0f) {
  auto* p = new EPattern();
  p->GetPerim() = perim;
  p->SetRotConstraint(constraint);
  p->SetCopiesRequired(copies);
  p->SetSelected(selected);
  p->SetTilt(tilt);
  return p;
}

// A folder of its own under the system's temporary folder, removed with its files.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in place, so the name has to be a writable array and not a string
    // literal.
    char name[] = "/tmp/qm-nest-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A pid that no process has: a child that has been waited for.
pid_t DeadPid() {
  // The child leaves through _exit, so it neither runs the test program's exit handlers nor
  // flushes output buffers copied from the parent.
  pid_t child = fork();
  if (child == 0) _exit(0);
  int st;
  // Until it is waited for, an ended child still occupies its pid and would look like a live
  // process.
  waitpid(child, &st, 0);
  return child;
}

// The example: A (constraint 2, three copies), an unselected pattern, B
// (constraint 0, one copy) on a 60 inch material.
class NestExample : public ::testing::Test {
 protected:
  // The unselected pattern stands in the middle on purpose: B is at list index 2 but becomes block
  // 1, so a mix-up of the two numberings shows.
  void SetUp() override {
    list.AddTail(MakePattern(Poly({{0, 0}, {4, 0}, {4, -2}, {0, -2}}), 2, 3, true, 10.0f));
    list.AddTail(MakePattern(Poly({{0, 0}, {1, 0}, {1, 1}}), 1, 2, false));
    list.AddTail(MakePattern(Poly({{0, 0}, {3, 0}, {0, 3}}), 0, 1, true, 10.0f));
  }
  void TearDown() override { list.DestroyAll(); }
  PatternList list;
};

}  // namespace

TEST_F(NestExample, MarkerInputMatchesTheFixture) {
  // The arguments are the width, the gap between copies, the edge spacing and the length. The edge
  // spacing of 0.5 appears in the file as 0.503, which is 0.003 more than was asked for.
  NestMarkerInput in = NestMarkerFromPatterns(list, 60.0, 0.25, 0.5, 400.0);
  const std::string text = FormatNestMarkerInput(in);
  EXPECT_EQ(text, ReadFile("data/nest_autonest.dxf"));

  // Block numbers follow the selected patterns; the unselected one keeps none.
  EXPECT_EQ(list.PartPtr(0)->GetNestNumber(), 0);
  // -1 marks a pattern that is not part of the nest, so no piece of a session can match it.
  EXPECT_EQ(list.PartPtr(1)->GetNestNumber(), -1);
  EXPECT_EQ(list.PartPtr(2)->GetNestNumber(), 1);
  // Every line ends with CR LF and no group value "0" is doubled.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
    }
  EXPECT_EQ(text.find("\r\n0\r\n0\r\n"), std::string::npos);
  for (const char* needle : {"WIDTH:60.000000\r\n", "GAP:0.250000\r\n", "TSALV:0.503000\r\n", "BSALV:0.503000\r\n",
                             "LSALV:0.503000\r\n", "LENGTH:400.000000\r\n", "ROT:90\r\n", "ROT:45\r\n",
                             "LTILT:5\r\n", "0\r\nEOF\r\n"})
    EXPECT_NE(text.find(needle), std::string::npos) << needle;
  // Every copy gets an INSERT of its own: three for A and one for B. The two copies of the
  // unselected pattern must not appear.
  std::size_t inserts = 0;
  for (std::size_t at = 0; (at = text.find("INSERT\r\n2\r\n", at)) != std::string::npos; ++at) ++inserts;
  EXPECT_EQ(inserts, 4u);
}

TEST_F(NestExample, MarkerInputReadsBackAsWritten) {
  TempDir dir;
  // The input goes through a real file, so the writer and the reader are checked against each
  // other and not only against the fixture.
  NestMarkerInput in = NestMarkerFromPatterns(list, 60.0, 0.25, 0.5, 400.0);
  ASSERT_TRUE(WriteNestMarkerInput(dir.file(kNestMarkerFileName), in));
  NestMarkerInput back;
  std::string err;
  ASSERT_TRUE(ReadNestMarkerInput(dir.file(kNestMarkerFileName), back, err)) << err;
  EXPECT_EQ(back.unit, "INCH");
  EXPECT_DOUBLE_EQ(back.width, 60.0);
  EXPECT_DOUBLE_EQ(back.gap, 0.25);
  EXPECT_DOUBLE_EQ(back.tsalv, 0.503);
  EXPECT_DOUBLE_EQ(back.lsalv, 0.503);
  EXPECT_DOUBLE_EQ(back.length, 400.0);
  ASSERT_EQ(back.blocks.size(), 2u);
  const int copies[] = {3, 1};
  const char* rot[] = {"90", "45"};
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(back.blocks[b].number, b);
    EXPECT_EQ(back.blocks[b].copies, copies[b]);
    EXPECT_EQ(back.blocks[b].rot, rot[b]);
    ASSERT_EQ(back.blocks[b].outline.GetSize(), in.blocks[b].outline.GetSize());
    // Exact comparison works here because the coordinates are small whole numbers that lose
    // nothing as text. The size includes the closing point.
    for (int i = 0; i < in.blocks[b].outline.GetSize(); ++i) EXPECT_EQ(back.blocks[b].outline[i], in.blocks[b].outline[i]);
  }
  // Half the tilt, and only where the pattern may turn.
  EXPECT_DOUBLE_EQ(back.blocks[0].ltilt, 5.0);
  EXPECT_DOUBLE_EQ(back.blocks[0].rtilt, 5.0);
  // B was given a tilt of 10 as well, but with constraint 0 it is written without any.
  EXPECT_DOUBLE_EQ(back.blocks[1].ltilt, 0.0);
}

TEST(NestMarkerInput, RotationTextOfEachConstraint) {
  // An unknown constraint allows no rotation instead of repeating the previous text.
  const struct { int constraint; const char* text; } cases[] = {
      {0, "45"}, {1, "45"}, {2, "90"}, {3, "180"}, {4, "0"}, {5, "0"}, {-1, "0"}};
  // Constraints 0 and 1 share one text. Values past either end of the known range, such as 5 and
  // -1, give "0".
  for (const auto& c : cases) EXPECT_STREQ(NestRotText(c.constraint), c.text) << c.constraint;

  PatternList list;
  list.AddTail(MakePattern(Poly({{0, 0}, {1, 0}, {1, 1}}), 2, 1, true));
  // The unknown constraint 9 comes second, after one that gives "90", so a text carried over from
  // the block before would show up here.
  list.AddTail(MakePattern(Poly({{0, 0}, {1, 0}, {1, 1}}), 9, 1, true));
  NestMarkerInput in = NestMarkerFromPatterns(list, 60, 0.25, 0.5, 100);
  EXPECT_EQ(in.blocks[1].rot, "0");
  list.DestroyAll();
}

TEST(NestMarkerInput, MalformedFilesAreRefused) {
  // The three parts form a very small valid file. It is parsed unchanged first, so that the later
  // refusals can be put down to the one alteration in each case.
  const std::string head = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nTESSALY_SETTINGS\n1\nWIDTH:60\n0\nENDSEC\n";
  const std::string block = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n0\n0\nPOLYLINE\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n"
                            "4\n20\n0\n0\nVERTEX\n10\n4\n20\n2\n0\nSEQEND\n0\nENDBLK\n0\nENDSEC\n";
  const std::string tail = "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\n0\n0\nENDSEC\n0\nEOF\n";
  NestMarkerInput in;
  std::string err;
  ASSERT_TRUE(ParseNestMarkerInput(head + block + tail, in, err)) << err;
  // The number of copies is not stored with the block but counted from the INSERT entries that
  // name it, here a single one.
  EXPECT_EQ(in.blocks.at(0).copies, 1);
  // Three vertices were given, and the fourth entry is the first point repeated.
  EXPECT_EQ(in.blocks.at(0).outline.GetSize(), 4);  // closed again

  // Changes only the first occurrence and works on a copy of the string. The text looked for must
  // be present, since std::string::replace throws when find returns npos.
  auto replace = [](std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const std::string cases[] = {
      head + block,                                                 // ends early
      replace(head, "WIDTH:60", "WIDTH:nan") + block + tail,        // not a number
      replace(head, "WIDTH:60", "WIDTH:0") + block + tail,          // no strip
      head + replace(block, "10\n4\n20\n0", "10\n1e300\n20\n0") + tail,  // huge
      head + replace(block, "10\n4\n20\n2\n", "") + tail,           // vertex without y
      head + block + replace(tail, "INSERT\n2\n0", "INSERT\n2\n7"),  // unknown block
      head + replace(block, "0\nSEQEND\n", "") + tail,              // open polyline
      head + block + block + tail,                                  // block twice
      std::string("0\nSECTION\n2\nOBJECTS\n0\nENDSEC\n0\nEOF\n"),
      std::string("not a dxf"),
  };
  for (const std::string& text : cases) {
    NestMarkerInput out;
    // Cleared for each case, so a message left by the one before cannot satisfy the check that a
    // refusal gives a reason.
    err.clear();
    EXPECT_FALSE(ParseNestMarkerInput(text, out, err)) << text;
    EXPECT_FALSE(err.empty());
  }
}

TEST(NestWorkFile, EachActionMatchesItsFixture) {
  const struct { NestAction action; const char* fixture; } cases[] = {
      {NestAction::Draft, "data/nest_draft.wrk"},
      {NestAction::Complete, "data/nest_complete.wrk"},
      {NestAction::FitTable, "data/nest_fittable.wrk"},
  };
  // All three actions get the same minutes, length and folder, so the fixtures differ only through
  // the action.
  for (const auto& c : cases) {
    NestWork w;
    w.action = c.action;
    w.minutes = 1;
    w.length = 400.0;
    // The folder name contains a space, so the paths come back whole only if they are quoted. Its
    // trailing slash matters too, as the file names are appended to it.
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
    // The read-back checks follow what each action depends on: the minutes for Complete and
    // FitTable, the length for FitTable alone.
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
  // The folder is optional, and a work without one still formats successfully.
  EXPECT_EQ(text.find("DIRECTORY"), std::string::npos);
  // A path that cannot stand between double quotes is refused.
  w.tempDir = "/tmp/a\"b/";
  // The paths stand between double quotes in the file, so a quote inside one would end it early.
  EXPECT_FALSE(FormatNestWorkFile(w, text));
}

TEST(NestWorkFile, LengthIsPlainWithSixSignificantDigits) {
  const struct { double v; const char* text; } cases[] = {
      {400.0, "400"}, {123.4567, "123.457"}, {0.5, "0.5"}, {1234567.0, "1234567"}, {99.99999, "100"}, {0.0, "0"}};
  // The six digits limit decimals only: 123.4567 is cut to 123.457, but 1234567 keeps all seven
  // digits and gets no exponent. 99.99999 rounds up to 100, and trailing zeros are dropped.
  for (const auto& c : cases) EXPECT_EQ(NestFormatLength(c.v), c.text) << c.v;
}

TEST(NestWorkFile, IncompleteOrUnknownActionsAreRefused) {
  const std::string good = ReadFile("data/nest_complete.wrk");
  auto replace = [&](const std::string& from, const std::string& to) {
    // Every case starts from a new copy of the good file, so alterations do not add up. The
    // fixture must contain each text that is looked for.
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const std::string cases[] = {
      replace("NESTING-WORK-FILE", "WORK"),
      replace("END_WORK_FILE", ""),
      replace("TIME= 1", "TIME= x"),
      replace("TIME= 1", "TIME= 5000"),
      replace("NEST_COMPLETE ", "FORMAT_DISK "),
      replace("\"/tmp/qm run/autonest.dxf\"", "/tmp/x"),
  };
  // Beyond missing markers, the cases show that a time has to be a number within a limit that 5000
  // exceeds, that the action must be known, and that a path must be quoted.
  for (const std::string& text : cases) {
    NestWork w;
    std::string err;
    EXPECT_FALSE(ParseNestWorkFile(text, w, err)) << text;
  }
}

TEST(NestCtrlRecord, FieldsSitAtTheirOffsets) {
  NstCtrlRecord rec;
  // Four different bytes make the byte order visible: the lowest, 4, must come first and the
  // highest, 1, last.
  rec.pid = 0x01020304;
  rec.enginePid = 7;
  rec.progress = 55;
  rec.command = kNstCommandAbort;
  rec.status = kNstWontFit;
  rec.SetText(0, "first");
  // Longer than the 256 bytes of a text field, to show that it is cut and does not run into the
  // third text.
  rec.SetText(1, std::string(300, 'x'));
  rec.SetText(2, "third");
  rec.counter = -2;
  // The last byte of the engine's area. That area begins at 796, after the counter, so this byte
  // lands at 796 + 955 = 1751 and ends the record of 1752 bytes.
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
  // The texts start at 24, 280 and 536, each 256 bytes after the one before, and the counter
  // follows at 792.
  EXPECT_EQ(b[280 + 254], 'x');
  EXPECT_EQ(b[280 + 255], 0);  // a long text keeps its terminator
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 536)), "third");
  // -2 as a four-byte two's complement number is FE FF FF FF with the lowest byte first.
  EXPECT_EQ(b[792], 0xFE);
  EXPECT_EQ(b[795], 0xFF);
  EXPECT_EQ(b[1751], 0xAB);
  NstCtrlRecord back;
  back.FromBytes(b);
  EXPECT_EQ(back.pid, rec.pid);
  EXPECT_EQ(back.counter, -2);
  // Of the 300 characters 255 come back, since the last byte of the field is kept for the
  // terminator.
  EXPECT_EQ(back.Text(1), std::string(255, 'x'));
}

TEST(NestCtrlRecord, StatusTexts) {
  EXPECT_EQ(NstStatusText(0), "Task terminated successfully.");
  EXPECT_EQ(NstStatusText(19), "Stopped by user!");
  EXPECT_EQ(NstStatusText(28), "Copies won't fit on table!");
  // Status 23 has a text made of two blanks, unlike an unknown status such as 99, which is named
  // by its number.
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
  // A separator already at the end is used as it stands. Otherwise a folder with a backslash in it
  // gets a backslash, and one without, like "q", gets a slash.
  for (const auto& c : cases) EXPECT_EQ(NstCtrlPath(c.folder), c.path);
}

TEST(NestCtrlFile, CreateRefusesALiveOwnerAndTakesOverADeadOne) {
  TempDir dir;
  NstCtrlChannel first;
  // Creating the file writes this process's pid into it as the owner, and the checks below depend
  // on that.
  ASSERT_TRUE(NstCtrlCreate(first, dir.path()));
  EXPECT_EQ(first.path, dir.file(kNstCtrlFileName));
  struct stat st;
  ASSERT_EQ(stat(first.path.c_str(), &st), 0);
  // The file has the full size of a record from the start, so a reader that attaches at once does
  // not meet a short one.
  EXPECT_EQ(st.st_size, 1752);
  // Only the owning user may read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Owned by this (live) process: a second nesting may not take it.
  NstCtrlChannel second;
  // The owner is refused even though it is the same process, so one program cannot start two
  // nestings in one folder.
  EXPECT_FALSE(NstCtrlCreate(second, dir.path()));
  EXPECT_EQ(second.lastError, NstCtrlChannel::kOwnedByLiveProcess);
  // A refused channel holds no path, and the file of the first nesting stays in place, as the read
  // below shows.
  EXPECT_TRUE(second.path.empty());

  // Owned by another live process (our parent).
  NstCtrlRecord rec;
  ASSERT_EQ(NstCtrlRead(first, rec), 0);
  // The parent serves as a live process other than this one, so the refusal cannot rest on
  // comparing the pid with our own.
  rec.pid = getppid();
  ASSERT_EQ(NstCtrlWrite(first, rec), 0);
  EXPECT_FALSE(NstCtrlCreate(second, dir.path()));

  // A crashed run's record is taken over, with the counter started afresh.
  rec.pid = DeadPid();
  // A counter other than zero is needed to see that taking over really starts it again.
  rec.counter = 40;
  ASSERT_EQ(NstCtrlWrite(first, rec), 0);
  ASSERT_TRUE(NstCtrlCreate(second, dir.path()));
  EXPECT_EQ(second.counter, 0);
  ASSERT_EQ(NstCtrlRead(second, rec), 0);
  EXPECT_EQ(rec.pid, getpid());
  EXPECT_EQ(rec.status, 0);
  EXPECT_EQ(rec.counter, 0);
  // The new file and the channel both stand at counter 0, and only a difference between the two
  // counts as a change.
  EXPECT_EQ(NstCtrlChanged(second), 0);  // nothing from an engine yet

  NstCtrlRemove(second);
  EXPECT_TRUE(second.path.empty());
  // stat fails because the removal deletes the file itself and does not merely forget its path.
  EXPECT_NE(stat(dir.file(kNstCtrlFileName).c_str(), &st), 0);

  // An empty or relative folder is refused.
  for (const char* folder : {"", "relative/dir"}) {
    NstCtrlChannel ch;
    EXPECT_FALSE(NstCtrlCreate(ch, folder));
    // A bad folder is reported as a failure to open, distinct from the refusal because of a live
    // owner.
    EXPECT_EQ(ch.lastError, NstCtrlChannel::kOpenFailed);
  }
}

TEST(NestCtrlFile, TheProgramSeesEachEngineWriteOnce) {
  TempDir dir;
  NstCtrlChannel program;
  ASSERT_TRUE(NstCtrlCreate(program, dir.path()));
  // Two channels on one file stand for the two processes. Each remembers the counter it last saw,
  // and that is how it recognises the other's writes.
  NstCtrlChannel engine;
  ASSERT_TRUE(NstCtrlAttach(engine, program.path));

  ASSERT_EQ(NstCtrlUpdate(engine, [](NstCtrlRecord& r) {
              r.status = kNstRunning;
              r.progress = 10;
            }), 0);
  // The engine's update raised the counter in the file to 1 while the program still remembered 0.
  EXPECT_EQ(NstCtrlChanged(program), 1);
  NstCtrlRecord rec;
  ASSERT_EQ(NstCtrlRead(program, rec), 0);
  EXPECT_EQ(rec.counter, 1);
  EXPECT_EQ(rec.progress, 10);
  // By now the program has caught up with counter 1, so the same write is not reported twice.
  EXPECT_EQ(NstCtrlChanged(program), 0);

  // The program's own write does not count as news for the program, but does for the
  // engine; the engine's fields survive the command.
  ASSERT_EQ(NstCtrlSetCommand(program, kNstCommandAbort), 0);
  EXPECT_EQ(NstCtrlChanged(program), 0);
  // The command raised the counter to 2 and the program's own memory with it, while the engine
  // still remembers 1.
  EXPECT_EQ(NstCtrlChanged(engine), 1);
  ASSERT_EQ(NstCtrlRead(engine, rec), 0);
  EXPECT_EQ(rec.command, kNstCommandAbort);
  EXPECT_EQ(rec.status, kNstRunning);
  EXPECT_EQ(rec.progress, 10);
  // One engine update and one command make two writes. Checking and reading do not raise the
  // counter.
  EXPECT_EQ(rec.counter, 2);
}

TEST(NestCtrlFile, AHeldLockFailsAtOnceAndIsRetriedLater) {
  TempDir dir;
  NstCtrlChannel program;
  ASSERT_TRUE(NstCtrlCreate(program, dir.path()));
  NstCtrlChannel engine;
  ASSERT_TRUE(NstCtrlAttach(engine, program.path));
  // 99 is not among the results expected of the check, so the -1 below also proves that the
  // callback ran.
  int changed = 99;
  // The update holds the lock while it runs its callback, so the check inside meets a held lock.
  // Both channels belong to this one process, so the lock must conflict between two openings of
  // the file. POSIX fcntl record locks would not do that within a process.
  NstCtrlUpdate(engine, [&](NstCtrlRecord& r) {
    r.status = kNstDone;
    // The program's tick while the engine holds the lock: no wait, a lock failure.
    changed = NstCtrlChanged(program);
  });
  EXPECT_EQ(changed, -1);
  EXPECT_EQ(program.lastError, NstCtrlChannel::kLockFailed);
  // The update has returned and released the lock. The failed check did not use up the news, so
  // the write is still reported.
  EXPECT_EQ(NstCtrlChanged(program), 1);  // the next tick
}

TEST(NestCtrlFile, ShortRecordsAndMissingFilesFail) {
  TempDir dir;
  NstCtrlChannel ch;
  // The path is set by hand, because creating or attaching the channel is not what is tested here.
  ch.path = dir.file("short.tmp");
  {
    // The temporary stream closes at the end of the statement, so the five bytes are on disk
    // before the read.
    std::ofstream(ch.path) << "short";
  }
  NstCtrlRecord rec;
  EXPECT_EQ(NstCtrlRead(ch, rec), -1);
  EXPECT_EQ(ch.lastError, NstCtrlChannel::kShortRead);
  // A record that cannot be read gives -1 and not 0, so a caller can tell a failure from no news.
  EXPECT_EQ(NstCtrlChanged(ch), -1);
  NstCtrlChannel missing;
  // Attaching opens a file that is already there and does not create one.
  EXPECT_FALSE(NstCtrlAttach(missing, dir.file("none.tmp")));
  EXPECT_EQ(missing.lastError, NstCtrlChannel::kOpenFailed);
  // A short record left by a crash is taken over.
  std::rename(ch.path.c_str(), dir.file(kNstCtrlFileName).c_str());
  // Five bytes cannot hold a whole record, so there is no live owner to respect and the file may
  // be replaced.
  EXPECT_TRUE(NstCtrlCreate(ch, dir.path()));
}

namespace {

// Builds the text of one piece, with the rotation in thousandths of a degree. Without a third pair
// it writes an OTHER line whose (9, 9) looks like an offset, so a reader that goes by the pair and
// not by its keyword is caught.
std::string Piece(const char* number, const char* rotation, const char* flip, const char* first,
                  const char* second = "(0, 0)", const char* third = nullptr) {
  std::string s = "BEGIN_PIECE\n";
  // FLIP is led by a tab and the other lines by spaces, so both kinds of indent are read.
  s += std::string("  PIECE ") + number + "\n  NAME x\n  ROTATION " + rotation + "\n\tFLIP " + flip + "\n";
  s += std::string("  OFFSET ") + first + "\n  SHIFT " + second + "\n";
  s += third ? std::string("  PP_SHIFTS ") + third + "\n" : std::string("  OTHER (9, 9)\n");
  return s;
}

}  // namespace

TEST(NestSession, ReferencePointFollowsTheTurnedBox) {
  const CPoly box = Poly({{0, 0}, {4, 0}, {4, -2}, {0, -2}});
  NestSession s;
  ASSERT_TRUE(ParseNestSession(Piece("0", "0", "0", " (10, 5)") + "END_MARKER\n", s));
  ASSERT_EQ(s.pieces.size(), 1u);
  EXPECT_TRUE(s.ended);
  NestPlacement p = NestPlacementFor(s.pieces[0], box);
  // The tight tolerance fixes the scale at 0.39370079: ten units give 3.9370079, while 10 / 2.54
  // would be off by about 3e-8. The expected y is rounded, so the next check is looser. Its sign
  // turns because the session counts y downward.
  EXPECT_NEAR(p.position.x, 3.9370079, 1e-12);
  EXPECT_NEAR(p.position.y, -1.9685040, 1e-7);
  EXPECT_EQ(p.angle, 0.0);

  // All three offsets add up; the third only after PP_SHIFTS.
  ASSERT_TRUE(ParseNestSession(Piece("0", "90000", "0", "(10, 5)", "(1, 1)", "(2, 3)"), s));
  p = NestPlacementFor(s.pieces[0], box);
  // A positive rotation in the session turns the copy clockwise, so 90000 becomes minus a quarter
  // turn.
  EXPECT_DOUBLE_EQ(p.angle, -M_PI / 2);
  // Turned by -90 degrees the box is x -2..0, y -4..0.
  EXPECT_NEAR(p.position.x, 13 * kNestSessionScale + 2.0, 1e-12);
  // The offsets add up to 10 + 1 + 2 = 13 and 5 + 1 + 3 = 9. The turned box begins at x -2, so its
  // position moves 2 to the right, while its top is at 0 and y needs no correction.
  EXPECT_NEAR(p.position.y, -9 * kNestSessionScale, 1e-12);
  ASSERT_TRUE(ParseNestSession(Piece("0", "0", "0", "(10, 5)", "(1, 1)"), s));
  // The (9, 9) of the OTHER line is not taken for a third offset, which stays at zero.
  EXPECT_EQ(s.pieces[0].offset[2], point2d(0, 0));

  // A flipped copy's box is the mirrored one.
  const CPoly right = Poly({{1, 0}, {4, 0}, {4, -2}, {1, -2}});
  ASSERT_TRUE(ParseNestSession(Piece("0", "0", "1", "(10, 5)"), s));
  p = NestPlacementFor(s.pieces[0], right);
  EXPECT_TRUE(p.vflip);
  // Mirrored, x from 1 to 4 becomes -4 to -1, so 4 is added to bring the left edge to the offset.
  // The unmirrored box would need -1 instead.
  EXPECT_NEAR(p.position.x, 10 * kNestSessionScale + 4.0, 1e-12);
}

TEST(NestSession, BadPiecesAreDroppedAndTheRestKept) {
  // Seven pieces are spoiled in different ways between two good ones, so reading has to pick up
  // again at the next BEGIN_PIECE each time. The header line ahead of the first piece is skipped.
  const std::string text = "header line\n" + Piece("0", "0", "0", "(1, 1)") +
                           Piece("1", "0", "0", "(1, 1") +                 // malformed pair
                           Piece("2", "nan", "0", "(1, 1)") +               // not a number
                           Piece("3", "0", "0", "(1e300, 1)") +             // huge
                           Piece("4", "0", "0", "(inf, 1)") +               // not finite
                           Piece("5", "0", "0", "(1, 1) tail") +            // trailing text
                           Piece("99999", "0", "0", "(1, 1)") +             // no 16-bit number
                           "BEGIN_PIECE\n  PIECE 6\n  NAME x\n" +           // cut short
                           Piece("7", "45000", "0", "(2, 2)") + "END_MARKER\n" + Piece("8", "0", "0", "(1, 1)");
  NestSession s;
  ASSERT_TRUE(ParseNestSession(text, s));
  ASSERT_EQ(s.pieces.size(), 2u);
  EXPECT_EQ(s.pieces[0].number, 0);
  EXPECT_EQ(s.pieces[1].number, 7);
  // Pieces 1 to 6 and 99999 make seven. Piece 8 stands after END_MARKER, so it is neither kept nor
  // counted as rejected.
  EXPECT_EQ(s.rejected, 7);
  EXPECT_TRUE(s.ended);
  // A session without END_MARKER is read to its end.
  ASSERT_TRUE(ParseNestSession(Piece("0", "0", "0", "(1, 1)"), s));
  // The session object is used again and holds one piece, not three, so each parse starts from an
  // empty session.
  EXPECT_EQ(s.pieces.size(), 1u);
  EXPECT_FALSE(s.ended);
  EXPECT_FALSE(ReadNestSession("/nonexistent/autonest.ses", s));
}

TEST_F(NestExample, PiecesFindTheirPatternsByNestNumber) {
  // Called for its side effect: it gives the patterns the nest numbers by which the pieces are
  // matched below. The returned input is not needed.
  NestMarkerFromPatterns(list, 60.0, 0.25, 0.5, 400.0);
  std::vector<NestSessionPiece> pieces(3);
  // The pieces are out of order on purpose, and the placements below must follow the session's
  // order and not that of the list.
  pieces[0].number = 1;
  pieces[1].number = 5;  // no such block: skipped
  pieces[2].number = 0;
  pieces[2].rotation = 180000;
  // 2.54 session units come to one inch, apart from the rounding of the scale.
  pieces[2].offset[0] = point2d(2.54, 2.54);
  TempDir dir;
  ASSERT_TRUE(WriteNestSession(dir.file(kNestSessionFileName), pieces));
  NestSession s;
  ASSERT_TRUE(ReadNestSession(dir.file(kNestSessionFileName), s));
  EXPECT_EQ(s.rejected, 0);
  int skipped = 0;
  auto placed = NestPlacePieces(s, list, &skipped);
  EXPECT_EQ(skipped, 1);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].pattern, list.PartPtr(2));
  EXPECT_EQ(placed[1].pattern, list.PartPtr(0));
  // A half turn of the 4 x 2 box about its origin spans x -4..0, y 0..2: its top left
  // corner lands one inch in from the table's top left corner.
  EXPECT_NEAR(placed[1].placement.position.x, 2.54 * kNestSessionScale + 4.0, 1e-9);
  EXPECT_NEAR(placed[1].placement.position.y, -2.54 * kNestSessionScale - 2.0, 1e-9);
}

}  // namespace test_nestexchange
