/*
 * Gives a stdio stream and a growing memory buffer the same read, write and seek calls, with
 * line-based text on top of the stream. Stream failures in those calls are thrown as
 * CFileException with the path; Open instead answers false with the errno value, which the
 * constructor turns into a throw. The length and position queries answer 0 when they cannot tell.
 */
#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/exceptions.h"

CFile::CFile(const char* path, UINT flags) {
  int err = 0;
  if (!Open(path, flags, &err)) throw CFileException(CFileException::ErrnoToCause(err), err, path);
}

// Does not call Close, which can throw. A writer that must learn of a failed last write calls
// Close or Flush itself.
CFile::~CFile() {
  if (fp_) std::fclose(fp_);
}

bool CFile::Open(const char* path, UINT flags, int* err) {
  // Runs before path_ changes, so if closing the old stream fails the exception names the old
  // file.
  Close();
  path_ = path;
  const char* mode = "rb";
  // With modeCreate, modeNoTruncate keeps existing bytes and otherwise the file is emptied.
  // Without modeCreate the file must already exist.
  if (flags & modeCreate) {
    mode = (flags & modeNoTruncate) ? "a+b" : ((flags & modeReadWrite) ? "w+b" : "wb");
  } else if (flags & (modeWrite | modeReadWrite)) {
    mode = "r+b";
  }
  writable_ = (flags & (modeCreate | modeWrite | modeReadWrite)) != 0;
  // -1 means no length is cached, so a reopened object does not answer with the previous file's
  // length.
  readLength_ = -1;
  fp_ = std::fopen(path, mode);
  if (!fp_) {
    if (err) *err = errno;
    return false;
  }
  // C libraries differ on where an append stream first reads, so it is put at the start.
  if ((flags & modeCreate) && (flags & modeNoTruncate)) std::fseek(fp_, 0, SEEK_SET);
  return true;
}

void CFile::Close() {
  if (!fp_) return;
  int r = std::fclose(fp_);
  // Cleared before any throw, since fclose ends the stream even when it fails and it must not be
  // closed twice.
  fp_ = nullptr;
  if (r != 0) ThrowErrno(errno);
}

void CFile::ThrowErrno(int err) const { throw CFileException(CFileException::ErrnoToCause(err), err, path_); }

UINT CFile::Read(void* buf, UINT count) {
  if (!fp_) throw CFileException(CFileException::invalidFile, 0, path_);
  size_t n = std::fread(buf, 1, count, fp_);
  // A short count at the end of the file is returned normally; only a stream error throws.
  if (n < count && std::ferror(fp_)) ThrowErrno(errno);
  return static_cast<UINT>(n);
}

void CFile::Write(const void* buf, UINT count) {
  if (!fp_) throw CFileException(CFileException::invalidFile, 0, path_);
  // A short write may leave errno at 0, which would map to the cause none, so EIO takes its place.
  if (count && std::fwrite(buf, 1, count, fp_) != count) ThrowErrno(errno ? errno : EIO);
}

std::uint64_t CFile::Seek(std::int64_t offset, int from) {
  if (!fp_) throw CFileException(CFileException::invalidFile, 0, path_);
  int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
  if (fseeko(fp_, static_cast<off_t>(offset), whence) != 0) throw CFileException(CFileException::badSeek, errno, path_);
  return GetPosition();
}

std::uint64_t CFile::GetPosition() const {
  if (!fp_) return 0;
  off_t p = ftello(fp_);
  return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

std::uint64_t CFile::GetLength() const {
  if (!fp_) return 0;
  if (!writable_ && readLength_ >= 0) return static_cast<std::uint64_t>(readLength_);
  // fstat keeps the read buffer; unwritten bytes are flushed first so they count.
  if (writable_) std::fflush(fp_);
  struct stat st;
  if (fstat(fileno(fp_), &st) != 0) return 0;
  if (!writable_) readLength_ = st.st_size;
  std::uint64_t len = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t pos = GetPosition();
  // A position past the end counts as the length: a writable file of 100 bytes sought to 150
  // answers 150.
  return pos > len ? pos : len;
}

void CFile::Flush() {
  if (fp_ && std::fflush(fp_) != 0) ThrowErrno(errno);
}

CString CFile::GetFileName() const {
  int slash = path_.ReverseFind('/');
  return slash < 0 ? path_ : path_.Mid(slash + 1);
}

UINT CMemFile::Read(void* buf, UINT count) {
  // At or past the end nothing is left, and the test keeps the unsigned subtraction from wrapping.
  // With 10 bytes, position 7 and count 5, 3 are read.
  std::uint64_t left = pos_ < data_.size() ? data_.size() - pos_ : 0;
  UINT n = static_cast<UINT>(left < count ? left : count);
  if (n) std::memcpy(buf, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

void CMemFile::Write(const void* buf, UINT count) {
  if (!count) return;
  // Only growth resizes: size 4, position 6 and count 2 give 8 bytes, while overwriting inside the
  // data keeps its size.
  if (pos_ + count > data_.size()) data_.resize(pos_ + count);
  std::memcpy(data_.data() + pos_, buf, count);
  pos_ += count;
}

std::uint64_t CMemFile::Seek(std::int64_t offset, int from) {
  std::int64_t base = from == begin ? 0 : (from == current ? static_cast<std::int64_t>(pos_) : static_cast<std::int64_t>(data_.size()));
  std::int64_t target = base + offset;
  // A target past the end is allowed, as a later Write grows the data to reach it.
  if (target < 0) throw CFileException(CFileException::badSeek, EINVAL, path_);
  pos_ = static_cast<std::uint64_t>(target);
  return pos_;
}

void CStdioFile::WriteString(const char* text) {
  if (text) Write(text, static_cast<UINT>(std::strlen(text)));
}

bool CStdioFile::ReadString(CString& line) {
  if (!fp_) throw CFileException(CFileException::invalidFile, 0, path_);
  std::string s;
  // Tells an empty line, which answers true, from the end of the file, which answers false. A last
  // line without a newline still counts.
  bool any = false;
  for (int c; (c = std::getc(fp_)) != EOF;) {
    any = true;
    if (c == '\n') break;
    s += static_cast<char>(c);
  }
  if (std::ferror(fp_)) ThrowErrno(errno);
  // Drops one carriage return, so "ab\r\n" reads as "ab".
  if (!s.empty() && s.back() == '\r') s.pop_back();
  line = CString(std::move(s));
  return any;
}
