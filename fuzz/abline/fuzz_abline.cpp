// The AB Line reader on arbitrary bytes: any input must end in one pattern or a file
// exception with none; the pattern, imported, saved and opened twice, stays as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "exchange/ablinefile.h"
#include "fuzz/importround.h"
#include "model/epattern.h"
#include "platform/exceptions.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CABLineFile f;
  try {
    CMemFile mem(std::vector<BYTE>(data, data + size));
    f.ReadFrom(mem, "fuzz.abl");
    std::unique_ptr<EPattern> p(f.TakePattern());
    if (!p) std::abort();
    PatternList read;
    read.AddTail(p.release());
    importround::Run(read, "fuzz.abl");
  } catch (const CException&) {
    if (f.TakePattern()) std::abort();
  }
  return 0;
}
