// A project file (".pat") opened through the program's open path, then saved and
// opened again.
#include "fuzz/projectround.h"

namespace {
constexpr const char* kName = "fuzz.pat";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked([](const char* dir) { projectround::WriteSeeds(dir, kName, ".pat"); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return projectround::Run(data, size, kName);
}
