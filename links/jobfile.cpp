/*
 * Hands out a regular file in blocks or lines through one stdio stream, whose position Read,
 * ReadLine, Seek and Position share, so mixed calls continue where the last one stopped. With no
 * file open they answer 0, false or kReadError. The free functions shape a text line for sending
 * and turn a position into a percentage.
 */
#include "links/jobfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool JobFile::Open(const char* path, int& error) {
  Close();
  if (!path || !*path) {
    error = ENOENT;
    return false;
  }
  // Not blocking on a pipe that has no writer: such a file is refused below anyway.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return false;
  }
  // Checked on the descriptor, not the path, so the answer holds for the very file that will be
  // read.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the stream owns the descriptor, and fclose in Close() ends both.
  file_ = ::fdopen(fd, "rb");
  if (!file_) {
    error = errno;
    ::close(fd);
    return false;
  }
  length_ = static_cast<long long>(st.st_size);
  return true;
}

void JobFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  length_ = 0;
}

long long JobFile::Position() const { return file_ ? static_cast<long long>(::ftello(file_)) : 0; }

bool JobFile::Seek(long long position) {
  if (!file_ || position < 0) return false;
  return ::fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

std::size_t JobFile::Read(char* buffer, std::size_t n) {
  if (!file_ || n == 0) return 0;
  return std::fread(buffer, 1, n, file_);
}

JobFile::LineResult JobFile::ReadLine(std::string& line) {
  line.clear();
  if (!file_) return kReadError;
  for (;;) {
    const int c = std::fgetc(file_);
    if (c == EOF) {
      if (std::ferror(file_)) return kReadError;
      return line.empty() ? kEnd : kLine;
    }
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return kLine;
    }
    // Tested before appending, so exactly 65536 characters pass; a carriage return counts until
    // its line feed drops it.
    if (line.size() >= kMaxLine) return kTooLong;
    line += static_cast<char>(c);
  }
}

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string ShapeSendLine(std::string_view line) {
  while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
  line = TrimRight(line);
  // "PU ` home" is sent as "PU". A back-tick that ends the line stays, as trimming has already
  // removed the blank after it.
  const std::size_t remark = line.find("` ");
  const bool endsComment = line.size() >= 2 && line.substr(line.size() - 2) == "*/";
  if (remark != std::string_view::npos && !endsComment) line = TrimRight(line.substr(0, remark));
  std::string out(line);
  out += '\n';
  return out;
}

short TransferPercent(long long position, long long length) {
  if (length <= 0) return 0;
  const double p = static_cast<double>(position) * 100.0 / static_cast<double>(length);
  // Also catches a negative position; one past the length is held at 99.
  if (!(p > 0)) return 0;
  return static_cast<short>(p >= 99 ? 99 : p);
}
