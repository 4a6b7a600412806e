// The material library "Material.dat" read as the program reads it (from the
// installation folder), then written into memory and read again: a damaged file ends
// in the archive exception with the library left empty.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "model/material.h"
#include "model/matlib.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/settings.h"

namespace {

std::string g_dir;

std::vector<BYTE> Store(CMaterialCollectionList& library) {
  CMemFile mem;
  CArchive ar(&mem, CArchive::store);
  library.Serialize(ar, true);
  ar.Flush();
  return mem.Detach();
}

void WriteSeeds(const char* dir) {
  CMaterialCollectionList library;
  library.AddTail(new MaterialCollection(nullptr, true));
  MaterialList list;
  for (const char* name : {"Denim", "Poplin"}) {
    auto* m = new Material;
    m->m_Name = name;
    m->m_Width = 58.5;
    list.AddMaterial(m);
  }
  list.GetHead()->m_Pattern = 3;  // plaid
  auto* group = new MaterialCollection(&list, false);
  group->m_Name = "Shirting";
  library.AddTail(group);
  fuzzsupport::WriteSeed(dir, "two_groups.dat", Store(library));
  DeleteCollections(library);
  fuzzsupport::WriteSeed(dir, "no_groups.dat", Store(library));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  g_dir = fuzzsupport::ScratchPath("main");
  ::mkdir(g_dir.c_str(), 0700);
  Profile().WriteString("Settings", "MainDir", (g_dir + "/").c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::WriteFile(std::string(GetMatFilePath().c_str()), data, size);
  CMaterialCollectionList library;
  try {
    ReadMatFile(library);
  } catch (const CException&) {
    if (!library.IsEmpty()) std::abort();
    return 0;
  } catch (const std::bad_alloc&) {
    DeleteCollections(library);
    return 0;
  }
  CMaterialCollectionList back;
  {
    CMemFile mem(Store(library));
    CArchive ar(&mem, CArchive::load);
    back.Serialize(ar, true);  // what was read writes and reads again
  }
  if (back.GetCount() != library.GetCount()) std::abort();
  DeleteCollections(back);
  DeleteCollections(library);
  return 0;
}
