// Bounded line reads of a DXF text stream: each read takes at most a given number of
// characters of the current line (the rest comes with the next read), and a carriage
// return before a line feed is dropped, so files with Windows line ends read exactly
// like the others.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CFile;

class DxfLineReader {
 public:
  explicit DxfLineReader(CFile& in);
  DxfLineReader(const DxfLineReader&) = delete;
  DxfLineReader& operator=(const DxfLineReader&) = delete;

  // At most max characters, up to and including the line feed; false at the end of the
  // stream when nothing could be read.
  bool ReadLine(std::string& out, std::size_t max);

 private:
  bool Fill();

  CFile& in_;
  std::vector<char> buf_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
};

// atoi of a group line: leading blanks, a sign, digits; 0 without digits; saturated.
long DxfParseLong(const std::string& s);
