// Writing patterns and the copies of a table as DXF: the section frame here, the block
// frame by the pattern and the records by the elements themselves.
#include "geometry/tfm2d.h"
#include "exchange/dxffile.h"
#include "model/copy.h"
#include "model/epattern.h"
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

void CDxfFile::WritePatterns(PatternList const& list, tfm2d const& tfm, bool block, bool all) {
  BeginWrite();
  try {
    WriteString("  0\nSECTION\n");
    WriteString(block ? "  2\nBLOCKS\n" : "2\nENTITIES\n");
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      const EPattern* p = list.GetNextPattern(pos);
      if (p && (all || p->IsSelected())) p->WriteDXF(*this, tfm, block);
    }
    WriteString("  0\nENDSEC\n  0\nEOF\n");
    EndWrite();
  } catch (...) {
    safe_.reset();
    throw;
  }
}

void CDxfFile::WriteCopyBlocks(CCopyList const& copies, tfm2d const& tfm, bool all) {
  BeginWrite();
  try {
    WriteString("  0\nSECTION\n  2\nBLOCKS\n");
    for (POSITION pos = copies.GetHeadPosition(); pos;) {
      const Copy* c = copies.GetNextCopy(pos);
      const EPattern* p = c ? c->GetPattern() : nullptr;
      if (!p || !(all || p->IsSelected())) continue;
      point2d origin = c->GetPosition();
      p->WriteDXFAtOrigin(*this, tfm, c->GetRotation(), origin, true);
    }
    WriteString("  0\nENDSEC\n  0\nEOF\n");
    EndWrite();
  } catch (...) {
    safe_.reset();
    throw;
  }
}
