// A project file under a ".put" name (every pattern and element record in the
// old pattern-file layout) opened through the program's open path, then saved and
// opened again: a damaged file must end in a file or archive exception with nothing
// handed over, and what did open must save and open again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "fuzz/seedprojects.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "platform/exceptions.h"
#include "samples/shirtproject.h"

namespace {

constexpr const char* kName = "fuzz.put";

void WriteSeeds(const char* dir) {
  {
    CProject p;
    fuzzsupport::WriteSeed(dir, "empty.put", SaveProjectToBytes(p, kName));
  }
  {
    CProject p;
    seedprojects::Build(p);
    fuzzsupport::WriteSeed(dir, "kinds.put", SaveProjectToBytes(p, kName));
  }
  {
    CProject p;
    shirt::Build(p);
    fuzzsupport::WriteSeed(dir, "shirt.put", SaveProjectToBytes(p, kName));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CProject project;
  try {
    OpenProjectFromBytes(std::vector<BYTE>(data, data + size), project, false, kName);
  } catch (const CException&) {
    // A failed open hands over nothing.
    if (!project.m_Patterns.IsEmpty() || !project.m_Materials.IsEmpty()) std::abort();
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::vector<BYTE> again;
  try {
    again = SaveProjectToBytes(project, kName);
  } catch (const CException&) {
    return 0;  // refused by the writer (a count beyond its field), reported to the user
  }
  CProject back;
  OpenProjectFromBytes(std::move(again), back, false, kName);  // what was saved opens
  return 0;
}
