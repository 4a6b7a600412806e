/*
 * Finds, loads and saves the material library file and imports materials from ".mtl" text. Loading
 * fills a local list first and hands the groups over only when the whole file has been read.
 * Groups normally own their materials, so the two clean-up functions differ in whether the
 * materials go with the groups, and GetDefaultMaterials moves the default ones out to a caller's
 * list. The import scans the text in memory from front to back, one numbered record type after
 * another.
 */
#include "model/matlib.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "model/material.h"
#include "platform/safefile.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/settings.h"

namespace {

constexpr const char* kMatFile = "Material.dat";
constexpr const char* kMatBackup = "Material.bak";

CString ProgramDir() {
  std::error_code ec;
  // On Linux this link leads to the running program's file. If it cannot be read the result is
  // empty, and the library file is then looked for in the current directory.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return CString();
  return CString(exe.parent_path().string().c_str()) + "/";
}

// The ".mtl" text read with the C scanning rules over the whole file.
class MtlScanner {
 public:
  explicit MtlScanner(std::vector<char> text) : text_(std::move(text)) {}

  bool AtEnd() const { return pos_ >= text_.size(); }

  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
  }

  // %d: false at the end or when no number starts here.
  bool Int(long& out) {
    SkipBlanks();
    size_t p = pos_;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
    const size_t digits = p;
    while (p < text_.size() && IsDigit(text_[p])) ++p;
    // On failure only blanks have been passed and out is unchanged.
    if (p == digits) return false;
    // The vector has no terminating zero, so the number is copied to a string before strtoll reads
    // it. "12abc" gives 12 and leaves "abc" for the next call.
    const std::string token(text_.data() + pos_, p - pos_);
    errno = 0;
    const long long v = std::strtoll(token.c_str(), nullptr, 10);
    // long can be 64 bits wide, so the 32-bit range is checked explicitly.
    if (errno == ERANGE || v < -2147483648LL || v > 2147483647LL) return false;
    out = static_cast<long>(v);
    pos_ = p;
    return true;
  }

  // %f, read as a float: sign, digits, a point, digits and an exponent.
  bool Float(float& out) {
    SkipBlanks();
    size_t p = pos_;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
    size_t mantissa = 0;
    while (p < text_.size() && IsDigit(text_[p])) ++p, ++mantissa;
    if (p < text_.size() && text_[p] == '.') {
      ++p;
      while (p < text_.size() && IsDigit(text_[p])) ++p, ++mantissa;
    }
    // Digits on both sides of the point count: ".5" and "5." are numbers, a lone "." is not.
    if (mantissa == 0) return false;
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
      // q looks ahead, and the exponent is taken only if it has a digit: "1.5e+x" gives 1.5 and
      // leaves "e+x".
      size_t q = p + 1;
      if (q < text_.size() && (text_[q] == '+' || text_[q] == '-')) ++q;
      if (q < text_.size() && IsDigit(text_[q])) {
        while (q < text_.size() && IsDigit(text_[q])) ++q;
        p = q;
      }
    }
    const std::string token(text_.data() + pos_, p - pos_);
    out = cformat::ToFloat(token.c_str());
    pos_ = p;
    return true;
  }

  // %s
  bool Word() {
    SkipBlanks();
    if (AtEnd()) return false;
    while (!AtEnd() && !IsBlank(text_[pos_])) ++pos_;
    return true;
  }

  // n characters as they stand.
  bool Chars(size_t n, CString* out) {
    // pos_ never passes the size, so this subtraction cannot wrap round, as a sum of pos_ and a
    // huge n could.
    if (text_.size() - pos_ < n) return false;
    if (out) *out = CString(text_.data() + pos_, static_cast<int>(n));
    pos_ += n;
    return true;
  }

  void SkipLine() {
    while (!AtEnd() && text_[pos_] != '\n') ++pos_;
    if (!AtEnd()) ++pos_;
  }

 private:
  // The range from tab to carriage return includes the line feed, so a record may run over several
  // lines.
  static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::vector<char> text_;
  size_t pos_ = 0;
};

std::vector<char> ReadRest(CFile& file) {
  std::vector<char> text;
  char buf[4096];
  for (;;) {
    const UINT n = file.Read(buf, sizeof buf);
    if (n == 0) break;
    text.insert(text.end(), buf, buf + n);
  }
  return text;
}

// One material record after its type: false when the file ends inside it or a field
// is not what the record needs.
bool ReadMtlMaterial(MtlScanner& in, MaterialList* list) {
  // After the type, "a b 9 Red Denim 5 60 40 35" passes over two words, reads the length 9 and one
  // separator, then takes "Red Denim" by its length because a name may contain blanks. Palette
  // index 5, width 60, plot speed 40 and cut speed 35 follow.
  long length = 0;
  if (!in.Word() || !in.Word()) return false;
  if (!in.Int(length) || length < 0) return false;
  if (!in.Chars(1, nullptr)) return false;
  CString name;
  if (!in.Chars(static_cast<size_t>(length), &name)) return false;
  long colorIndex = 0;
  if (!in.Int(colorIndex)) return false;
  float width = 0.0F, plotSpeed = 0.0F, cutSpeed = 0.0F;
  if (!in.Float(width) || !in.Float(plotSpeed) || !in.Float(cutSpeed)) return false;

  // Made only once every field has been read, so a broken record adds nothing. AddTail keeps the
  // name as given, so names may repeat, unlike with AddMaterial.
  auto material = std::make_unique<Material>();
  material->m_Name = name;
  material->SetColor(static_cast<UINT>(colorIndex), true);
  material->m_Width = width;
  material->m_PlotSpeed = plotSpeed;
  material->m_CutSpeed = cutSpeed;
  list->AddTail(material.release());
  return true;
}

}  // namespace

CString GetMainDir() {
  CString dir = GetProfileString("Settings", "MainDir", "");
  if (dir.IsEmpty()) return ProgramDir();
  const char last = dir[dir.GetLength() - 1];
  if (last != '/' && last != '\\') dir += '/';
  return dir;
}

CString GetMatFilePath() { return GetMainDir() + kMatFile; }

CString GetMatBackupPath() { return GetMainDir() + kMatBackup; }

void ReadMatFile(CMaterialCollectionList& library) {
  const CString path = GetMatFilePath();
  // If reading throws, the groups read so far are deleted and library stays as it was.
  CMaterialCollectionList read;
  CFile file;
  int err = 0;
  if (file.Open(path, CFile::modeRead, &err)) {
    try {
      if (file.GetLength() > 0) {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar, true);
      }
    } catch (...) {
      DeleteCollections(read);
      throw;
    }
  } else if (err != ENOENT) {
    // A missing file is an empty library; one that cannot be read is not.
    throw CFileException(CFileException::ErrnoToCause(err), err, path);
  }
  // Only the pointers move: the groups now belong to library, behind those it already had. A
  // missing or empty file leads to the default group if library is empty too.
  for (POSITION pos = read.GetHeadPosition(); pos;) library.AddTail(read.GetNext(pos));
  read.RemoveAll();
  if (library.IsEmpty()) library.AddHead(new MaterialCollection(nullptr, true));
}

void SaveMatFile(CMaterialCollectionList& library) {
  const std::string path = GetMatFilePath().c_str();
  const std::string backup = GetMatBackupPath().c_str();
  std::error_code ec;
  // With ec given, a failed copy does not throw, so a first save with no file to back up goes on.
  std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, ec);

  SafeFileWriter out(path.c_str());
  CArchive ar(&out.File(), CArchive::store);
  library.Serialize(ar, true);
  // The archive's buffered bytes must reach the file before Commit. An exception on the way skips
  // the Commit.
  ar.Flush();
  out.Commit();
}

// Takes the library apart: default materials pass to list, the others are deleted, and the groups
// remain, empty. If list is still empty, it gets one new material.
void GetDefaultMaterials(CMaterialCollectionList& library, MaterialList* list) {
  if (!list) return;
  for (POSITION pos = library.GetHeadPosition(); pos;) {
    MaterialCollection* group = library.GetNext(pos);
    for (POSITION m = group->m_Materials.GetHeadPosition(); m;) {
      Material* material = group->m_Materials.GetNext(m);
      if (material->m_Default) {
        list->AddTail(material);
      } else {
        material->Destroy();
        delete material;
      }
    }
    // No stale pointers are left behind.
    group->m_Materials.RemoveAll();
  }
  if (list->IsEmpty()) list->AddTail(new Material());
}

// Frees the groups but not their materials: emptying each group first keeps its destructor from
// deleting them. Use it when the materials are held elsewhere.
void DestroyCollections(CMaterialCollectionList& library) {
  for (POSITION pos = library.GetHeadPosition(); pos;) {
    MaterialCollection* group = library.GetNext(pos);
    group->m_Materials.RemoveAll();
    delete group;
  }
  library.RemoveAll();
}

// Frees the groups together with their materials, through the group destructor.
void DeleteCollections(CMaterialCollectionList& library) {
  for (POSITION pos = library.GetHeadPosition(); pos;) delete library.GetNext(pos);
  library.RemoveAll();
}

bool ImportMtlFile(CStdioFile* file, MaterialList* list) {
  if (!file || !list) return false;
  MtlScanner in(ReadRest(*file));
  for (;;) {
    long type = 0;
    // The end of the text, or anything that is not a number, ends the import successfully, as does
    // a type other than 1 or 2. When a broken record gives false, the materials read before it
    // stay in list.
    if (!in.Int(type)) return true;
    if (type == 2) {
      in.SkipLine();
    } else if (type == 1) {
      if (!ReadMtlMaterial(in, list)) return false;
    } else {
      return true;
    }
  }
}
