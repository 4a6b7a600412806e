// Byte streams behind an archive: a disk file, or a block of memory with a name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens or throws CFileException.
  CFile(const char* path, UINT flags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  // false (and the cause in err, when given) instead of throwing.
  bool Open(const char* path, UINT flags, int* err = nullptr);
  virtual void Close();
  virtual UINT Read(void* buf, UINT count);
  virtual void Write(const void* buf, UINT count);
  virtual std::uint64_t Seek(std::int64_t offset, int from);
  virtual std::uint64_t GetPosition() const;
  virtual std::uint64_t GetLength() const;
  virtual void Flush();
  bool IsOpen() const { return fp_ != nullptr; }

  // Full path as given; name is the part after the last '/'.
  const CString& GetFilePath() const { return path_; }
  CString GetFileName() const;
  void SetFilePath(const char* path) { path_ = path; }

 protected:
  [[noreturn]] void ThrowErrno(int err) const;
  CString path_;
  std::FILE* fp_ = nullptr;

 private:
  bool writable_ = false;
  // A file opened for reading only does not change length under us: measured once.
  mutable std::int64_t readLength_ = -1;
};

// Text lines on a file: the exchange formats and logs are written through it.
class CStdioFile : public CFile {
 public:
  using CFile::CFile;
  // Writes the text as is (line breaks are the caller's).
  void WriteString(const char* text);
  // Reads one line without its line break (a CR before it is dropped too); false at
  // the end of the file.
  bool ReadString(CString& line);
};

class CMemFile : public CFile {
 public:
  CMemFile() = default;
  explicit CMemFile(std::vector<BYTE> data) : data_(std::move(data)) {}

  void Close() override {}
  UINT Read(void* buf, UINT count) override;
  void Write(const void* buf, UINT count) override;
  std::uint64_t Seek(std::int64_t offset, int from) override;
  std::uint64_t GetPosition() const override { return pos_; }
  std::uint64_t GetLength() const override { return data_.size(); }
  void Flush() override {}

  const std::vector<BYTE>& Data() const { return data_; }
  std::vector<BYTE> Detach() { pos_ = 0; return std::move(data_); }

 private:
  std::vector<BYTE> data_;
  std::uint64_t pos_ = 0;
};
