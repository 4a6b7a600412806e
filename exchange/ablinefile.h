// AB Line files (".abl"): a pattern outline by triangulation. A baseline runs from A to
// B; each outline point is given by its distances from A and from B, and lies on the
// left of the baseline unless one more item follows its numbers. CABLineFile turns the
// file into one pattern holding the baseline (Reference) and the outline polyline.
//
// Text, one item per line, read in pieces of at most 78 characters: the units word
// ("INCH", "INCHES", "FEET", "FEETINCH...", "METER..."), the A-B distance, then the
// point lines. In feet and inches every length is "feet , inches".
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/types.h"

class EPattern;

class CABLineFile : public CStdioFile {
 public:
  static constexpr std::size_t kLinePiece = 78;
  enum Unit { INCHES, FEET, FEET_INCHES, METERS };

  CABLineFile();
  ~CABLineFile() override;
  CABLineFile(const CABLineFile&) = delete;
  CABLineFile& operator=(const CABLineFile&) = delete;

  // Reads the file at path; the new pattern then belongs to the caller.
  EPattern* ReadPattern(const char* path);
  void Read(const char* path);
  // The same from a stream that is already open; path names the file and the pattern.
  void ReadFrom(CFile& in, const char* path);
  // The pattern read, handed over (null before a read or after it was taken).
  EPattern* TakePattern() { return pattern_.release(); }

  // The number of the last line read.
  long GetLineCount() const { return lineCount_; }

 private:
  std::unique_ptr<EPattern> pattern_;
  long lineCount_ = 0;
};
