// A project file under a ".put" name (every pattern and element record in the
// old pattern-file layout) opened through the program's open path, then saved and
// opened again.
#include "fuzz/projectround.h"

namespace {
constexpr const char* kName = "fuzz.put";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked([](const char* dir) { projectround::WriteSeeds(dir, kName, ".put"); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return projectround::Run(data, size, kName);
}
