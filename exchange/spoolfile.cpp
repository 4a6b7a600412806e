/*
 * Keeps one spool file in a temporary folder, made on first request and removed at exit, and reads
 * it back. A failure to make the folder travels on as an empty path, which CreateSpoolFile answers
 * with -1 and ReadSpoolFile with cannotOpen. Reading checks the opened descriptor first, then the
 * signature, and only then takes the data after the header.
 */
#include "exchange/spoolfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The folder, made once; its file and the folder itself go at exit.
class SpoolFolderHolder {
 public:
  const std::string& Get() {
    std::call_once(once_, [this] { Make(); });
    return path_;
  }
  ~SpoolFolderHolder() {
    if (path_.empty()) return;
    ::unlink((path_ + "/" + kSpoolFileName).c_str());
    ::rmdir(path_.c_str());
  }

 private:
  void Make() {
    const char* tmp = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is taken; a relative one would depend on the working directory.
    std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = base + "/quillomar-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    // mkdtemp makes the folder exclusively, for its owner alone.
    if (!::mkdtemp(buf.data())) return;
    struct stat st;
    // On a failed check path_ stays empty, and since call_once has run, later calls do not try
    // again.
    if (::lstat(buf.data(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
    path_ = buf.data();
  }
  std::once_flag once_;
  std::string path_;
};

SpoolFolderHolder& Holder() {
  static SpoolFolderHolder holder;
  return holder;
}

}  // namespace

std::string SpoolFolder() { return Holder().Get(); }

std::string SpoolFilePath() {
  const std::string folder = SpoolFolder();
  return folder.empty() ? std::string() : folder + "/" + kSpoolFileName;
}

int CreateSpoolFile(const std::string& path) {
  if (path.empty()) return -1;
  // An old file must go first, because O_EXCL makes the open fail when the name exists; a missing
  // one is no error.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

SpoolReadResult ReadSpoolFile(const std::string& path, SpoolData& out) {
  out = SpoolData();
  if (path.empty()) return SpoolReadResult::cannotOpen;
  // O_NONBLOCK keeps the open from waiting on a pipe with no writer; the fstat then turns away
  // what is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return SpoolReadResult::cannotOpen;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kSpoolMaxBytes) {
    ::close(fd);
    return SpoolReadResult::cannotOpen;
  }
  // Reads up to size bytes; fewer when the file ends (or shrank since the open).
  auto readAll = [fd](BYTE* to, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd, to + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  };
  BYTE header[kSpoolHeaderBytes];
  DWORD signature = 0;
  if (readAll(header, sizeof header) == sizeof header) std::memcpy(&signature, header, sizeof signature);
  if (signature != kSpoolSignature && signature != kSpoolSignatureUncompressed) {
    ::close(fd);
    return SpoolReadResult::badSignature;
  }
  out.signature = signature;
  const std::size_t rest = static_cast<std::size_t>(st.st_size) - std::min<std::size_t>(st.st_size, sizeof header);
  out.data.resize(rest);
  // Trims the buffer to the bytes read, in case the file shrank after its size was taken.
  out.data.resize(readAll(out.data.data(), rest));
  ::close(fd);
  return SpoolReadResult::ok;
}
