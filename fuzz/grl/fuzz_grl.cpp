// A ".grl" grade-rule file imported as the grader window imports it; one that imports
// is exported and must import again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "model/grlibrary.h"
#include "platform/exceptions.h"

namespace {

std::string g_in, g_out;

// The model tests' libraries, read and written again by the library's own code.
void WriteSeeds(const char* dir) {
  const std::string data = std::string(dir) + "/../../../model/tests/data/";
  for (const char* name : {"front.grl", "backsleeve.grl"}) {
    GRLibrary lib;
    if (!lib.Import((data + name).c_str())) std::exit(1);
    lib.Export((std::string(dir) + "/" + name).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  g_in = fuzzsupport::ScratchPath("in.grl");
  g_out = fuzzsupport::ScratchPath("out.grl");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::WriteFile(g_in, data, size);
  GRLibrary lib;
  if (!lib.Import(g_in.c_str())) {
    // Refused: left empty.
    if (!lib.GetPatterns().IsEmpty() || lib.GetSizes().GetSize() != 0) std::abort();
    return 0;
  }
  try {
    lib.Export(g_out.c_str());
  } catch (const CException&) {
    return 0;
  }
  GRLibrary back;
  if (!back.Import(g_out.c_str()) || back.GetPatterns().GetCount() != lib.GetPatterns().GetCount()) std::abort();
  return 0;
}
