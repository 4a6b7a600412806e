#include "model/grlibrary.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/safefile.h"

IMPLEMENT_SERIAL(GRLibrary, CObject, 0)

namespace grl {

void WriteLine(CStdioFile& file, const std::string& text) {
  file.WriteString(text.c_str());
  file.WriteString("\r\n");
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}
}  // namespace

bool ScanCount(const CString& line, const char* prefix, int& value) {
  const CString head(prefix);
  if (line.Left(head.GetLength()) != head) return false;
  const char* p = SkipBlanks(line.c_str() + head.GetLength());
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  if (*digits < '0' || *digits > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  if (*SkipBlanks(end) != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace grl

namespace {

constexpr const char* kExtension = ".grl";
constexpr const char* kGradePoint = "DXY POINT";
constexpr const char* kAdjustPoint = "DL POINT";

// The file name part of a path (either separator).
CString FileNamePart(const CString& path) {
  const int slash = path.ReverseFind('/');
  const int back = path.ReverseFind('\\');
  const int cut = slash > back ? slash : back;
  return cut < 0 ? path : path.Mid(cut + 1);
}

// One finite number at p, the blanks before it skipped; p moves past it.
bool ScanNumber(const char*& p, double& v) {
  const char* end = nullptr;
  const double d = cformat::ToDouble(p, &end);
  if (!end || end == p || !std::isfinite(d)) return false;
  v = d;
  p = end;
  return true;
}

// "(dx, dy)" as written: the comma right after dx, as the readers expect it.
bool IsOffsetLine(const CString& line) {
  const char* p = grl::SkipBlanks(line.c_str());
  double v = 0.0;
  if (*p++ != '(' || !ScanNumber(p, v) || *p++ != ',' || !ScanNumber(p, v)) return false;
  p = grl::SkipBlanks(p);
  return *p == ')' && *grl::SkipBlanks(p + 1) == '\0';
}

bool IsNumberLine(const CString& line) {
  const char* p = line.c_str();
  double v = 0.0;
  return ScanNumber(p, v) && *grl::SkipBlanks(p) == '\0';
}

bool IsBlankLine(const CString& line) { return *grl::SkipBlanks(line.c_str()) == '\0'; }

// The line at which a ".grl" file stops making sense, and why.
struct GrlFault {
  int line;
  std::string reason;
};

// Walks a ".grl" file line by line and stops at the first line that breaks its
// grammar. The readers trust their counts and read on line by line, so a file they
// get must have been walked through first: a count that disagrees with the contents
// would otherwise shift every value after it.
class GrlChecker {
 public:
  explicit GrlChecker(CStdioFile& file) : file_(file), length_(file.GetLength()) {}

  // The size header; returns the size count.
  int CheckSizes() {
    const int sizes = Count("SIZE COUNT", "the size count", 1);
    int base = 0;
    if (!grl::ScanCount(Next("the base size"), "BASE SIZE", base)) Fail("\"BASE SIZE\" and a number expected");
    if (base < 0 || (sizes > 0 && base >= sizes))
      Fail(cformat::Format("the base size %d is not one of the %d sizes", base, sizes));
    for (int i = 0; i < sizes; ++i) Next("a size name");
    return sizes;
  }

  // The pattern count, the pattern sections, then nothing but blank lines.
  void CheckPatterns(int sizes) {
    const int patterns = Count("PATTERN COUNT", "the pattern count", 2);
    const std::uint64_t blockLines = 2 + static_cast<std::uint64_t>(sizes);
    for (int i = 0; i < patterns; ++i) {
      Next("a pattern name");
      const int blocks = Count("GRINFO COUNT", "the point count", blockLines);
      for (int b = 0; b < blocks; ++b) {
        const CString kind = Next("a point");
        const bool grade = kind == kGradePoint;
        if (!grade && kind != kAdjustPoint) Fail("\"DXY POINT\" or \"DL POINT\" expected");
        Next("a point name");
        for (int s = 0; s < sizes; ++s) {
          if (grade && !IsOffsetLine(Next("an offset"))) Fail("an offset \"(dx, dy)\" expected");
          if (!grade && !IsNumberLine(Next("a length change"))) Fail("a length change expected");
        }
      }
    }
    CString line;
    while (file_.ReadString(line)) {
      ++line_;
      if (!IsBlankLine(line)) Fail("text after the last pattern: the counts do not match the contents");
    }
  }

 private:
  // The next line; the end of the file where what belongs is a fault.
  CString Next(const char* what) {
    CString line;
    if (!file_.ReadString(line)) {
      ++line_;
      Fail(cformat::Format("the file ends where %s belongs", what));
    }
    ++line_;
    return line;
  }

  // A count line. Every counted item takes at least linesEach lines, and every line
  // at least a byte, so a count the rest of the file cannot hold is refused here,
  // before any reader sizes anything by it.
  int Count(const char* prefix, const char* what, std::uint64_t linesEach) {
    int n = 0;
    if (!grl::ScanCount(Next(what), prefix, n)) Fail(cformat::Format("\"%s\" and a number expected", prefix));
    if (n < 0) Fail(cformat::Format("%s %d is negative", what, n));
    const std::uint64_t pos = file_.GetPosition();
    const std::uint64_t left = length_ > pos ? length_ - pos : 0;
    if (static_cast<std::uint64_t>(n) * linesEach > left)
      Fail(cformat::Format("%s %d is more than the rest of the file holds", what, n));
    return n;
  }

  [[noreturn]] void Fail(const std::string& reason) const { throw GrlFault{line_, reason}; }

  CStdioFile& file_;
  std::uint64_t length_;
  int line_ = 0;
};

// A text file in memory: the library is written whole before it goes to disk in one
// safe write.
class GrlTextBuffer : public CStdioFile {
 public:
  void Write(const void* buf, UINT count) override {
    const char* p = static_cast<const char*>(buf);
    text_.append(p, count);
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

CString DamagedText(const CString& name, const GrlFault& fault) {
  return CString(cformat::Format("ERROR: Library file %s is damaged at line %d: %s.", name.c_str(), fault.line,
                                 fault.reason.c_str()));
}

}  // namespace

GRLibrary::GRLibrary() = default;

GRLibrary::~GRLibrary() { DestroyAll(); }

GRLibrary& GRLibrary::operator=(const GRLibrary& other) {
  if (this == &other) return *this;
  DestroyAll();
  m_strName = other.m_strName;
  m_Sizes = other.m_Sizes;
  for (POSITION pos = other.m_Patterns.GetHeadPosition(); pos;) {
    auto* copy = new GRPattern;
    m_Patterns.AddTail(copy);
    *copy = *other.GetNextPattern(pos);
  }
  return *this;
}

void GRLibrary::DestroyPatterns() {
  while (!m_Patterns.IsEmpty()) delete static_cast<GRPattern*>(m_Patterns.RemoveHead());
}

void GRLibrary::DestroyAll() {
  m_Sizes.RemoveAll();
  DestroyPatterns();
}

void GRLibrary::Show(Box box, const CString& text) const {
  if (m_Sink) m_Sink(box, text);
}

void GRLibrary::LoadFromPatternList(const PatternList& list) {
  if (list.IsEmpty()) return;
  DestroyPatterns();
  m_Sizes = list.GetPatternAt(list.GetHeadPosition())->GetSizes();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const EPattern* pattern = list.GetNextPattern(pos);
    auto* rules = new GRPattern;
    m_Patterns.AddHead(rules);
    rules->LoadFromPattern(*pattern);
  }
}

void GRLibrary::FillTree() const {
  if (!m_pTree) return;
  m_pTree->DeleteAllItems();
  GRTreeCtrl::Item root = m_pTree->InsertItem(m_strName, nullptr, const_cast<GRLibrary*>(this));
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) GetNextPattern(pos)->FillTree(m_pTree, root);
  m_pTree->Expand(root);
}

void GRLibrary::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_Sizes.Serialize(ar);
    m_Patterns.Serialize(ar);
    ar << m_strName;
    return;
  }
  GRSizes sizes;
  sizes.Serialize(ar);
  CObList read;
  try {
    std::uint32_t count = ar.ReadCount();
    ar.CheckCount(count, 2);  // each pattern is at least its tag
    while (count-- > 0) {
      GRPattern* pattern = ReadObjectOf<GRPattern>(ar, RUNTIME_CLASS(GRPattern));
      if (!pattern) ar.ThrowArchive(CArchiveException::badFormat, "a grade-rule pattern is missing");
      read.AddTail(pattern);
    }
    m_strName = ar.ReadString();
  } catch (...) {
    while (!read.IsEmpty()) delete static_cast<GRPattern*>(read.RemoveHead());
    throw;
  }
  DestroyPatterns();
  m_Sizes = sizes;
  while (!read.IsEmpty()) m_Patterns.AddTail(read.RemoveHead());
}

bool GRLibrary::Import(const CString& path) {
  DestroyAll();
  m_strName = FileNamePart(path);
  m_nErrorLine = 0;
  CStdioFile file;
  try {
    int err = 0;
    if (!file.Open(path.c_str(), CFile::modeRead, &err)) throw CFileException(CFileException::ErrnoToCause(err), err, path);
    {
      GrlChecker check(file);
      check.CheckPatterns(check.CheckSizes());
    }
    file.Seek(0, CFile::begin);
    m_Sizes.Import(file);
    CString line;
    int patterns = 0;
    if (file.ReadString(line)) grl::ScanCount(line, "PATTERN COUNT", patterns);
    for (int i = 0; i < patterns; ++i) {
      auto* pattern = new GRPattern;
      m_Patterns.AddTail(pattern);
      pattern->Import(file, m_Sizes.GetSize());
    }
    file.Close();
  } catch (const CFileException& e) {
    Show(Box::Warning, e.m_cause == CFileException::fileNotFound
                           ? CString(cformat::Format("ERROR: Library file %s not found.", m_strName.c_str()))
                           : CString("ERROR: All or part of the path is invalid."));
    return false;
  } catch (const GrlFault& fault) {
    m_nErrorLine = fault.line;
    Show(Box::Warning, DamagedText(m_strName, fault));
    return false;
  }
  FillTree();
  return true;
}

void GRLibrary::Export(const CString& path) const {
  if (path.IsEmpty()) throw CFileException(CFileException::badPath, EINVAL, path);
  CString target = path;
  if (FileNamePart(path).Find('.') < 0) target += kExtension;

  GrlTextBuffer text;
  m_Sizes.Export(text);
  grl::WriteLine(text, cformat::Format("PATTERN COUNT %d", m_Patterns.GetCount()));
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) GetNextPattern(pos)->Export(text, m_Sizes.GetSize());

  SafeFileWriter out(target.c_str());
  out.File().Write(text.Text().data(), static_cast<UINT>(text.Text().size()));
  out.Commit();
}

bool GRLibrary::VerifyCompatableSizes(const CString& path) {
  m_strName = FileNamePart(path);
  m_nErrorLine = 0;
  CStdioFile file;
  try {
    int err = 0;
    if (!file.Open(path.c_str(), CFile::modeRead, &err)) throw CFileException(CFileException::ErrnoToCause(err), err, path);
    GrlChecker(file).CheckSizes();
    file.Seek(0, CFile::begin);
    GRSizes sizes;
    sizes.Import(file);
    file.Close();
    return sizes.IsCompatible(m_Sizes);
  } catch (const CFileException& e) {
    const char* text = "ERROR: An unspecified error occurred.";
    switch (e.m_cause) {
      case CFileException::fileNotFound: text = "ERROR: File not found."; break;
      case CFileException::badPath: text = "ERROR: All or part of the path is invalid."; break;
      case CFileException::accessDenied: text = "ERROR: The file could not be accessed."; break;
      case CFileException::invalidFile: text = "ERROR: There was an attempt to use an invalid file handle."; break;
      default: break;
    }
    Show(Box::Warning, CString(text));
  } catch (const GrlFault& fault) {
    m_nErrorLine = fault.line;
    Show(Box::Warning, DamagedText(m_strName, fault));
  }
  return false;
}

void GRLibrary::MakeDefaultLib(int count) {
  if (m_strName.IsEmpty()) m_strName = "UNTITLED";
  Show(Box::Information, CString(cformat::Format("Creating Default Library %s.", m_strName.c_str())));
  const bool hadSizes = m_Sizes.GetSize() > 0;
  for (int i = 1; i <= count; ++i) m_Sizes.InsertAt(i - 1, CString(cformat::Format("Default Size %d", i)), 1);
  // Each size goes in at or before the base index and pushes it on, so on a set that
  // had no sizes it would end one past the last: the first size is the base instead.
  if (!hadSizes && m_Sizes.GetSize() > 0) m_Sizes.SetBaseSize(0);
  FillTree();
}
