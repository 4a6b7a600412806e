// The native text format (".ntv"): patterns with their placement, perimeter and
// elements as readable text, one record per pattern and per element. CNativeFile writes
// a pattern list into such a file and reads one back into patterns.
//
// Layout: a header line "A <length> <path> 1 1 0 0 0 0"; then per pattern the record
// "\n1A <length> <name> (x, y) <degrees> <own perimeter> <rotation reference> <flag> 0 0\n",
// the perimeter points when the pattern keeps its own, and per element
// "\n1A <letter> <round trip> <plot letter> <alignment> <closed> 0\n" with the element's
// data line; "\n0" ends a pattern's elements and the patterns. Numbers are "%g".
//
// Reading raises CFileException: endOfFile at an unexpected end, genericException with
// the message's string id (readerstrings.h) for a malformed file, or the open's own
// exception. Patterns reach the caller's list only when the whole file has been read.
#pragma once

#include <memory>
#include <string>

#include "geometry/point2d.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/types.h"

class EPattern;
class IQuestion;
class PatternList;
class SafeFileWriter;
class TextCharReader;
class entity;

class CNativeFile : public CStdioFile {
 public:
  // A text longer than this is no text of a pattern file.
  static constexpr int kMaxText = 1 << 20;

  CNativeFile();
  ~CNativeFile() override;
  CNativeFile(const CNativeFile&) = delete;
  CNativeFile& operator=(const CNativeFile&) = delete;

  // Writes the selected patterns (every one with all) to path, through a temporary that
  // replaces the file only when complete; a failure raises the writer's file exception.
  void WritePatterns(const char* path, PatternList const& list, bool all);
  void Write(const void* buf, UINT count) override;

  // Reads the file at path and appends its patterns to out.
  void ReadPatterns(const char* path, PatternList& out);
  // The same from a stream that is already open; path names the file.
  void ReadFrom(CFile& in, const char* path, PatternList& out);

  // The question asked on a data line of another version; without one the answer is No.
  void SetQuestion(IQuestion* q) { question_ = q; }

  long GetLineCount() const;
  // The name of the pattern being read when the read failed.
  const CString& GetErrorName() const { return errorName_; }
  // The path the file's header names.
  const CString& GetHeaderPath() const { return header_; }

 private:
  // Reading primitives; each skips white space before its token.
  int NextChar();  // kEnd raises the end-of-file exception
  int SkipSpace();
  char Letter();
  int Integer();
  double Number(UINT failure = 0);
  void Punct(char c, UINT failure);
  point2d Point();
  bool Boolean();
  CString CountedText(char& letter);
  void RestOfLine(int max = -1);
  [[noreturn]] void Fail(UINT id) const;

  EPattern* ReadPattern();
  entity* ReadElement();
  entity* ReadData(char type);
  void Question(UINT question);
  void VersionLetter(UINT question);
  void StyleChars(char out[2]);

  // Writing.
  void WriteText(const std::string& s);
  void WritePattern(const EPattern& pattern);
  void WriteElement(const entity& e);

  CString errorName_;
  CString header_;
  IQuestion* question_ = nullptr;
  std::unique_ptr<TextCharReader> in_;
  long lines_ = 1;
  std::unique_ptr<SafeFileWriter> safe_;
};
