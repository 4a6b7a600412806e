#include "platform/safefile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exceptions.h"

// The temporary: a CFile on a descriptor we opened ourselves (exclusively, so an
// existing file of that name is never reused).
class SafeFileWriter::TempFile : public CFile {
 public:
  void Attach(std::FILE* fp) { fp_ = fp; }
  std::FILE* Stream() const { return fp_; }
};

namespace {

std::atomic<unsigned> gSerial{0};

CString FolderOf(const CString& path) {
  int slash = path.ReverseFind('/');
  if (slash < 0) return CString(".");
  if (slash == 0) return CString("/");
  return path.Left(slash);
}

[[noreturn]] void Fail(int err, const CString& target) {
  throw CFileException(CFileException::ErrnoToCause(err), err, target);
}

// A link is replaced by the file it names, so the link itself survives the save.
CString ResolveTarget(const char* path) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char buf[PATH_MAX];
    if (realpath(path, buf)) return CString(buf);
  }
  return CString(path);
}

// A write past the process's file-size limit would kill it with SIGXFSZ, the old file
// safe but the temporary left and nothing said; ignored, the write fails with EFBIG
// and the save reports it.
// A handler of the program's own is left in place.
void IgnoreFileSizeSignal() {
  struct sigaction now {};
  if (sigaction(SIGXFSZ, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL)
    std::signal(SIGXFSZ, SIG_IGN);
}

// The process id in a temporary's name ".<name>.<pid>.<serial>.tmp", or -1 when the
// name is not one of ours.
long TempOwner(const char* name) {
  const std::size_t len = std::strlen(name);
  if (len < 8 || name[0] != '.' || std::strcmp(name + len - 4, ".tmp") != 0) return -1;
  // Back over ".<serial>" and ".<pid>", digits only.
  std::size_t end = len - 4;
  std::size_t dots[2];
  for (std::size_t& dot : dots) {
    std::size_t i = end;
    while (i > 1 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    if (i == end || i < 2 || name[i - 1] != '.') return -1;
    dot = i - 1;
    end = i - 1;
  }
  if (dots[1] < 2) return -1;  // no name before the pid
  const std::size_t digits = dots[0] - dots[1] - 1;
  if (digits > 9) return -1;
  long pid = 0;
  for (std::size_t i = dots[1] + 1; i < dots[0]; ++i) pid = pid * 10 + (name[i] - '0');
  return pid > 0 ? pid : -1;
}

// Temporaries of saves that were killed before they ended: our own name pattern, our
// own files, of processes no longer running. A process of that id that runs (the same
// or a new one) keeps its files.
void RemoveStaleTemporaries(const CString& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int dfd = dirfd(dir);
  const long self = static_cast<long>(getpid());
  while (const dirent* entry = readdir(dir)) {
    const long pid = TempOwner(entry->d_name);
    if (pid < 0 || pid == self) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    (void)unlinkat(dfd, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

SafeFileWriter::SafeFileWriter(const char* target) {
  IgnoreFileSizeSignal();
  if (!target || !*target) throw CFileException(CFileException::badPath, EINVAL, target);
  target_ = ResolveTarget(target);

  struct stat targetStat;
  bool existing = stat(target_.c_str(), &targetStat) == 0;
  if (existing && S_ISDIR(targetStat.st_mode)) Fail(EISDIR, target_);

  CString folder = FolderOf(target_);
  int slash = target_.ReverseFind('/');
  CString base = slash < 0 ? target_ : target_.Mid(slash + 1);
  RemoveStaleTemporaries(folder);

  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    CString name;
    name.Format("%s/.%s.%ld.%u.tmp", folder.c_str(), base.c_str(), static_cast<long>(getpid()), gSerial.fetch_add(1));
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp_ = name;
    } else if (errno != EEXIST) {
      Fail(errno, target_);
    }
  }
  if (fd < 0) Fail(EEXIST, target_);

  // The new file keeps the old one's permissions (best effort: a file we may write but
  // not chmod still saves).
  if (existing) (void)fchmod(fd, targetStat.st_mode & 07777);

  std::FILE* fp = fdopen(fd, "wb");
  if (!fp) {
    int err = errno;
    close(fd);
    unlink(temp_.c_str());
    Fail(err, target_);
  }
  file_ = new TempFile;
  file_->Attach(fp);
  file_->SetFilePath(target_);
}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) Abandon();
  delete file_;
}

CFile& SafeFileWriter::File() {
  if (!file_ || !file_->IsOpen()) throw CFileException(CFileException::invalidFile, 0, target_);
  return *file_;
}

void SafeFileWriter::Abandon() noexcept {
  if (file_ && file_->IsOpen()) {
    try {
      file_->Close();
    } catch (...) {
    }
  }
  if (!temp_.IsEmpty() && !committed_) {
    unlink(temp_.c_str());
    temp_.Empty();
  }
}

void SafeFileWriter::Commit() {
  if (committed_ || !file_ || !file_->IsOpen()) throw CFileException(CFileException::invalidFile, 0, target_);
  int err = 0;
  std::FILE* fp = file_->Stream();
  if (std::fflush(fp) != 0 || fsync(fileno(fp)) != 0) err = errno ? errno : EIO;
  if (!err) {
    try {
      file_->Close();
    } catch (const CFileException& e) {
      err = e.m_lOsError ? e.m_lOsError : EIO;
    }
  }
  if (!err && rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
  if (err) {
    Abandon();
    Fail(err, target_);
  }
  committed_ = true;
  temp_.Empty();
  // The rename lives in the folder: sync it too so the new name survives a power cut.
  int dir = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)fsync(dir);
    close(dir);
  }
}
