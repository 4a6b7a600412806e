// Any input as an HP-GL job through the translator, fed as the serial control feeds it.
// The first two bytes choose the run (fuzz/jobfuzz.h): text or records, restart search,
// chunks. Every run must end, and every step must move on.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "fuzz/jobfuzz.h"

namespace {

// The plot library's HP-GL/2 files among the translator's fixtures, each run four ways.
void WriteSeeds(const std::string& dir) {
  const std::string data = dir + "/../../../translator/tests/data/";
  const struct {
    char how, output;
    const char* tag;
  } runs[] = {{0, 0, "text"}, {0, 1, "records"}, {0x46, 0x1D, "restart"}, {0x58, static_cast<char>(0xA1), "chunks"}};
  for (const char* name : {"square.plt", "shirt.plt"}) {
    std::ifstream in(data + name, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    if (file.empty()) std::exit(1);
    for (const auto& r : runs) jobfuzz::WriteSeed(dir, std::string(name) + "." + r.tag, std::string{r.how, r.output} + file);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  jobfuzz::SeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jobfuzz::Run(TARVEX_FILE_HPGL, data, size, true);
  return 0;
}
