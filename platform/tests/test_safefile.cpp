/*
 * Exercises a writer that fills a temporary beside its target and makes the new bytes visible only
 * at Commit. Each test gets its own folder, seeds a target with known text, drives the writer,
 * then reads the target back and counts the folder's entries. Going out of scope, unwinding from
 * an exception or calling Abandon must each leave the old bytes and no extra entry. Construction
 * and write errors are expected as CFileException. Where a test changes the mode of a folder or a
 * limit of the process, it puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/safefile.h"
#include "platform/exceptions.h"

namespace test_safefile {

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X's in place, so the template has to be a writable array and not a
  // string literal. A failed assertion here keeps the test body from running.
  void SetUp() override {
    char tmpl[] = "/tmp/qm_safefile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the caller goes on.
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Everything in the folder: no temporary may be left behind.
  int Entries() const { return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }

  fs::path dir_;
};

TEST_F(SafeFileTest, CommitReplacesTheTargetAndLeavesNoTemporary) {
  const std::string target = Path("shirt.pat");
  Put(target, "old contents");
  {
    SafeFileWriter out(target.c_str());
    // Archives choose record layouts by the name they see: the target's, not the temporary's.
    EXPECT_EQ(std::string(out.File().GetFilePath()), target);
    // A rename can replace a file in one step only within one file system, so the temporary has to
    // sit in the target's own folder.
    EXPECT_EQ(fs::path(out.GetTempPath().c_str()).parent_path(), dir_);
    out.File().Write("new", 3);
    EXPECT_EQ(Get(target), "old contents");  // nothing visible before Commit
    out.Commit();
    EXPECT_TRUE(out.IsCommitted());
  }
  EXPECT_EQ(Get(target), "new");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(SafeFileTest, CommitCreatesAMissingTarget) {
  const std::string target = Path("new.pat");
  SafeFileWriter out(target.c_str());
  out.File().Write("abc", 3);
  out.Commit();
  EXPECT_EQ(Get(target), "abc");
  // The writer is still alive here, so a count of 1 shows that Commit itself removes the
  // temporary, without waiting for the destructor.
  EXPECT_EQ(Entries(), 1);
}

TEST_F(SafeFileTest, AbandonedOrFailedWritesLeaveTheOldFileWhole) {
  const std::string target = Path("shirt.pat");
  Put(target, "old contents");
  {
    SafeFileWriter out(target.c_str());
    out.File().Write("partial", 7);
  }  // destroyed without Commit
  EXPECT_EQ(Get(target), "old contents");
  EXPECT_EQ(Entries(), 1);

  try {
    SafeFileWriter out(target.c_str());
    out.File().Write("partial", 7);
    // Unwinding runs the writer's destructor before the handler is entered, so the checks below
    // see the folder after its cleanup.
    throw std::runtime_error("the writer failed half way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Get(target), "old contents");
  EXPECT_EQ(Entries(), 1);

  SafeFileWriter out(target.c_str());
  out.Abandon();
  // Abandon is final: a later Commit throws instead of publishing an empty file over the old one.
  EXPECT_THROW(out.Commit(), CFileException);
  EXPECT_EQ(Get(target), "old contents");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(SafeFileTest, AFolderThatCannotBeWrittenIsReportedWithTheTargetsName) {
  // A path through a regular file can never be created, whoever runs the test.
  Put(Path("plain"), "x");
  const std::string target = Path("plain") + "/shirt.pat";
  try {
    SafeFileWriter out(target.c_str());
    FAIL() << "created a file below a regular file";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    EXPECT_NE(std::string(e.GetErrorMessage()).find("shirt.pat"), std::string::npos) << e.GetErrorMessage().c_str();
  }
  EXPECT_THROW(SafeFileWriter(Path("missing/shirt.pat").c_str()), CFileException);
  EXPECT_THROW(SafeFileWriter(dir_.c_str()), CFileException);  // the target is a folder

  if (geteuid() != 0) {  // the owner of the folder overrides its mode when it is root
    const std::string locked = Path("locked");
    fs::create_directory(locked);
    Put(locked + "/shirt.pat", "old");
    chmod(locked.c_str(), 0555);
    try {
      SafeFileWriter out((locked + "/shirt.pat").c_str());
      ADD_FAILURE() << "wrote into a read-only folder";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
    // Without write permission on the folder its file could not be removed, and TearDown would
    // fail.
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(Get(locked + "/shirt.pat"), "old");
  }
}

TEST_F(SafeFileTest, AWriteThatRunsOutOfSpaceKeepsTheOldFile) {
  // A file size limit stands in for a full disk: the write fails half way (EFBIG).
  const std::string target = Path("shirt.pat");
  Put(target, "old contents");
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
  // writer can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit goes down. The hard limit stays, so an unprivileged process may raise the
  // soft one again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  std::string message;
  try {
    SafeFileWriter out(target.c_str());
    const std::string block(1024, 'x');
    // 16 blocks of 1024 bytes make 16384, four times the limit of 4096. Commit is inside the try
    // as well, so the error may surface in either call.
    for (int i = 0; i < 16; ++i) out.File().Write(block.data(), static_cast<UINT>(block.size()));
    out.Commit();
  } catch (const CFileException& e) {
    failed = true;
    message = e.GetErrorMessage().c_str();
  }
  // Limit and signal handler belong to the whole process, so both are restored before the checks
  // and before other tests write files.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_NE(message.find("shirt.pat"), std::string::npos) << message;
  EXPECT_EQ(Get(target), "old contents");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(SafeFileTest, KeepsTheOldFilesPermissionsAndFollowsALink) {
  const std::string real = Path("real.pat");
  Put(real, "old");
  chmod(real.c_str(), 0640);
  const std::string link = Path("link.pat");
  fs::create_symlink(real, link);
  {
    SafeFileWriter out(link.c_str());
    out.File().Write("new", 3);
    out.Commit();
  }
  // Replacing the path as given would turn the link into a regular file and leave real.pat old.
  // The link must survive and its destination change.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get(real), "new");
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The two entries are real.pat and the link to it.
  EXPECT_EQ(Entries(), 2);
}

}  // namespace

}  // namespace test_safefile
