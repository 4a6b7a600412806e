#include "platform/safefile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

SafeFileWriter::SafeFileWriter(const char* target) {
  if (!target || !*target) throw CFileException(CFileException::badPath, EINVAL, target);
  target_ = ResolveTarget(target);

  struct stat targetStat;
  bool existing = stat(target_.c_str(), &targetStat) == 0;
  if (existing && S_ISDIR(targetStat.st_mode)) Fail(EISDIR, target_);

  CString folder = FolderOf(target_);
  int slash = target_.ReverseFind('/');
  CString base = slash < 0 ? target_ : target_.Mid(slash + 1);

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
