// A ".mtl" material file imported as the library dialog imports it: from an opened
// text file into a new group's list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "model/material.h"
#include "model/matlib.h"
#include "platform/file.h"

namespace {

std::string g_path;

void WriteSeeds(const char* dir) {
  // The file format has no writer in the system: these are the lines users keep.
  const char* seeds[][2] = {
      {"one.mtl", "1 X Y 6 Cotton 3 60 100 40\n"},
      {"two.mtl", "2 comment line\n1 0 0 11 Heavy Denim 12 58.5 80 30\n1 0 0 4 Silk 0 45 120 60\n"},
      {"stops.mtl", "1 0 0 3 Wool 5 60 90 35\n7\n1 0 0 3 Lost 1 1 1 1\n"},
  };
  for (const auto& s : seeds) fuzzsupport::WriteFile(std::string(dir) + "/" + s[0], s[1], std::char_traits<char>::length(s[1]));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  g_path = fuzzsupport::ScratchPath("import.mtl");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::WriteFile(g_path, data, size);
  CStdioFile file;
  if (!file.Open(g_path.c_str(), CFile::modeRead)) return 0;
  MaterialList list;
  ImportMtlFile(&file, &list);
  list.DestroyAll();
  return 0;
}
