// Writing patterns and the copies of a table as DXF: the section frame here, the block
// frame by the pattern and the records by the elements themselves.
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "geometry/tfm2d.h"
#include "exchange/dxffile.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/safefile.h"

bool (*CDxfFile::FileDialog)(const DxfFileRequest& request, CString& path) = nullptr;

bool CDxfFile::PromptFileName(bool open, const char* initialName) {
  if (!FileDialog) return false;
  DxfFileRequest request;
  request.open = open;
  request.initialName = initialName ? initialName : "";
  CString path;
  if (!FileDialog(request, path)) return false;
  SetFilePath(path);
  return true;
}

void CDxfFile::Write(const void* buf, UINT count) {
  if (safe_)
    safe_->File().Write(buf, count);
  else
    CStdioFile::Write(buf, count);
}

void CDxfFile::BeginWrite() {
  if (IsOpen()) return;
  safe_ = std::make_unique<SafeFileWriter>(GetFilePath());
}

void CDxfFile::EndWrite() {
  if (!safe_) {
    Flush();
    return;
  }
  // Only a complete file replaces the old one.
  std::unique_ptr<SafeFileWriter> out = std::move(safe_);
  out->Commit();
}

namespace {

// The file's unit, inches, for readers that look for one.
constexpr const char* kHeader =
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$INSUNITS\n 70\n1\n  0\nENDSEC\n";

// Block names are unique in a file, without regard to case, and keep out the
// characters names may not hold.
class BlockNames {
 public:
  std::string Take(const CString& patternName) {
    std::string base;
    for (char c : patternName.str())
      base += (static_cast<unsigned char>(c) < 32 || std::strchr("<>/\\\":;?*=`|", c)) ? '_' : c;
    // A leading star names a CAD program's own blocks.
    if (!base.empty() && base[0] == '*') base[0] = '_';
    if (base.empty()) base = "PIECE";
    std::string name = base;
    for (int n = 2; !used_.insert(Key(name)).second; ++n) name = base + "_" + std::to_string(n);
    return name;
  }

 private:
  static std::string Key(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  std::set<std::string> used_;
};

// Each block placed where it was written: the insertion point is its base point.
struct Placed {
  std::string name;
  point2d base;
};

std::string InsertsSection(const std::vector<Placed>& placed) {
  std::string s = "  0\nSECTION\n  2\nENTITIES\n";
  for (const Placed& p : placed)
    s += cformat::Format("  0\nINSERT\n  8\n0\n  2\n%s\n 10\n%f\n 20\n%f\n", p.name.c_str(), p.base.x, p.base.y);
  return s + "  0\nENDSEC\n";
}

}  // namespace

void CDxfFile::WritePatterns(PatternList const& list, tfm2d const& tfm, bool block, bool all) {
  BeginWrite();
  try {
    WriteString(kHeader);
    WriteString("  0\nSECTION\n");
    WriteString(block ? "  2\nBLOCKS\n" : "2\nENTITIES\n");
    BlockNames names;
    std::vector<Placed> placed;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      const EPattern* p = list.GetNextPattern(pos);
      if (!p || !(all || p->IsSelected())) continue;
      const std::string name = block ? names.Take(p->GetName()) : std::string();
      if (p->WriteDXF(*this, tfm, block, name.c_str())) placed.push_back({name, p->GetPosition()});
    }
    WriteString("  0\nENDSEC\n");
    if (block) WriteString(InsertsSection(placed).c_str());
    WriteString("  0\nEOF\n");
    EndWrite();
  } catch (...) {
    safe_.reset();
    throw;
  }
}

void CDxfFile::WriteCopyBlocks(CCopyList const& copies, tfm2d const& tfm, bool all) {
  BeginWrite();
  try {
    WriteString(kHeader);
    WriteString("  0\nSECTION\n  2\nBLOCKS\n");
    BlockNames names;
    std::vector<Placed> placed;
    for (POSITION pos = copies.GetHeadPosition(); pos;) {
      const Copy* c = copies.GetNextCopy(pos);
      const EPattern* p = c ? c->GetPattern() : nullptr;
      if (!p || !(all || p->IsSelected())) continue;
      point2d origin = c->GetPosition();
      const std::string name = names.Take(p->GetName());
      const unsigned flips = (c->GetHFlip() ? EPattern::DXF_HFLIP : 0u) | (c->GetVFlip() ? EPattern::DXF_VFLIP : 0u);
      if (p->WriteDXFAtOrigin(*this, tfm, c->GetRotation(), origin, true, name.c_str(), flips))
        placed.push_back({name, origin});
    }
    WriteString("  0\nENDSEC\n");
    WriteString(InsertsSection(placed).c_str());
    WriteString("  0\nEOF\n");
    EndWrite();
  } catch (...) {
    safe_.reset();
    throw;
  }
}
