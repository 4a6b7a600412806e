// A grade-rule library: one size set and, per pattern, its grade and adjustment
// points. The grader window builds one from the project's patterns, shows it in its
// tree, and exchanges it as a ".grl" text file (one item a line, CR LF endings).
#pragma once

#include <functional>
#include <string>

#include "model/grinfo.h"
#include "model/grsizes.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/object.h"

class CArchive;
class CStdioFile;
class PatternList;

// The line forms a ".grl" file is written in, shared by its readers and writers.
namespace grl {

// Writes text and the CR LF that ends every line on disk.
void WriteLine(CStdioFile& file, const std::string& text);
// "PREFIX n" as the file writes it: the prefix, blanks, a whole number that fits an
// int, trailing blanks. false, value untouched, for any other line.
bool ScanCount(const CString& line, const char* prefix, int& value);

}  // namespace grl

class GRLibrary : public CObject {
  DECLARE_SERIAL(GRLibrary)

 public:
  // The boxes the library shows its user; the grader window puts them on screen.
  enum class Box { Warning, Information };
  using MessageSink = std::function<void(Box box, const CString& text)>;

  GRLibrary();
  GRLibrary(const GRLibrary&) = delete;
  // The name, the sizes and copies of every pattern; the tree, the message sink and
  // the modified flag stay.
  GRLibrary& operator=(const GRLibrary& other);
  ~GRLibrary() override;

  // Removes the size names (the base index stays) and deletes every pattern.
  void DestroyAll();
  // The sizes of the list's first pattern and one library pattern per pattern, the
  // last one first. An empty list changes nothing.
  void LoadFromPatternList(const PatternList& list);
  // The library name at the root, each pattern with its points under it.
  void FillTree() const;
  // The sizes record, the patterns as an object list, then the name. Loading checks
  // the record whole before it replaces anything.
  void Serialize(CArchive& ar) override;

  // Reads a ".grl" file. The whole file is checked first: a file that breaks the line
  // grammar (a wrong or missing line, a count larger than the file) is refused with
  // its line number, and the library is left empty under the file's name. File
  // errors and refusals show a warning and give false.
  bool Import(const CString& path);
  // Writes a ".grl" file, adding ".grl" when the file name has no extension. The old
  // file stays whole when writing fails; the CFileException reaches the caller.
  void Export(const CString& path) const;
  // Whether the file's sizes have the count and base index of this library's sizes;
  // only the library's name changes.
  bool VerifyCompatableSizes(const CString& path);
  // Appends count sizes "Default Size 1" ... to a library, announcing it first.
  void MakeDefaultLib(int count);

  void SetModified(bool on) { m_bModified = on; }
  bool IsModified() const { return m_bModified; }

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  GRSizes& GetSizes() { return m_Sizes; }
  const GRSizes& GetSizes() const { return m_Sizes; }
  // The library owns its patterns; AddPattern takes ownership.
  const CObList& GetPatterns() const { return m_Patterns; }
  void AddPattern(GRPattern* pattern) { m_Patterns.AddTail(pattern); }
  GRPattern* GetNextPattern(POSITION& pos) const { return static_cast<GRPattern*>(m_Patterns.GetNext(pos)); }

  // The tree FillTree fills (not owned; null: none).
  void SetTree(GRTreeCtrl* tree) { m_pTree = tree; }
  GRTreeCtrl* GetTree() const { return m_pTree; }
  // Where the warning and information boxes go; without one they are not shown.
  void SetMessageSink(MessageSink sink) { m_Sink = std::move(sink); }
  // The line at which the last Import or VerifyCompatableSizes refused its file; 0
  // when it did not refuse one.
  int GetErrorLine() const { return m_nErrorLine; }

 private:
  void DestroyPatterns();
  void Show(Box box, const CString& text) const;

  bool m_bModified = false;
  CString m_strName;
  GRSizes m_Sizes;
  CObList m_Patterns;
  GRTreeCtrl* m_pTree = nullptr;
  MessageSink m_Sink;
  int m_nErrorLine = 0;
};
