// An element list record with its elements and their attached elements. The first
// byte picks the archive: bit 0 a document archive (attached elements under their
// class names with end positions) or a memory one (the object form), bit 1 the old
// pattern-file layout. A damaged record leaves the list empty; what was read is
// written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "entities/entitylist.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/seedprojects.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

int g_document;  // only its address matters: the archive then belongs to a document

const char* NameFor(BYTE mode) { return (mode & 2) ? "fuzz.put" : "fuzz.pat"; }
void* DocFor(BYTE mode) { return (mode & 1) ? &g_document : nullptr; }

std::vector<BYTE> Store(CEntityList& list, BYTE mode) {
  CMemFile mem;
  mem.SetFilePath(NameFor(mode));
  CArchive ar(&mem, CArchive::store, DocFor(mode));
  list.Serialize(ar);
  ar.Flush();
  return mem.Detach();
}

void WriteSeeds(const char* dir) {
  EPattern* square = seedprojects::Square("A", 2);
  EPattern* kinds = seedprojects::EveryKind();
  const char* names[4] = {"square_memory", "square_document", "square_put", "square_put_document"};
  for (BYTE mode = 0; mode < 4; ++mode) {
    std::vector<BYTE> b = Store(square->GetEntList(), mode);
    b.insert(b.begin(), mode);
    fuzzsupport::WriteSeed(dir, names[mode], b);
  }
  for (BYTE mode : {BYTE(1), BYTE(2)}) {
    std::vector<BYTE> b = Store(kinds->GetEntList(), mode);
    b.insert(b.begin(), mode);
    fuzzsupport::WriteSeed(dir, mode == 1 ? "kinds_document" : "kinds_put", b);
  }
  delete square;
  delete kinds;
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
  CEntityList list;
  try {
    CMemFile mem(std::vector<BYTE>(data + 1, data + size));
    mem.SetFilePath(NameFor(mode));
    CArchive ar(&mem, CArchive::load, DocFor(mode));
    list.Serialize(ar);
  } catch (const CException&) {
    if (!list.IsEmpty()) std::abort();  // half a list handed over
    return 0;
  } catch (const std::bad_alloc&) {
    list.DestroyAll();
    return 0;
  }
  try {
    Store(list, mode);
  } catch (const CException&) {
  }
  list.DestroyAll();
  return 0;
}
