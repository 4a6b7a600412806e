// The job file a transfer streams to the controller: opened for reading only when it is
// a regular file (a pipe or a device would block or never end), read in blocks, in
// lines of bounded length, or in chunks for the translator.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class JobFile {
 public:
  // The longest text line a transfer sends; a controller's command is far shorter.
  static constexpr std::size_t kMaxLine = 65536;

  JobFile() = default;
  ~JobFile() { Close(); }
  JobFile(const JobFile&) = delete;
  JobFile& operator=(const JobFile&) = delete;

  // False with the system's error code (EISDIR, ENODEV for what is not a regular file).
  bool Open(const char* path, int& error);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  long long Length() const { return length_; }
  long long Position() const;
  bool Seek(long long position);
  // Up to n bytes from the position; fewer only at the end of the file (or on an error).
  std::size_t Read(char* buffer, std::size_t n);

  enum LineResult { kLine, kEnd, kTooLong, kReadError };
  // One line without its line end (LF, or CR LF). kEnd when the end of the file gave
  // nothing; a last line without a line end is a line.
  LineResult ReadLine(std::string& line);

 private:
  std::FILE* file_ = nullptr;
  long long length_ = 0;
};

// A text line as the controller gets it: trimmed; a remark after a back-tick and a blank
// cut off unless the line ends a comment ("*/"); a line feed after it.
std::string ShapeSendLine(std::string_view line);

// The percentage of a transfer at position: truncated, at most 99 (100 is its end); an
// empty file counts as begun.
short TransferPercent(long long position, long long length);
