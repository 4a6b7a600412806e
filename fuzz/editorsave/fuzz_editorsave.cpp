// The pattern editor's recovery file "EditorSave.dat", read at start-up after a run
// that ended in the editor; anyone can leave a file in the folder. The first byte picks
// the archive's form (bit 0: a document archive, attached elements by class name). A
// damaged file gives no pattern and a reason; a pattern read is written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "editor/editorclip.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/seedprojects.h"
#include "model/epattern.h"
#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/file.h"
#include "platform/settings.h"

namespace {

int g_document;  // only its address matters: the archive then belongs to a document

void* DocFor(BYTE mode) { return (mode & 1) ? &g_document : nullptr; }

// A recovery file as the editor writes it, for each form.
void WriteSeeds(const char* dir) {
  const std::filesystem::path folder = fuzzsupport::ScratchPath("editorsave_seeds");
  std::filesystem::create_directories(folder);
  WriteProfileString("Settings", "MainDir", (folder.string() + "/").c_str());
  struct Seed {
    const char* name;
    EPattern* pattern;
  } seeds[] = {{"square", seedprojects::Square("A", 2)}, {"every_kind", seedprojects::EveryKind()}};
  for (const Seed& s : seeds) {
    for (BYTE mode : {BYTE(0), BYTE(1)}) {
      CString error;
      if (!editorclip::SaveRecovery(*s.pattern, DocFor(mode), error)) std::abort();
      std::ifstream in(editorclip::RecoveryPath().c_str(), std::ios::binary);
      std::vector<BYTE> bytes{mode};
      bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
      fuzzsupport::WriteSeed(dir, (std::string(s.name) + (mode ? "_document" : "_memory")).c_str(), bytes);
    }
    delete s.pattern;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const BYTE mode = data[0];
  static const std::string path = fuzzsupport::ScratchPath("EditorSave.dat");
  fuzzsupport::WriteFile(path, data + 1, size - 1);
  CString error;
  std::unique_ptr<EPattern> pattern = editorclip::ReadRecovery(path.c_str(), DocFor(mode), error);
  if (!pattern) {
    if (error.IsEmpty()) std::abort();  // refused without a reason
    return 0;
  }
  try {
    CMemFile mem;
    mem.SetFilePath("fuzz.dat");
    CArchive ar(&mem, CArchive::store, DocFor(mode));
    pattern->Serialize(ar);
    ar.Flush();
  } catch (const CException&) {
  }
  return 0;
}
