// Character reads of an exchange text file, as the file's text mode gave them: a
// carriage return before a line feed is dropped, characters can be put back, and the
// line feeds read so far give the number of the line being read.
#pragma once

#include <cstddef>
#include <vector>

class CFile;

class TextCharReader {
 public:
  static constexpr int kEnd = -1;

  explicit TextCharReader(CFile& in);
  TextCharReader(const TextCharReader&) = delete;
  TextCharReader& operator=(const TextCharReader&) = delete;

  // The next character as an unsigned char value, or kEnd.
  int Get();
  // Puts c back (kEnd is ignored); the next Get returns it.
  void Unget(int c);
  int Peek();

  // 1 + the line feeds read and not put back.
  long Line() const { return line_; }

 private:
  int Raw();

  CFile& in_;
  std::vector<char> buf_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::vector<int> back_;
  long line_ = 1;
};
